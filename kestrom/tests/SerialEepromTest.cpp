/*
 * Checks the emulated serial EEPROM at its three entrances: bytes sent through the CPU's SSP
 * registers, single bits clocked in and out, and direct host reads and writes. All three work on
 * one image in memory, which init loads from a file and which writes carry back to that file.
 * Tests therefore compare hostRead, which sees the image, with fileByte, which sees the disk. The
 * last two tests run the patches applied at a start and check where site, declination and clock
 * values land for different flags.
 */
#include "DebugLog.h"
#include "Pic17Cpu.h"
#include "SeepStartPatches.h"
#include "SerialEeprom.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class SerialEepromTest : public ::testing::Test {
protected:
    // The CPU is built on program and the path comes from folder, so both must be declared before
    // the members that use them.
    SerialEepromTest() : cpu(std::make_unique<Pic17Cpu>(program)), path(folder.file("seep.bin")) {}

    void sspWrite(uint8_t byte)
    {
        // The SSP registers sit in bank 6, so BSR must select it before addresses 0x14 (SSPBUF)
        // and 0x12 (SSPCON2) reach them.
        cpu->reg(Reg::BSR) = 6;
        cpu->writeFile(0x14, byte);
    }
    uint8_t sspRead()
    {
        cpu->reg(Reg::BSR) = 6;
        return cpu->readFile(0x14);
    }
    void stopCondition()
    {
        cpu->reg(Reg::BSR) = 6;
        // Bit 2 of SSPCON2 requests a stop condition.
        cpu->writeFile(0x12, 0x04);
    }
    // Reads the file again on each call, so a byte that changed only in the image does not pass.
    uint8_t fileByte(int address) { return static_cast<uint8_t>(readFile(path)[address]); }

    TempFolder folder;
    ProgramMemory program;
    std::unique_ptr<Pic17Cpu> cpu;
    std::string path;
    SerialEeprom seep;
};

}

TEST_F(SerialEepromTest, MissingOrShortFileBecomesABlankFile)
{
    ASSERT_EQ(seep.init(cpu.get(), path.c_str(), nullptr), 0);
    EXPECT_EQ(readFile(path), std::string(SerialEeprom::kSize, '\xFF'));

    // A short file is not padded: its 100 bytes of 0x11 are lost and the whole image becomes 0xFF.
    // This init also shows that no CPU is needed.
    writeFile(path, std::string(100, '\x11'));
    SerialEeprom second;
    ASSERT_EQ(second.init(nullptr, path.c_str(), nullptr), 0);
    EXPECT_EQ(readFile(path), std::string(SerialEeprom::kSize, '\xFF'));
}

TEST_F(SerialEepromTest, ABlankFileThatCannotBeMadeIsReportedInItsOwnTexts)
{
    // A folder that does not exist cannot take the file; a path that names a folder cannot be written.
    const std::string unopenable = folder.file("no such folder\\seep.bin");
    const std::string unwritable = folder.file("a folder");
    CreateDirectoryA(unwritable.c_str(), nullptr);
    DebugLog log;
    ASSERT_TRUE(log.start(folder.file("debug.txt").c_str(), nullptr));
    SerialEeprom first;
    // Each failing init logs two lines, one for the load and one for the creation. The new content
    // goes to a temporary beside the target: with no folder that cannot be opened, whereas a
    // target that is itself a folder fails only at a later step, hence the "writing" text.
    EXPECT_EQ(first.init(nullptr, unopenable.c_str(), &log), -1);
    SerialEeprom second;
    EXPECT_EQ(second.init(nullptr, unwritable.c_str(), &log), -1);
    log.stop();
    const std::string expected = "Error loading seep file " + unopenable + ".  Creating a blank one.\n" +
                                 "Error opening seep file " + unopenable + " for writing.\n" +
                                 "Error loading seep file " + unwritable + ".  Creating a blank one.\n" +
                                 "Error writing seep file " + unwritable + ".\n";
    EXPECT_EQ(readFile(folder.file("debug.txt")), expected);
}

TEST_F(SerialEepromTest, FullFileIsLoaded)
{
    // Zeros differ from the 0xFF of a blank image, so reading 0 back proves the content came from
    // the file.
    std::string content(SerialEeprom::kSize, '\0');
    content[0x1FFF] = 0x42;
    writeFile(path, content);
    ASSERT_EQ(seep.init(cpu.get(), path.c_str(), nullptr), 0);
    EXPECT_EQ(seep.hostRead(0x1FFF), 0x42);
    EXPECT_EQ(seep.hostRead(0), 0);
}

TEST_F(SerialEepromTest, WritesThroughSspbufReachTheFileAtOnce)
{
    ASSERT_EQ(seep.init(cpu.get(), path.c_str(), nullptr), 0);
    // 0xA0 selects writing, 0x01 0x23 is the address with its high byte first, and the data bytes
    // go to 0x0123 and 0x0124 as the address advances. The file is checked before the stop
    // condition, so a write must not wait for it.
    for (uint8_t byte : {0xA0, 0x01, 0x23, 0x55, 0x66})
        sspWrite(byte);
    EXPECT_EQ(fileByte(0x0123), 0x55);
    EXPECT_EQ(fileByte(0x0124), 0x66);
    stopCondition();
    // A write without data only sets the address; the repeated start keeps it, so the read after
    // 0xA1 begins at 0x0123.
    for (uint8_t byte : {0xA0, 0x01, 0x23})
        sspWrite(byte);
    cpu->reg(Reg::BSR) = 6;
    cpu->writeFile(0x12, 0x02);  // repeated start
    sspWrite(0xA1);
    EXPECT_EQ(sspRead(), 0x55);
    EXPECT_EQ(sspRead(), 0x66);
    // Sets the five request bits behind the emulation's back. Firmware polls them until they
    // clear, so a read that returned them set would leave it waiting.
    cpu->reg(Reg::SSPCON2) = 0x1F;
    cpu->reg(Reg::BSR) = 6;
    EXPECT_EQ(cpu->readFile(0x12), 0x00) << "bus actions always read as finished";
}

TEST_F(SerialEepromTest, ProtocolErrorsReturnToIdleAndHighAddressKeepsFiveBits)
{
    ASSERT_EQ(seep.init(cpu.get(), path.c_str(), nullptr), 0);
    sspWrite(0xA1);
    sspWrite(0x00);  // write after read: back to idle
    // 0xA0 is taken as a new control byte without a start condition, which works only from idle.
    // The high address 0xFF is cut to 0x1F, giving 0x1F00.
    for (uint8_t byte : {0xA0, 0xFF, 0x00, 0x77})
        sspWrite(byte);
    EXPECT_EQ(seep.hostRead(0x1F00), 0x77);
    stopCondition();
    EXPECT_EQ(sspRead(), 0x77) << "no byte outside the read state: SSPBUF keeps its value";
    for (uint8_t byte : {0xA0, 0x1F, 0xFF, 0x01, 0x02})
        sspWrite(byte);
    EXPECT_EQ(seep.hostRead(0x1FFF), 0x01);
    EXPECT_EQ(seep.hostRead(0x0000), 0x02) << "the address wraps inside the image";
}

TEST_F(SerialEepromTest, BitBangedBytesAndReads)
{
    ASSERT_EQ(seep.init(cpu.get(), path.c_str(), nullptr), 0);
    // Bits go highest first, and the bit read after the eighth is the acknowledge, which must be
    // taken before the next byte.
    const auto sendByte = [&](uint8_t byte) {
        for (int bit = 7; bit >= 0; --bit)
            seep.writeBit((byte >> bit) & 1);
        EXPECT_EQ(seep.readBit(), 0) << "acknowledge";
    };
    seep.bitReset();
    for (uint8_t byte : {0xA0, 0x00, 0x10, 0xC3})
        sendByte(byte);
    EXPECT_EQ(seep.hostRead(0x0010), 0xC3);
    seep.bitReset();
    for (uint8_t byte : {0xA0, 0x00, 0x10})
        sendByte(byte);
    // This reset acts as a repeated start: the address 0x0010 just sent survives it and is where
    // the read begins.
    seep.bitReset();
    sendByte(0xA1);
    int value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 1) | seep.readBit();
    EXPECT_EQ(value, 0xC3);
    // The ninth bit belongs to the acknowledge. The next byte is still 0xFF, so running straight
    // on into it would give 1.
    EXPECT_EQ(seep.readBit(), 0);
}

TEST_F(SerialEepromTest, HostAccessIsRangeCheckedAndNeedsAFile)
{
    EXPECT_EQ(seep.hostWrite(0, 1), -1) << "no file before the first start";
    ASSERT_EQ(seep.init(nullptr, path.c_str(), nullptr), 0);
    EXPECT_EQ(seep.hostRead(8192), -1);
    EXPECT_EQ(seep.hostRead(-1), -1);
    EXPECT_EQ(seep.hostWrite(8192, 1), -1);
    // Values are cut to a byte: 0x1AB is stored as 0xAB.
    EXPECT_EQ(seep.hostWrite(5, 0x1AB), 0);
    EXPECT_EQ(fileByte(5), 0xAB);
}

TEST_F(SerialEepromTest, AFailedRewriteKeepsTheOldFileWhole)
{
    ASSERT_EQ(seep.init(nullptr, path.c_str(), nullptr), 0);
    ASSERT_EQ(seep.hostWrite(1, 0x22), 0);
    // A folder with the temporary's name blocks the rewrite before the real file is touched, so
    // file and image differ afterwards.
    CreateDirectoryA((path + ".tmp").c_str(), nullptr);  // the temporary cannot be created
    EXPECT_EQ(seep.hostWrite(1, 0x33), -1);
    EXPECT_EQ(readFile(path).size(), static_cast<size_t>(SerialEeprom::kSize));
    EXPECT_EQ(fileByte(1), 0x22);
    EXPECT_EQ(seep.hostRead(1), 0x33) << "the image keeps the new byte";
    RemoveDirectoryA((path + ".tmp").c_str());
}

TEST_F(SerialEepromTest, StartPatchesFollowTheLayout)
{
    HostClock clock;
    clock.utc.wYear = 2026;
    clock.utc.wMonth = 12;
    clock.utc.wDay = 17;
    clock.utc.wHour = 4;
    clock.utc.wMinute = 5;
    clock.utc.wSecond = 6;
    // The bias is UTC minus local time, so zones east of Greenwich are negative.
    clock.biasMinutes = -60;  // one hour east
    clock.daylight = true;

    ASSERT_EQ(seep.init(nullptr, path.c_str(), nullptr), 0);
    PendingSite site;
    const int values[8] = {1, 30, 0, 0, 2, 15, 45, 1};
    std::memcpy(site.values, values, sizeof values);
    site.pending = true;
    PendingDeclination declination;
    declination.radians = declinationRadians(10.0f);
    declination.pending = true;

    applySeepStartPatches(seep, 0, site, declination, clock, nullptr);
    const uint8_t expectedDeclination[4] = {0x3E, 0x32, 0xB8, 0xC2};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(seep.hostRead(122 + i), expectedDeclination[i]);
    const int siteBytes[8] = {1, 2, 15, 45, 0, 1, 30, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(seep.hostRead(337 + i), siteBytes[i]) << i;
    EXPECT_EQ(seep.hostRead(331), 1) << "one hour east";
    EXPECT_EQ(seep.hostRead(332), 1);
    // Hour, minute, second, month, day and year minus 2000. The hour stays 4 despite the bias, so
    // UTC is stored.
    const int time[6] = {4, 5, 6, 12, 17, 26};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(seep.hostRead(325 + i), time[i]);
    EXPECT_FALSE(site.pending);
    EXPECT_FALSE(declination.pending);

    // The first call cleared both flags, so they must be set again. With flag 0x08 the site, zone
    // and time move down by 177 (337 to 160) and the declination by 105 (122 to 17).
    site.pending = true;
    declination.pending = true;
    applySeepStartPatches(seep, 0x08, site, declination, clock, nullptr);
    EXPECT_EQ(seep.hostRead(17), 0x3E);
    EXPECT_EQ(seep.hostRead(160), 1);
    EXPECT_EQ(seep.hostRead(165), 1);
    EXPECT_EQ(seep.hostRead(154), 1);
    EXPECT_EQ(seep.hostRead(148), 4);
}

TEST_F(SerialEepromTest, OlderFamilyWritesSixteenBitSitesAndKeepsTheDeclinationPending)
{
    HostClock clock;
    clock.utc.wYear = 2030;
    clock.utc.wHour = 23;
    clock.biasMinutes = 300;  // five hours west
    ASSERT_EQ(seep.init(nullptr, path.c_str(), nullptr), 0);
    PendingSite site;
    const int values[8] = {1, 30, 0, 0, 1, 30, 0, 0};
    std::memcpy(site.values, values, sizeof values);
    site.pending = true;
    PendingDeclination declination;
    declination.pending = true;
    applySeepStartPatches(seep, 0x01, site, declination, clock, nullptr);
    // 1 degree 30 minutes is 1.5/360 of 65536, or 0x0111, stored high byte first. The second group
    // has the same size but is negated to 0xFEEF.
    EXPECT_EQ(seep.hostRead(0xE2), 0x01);
    EXPECT_EQ(seep.hostRead(0xE3), 0x11);
    EXPECT_EQ((seep.hostRead(0xE0) << 8) | seep.hostRead(0xE1), 0x10000 - 0x0111) << "second group negated with sign 0";
    EXPECT_EQ(seep.hostRead(0xD3), 5);
    EXPECT_EQ(seep.hostRead(0xCB), 23);
    EXPECT_EQ(seep.hostRead(0xCA), 30);
    // This layout takes no declination, so the request stays pending and byte 122 keeps its blank
    // value.
    EXPECT_TRUE(declination.pending);
    EXPECT_EQ(seep.hostRead(122), 0xFF);
}
