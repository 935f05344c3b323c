/*
 * Drives the status texts, blinking and alarms without a window, camera or running plan. A fake
 * host answers the questions of CStatusLines from plain fields and holds the frames that receive
 * captions and icon styles. A test sets those fields, calls a draw method once for every second or
 * refresh it simulates, and reads the frames back. Blink phase, counted seconds and raised alarms
 * carry over from call to call, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include "CAppSettings.h"
#include "CBattery.h"
#include "CStatusLines.h"

#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {
// The reader is a plain function pointer and cannot carry state, so the fake reading lives in a
// global. It outlasts a single test; a test that depends on it has to set it first.
SYSTEM_POWER_STATUS g_Power{};
BOOL WINAPI ReadFakePower(LPSYSTEM_POWER_STATUS status)
{
    *status = g_Power;
    return TRUE;
}

// A view with every status frame laid out, a runner as plain numbers and a scripted camera.
class FakeStatusHost : public IStatusLinesHost {
public:
    FakeStatusHost() : battery(&ReadFakePower)
    {
        // The limits for the alarms: PC battery 20 and camera battery 60 percent, free card space
        // 100 MB.
        settings.m_PCBatLimit = 20;
        settings.m_CamBatLimit = 60;
        settings.m_CamSpaceLimit = 100;
        settings.m_TemperaturesCorF = 0;
    }

    // The map creates a frame at its first use, and its elements keep their address when others
    // are added, so a reference to a frame stays usable for the whole test.
    CPanelFrame* StatusFrame(int slot) override { return &frames[slot]; }
    CPanelFrame* VisibleStripStateFrame() override { return stripVisible ? &strip : nullptr; }
    void PaintStripState() override { ++stripPaints; }
    void SetRemainingFont(bool liveView) override { liveViewFont = liveView; }
    time_t Now() override { return now; }
    void TickDarknessClock(bool secondZero) override { clockTicks.push_back(secondZero); }
    const CAppSettings& Settings() override { return settings; }
    bool SoundsOn() override { return soundsOn; }
    void PlayAlarm(const char* sound) override { sounds.push_back(sound); }
    bool InformationCovered() override { return covered; }
    bool CameraConnected() override { return connected; }
    bool CcdKind() override { return ccd; }
    int CcdLiveViewPhase() override { return 0; }
    bool LiveViewOn() override { return liveView; }
    // Returns the count from before the reset, so no frame is lost to the caller.
    int LiveViewFrames(bool reset) override
    {
        const int count = liveViewFrames;
        if (reset)
            liveViewFrames = 0;
        return count;
    }
    int DarvState() override { return -1; }
    bool PlanDelayRunning() override { return false; }
    int TickPlanDelaySeconds() override { return 0; }
    int RunnerState() override { return state; }
    int RunnerWait() override { return wait; }
    int RunnerFramesDone() override { return framesDone; }
    int RunnerExposureSecondsLeft() override { return 0; }
    int PlanFrameTotal() override { return 20; }
    // Nothing here sets the counter back when a frame ends, so it tells how often exposure seconds
    // were asked for.
    int TickPhaseSeconds() override { return ++phaseSeconds; }
    // Unless keep is set, a call uses up one second. Less than a minute is reported as 0, which
    // makes the text switch to seconds; from 60 on the value is rounded to the nearest minute: 90
    // gives 120 / 60 = 2, while 89 gives 1.
    int PlanMinutesLeft(bool keep) override
    {
        if (!keep)
            --planSecondsLeft;
        return planSecondsLeft < 60 ? 0 : (planSecondsLeft + 30) / 60;
    }
    int PlanSecondsLeft() override { return planSecondsLeft; }
    bool GuideConnected() override { return guideConnected; }
    int PhdDistance() override { return 150; }
    CBattery& Battery() override { return battery; }
    // The values are filled in even when disconnected; the result alone says whether they may be
    // used.
    bool ReadDslrValues(DslrValues& values) override
    {
        values = dslr;
        return connected;
    }
    bool CcdCoolerOn() override { return true; }
    double CcdCoolerPower() override { return 42.5; }
    double ReadCcdTemperature() override { return ccdTemperature; }
    SensorValues Sensor() override { return sensor; }
    void RecomputeDewPoint() override { sensor.dewPoint = 3.3; }

    std::string Caption(int slot) { return static_cast<const char*>(frames[slot].m_Caption); }

    std::map<int, CPanelFrame> frames;
    CPanelFrame strip;
    bool stripVisible = false;
    int stripPaints = 0;
    bool liveViewFont = false;
    time_t now = 0;
    std::vector<bool> clockTicks;
    CAppSettings settings;
    bool soundsOn = true;
    std::vector<std::string> sounds;
    bool covered = false;
    bool connected = true;
    bool ccd = false;
    bool liveView = false;
    int liveViewFrames = 0;
    int state = 0;
    int wait = 0;
    int framesDone = 0;
    int phaseSeconds = 0;
    int planSecondsLeft = 0;
    bool guideConnected = false;
    CBattery battery;
    DslrValues dslr;
    double ccdTemperature = -250.0;
    SensorValues sensor;
};
}  // namespace

TEST(CStatusLines, TextsFollowTheirFormats)
{
    tm end{};
    end.tm_hour = 21;
    end.tm_min = 7;
    // With 0 minutes the seconds are shown, marked with a double quote; otherwise the minutes,
    // marked with a single one. The last argument is the text shown before: if it has the tilde,
    // the new one leaves it out, which makes it blink.
    EXPECT_STREQ("059\" ~ 21:07", CStatusLines::RemainingText(0, 59, end, ""));
    EXPECT_STREQ("002' ~ 21:07", CStatusLines::RemainingText(2, 90, end, ""));
    EXPECT_STREQ("002'   21:07", CStatusLines::RemainingText(2, 90, end, "002' ~ 21:07"));
    // The distance is in hundredths, so 150 reads 1.50. Without a connection it is ignored, and a
    // value of 1 gives just the connected mark.
    EXPECT_STREQ("PHD State: NC", CStatusLines::GuidingText(false, 500));
    EXPECT_STREQ("PHD State: C", CStatusLines::GuidingText(true, 1));
    EXPECT_STREQ("PHD State: 1.50", CStatusLines::GuidingText(true, 150));
    // Windows reports 0x80 for no battery and 0xFF for an unknown state; both are shown as mains
    // power, whatever the percentage says.
    EXPECT_STREQ(": AC", CStatusLines::PcBatteryText(0x80, 0, 50, 100));
    EXPECT_STREQ(": AC", CStatusLines::PcBatteryText(0xFF, 0, 50, 100));
    // 4800 seconds are 80 minutes, hence 1:20h. The time is left out when Windows does not know
    // it, which it reports as -1, or when mains power is connected.
    EXPECT_STREQ(": 85% (1:20h)", CStatusLines::PcBatteryText(1, 0, 85, 4800));
    EXPECT_STREQ(": 85%", CStatusLines::PcBatteryText(1, 0, 85, static_cast<DWORD>(-1)));
    EXPECT_STREQ(": 85%", CStatusLines::PcBatteryText(1, 1, 85, 4800));
    // A level of 80 is shown as full, 50 as it is, and -1 means mains power.
    EXPECT_STREQ(": 100%", CStatusLines::CameraBatteryText(true, 80));
    EXPECT_STREQ(": 50%", CStatusLines::CameraBatteryText(true, 50));
    EXPECT_STREQ(": AC", CStatusLines::CameraBatteryText(true, -1));
    EXPECT_STREQ(": N/A", CStatusLines::CameraBatteryText(false, 50));
    // Free space comes in KB: 512 * 1024 KB are 512 MB. Exactly 1024 MB are still written in MB;
    // 2048 MB become 2.00 GB.
    EXPECT_STREQ(": 512.00 MB free", CStatusLines::CardText(true, 512 * 1024));
    EXPECT_STREQ(": 1024.00 MB free", CStatusLines::CardText(true, 1024 * 1024));
    EXPECT_STREQ(": 2.00 GB free", CStatusLines::CardText(true, 2048 * 1024));
    // -250 marks a temperature that is not available. A real one is converted only on request: -10
    // * 1.8 + 32 = 14.0 F.
    EXPECT_STREQ("N/A", CStatusLines::CcdTemperatureText(-250.0, false));
    EXPECT_STREQ("-10.5 C", CStatusLines::CcdTemperatureText(-10.5, false));
    EXPECT_STREQ("14.0 F", CStatusLines::CcdTemperatureText(-10.0, true));
    tm clock{};
    // A tm counts years from 1900 and months from 0, so 126 and 11 are December 2026.
    clock.tm_year = 126;
    clock.tm_mon = 11;
    clock.tm_mday = 17;
    clock.tm_hour = 9;
    clock.tm_min = 5;
    clock.tm_sec = 3;
    EXPECT_STREQ("2026/12/17 - 09:05:03", CStatusLines::ClockText(clock, false));
    // The blink replaces the second colon by a blank, so the text keeps its length.
    EXPECT_STREQ("2026/12/17 - 09:05 03", CStatusLines::ClockText(clock, true));
}

TEST(CStatusLines, ExposureCountsSecondsAndTheFrameOnlyAfterItIsDone)
{
    FakeStatusHost host;
    CStatusLines lines(host);
    host.state = 5;
    host.planSecondsLeft = 600;
    // The number shown is the frame being exposed, one more than the frames done, so it stays at 1
    // over several seconds.
    for (const char* expected : {"1/20 E   1\"", "1/20 E   2\"", "1/20 E   3\""}) {
        lines.DrawProgressLine();
        EXPECT_EQ(expected, host.Caption(CStatusLines::kState));
    }
    host.framesDone = 1;
    lines.DrawProgressLine();
    // The seconds run on to 4 because the fake host does not restart them with the next frame.
    EXPECT_EQ("2/20 E   4\"", host.Caption(CStatusLines::kState));
    // Four draws have used up four of the 600 seconds, one each.
    EXPECT_EQ(596, host.planSecondsLeft);
    EXPECT_EQ("PHD State: NC", host.Caption(CStatusLines::kGuiding));
}

TEST(CStatusLines, AWaitedCommandAfterTheLastBulbFrameShowsItsWaitNotAnExposure)
{
    // The runner stays in the exposure's state while the command after a bulb frame runs.
    for (const bool onStrip : {false, true}) {
        FakeStatusHost host;
        CStatusLines lines(host);
        host.stripVisible = onStrip;
        host.state = 5;
        host.wait = 15;
        // All 20 frames are done, so adding one as usual would give 21/20; the number has to stop
        // at the total.
        host.framesDone = 20;
        lines.DrawProgressLine();
        const std::string shown =
            static_cast<const char*>(onStrip ? host.strip.m_Caption : host.frames[CStatusLines::kState].m_Caption);
        // Searching backwards from position 0 can match only at the start, so this compares the
        // beginning and leaves the rest of the text open.
        EXPECT_EQ(shown.rfind("20/20 BUSY", 0), 0u) << shown;
        EXPECT_EQ(host.phaseSeconds, 0) << "no exposure seconds counted";
    }
}

TEST(CStatusLines, BusyWordsBlinkOnTheStripAndInTheView)
{
    for (const bool onStrip : {false, true}) {
        // New objects per pass, so that the blink starts in the same phase for the strip and the
        // view.
        FakeStatusHost host;
        CStatusLines lines(host);
        host.stripVisible = onStrip;
        host.state = 19;
        std::vector<std::string> shown;
        for (int second = 0; second < 3; ++second) {
            lines.DrawProgressLine();
            shown.push_back(static_cast<const char*>(onStrip ? host.strip.m_Caption
                                                             : host.frames[CStatusLines::kState].m_Caption));
        }
        // A blank takes the place of the dot, which keeps the text from changing its length while
        // it blinks.
        const std::vector<std::string> expected = {"1/20 Dither.", "1/20 Dither ", "1/20 Dither."};
        EXPECT_EQ(expected, shown) << (onStrip ? "strip" : "view");
        // The strip has to be painted on every draw; when it is not visible, no paint may be
        // requested.
        EXPECT_EQ(onStrip ? 3 : 0, host.stripPaints);
    }
}

TEST(CStatusLines, IdleStatesAndTheSingleShotCountdown)
{
    FakeStatusHost host;
    CStatusLines lines(host);
    host.connected = false;
    lines.DrawProgressLine();
    EXPECT_EQ("NC", host.Caption(CStatusLines::kState));
    EXPECT_EQ("", host.Caption(CStatusLines::kRemaining));
    host.connected = true;
    // The display counts up, not down: 1 and 2 seconds are shown, and the third draw is back to
    // the plain connected mark.
    lines.StartShotCountdown(2);
    lines.DrawProgressLine();
    EXPECT_EQ("E   1\"", host.Caption(CStatusLines::kState));
    lines.DrawProgressLine();
    EXPECT_EQ("E   2\"", host.Caption(CStatusLines::kState));
    lines.DrawProgressLine();
    EXPECT_EQ("C", host.Caption(CStatusLines::kState));
    host.state = 18;
    host.planSecondsLeft = 59;
    lines.DrawProgressLine();
    EXPECT_EQ("1/20 Paused", host.Caption(CStatusLines::kState));
    EXPECT_EQ(59, host.planSecondsLeft) << "a paused plan keeps its remaining time";
    // The host's time is 0, so the plan would end at 59 seconds past midnight, and the minute
    // shown is still 00:00.
    EXPECT_EQ("059\" ~ 00:00", host.Caption(CStatusLines::kRemaining));
}

TEST(CStatusLines, LiveViewShowsFramesPerSecondAndABlinkingLabel)
{
    FakeStatusHost host;
    CStatusLines lines(host);
    host.liveView = true;
    host.liveViewFrames = 12;
    // An odd second shows the clock without its second colon, an even one such as 60 with it.
    host.now = 1;
    lines.ShowClockLine();   // the blink phase: the count is read and reset
    EXPECT_EQ("12 FPS", host.Caption(CStatusLines::kState));
    EXPECT_EQ(0, host.liveViewFrames);
    EXPECT_TRUE(host.liveViewFont);
    EXPECT_EQ("LiveView ", host.Caption(CStatusLines::kRemaining));
    lines.DrawProgressLine();
    EXPECT_EQ("LiveView.", host.Caption(CStatusLines::kRemaining));
    EXPECT_EQ("1970/01/01 - 00:00 01", host.Caption(CStatusLines::kClock));
    host.now = 60;
    // Second 60 is the start of a minute, so the darkness clock is told true this time, after
    // false for second 1.
    lines.ShowClockLine();
    EXPECT_EQ("1970/01/01 - 00:01:00", host.Caption(CStatusLines::kClock));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((std::vector<bool>{false, true}), host.clockTicks);
}

TEST(CStatusLines, BatteryAlarmsRiseOnceBlinkAndClear)
{
    FakeStatusHost host;
    CStatusLines lines(host);
    g_Power = SYSTEM_POWER_STATUS{};
    g_Power.ACLineStatus = 0;
    g_Power.BatteryFlag = 1;
    g_Power.BatteryLifePercent = 85;
    g_Power.BatteryLifeTime = 4800;
    host.dslr.batteryValid = true;
    // 50 is below the camera limit of 60 and raises its alarm, while the PC battery at 85 stays
    // well above its limit of 20. Just one sound is therefore expected.
    host.dslr.batteryLevel = 50;
    lines.DrawBatteryLine();
    EXPECT_EQ(": 85% (1:20h)", host.Caption(CStatusLines::kPcBattery));
    EXPECT_EQ(0, host.frames[CStatusLines::kMainsIcon].m_Visible);
    EXPECT_EQ(": 50%", host.Caption(CStatusLines::kCameraBattery));
    CPanelFrame& icon = host.frames[CStatusLines::kCameraBatteryIcon];
    EXPECT_EQ(CStatusLines::kBatteryAlarmStyle, icon.m_Style);
    EXPECT_EQ(1, icon.m_Highlight);
    // The level is still low, but an alarm already raised must not play its sound again.
    lines.DrawBatteryLine();
    EXPECT_EQ((std::vector<std::string>{"ZAV_Low.wav"}), host.sounds) << "raised once";
    // Drawing the battery line only sets the alarm; the blinking comes from this redraw, which
    // flips the highlight at every call.
    lines.RedrawStatusPanels();
    EXPECT_EQ(0, icon.m_Highlight);
    lines.RedrawStatusPanels();
    EXPECT_EQ(1, icon.m_Highlight);
    // A level equal to the limit is enough to clear the alarm, style and highlight both.
    host.dslr.batteryLevel = 60;
    lines.DrawBatteryLine();
    EXPECT_EQ(0, icon.m_Style);
    EXPECT_EQ(0, icon.m_Highlight);

    g_Power.BatteryLifePercent = 10;
    lines.DrawBatteryLine();
    EXPECT_EQ(CStatusLines::kBatteryAlarmStyle, host.frames[CStatusLines::kPcBatteryIcon].m_Style);
    // Mains power ends the PC battery alarm although the charge is still at 10 percent.
    g_Power.ACLineStatus = 1;
    lines.DrawBatteryLine();
    EXPECT_EQ(0, host.frames[CStatusLines::kPcBatteryIcon].m_Style);
    EXPECT_EQ(1, host.frames[CStatusLines::kMainsIcon].m_Visible);

    // The caption keeps the 60% of the last draw although the level is now 10.
    host.covered = true;
    host.dslr.batteryLevel = 10;
    lines.DrawBatteryLine();
    EXPECT_EQ(": 60%", host.Caption(CStatusLines::kCameraBattery)) << "nothing drawn while covered";
}

TEST(CStatusLines, CardSpaceAlarmNeedsAKnownCapacity)
{
    FakeStatusHost host;
    CStatusLines lines(host);
    host.dslr.storageValid = true;
    // 50 * 1024 KB are 50 MB, below the limit of 100. A capacity of 0 means that the card's size
    // is not known, so the text is drawn but no alarm is raised.
    host.dslr.freeSpace = 50 * 1024;
    host.dslr.maxCapacity = 0;
    lines.DrawCameraLine();
    EXPECT_EQ(": 50.00 MB free", host.Caption(CStatusLines::kCard));
    EXPECT_EQ(0, host.frames[CStatusLines::kCardIcon].m_Style);
    // Any capacity above 0 will do here; the limit is compared with the free space, not with a
    // share of the card.
    host.dslr.maxCapacity = 1;
    lines.DrawCameraLine();
    EXPECT_EQ(CStatusLines::kCardAlarmStyle, host.frames[CStatusLines::kCardIcon].m_Style);
    // The old card values are still in the host, but they no longer count: the text becomes N/A
    // and the alarm is taken back.
    host.connected = false;
    lines.DrawCameraLine();
    EXPECT_EQ(": N/A", host.Caption(CStatusLines::kCard));
    EXPECT_EQ(0, host.frames[CStatusLines::kCardIcon].m_Style);
}

TEST(CStatusLines, CcdAndSensorLines)
{
    FakeStatusHost host;
    CStatusLines lines(host);
    host.ccd = true;
    lines.DrawCameraLine();
    EXPECT_EQ(": 42.50%", host.Caption(CStatusLines::kCooler));
    EXPECT_EQ("N/A", host.Caption(CStatusLines::kCcdTemperature));
    host.connected = false;
    host.ccdTemperature = -5.0;
    lines.DrawCameraLine();
    EXPECT_EQ(": N/A", host.Caption(CStatusLines::kCooler));

    host.sensor.present = true;
    host.sensor.hasHumidity = true;
    host.sensor.temperature = 12.5;
    host.sensor.humidity = 55.5;
    // A dew point that is not a number makes the line ask the host to recompute it; the 3.3
    // expected below can only come from there.
    host.sensor.dewPoint = std::numeric_limits<double>::quiet_NaN();
    // The literal is split because C is a hex digit too and would otherwise be read as part of the
    // escape.
    host.sensor.unit = "\xB0" "C";
    lines.DrawSensorLine();
    EXPECT_EQ("12.5 \xB0" "C", host.Caption(CStatusLines::kTemperature));
    EXPECT_EQ("55.5%", host.Caption(CStatusLines::kHumidity));
    EXPECT_EQ("3.3 \xB0" "C", host.Caption(CStatusLines::kDewPoint)) << "recomputed once";
}
