/*
 * Checks table reads that do more than return a word. A read between a8 and a9 treats the word
 * found there as a pointer to text and publishes that text through the atomic displayString. A
 * gate byte in RAM and certain marker addresses can hold this capture back, and the tour addresses
 * are answered separately from program memory.
 */
#include "Pic17Cpu.h"
#include "TableSpace.h"

#include <gtest/gtest.h>

namespace {

// Packs two characters into a word, low byte first, and always ends with a zero byte: "HELLO" ends
// in the high half of its third word, while "WORLD!" needs a fourth word of zero.
void putText(ProgramMemory& program, uint32_t word, const char* text)
{
    for (size_t i = 0;; i += 2) {
        const uint8_t low = static_cast<uint8_t>(text[i]);
        const uint8_t high = low ? static_cast<uint8_t>(text[i + 1]) : 0;
        program[word + static_cast<uint32_t>(i / 2)] = static_cast<uint16_t>(low | (high << 8));
        if (!low || !high)
            break;
    }
}

class TableSpaceTest : public ::testing::Test {
protected:
    TableSpaceTest() : cpu(program), tables(program, displayString)
    {
        info.addresses[3] = 0x0140;   // a4: capture gate byte, bank 1 address 0x40
        info.addresses[7] = 0x1F000;  // a8
        info.addresses[8] = 0x1FFFF;  // a9
        tables.attach(cpu, &info);
        putText(program, 0x10050, "HELLO");
        putText(program, 0x10060, "WORLD!");
        // Pointers hold the low 16 bits only: 0x0050 refers to the text at 0x10050.
        program[0x1F000] = 0x0050;
        program[0x1F001] = 0x0060;
    }

    ProgramMemory program;
    Pic17Cpu cpu;
    std::atomic<const char*> displayString{nullptr};
    FirmwareInfo info;
    TableSpace tables;
};

}

TEST_F(TableSpaceTest, ReadInTheDisplayRangeCapturesTheReferencedText)
{
    EXPECT_EQ(tables.read(0x1F000), 0x0050);
    ASSERT_NE(displayString.load(), nullptr);
    EXPECT_STREQ(displayString.load(), "HELLO");
    tables.read(0x1F001);
    EXPECT_STREQ(displayString.load(), "WORLD!");
}

TEST_F(TableSpaceTest, MarkerAddressesSuppressAndResumeCapture)
{
    tables.read(0x1F000);
    // Markers are counted back from a9: 2998 suppresses capture, 3003 leaves it suppressed and
    // 2999 resumes it.
    tables.read(0x1FFFF - 2998);
    EXPECT_TRUE(tables.captureSuppressed());
    tables.read(0x1F001);
    EXPECT_STREQ(displayString.load(), "HELLO");
    tables.read(0x1FFFF - 3003);
    EXPECT_TRUE(tables.captureSuppressed());
    tables.read(0x1FFFF - 2999);
    EXPECT_FALSE(tables.captureSuppressed());
    tables.read(0x1F001);
    EXPECT_STREQ(displayString.load(), "WORLD!");
}

TEST_F(TableSpaceTest, GateByteOneStopsCaptureAndOutsideTheRangeNothingIsCaptured)
{
    cpu.registers.firmwareByte(0x0140)->value = 1;
    tables.read(0x1F000);
    EXPECT_EQ(displayString.load(), nullptr);
    // The gate is opened again so that only the address, one word below a8, can prevent the
    // capture.
    cpu.registers.firmwareByte(0x0140)->value = 0;
    tables.read(0x1EFFF);
    EXPECT_EQ(displayString.load(), nullptr);
}

TEST_F(TableSpaceTest, AbsentGateCountsAsNotOne)
{
    // Changing info after attach takes effect because the table space keeps the pointer to it.
    info.addresses[3] = FirmwareInfo::kAbsent;
    tables.read(0x1F000);
    EXPECT_STREQ(displayString.load(), "HELLO");
}

TEST_F(TableSpaceTest, TourSpaceReadsZeroWithoutATour)
{
    program[0x10005] = 0x1234;
    EXPECT_EQ(tables.read(0x10005), 0);
    EXPECT_EQ(tables.read(0x11000), program[0x11000]);
}

TEST_F(TableSpaceTest, TextAtTheEndOfProgramMemoryStopsThere)
{
    // The last word of program memory holds "AB" with no terminator, so the end of memory must
    // stop the scan.
    program[0x7FFFF] = 0x4241;
    EXPECT_EQ(tables.textAt(0x7FFFF), "AB");
}

TEST_F(TableSpaceTest, TheInterpreterReadsThroughIt)
{
    // The table pointer holds just 0xF000, yet the word read is at 0x1F000, in the same 64K half
    // as pc.
    cpu.reg(Reg::TBLPTRH) = 0xF0;
    cpu.reg(Reg::TBLPTRL) = 0x00;
    cpu.pc = 0x10000;
    program[0x10000] = 0xA820;  // tablrd 0, 0, 0x20
    cpu.step();
    EXPECT_EQ(cpu.tableLatch, 0x0050);
    EXPECT_STREQ(displayString.load(), "HELLO");
}
