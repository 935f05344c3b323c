/*
 * Drives the emulator DLL through its exports while a small test firmware runs on the emulator's
 * own thread. A start writes fwInfo.dat for the image and then enables the host with a seep file
 * in a private folder. Effects of the running firmware are polled with waitUntil, while results of
 * the test's own calls are checked at once. The tour test watches firmware RAM through exports
 * such as getRate, because fwInfo.dat points them at the bytes where the firmware keeps what it
 * read.
 */
#include "KestromHost.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

// RAM bytes of tests/firmware/tables1.asm, given to the exports as a1, a6, a7 and a10.
constexpr uint32_t RAHI = 0x40, SELHI = 0x41, RALO = 0x43, NAME0 = 0x44;
constexpr uint32_t kAbsent = 0xFFFFFFFF;
constexpr uint32_t kRecords = 0x12000;
constexpr uint32_t kCountWord = 0x1234;

class SeepAndToursTest : public ::testing::Test {
protected:
    SeepAndToursTest() : current(folder.path()) {}

    int start(int flags = 0)
    {
        // The entries are a1 to a12 in order, so index 0 is a1 and index 9 is a10; kAbsent marks
        // an address that is not given.
        const uint32_t a[12] = {SELHI, kCountWord, 5, kAbsent, kRecords, RAHI, NAME0, kAbsent, 0x1F000, RALO,
                                kAbsent, kAbsent};
        const std::string image = ChildProcess::BesideMe("kestrom_tables.fw");
        writeFwInfo(folder.file("fwInfo.dat"), imageIdOf(image), a, flags);
        return host.enable(1, image, seepPath());
    }
    std::string seepPath() const { return folder.file("seep.bin"); }
    int setTourFile(const std::string& path)
    {
        // The export takes a writable char*, so it gets a copy. An empty path is passed as null,
        // which brings back the default tour.
        std::string copy = path;
        return host.get<int(__stdcall*)(char*)>("_fnEmu_setTourFile@4")(copy.empty() ? nullptr : copy.data());
    }
    int readSeep(int address) { return host.get<int(__stdcall*)(int)>("_fnEmu_readSeep@4")(address); }
    int writeSeep(int address, int value) { return host.get<int(__stdcall*)(int, int)>("_fnEmu_writeSeep@8")(address, value); }

    // The order matters: the folder must exist before it becomes current, and on destruction the
    // previous folder must be current again before the tree is deleted, because Windows does not
    // remove a process's current directory.
    TempFolder folder;
    CurrentFolder current;
    KestromHost host;
};

}

TEST_F(SeepAndToursTest, MissingSeepFileIsCreatedAndFirmwareWritesReachIt)
{
    EXPECT_EQ(writeSeep(0, 1), -1) << "no seep file before the first start";
    ASSERT_EQ(start(), 0);
    ASSERT_TRUE(waitUntil([&] { return readSeep(0x0123) == 0x55; }));
    // The emulator thread stores the byte before it rewrites the file: wait for the file as well.
    std::string file;
    ASSERT_TRUE(waitUntil([&] {
        file = readFile(seepPath());
        return file.size() > 0x0123 && static_cast<uint8_t>(file[0x0123]) == 0x55;
    }));
    ASSERT_EQ(file.size(), 8192u);
    EXPECT_EQ(static_cast<uint8_t>(file[0x0123]), 0x55);
    EXPECT_EQ(static_cast<uint8_t>(file[0x0100]), 0xFF);
    EXPECT_EQ(readSeep(8192), -1);
    EXPECT_EQ(writeSeep(7, 0x42), 0);
    EXPECT_EQ(static_cast<uint8_t>(readFile(seepPath())[7]), 0x42);
    EXPECT_EQ(host.enable(0), 0);
    host.unload();
    EXPECT_NE(readFile(folder.file("debug.txt")).find("Error loading seep file " + seepPath() + ".  Creating a blank one.\n"),
              std::string::npos);
}

TEST_F(SeepAndToursTest, SiteAndDeclinationArePatchedOnce)
{
    host.get<void(__stdcall*)(int, int, int, int, int, int, int, int)>("_fnEmu_setLocationInfo@32")(1, 30, 0, 0, 2, 15, 45, 1);
    host.get<void(__stdcall*)(float)>("_fnEmu_setMagneticDeclination@4")(10.0f);
    ASSERT_EQ(start(), 0);
    // 10 degrees is about 0.1745329 radians, kept as a float with its high byte first: 0x3E32B8C2.
    const int declination[4] = {0x3E, 0x32, 0xB8, 0xC2};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(readSeep(122 + i), declination[i]);
    // The second group is stored first, and a sign byte precedes each group: 1, then 2 15 45; 0,
    // then 1 30 0.
    const int site[8] = {1, 2, 15, 45, 0, 1, 30, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(readSeep(337 + i), site[i]);
    // Overwriting one byte of each patch shows whether the next start applies the old values
    // again.
    EXPECT_EQ(writeSeep(122, 0), 0);
    EXPECT_EQ(writeSeep(337, 9), 0);
    EXPECT_EQ(host.enable(0), 0);
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(readSeep(122), 0) << "a second start without new values patches nothing";
    EXPECT_EQ(readSeep(337), 9);
    EXPECT_EQ(host.enable(0), 0);
}

TEST_F(SeepAndToursTest, TourFileReachesTheFirmwaresTableReads)
{
    EXPECT_EQ(setTourFile(folder.file("tour.txt")), 1) << "no record matched yet";
    ASSERT_EQ(start(), 0);
    EXPECT_TRUE(waitUntil([&] { return host.gotoInProgress() == 0 && host.getRate() == 0; }));
    writeFile(folder.file("tour.txt"), "12:30:00.0#+45:00:00#M31#Andromeda Galaxy#1#2#3#4#5#6#7#8#\n"
                                       "01:00:00.0#+01:00:00#M45#Pleiades#1#2#3#4#5#6#7#8#\n");
    ASSERT_EQ(setTourFile(folder.file("tour.txt")), 0);
    ASSERT_TRUE(waitUntil([&] { return host.gotoInProgress() == 0x01; })) << "name selection answers 0x100";
    // 12:30:00 is 12.5/24 of 65536, or 0x8555. getRate shows the low byte, trackingMode the high
    // byte, and trackingRate the first letter of "M31".
    EXPECT_TRUE(waitUntil([&] { return host.trackingRate() == 'M' && host.getRate() == 0x55; }));
    EXPECT_EQ(host.trackingMode(), 0x85);
    EXPECT_TRUE(waitUntil([&] { return host.dispString() == "M31"; }));

    // A load that fails also drops the tour that was in place.
    EXPECT_EQ(setTourFile(folder.file("missing.txt")), 3);
    EXPECT_TRUE(waitUntil([&] { return host.gotoInProgress() == 0; })) << "back to the default tour";
    // A lone newline is a line that cannot be parsed (4); a file of zero bytes has no line at all
    // (5).
    writeFile(folder.file("blank.txt"), "\n");
    EXPECT_EQ(setTourFile(folder.file("blank.txt")), 4);
    writeFile(folder.file("empty.txt"), "");
    EXPECT_EQ(setTourFile(folder.file("empty.txt")), 5);
    ASSERT_EQ(setTourFile(folder.file("tour.txt")), 0);
    EXPECT_EQ(setTourFile(""), 0);
    EXPECT_TRUE(waitUntil([&] { return host.gotoInProgress() == 0; }));
    EXPECT_EQ(host.enable(0), 0);
    EXPECT_EQ(setTourFile(folder.file("tour.txt")), 2);
}
