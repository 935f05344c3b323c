#include "DebugLog.h"
#include "SerialPort.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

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
