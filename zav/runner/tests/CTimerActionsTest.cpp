/*
 * Sends timer ids through the timer hub and checks what each one causes. Actions on the window,
 * camera, guider and CCD go to a fake host that logs them, while plan timers go on to a real plan
 * runner that sits on its own fake host. The table test covers one tick per case by its exact call
 * list; the later tests send several ticks and follow the runner's state numbers. Both fakes hold
 * a dither state, and a test has to keep them in step by hand.
 */
#include <gtest/gtest.h>

#include "CTimerActions.h"
#include "RunnerFakes.h"
#include "ViewTimers.h"

#include <deque>

using Calls = std::vector<std::string>;

namespace {
// Only calls with an effect are logged. Plain queries answer from the fields below, and the dither
// and API states are stored silently, so an expected list holds effects and tests read the states
// directly.
class FakeActionsHost : public ITimerActionsHost {
public:
    void Log(const CString& text, int level) override
    {
        calls.push_back("log " + std::to_string(level) + " " + static_cast<const char*>(text));
    }
    void SetViewTimer(UINT_PTR id, UINT ms) override
    {
        calls.push_back("set " + std::to_string(id) + " " + std::to_string(ms));
    }
    void KillViewTimer(UINT_PTR id) override { calls.push_back("kill " + std::to_string(id)); }
    // The log keeps only the caption and style; the long text goes to boxText, where a test of its
    // own compares it.
    bool SkinMessageBox(const char* caption, const char* text, int style) override
    {
        calls.push_back(std::string("box ") + caption + " " + std::to_string(style));
        boxText = text;
        return boxAnswer;
    }
    int CameraType() override { return cameraType; }
    bool CameraConnected() override { return connected; }
    void RefreshCameraStatus() override { calls.push_back("RefreshCameraStatus"); }
    void DrawBatteryLine() override { calls.push_back("DrawBatteryLine"); }
    void DrawCameraLine() override { calls.push_back("DrawCameraLine"); }
    void ShowClockLine() override { calls.push_back("ShowClockLine"); }
    void DrawSensorLine() override { calls.push_back("DrawSensorLine"); }
    bool CameraListsEmpty() override { return listsEmpty; }
    void DisconnectCamera() override { calls.push_back("DisconnectCamera"); }
    void EndPlanDelay() override { calls.push_back("EndPlanDelay"); }
    int DitherState() override { return ditherState; }
    void SetDitherState(int state) override { ditherState = state; }
    bool PhdConnected() override { return phdConnected; }
    void SendPhdDistanceRequest() override { calls.push_back("SendPhdDistanceRequest"); }
    int GuideProgram() override { return guideProgram; }
    int DitherTimeMax() override { return ditherTimeMax; }
    void StopMountSlew() override { calls.push_back("StopMountSlew"); }
    void EndAutoFocusWait() override { calls.push_back("EndAutoFocusWait"); }
    void StepAutoDarv() override { calls.push_back("StepAutoDarv"); }
    void StepManualDarv() override { calls.push_back("StepManualDarv"); }
    void ShowDarvCountdown() override { calls.push_back("ShowDarvCountdown"); }
    void PostCloseToFrame() override { calls.push_back("PostCloseToFrame"); }
    bool SiteSet() override { return siteSet; }
    void OnSettings() override { calls.push_back("OnSettings"); }
    // Gives out one scripted position per call and then 0, so a test must queue a value for each
    // tick that reads the wheel. The filter test uses -1 for a wheel that is still turning.
    int WheelPosition() override
    {
        if (wheel.empty())
            return 0;
        const int position = wheel.front();
        wheel.pop_front();
        return position;
    }
    bool FocuserMoving() override { return focuserMoving; }
    bool LiveViewOn() override { return liveView; }
    void SetCcdLiveViewPhase(int phase) override { calls.push_back("phase " + std::to_string(phase)); }
    // Counts before it returns, so a case that starts with polls at 50 makes the hub see 51 and
    // one that starts at 10 makes it see 11.
    int CountCcdLiveViewPoll() override { return ++polls; }
    bool CcdImageReady() override { return imageReady; }
    int CcdCameraState() override { return ccdState; }
    void NextCcdLiveViewFrame() override { calls.push_back("NextCcdLiveViewFrame"); }
    void StartCcdLiveViewFrame() override { calls.push_back("StartCcdLiveViewFrame"); }
    void EndLiveViewControls() override { calls.push_back("EndLiveViewControls"); }
    bool SaveCcdImage() override
    {
        calls.push_back("SaveCcdImage");
        return saves;
    }
    void ClearLastFile() override { calls.push_back("ClearLastFile"); }
    int ApiState() override { return apiState; }
    void SetApiState(int state) override { apiState = state; }
    void SendApiDone() override { calls.push_back("DON"); }

    Calls calls;
    std::string boxText;
    std::deque<int> wheel;
    bool boxAnswer = true;
    bool connected = true;
    bool listsEmpty = false;
    bool phdConnected = true;
    bool siteSet = true;
    bool focuserMoving = false;
    bool liveView = false;
    bool imageReady = false;
    bool saves = true;
    int cameraType = 0;
    int ditherState = 0;
    int guideProgram = 1;
    int ditherTimeMax = 30;
    int polls = 0;
    int ccdState = 0;
    int apiState = 1;
};

// The hub is built from the other two members, and members are constructed in declaration order,
// so it has to stay last.
struct ActionsFixture {
    FakeRunnerHost runnerHost;
    FakeActionsHost host;
    CTimerActions hub{host, runnerHost.runner};
};
}  // namespace

struct ActionsCase {
    UINT_PTR id;
    // Null leaves the host at its defaults. A plain function pointer is enough because the lambdas
    // in the table capture nothing.
    void (*setUp)(FakeActionsHost&);
    Calls expected;
};

// A timer meant to fire once kills itself before it acts, and a repeating one such as the clock
// lists no kill. The order counts for the site reminder: a modal box keeps dispatching messages,
// so a live timer could fire again while the box is open.
TEST(CTimerActions, DispatchesEachTimerToItsAction)
{
    // Some ids appear several times because host state picks the branch. A dither timeout in state
    // 1 normally logs the timeout and kills two timers, but guide program 3 stops the mount slew
    // and reports success. An image poll with a ready image asks for the next frame in live view
    // and saves the image otherwise. In live view without an image, poll 51 restarts the frame
    // while poll 11 just waits. An empty list means the tick must do nothing, not even kill its
    // timer.
    const ActionsCase cases[] = {
        {TIMER_STATUS_REFRESH, nullptr, {"RefreshCameraStatus", "DrawBatteryLine", "DrawCameraLine"}},
        {TIMER_STATUS_REFRESH, [](FakeActionsHost& h) { h.connected = false; }, {"DrawBatteryLine", "DrawCameraLine"}},
        {TIMER_STATUS_REFRESH, [](FakeActionsHost& h) { h.cameraType = 1; }, {"DrawBatteryLine", "DrawCameraLine"}},
        {TIMER_CLOCK, nullptr, {"ShowClockLine"}},
        {TIMER_CONNECT_WATCHDOG, nullptr, {"kill 11005"}},
        {TIMER_CONNECT_WATCHDOG, [](FakeActionsHost& h) { h.listsEmpty = true; },
         {"kill 11005", "DisconnectCamera",
          "log 1 Communication problem! Exit ZAV, restart the camera, stop all Canon utilities, start ZAV."}},
        {TIMER_STATUS_VALUES, nullptr, {"DrawSensorLine"}},
        {TIMER_PHD_POLL, nullptr, {"SendPhdDistanceRequest"}},
        {TIMER_PHD_POLL, [](FakeActionsHost& h) { h.ditherState = 1; }, {}},
        {TIMER_PHD_POLL, [](FakeActionsHost& h) { h.phdConnected = false; }, {}},
        {TIMER_DITHER_REPLY, [](FakeActionsHost& h) { h.ditherState = 1; }, {"SendPhdDistanceRequest"}},
        {TIMER_DITHER_SETTLE, [](FakeActionsHost& h) { h.ditherState = 2; }, {"kill 11011", "log 2 Dithering finished."}},
        {TIMER_DITHER_TIMEOUT, [](FakeActionsHost& h) { h.ditherState = 1; },
         {"log 1 Dithering timeouted. Continue with the next step.", "kill 11010", "kill 11012"}},
        {TIMER_DITHER_TIMEOUT, [](FakeActionsHost& h) { h.ditherState = 1, h.guideProgram = 3; },
         {"log 2 Dithering finished.", "StopMountSlew", "kill 11012"}},
        {TIMER_DITHER_TIMEOUT, [](FakeActionsHost& h) { h.ditherState = 2, h.ditherTimeMax = 0; }, {}},
        {TIMER_AUTOFOCUS_WAIT, nullptr, {"kill 11013", "EndAutoFocusWait"}},
        {TIMER_DARV_STEP, nullptr, {"kill 11014", "StepAutoDarv"}},
        {TIMER_DARV_TRACK, nullptr, {"kill 11015", "StepAutoDarv"}},
        {TIMER_DISCONNECT_RETRY, nullptr, {"kill 11016", "DisconnectCamera"}},
        {TIMER_EXIT_DELAY, nullptr, {"kill 11017", "PostCloseToFrame"}},
        {TIMER_MANUAL_DARV_STEP, nullptr, {"kill 11019", "kill 11020", "StepManualDarv"}},
        {TIMER_MANUAL_DARV_COUNTDOWN, nullptr, {"ShowDarvCountdown"}},
        {TIMER_SITE_REMINDER, nullptr, {"kill 11021"}},
        {TIMER_SITE_REMINDER, [](FakeActionsHost& h) { h.siteSet = false; }, {"kill 11021", "box Reminder 1", "OnSettings"}},
        {TIMER_SITE_REMINDER, [](FakeActionsHost& h) { h.siteSet = false, h.boxAnswer = false; },
         {"kill 11021", "box Reminder 1"}},
        {TIMER_CCD_EXPOSURE, [](FakeActionsHost& h) { h.liveView = true; }, {"kill 11023", "phase 1", "set 11024 100"}},
        {TIMER_CCD_IMAGE_POLL, [](FakeActionsHost& h) { h.imageReady = true, h.liveView = true; },
         {"kill 11024", "NextCcdLiveViewFrame"}},
        {TIMER_CCD_IMAGE_POLL, [](FakeActionsHost& h) { h.imageReady = true, h.apiState = 3; },
         {"kill 11024", "SaveCcdImage", "DON"}},
        {TIMER_CCD_IMAGE_POLL, [](FakeActionsHost& h) { h.imageReady = true, h.saves = false, h.apiState = 2; },
         {"kill 11024", "SaveCcdImage", "log 1 The CCD image could not be saved.", "ClearLastFile"}},
        {TIMER_CCD_IMAGE_POLL, [](FakeActionsHost& h) { h.liveView = true, h.polls = 50; },
         {"kill 11024", "StartCcdLiveViewFrame"}},
        {TIMER_CCD_IMAGE_POLL, [](FakeActionsHost& h) { h.liveView = true, h.polls = 10; }, {}},
        {TIMER_CCD_LIVEVIEW_STOP, nullptr, {"kill 11025", "EndLiveViewControls"}},
        {TIMER_CCD_LIVEVIEW_STOP, [](FakeActionsHost& h) { h.ccdState = 2; }, {}},
    };
    for (const ActionsCase& c : cases) {
        // A new fixture per case keeps poll counts and states from one row out of the next.
        ActionsFixture f;
        if (c.setUp)
            c.setUp(f.host);
        EXPECT_TRUE(f.hub.OnTimer(c.id));
        EXPECT_EQ(f.host.calls, c.expected) << c.id;
        // Once a still image is ready, the API state must return to 1 whether the save worked or
        // failed; the rows start from 3 and from 2.
        if (c.id == TIMER_CCD_IMAGE_POLL && f.host.imageReady && !f.host.liveView) {
            EXPECT_EQ(f.host.apiState, 1);
        }
    }
    ActionsFixture f;
    // 11006 lies between two handled ids, 11005 and 11007, so this also catches a hub that accepts
    // a whole range of numbers.
    EXPECT_FALSE(f.hub.OnTimer(11006));
    EXPECT_FALSE(f.hub.OnTimer(1));
}

TEST(CTimerActions, SiteReminderAsksWithTheFullText)
{
    ActionsFixture f;
    f.host.siteSet = false;
    f.hub.OnTimer(TIMER_SITE_REMINDER);
    EXPECT_EQ(f.host.boxText,
              "The site location coordinates are not set. Please use the Settings dialog to set them. Currently the "
              "'Darkness Clock' and 'Deep Sky Darkness (DSD) Calculator' are using the coordinates of Greenwich "
              "Observatory!\n\nDo you want to set the coordinates now?");
}

// Follows one frame by state number: 3 during the first pause, 5 while exposing, 9 in the pause
// between frames, 19 while dithering holds the plan up, then 3 again with m_Frame at 1.
TEST(CTimerActions, RunnerTimersDriveThePlan)
{
    ActionsFixture f;
    FakeRunnerHost& r = f.runnerHost;
    r.scripted = true;
    r.transfers = false;
    r.av = 2;
    r.choice = 3;
    r.AddStep("60", 60, 400, 2, 1, 4);
    ASSERT_TRUE(r.runner.StartPlanDSLR());
    ASSERT_EQ(r.runner.m_State, 3);
    f.hub.OnTimer(TIMER_AV_PAUSE);
    ASSERT_EQ(r.runner.m_State, 5);
    f.hub.OnTimer(TIMER_EXPOSURE_END);
    EXPECT_EQ(r.runner.m_Wait, 14);
    // No timer ends the download wait, so the test makes this call itself to move the runner from
    // wait 14 to state 9.
    r.runner.ContinueAfterDownload();
    ASSERT_EQ(r.runner.m_State, 9);
    // The runner asks its own host about dithering, so this value is what sends the frame pause to
    // state 19 instead of the next frame.
    r.ditherState = 1;
    f.hub.OnTimer(TIMER_FRAME_PAUSE);
    ASSERT_EQ(r.runner.m_State, 19);
    // Cleared on the runner's side before the settle tick, while the hub's host is set to 2, the
    // state in which the hub treats the settle timer as the end of dithering.
    r.ditherState = 0;
    f.host.ditherState = 2;
    f.hub.OnTimer(TIMER_DITHER_SETTLE);
    EXPECT_EQ(r.runner.m_State, 3);
    EXPECT_EQ(r.runner.m_Frame, 1);
    // The pause and exposure ticks leave nothing here: the hub passes them to the runner without
    // logging or killing anything on its own host.
    EXPECT_EQ(f.host.calls, (Calls{"kill 11011", "log 2 Dithering finished."}));
    EXPECT_EQ(r.timers.count(TIMER_FRAME_PAUSE), 0u);
}

// The step has zero seconds and the runner host is scripted, so the plan runs to its end inside
// this single tick and the finish line is already logged when OnTimer returns.
TEST(CTimerActions, PlanStartTimerStartsThePlanOfTheCameraKind)
{
    ActionsFixture f;
    f.runnerHost.scripted = true;
    f.runnerHost.AddStep("0", 0, 400, 1);
    f.hub.OnTimer(TIMER_PLAN_START);
    EXPECT_EQ(f.host.calls, (Calls{"kill 11007", "EndPlanDelay"}));
    EXPECT_TRUE(f.runnerHost.Logged("Finished Plan - Lights", 2));
}

// The run is left waiting in state 1 after the start. The watchdog has to put that number in its
// message and also end the run, or IsBusy would still be true.
TEST(CTimerActions, PlanWatchdogTimerStopsAWaitingRun)
{
    ActionsFixture f;
    f.runnerHost.AddStep("1/100", 0.01, 400, 1);
    ASSERT_TRUE(f.runnerHost.runner.StartPlanDSLR());
    f.hub.OnTimer(TIMER_PLAN_WATCHDOG);
    EXPECT_TRUE(f.runnerHost.Logged("The camera did not answer (state 1). The plan is stopped.", 1));
    EXPECT_FALSE(f.runnerHost.runner.IsBusy());
}

TEST(CTimerActions, FilterTimersWaitForTheWheelAndStopThemselvesOutsideTheirState)
{
    for (UINT_PTR id : {TIMER_FILTER_WAIT, TIMER_FILTER_WAIT2}) {
        ActionsFixture f;
        const bool first = id == TIMER_FILTER_WAIT;
        f.runnerHost.settings.m_CameraType = 1;
        // The state is set directly to skip the run-up to a filter change. The wait value 13 is
        // seeded so that the later change to 12 or 0 can be seen.
        f.runnerHost.runner.m_State = first ? 21 : 22;
        f.runnerHost.runner.m_Wait = 13;
        // Two ticks find the wheel turning and must change nothing; the third reads position 2 and
        // finishes. The first timer then moves the runner from 21 to 15 with wait 12, while the
        // second stays in 22 and clears the wait.
        f.host.wheel = {-1, -1, 2};
        f.hub.OnTimer(id);
        f.hub.OnTimer(id);
        EXPECT_EQ(f.runnerHost.runner.m_State, first ? 21 : 22);
        f.hub.OnTimer(id);
        EXPECT_EQ(f.runnerHost.runner.m_State, first ? 15 : 22);
        EXPECT_EQ(f.runnerHost.runner.m_Wait, first ? 12 : 0);
        const std::string tick = first ? "log 7 Filter timer" : "log 7 Filter timer2";
        EXPECT_EQ(f.host.calls, (Calls{tick, tick, tick, "kill " + std::to_string(id)}));

        f.host.calls.clear();
        // A reading of -2 also ends the polling: the timer must be killed on this very tick,
        // unlike with -1.
        f.host.wheel = {-2};
        f.runnerHost.runner.m_State = first ? 21 : 22;
        f.hub.OnTimer(id);
        EXPECT_EQ(f.host.calls.back(), "kill " + std::to_string(id));

        f.host.calls.clear();
        // State 9 belongs to neither filter timer. A tick that arrives late must log that it was
        // still running and kill itself, otherwise it would go on firing through the rest of the
        // plan.
        f.runnerHost.runner.m_State = 9;
        f.hub.OnTimer(id);
        EXPECT_EQ(f.host.calls, (Calls{tick, std::string("log 7 Unstopped filter timer") + (first ? "!" : "2!"),
                                       "kill " + std::to_string(id)}));
    }
}
