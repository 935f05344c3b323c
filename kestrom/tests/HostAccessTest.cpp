// The host's calls on the seep, the PC-port rings and the display strings against a start of the
// emulator, with the core linked in-process: the start is parked at a seam while the host calls.
#include "EmulatorState.h"
#include "KestromHost.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

HANDLE g_parked = nullptr;
HANDLE g_resume = nullptr;

void parkTheStart()
{
    SetEvent(g_parked);
    WaitForSingleObject(g_resume, 10000);
}

}

// A seep write that the host makes while the emulator starts (here: with another seep file) lands in
// the seep the start loads, not in the one it replaces.
TEST(HostAccess, ASeepWriteDuringTheStartComesWhollyAfterIt)
{
    TempFolder folder;
    CurrentFolder current(folder.path());
    const std::string image = ChildProcess::BesideMe("kestrom_host.fw");
    const uint32_t a[12] = {0x41, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x40, 0x42,
                            0xFFFFFFFF, 0xFFFFFFFF, 0x43, 0xFFFFFFFF, 0xFFFFFFFF};
    writeFwInfo(folder.file("fwInfo.dat"), imageIdOf(image), a, 0);
    ASSERT_EQ(emulatorStart(image.c_str(), folder.file("first.bin").c_str(), 0), 0);
    ASSERT_EQ(emulatorStop(), 0);

    g_parked = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_resume = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EmulatorState& state = emulatorState();
    state.startPauseForTests = parkTheStart;
    std::atomic<int> started{-1};
    std::thread starter([&] { started = emulatorStart(image.c_str(), folder.file("second.bin").c_str(), 0); });
    ASSERT_EQ(WaitForSingleObject(g_parked, 10000), WAIT_OBJECT_0);

    std::atomic<int> written{-2};
    HANDLE writeReturned = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread host([&] {
        written = hostWriteSeep(10, 0x5A);
        SetEvent(writeReturned);
    });
    // The write waits for the start.
    EXPECT_EQ(WaitForSingleObject(writeReturned, 200), WAIT_TIMEOUT);
    SetEvent(g_resume);
    host.join();
    starter.join();
    state.startPauseForTests = nullptr;

    EXPECT_EQ(started, 0);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(hostReadSeep(10), 0x5A);
    EXPECT_EQ(emulatorStop(), 0);
    const std::string second = readFile(folder.file("second.bin"));
    ASSERT_GT(second.size(), 10u);
    EXPECT_EQ(static_cast<uint8_t>(second[10]), 0x5A);
    CloseHandle(g_parked);
    CloseHandle(g_resume);
    CloseHandle(writeReturned);
}
