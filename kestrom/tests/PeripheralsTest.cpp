/*
 * Drives the timers, the keypad matrix and the two-line display as firmware would, through the
 * banked registers of a core, and checks what comes back. A shared fixture owns the program
 * memory, the core and the timers; the keypad and display fixtures add their peripheral and attach
 * it to that core before a test body runs. Accesses whose hooks matter go through firmwareWrite
 * and firmwareRead, while cpu->reg() is a plain reference to the stored byte. No instructions run
 * here, so a test moves time itself with advance() or act(). The glyph tests need no core and read
 * program memory filled by hand.
 */
#include "DebugLog.h"
#include "Keypad.h"
#include "Lcd.h"
#include "LcdGlyphs.h"
#include "Pic17Cpu.h"
#include "PortG.h"
#include "TestFiles.h"
#include "Timers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// program must stay declared before cpu: members are built in declaration order and destroyed in
// reverse, and the core is constructed on program. The timers are not attached here, so each timer
// test starts with timers.init().
class CoreFixture : public ::testing::Test {
protected:
    CoreFixture() : cpu(std::make_unique<Pic17Cpu>(program)) {}

    // Runs `cycles` cycles' worth of time through the timers.
    void advance(uint32_t cycles)
    {
        // The whole span arrives as one tick, so advance(60) is a single tick of 60 cycles and not
        // 60 ticks. The short-period test depends on this.
        cpu->cycles += cycles;
        timers.tick(*cpu);
    }

    ProgramMemory program;
    std::unique_ptr<Pic17Cpu> cpu;
    Timers timers;
};

// As the firmware does it: store through the bank table, then the write hook runs.
void firmwareWrite(Pic17Cpu& cpu, uint16_t bankedAddress, uint8_t value)
{
    // The high byte of the address goes into BSR unchanged and the low byte is the file address,
    // so 0x0145 becomes BSR 0x01 and file 0x45. BSR keeps that value after the call.
    cpu.reg(Reg::BSR) = static_cast<uint8_t>(bankedAddress >> 8);
    cpu.writeFile(static_cast<uint8_t>(bankedAddress), value);
}

uint8_t firmwareRead(Pic17Cpu& cpu, uint16_t bankedAddress)
{
    cpu.reg(Reg::BSR) = static_cast<uint8_t>(bankedAddress >> 8);
    return cpu.readFile(static_cast<uint8_t>(bankedAddress));
}

}

using TimersTest = CoreFixture;

TEST_F(TimersTest, TimerZeroRunsOverOneCountLateAndKeepsRaisingT0if)
{
    timers.init(*cpu);
    // From 0xFFFE the two single cycles count to 0xFFFF and then 0x0000. The flag is still clear
    // at zero and comes with the third count.
    firmwareWrite(*cpu, Reg::TMR0H, 0xFF);
    firmwareWrite(*cpu, Reg::TMR0L, 0xFE);
    advance(1);  // the first count comes after one cycle
    advance(1);
    EXPECT_EQ(firmwareRead(*cpu, Reg::TMR0L), 0x00);
    EXPECT_EQ(firmwareRead(*cpu, Reg::TMR0H), 0x00);
    EXPECT_FALSE(cpu->reg(Reg::INTSTA) & Bit::T0IF);
    advance(1);
    EXPECT_TRUE(cpu->reg(Reg::INTSTA) & Bit::T0IF);
    cpu->reg(Reg::INTSTA) = 0;
    advance(1);
    EXPECT_TRUE(cpu->reg(Reg::INTSTA) & Bit::T0IF) << "every further count raises it again";
    // Writing TMR0L ends the repeated raising. The flag is cleared after that write, so the next
    // count would show a leftover overrun, and the counter goes from 0 to 1.
    firmwareWrite(*cpu, Reg::TMR0L, 0x00);
    cpu->reg(Reg::INTSTA) = 0;
    advance(1);
    EXPECT_FALSE(cpu->reg(Reg::INTSTA) & Bit::T0IF);
    EXPECT_EQ(timers.timer0Counter(), 1u);
}

TEST_F(TimersTest, PrescaleFromT0sta)
{
    timers.init(*cpu);
    // Bits 1 to 4 hold the power of two: 0x0E gives 7 and so 128, 0x10 gives 8 and so 256.
    const struct { uint8_t t0sta; int prescale; } cases[] = {{0x10, 256}, {0x0E, 128}, {0x02, 2}, {0x00, 1}};
    for (const auto& c : cases) {
        firmwareWrite(*cpu, Reg::T0STA, c.t0sta);
        EXPECT_EQ(timers.timer0Prescale(), c.prescale) << std::hex << int(c.t0sta);
    }
    firmwareWrite(*cpu, Reg::T0STA, 0x02);
    firmwareWrite(*cpu, Reg::TMR0L, 0x00);
    // With a prescale of 2, the first cycle after the write already gives one count and the next
    // 20 cycles give ten more, which makes 11 rather than 21 / 2 = 10.
    advance(1);
    advance(20);
    EXPECT_EQ(timers.timer0Counter(), 11u);
}

TEST_F(TimersTest, TimerOneRaisesItsFlagAndKeepsTheRemainder)
{
    timers.init(*cpu);
    cpu->reg(Reg::PR1) = 200;
    firmwareWrite(*cpu, Reg::TCON2, 0x01);
    advance(150);
    EXPECT_FALSE(cpu->reg(Reg::PIR1) & 0x10);
    EXPECT_EQ(cpu->reg(Reg::TMR1), 150);
    // 150 + 60 = 210 passes the period of 200, so the flag rises and the timer goes on from 10
    // instead of 0.
    advance(60);
    EXPECT_TRUE(cpu->reg(Reg::PIR1) & 0x10);
    EXPECT_EQ(cpu->reg(Reg::TMR1), 10);
}

TEST_F(TimersTest, ShortPeriodRaisesTheFlagOncePerTick)
{
    timers.init(*cpu);
    cpu->reg(Reg::PR2) = 10;
    firmwareWrite(*cpu, Reg::TCON2, 0x02);
    advance(64);
    EXPECT_TRUE(cpu->reg(Reg::PIR1) & 0x20);
    // 64 - 10 = 54, although six whole periods fit into the tick.
    EXPECT_EQ(cpu->reg(Reg::TMR2), 54) << "the period is taken off once";
}

TEST_F(TimersTest, SixteenBitModeRaisesOnlyTmr1if)
{
    timers.init(*cpu);
    cpu->reg(Reg::PR1) = 0x00;
    cpu->reg(Reg::PR2) = 0x01;  // period 256
    firmwareWrite(*cpu, Reg::TCON1, 0x08);
    firmwareWrite(*cpu, Reg::TCON2, 0x03);
    // Cleared because the exact comparisons below would also see flags that are set from reset.
    cpu->reg(Reg::PIR1) = 0;
    advance(255);
    EXPECT_EQ(cpu->reg(Reg::TMR1), 255);
    EXPECT_EQ(cpu->reg(Reg::PIR1), 0);
    // 255 + 3 = 258, less the period of 256, leaves 2 in the low half and 0 in TMR2. Only the flag
    // of timer 1 may appear.
    advance(3);
    EXPECT_EQ(cpu->reg(Reg::PIR1), 0x10);
    EXPECT_EQ(cpu->reg(Reg::TMR1), 2);
    EXPECT_EQ(cpu->reg(Reg::TMR2), 0);
}

class KeypadTest : public CoreFixture {
protected:
    KeypadTest()
    {
        // 0x0145 is the firmware's key-hold byte, whose writes the keypad watches. PORTE bit 3 is
        // set afterwards so that scans read the key matrix and not the arrows.
        keypad.init(*cpu, 0x0145);
        cpu->reg(Reg::PORTE) = 0x08;
    }
    // One keypad action: the tick acts on every 20th call.
    void act()
    {
        for (int i = 0; i < 20; ++i)
            keypad.tick();
    }
    // Columns are driven low in the high nibble and a pressed key pulls its row low in the low
    // nibble. For '5', column 0xD0 and row 0x0D, writing 0xDF reads back 0xDD.
    uint8_t scan(uint8_t columns)
    {
        firmwareWrite(*cpu, Reg::PORTF, columns);
        return firmwareRead(*cpu, Reg::PORTF);
    }

    Keypad keypad;
};

TEST_F(KeypadTest, HostCodesMapToKeys)
{
    EXPECT_EQ(keypad.queueKey(13), 'E');
    EXPECT_EQ(keypad.queueKey(10), 'E');
    EXPECT_EQ(keypad.queueKey('x'), 'X');
    EXPECT_EQ(keypad.queueKey(' '), ' ');
    // Lower-case 'u' is a code of its own next to 'U', so it is not folded to upper case as 'x'
    // is.
    EXPECT_EQ(keypad.queueKey('u'), 'u');
    uint8_t row, column;
    Keypad::keyToMatrix('5', row, column);
    EXPECT_EQ(row, 0x0D);
    EXPECT_EQ(column, 0xD0);
    Keypad::keyToMatrix('S', row, column);
    EXPECT_EQ(row, 0x07);
    EXPECT_EQ(column, 0xB0);
    // An unknown key pulls no line low: all four row bits and all four column bits stay set.
    Keypad::keyToMatrix('?', row, column);
    EXPECT_EQ(row, 0x0F);
    EXPECT_EQ(column, 0xF0);
}

TEST_F(KeypadTest, AQueuedKeyIsSeenOnceByItsColumnScan)
{
    keypad.queueKey('5');
    EXPECT_EQ(scan(0xEF) & 0x0F, 0x0F) << "not before the keypad tick";
    act();
    EXPECT_EQ(scan(0xEF), 0xEF) << "another column sees nothing";
    EXPECT_EQ(scan(0xDF), 0xDD);
    EXPECT_EQ(keypad.state(), Keypad::kReleased);
    EXPECT_EQ(scan(0xDF), 0xDF) << "seen exactly once";
    // 0x0F drives all columns low at once. This scan finds no key and takes the state from
    // released to idle.
    EXPECT_EQ(scan(0x0F), 0x0F);
    EXPECT_EQ(keypad.state(), Keypad::kIdle);
}

TEST_F(KeypadTest, AHeldKeyRepeatsUntilReleased)
{
    keypad.holdKey('1');
    act();
    EXPECT_EQ(keypad.state(), Keypad::kHeld);
    EXPECT_EQ(scan(0xEF), 0xEE);
    EXPECT_EQ(scan(0xEF), 0xEE);
    // While a key is held, another key is refused and the result is 0.
    EXPECT_EQ(keypad.queueKey('2'), 0);
    keypad.releaseKey();
    EXPECT_EQ(keypad.state(), Keypad::kReleased);
    // After the release the row of '1' still shows in one scan of all columns, and that same scan
    // ends the key.
    EXPECT_EQ(scan(0x0F), 0x0E);
    EXPECT_EQ(keypad.state(), Keypad::kIdle);
}

TEST_F(KeypadTest, ArrowsAreReadWithPortEBit3Clear)
{
    keypad.queueKey('U');
    keypad.queueKey('u');
    act();
    cpu->reg(Reg::PORTE) = 0x00;
    // 0xF0 drives no column low, so the row bit here comes from the arrow and not from the matrix.
    // The next keypad action takes it away again.
    EXPECT_EQ(scan(0xF0) & 0x0F, 0x0E);
    act();
    EXPECT_EQ(scan(0xF0) & 0x0F, 0x0F);
}

TEST_F(KeypadTest, KeyHoldByteKeepsAReleasedKeyFromEndingAndStartsARelease)
{
    cpu->registers.firmwareByte(0x0145)->value = 0;
    firmwareWrite(*cpu, 0x0045, 1);  // bank 1 RAM through BSR 0x10
    EXPECT_EQ(keypad.state(), Keypad::kIdle) << "written through bank 0: another byte";
    // BSR is set by hand because firmwareWrite would turn 0x0145 into BSR 0x01, a peripheral bank.
    // The RAM bank is in the high nibble, so 0x10 reaches the byte at 0x0145.
    cpu->reg(Reg::BSR) = 0x10;
    cpu->writeFile(0x45, 1);
    EXPECT_EQ(keypad.state(), Keypad::kReleased);
    firmwareWrite(*cpu, Reg::PORTF, 0xF0);
    firmwareRead(*cpu, Reg::PORTF);
    EXPECT_EQ(keypad.state(), Keypad::kReleased);
}

class LcdTest : public CoreFixture {
protected:
    LcdTest()
    {
        lcd.init(nullptr);
        portG.init(*cpu, lcd);
    }
    // Sends one byte, highest bit first, with the data level in bit 5 and a clock pulse on bit 4.
    // Bit 3 tells data from commands, and bit 2 stays high because taking it low resets the shift
    // register. Bits 0 and 1 stay clear, which keeps program bank 0.
    void shiftOut(bool data, uint8_t byte)
    {
        const uint8_t rs = data ? 0x08 : 0x00;
        for (int bit = 7; bit >= 0; --bit) {
            const uint8_t level = static_cast<uint8_t>(0x04 | rs | (((byte >> bit) & 1) << 5));
            firmwareWrite(*cpu, Reg::PORTG, level | 0x10);
            firmwareWrite(*cpu, Reg::PORTG, level);
        }
    }
    std::string lines()
    {
        char line1[16], line2[16];
        lcd.copyLines(line1, line2);
        return std::string(line1, 16) + "|" + std::string(line2, 16);
    }

    Lcd lcd;
    PortG portG;
};

TEST_F(LcdTest, PortGShiftsDataAndCommandsIn)
{
    shiftOut(true, 0x48);
    EXPECT_EQ(lines(), "H               |                ");
    // 0xC2 sets display address 0x42, the third column of the second line, so 'i' lands in column
    // 2 and the cursor moves on to 3.
    shiftOut(false, 0xC2);
    shiftOut(true, 'i');
    EXPECT_EQ(lines(), "H               |  i             ");
    EXPECT_EQ(lcd.cursorLine(), 1);
    EXPECT_EQ(lcd.cursorColumn(), 3);
    shiftOut(false, 0x0D);
    EXPECT_TRUE(lcd.blink());
    shiftOut(false, 0x01);
    EXPECT_EQ(lines(), "                |                ");
    EXPECT_EQ(lcd.cursorLine(), 0);
}

TEST_F(LcdTest, TheLogShowsAllSixteenCharactersOfEachLine)
{
    // Character 0 is a glyph of the character generator, not the end of the line.
    TempFolder folder;
    // Declared after the folder, so the log is destroyed first and the folder outlives it.
    DebugLog log;
    ASSERT_TRUE(log.start(folder.file("debug.txt").c_str(), nullptr));
    log.setOption(true, 1);
    lcd.init(&log);
    lcd.write(true, 'A');
    lcd.write(true, 0x00);
    lcd.write(true, 'B');
    log.stop();
    const std::string text = readFile(folder.file("debug.txt"));
    // The zero is appended as a character because a string literal containing it would be cut off
    // there. Only the end of the file is compared, as earlier writes may have logged their own
    // images.
    const std::string last = std::string("LCD1:[A") + '\0' + "B             ]\r\nLCD2:[                ]\r\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

TEST_F(LcdTest, ResetEdgeRestartsTheShiftRegister)
{
    firmwareWrite(*cpu, Reg::PORTG, 0x14 | 0x20);
    firmwareWrite(*cpu, Reg::PORTG, 0x04 | 0x20);  // one stray bit
    // Bit 2 going low and high again drops the stray 1. If it stayed, the first eight bits would
    // be that 1 and seven bits of 'A', which is 0xA0.
    firmwareWrite(*cpu, Reg::PORTG, 0x00);
    firmwareWrite(*cpu, Reg::PORTG, 0x04);
    shiftOut(true, 'A');
    EXPECT_EQ(lines().substr(0, 1), "A");
}

TEST_F(LcdTest, ShiftCommandsMoveBothLines)
{
    lcd.write(true, 'A');
    lcd.write(true, 'B');
    lcd.write(false, 0xC0);
    lcd.write(true, 'C');
    // 0x1C moves the image one column right and each 0x18 one column left. After one right and two
    // left, 'A' and 'C' have left the display and 'B' is in column 0.
    lcd.write(false, 0x1C);
    EXPECT_EQ(lines(), " AB             | C              ");
    lcd.write(false, 0x18);
    lcd.write(false, 0x18);
    EXPECT_EQ(lines(), "B               |                ");
    lcd.write(false, 0x14);
    EXPECT_EQ(lines(), "B               |                ") << "0x10-0x17 do not move the image";
}

TEST_F(LcdTest, CharacterGeneratorDataIsIgnoredAndTheAddressWraps)
{
    lcd.write(false, 0x40);
    lcd.write(true, 'Z');
    EXPECT_EQ(lines()[0], ' ');
    // 0xFF sets display address 0x7F, outside the visible part. Writing 'Y' there wraps the
    // address to 0, so 'W' appears in the first column.
    lcd.write(false, 0xFF);
    lcd.write(true, 'Y');
    lcd.write(true, 'W');
    EXPECT_EQ(lines()[0], 'W');
}

TEST_F(LcdTest, PortGBitsChooseTheProgramBank)
{
    // The low two bits are the bank, so 0x06 gives 2; bit 2 is the display's reset line.
    firmwareWrite(*cpu, Reg::PORTG, 0x06);
    EXPECT_EQ(cpu->programBank, 2);
}

TEST(LcdGlyphs, BuiltInAndFirmwareGlyphs)
{
    ProgramMemory program;
    for (auto& word : program.words)
        word = 0;
    EXPECT_EQ(glyphRow(program, true, 0, 2), 21);
    EXPECT_EQ(glyphCodePoint(program, true, 0), 0x2195);
    EXPECT_EQ(glyphCodePoint(program, true, 2), 0x005C);
    EXPECT_EQ(glyphCodePoint(program, true, 3), -1);
    EXPECT_EQ(glyphRow(program, true, 0, 8), -1);

    // The pointer table runs downwards from 0x1F447, one word for each character code. The pointer
    // is an offset into bank 1, so 0x0100 leads to the record at 0x10100.
    program[0x1F447 - 'A'] = 0x0100;
    const char* record = "0123456700410";
    for (int i = 0; record[i]; i += 2)
        program[0x10100 + i / 2] = static_cast<uint16_t>(record[i] | (record[i + 1] << 8));
    EXPECT_EQ(glyphRow(program, false, 'A', 5), 5);
    EXPECT_EQ(glyphCodePoint(program, false, 'A'), 0x0041);
    program[0x1F447 - 'B'] = 0xFFFF;
    // A pointer of 0xFFFF means the character has no glyph, and codes above 255 have no table
    // entry.
    EXPECT_EQ(glyphRow(program, false, 'B', 0), -1);
    EXPECT_EQ(glyphRow(program, false, 256, 0), -1);
}

// The code point after the eight rows is read as "%04X" reads it.
TEST(LcdGlyphs, CodePointTextReadAsAFourCharacterHexNumber)
{
    // Leading blanks are skipped, then up to four hex digits are taken until another character
    // ends them. "12G4" gives 0x12, "004142" stops after 0041, and "G123" has no digit to start
    // with and gives -1.
    const struct {
        const char* text;
        int codePoint;
    } cases[] = {
        {"2195", 0x2195}, {"00e9", 0x00E9}, {"41", 0x41},   {"41 x", 0x41}, {"12G4", 0x12},
        {" 5C", 0x5C},    {"004142", 0x41}, {"G123", -1},   {"", -1},       {"  ", -1},
    };
    for (const auto& c : cases) {
        ProgramMemory program;
        for (auto& word : program.words)
            word = 0;
        program[0x1F447 - 'A'] = 0x0100;
        const std::string record = std::string("01234567") + c.text;
        // Two characters share a word, the first in the low byte, so the text after the eight row
        // digits starts at word 0x10104. An odd last character gets a zero high byte.
        for (size_t i = 0; i < record.size(); i += 2)
            program[0x10100 + static_cast<uint32_t>(i / 2)] =
                static_cast<uint16_t>(static_cast<uint8_t>(record[i]) |
                                      (i + 1 < record.size() ? static_cast<uint8_t>(record[i + 1]) << 8 : 0));
        EXPECT_EQ(glyphCodePoint(program, false, 'A'), c.codePoint) << '"' << c.text << '"';
    }
}
