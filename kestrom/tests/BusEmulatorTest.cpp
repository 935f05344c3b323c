/*
 * Runs the emulator library on the bus test firmware and checks both of its serial sides: the
 * motor controller's reply and the PC port, which echoes each byte plus one. BusEmulator::start
 * writes the firmware record, chooses the port and enables the emulator. The tests then see
 * firmware RAM through host calls that the record points at chosen bytes. Port 0 is used with the
 * simulated controller, other numbers name a COM port.
 */
#include "KestromHost.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// RAM bytes of tests/firmware/bus.asm, given to the exports as a6, a7 and a10.
constexpr uint32_t REPLYCMD = 0x40, REPLYD0 = 0x43, REPLYLEN = 0x44;
constexpr uint32_t kAbsent = 0xFFFFFFFF;

// Keeps a reference to the folder, so the TempFolder must outlive it.
class BusEmulator {
public:
    explicit BusEmulator(const TempFolder& folder) : m_folder(folder) {}

    int start(KestromHost& host, int port)
    {
        // The array starts at a1, so indexes 5, 6 and 9 are a6, a7 and a10.
        const uint32_t a[12] = {kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, REPLYCMD, REPLYLEN,
                                kAbsent, kAbsent, REPLYD0, kAbsent, kAbsent};
        const std::string image = ChildProcess::BesideMe("kestrom_bus.fw");
        // The id is computed from the image that is about to run, so that the record matches it.
        writeFwInfo(m_folder.file("fwInfo.dat"), imageIdOf(image), a, 0);
        host.get<void(__stdcall*)(int)>("_fnEmu_serialMode@4")(port);
        return host.enable(1, image, m_folder.file("seep.bin"));
    }

private:
    const TempFolder& m_folder;
};

// The reply 3B 05 10 0D FE 04 03 cs reached the firmware whole.
bool replyArrived(KestromHost& host)
{
    // The host calls are borrowed as windows into RAM: trackingRate reads REPLYLEN, trackingMode
    // REPLYCMD and getRate REPLYD0. Length 8 counts the whole reply from 3B to cs. Only the length
    // is waited for, so the other two bytes must be in place once it reads 8.
    return waitUntil([&] { return host.trackingRate() == 8; }) && host.trackingMode() == 0xFE && host.getRate() == 0x04;
}

}

TEST(BusEmulator, SimulatedMotorControllerAnswersTheFirmwareAndThePcPortEchoes)
{
    TempFolder folder;
    CurrentFolder current(folder.path());
    KestromHost host;
    BusEmulator bus(folder);
    ASSERT_EQ(bus.start(host, 0), 0);
    EXPECT_TRUE(replyArrived(host));

    unsigned char data[3] = {0x10, 0x20, 0x30};
    EXPECT_EQ(host.get<int(__stdcall*)(unsigned char*, int)>("_fnEmu_sendHcSerialData@8")(data, 3), 1);
    auto getChar = host.get<int(__stdcall*)()>("_fnEmu_getHcSerialChar@0");
    auto count = host.get<int(__stdcall*)()>("_fnEmu_getHcSerialCount@0");
    // The echo takes time, and getChar gives -1 when nothing has arrived, so all three answers are
    // awaited before the first is taken.
    ASSERT_TRUE(waitUntil([&] { return count() == 3; }));
    EXPECT_EQ(getChar(), 0x11);
    EXPECT_EQ(getChar(), 0x21);
    EXPECT_EQ(getChar(), 0x31);
    EXPECT_EQ(getChar(), -1);
    EXPECT_EQ(host.enable(0), 0);
}

// Run by fake_hand_controller.py, which maps a pseudo-terminal as COM<n> and answers on its other end.
TEST(ComPort, PassThroughToAHandController)
{
    const char* port = std::getenv("KESTROM_TEST_COM");
    const char* scenario = std::getenv("KESTROM_TEST_SCENARIO");
    if (!port || !scenario || std::string(scenario) != "hand-controller")
        GTEST_SKIP() << "needs the fake hand controller";
    TempFolder folder;
    CurrentFolder current(folder.path());
    {
        // The inner block destroys the host before debug.txt is read.
        KestromHost host;
        BusEmulator bus(folder);
        ASSERT_EQ(bus.start(host, std::atoi(port)), 0);
        EXPECT_TRUE(replyArrived(host));
        EXPECT_EQ(host.enable(0), 0);
    }
    const std::string log = readFile(folder.file("debug.txt"));
    EXPECT_NE(log.find("Got version 1.6\r\n"), std::string::npos) << log;
}

// Either start code is accepted, 5 or 6. After 5 the emulator may still need stopping, so
// enable(0) is repeated until it gives 1, its answer when nothing runs.
TEST(ComPort, SilentPortGivesNoScopeAndIsClosedAfterwards)
{
    const char* port = std::getenv("KESTROM_TEST_COM");
    const char* scenario = std::getenv("KESTROM_TEST_SCENARIO");
    if (!port || !scenario || std::string(scenario) != "silent")
        GTEST_SKIP() << "needs the silent port";
    TempFolder folder;
    CurrentFolder current(folder.path());
    KestromHost host;
    BusEmulator bus(folder);
    int code = bus.start(host, std::atoi(port));
    if (code == 5)
        ASSERT_TRUE(waitUntil([&] { return host.enable(0) == 1; }, 30000));
    else
        EXPECT_EQ(code, 6);
    EXPECT_EQ(host.enable(0), 1);
    // The device prefix is needed for port numbers above 9, which a plain COM name does not open.
    const std::string device = std::string("\\\\.\\COM") + port;
    // Share mode 0 asks for exclusive use, so opening fails while the library still holds a handle
    // to the port.
    HANDLE handle = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE) << "the port is free again: " << GetLastError();
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
}

// The host's bytes for the PC port arrive while the firmware empties the ring: none may sit unseen. The
// firmware echoes each byte plus one; every one of 100,000 is answered, in order.
TEST(BusEmulator, EveryHostByteToThePcPortIsAnswered)
{
    TempFolder folder;
    CurrentFolder current(folder.path());
    KestromHost host;
    BusEmulator bus(folder);
    ASSERT_EQ(bus.start(host, 0), 0);
    auto send = host.get<int(__stdcall*)(unsigned char*, int)>("_fnEmu_sendHcSerialData@8");
    auto sendOne = host.get<int(__stdcall*)(int)>("_fnEmu_sendHcSerialChar@4");
    auto getChar = host.get<int(__stdcall*)()>("_fnEmu_getHcSerialChar@0");
    constexpr int kBytes = 100000;
    // A chunk is answered in full before the next is sent, so at most 100 bytes are under way and
    // neither ring can fill up.
    constexpr int kChunk = 100;     // both rings hold 127 bytes
    int sent = 0;
    int answered = 0;
    while (answered < kBytes) {
        unsigned char chunk[kChunk];
        const int count = kBytes - sent < kChunk ? kBytes - sent : kChunk;
        // Byte n carries the low 8 bits of n, so its answer is (n + 1) & 0xFF; byte 255 is
        // answered by 0. A lost or swapped byte shows up at once.
        for (int i = 0; i < count; ++i)
            chunk[i] = static_cast<unsigned char>(sent + i);
        // Single bytes and blocks both, as hosts send them.
        if (count == kChunk && (sent / kChunk) % 2 == 0) {
            ASSERT_EQ(send(chunk, count), 1);
        } else {
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(sendOne(chunk[i]), 1);
        }
        sent += count;
        // Every chunk gets five seconds of its own, and the clock is looked at only when no answer
        // is waiting.
        const ULONGLONG deadline = GetTickCount64() + 5000;
        while (answered < sent) {
            const int byte = getChar();
            if (byte < 0) {
                ASSERT_LT(GetTickCount64(), deadline) << "no answer for byte " << answered << " of " << kBytes;
                // Gives up the rest of the time slice so that the emulator's threads can run,
                // without a fixed delay per poll.
                Sleep(0);
                continue;
            }
            ASSERT_EQ(byte, (answered + 1) & 0xFF) << "byte " << answered;
            ++answered;
        }
    }
    EXPECT_EQ(host.enable(0), 0);
}
