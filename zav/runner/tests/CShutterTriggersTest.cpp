/*
 * Checks the shutter and the audio trigger by the exact order of the system calls they make. The
 * shutter talks to a fake serial port that logs its calls and keeps the last settings written; the
 * trigger gets two plain functions that log into one shared list. Comparing the whole log makes an
 * extra, absent or swapped call fail the test.
 */
#include <gtest/gtest.h>

#include "CAudioTrigger.h"
#include "CSerialShutter.h"

#include <string>
#include <vector>

namespace {

// Records what the shutter does to the port, as one line per call.
class RecordingPort : public CSerialPortIo {
public:
    HANDLE Open(const std::string& device) override
    {
        calls.push_back("open " + device);
        return openFails ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(0x1234);
    }
    // Hands back what SetState last stored, so a field the shutter leaves alone, such as ByteSize
    // 7, survives the round trip.
    bool GetState(HANDLE, DCB& settings) override
    {
        settings = state;
        calls.push_back("get");
        return true;
    }
    bool SetState(HANDLE, const DCB& settings) override
    {
        state = settings;
        calls.push_back("set " + std::to_string(settings.BaudRate) + (settings.fBinary ? " bin" : "") +
                        (settings.fRtsControl == RTS_CONTROL_ENABLE ? " rts-on" : " rts-off"));
        return true;
    }
    void Close(HANDLE) override { calls.push_back("close"); }
    // Logs instead of sleeping, so a one-second pulse costs the test no time.
    void Wait(DWORD milliseconds) override { calls.push_back("wait " + std::to_string(milliseconds)); }

    std::vector<std::string> calls;
    DCB state{};
    bool openFails = false;
};

using Calls = std::vector<std::string>;

} // namespace

TEST(CSerialShutter, BulbKeepsTheLineRaisedUntilTheEnd)
{
    RecordingPort port;
    port.state.BaudRate = 9600;
    port.state.ByteSize = 7;
    CSerialShutter shutter(&port);
    ASSERT_TRUE(shutter.OpenRaised("COM3"));
    EXPECT_TRUE(shutter.IsOpen());
    shutter.DropAndClose();
    EXPECT_FALSE(shutter.IsOpen());
    EXPECT_EQ(port.calls, (Calls{"open \\\\.\\COM3", "get", "set 1200 bin rts-on", "get", "set 1200 bin rts-off",
                                 "close"}));
    // Settings the shutter does not own stay as the port had them.
    EXPECT_EQ(port.state.ByteSize, 7);
}

// Pulse lowers the line before it closes the port; Release has no second set and goes from its 100
// ms wait straight to close.
TEST(CSerialShutter, PulseAndReleaseOpenAndCloseWithinTheCall)
{
    RecordingPort pulsePort;
    CSerialShutter pulse(&pulsePort);
    ASSERT_TRUE(pulse.Pulse("COM1"));
    EXPECT_EQ(pulsePort.calls, (Calls{"open \\\\.\\COM1", "get", "set 1200 bin rts-on", "wait 1000", "get",
                                      "set 1200 bin rts-off", "close"}));

    RecordingPort releasePort;
    CSerialShutter release(&releasePort);
    ASSERT_TRUE(release.Release("COM1"));
    EXPECT_EQ(releasePort.calls, (Calls{"open \\\\.\\COM1", "get", "set 1200 bin rts-on", "wait 100", "close"}));
    EXPECT_FALSE(release.IsOpen());
}

TEST(CSerialShutter, APortThatCannotOpenIsReportedAndNeverTouched)
{
    RecordingPort port;
    port.openFails = true;
    CSerialShutter shutter(&port);
    EXPECT_FALSE(shutter.OpenRaised("COM7"));
    EXPECT_FALSE(shutter.Pulse("COM7"));
    // With no port open this must add nothing: a close would show up in the log after the two
    // failed opens.
    shutter.DropAndClose();
    EXPECT_EQ(port.calls, (Calls{"open \\\\.\\COM7", "open \\\\.\\COM7"}));
}

TEST(CSerialShutter, TheRealPortCallsReportAMissingPort)
{
    CSerialShutter shutter;
    EXPECT_FALSE(shutter.OpenRaised("COM250"));
}

namespace {

// At file scope because the callbacks are plain function pointers with no context argument; a test
// must clear it before use.
std::vector<std::string> s_played;

BOOL WINAPI RecordingPlayer(LPCSTR sound, HMODULE, DWORD flags)
{
    s_played.push_back(std::string(sound ? sound : "(none)") + " " + std::to_string(flags));
    return TRUE;
}

void WINAPI RecordingSleep(DWORD milliseconds)
{
    s_played.push_back("wait " + std::to_string(milliseconds));
}

} // namespace

TEST(CAudioTrigger, LoopsTheSignalFileAndStopsEverySound)
{
    s_played.clear();
    CAudioTrigger trigger(&RecordingPlayer, &RecordingSleep);
    EXPECT_TRUE(trigger.Start());
    trigger.Stop();
    // Adds three entries: start, the 2000 ms wait, and a null sound, which makes PlaySound end the
    // looping one.
    trigger.Pulse();
    std::string flags = std::to_string(SND_FILENAME | SND_ASYNC | SND_LOOP);
    EXPECT_EQ(s_played, (Calls{"1sLR.wav " + flags, "(none) " + flags, "1sLR.wav " + flags, "wait 2000",
                               "(none) " + flags}));
}
