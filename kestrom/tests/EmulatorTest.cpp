/*
 * Runs the emulator library on a small host firmware and checks the calls a host program makes:
 * start and stop codes, LCD, keypad, rates, tracking and display strings. Each test builds a
 * Record that ties those calls to RAM bytes of the firmware; start writes it to fwInfo.dat and
 * enables the emulator. The firmware runs alongside the test, so results that take time are polled
 * with waitUntil. Tests that read the log of a finished run unload the library first.
 */
#include "FirmwareImage.h"
#include "KestromHost.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// RAM bytes of tests/firmware/host.asm.
constexpr uint32_t MODE = 0x40, GOTOB = 0x41, TICKS = 0x42, PRESSES = 0x43, LASTKEY = 0x44, SPARE = 0x46;

// The defaults let trackingMode read MODE through a6, trackingRate read TICKS through a7 and
// getRate read PRESSES through a10. Tests redirect a field to look at another byte.
struct Record {
    uint32_t a1 = GOTOB, a6 = MODE, a7 = TICKS, a10 = PRESSES, a11 = FirmwareInfoAbsent();
    int flags = 0;
    static uint32_t FirmwareInfoAbsent() { return 0xFFFFFFFF; }
};

std::string hostFirmware()
{
    return ChildProcess::BesideMe("kestrom_host.fw");
}

uint32_t hostFirmwareId()
{
    // Both statics are set up on the first call, so the image is loaded once for all tests in the
    // process. A failed load gives id 0.
    static ProgramMemory program;
    static const bool loaded = loadFirmware(program, hostFirmware().c_str()) == kFirmwareLoaded;
    return loaded ? firmwareImageId(program) : 0;
}

// Hides the shared helper of the same name, which is why the call below needs the leading "::".
// The id and the record also come in the opposite order there.
void writeFwInfo(const std::string& path, const Record& r, uint32_t id)
{
    const uint32_t a[12] = {r.a1, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, r.a6, r.a7,
                            0xFFFFFFFF, 0xFFFFFFFF, r.a10, r.a11, 0xFFFFFFFF};
    ::writeFwInfo(path, id, a, r.flags);
}

class EmulatorTest : public ::testing::Test {
protected:
    EmulatorTest() : current(folder.path()) {}

    int start(const Record& record = Record())
    {
        writeFwInfo(folder.file("fwInfo.dat"), record, hostFirmwareId());
        return host.enable(1, hostFirmware(), folder.file("seep.bin"));
    }
    std::string log()
    {
        return readFile(folder.file("debug.txt"));
    }
    bool lcdShows(const std::string& text)
    {
        return waitUntil([&] { return host.lcd() == text; });
    }

    // The order of these members matters: current is built from folder's path, and destruction in
    // reverse ends the host before the folder goes.
    TempFolder folder;
    CurrentFolder current;
    KestromHost host;
};

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

}

TEST_F(EmulatorTest, MissingFirmwareGivesTwoAndLeavesTheLibraryStopped)
{
    ASSERT_TRUE(host.loaded());
    EXPECT_EQ(host.enable(1, folder.file("missing.fw")), 2);
    // A failed start leaves nothing running, so stopping reports 1 rather than 0.
    EXPECT_EQ(host.enable(0), 1);
    host.unload();
    const std::string text = log();
    EXPECT_TRUE(contains(text, ">>>starting emulator\r\n"));
    EXPECT_TRUE(contains(text, "error loading firmware: " + folder.file("missing.fw") + "!\r\n"));
    EXPECT_TRUE(contains(text, ">>>threadExitCode=2\r\n"));
    EXPECT_TRUE(contains(text, ">>>emu thread already dead!\r\n"));
}

TEST_F(EmulatorTest, ImageWithoutRecordGivesTwo)
{
    // The firmware file itself is fine here; the start fails because fwInfo.dat has no record for
    // it.
    writeFile(folder.file("fwInfo.dat"), "0\n");
    EXPECT_EQ(host.enable(1, hostFirmware()), 2);
    host.unload();
    EXPECT_TRUE(contains(log(), ">>>firmware version is ???\r\n"));
    EXPECT_TRUE(contains(log(), ">>>emuMain DLL 1, 7, 0, 0 start 1\r\n"));
}

TEST_F(EmulatorTest, RunsTheFirmwareShowsItsLcdAndStops)
{
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(host.enable(1, hostFirmware()), 1) << "already running";
    EXPECT_EQ(host.fwVer(), "HOST1.2");
    ASSERT_TRUE(lcdShows("HI              | OK             ")) << host.lcd();
    int blink = 0, line = 0, column = 0;
    host.cursor(blink, line, column);
    EXPECT_EQ(blink, 1);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 3);
    int result = 0;
    host.lcd(&result);
    EXPECT_NE(result, 0);

    EXPECT_EQ(host.trackingMode(), 2);
    EXPECT_EQ(host.gotoInProgress(), 0);
    EXPECT_TRUE(waitUntil([&] { return host.trackingRate() > 3; })) << "timer-0 interrupts counted";
    EXPECT_EQ(host.enable(0), 0);
    EXPECT_EQ(host.enable(0), 1);
    // Two lines of 16 characters and the "|" between them. The text keeps its size after the stop,
    // and result 0 tells that the emulator no longer runs.
    EXPECT_EQ(host.lcd(&result).size(), 33u);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(host.getRate(), -1);
    EXPECT_EQ(host.fwVer(), "");
    host.unload();
    EXPECT_TRUE(contains(log(), ">>>emu thread successfully killed!\r\n"));
    EXPECT_TRUE(contains(log(), ">>>endthread\r\n"));
}

TEST_F(EmulatorTest, KeepsPaceWithRealTime)
{
    ASSERT_EQ(start(), 0);
    Sleep(1200);
    // The ratio is a percentage, with 100 as the controller's own pace; the band leaves room for a
    // busy machine.
    const int ratio = host.ratio();
    EXPECT_GE(ratio, 85);
    EXPECT_LE(ratio, 115);
    EXPECT_EQ(host.enable(0), 0);
}

TEST_F(EmulatorTest, KeypadScanSeesEachPressOnce)
{
    Record record;
    // Makes trackingRate return the scan code of the last key, while getRate still counts presses.
    record.a7 = LASTKEY;
    ASSERT_EQ(start(record), 0);
    ASSERT_TRUE(lcdShows("HI              | OK             "));
    EXPECT_EQ(host.key(' '), ' ');
    EXPECT_EQ(host.key('5'), '5');
    // Two keys were sent but the count is 1: the blank is accepted without reaching the firmware
    // as a press.
    ASSERT_TRUE(waitUntil([&] { return host.getRate() == 1; }));
    EXPECT_EQ(host.trackingRate(), 0xDD) << "column bit 5 low, row bit 1 low";
    EXPECT_EQ(host.key(13), 'E');
    ASSERT_TRUE(waitUntil([&] { return host.getRate() == 2; }));
    // 0x7D is 0111 1101 in binary: bit 7 low for the column and bit 1 low for the row.
    EXPECT_EQ(host.trackingRate(), 0x7D);
    Sleep(100);
    EXPECT_EQ(host.getRate(), 2) << "no repeats";

    EXPECT_EQ(host.keyDown('1'), '1');
    ASSERT_TRUE(waitUntil([&] { return host.getRate() > 10; })) << "a held key is seen by every scan";
    // While one key is held, another is refused with 0.
    EXPECT_EQ(host.key('2'), 0);
    EXPECT_EQ(host.keyRelease(), 1);
    // Lets a scan that had already begun finish, so that the count taken next should stay put.
    Sleep(50);
    const int after = host.getRate();
    Sleep(100);
    EXPECT_EQ(host.getRate(), after);
    EXPECT_EQ(host.enable(0), 0);
}

TEST_F(EmulatorTest, RateTrackingAndSlewFollowTheRecord)
{
    Record record;
    // Directs setRate to a byte other than the press counter.
    record.a10 = SPARE;
    record.flags = 0x20 | 0x04;
    ASSERT_EQ(start(record), 0);
    ASSERT_TRUE(lcdShows("HI              | OK             "));
    EXPECT_EQ(host.setRate(0x1234), 1);
    // The target is one byte, so 0x1234 keeps 0x34.
    EXPECT_EQ(host.getRate(), 0x34);
    EXPECT_EQ(host.trackingMode(), 3) << "flag 4: raw 2 reported as 3";
    int alt = -1, azm = -1, level = -1;
    host.slewInfo(alt, azm, level);
    EXPECT_EQ(alt, 255);
    EXPECT_EQ(azm, 255);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(host.enable(0), 0);
}

TEST_F(EmulatorTest, OlderFamilyUsesBuiltInGlyphsAndFlipsTrackingMode)
{
    Record record;
    record.flags = 0x01;
    ASSERT_EQ(start(record), 0);
    ASSERT_TRUE(lcdShows("HI              | OK             "));
    // The same firmware byte reads as 2 when no flags are set.
    EXPECT_EQ(host.trackingMode(), 3);
    // 21 is 10101 in binary, alternate dots of a five-dot row.
    EXPECT_EQ(host.bitmapRow(0, 2), 21);
    EXPECT_EQ(host.charUnicode(1), 0x2013);
    EXPECT_EQ(host.charUnicode(3), -1);
    EXPECT_EQ(host.enable(0), 0);
}

TEST_F(EmulatorTest, PriorityAndDebugTextsReachTheDisplayStrings)
{
    EXPECT_EQ(host.setPriority(7), 7);
    // A priority can be set before the start, but its text does not appear while nothing runs.
    EXPECT_EQ(host.dispString(), "");
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(host.setPriority(4), 4);
    ASSERT_TRUE(waitUntil([&] { return host.dispString() == "High Priority"; }));
    EXPECT_EQ(host.dispString(), "High Priority") << "the last text again when nothing new came";
    // 1024 is 1 << 10, the bit of option 10 that the display text names.
    EXPECT_EQ(host.debugFilter(1, 0), 1024);
    ASSERT_TRUE(waitUntil([&] { return host.dispString() == "debug 10 on"; }));
    EXPECT_EQ(host.enable(0), 0);
    EXPECT_EQ(host.dispString(), "");
}
