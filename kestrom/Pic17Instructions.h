/*
 * Implements each instruction as a function of the core and the instruction word, from which small
 * helpers extract the register address, literal, bit mask and destination. A typical file
 * instruction looks up its record once, reads it through the read hook, computes, stores to the
 * record or WREG, and sets flags last. PC has already been advanced and the base cycles counted
 * when a handler starts, so skips, jumps and calls work from the next address. Handlers reach
 * registers either through the hooked file access or directly through reg() and wreg(), which run
 * no hook; the choice decides whether a write has side effects. The table instructions share a
 * 16-bit latch that carries data from one instruction to the next.
 */
#pragma once
// The instruction handlers of the PIC17 interpreter, one small function per instruction. They are
// inline so that the batch loop can dispatch with a jump table and no call per instruction; the
// decode table keeps their addresses for single steps. Each is written once for any core type with
// Pic17Cpu's interface: single steps run them on the Pic17Cpu itself, the batch loop on a
// Pic17BatchCore that keeps PC and the cycle count in registers.
#include "DebugLog.h"
#include "DecodeTable.h"
#include "Pic17Cpu.h"

namespace pic17 {

// Instruction semantics. The flag rules are the controller emulator's own and deliberately not the
// silicon's: DC is bit 6 and OV bit 7 of (operand XOR result) for every instruction that sets them,
// and daw carries nothing from the low nibble into the high one.

inline uint8_t fileOf(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
inline uint8_t literalOf(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
inline bool toFile(uint16_t word) { return (word & 0x100) != 0; }
// Bits 10-8 of the word number the bit: a high byte of 0x8B gives 3 and so the mask 0x08.
inline uint8_t bitOf(uint16_t word) { return static_cast<uint8_t>(1u << ((word >> 8) & 7)); }
// Five bits, so a movfp destination or movpf source lies in file addresses 0x00 to 0x1F.
inline uint8_t portOf(uint16_t word) { return static_cast<uint8_t>((word >> 8) & 0x1F); }

// Steps over the next word without executing it. The skipped word costs one cycle whatever its own
// table entry says, on top of the cycles already counted for the skipping instruction.
template <typename Core> inline void skip(Core& cpu)
{
    cpu.pc = (cpu.pc + 1) & Pic17Cpu::kPcMask;
    ++cpu.cycles;
}

template <typename Core> inline void setFlags(Core& cpu, uint8_t mask, uint8_t bits)
{
    // Bits outside the mask are dropped from the new value and kept from ALUSTA, so a caller can
    // change one flag without disturbing the FSR modes in the upper half.
    cpu.alusta() = static_cast<uint8_t>((cpu.alusta() & ~mask) | (bits & mask));
}

// Yields 0 or 1, because C is bit 0; the add and rotate handlers use it directly as a number.
template <typename Core> inline uint8_t carry(Core& cpu) { return cpu.alusta() & Bit::C; }

// C, Z, and OV/DC from bits 7 and 6 of operand XOR result.
template <typename Core> inline void setArithmeticFlags(Core& cpu, bool c, uint8_t operand, uint8_t result)
{
    const unsigned difference = operand ^ result;
    // Places C in bit 0, DC in bit 1, Z in bit 2 and OV in bit 3. Incrementing 0x7F to 0x80 gives
    // a difference of 0xFF, so DC and OV are set with C and Z clear: 0x0A.
    const unsigned bits = static_cast<unsigned>(c) | ((result == 0) << 2) | ((difference >> 7) << 3) |
                          (((difference >> 6) & 1) << 1);
    // The upper four bits hold the FSR modes and must survive. Handlers call this after storing,
    // so when ALUSTA is itself the destination the flags replace the low half of the stored
    // result.
    cpu.alusta() = static_cast<uint8_t>((cpu.alusta() & 0xF0) | bits);
}

template <typename Core> inline void setZero(Core& cpu, uint8_t result)
{
    setFlags(cpu, Bit::Z, result == 0 ? Bit::Z : 0);
}

template <typename Core> inline void storeResult(Core& cpu, uint16_t word, uint8_t result)
{
    // Looks the register up by address at the time of the write; the overload below reuses a
    // record found earlier. WREG as a destination is set directly, without a write hook.
    if (toFile(word))
        cpu.writeFile(fileOf(word), result);
    else
        cpu.wreg() = result;
}

// The result of a read-modify-write instruction, to the record it read or to WREG.
template <typename Core> inline void storeResult(Core& cpu, uint16_t word, RegisterRecord& record, uint8_t result)
{
    if (toFile(word))
        cpu.write(record, result);
    else
        cpu.wreg() = result;
}

// Instructions that always write f and, with bit 8 clear, WREG as well.
template <typename Core> inline void storeToFileAndMaybeW(Core& cpu, uint16_t word, uint8_t result)
{
    // The file write comes first and is unconditional; bit 8 only decides whether WREG gets a
    // copy.
    cpu.writeFile(fileOf(word), result);
    if (!toFile(word))
        cpu.wreg() = result;
}

template <typename Core> HANDLER_CALL inline void opAddwf(Core& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    // The sum is kept wider than a byte so that the carry is still visible: 0xF0 + 0x20 is 0x110,
    // stored as 0x10 with C set.
    const unsigned sum = cpu.wreg() + f;
    const uint8_t result = static_cast<uint8_t>(sum);
    storeResult(cpu, word, record, result);
    setArithmeticFlags(cpu, sum > 255, f, result);
}

template <typename Core> HANDLER_CALL inline void opAddwfc(Core& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    // The old carry is read here, before the flags are replaced, which lets multi-byte additions
    // chain. 0xFF + 0x00 with C set gives 0x100: result 0, C and Z set.
    const unsigned sum = cpu.wreg() + f + carry(cpu);
    const uint8_t result = static_cast<uint8_t>(sum);
    storeResult(cpu, word, record, result);
    setArithmeticFlags(cpu, sum > 255, f, result);
}

// Common body of the AND, OR and XOR forms. Only Z changes; C, DC and OV keep their values, so a
// carry survives a logic instruction in the middle of a longer addition.
template <typename Core, typename Op> __attribute__((always_inline)) inline void logicWithFile(Core& cpu, uint16_t word, Op op)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t result = op(cpu.wreg(), cpu.read(record));
    storeResult(cpu, word, record, result);
    setZero(cpu, result);
}

template <typename Core> HANDLER_CALL inline void opAndwf(Core& cpu, uint16_t word) { logicWithFile(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a & b); }); }
template <typename Core> HANDLER_CALL inline void opIorwf(Core& cpu, uint16_t word) { logicWithFile(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a | b); }); }
template <typename Core> HANDLER_CALL inline void opXorwf(Core& cpu, uint16_t word) { logicWithFile(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a ^ b); }); }

// No flag is set by clrf or setf, not even Z for the cleared byte.
template <typename Core> HANDLER_CALL inline void opClrf(Core& cpu, uint16_t word) { storeToFileAndMaybeW(cpu, word, 0x00); }
template <typename Core> HANDLER_CALL inline void opSetf(Core& cpu, uint16_t word) { storeToFileAndMaybeW(cpu, word, 0xFF); }

template <typename Core> HANDLER_CALL inline void opComf(Core& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t result = static_cast<uint8_t>(~cpu.read(record));
    storeResult(cpu, word, record, result);
    setZero(cpu, result);
}

template <typename Core> HANDLER_CALL inline void opCpfseq(Core& cpu, uint16_t word)
{
    // The three compare instructions work on unsigned bytes, so 0x80 counts as greater than 0x7F.
    // They store nothing and leave the flags alone, but the read hook still runs.
    if (cpu.readFile(fileOf(word)) == cpu.wreg())
        skip(cpu);
}

template <typename Core> HANDLER_CALL inline void opCpfsgt(Core& cpu, uint16_t word)
{
    if (cpu.readFile(fileOf(word)) > cpu.wreg())
        skip(cpu);
}

template <typename Core> HANDLER_CALL inline void opCpfslt(Core& cpu, uint16_t word)
{
    if (cpu.readFile(fileOf(word)) < cpu.wreg())
        skip(cpu);
}

template <typename Core> HANDLER_CALL inline void opDaw(Core& cpu, uint16_t word)
{
    const unsigned w = cpu.wreg();
    unsigned high = w & 0xF0;
    // The high digit is corrected from its own value or the carry of the addition before it. For
    // WREG 0xA5 with C and DC clear, high becomes 0x100 and low stays 5: 0x05 is stored and C is
    // set.
    if (high > 0x90 || carry(cpu))
        high += 0x60;
    // The digit is masked after adding 6, which is what drops the carry into the high digit: 0x1A
    // yields low 0 and leaves high at 0x10.
    const unsigned low = ((w & 0x0F) > 9 || (cpu.alusta() & Bit::DC)) ? ((w + 6) & 0x0F) : (w & 0x0F);
    const unsigned result = high | low;
    storeToFileAndMaybeW(cpu, word, static_cast<uint8_t>(result));
    // C is decided from the full result, as the stored byte has lost bit 8. It is rewritten either
    // way, so a carry that was set before can end up clear.
    setFlags(cpu, Bit::C, result > 255 ? Bit::C : 0);
}

template <typename Core> HANDLER_CALL inline void opDecf(Core& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    const uint8_t result = static_cast<uint8_t>(f - 1);
    storeResult(cpu, word, record, result);
    // For subtraction C means no borrow: only 0 - 1, stored as 0xFF, clears it.
    setArithmeticFlags(cpu, f != 0, f, result);
}

template <typename Core> HANDLER_CALL inline void opIncf(Core& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    const uint8_t result = static_cast<uint8_t>(f + 1);
    storeResult(cpu, word, record, result);
    // Only 0xFF wraps, to 0x00, and that sets C together with Z.
    setArithmeticFlags(cpu, f == 0xFF, f, result);
}

// Shared by the four count-and-skip instructions. The new value is stored first, then compared
// with zero, and no flag changes. With Step -1 and SkipOnZero true, 1 becomes 0 and skips, while 0
// wraps to 0xFF and does not.
template <int Step, bool SkipOnZero, typename Core> __attribute__((always_inline)) inline void stepAndSkip(Core& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t result = static_cast<uint8_t>(cpu.read(record) + Step);
    storeResult(cpu, word, record, result);
    if ((result == 0) == SkipOnZero)
        skip(cpu);
}

template <typename Core> HANDLER_CALL inline void opDecfsz(Core& cpu, uint16_t word) { stepAndSkip<-1, true>(cpu, word); }
template <typename Core> HANDLER_CALL inline void opDcfsnz(Core& cpu, uint16_t word) { stepAndSkip<-1, false>(cpu, word); }
template <typename Core> HANDLER_CALL inline void opIncfsz(Core& cpu, uint16_t word) { stepAndSkip<1, true>(cpu, word); }
template <typename Core> HANDLER_CALL inline void opInfsnz(Core& cpu, uint16_t word) { stepAndSkip<1, false>(cpu, word); }

template <typename Core> HANDLER_CALL inline void opMovfp(Core& cpu, uint16_t word)
{
    // The source is read in full, with its hook, before the destination is written. No flag
    // changes, unlike movpf below.
    cpu.writeFile(portOf(word), cpu.readFile(fileOf(word)));
}

template <typename Core> HANDLER_CALL inline void opMovpf(Core& cpu, uint16_t word)
{
    const uint8_t value = cpu.readFile(portOf(word));
    cpu.writeFile(fileOf(word), value);
    // Z is set after the write, so it also holds when the destination is ALUSTA.
    setZero(cpu, value);
}

template <typename Core> HANDLER_CALL inline void opMovwf(Core& cpu, uint16_t word)
{
    cpu.writeFile(fileOf(word), cpu.wreg());
}

template <typename Core> inline void storeProduct(Core& cpu, unsigned product)
{
    // The largest product, 255 * 255 = 65025, fits the 16-bit pair, so nothing is lost. The two
    // registers are set directly and no flag changes.
    cpu.reg(Reg::PRODL) = static_cast<uint8_t>(product);
    cpu.reg(Reg::PRODH) = static_cast<uint8_t>(product >> 8);
}

template <typename Core> HANDLER_CALL inline void opMulwf(Core& cpu, uint16_t word) { storeProduct(cpu, cpu.wreg() * cpu.readFile(fileOf(word))); }
template <typename Core> HANDLER_CALL inline void opMullw(Core& cpu, uint16_t word) { storeProduct(cpu, cpu.wreg() * literalOf(word)); }

template <typename Core> HANDLER_CALL inline void opNegw(Core& cpu, uint16_t word)
{
    const uint8_t w = cpu.wreg();
    // Two's complement of WREG: 1 becomes 0xFF and 0 stays 0. Only 0 needs no borrow, which is why
    // C is set for w == 0 alone.
    const uint8_t result = static_cast<uint8_t>(0x100 - w);
    storeToFileAndMaybeW(cpu, word, result);
    setArithmeticFlags(cpu, w == 0, w, result);
}

template <typename Core> HANDLER_CALL inline void opNop(Core&, uint16_t) {}

template <typename Core> HANDLER_CALL inline void opRlcf(Core& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    // The old C enters at bit 0 before the store, and the bit that falls out replaces it
    // afterwards. 0x80 with C set gives 0x01 and C set again.
    storeResult(cpu, word, record, static_cast<uint8_t>((f << 1) | carry(cpu)));
    setFlags(cpu, Bit::C, f >> 7);
}

template <typename Core> HANDLER_CALL inline void opRrcf(Core& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    // Mirror of the left rotate: the old C enters at bit 7. 0x01 with C clear gives 0x00 and sets
    // C; Z is not updated.
    storeResult(cpu, word, record, static_cast<uint8_t>((carry(cpu) << 7) | (f >> 1)));
    setFlags(cpu, Bit::C, f & 1);
}

template <typename Core> HANDLER_CALL inline void opRlncf(Core& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    // Bit 7 returns at bit 0 without passing through C, so 0x81 becomes 0x03 and the flags stay as
    // they were.
    storeResult(cpu, word, record, static_cast<uint8_t>((f << 1) | (f >> 7)));
}

template <typename Core> HANDLER_CALL inline void opRrncf(Core& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    storeResult(cpu, word, record, static_cast<uint8_t>((f >> 1) | (f << 7)));
}

template <typename Core> HANDLER_CALL inline void opSubwf(Core& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    const uint8_t w = cpu.wreg();
    const uint8_t result = static_cast<uint8_t>(f - w);
    storeResult(cpu, word, record, result);
    // C set means no borrow: 5 - 3 gives 2 with C set, 3 - 5 gives 0xFE with C clear.
    setArithmeticFlags(cpu, f >= w, f, result);
}

template <typename Core> HANDLER_CALL inline void opSubwfb(Core& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    // A clear C is a pending borrow and takes one more away. It must be read before
    // setArithmeticFlags overwrites it.
    const int c = carry(cpu);
    const uint8_t result = static_cast<uint8_t>(f - cpu.wreg() - 1 + c);
    // Computed in int, where the difference can go negative. It equals f - w - 1 + c >= 0: with f
    // and w both 5, C set gives 0 and no borrow, C clear gives 0xFF and a borrow.
    const bool borrowFree = f + c - cpu.wreg() > 0;
    storeResult(cpu, word, record, result);
    setArithmeticFlags(cpu, borrowFree, f, result);
}

template <typename Core> HANDLER_CALL inline void opSwapf(Core& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    storeResult(cpu, word, record, static_cast<uint8_t>((f << 4) | (f >> 4)));
}

inline bool highByte(uint16_t word) { return (word & 0x200) != 0; }
inline bool incrementsPointer(uint16_t word) { return (word & 0x100) != 0; }

template <typename Core> inline uint8_t latchByte(const Core& cpu, uint16_t word)
{
    // Bit 9 of the word picks the half of the latch: 0xABCD yields 0xAB when it is set and 0xCD
    // when it is clear.
    return static_cast<uint8_t>(highByte(word) ? cpu.tableLatch >> 8 : cpu.tableLatch);
}

template <typename Core> inline void setLatchByte(Core& cpu, uint16_t word, uint8_t value)
{
    // Only one half is replaced, so a full word takes two instructions, one for each byte, in
    // either order.
    if (highByte(word))
        cpu.tableLatch = static_cast<uint16_t>((cpu.tableLatch & 0x00FF) | (value << 8));
    else
        cpu.tableLatch = static_cast<uint16_t>((cpu.tableLatch & 0xFF00) | value);
}

template <typename Core> inline void incrementTablePointer(Core& cpu)
{
    // The pointer is 16 bits wide and wraps from 0xFFFF to 0x0000. The bank part of the table
    // address comes from PC and is not carried into.
    const unsigned pointer = ((cpu.reg(Reg::TBLPTRH) << 8) | cpu.reg(Reg::TBLPTRL)) + 1;
    cpu.reg(Reg::TBLPTRL) = static_cast<uint8_t>(pointer);
    cpu.reg(Reg::TBLPTRH) = static_cast<uint8_t>(pointer >> 8);
}

template <typename Core> HANDLER_CALL inline void opTablrd(Core& cpu, uint16_t word)
{
    const uint8_t file = fileOf(word);
    // The destination receives the latch as the previous table instruction left it; the word read
    // below is for a later tablrd or tlrd. Firmware therefore needs a first tablrd whose stored
    // byte it ignores.
    cpu.writeFile(file, latchByte(cpu, word));
    // Writing to PCL is a jump and costs a further cycle.
    if (file == Reg::PCL)
        ++cpu.cycles;
    // Taken after the file write, so a byte stored into the table pointer already counts for this
    // read.
    const uint32_t address = cpu.tableAddress();
    cpu.tableLatch = cpu.readTable(address);
    if (cpu.logging(2))
        cpu.log->write(true, 2, "table reading 0x%04x from 0x%04x\r\n", cpu.tableLatch, address);
    // Raised after the access, so the read used the old pointer and the next one takes the
    // following word.
    if (incrementsPointer(word))
        incrementTablePointer(cpu);
}

template <typename Core> HANDLER_CALL inline void opTablwt(Core& cpu, uint16_t word)
{
    // The byte is merged into the latch before the log line, so the logged word is the latch with
    // this byte in place.
    setLatchByte(cpu, word, cpu.readFile(fileOf(word)));
    const uint32_t address = cpu.tableAddress();
    if (cpu.logging(2))
        cpu.log->write(true, 2, ">>>table writing 0x%04x to 0x%04x\r\n", cpu.tableLatch, address);
    if (incrementsPointer(word))
        incrementTablePointer(cpu);
}

template <typename Core> HANDLER_CALL inline void opTlrd(Core& cpu, uint16_t word)
{
    // Moves a latch byte without starting a table read, leaving latch and pointer as they are.
    // After a tablrd it can fetch one half while another tablrd fetches the other and loads the
    // next word.
    cpu.writeFile(fileOf(word), latchByte(cpu, word));
}

template <typename Core> HANDLER_CALL inline void opTlwt(Core& cpu, uint16_t word)
{
    setLatchByte(cpu, word, cpu.readFile(fileOf(word)));
    if (cpu.logging(2))
        cpu.log->write(true, 2, ">>>tlwt!!\r\n");
}

template <typename Core> HANDLER_CALL inline void opTstfsz(Core& cpu, uint16_t word)
{
    if (cpu.readFile(fileOf(word)) == 0)
        skip(cpu);
}

template <typename Core> HANDLER_CALL inline void opBcf(Core& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    // Reads and rewrites the whole byte, so both hooks run even if the bit already had the wanted
    // value; bsf and btg do the same. No flag changes.
    cpu.write(record, static_cast<uint8_t>(cpu.read(record) & ~bitOf(word)));
}

template <typename Core> HANDLER_CALL inline void opBsf(Core& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    cpu.write(record, static_cast<uint8_t>(cpu.read(record) | bitOf(word)));
}

template <typename Core> HANDLER_CALL inline void opBtg(Core& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    cpu.write(record, static_cast<uint8_t>(cpu.read(record) ^ bitOf(word)));
}

template <typename Core> HANDLER_CALL inline void opBtfsc(Core& cpu, uint16_t word)
{
    // Tests the bit on the value the read hook delivered and writes nothing back.
    if ((cpu.readFile(fileOf(word)) & bitOf(word)) == 0)
        skip(cpu);
}

template <typename Core> HANDLER_CALL inline void opBtfss(Core& cpu, uint16_t word)
{
    if (cpu.readFile(fileOf(word)) & bitOf(word))
        skip(cpu);
}

template <typename Core> HANDLER_CALL inline void opAddlw(Core& cpu, uint16_t word)
{
    const uint8_t w = cpu.wreg();
    const unsigned sum = w + literalOf(word);
    const uint8_t result = static_cast<uint8_t>(sum);
    cpu.wreg() = result;
    // The flags compare the result with the old WREG, which is why it was copied before being
    // overwritten.
    setArithmeticFlags(cpu, sum > 255, w, result);
}

template <typename Core, typename Op> __attribute__((always_inline)) inline void logicWithLiteral(Core& cpu, uint16_t word, Op op)
{
    // WREG is both operand and destination, and only Z is updated from it.
    cpu.wreg() = op(cpu.wreg(), literalOf(word));
    setZero(cpu, cpu.wreg());
}

template <typename Core> HANDLER_CALL inline void opAndlw(Core& cpu, uint16_t word) { logicWithLiteral(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a & b); }); }
template <typename Core> HANDLER_CALL inline void opIorlw(Core& cpu, uint16_t word) { logicWithLiteral(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a | b); }); }
template <typename Core> HANDLER_CALL inline void opXorlw(Core& cpu, uint16_t word) { logicWithLiteral(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a ^ b); }); }

template <typename Core> HANDLER_CALL inline void opSublw(Core& cpu, uint16_t word)
{
    const uint8_t w = cpu.wreg();
    const uint8_t k = literalOf(word);
    const uint8_t result = static_cast<uint8_t>(k - w);
    cpu.wreg() = result;
    // The literal is the minuend: k - w, with C set when no borrow is needed. OV and DC are
    // derived from w, not k. WREG 2 and literal 5 give 3 with C set.
    setArithmeticFlags(cpu, k >= w, w, result);
}

template <typename Core> inline void jumpWithin8KPage(Core& cpu, uint32_t pageSource, uint16_t word)
{
    // The word supplies 13 bits; the rest, including the program bank, comes from pageSource. Page
    // source 0x14321 and target bits 0x0123 give 0x14123.
    cpu.pc = ((pageSource & ~0x1FFFu) | (word & 0x1FFFu)) & Pic17Cpu::kPcMask;
    // PCLATH follows the jump, so a later write to PCL stays near the new address unless firmware
    // reloads it.
    cpu.reg(Reg::PCLATH) = static_cast<uint8_t>(cpu.pc >> 8);
}

template <typename Core> HANDLER_CALL inline void opGoto(Core& cpu, uint16_t word)
{
    // PC already points at the next word. Taking the page from the goto itself matters at a page
    // end: a goto at 0x1FFF stays in the page that starts at 0x0000.
    const uint32_t ownAddress = (cpu.pc - 1) & Pic17Cpu::kPcMask;
    jumpWithin8KPage(cpu, ownAddress, word);
}

template <typename Core> HANDLER_CALL inline void opCall(Core& cpu, uint16_t word)
{
    const uint32_t next = cpu.pc;
    // Pushed before the jump replaces PC. The page is taken from the return address.
    cpu.pushStack(next);
    jumpWithin8KPage(cpu, next, word);
}

template <typename Core> HANDLER_CALL inline void opLcall(Core& cpu, uint16_t word)
{
    cpu.pushStack(cpu.pc);
    // The write to PCL performs the jump through its write hook, with the high byte from PCLATH,
    // which firmware must have loaded beforehand. The return address is pushed first because the
    // hook overwrites PC.
    cpu.writeFile(Reg::PCL, literalOf(word));
}

template <typename Core> HANDLER_CALL inline void opMovlb(Core& cpu, uint16_t word)
{
    uint8_t& bsr = cpu.reg(Reg::BSR);
    // Replaces the low half of BSR only; movlr replaces the high half, from the upper four bits of
    // its literal. Either one leaves the other's selection in force.
    bsr = static_cast<uint8_t>((bsr & 0xF0) | (literalOf(word) & 0x0F));
}

template <typename Core> HANDLER_CALL inline void opMovlr(Core& cpu, uint16_t word)
{
    uint8_t& bsr = cpu.reg(Reg::BSR);
    bsr = static_cast<uint8_t>((bsr & 0x0F) | (literalOf(word) & 0xF0));
}

template <typename Core> HANDLER_CALL inline void opMovlw(Core& cpu, uint16_t word) { cpu.wreg() = literalOf(word); }

template <typename Core> HANDLER_CALL inline void opReturn(Core& cpu, uint16_t) { cpu.popStack(); }

template <typename Core> HANDLER_CALL inline void opRetlw(Core& cpu, uint16_t word)
{
    // Delivers a constant to the caller, so a computed jump into a row of these works as a lookup
    // table.
    cpu.wreg() = literalOf(word);
    cpu.popStack();
}

template <typename Core> HANDLER_CALL inline void opRetfie(Core& cpu, uint16_t)
{
    // The return address is restored before interrupts are enabled again, so one still pending
    // pushes the resumed address.
    cpu.popStack();
    cpu.reg(Reg::CPUSTA) &= static_cast<uint8_t>(~Bit::GLINTD);
    // GLINTD was cleared directly, without the CPUSTA hook, so the check has to be requested here;
    // otherwise an interrupt held back during the handler could wait for some other request.
    cpu.requestInterruptCheck();
}

}
