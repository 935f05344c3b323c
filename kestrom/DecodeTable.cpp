#include "DecodeTable.h"

#include "DebugLog.h"
#include "Pic17Cpu.h"

// Instruction semantics. The flag rules are the controller emulator's own and deliberately not the
// silicon's: DC is bit 6 and OV bit 7 of (operand XOR result) for every instruction that sets them,
// and daw carries nothing from the low nibble into the high one.
namespace {

uint8_t fileOf(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
uint8_t literalOf(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
bool toFile(uint16_t word) { return (word & 0x100) != 0; }
uint8_t bitOf(uint16_t word) { return static_cast<uint8_t>(1u << ((word >> 8) & 7)); }
uint8_t portOf(uint16_t word) { return static_cast<uint8_t>((word >> 8) & 0x1F); }

void skip(Pic17Cpu& cpu)
{
    cpu.pc = (cpu.pc + 1) & Pic17Cpu::kPcMask;
    ++cpu.cycles;
}

void setFlags(Pic17Cpu& cpu, uint8_t mask, uint8_t bits)
{
    cpu.alusta() = static_cast<uint8_t>((cpu.alusta() & ~mask) | (bits & mask));
}

uint8_t carry(Pic17Cpu& cpu) { return cpu.alusta() & Bit::C; }

// C, Z, and OV/DC from bits 7 and 6 of operand XOR result.
void setArithmeticFlags(Pic17Cpu& cpu, bool c, uint8_t operand, uint8_t result)
{
    const unsigned difference = operand ^ result;
    const unsigned bits = static_cast<unsigned>(c) | ((result == 0) << 2) | ((difference >> 7) << 3) |
                          (((difference >> 6) & 1) << 1);
    cpu.alusta() = static_cast<uint8_t>((cpu.alusta() & 0xF0) | bits);
}

void setZero(Pic17Cpu& cpu, uint8_t result)
{
    setFlags(cpu, Bit::Z, result == 0 ? Bit::Z : 0);
}

void storeResult(Pic17Cpu& cpu, uint16_t word, uint8_t result)
{
    if (toFile(word))
        cpu.writeFile(fileOf(word), result);
    else
        cpu.wreg() = result;
}

// Instructions that always write f and, with bit 8 clear, WREG as well.
void storeToFileAndMaybeW(Pic17Cpu& cpu, uint16_t word, uint8_t result)
{
    cpu.writeFile(fileOf(word), result);
    if (!toFile(word))
        cpu.wreg() = result;
}

HANDLER_CALL void opAddwf(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t f = cpu.readFile(fileOf(word));
    const unsigned sum = cpu.wreg() + f;
    const uint8_t result = static_cast<uint8_t>(sum);
    storeResult(cpu, word, result);
    setArithmeticFlags(cpu, sum > 255, f, result);
}

HANDLER_CALL void opAddwfc(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t f = cpu.readFile(fileOf(word));
    const unsigned sum = cpu.wreg() + f + carry(cpu);
    const uint8_t result = static_cast<uint8_t>(sum);
    storeResult(cpu, word, result);
    setArithmeticFlags(cpu, sum > 255, f, result);
}

template <typename Op> void logicWithFile(Pic17Cpu& cpu, uint16_t word, Op op)
{
    const uint8_t result = op(cpu.wreg(), cpu.readFile(fileOf(word)));
    storeResult(cpu, word, result);
    setZero(cpu, result);
}

HANDLER_CALL void opAndwf(Pic17Cpu& cpu, uint16_t word) { logicWithFile(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a & b); }); }
HANDLER_CALL void opIorwf(Pic17Cpu& cpu, uint16_t word) { logicWithFile(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a | b); }); }
HANDLER_CALL void opXorwf(Pic17Cpu& cpu, uint16_t word) { logicWithFile(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a ^ b); }); }

HANDLER_CALL void opClrf(Pic17Cpu& cpu, uint16_t word) { storeToFileAndMaybeW(cpu, word, 0x00); }
HANDLER_CALL void opSetf(Pic17Cpu& cpu, uint16_t word) { storeToFileAndMaybeW(cpu, word, 0xFF); }

HANDLER_CALL void opComf(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t result = static_cast<uint8_t>(~cpu.readFile(fileOf(word)));
    storeResult(cpu, word, result);
    setZero(cpu, result);
}

HANDLER_CALL void opCpfseq(Pic17Cpu& cpu, uint16_t word)
{
    if (cpu.readFile(fileOf(word)) == cpu.wreg())
        skip(cpu);
}

HANDLER_CALL void opCpfsgt(Pic17Cpu& cpu, uint16_t word)
{
    if (cpu.readFile(fileOf(word)) > cpu.wreg())
        skip(cpu);
}

HANDLER_CALL void opCpfslt(Pic17Cpu& cpu, uint16_t word)
{
    if (cpu.readFile(fileOf(word)) < cpu.wreg())
        skip(cpu);
}

HANDLER_CALL void opDaw(Pic17Cpu& cpu, uint16_t word)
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

HANDLER_CALL void opDecf(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t f = cpu.readFile(fileOf(word));
    const uint8_t result = static_cast<uint8_t>(f - 1);
    storeResult(cpu, word, result);
    setArithmeticFlags(cpu, f != 0, f, result);
}

HANDLER_CALL void opIncf(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t f = cpu.readFile(fileOf(word));
    const uint8_t result = static_cast<uint8_t>(f + 1);
    storeResult(cpu, word, result);
    setArithmeticFlags(cpu, f == 0xFF, f, result);
}

template <int Step, bool SkipOnZero> void stepAndSkip(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t result = static_cast<uint8_t>(cpu.readFile(fileOf(word)) + Step);
    storeResult(cpu, word, result);
    if ((result == 0) == SkipOnZero)
        skip(cpu);
}

HANDLER_CALL void opDecfsz(Pic17Cpu& cpu, uint16_t word) { stepAndSkip<-1, true>(cpu, word); }
HANDLER_CALL void opDcfsnz(Pic17Cpu& cpu, uint16_t word) { stepAndSkip<-1, false>(cpu, word); }
HANDLER_CALL void opIncfsz(Pic17Cpu& cpu, uint16_t word) { stepAndSkip<1, true>(cpu, word); }
HANDLER_CALL void opInfsnz(Pic17Cpu& cpu, uint16_t word) { stepAndSkip<1, false>(cpu, word); }

HANDLER_CALL void opMovfp(Pic17Cpu& cpu, uint16_t word)
{
    cpu.writeFile(portOf(word), cpu.readFile(fileOf(word)));
}

HANDLER_CALL void opMovpf(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t value = cpu.readFile(portOf(word));
    cpu.writeFile(fileOf(word), value);
    setZero(cpu, value);
}

HANDLER_CALL void opMovwf(Pic17Cpu& cpu, uint16_t word)
{
    cpu.writeFile(fileOf(word), cpu.wreg());
}

void storeProduct(Pic17Cpu& cpu, unsigned product)
{
    cpu.reg(Reg::PRODL) = static_cast<uint8_t>(product);
    cpu.reg(Reg::PRODH) = static_cast<uint8_t>(product >> 8);
}

HANDLER_CALL void opMulwf(Pic17Cpu& cpu, uint16_t word) { storeProduct(cpu, cpu.wreg() * cpu.readFile(fileOf(word))); }
HANDLER_CALL void opMullw(Pic17Cpu& cpu, uint16_t word) { storeProduct(cpu, cpu.wreg() * literalOf(word)); }

HANDLER_CALL void opNegw(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t w = cpu.wreg();
    const uint8_t result = static_cast<uint8_t>(0x100 - w);
    storeToFileAndMaybeW(cpu, word, result);
    setArithmeticFlags(cpu, w == 0, w, result);
}

HANDLER_CALL void opNop(Pic17Cpu&, uint16_t) {}

HANDLER_CALL void opRlcf(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t f = cpu.readFile(fileOf(word));
    storeResult(cpu, word, static_cast<uint8_t>((f << 1) | carry(cpu)));
    setFlags(cpu, Bit::C, f >> 7);
}

HANDLER_CALL void opRrcf(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t f = cpu.readFile(fileOf(word));
    storeResult(cpu, word, static_cast<uint8_t>((carry(cpu) << 7) | (f >> 1)));
    setFlags(cpu, Bit::C, f & 1);
}

HANDLER_CALL void opRlncf(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t f = cpu.readFile(fileOf(word));
    storeResult(cpu, word, static_cast<uint8_t>((f << 1) | (f >> 7)));
}

HANDLER_CALL void opRrncf(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t f = cpu.readFile(fileOf(word));
    storeResult(cpu, word, static_cast<uint8_t>((f >> 1) | (f << 7)));
}

HANDLER_CALL void opSubwf(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t f = cpu.readFile(fileOf(word));
    const uint8_t w = cpu.wreg();
    const uint8_t result = static_cast<uint8_t>(f - w);
    storeResult(cpu, word, result);
    setArithmeticFlags(cpu, f >= w, f, result);
}

HANDLER_CALL void opSubwfb(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t f = cpu.readFile(fileOf(word));
    const int c = carry(cpu);
    const uint8_t result = static_cast<uint8_t>(f - cpu.wreg() - 1 + c);
    const bool borrowFree = f + c - cpu.wreg() > 0;
    storeResult(cpu, word, result);
    setArithmeticFlags(cpu, borrowFree, f, result);
}

HANDLER_CALL void opSwapf(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t f = cpu.readFile(fileOf(word));
    storeResult(cpu, word, static_cast<uint8_t>((f << 4) | (f >> 4)));
}

bool highByte(uint16_t word) { return (word & 0x200) != 0; }
bool incrementsPointer(uint16_t word) { return (word & 0x100) != 0; }

uint8_t latchByte(const Pic17Cpu& cpu, uint16_t word)
{
    return static_cast<uint8_t>(highByte(word) ? cpu.tableLatch >> 8 : cpu.tableLatch);
}

void setLatchByte(Pic17Cpu& cpu, uint16_t word, uint8_t value)
{
    if (highByte(word))
        cpu.tableLatch = static_cast<uint16_t>((cpu.tableLatch & 0x00FF) | (value << 8));
    else
        cpu.tableLatch = static_cast<uint16_t>((cpu.tableLatch & 0xFF00) | value);
}

void incrementTablePointer(Pic17Cpu& cpu)
{
    const unsigned pointer = ((cpu.reg(Reg::TBLPTRH) << 8) | cpu.reg(Reg::TBLPTRL)) + 1;
    cpu.reg(Reg::TBLPTRL) = static_cast<uint8_t>(pointer);
    cpu.reg(Reg::TBLPTRH) = static_cast<uint8_t>(pointer >> 8);
}

bool logging(const Pic17Cpu& cpu, int option) { return cpu.log && cpu.log->isOn(option); }

HANDLER_CALL void opTablrd(Pic17Cpu& cpu, uint16_t word)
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

HANDLER_CALL void opTablwt(Pic17Cpu& cpu, uint16_t word)
{
    setLatchByte(cpu, word, cpu.readFile(fileOf(word)));
    const uint32_t address = cpu.tableAddress();
    if (logging(cpu, 2))
        cpu.log->write(true, 2, ">>>table writing 0x%04x to 0x%04x\r\n", cpu.tableLatch, address);
    if (incrementsPointer(word))
        incrementTablePointer(cpu);
}

HANDLER_CALL void opTlrd(Pic17Cpu& cpu, uint16_t word)
{
    cpu.writeFile(fileOf(word), latchByte(cpu, word));
}

HANDLER_CALL void opTlwt(Pic17Cpu& cpu, uint16_t word)
{
    setLatchByte(cpu, word, cpu.readFile(fileOf(word)));
    if (logging(cpu, 2))
        cpu.log->write(true, 2, ">>>tlwt!!\r\n");
}

HANDLER_CALL void opTstfsz(Pic17Cpu& cpu, uint16_t word)
{
    if (cpu.readFile(fileOf(word)) == 0)
        skip(cpu);
}

HANDLER_CALL void opBcf(Pic17Cpu& cpu, uint16_t word)
{
    cpu.writeFile(fileOf(word), static_cast<uint8_t>(cpu.readFile(fileOf(word)) & ~bitOf(word)));
}

HANDLER_CALL void opBsf(Pic17Cpu& cpu, uint16_t word)
{
    cpu.writeFile(fileOf(word), static_cast<uint8_t>(cpu.readFile(fileOf(word)) | bitOf(word)));
}

HANDLER_CALL void opBtg(Pic17Cpu& cpu, uint16_t word)
{
    cpu.writeFile(fileOf(word), static_cast<uint8_t>(cpu.readFile(fileOf(word)) ^ bitOf(word)));
}

HANDLER_CALL void opBtfsc(Pic17Cpu& cpu, uint16_t word)
{
    if ((cpu.readFile(fileOf(word)) & bitOf(word)) == 0)
        skip(cpu);
}

HANDLER_CALL void opBtfss(Pic17Cpu& cpu, uint16_t word)
{
    if (cpu.readFile(fileOf(word)) & bitOf(word))
        skip(cpu);
}

HANDLER_CALL void opAddlw(Pic17Cpu& cpu, uint16_t word)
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

HANDLER_CALL void opAndlw(Pic17Cpu& cpu, uint16_t word) { logicWithLiteral(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a & b); }); }
HANDLER_CALL void opIorlw(Pic17Cpu& cpu, uint16_t word) { logicWithLiteral(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a | b); }); }
HANDLER_CALL void opXorlw(Pic17Cpu& cpu, uint16_t word) { logicWithLiteral(cpu, word, [](uint8_t a, uint8_t b) { return uint8_t(a ^ b); }); }

HANDLER_CALL void opSublw(Pic17Cpu& cpu, uint16_t word)
{
    const uint8_t w = cpu.wreg();
    const uint8_t k = literalOf(word);
    const uint8_t result = static_cast<uint8_t>(k - w);
    cpu.wreg() = result;
    setArithmeticFlags(cpu, k >= w, w, result);
}

void jumpWithin8KPage(Pic17Cpu& cpu, uint32_t pageSource, uint16_t word)
{
    cpu.pc = ((pageSource & ~0x1FFFu) | (word & 0x1FFFu)) & Pic17Cpu::kPcMask;
    cpu.reg(Reg::PCLATH) = static_cast<uint8_t>(cpu.pc >> 8);
}

HANDLER_CALL void opGoto(Pic17Cpu& cpu, uint16_t word)
{
    const uint32_t ownAddress = (cpu.pc - 1) & Pic17Cpu::kPcMask;
    jumpWithin8KPage(cpu, ownAddress, word);
}

HANDLER_CALL void opCall(Pic17Cpu& cpu, uint16_t word)
{
    const uint32_t next = cpu.pc;
    cpu.pushStack(next);
    jumpWithin8KPage(cpu, next, word);
}

HANDLER_CALL void opLcall(Pic17Cpu& cpu, uint16_t word)
{
    cpu.pushStack(cpu.pc);
    cpu.writeFile(Reg::PCL, literalOf(word));
}

HANDLER_CALL void opMovlb(Pic17Cpu& cpu, uint16_t word)
{
    uint8_t& bsr = cpu.reg(Reg::BSR);
    bsr = static_cast<uint8_t>((bsr & 0xF0) | (literalOf(word) & 0x0F));
}

HANDLER_CALL void opMovlr(Pic17Cpu& cpu, uint16_t word)
{
    uint8_t& bsr = cpu.reg(Reg::BSR);
    bsr = static_cast<uint8_t>((bsr & 0x0F) | (literalOf(word) & 0xF0));
}

HANDLER_CALL void opMovlw(Pic17Cpu& cpu, uint16_t word) { cpu.wreg() = literalOf(word); }

HANDLER_CALL void opReturn(Pic17Cpu& cpu, uint16_t) { cpu.popStack(); }

HANDLER_CALL void opRetlw(Pic17Cpu& cpu, uint16_t word)
{
    cpu.wreg() = literalOf(word);
    cpu.popStack();
}

HANDLER_CALL void opRetfie(Pic17Cpu& cpu, uint16_t)
{
    cpu.popStack();
    cpu.reg(Reg::CPUSTA) &= static_cast<uint8_t>(~Bit::GLINTD);
    cpu.requestInterruptCheck();
}

const InstructionRow kRows[DecodeTable::kRowCount] = {
    {0x0E00, 0xFE00, 1, 11, 1, "addwf", opAddwf},
    {0x1000, 0xFE00, 1, 11, 1, "addwfc", opAddwfc},
    {0x0A00, 0xFE00, 1, 11, 1, "andwf", opAndwf},
    {0x2800, 0xFE00, 1, 3, 1, "clrf", opClrf},
    {0x1200, 0xFE00, 1, 11, 1, "comf", opComf},
    {0x3100, 0xFF00, 0, 3, 1, "cpfseq", opCpfseq},
    {0x3200, 0xFF00, 0, 3, 1, "cpfsgt", opCpfsgt},
    {0x3000, 0xFF00, 0, 3, 1, "cpfslt", opCpfslt},
    {0x2E00, 0xFE00, 1, 11, 1, "daw", opDaw},
    {0x0600, 0xFE00, 1, 10, 1, "decf", opDecf},
    {0x1600, 0xFE00, 1, 10, 1, "decfsz", opDecfsz},
    {0x2600, 0xFE00, 1, 10, 1, "dcfsnz", opDcfsnz},
    {0x1400, 0xFE00, 1, 10, 1, "incf", opIncf},
    {0x1E00, 0xFE00, 1, 10, 1, "incfsz", opIncfsz},
    {0x2400, 0xFE00, 1, 10, 1, "infsnz", opInfsnz},
    {0x0800, 0xFE00, 1, 11, 1, "iorwf", opIorwf},
    {0x6000, 0xE000, 2, 6, 1, "movfp", opMovfp},
    {0x4000, 0xE000, 3, 14, 1, "movpf", opMovpf},
    {0x0100, 0xFF00, 0, 3, 1, "movwf", opMovwf},
    {0x3400, 0xFF00, 0, 3, 1, "mulwf", opMulwf},
    {0x2C00, 0xFE00, 1, 11, 1, "negw", opNegw},
    {0x0000, 0xFFFF, 8, 0, 1, "nop", opNop},
    {0x1A00, 0xFE00, 1, 10, 1, "rlcf", opRlcf},
    {0x2200, 0xFE00, 1, 10, 1, "rlncf", opRlncf},
    {0x1800, 0xFE00, 1, 10, 1, "rrcf", opRrcf},
    {0x2000, 0xFE00, 1, 10, 1, "rrncf", opRrncf},
    {0x2A00, 0xFE00, 1, 3, 1, "setf", opSetf},
    {0x0400, 0xFE00, 1, 11, 1, "subwf", opSubwf},
    {0x0200, 0xFE00, 1, 11, 1, "subwfb", opSubwfb},
    {0x1C00, 0xFE00, 1, 3, 1, "swapf", opSwapf},
    {0xA800, 0xFC00, 4, 2, 2, "tablrd", opTablrd},
    {0xAC00, 0xFC00, 4, 2, 2, "tablwt", opTablwt},
    {0xA000, 0xFC00, 5, 2, 1, "tlrd", opTlrd},
    {0xA400, 0xFC00, 5, 2, 1, "tlwt", opTlwt},
    {0x3300, 0xFF00, 0, 2, 1, "tstfsz", opTstfsz},
    {0x0C00, 0xFE00, 1, 11, 1, "xorwf", opXorwf},
    {0x8800, 0xF800, 6, 2, 1, "bcf", opBcf},
    {0x8000, 0xF800, 6, 2, 1, "bsf", opBsf},
    {0x9800, 0xF800, 6, 2, 1, "btfsc", opBtfsc},
    {0x9000, 0xF800, 6, 2, 1, "btfss", opBtfss},
    {0x3800, 0xF800, 6, 2, 1, "btg", opBtg},
    {0xB100, 0xFF00, 0, 9, 1, "addlw", opAddlw},
    {0xB500, 0xFF00, 0, 9, 1, "andlw", opAndlw},
    {0xE000, 0xE000, 7, 0, 2, "call", opCall},
    {0x0004, 0xFFFF, 8, 0, 1, "clrwdt", opNop},
    {0xC000, 0xE000, 7, 0, 2, "goto", opGoto},
    {0xB300, 0xFF00, 0, 9, 1, "iorlw", opIorlw},
    {0xB700, 0xFF00, 0, 0, 2, "lcall", opLcall},
    {0xB800, 0xFF00, 0, 0, 1, "movlb", opMovlb},
    {0xBA00, 0xFE00, 0, 0, 1, "movlr", opMovlr},
    {0xB000, 0xFF00, 0, 1, 1, "movlw", opMovlw},
    {0xBC00, 0xFF00, 0, 1, 1, "mullw", opMullw},
    {0x0005, 0xFFFF, 8, 0, 2, "retfie", opRetfie},
    {0xB600, 0xFF00, 0, 1, 2, "retlw", opRetlw},
    {0x0002, 0xFFFF, 8, 0, 2, "return", opReturn},
    {0x0003, 0xFFFF, 8, 0, 1, "sleep", opNop},
    {0xB200, 0xFF00, 0, 9, 1, "sublw", opSublw},
    {0xB400, 0xFF00, 0, 9, 1, "xorlw", opXorlw},
};

// Words that match no row are skipped in one cycle.
const InstructionRow kUndefinedRow = {0, 0, 8, 0, 1, nullptr, opNop};

}

DecodeTable::DecodeTable()
    : m_rows(new const InstructionRow*[65536]), m_dispatch(new DecodedWord[65536])
{
    for (uint32_t word = 0; word <= 0xFFFF; ++word) {
        m_rows[word] = &kUndefinedRow;
        for (const InstructionRow& row : kRows) {
            if ((word & row.mask) == row.value) {
                m_rows[word] = &row;
                break;
            }
        }
        m_dispatch[word] = {m_rows[word]->execute, m_rows[word]->cycles};
    }
}

const char* DecodeTable::mnemonic(uint16_t word) const
{
    return m_rows[word]->mnemonic;
}

const InstructionRow* DecodeTable::rows()
{
    return kRows;
}

const InstructionRow& DecodeTable::undefinedRow()
{
    return kUndefinedRow;
}

const DecodeTable& DecodeTable::standard()
{
    static const DecodeTable table;
    return table;
}
