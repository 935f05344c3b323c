/*
 * Runs single instructions of an assembled firmware image on the core and checks registers, flags,
 * program counter and cycle count, then covers the stack, interrupts and batch execution. A test
 * places pc on the word address of a case, sets the operands and calls step() or runBatch(). Each
 * fixture has its own program memory, which the core reads directly, so a test can copy an
 * instruction to another address to try page and bank limits. The last tests compare two ways of
 * running the same instructions: handler table against switch, and batches against single steps.
 */
#include "DebugLog.h"
#include "Pic17Cpu.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// File address of the operand in the assembled cases; changing it means changing the firmware
// source as well.
constexpr uint8_t VAL = 0x20;
constexpr uint8_t C = Bit::C, DC = Bit::DC, Z = Bit::Z, OV = Bit::OV;

// Word addresses of cases in tests/firmware/cases.asm.
enum Case : uint32_t {
    kNop = 5, kMulwf = 18, kMovlr = 19, kMovlb = 20, kMullw = 44, kGoto0100 = 45, kCall0100 = 46,
    kLcall34 = 47, kRetlw42 = 48, kReturn = 49, kRetfie = 50, kTablrdHighInc = 51, kTablwtLowInc = 52,
    kTlrdHigh = 53, kTlwtLow = 54, kTablrdToPcl = 55, kMovwfPclath = 56, kMovwfPcl = 57,
    kReadIndf0 = 58, kWriteIndf0 = 59, kMovwf30 = 60, kMovfp55 = 61, kMovfp13 = 62, kMovwfPortg = 67,
};

class Pic17CpuTest : public ::testing::Test {
protected:
    // cpu is built on program, so program has to be declared first. The core sees later changes to
    // program, which the tests that patch instructions need.
    Pic17CpuTest() : program(casesFirmware()), cpu(program) {}

    // Bypasses BSR and the hooks by naming bank 0 directly.
    uint8_t& file(uint8_t address) { return cpu.registers.at(0, address).value; }
    uint16_t wordAt(uint32_t address) { return program[address]; }

    ProgramMemory program;
    Pic17Cpu cpu;
};

// One row of the table below. index is both the word address of the instruction and the starting
// pc, so a plain instruction ends at index + 1 after one cycle and a taken skip at index + 2 after
// two. what names the row in a failure message.
struct AluCase {
    uint32_t index;
    const char* what;
    uint8_t w, f, flagsIn;
    uint8_t wOut, fOut, flagsOut;
    uint32_t pcOut, cycles;
};

// (instruction, W, F at 0x20, ALUSTA flags) -> (W, F, flags, PC, cycles). The DC and OV columns follow
// the emulator's rule (bits 6 and 7 of operand XOR result), not the silicon's.
const AluCase kAluCases[] = {
    {0, "addlw 0x80 + W 0x80", 0x80, 0x00, 0, 0x00, 0x00, C | Z | OV, 1, 1},
    {1, "subwf F=5 W=7 to W", 0x07, 0x05, 0, 0xFE, 0x05, OV | DC, 2, 1},
    {2, "decf 0x00", 0x00, 0x00, 0, 0x00, 0xFF, OV | DC, 3, 1},
    {3, "incf 0xFF", 0x00, 0xFF, 0, 0x00, 0x00, C | Z | OV | DC, 4, 1},
    {4, "cpfsgt F=0x90 W=0x10 skips (unsigned)", 0x10, 0x90, 0, 0x10, 0x90, 0, 6, 2},
    {4, "cpfsgt F=0x10 W=0x90 does not skip", 0x90, 0x10, 0, 0x90, 0x10, 0, 5, 1},
    {6, "addwf DC is bit 6 of F^R", 0x01, 0x3F, 0, 0x01, 0x40, DC, 7, 1},
    {7, "addwfc carries in", 0xFF, 0x00, C, 0x00, 0x00, C | Z, 8, 1},
    {8, "subwfb F=5 W=5 C=0", 0x05, 0x05, 0, 0x05, 0xFF, OV | DC, 9, 1},
    {8, "subwfb F=5 W=5 C=1", 0x05, 0x05, C, 0x05, 0x00, C | Z, 9, 1},
    {9, "sublw 5 - W 7", 0x07, 0x00, 0, 0xFE, 0x00, OV | DC, 10, 1},
    {10, "negw to F and W", 0x01, 0x00, 0, 0xFF, 0xFF, OV | DC, 11, 1},
    {64, "negw to F only, W 0", 0x00, 0x12, 0, 0x00, 0x00, C | Z, 65, 1},
    {11, "clrf with d=0 also clears W", 0x55, 0x55, C | DC | Z | OV, 0x00, 0x00, C | DC | Z | OV, 12, 1},
    {63, "clrf with d=1 keeps W", 0x55, 0x55, 0, 0x55, 0x00, 0, 64, 1},
    {12, "setf with d=1 keeps W", 0x00, 0x00, 0, 0x00, 0xFF, 0, 13, 1},
    {13, "daw 0x9A: no carry out of the low nibble", 0x9A, 0x00, 0, 0x90, 0x90, 0, 14, 1},
    {14, "daw 0xA5 to F only sets C", 0xA5, 0x00, 0, 0xA5, 0x05, C, 15, 1},
    {15, "rlcf 0x80 with C", 0x00, 0x80, C, 0x00, 0x01, C, 16, 1},
    {16, "rrcf 0x01 without C", 0x00, 0x01, 0, 0x00, 0x00, C, 17, 1},
    {17, "swapf to W", 0x00, 0x12, 0, 0x21, 0x12, 0, 18, 1},
    {21, "dcfsnz 2 -> 1 skips", 0x00, 0x02, 0, 0x00, 0x01, 0, 23, 2},
    {23, "btfsc bit 3 set does not skip", 0x00, 0x08, 0, 0x00, 0x08, 0, 24, 1},
    {24, "decfsz 1 -> 0 skips", 0x00, 0x01, 0, 0x00, 0x00, 0, 26, 2},
    {26, "comf 0xFF", 0x00, 0xFF, 0, 0x00, 0x00, Z, 27, 1},
    {27, "iorlw 0 with W 0", 0x00, 0x00, 0, 0x00, 0x00, Z, 28, 1},
    {28, "movpf WREG to F sets Z", 0x00, 0x77, 0, 0x00, 0x00, Z, 29, 1},
    {29, "movfp F to WREG", 0x00, 0x33, 0, 0x33, 0x33, 0, 30, 1},
    {30, "incfsz 0xFF to W skips", 0x00, 0xFF, 0, 0x00, 0xFF, 0, 32, 2},
    {32, "tstfsz 0 skips", 0x00, 0x00, 0, 0x00, 0x00, 0, 34, 2},
    {34, "btg bit 7", 0x00, 0x00, 0, 0x00, 0x80, 0, 35, 1},
    {35, "cpfseq equal skips", 0x44, 0x44, 0, 0x44, 0x44, 0, 37, 2},
    {37, "cpfslt F=1 W=2 skips", 0x02, 0x01, 0, 0x02, 0x01, 0, 39, 2},
    {39, "rlncf 0x81", 0x00, 0x81, C, 0x00, 0x03, C, 40, 1},
    {40, "rrncf 0x81", 0x00, 0x81, 0, 0x00, 0xC0, 0, 41, 1},
    {41, "0x3500 is a one-cycle nop", 0x12, 0x34, 0, 0x12, 0x34, 0, 42, 1},
    {42, "xorwf equal values", 0xFF, 0xFF, 0, 0xFF, 0x00, Z, 43, 1},
    {43, "andlw 0x0F of 0xF0", 0xF0, 0x00, 0, 0x00, 0x00, Z, 44, 1},
    {65, "sleep does not halt", 0x00, 0x00, 0, 0x00, 0x00, 0, 66, 1},
    {66, "clrwdt does nothing", 0x00, 0x00, 0, 0x00, 0x00, 0, 67, 1},
};

}

TEST_F(Pic17CpuTest, AluCasesGiveResultFlagsPcAndCycles)
{
    for (const AluCase& c : kAluCases) {
        SCOPED_TRACE(c.what);
        // The rows share one core, so the reset has to come before the row's values are set. It
        // also returns the cycle total to zero, which the last check relies on.
        cpu.reset();
        cpu.pc = c.index;
        cpu.wreg() = c.w;
        file(VAL) = c.f;
        // Only the low nibble carries the tested flags. The high nibble, all ones here, selects no
        // movement of the indirect pointers, and it is masked out of the comparison.
        cpu.alusta() = static_cast<uint8_t>(0xF0 | c.flagsIn);
        const uint32_t cycles = cpu.step();
        EXPECT_EQ(cpu.wreg(), c.wOut);
        EXPECT_EQ(file(VAL), c.fOut);
        // For addwf with F 0x3F and W 1 the result is 0x40. 0x3F XOR 0x40 is 0x7F, with bit 6 set
        // and bit 7 clear, so DC is expected and OV is not.
        EXPECT_EQ(cpu.alusta() & 0x0F, c.flagsOut);
        EXPECT_EQ(cpu.pc, c.pcOut);
        EXPECT_EQ(cycles, c.cycles);
        EXPECT_EQ(cpu.cycles, c.cycles);
    }
}

TEST_F(Pic17CpuTest, MultipliesIntoProdAndKeepsOtherBsrNibble)
{
    cpu.pc = kMulwf;
    cpu.wreg() = 0x10;
    file(VAL) = 0x20;
    cpu.step();
    // 0x10 * 0x20 = 0x0200, split over the two product registers.
    EXPECT_EQ(cpu.reg(Reg::PRODH), 0x02);
    EXPECT_EQ(cpu.reg(Reg::PRODL), 0x00);

    cpu.pc = kMullw;
    cpu.wreg() = 0xFF;
    cpu.step();
    // 0xFF * 0xFF = 0xFE01, the largest product, which shows the multiplication is unsigned.
    EXPECT_EQ((cpu.reg(Reg::PRODH) << 8) | cpu.reg(Reg::PRODL), 0xFE01);

    cpu.reg(Reg::BSR) = 0x0A;
    cpu.pc = kMovlr;
    cpu.step();
    // movlr replaces the high nibble of BSR and leaves 0xA in the low one; movlb below then
    // replaces the low nibble and leaves the 5.
    EXPECT_EQ(cpu.reg(Reg::BSR), 0x5A);
    cpu.pc = kMovlb;
    cpu.step();
    EXPECT_EQ(cpu.reg(Reg::BSR), 0x53);
}

TEST_F(Pic17CpuTest, GotoTakesPageFromItselfCallFromTheNextInstruction)
{
    // 0x1FFF is the last word of an 8K page, the one place where the instruction and its successor
    // lie in different pages. The goto stays in page 0 and reaches 0x0100.
    program[0x1FFF] = wordAt(kGoto0100);
    cpu.pc = 0x1FFF;
    EXPECT_EQ(cpu.step(), 2u);
    EXPECT_EQ(cpu.pc, 0x0100u);
    EXPECT_EQ(cpu.reg(Reg::PCLATH), 0x01);

    program[0x1FFF] = wordAt(kCall0100);
    cpu.pc = 0x1FFF;
    EXPECT_EQ(cpu.step(), 2u);
    // The call takes its page from 0x2000, the address after it, so the same target field leads to
    // 0x2100. That next address is also what it pushes.
    EXPECT_EQ(cpu.pc, 0x2100u);
    EXPECT_EQ(cpu.reg(Reg::PCLATH), 0x21);
    EXPECT_EQ(cpu.stack[0], 0x2000u);
}

TEST_F(Pic17CpuTest, GotoAndCallKeepTheBank)
{
    // Bits 16 and up come from the current pc: from 0x31000 the target 0x0100 becomes 0x30100.
    program[0x31000] = wordAt(kGoto0100);
    cpu.pc = 0x31000;
    cpu.step();
    EXPECT_EQ(cpu.pc, 0x30100u);
}

TEST_F(Pic17CpuTest, LcallJumpsThroughPclathAndReturnsPop)
{
    cpu.reg(Reg::PCLATH) = 0x12;
    cpu.pc = kLcall34;
    EXPECT_EQ(cpu.step(), 2u);
    EXPECT_EQ(cpu.pc, 0x1234u);

    cpu.pc = kRetlw42;
    EXPECT_EQ(cpu.step(), 2u);
    // The pushed address is 48, which is also where retlw itself sits. Without the pop, pc would
    // have gone on to 49.
    EXPECT_EQ(cpu.pc, kLcall34 + 1u);
    EXPECT_EQ(cpu.wreg(), 0x42);

    // The stack is empty again after retlw, so return needs an entry of its own.
    cpu.pushStack(0x0777);
    cpu.pc = kReturn;
    EXPECT_EQ(cpu.step(), 2u);
    EXPECT_EQ(cpu.pc, 0x0777u);
}

TEST_F(Pic17CpuTest, TableReadsAndWritesMoveTheLatchNotProgramMemory)
{
    cpu.tableLatch = 0xABCD;
    cpu.reg(Reg::TBLPTRH) = 0x00;
    cpu.reg(Reg::TBLPTRL) = 0x00;
    cpu.pc = kTablrdHighInc;
    EXPECT_EQ(cpu.step(), 2u);
    // The read hands out the old latch byte first and only then loads the latch from the table
    // address. Firmware therefore gets a table word one read later.
    EXPECT_EQ(file(VAL), 0xAB);
    EXPECT_EQ(cpu.tableLatch, wordAt(0));
    EXPECT_EQ(cpu.reg(Reg::TBLPTRL), 1);

    const uint16_t before = wordAt(1);
    cpu.tableLatch = 0x1234;
    file(VAL) = 0x5A;
    cpu.pc = kTablwtLowInc;
    EXPECT_EQ(cpu.step(), 2u);
    // Only the low byte of the latch changes, 0x1234 to 0x125A. The pointer moves on, while the
    // program word it pointed to keeps its value.
    EXPECT_EQ(cpu.tableLatch, 0x125A);
    EXPECT_EQ(cpu.reg(Reg::TBLPTRL), 2);
    EXPECT_EQ(wordAt(1), before);

    cpu.tableLatch = 0xABCD;
    cpu.pc = kTlrdHigh;
    // The latch-only forms take one cycle and do not touch program memory.
    EXPECT_EQ(cpu.step(), 1u);
    EXPECT_EQ(file(VAL), 0xAB);

    file(VAL) = 0x77;
    cpu.pc = kTlwtLow;
    EXPECT_EQ(cpu.step(), 1u);
    EXPECT_EQ(cpu.tableLatch, 0xAB77);
}

TEST_F(Pic17CpuTest, TableReadIntoPclJumpsAndTakesThreeCycles)
{
    // The low latch byte 0x40 goes to PCL and joins PCLATH 0x03 as 0x0340. The jump adds a third
    // cycle to the usual two.
    cpu.tableLatch = 0x0040;
    cpu.reg(Reg::PCLATH) = 0x03;
    cpu.pc = kTablrdToPcl;
    EXPECT_EQ(cpu.step(), 3u);
    EXPECT_EQ(cpu.pc, 0x0340u);
}

TEST_F(Pic17CpuTest, TableAddressUsesThePcBankAndIncrementWrapsOnlyThePointer)
{
    // The instruction is copied to the same offset in bank 2 because the table address takes its
    // bank from pc. Pointer 0xFFFF then reads 0x2FFFF and wraps to 0x0000 without carrying into
    // the bank.
    program[0x20000 + kTablrdHighInc] = wordAt(kTablrdHighInc);
    program[0x2FFFF] = 0x4321;
    cpu.reg(Reg::TBLPTRH) = 0xFF;
    cpu.reg(Reg::TBLPTRL) = 0xFF;
    cpu.pc = 0x20000 + kTablrdHighInc;
    cpu.step();
    EXPECT_EQ(cpu.tableLatch, 0x4321);
    EXPECT_EQ(cpu.reg(Reg::TBLPTRH), 0x00);
    EXPECT_EQ(cpu.reg(Reg::TBLPTRL), 0x00);
}

TEST_F(Pic17CpuTest, PclathThenPclMakesAComputedJump)
{
    cpu.wreg() = 0x12;
    cpu.pc = kMovwfPclath;
    cpu.step();
    cpu.wreg() = 0x34;
    // pc already stands on the movwf PCL that follows in the image, so only WREG changes between
    // the steps. Writing PCL combines 0x34 with the PCLATH value 0x12 from before.
    cpu.step();
    EXPECT_EQ(cpu.pc, 0x1234u);
}

TEST_F(Pic17CpuTest, ReadingPclGivesTheNextAddressAndLoadsPclath)
{
    program[0x1234] = 0x6A02;  // movfp PCL, WREG (as gpasm encodes it)
    cpu.pc = 0x1234;
    cpu.step();
    // The next address is 0x1235: its low byte is the value read and its high byte goes to PCLATH.
    EXPECT_EQ(cpu.wreg(), 0x35);
    EXPECT_EQ(cpu.reg(Reg::PCLATH), 0x12);
}

TEST_F(Pic17CpuTest, BanksReachTheirRecords)
{
    // RAM bank 4 has no records of its own, so files 0x30 and 0x55 both end up in the one shared
    // invalid record. WREG is cleared between the two steps to prove that 0x99 was read back.
    cpu.reg(Reg::BSR) = 0x4A;
    cpu.wreg() = 0x99;
    cpu.pc = kMovwf30;
    cpu.step();
    cpu.wreg() = 0;
    cpu.step();  // movfp 0x55, WREG
    EXPECT_EQ(cpu.wreg(), 0x99);
    EXPECT_EQ(cpu.registers.invalid().value, 0x99);

    cpu.reg(Reg::BSR) = 0x09;
    cpu.reg(Reg::CA3H) = 0x66;
    cpu.pc = kMovfp13;
    cpu.step();
    EXPECT_EQ(cpu.wreg(), 0x66);
    EXPECT_STREQ(cpu.registers.at(0x09, 0x13).name, "CA3H");
    // RAM names combine the bank from the high nibble of BSR with the file address: 0x30 and 0x20
    // give 0x320.
    EXPECT_STREQ(cpu.registers.at(0x30, 0x20).name, "0x320");
    EXPECT_STREQ(cpu.registers.at(0x00, 0x1A).name, "0x01a");
}

TEST_F(Pic17CpuTest, IndirectAccessFollowsFsrAndMovesIt)
{
    cpu.alusta() = 0x00;  // FS1:FS0 = 00: post-decrement
    // W starts at 0x55 so that the zero read through the pointer is visible.
    cpu.reg(Reg::FSR0) = 8;
    cpu.wreg() = 0x55;
    cpu.pc = kReadIndf0;
    cpu.step();
    EXPECT_EQ(cpu.wreg(), 0x00);
    EXPECT_EQ(cpu.reg(Reg::FSR0), 7);

    cpu.alusta() = 0x10;  // 01: post-increment
    cpu.reg(Reg::FSR0) = VAL;
    file(VAL) = 0x77;
    cpu.pc = kReadIndf0;
    cpu.step();
    EXPECT_EQ(cpu.wreg(), 0x77);
    EXPECT_EQ(cpu.reg(Reg::FSR0), VAL + 1);

    cpu.alusta() = 0x20;  // 1x: unchanged
    cpu.reg(Reg::FSR0) = VAL;
    cpu.wreg() = 0x31;
    cpu.pc = kWriteIndf0;
    cpu.step();
    EXPECT_EQ(file(VAL), 0x31);
    EXPECT_EQ(cpu.reg(Reg::FSR0), VAL);

    // The pointer aims at INDF0 itself. The byte is stored in that register's own record and not
    // followed any further.
    cpu.reg(Reg::FSR0) = 0;
    cpu.wreg() = 0x44;
    cpu.pc = kWriteIndf0;
    cpu.step();
    EXPECT_EQ(cpu.reg(Reg::INDF0), 0x44);
    EXPECT_EQ(cpu.reg(Reg::FSR0), 0);
}

TEST_F(Pic17CpuTest, PortGChoosesTheProgramBank)
{
    cpu.reg(Reg::BSR) = 5;
    cpu.wreg() = 0x03;
    cpu.pc = kMovwfPortg;
    cpu.step();
    EXPECT_EQ(cpu.programBank, 3);
    // The next address keeps its offset but already lies in the new bank, so firmware that
    // switches banks goes on at the same place in bank 3.
    EXPECT_EQ(cpu.pc, 0x30000u + kMovwfPortg + 1);
}

TEST_F(Pic17CpuTest, PcStaysInsideProgramMemory)
{
    // This is the last program word; the next address wraps to 0 instead of leaving the array.
    cpu.pc = 0x7FFFF;
    cpu.step();
    EXPECT_EQ(cpu.pc, 0u);
}

TEST_F(Pic17CpuTest, SixteenthPushClearsStkavSeventeenthDumpsTheStack)
{
    TempFolder folder;
    DebugLog log;
    ASSERT_TRUE(log.start(folder.file("stack.txt").c_str(), nullptr));
    cpu.log = &log;
    // A call to its own address: each step pushes 0x0101 and comes back to 0x0100, so the depth
    // grows by one per step.
    program[0x0100] = wordAt(kCall0100);
    cpu.pc = 0x0100;
    for (int call = 1; call <= 15; ++call)
        cpu.step();
    EXPECT_TRUE(cpu.reg(Reg::CPUSTA) & Bit::STKAV);
    cpu.step();
    EXPECT_FALSE(cpu.reg(Reg::CPUSTA) & Bit::STKAV);
    EXPECT_FALSE(cpu.stackDumped);
    cpu.step();
    EXPECT_TRUE(cpu.stackDumped);
    // An eighteenth push, after the dump. The file must still hold 17 lines, which shows that the
    // dump is written once.
    cpu.step();
    log.stop();

    const std::vector<std::string> lines = linesOf(readFile(folder.file("stack.txt")));
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], "0101");
    EXPECT_EQ(lines[16], "0101");
}

TEST_F(Pic17CpuTest, StackWrapsAfterSixtyFourEntries)
{
    // The values 0 to 64 make 65 pushes. The last one lands in entry 0 over the first, leaves the
    // pointer at 1, and is what the pop returns.
    for (uint32_t i = 0; i < 65; ++i)
        cpu.pushStack(i);
    EXPECT_EQ(cpu.stackPointer, 1u);
    cpu.popStack();
    EXPECT_EQ(cpu.pc, 64u);
    EXPECT_FALSE(cpu.stackOverflow);
}

TEST_F(Pic17CpuTest, BatchStopsAfterAStackDumpWhenAsked)
{
    program[0x0100] = wordAt(kCall0100);
    cpu.pc = 0x0100;
    cpu.runBatch(64, true);
    EXPECT_TRUE(cpu.stackDumped);
    // The seventeenth call triggers the dump and ends the batch, well before the 64 instructions
    // it was given.
    EXPECT_EQ(cpu.stackPointer, 17u);
}

TEST_F(Pic17CpuTest, TimerZeroInterruptEntersAt0x10AndRetfieReturns)
{
    program[0x0010] = wordAt(kRetfie);
    // Reset leaves GLINTD set, which blocks interrupts. These assignments go through plain
    // references and request no check, so the batch relies on the one pending from reset.
    cpu.reg(Reg::CPUSTA) &= static_cast<uint8_t>(~Bit::GLINTD);
    cpu.reg(Reg::INTSTA) = Bit::T0IE | Bit::T0IF;
    cpu.pc = kNop;
    cpu.runBatch(1, false);
    // The nop completes first and the interrupt is taken after it, so the pushed address is the
    // one following the nop. Entry clears T0IF and sets GLINTD, and retfie clears GLINTD again.
    EXPECT_EQ(cpu.pc, 0x0010u);
    EXPECT_FALSE(cpu.reg(Reg::INTSTA) & Bit::T0IF);
    EXPECT_TRUE(cpu.reg(Reg::CPUSTA) & Bit::GLINTD);
    EXPECT_TRUE(cpu.interruptCheck);
    EXPECT_EQ(cpu.stack[0], kNop + 1u);

    EXPECT_EQ(cpu.step(), 2u);
    EXPECT_EQ(cpu.pc, kNop + 1u);
    EXPECT_FALSE(cpu.reg(Reg::CPUSTA) & Bit::GLINTD);
}

TEST_F(Pic17CpuTest, PeripheralInterruptEntersAt0x20UnlessGlintdIsSet)
{
    cpu.reg(Reg::PIE1) = 0x02;  // TX1IF is set from reset
    cpu.reg(Reg::INTSTA) = Bit::PEIE;
    cpu.pc = kNop;
    cpu.runBatch(1, false);
    EXPECT_EQ(cpu.pc, kNop + 1u) << "GLINTD is set from reset";
    // PEIF shows the pending source even while interrupts are blocked. The check is used up,
    // however, and nothing looks again until another request.
    EXPECT_TRUE(cpu.reg(Reg::INTSTA) & Bit::PEIF);
    EXPECT_FALSE(cpu.interruptCheck);

    cpu.reg(Reg::CPUSTA) &= static_cast<uint8_t>(~Bit::GLINTD);
    // Needed because clearing GLINTD through the reference does not run a write hook. Without it
    // the next batch would not look at the flags.
    cpu.requestInterruptCheck();
    cpu.pc = 0x3000;
    cpu.runBatch(1, false);
    EXPECT_EQ(cpu.pc, 0x0020u);
    EXPECT_FALSE(cpu.interruptCheck);
}

TEST_F(Pic17CpuTest, WritingAnInterruptRegisterRequestsACheck)
{
    // Cleared first, since a check pending from reset would make the test pass without the write.
    cpu.interruptCheck = false;
    cpu.reg(Reg::BSR) = 1;
    cpu.writeFile(0x17, 0x01);  // PIE1
    EXPECT_TRUE(cpu.interruptCheck);
}

TEST(Pic17CpuInstances, TwoCoresRunSideBySide)
{
    ProgramMemory first = casesFirmware();
    ProgramMemory second = casesFirmware();
    auto a = std::make_unique<Pic17Cpu>(first);
    auto b = std::make_unique<Pic17Cpu>(second);
    a->wreg() = 0x80;
    // The first image word is addlw 0x80, so 0x80 wraps to 0x00. WREG of the other core is zero
    // from the start, so its untouched cycle count is the stronger check.
    a->step();
    EXPECT_EQ(a->wreg(), 0x00);
    EXPECT_EQ(b->wreg(), 0x00);
    EXPECT_EQ(b->cycles, 0u);
}

TEST(Pic17CpuDispatch, BatchDispatchRunsEachRowsOwnHandler)
{
    const InstructionRow* rows = DecodeTable::rows();
    for (int row = 0; row < DecodeTable::kRowCount; ++row) {
        // Fresh programs and cores for each row, so nothing one handler changes reaches the next
        // row or the other path.
        ProgramMemory firstProgram = casesFirmware();
        ProgramMemory secondProgram = casesFirmware();
        auto viaTable = std::make_unique<Pic17Cpu>(firstProgram);
        auto viaSwitch = std::make_unique<Pic17Cpu>(secondProgram);
        // Fixed opcode bits come from the row and the free ones from 0x0125. With a mask of
        // 0xFE00, for example, the low nine bits become 0x125, which is file 0x25 with bit 8 set.
        const uint16_t word = static_cast<uint16_t>(rows[row].value | (0x0125 & ~rows[row].mask));
        for (Pic17Cpu* cpu : {viaTable.get(), viaSwitch.get()}) {
            cpu->pc = 0x0300;
            cpu->wreg() = 0x5A;
            cpu->alusta() = 0xF5;
            cpu->registers.at(0, 0x25).value = 0x81;
            cpu->tableLatch = 0x1234;
            // Gives the return instructions an address to pop.
            cpu->pushStack(0x0444);
        }
        rows[row].execute(*viaTable, word);
        viaSwitch->executeRowForTest(static_cast<uint8_t>(row), word);
        SCOPED_TRACE(rows[row].mnemonic);
        EXPECT_EQ(viaTable->pc, viaSwitch->pc);
        EXPECT_EQ(viaTable->cycles, viaSwitch->cycles);
        EXPECT_EQ(viaTable->wreg(), viaSwitch->wreg());
        EXPECT_EQ(viaTable->alusta(), viaSwitch->alusta());
        EXPECT_EQ(viaTable->registers.at(0, 0x25).value, viaSwitch->registers.at(0, 0x25).value);
        EXPECT_EQ(viaTable->tableLatch, viaSwitch->tableLatch);
        EXPECT_EQ(viaTable->stackPointer, viaSwitch->stackPointer);
        EXPECT_EQ(viaTable->reg(Reg::BSR), viaSwitch->reg(Reg::BSR));
        EXPECT_EQ(viaTable->reg(Reg::PRODL), viaSwitch->reg(Reg::PRODL));
    }
}

namespace {

// What a peripheral hook saw of the core when an instruction wrote its register.
struct HookSighting {
    uint32_t pc;
    uint32_t cycles;
    bool operator==(const HookSighting& other) const { return pc == other.pc && cycles == other.cycles; }
};

// Runs the same four instructions as a batch or as single steps. The result lists what the PORTG
// hook saw, followed by the final state, so both ways can be compared with one expected list.
std::vector<HookSighting> hookSightingsOf(bool batch)
{
    ProgramMemory program = casesFirmware();
    // A skip, then a write to PORTG that moves the firmware to program bank 1, then what runs there.
    program[0x0100] = program[35];  // cpfseq 0x20: skips with W equal to F
    program[0x0102] = program[kMovwfPortg];
    auto cpu = std::make_unique<Pic17Cpu>(program);
    std::vector<HookSighting> sightings;
    // The lambda captures nothing; the list reaches it through the context pointer. It records pc
    // and cycles before it changes the bank, so the sighting still shows the address in bank 0.
    const RegisterHook portgWritten = [](Pic17Cpu& core, RegisterRecord&, void* context) {
        static_cast<std::vector<HookSighting>*>(context)->push_back({core.pc, core.cycles});
        core.updateProgramBank();
    };
    cpu->installHooks(Reg::PORTG, nullptr, portgWritten, &sightings);
    // No interrupt check is left pending, so the batch has only the four instructions to run.
    cpu->interruptCheck = false;
    cpu->pc = 0x0100;
    cpu->reg(Reg::BSR) = 5;
    // The value 1 serves twice: it equals file 0x20, which makes cpfseq skip, and written to PORTG
    // it selects bank 1.
    cpu->wreg() = 0x01;
    cpu->registers.at(5, 0x20).value = 0x01;
    if (batch) {
        cpu->runBatch(4, false);
    } else {
        for (int i = 0; i < 4; ++i)
            cpu->step();
    }
    sightings.push_back({cpu->pc, cpu->cycles});
    return sightings;
}

}

TEST(Pic17CpuDispatch, BatchHooksSeeTheCoreAsSingleStepsDo)
{
    // The skip takes two cycles and leads from 0x0100 to 0x0102. The PORTG write is the third
    // cycle, and its hook sees pc already at 0x0103. Two one-cycle instructions in bank 1 then run
    // from 0x10103 to 0x10105, for 5 cycles. A batch that updated pc or cycles only at its end
    // would show the hook older values.
    const std::vector<HookSighting> expected = {{0x0103, 3}, {0x10105, 5}};
    EXPECT_EQ(hookSightingsOf(false), expected);
    EXPECT_EQ(hookSightingsOf(true), expected);
}
