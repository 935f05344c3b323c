#include "DebugLog.h"
#include "MountLink.h"
#include "Pic17Cpu.h"
#include "SerialPort.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

TEST(SerialPort, OpenFailuresGiveTheirCodes)
{
    TempFolder folder;
    DebugLog log;
    ASSERT_TRUE(log.start(folder.file("log.txt").c_str(), nullptr));
    SerialPort port(&log);
    EXPECT_EQ(port.open("", 9600, 0, 8, 0, false), SerialPort::kNoName);
    EXPECT_EQ(port.open("COM199", 9600, 0, 8, 0, false), SerialPort::kNotOpened);
    EXPECT_FALSE(port.running());
    log.stop();
    const std::vector<std::string> lines = linesOf(readFile(folder.file("log.txt")));
    ASSERT_EQ(lines.size(), 1u) << "only access denied is retried";
    EXPECT_EQ(lines[0].rfind("Error opening serial: ", 0), 0u);
}

TEST(SerialPort, RefusesOversizedAndEmptyWrites)
{
    SerialPort port;
    uint8_t bytes[256] = {};
    EXPECT_FALSE(port.write(bytes, 256));
    EXPECT_FALSE(port.write(nullptr, 1));
    EXPECT_FALSE(port.write(bytes, 0));
    EXPECT_TRUE(port.write(bytes, 255));
    EXPECT_FALSE(port.write(bytes, 1)) << "a write is pending";
}

namespace {

const char* silentComPort()
{
    const char* port = std::getenv("KESTROM_TEST_COM");
    const char* scenario = std::getenv("KESTROM_TEST_SCENARIO");
    return port && scenario && std::string(scenario) == "silent" ? port : nullptr;
}

}

// Run by fake_hand_controller.py on its silent port. A write error ends the I/O thread: the link says
// so (log line, failed(), callback 1), the write that was under way blocks no later one, and the modem
// line calls that other threads still make do nothing harmful.
TEST(ComPort, AnIoErrorEndsTheLinkVisiblyAndLeavesItsLinesHarmless)
{
    const char* number = silentComPort();
    if (!number)
        GTEST_SKIP() << "needs the silent port";
    TempFolder folder;
    DebugLog log;
    ASSERT_TRUE(log.start(folder.file("log.txt").c_str(), nullptr));
    std::atomic<int> stopped{0};
    SerialPort port(&log);
    port.setOwnerCallback(
        [](SerialPort&, int code, void* context) {
            if (code == SerialPort::kStopped)
                ++*static_cast<std::atomic<int>*>(context);
        },
        &stopped);
    ASSERT_EQ(port.open(std::string("COM") + number, 9600, 0, 8, 0, false), SerialPort::kOpened);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    port.failNextForTests(1, ERROR_GEN_FAILURE);
    ASSERT_TRUE(port.write(bytes, 4));
    ASSERT_TRUE(port.waitStopped(5000));
    EXPECT_TRUE(port.failed());
    EXPECT_FALSE(port.running());
    EXPECT_FALSE(port.writePending());
    EXPECT_FALSE(port.write(bytes, 4)) << "no thread is left to write";
    port.raiseRts();
    port.dropRts();
    EXPECT_EQ(port.ctsState(), 0);
    EXPECT_EQ(stopped.load(), 1);
    log.stop();
    EXPECT_NE(readFile(folder.file("log.txt")).find("Serial I/O ended on error 31.\r\n"), std::string::npos);
}

// The emulator thread keeps replacing the link's port (as the probes do, and some ports fail) while the
// packet thread sends through it: no packet is sent through a freed port or waits on a dead one, so the
// queue always drains.
TEST(ComPort, ThePacketThreadSurvivesThePortBeingReplacedUnderIt)
{
    const char* number = silentComPort();
    if (!number)
        GTEST_SKIP() << "needs the silent port";
    ProgramMemory program;
    auto cpu = std::make_unique<Pic17Cpu>(program);
    FirmwareInfo info;
    MountLink link;
    ASSERT_EQ(link.serialInit(*cpu, "", info, 3, nullptr, nullptr), 0);
    link.startPacketThread();
    const uint8_t packet[4] = {0x3B, 0x01, 0x10, 0xFE};
    for (int round = 0; round < 60; ++round) {
        ASSERT_TRUE(link.openPortForTests(std::string("COM") + number, MountLink::kHcPassThrough, 9600));
        if (round % 3 == 2)
            link.portForTests()->failNextForTests(1, ERROR_GEN_FAILURE);
        for (int i = 0; i < 4; ++i)
            link.queuePacket(packet, 4);
    }
    const ULONGLONG end = GetTickCount64() + 5000;
    while (link.queuedPackets() > 0 && GetTickCount64() < end)
        Sleep(1);
    EXPECT_EQ(link.queuedPackets(), 0);
    link.closeSerial();
    link.stopPacketThread();
}
