#pragma once
// The instruction handlers of the PIC17 interpreter, one small function per instruction. They are
// inline so that the batch loop can dispatch with a jump table and no call per instruction; the
// decode table keeps their addresses for single steps.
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
inline uint8_t bitOf(uint16_t word) { return static_cast<uint8_t>(1u << ((word >> 8) & 7)); }
inline uint8_t portOf(uint16_t word) { return static_cast<uint8_t>((word >> 8) & 0x1F); }

inline void skip(Pic17Cpu& cpu)
{
    cpu.pc = (cpu.pc + 1) & Pic17Cpu::kPcMask;
    ++cpu.cycles;
}

inline void setFlags(Pic17Cpu& cpu, uint8_t mask, uint8_t bits)
{
    cpu.alusta() = static_cast<uint8_t>((cpu.alusta() & ~mask) | (bits & mask));
}

inline uint8_t carry(Pic17Cpu& cpu) { return cpu.alusta() & Bit::C; }

// C, Z, and OV/DC from bits 7 and 6 of operand XOR result.
inline void setArithmeticFlags(Pic17Cpu& cpu, bool c, uint8_t operand, uint8_t result)
{
    const unsigned difference = operand ^ result;
    const unsigned bits = static_cast<unsigned>(c) | ((result == 0) << 2) | ((difference >> 7) << 3) |
                          (((difference >> 6) & 1) << 1);
    cpu.alusta() = static_cast<uint8_t>((cpu.alusta() & 0xF0) | bits);
}

inline void setZero(Pic17Cpu& cpu, uint8_t result)
{
    setFlags(cpu, Bit::Z, result == 0 ? Bit::Z : 0);
}

inline void storeResult(Pic17Cpu& cpu, uint16_t word, uint8_t result)
{
    if (toFile(word))
        cpu.writeFile(fileOf(word), result);
    else
        cpu.wreg() = result;
}

// The result of a read-modify-write instruction, to the record it read or to WREG.
inline void storeResult(Pic17Cpu& cpu, uint16_t word, RegisterRecord& record, uint8_t result)
{
    if (toFile(word))
        cpu.write(record, result);
    else
        cpu.wreg() = result;
}

// Instructions that always write f and, with bit 8 clear, WREG as well.
inline void storeToFileAndMaybeW(Pic17Cpu& cpu, uint16_t word, uint8_t result)
{
    cpu.writeFile(fileOf(word), result);
    if (!toFile(word))
        cpu.wreg() = result;
}

inline HANDLER_CALL void opAddwf(Pic17Cpu& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    const unsigned sum = cpu.wreg() + f;
    const uint8_t result = static_cast<uint8_t>(sum);
    storeResult(cpu, word, record, result);
    setArithmeticFlags(cpu, sum > 255, f, result);
}

inline HANDLER_CALL void opAddwfc(Pic17Cpu& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    const unsigned sum = cpu.wreg() + f + carry(cpu);
    const uint8_t result = static_cast<uint8_t>(sum);
    storeResult(cpu, word, record, result);
    setArithmeticFlags(cpu, sum > 255, f, result);
}

template <typename Op> void logicWithFile(Pic17Cpu& cpu, uint16_t word, Op op)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t result = op(cpu.wreg(), cpu.read(record));
    storeResult(cpu, word, record, result);
    setZero(cpu, result);
}

inline HANDLER_CALL void opAndwf(Pic17Cpu& cpu, uint16_t word) { logicWithFile(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a & b); }); }
inline HANDLER_CALL void opIorwf(Pic17Cpu& cpu, uint16_t word) { logicWithFile(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a | b); }); }
inline HANDLER_CALL void opXorwf(Pic17Cpu& cpu, uint16_t word) { logicWithFile(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a ^ b); }); }

inline HANDLER_CALL void opClrf(Pic17Cpu& cpu, uint16_t word) { storeToFileAndMaybeW(cpu, word, 0x00); }
inline HANDLER_CALL void opSetf(Pic17Cpu& cpu, uint16_t word) { storeToFileAndMaybeW(cpu, word, 0xFF); }

inline HANDLER_CALL void opComf(Pic17Cpu& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t result = static_cast<uint8_t>(~cpu.read(record));
    storeResult(cpu, word, record, result);
    setZero(cpu, result);
}

inline HANDLER_CALL void opCpfseq(Pic17Cpu& cpu, uint16_t word)
{
    if (cpu.readFile(fileOf(word)) == cpu.wreg())
        skip(cpu);
}

inline HANDLER_CALL void opCpfsgt(Pic17Cpu& cpu, uint16_t word)
{
    if (cpu.readFile(fileOf(word)) > cpu.wreg())
        skip(cpu);
}

inline HANDLER_CALL void opCpfslt(Pic17Cpu& cpu, uint16_t word)
{
    if (cpu.readFile(fileOf(word)) < cpu.wreg())
        skip(cpu);
}

inline HANDLER_CALL void opDaw(Pic17Cpu& cpu, uint16_t word)
{
    const unsigned w = cpu.wreg();
    unsigned high = w & 0xF0;
    if (high > 0x90 || carry(cpu))
        high += 0x60;
    const unsigned low = ((w & 0x0F) > 9 || (cpu.alusta() & Bit::DC)) ? ((w + 6) & 0x0F) : (w & 0x0F);
    const unsigned result = high | low;
    storeToFileAndMaybeW(cpu, word, static_cast<uint8_t>(result));
    setFlags(cpu, Bit::C, result > 255 ? Bit::C : 0);
}

inline HANDLER_CALL void opDecf(Pic17Cpu& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    const uint8_t result = static_cast<uint8_t>(f - 1);
    storeResult(cpu, word, record, result);
    setArithmeticFlags(cpu, f != 0, f, result);
}

inline HANDLER_CALL void opIncf(Pic17Cpu& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    const uint8_t result = static_cast<uint8_t>(f + 1);
    storeResult(cpu, word, record, result);
    setArithmeticFlags(cpu, f == 0xFF, f, result);
}

template <int Step, bool SkipOnZero> void stepAndSkip(Pic17Cpu& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t result = static_cast<uint8_t>(cpu.read(record) + Step);
    storeResult(cpu, word, record, result);
    if ((result == 0) == SkipOnZero)
        skip(cpu);
}

inline HANDLER_CALL void opDecfsz(Pic17Cpu& cpu, uint16_t word) { stepAndSkip<-1, true>(cpu, word); }
inline HANDLER_CALL void opDcfsnz(Pic17Cpu& cpu, uint16_t word) { stepAndSkip<-1, false>(cpu, word); }
inline HANDLER_CALL void opIncfsz(Pic17Cpu& cpu, uint16_t word) { stepAndSkip<1, true>(cpu, word); }
inline HANDLER_CALL void opInfsnz(Pic17Cpu& cpu, uint16_t word) { stepAndSkip<1, false>(cpu, word); }

inline HANDLER_CALL void opMovfp(Pic17Cpu& cpu, uint16_t word)
{
    cpu.writeFile(portOf(word), cpu.readFile(fileOf(word)));
}

inline HANDLER_CALL void opMovpf(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t value = cpu.readFile(portOf(word));
    cpu.writeFile(fileOf(word), value);
    setZero(cpu, value);
}

inline HANDLER_CALL void opMovwf(Pic17Cpu& cpu, uint16_t word)
{
    cpu.writeFile(fileOf(word), cpu.wreg());
}

inline void storeProduct(Pic17Cpu& cpu, unsigned product)
{
    cpu.reg(Reg::PRODL) = static_cast<uint8_t>(product);
    cpu.reg(Reg::PRODH) = static_cast<uint8_t>(product >> 8);
}

inline HANDLER_CALL void opMulwf(Pic17Cpu& cpu, uint16_t word) { storeProduct(cpu, cpu.wreg() * cpu.readFile(fileOf(word))); }
inline HANDLER_CALL void opMullw(Pic17Cpu& cpu, uint16_t word) { storeProduct(cpu, cpu.wreg() * literalOf(word)); }

inline HANDLER_CALL void opNegw(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t w = cpu.wreg();
    const uint8_t result = static_cast<uint8_t>(0x100 - w);
    storeToFileAndMaybeW(cpu, word, result);
    setArithmeticFlags(cpu, w == 0, w, result);
}

inline HANDLER_CALL void opNop(Pic17Cpu&, uint16_t) {}

inline HANDLER_CALL void opRlcf(Pic17Cpu& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    storeResult(cpu, word, record, static_cast<uint8_t>((f << 1) | carry(cpu)));
    setFlags(cpu, Bit::C, f >> 7);
}

inline HANDLER_CALL void opRrcf(Pic17Cpu& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    storeResult(cpu, word, record, static_cast<uint8_t>((carry(cpu) << 7) | (f >> 1)));
    setFlags(cpu, Bit::C, f & 1);
}

inline HANDLER_CALL void opRlncf(Pic17Cpu& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    storeResult(cpu, word, record, static_cast<uint8_t>((f << 1) | (f >> 7)));
}

inline HANDLER_CALL void opRrncf(Pic17Cpu& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    storeResult(cpu, word, record, static_cast<uint8_t>((f >> 1) | (f << 7)));
}

inline HANDLER_CALL void opSubwf(Pic17Cpu& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    const uint8_t w = cpu.wreg();
    const uint8_t result = static_cast<uint8_t>(f - w);
    storeResult(cpu, word, record, result);
    setArithmeticFlags(cpu, f >= w, f, result);
}

inline HANDLER_CALL void opSubwfb(Pic17Cpu& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    const int c = carry(cpu);
    const uint8_t result = static_cast<uint8_t>(f - cpu.wreg() - 1 + c);
    const bool borrowFree = f + c - cpu.wreg() > 0;
    storeResult(cpu, word, record, result);
    setArithmeticFlags(cpu, borrowFree, f, result);
}

inline HANDLER_CALL void opSwapf(Pic17Cpu& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    const uint8_t f = cpu.read(record);
    storeResult(cpu, word, record, static_cast<uint8_t>((f << 4) | (f >> 4)));
}

inline bool highByte(uint16_t word) { return (word & 0x200) != 0; }
inline bool incrementsPointer(uint16_t word) { return (word & 0x100) != 0; }

inline uint8_t latchByte(const Pic17Cpu& cpu, uint16_t word)
{
    return static_cast<uint8_t>(highByte(word) ? cpu.tableLatch >> 8 : cpu.tableLatch);
}

inline void setLatchByte(Pic17Cpu& cpu, uint16_t word, uint8_t value)
{
    if (highByte(word))
        cpu.tableLatch = static_cast<uint16_t>((cpu.tableLatch & 0x00FF) | (value << 8));
    else
        cpu.tableLatch = static_cast<uint16_t>((cpu.tableLatch & 0xFF00) | value);
}

inline void incrementTablePointer(Pic17Cpu& cpu)
{
    const unsigned pointer = ((cpu.reg(Reg::TBLPTRH) << 8) | cpu.reg(Reg::TBLPTRL)) + 1;
    cpu.reg(Reg::TBLPTRL) = static_cast<uint8_t>(pointer);
    cpu.reg(Reg::TBLPTRH) = static_cast<uint8_t>(pointer >> 8);
}

inline bool logging(const Pic17Cpu& cpu, int option) { return cpu.log && cpu.log->isOn(option); }

inline HANDLER_CALL void opTablrd(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t file = fileOf(word);
    cpu.writeFile(file, latchByte(cpu, word));
    if (file == Reg::PCL)
        ++cpu.cycles;
    const uint32_t address = cpu.tableAddress();
    cpu.tableLatch = cpu.readTable(address);
    if (logging(cpu, 2))
        cpu.log->write(true, 2, "table reading 0x%04x from 0x%04x\r\n", cpu.tableLatch, address);
    if (incrementsPointer(word))
        incrementTablePointer(cpu);
}

inline HANDLER_CALL void opTablwt(Pic17Cpu& cpu, uint16_t word)
{
    setLatchByte(cpu, word, cpu.readFile(fileOf(word)));
    const uint32_t address = cpu.tableAddress();
    if (logging(cpu, 2))
        cpu.log->write(true, 2, ">>>table writing 0x%04x to 0x%04x\r\n", cpu.tableLatch, address);
    if (incrementsPointer(word))
        incrementTablePointer(cpu);
}

inline HANDLER_CALL void opTlrd(Pic17Cpu& cpu, uint16_t word)
{
    cpu.writeFile(fileOf(word), latchByte(cpu, word));
}

inline HANDLER_CALL void opTlwt(Pic17Cpu& cpu, uint16_t word)
{
    setLatchByte(cpu, word, cpu.readFile(fileOf(word)));
    if (logging(cpu, 2))
        cpu.log->write(true, 2, ">>>tlwt!!\r\n");
}

inline HANDLER_CALL void opTstfsz(Pic17Cpu& cpu, uint16_t word)
{
    if (cpu.readFile(fileOf(word)) == 0)
        skip(cpu);
}

inline HANDLER_CALL void opBcf(Pic17Cpu& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    cpu.write(record, static_cast<uint8_t>(cpu.read(record) & ~bitOf(word)));
}

inline HANDLER_CALL void opBsf(Pic17Cpu& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    cpu.write(record, static_cast<uint8_t>(cpu.read(record) | bitOf(word)));
}

inline HANDLER_CALL void opBtg(Pic17Cpu& cpu, uint16_t word)
{
    RegisterRecord& record = cpu.fileRecord(fileOf(word));
    cpu.write(record, static_cast<uint8_t>(cpu.read(record) ^ bitOf(word)));
}

inline HANDLER_CALL void opBtfsc(Pic17Cpu& cpu, uint16_t word)
{
    if ((cpu.readFile(fileOf(word)) & bitOf(word)) == 0)
        skip(cpu);
}

inline HANDLER_CALL void opBtfss(Pic17Cpu& cpu, uint16_t word)
{
    if (cpu.readFile(fileOf(word)) & bitOf(word))
        skip(cpu);
}

inline HANDLER_CALL void opAddlw(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t w = cpu.wreg();
    const unsigned sum = w + literalOf(word);
    const uint8_t result = static_cast<uint8_t>(sum);
    cpu.wreg() = result;
    setArithmeticFlags(cpu, sum > 255, w, result);
}

template <typename Op> void logicWithLiteral(Pic17Cpu& cpu, uint16_t word, Op op)
{
    cpu.wreg() = op(cpu.wreg(), literalOf(word));
    setZero(cpu, cpu.wreg());
}

inline HANDLER_CALL void opAndlw(Pic17Cpu& cpu, uint16_t word) { logicWithLiteral(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a & b); }); }
inline HANDLER_CALL void opIorlw(Pic17Cpu& cpu, uint16_t word) { logicWithLiteral(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a | b); }); }
inline HANDLER_CALL void opXorlw(Pic17Cpu& cpu, uint16_t word) { logicWithLiteral(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a ^ b); }); }

inline HANDLER_CALL void opSublw(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t w = cpu.wreg();
    const uint8_t k = literalOf(word);
    const uint8_t result = static_cast<uint8_t>(k - w);
    cpu.wreg() = result;
    setArithmeticFlags(cpu, k >= w, w, result);
}

inline void jumpWithin8KPage(Pic17Cpu& cpu, uint32_t pageSource, uint16_t word)
{
    cpu.pc = ((pageSource & ~0x1FFFu) | (word & 0x1FFFu)) & Pic17Cpu::kPcMask;
    cpu.reg(Reg::PCLATH) = static_cast<uint8_t>(cpu.pc >> 8);
}

inline HANDLER_CALL void opGoto(Pic17Cpu& cpu, uint16_t word)
{
    const uint32_t ownAddress = (cpu.pc - 1) & Pic17Cpu::kPcMask;
    jumpWithin8KPage(cpu, ownAddress, word);
}

inline HANDLER_CALL void opCall(Pic17Cpu& cpu, uint16_t word)
{
    const uint32_t next = cpu.pc;
    cpu.pushStack(next);
    jumpWithin8KPage(cpu, next, word);
}

inline HANDLER_CALL void opLcall(Pic17Cpu& cpu, uint16_t word)
{
    cpu.pushStack(cpu.pc);
    cpu.writeFile(Reg::PCL, literalOf(word));
}

inline HANDLER_CALL void opMovlb(Pic17Cpu& cpu, uint16_t word)
{
    uint8_t& bsr = cpu.reg(Reg::BSR);
    bsr = static_cast<uint8_t>((bsr & 0xF0) | (literalOf(word) & 0x0F));
}

inline HANDLER_CALL void opMovlr(Pic17Cpu& cpu, uint16_t word)
{
    uint8_t& bsr = cpu.reg(Reg::BSR);
    bsr = static_cast<uint8_t>((bsr & 0x0F) | (literalOf(word) & 0xF0));
}

inline HANDLER_CALL void opMovlw(Pic17Cpu& cpu, uint16_t word) { cpu.wreg() = literalOf(word); }

inline HANDLER_CALL void opReturn(Pic17Cpu& cpu, uint16_t) { cpu.popStack(); }

inline HANDLER_CALL void opRetlw(Pic17Cpu& cpu, uint16_t word)
{
    cpu.wreg() = literalOf(word);
    cpu.popStack();
}

inline HANDLER_CALL void opRetfie(Pic17Cpu& cpu, uint16_t)
{
    cpu.popStack();
    cpu.reg(Reg::CPUSTA) &= static_cast<uint8_t>(~Bit::GLINTD);
    cpu.requestInterruptCheck();
}

}
