/*
 * Drives the CCD live view through a fake host that records calls and keeps timers in a map, so
 * the tests need no camera, window or waiting. Each test sets the host's fields, calls Toggle, End
 * or a timer handler directly, and then checks the phase, the running timers and the recorded
 * calls. The fake changes its camera state only when an exposure starts or an image is read; a
 * test that needs the camera idle at another moment sets the state itself.
 */
#include <gtest/gtest.h>

#include "CCcdLiveView.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// A CCD camera and panel with manual timers: tests fire the timers themselves.
class FakeCcdHost : public CCcdLiveViewHost {
public:
    bool liveView = false;
    // 0 is idle and 2 is exposing.
    int state = 0;
    int binX = 1, binY = 1;
    int maxBinX = 4;
    bool ready = false;
    bool canStop = false, canAbort = false;
    bool startFails = false;
    int selection = 0;                                  // the binning list: 1x1, 2x2, 4x4
    // Each entry packs the x factor in the low byte and the y factor in the next: 4 + 1024 is 4 x
    // 4. The order must match binningText, since one index serves both lists.
    std::vector<int> binningData{1 + 256, 2 + 512, 4 + 1024};
    std::vector<std::string> binningText{"1x1", "2x2", "4x4"};
    int exposureData = 0;
    std::string bulb;
    bool automation = false;
    // Starting a timer that already runs replaces its period, and a stopped one disappears, so a
    // count of 0 means not running.
    std::map<UINT_PTR, UINT> timers;                    // running timers and their periods
    std::vector<double> exposures;
    std::vector<std::string> calls;
    bool liveViewButtonEnabled = true;
    int imagesRead = 0;

    bool Called(const std::string& call) const
    {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }

    bool LiveViewOn() override { return liveView; }
    int CcdState() override { return state; }
    int CcdBinX() override { return binX; }
    int CcdBinY() override { return binY; }
    int CcdMaxBinX() override { return maxBinX; }
    bool CcdSetBinning(int x, int y) override
    {
        calls.push_back("bin " + std::to_string(x) + "x" + std::to_string(y));
        binX = x;
        binY = y;
        return true;
    }
    bool CcdStartExposure(double seconds) override
    {
        // Recorded before the outcome is known, so a refused start also counts as an attempt.
        exposures.push_back(seconds);
        if (!startFails)
            state = 2;
        return !startFails;
    }
    bool CcdImageReady() override { return ready; }
    void CcdReadImage() override
    {
        ++imagesRead;
        // Cleared with the read, so the next frame is not taken for ready before a test says so.
        ready = false;
        state = 0;
    }
    bool CcdCanStopExposure() override { return canStop; }
    bool CcdCanAbortExposure() override { return canAbort; }
    // Stop and abort are recorded but leave the state busy, which lets the tests hold the camera
    // in the waiting phase.
    void CcdStopExposure() override { calls.push_back("stop exposure"); }
    void CcdAbortExposure() override { calls.push_back("abort exposure"); }
    double CcdMinimumExposure() override { return 0.001; }
    int BinningSelection() override { return selection; }
    int BinningData(int index) override { return binningData.at(static_cast<size_t>(index)); }
    bool SelectBinningEntry(const std::string& text) override
    {
        for (size_t i = 0; i < binningText.size(); ++i)
            if (binningText[i] == text) {
                selection = static_cast<int>(i);
                calls.push_back("select " + text);
                return true;
            }
        return false;
    }
    int ExposureData() override { return exposureData; }
    std::string BulbText() override { return bulb; }
    void FocusBulbField() override { calls.push_back("focus bulb"); }
    bool LvAutomation() override { return automation; }
    void StartTimer(UINT_PTR id, UINT ms) override { timers[id] = ms; }
    void StopTimer(UINT_PTR id) override { timers.erase(id); }
    void ShowMessage(const char* caption, const char* text) override
    {
        calls.push_back(std::string("box ") + caption + ": " + text);
    }
    void Log(const char* text, int level) override { calls.push_back("log " + std::to_string(level) + " " + text); }
    void ResetStatusAnimation() override {}
    // LiveViewOn reads this same field, so the class under test sees the flag it has set.
    void SetLiveViewFlags(bool on) override { liveView = on; }
    void EnableLiveViewButton(bool enable) override { liveViewButtonEnabled = enable; }
    void EnableStart(bool enable) override { calls.push_back(enable ? "start on" : "start off"); }
    void RestartStacking() override {}
    void ClickPictureCentre() override {}
    void SetAidsLiveView(bool) override {}
    void RestoreControlsAfterLiveView() override { calls.push_back("controls restored"); }
};

}  // namespace

TEST(CCcdLiveView, ExposureSecondsFromTheListAndTheBulbField)
{
    // A positive value is whole seconds, and -2 to -4 mean one half, one third and one quarter. -5
    // does not mean a fifth but the minimum exposure passed in, and 0 turns to the bulb text. That
    // text may be a fraction or a decimal; empty, zero, negative, non-numeric and zero-divisor
    // input is refused.
    struct Case {
        int data;
        const char* bulb;
        bool ok;
        double seconds;
    } cases[] = {
        {5, "", true, 5.0},      {-2, "", true, 0.5},    {-3, "", true, 1.0 / 3},  {-4, "", true, 0.25},
        {-5, "", true, 0.001},   {0, "1/10", true, 0.1}, {0, "2.5", true, 2.5},    {0, "", false, 0},
        {0, "1/0", false, 0},    {0, "0/0", false, 0},   {0, "0", false, 0},       {0, "-3", false, 0},
        {0, "abc", false, 0},
    };
    for (const Case& c : cases) {
        double seconds = 0;
        EXPECT_EQ(c.ok, CCcdLiveView::ExposureSeconds(c.data, c.bulb, 0.001, seconds)) << c.data << " " << c.bulb;
        // The seconds are compared just for accepted input; a refused case makes no promise about
        // the output.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(c.seconds, seconds) << c.data << " " << c.bulb;
        }
    }
}

TEST(CCcdLiveView, FramesFollowOneAnotherOnTheTimers)
{
    FakeCcdHost host;
    host.exposureData = -3;  // 1/3 s
    CCcdLiveView live(host);
    live.Toggle();
    EXPECT_TRUE(host.liveView);
    EXPECT_EQ(2, live.Phase());
    // A third of a second is cut to whole milliseconds.
    EXPECT_EQ(333u, host.timers.at(CCcdLiveView::kExposureTimer));

    live.OnExposureTimer();
    // Phase 2 is waiting for the exposure to end and phase 1 is polling for the image. The
    // exposure timer has to stop as the poll timer starts.
    EXPECT_EQ(1, live.Phase());
    EXPECT_EQ(0u, host.timers.count(CCcdLiveView::kExposureTimer));
    EXPECT_EQ(100u, host.timers.at(CCcdLiveView::kPollTimer));
    // An empty poll, which must neither read an image nor start a frame.
    live.OnPollTimer();
    host.ready = true;
    live.OnPollTimer();
    EXPECT_EQ(1, host.imagesRead);
    EXPECT_EQ(2u, host.exposures.size()) << "the next frame starts at once";
    // The poll timer must be gone by now, or it would poll for the new frame during its exposure.
    EXPECT_EQ(0u, host.timers.count(CCcdLiveView::kPollTimer));

    // A frame that never becomes ready is started again after more than 50 empty polls.
    live.OnExposureTimer();
    // The first frame already had one empty poll. If that count carried over, the 50th poll here
    // would pass the limit and restart too early, so this also shows that counting begins afresh
    // with each frame.
    for (int poll = 0; poll < 50; ++poll)
        live.OnPollTimer();
    EXPECT_EQ(2u, host.exposures.size());
    live.OnPollTimer();
    EXPECT_EQ(3u, host.exposures.size());
}

TEST(CCcdLiveView, EmptyBulbFieldAndFailedStartStopLiveView)
{
    FakeCcdHost host;
    CCcdLiveView live(host);
    live.Toggle();  // Bulb with an empty field
    EXPECT_TRUE(host.Called("box Error: Please set exposure duration for Bulb mode."));
    EXPECT_TRUE(host.Called("focus bulb"));
    EXPECT_FALSE(host.liveView);
    // A bad bulb value is caught before the camera is asked for anything.
    EXPECT_TRUE(host.exposures.empty());

    FakeCcdHost failing;
    failing.exposureData = 1;
    // Here the duration is valid and the camera refuses, so live view has to undo its own start
    // and give the controls back.
    failing.startFails = true;
    CCcdLiveView refused(failing);
    refused.Toggle();
    EXPECT_TRUE(failing.Called("log 1 Can't start LiveView"));
    EXPECT_FALSE(failing.liveView);
    EXPECT_TRUE(failing.Called("controls restored"));
}

TEST(CCcdLiveView, StopWhileBusyWaitsForIdleAndAutomationRestoresBinning)
{
    FakeCcdHost host;
    host.exposureData = 2;
    // Automation moves the camera to its largest binning, 4 here, for live view and must later
    // return to the earlier 1x1.
    host.automation = true;
    CCcdLiveView live(host);
    live.Toggle();
    EXPECT_TRUE(host.Called("bin 4x4"));
    EXPECT_TRUE(host.Called("select 4x4"));
    // Drops the calls made at the start, so the checks below see just what the stop causes.
    host.calls.clear();

    // Neither stop nor abort: the controls still wait for the idle camera.
    live.Toggle();
    // The phase returns to 0 at once although the camera is still exposing. The disabled button
    // and the stop timer show that the stop is not finished.
    EXPECT_EQ(0, live.Phase());
    EXPECT_FALSE(host.liveViewButtonEnabled);
    EXPECT_EQ(500u, host.timers.at(CCcdLiveView::kStopTimer));
    EXPECT_EQ(0u, host.timers.count(CCcdLiveView::kExposureTimer));
    EXPECT_FALSE(host.Called("controls restored"));
    // The camera is still busy at this tick, so live view stays on and the binning is left alone
    // until the exposure is over.
    live.OnStopTimer();
    EXPECT_TRUE(host.liveView);
    EXPECT_FALSE(host.Called("bin 1x1"));
    host.state = 0;
    live.OnStopTimer();
    EXPECT_FALSE(host.liveView);
    EXPECT_TRUE(host.liveViewButtonEnabled);
    EXPECT_TRUE(host.Called("controls restored"));
    EXPECT_EQ(0u, host.timers.count(CCcdLiveView::kStopTimer));
    // Once idle, the camera gets the binning the panel had before live view.
    EXPECT_TRUE(host.Called("bin 1x1"));
    EXPECT_EQ(0, host.selection);

    // An idle camera at the stop gets the saved binning back.
    FakeCcdHost idle;
    idle.exposureData = 2;
    idle.automation = true;
    idle.canStop = true;
    CCcdLiveView other(idle);
    other.Toggle();
    // Idle before the second Toggle, so the binning must come back within that call; no stop timer
    // is fired in this half.
    idle.state = 0;
    other.Toggle();
    EXPECT_TRUE(idle.Called("bin 1x1"));
    EXPECT_TRUE(idle.Called("select 1x1"));
    EXPECT_EQ(0, idle.selection);
}

TEST(CCcdLiveView, EndLeavesNoTimerAndNoExposureRunning)
{
    // Exposing, then waiting for a busy camera after Stop: End finishes both at once.
    for (bool stopFirst : {false, true}) {
        FakeCcdHost host;
        host.exposureData = 2;
        host.canAbort = true;
        CCcdLiveView live(host);
        live.Toggle();
        if (stopFirst) {
            live.Toggle();
            // Makes sure the second round really is waiting for the camera, since otherwise it
            // would repeat the first.
            ASSERT_EQ(1u, host.timers.count(CCcdLiveView::kStopTimer));
        }
        // Stopping may already have asked for an abort. With the list cleared, the abort checked
        // below has to come from End itself.
        host.calls.clear();
        live.End();
        // No timer may outlive End, as a late tick would reach a live view that is already closed.
        EXPECT_TRUE(host.timers.empty()) << stopFirst;
        EXPECT_TRUE(host.Called("abort exposure")) << stopFirst;
        EXPECT_FALSE(host.liveView) << stopFirst;
        EXPECT_TRUE(host.liveViewButtonEnabled) << stopFirst;
        EXPECT_TRUE(host.Called("controls restored")) << stopFirst;
        EXPECT_TRUE(host.Called("start on")) << stopFirst;
        EXPECT_EQ(0, live.Phase()) << stopFirst;
    }
}
