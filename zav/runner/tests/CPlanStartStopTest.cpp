/*
 * Drives the start command end to end: start, pause, stop, plan delay, endless rounds and requests
 * from the API client. FakeStartHost stands in for the view; CPlanStartStop asks it for settings
 * and tells it what to lock, show or time, while a real runner works against the nested
 * FakeRunnerHost. Both sides share the API state, the start request and the timers through that
 * nested fake. Timers and posted restarts are merely recorded, so a test delivers them itself by
 * calling OnPlanStartTimer or OnRestartPosted, and can change the camera in between.
 */
#include <gtest/gtest.h>

#include "CPlanStartStop.h"
#include "RunnerFakes.h"
#include "ViewTimers.h"

#include <functional>

namespace {

// The view around the start command: the runner's fake host (its camera answers every setting at
// once) plus the panel's controls and the view's state as recorded values.
class FakeStartHost : public IPlanStartHost {
public:
    // The control works on the runner inside the nested fake, so a start through the control shows
    // up in the runner's own logs and calls.
    FakeStartHost() : control(*this, runner.runner)
    {
        runner.scripted = true;
        // Ties the runner's restart back to the control. Without it an endless plan would stop
        // after its first round.
        runner.onRestart = [this] { control.RestartPlan(); };
    }

    // The API server has filled its built-in plan with one frame of "0" and asks the runner to start it.
    void AskForApiCapture()
    {
        AddBuiltInStep(runner.apiPlan).m_Exp = "0";
        runner.apiPlan.m_Name = "Sys:AstroTortilla";
        runner.apiPlan.m_PlanType = 1;
        // The flag is the request itself, which the start uses up; the state is what the client
        // sees, and it changes with the outcome.
        runner.apiStart = true;
        runner.apiState = 2;
    }

    void Log(const CString& text, int level) override { runner.Log(text, level); }
    bool SkinMessageBox(const char* caption, const char* text, int style) override
    {
        boxes.push_back(std::string(caption) + "|" + text);
        // The hook is cleared before it runs, so a box opened from inside it would not run it
        // again.
        if (duringBox)
            std::exchange(duringBox, nullptr)();
        // Boxes of another style leave the answers untouched, so the letters line up with the
        // OK/Cancel boxes alone.
        if (style != 1 || answers.empty())
            return true;
        // Takes the first letter and keeps the rest: with "yn" the first question gets OK and the
        // second Cancel.
        return std::exchange(answers, answers.substr(1))[0] == 'y';
    }
    int CameraType() override { return runner.settings.m_CameraType; }
    void StartCcdPlan() override { calls.push_back("StartCcdPlan"); }
    bool ApiStartRequested() override { return runner.apiStart; }
    void ClearApiStart() override { runner.apiStart = false; }
    int ApiState() override { return runner.apiState; }
    void SetApiState(int state) override { runner.apiState = state; }
    CameraModel* Camera() override { return &runner.camera; }
    // The dial value is written even when the read is reported as failed.
    bool ReadDialMode(uint32_t& mode) override
    {
        mode = dial;
        return dialReadable;
    }
    bool LongExposuresNeedBulbDial() override { return bulbDialBody; }
    bool MirrorLockNoiseRisk() override { return noiseRisk; }
    bool AdvancedFlatBias() override { return advancedFlatBias; }
    CPlan* SelectedPlan() override { return runner.SelectedPlan(); }
    CPlan& ApiPlan() override { return runner.apiPlan; }
    int AntiVibrationSeconds() override { return runner.av; }
    int LongExposureChoice() override { return runner.choice; }
    CString ObjectName() override { return objectName; }
    int QualityRow() override { return 3; }
    void LockControls(bool lock) override { locked = lock; }
    void SetStartCaption(const char* caption) override { startCaption = caption; }
    void SetObjectNamesReadOnly(bool readOnly) override { namesReadOnly = readOnly; }
    void RestoreCameraSettings(int iso, int tv, int row) override
    {
        calls.push_back("restore " + std::to_string(iso) + " " + std::to_string(tv) + " " + std::to_string(row));
    }
    int GuideProgram() override { return 1; }
    bool AutoDither() override { return autoDither; }
    void ReconnectGuider() override { calls.push_back("ReconnectGuider"); }
    void EndDitherWaits() override { calls.push_back("EndDitherWaits"); }
    bool ShiftHeld() override { return shift; }
    int PlanDelaySeconds() override { return delay; }
    // Timers land in the runner fake's map, where tests look up their interval by id.
    void SetViewTimer(UINT_PTR id, UINT ms) override { runner.SetViewTimer(id, ms); }
    void KillViewTimer(UINT_PTR id) override { runner.KillViewTimer(id); }
    // Counted and not delivered, as a posted message would arrive after the current call has
    // returned.
    void PostRestart() override { ++postedRestarts; }

    // Must stay declared before control: members are built in this order, and control is
    // constructed with a reference to the runner inside.
    FakeRunnerHost runner;
    CPlanStartStop control;
    std::vector<std::string> boxes;
    std::vector<std::string> calls;
    std::string answers;        // one letter per OK/Cancel box: y OK, n Cancel; OK when used up
    std::function<void()> duringBox;  // runs once, while the next box is up
    // A dial position that a light plan accepts, so tests that are not about the dial pass that
    // check.
    uint32_t dial = 3;
    bool dialReadable = true;
    bool bulbDialBody = false;
    bool noiseRisk = false;
    bool advancedFlatBias = false;
    bool autoDither = false;
    bool shift = false;
    int delay = 0;
    int postedRestarts = 0;
    // The blanks at both ends are deliberate: the file name prefix is expected without them.
    CString objectName = " M 42 ";
    bool locked = false;
    bool namesReadOnly = false;
    std::string startCaption;
};

}  // namespace

// The fake camera answers at once, so the whole plan runs inside OnStartPlan and the checks see
// its final state.
TEST(CPlanStartStop, ALightPlanRunsToItsEndAndTheControlsUnlock)
{
    FakeStartHost host;
    host.runner.AddStep("1/100", 0.01, 400, 2);
    host.control.OnStartPlan();
    // Two frames but one set of settings: ISO, quality and Tv are sent before the first picture
    // and not repeated for the second.
    EXPECT_EQ(host.runner.Calls({"fire set_", "fire Take"}),
              (std::vector<std::string>{"fire set_ISOSpeed 0x58", "fire set_ImageQuality 0x640013",
                                        "fire set_Tv 0x6D", "fire TakePicture", "fire TakePicture"}));
    EXPECT_TRUE(host.runner.Logged("Start Clicked", 7));
    EXPECT_TRUE(host.runner.Logged("Finished Plan - Lights", 2));
    EXPECT_FALSE(host.locked);
    EXPECT_FALSE(host.namesReadOnly);
    EXPECT_EQ(host.runner.apiState, 1);
    // Restoring the camera's settings has to be the last thing recorded, after the run is over.
    EXPECT_EQ(host.calls.back(), "restore 96 56 3");
    // The object name " M 42 " is trimmed and gets an underscore; the blank inside it stays.
    EXPECT_EQ(std::string(host.runner.camera.m_captureSettings.m_strNamePrefix.Get()), "M 42_");
    EXPECT_EQ(std::string(host.runner.camera.m_captureSettings.m_strKindTag.Get()), "L_");
}

TEST(CPlanStartStop, StopWhileWaitingForTheIsoReportEndsTheRunAndUnlocks)
{
    FakeStartHost host;
    host.runner.settingAnswers = 0;  // the camera never reports the ISO
    host.runner.AddStep("1/100", 0.01, 800, 2);
    host.control.OnStartPlan();
    // The run hangs on the missing ISO report, which gives the test a busy runner to stop.
    ASSERT_TRUE(host.runner.runner.IsBusy());
    EXPECT_TRUE(host.locked);
    EXPECT_TRUE(host.namesReadOnly);
    EXPECT_EQ(host.runner.apiState, 2);
    host.control.OnStop();
    // The stop takes effect within the call; no timer or further camera event is needed to end the
    // run.
    EXPECT_FALSE(host.runner.runner.IsBusy());
    EXPECT_TRUE(host.runner.Logged("Stopping...", 2));
    EXPECT_TRUE(host.runner.Logged("Stopped", 2));
    EXPECT_FALSE(host.locked);
    EXPECT_EQ(host.startCaption, "Start");
    EXPECT_TRUE(host.runner.camera.m_captureSettings.m_bStopped);
}

// One row pairs a plan type with a dial position and says whether the start goes through.
struct DialCase {
    int planType;
    uint32_t dial;
    bool advanced;
    int apiState;
    const char* box;    // "" none
    // Compared for refused starts alone, since a running plan sets its own API state.
    int apiAfter;
    bool starts;
};

TEST(CPlanStartStop, TheDialModeMustFitThePlan)
{
    // Type 3 is refused at dial 3 and starts at dial 2, but the advanced setting lets it start at
    // 3 too. Type 1 is refused at 2 and starts at 4. In the last row API state 2 replaces the box
    // with state 5, because a client cannot answer a box.
    const DialCase cases[] = {
        {3, 3, false, 1, "Error|Please set the camera in dial mode AV", 1, false},
        {3, 2, false, 1, "", 1, true},
        {3, 3, true, 1, "", 1, true},
        {1, 2, false, 1, "Error|Please set the camera in dial mode M (or B)", 1, false},
        {1, 4, false, 1, "", 1, true},
        {1, 0, false, 2, "", 5, false},
    };
    for (const DialCase& c : cases) {
        FakeStartHost host;
        host.runner.plan.m_PlanType = c.planType;
        // Without an answer from the camera an accepted plan stays busy, so IsBusy tells a start
        // from a refusal. Otherwise the plan would have finished by then.
        host.runner.settingAnswers = 0;
        host.runner.AddStep("1/100", 0.01, 800, 1);
        host.dial = c.dial;
        host.advancedFlatBias = c.advanced;
        host.runner.apiState = c.apiState;
        host.control.OnStartPlan();
        const std::string shown = host.boxes.empty() ? "" : host.boxes.front();
        EXPECT_EQ(shown, c.box) << c.planType << " " << c.dial;
        EXPECT_EQ(host.runner.runner.IsBusy(), c.starts) << c.planType << " " << c.dial;
        if (!c.starts) {
            EXPECT_EQ(host.runner.apiState, c.apiAfter);
        }
        EXPECT_EQ(host.locked, c.starts);
    }
}

// The three starts share one host on purpose, as the reminders depend on the type of the plan that
// ran before.
TEST(CPlanStartStop, RemindersFollowThePlanTypesAndCancelStartsNothing)
{
    FakeStartHost host;
    host.runner.plan.m_PlanType = 2;
    host.runner.AddStep("0", 0, 800, 1);
    host.control.OnStartPlan();  // the first dark after start-up
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], std::string("Reminder|") + CPlanStartStop::kCoverReminder);
    EXPECT_EQ(std::string(host.runner.camera.m_captureSettings.m_strKindTag.Get()), "D_");

    host.boxes.clear();
    host.runner.plan.m_PlanType = 5;
    // The letter has to reach the focusing question. If the reminder took it, the question would
    // fall back to OK and the plan would start.
    host.answers = "n";
    host.control.OnStartPlan();
    EXPECT_EQ(host.boxes, (std::vector<std::string>{std::string("Reminder|") + CPlanStartStop::kUncoverReminder,
                                                    std::string("Warning|") + CPlanStartStop::kFocusingQuestion}));
    EXPECT_EQ(host.runner.CountLogs("Started Plan - Lights"), 1);
    // A cancelled start does not count as the last plan: the type stays at 2, the dark plan that
    // really ran.
    EXPECT_EQ(host.control.LastPlanType(), 2);

    host.boxes.clear();
    host.runner.plan.m_PlanType = 1;
    host.noiseRisk = true;
    host.runner.av = 2;
    // Cancelling the warning ends the start at once, so it remains the single box.
    host.answers = "n";
    host.control.OnStartPlan();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], std::string("Warning|") + CPlanStartStop::kDigic3Warning);
    EXPECT_FALSE(host.locked);
}

// The reminder's modal loop goes on handling the camera's messages: the body goes and comes back, a new
// connection that has not reported its settings yet, or with its dial turned.
TEST(CPlanStartStop, ABodyThatCameBackDuringAStartBoxIsCheckedAgain)
{
    struct Case {
        const char* what;
        // Whether the returned body has reported its settings; if not, the start ends with a log
        // line and no further box.
        bool ready;
        uint32_t dial;
        const char* box;  // the last box shown
        int notReadyLines;
    };
    const Case cases[] = {
        {"not reported yet", false, 3, "Reminder|Don't forget to Cover the telescope :)", 1},
        {"dial at Av", true, 2, "Error|Please set the camera in dial mode M (or B)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeStartHost host;
        host.runner.plan.m_PlanType = 2;
        host.runner.AddStep("0", 0, 800, 1);
        // Changes the camera while the reminder is up, after the checks made before the box have
        // already passed. Only a second check after the box can notice it.
        host.duringBox = [&host, &c] {
            host.runner.ready = c.ready;
            host.dial = c.dial;
        };
        host.control.OnStartPlan();
        EXPECT_EQ(host.runner.CountLogs("Started Plan - "), 0);
        EXPECT_EQ(host.runner.CountLogs("The camera has not reported its settings yet. Please try again in a moment."),
                  c.notReadyLines);
        // Calling back() on an empty vector is undefined, so this has to end the test first.
        ASSERT_FALSE(host.boxes.empty());
        EXPECT_EQ(host.boxes.back(), c.box);
        EXPECT_FALSE(host.locked);
        EXPECT_FALSE(host.control.StartInProgress());
    }
}

TEST(CPlanStartStop, ARefusedApiStartLeavesNoApiRequestBehind)
{
    FakeStartHost host;
    // Set by hand instead of through AskForApiCapture, as the plan needs a different exposure
    // here.
    host.runner.apiStart = true;
    host.runner.apiState = 2;
    host.dial = 1;
    CPlanStep& step = AddBuiltInStep(host.runner.apiPlan);
    step.m_Exp = "1/100";
    host.runner.apiPlan.m_PlanType = 1;
    host.control.OnStartPlan();
    // The client learns of the refusal from state 5; nobody may be at the screen to close a box.
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.runner.apiState, 5);
    // A request left standing would turn the user's next start into a run of the client's plan.
    EXPECT_FALSE(host.runner.apiStart);
    EXPECT_TRUE(host.runner.Logged("Sys:AT", 7));
}

TEST(CPlanStartStop, ShiftRunsEndlessRoundsThroughPostedRestartsUntilStop)
{
    FakeStartHost host;
    host.shift = true;
    host.runner.AddStep("0", 0, 800, 1);
    host.control.OnStartPlan();
    EXPECT_TRUE(host.runner.Logged("The plan will be executed until is stopped", 2));
    // The first round has already finished inside OnStartPlan and asked for the second.
    EXPECT_EQ(host.postedRestarts, 1);
    EXPECT_TRUE(host.locked) << "between rounds the controls stay locked";
    host.control.OnRestartPosted();
    EXPECT_TRUE(host.runner.Logged("The plan is restarted! Use the 'Stop' button to stop it. Round 2.", 2));
    EXPECT_EQ(host.postedRestarts, 2);
    // Stop arrives between rounds, when no run is active but a restart is already posted.
    host.control.OnStop();
    // The message cannot be called back, so it still arrives and must find the endless mode ended.
    // The count below stays at two rounds.
    host.control.OnRestartPosted();
    EXPECT_FALSE(host.locked);
    EXPECT_EQ(host.runner.CountLogs("Started Plan - Lights"), 2);
}

// Shift may be held for anything else while the client's request arrives: the capture is still one
// run of the built-in plan, and the user's plan does not follow it under the client's name.
TEST(CPlanStartStop, AnApiStartIsOneRunWhateverKeyIsHeld)
{
    FakeStartHost host;
    host.shift = true;
    host.runner.AddStep("0", 0, 800, 1);
    host.AskForApiCapture();
    host.control.OnStartPlan();
    EXPECT_FALSE(host.runner.Logged("The plan will be executed until is stopped", 2));
    EXPECT_FALSE(host.control.EndlessPlan());
    EXPECT_EQ(host.postedRestarts, 0);
    // Even a restart message that turns up anyway must not start the user's plan.
    host.control.OnRestartPosted();
    EXPECT_EQ(host.runner.CountLogs("Started Plan - Sys:AstroTortilla"), 1);
    EXPECT_EQ(host.runner.CountLogs("Started Plan - Lights"), 0);
    EXPECT_FALSE(host.locked);
}

TEST(CPlanStartStop, AnEndlessPlanThatFailsLeavesEndlessMode)
{
    FakeStartHost host;
    host.shift = true;
    host.runner.hasLiveView = false;  // an anti-vibration pause on a body without live view fails
    host.runner.av = 2;
    host.runner.AddStep("1/100", 0.01, 800, 1);
    host.control.OnStartPlan();
    // The run fails within OnStartPlan. Posting another round would repeat the same failure
    // without end.
    EXPECT_EQ(host.postedRestarts, 0);
    EXPECT_FALSE(host.control.EndlessPlan());
    EXPECT_FALSE(host.locked);
}

TEST(CPlanStartStop, StartPausesAndResumesARunningPlan)
{
    FakeStartHost host;
    // Keeps the run busy between the presses, so that the next two act on a running plan instead
    // of starting a new one.
    host.runner.settingAnswers = 0;
    host.runner.AddStep("1/100", 0.01, 800, 1);
    host.control.OnStartPlan();
    // The same command now asks for a hold, and the caption names what the next press will do.
    host.control.OnStartPlan();
    EXPECT_TRUE(host.runner.runner.m_HoldRequested);
    EXPECT_EQ(host.startCaption, "Resume");
    host.control.OnStartPlan();
    EXPECT_FALSE(host.runner.runner.m_HoldRequested);
    EXPECT_EQ(host.startCaption, "Pause");
}

TEST(CPlanStartStop, StopDuringThePlanDelayCancelsTheStart)
{
    FakeStartHost host;
    host.delay = 5;
    host.runner.AddStep("0", 0, 800, 1);
    host.control.OnStartPlan();
    // Checked before the lookup by index, which would itself create a missing entry.
    EXPECT_EQ(host.runner.timers.count(TIMER_PLAN_START), 1u);
    EXPECT_EQ(host.runner.timers[TIMER_PLAN_START], 5000u);
    EXPECT_TRUE(host.control.PlanDelayRunning());
    host.control.OnStop();
    EXPECT_EQ(host.runner.timers.count(TIMER_PLAN_START), 0u);
    EXPECT_FALSE(host.locked);
    // The client must not go on seeing a capture in progress after the cancelled delay.
    EXPECT_EQ(host.runner.apiState, 1);
    host.control.OnPlanStartTimer();  // a late expiry starts nothing
    EXPECT_EQ(host.runner.CountLogs("Started Plan - Lights"), 0);
}

TEST(CPlanStartStop, ACcdStartWaitsForThePlanDelayToo)
{
    FakeStartHost host;
    host.runner.settings.m_CameraType = 1;
    EXPECT_FALSE(host.control.DelayStart());   // no delay: the caller starts the runner itself
    // The result tells whether a start was waiting; here there was none.
    EXPECT_FALSE(host.control.CancelDelayedStart());

    host.delay = 3;
    // DelayStart is called directly, so the test sets the lock itself to see it released later.
    host.locked = true;
    ASSERT_TRUE(host.control.DelayStart());
    EXPECT_EQ(host.runner.timers[TIMER_PLAN_START], 3000u);
    // The delay ends: the CCD runner is asked to start; with no CCD camera it cannot, and the
    // controls unlock.
    host.control.OnPlanStartTimer();
    EXPECT_FALSE(host.control.PlanDelayRunning());
    EXPECT_EQ(host.runner.timers.count(TIMER_PLAN_START), 0u);
    EXPECT_FALSE(host.locked);

    // Stop during the delay cancels the start.
    host.locked = true;
    // Arming again also shows that the expired delay left nothing behind that blocks a new one.
    ASSERT_TRUE(host.control.DelayStart());
    EXPECT_TRUE(host.control.CancelDelayedStart());
    EXPECT_EQ(host.runner.timers.count(TIMER_PLAN_START), 0u);
    EXPECT_FALSE(host.locked);
}

TEST(CPlanStartStop, ACcdRunThatCannotStartUnlocksAndLeavesEndlessMode)
{
    // A plan without steps (or no camera): the CCD runner refuses the start.
    FakeStartHost host;
    host.runner.settings.m_CameraType = 1;
    host.runner.apiState = 2;
    host.locked = true;
    // The argument asks for endless mode. The fake merely records StartCcdPlan, so no run follows
    // and the mode has to be left again.
    host.control.StartCcdRun(true);
    EXPECT_TRUE(host.runner.Logged("The plan will be executed until is stopped", 2));
    EXPECT_FALSE(host.locked);
    EXPECT_FALSE(host.control.EndlessPlan());
    EXPECT_EQ(host.postedRestarts, 0);
    // State 2, set before the call, falls back to 1 once the start has failed.
    EXPECT_EQ(host.runner.apiState, 1);
}

TEST(CPlanStartStop, ACameraChangeCancelsAStartThatWaits)
{
    // The plan delay: the timer goes, the controls unlock, a late expiry starts nothing, and a capture
    // request that waited for the delay is gone with it.
    FakeStartHost host;
    host.delay = 5;
    host.runner.AddStep("0", 0, 800, 1);
    host.control.OnStartPlan();
    ASSERT_TRUE(host.locked);
    // Set after the delay has begun, to stand for a request that is still waiting when the camera
    // changes.
    host.runner.apiStart = true;
    host.control.CancelPendingStart();
    EXPECT_EQ(host.runner.timers.count(TIMER_PLAN_START), 0u);
    EXPECT_FALSE(host.control.StartInProgress());
    EXPECT_FALSE(host.locked);
    EXPECT_FALSE(host.namesReadOnly);
    EXPECT_FALSE(host.runner.apiStart);
    host.control.OnPlanStartTimer();
    EXPECT_EQ(host.runner.CountLogs("Started Plan - "), 0);

    // An endless plan's posted round: it finds nothing to start when it arrives.
    FakeStartHost endless;
    endless.shift = true;
    endless.runner.AddStep("0", 0, 800, 1);
    endless.control.OnStartPlan();
    // Makes sure a round is really pending; otherwise the cancel below would prove nothing.
    ASSERT_EQ(endless.postedRestarts, 1);
    endless.control.CancelPendingStart();
    EXPECT_FALSE(endless.locked);
    EXPECT_FALSE(endless.control.EndlessPlan());
    endless.control.OnRestartPosted();
    // The one line comes from the first round, before the cancel.
    EXPECT_EQ(endless.runner.CountLogs("Started Plan - Lights"), 1);
    EXPECT_FALSE(endless.locked);
}

// Describes a start that was accepted earlier and what the camera looks like when the run finally
// comes due.
struct LaterStartCase {
    const char* what;
    bool endless;       // the posted round of an endless plan, else the delayed start
    bool connected;     // the camera is there when the run starts
    uint32_t dial;      // its dial then
    const char* box;    // "" none
    bool api = false;   // the API client's start: a wrong dial is told by the API state
};

TEST(CPlanStartStop, TheDelayedStartAndTheNextRoundRunTheStartsChecksAgain)
{
    const LaterStartCase cases[] = {
        {"delay, camera gone", false, false, 3, ""},
        {"delay, dial turned to Av", false, true, 2, "Error|Please set the camera in dial mode M (or B)"},
        {"round, camera gone", true, false, 3, ""},
        {"round, dial turned to Av", true, true, 2, "Error|Please set the camera in dial mode M (or B)"},
        {"client's delay, dial turned to Av", false, true, 2, "", true},
    };
    for (const LaterStartCase& c : cases) {
        FakeStartHost host;
        host.shift = c.endless;
        // The endless rows run their first round at once and wait for the posted one, while the
        // others wait for the 5 s timer.
        host.delay = c.endless ? 0 : 5;
        host.runner.AddStep("0", 0, 800, 1);
        if (c.api)
            host.AskForApiCapture();
        host.control.OnStartPlan();
        ASSERT_TRUE(host.locked) << c.what;
        // The baseline is 1 for the endless rows, whose first round has run, and 0 for the delayed
        // ones. Comparing with it covers both.
        const int started = host.runner.CountLogs("Started Plan - ");
        // The camera changes only now, after the first checks have passed with it connected and
        // the dial at 3.
        host.runner.connected = c.connected;
        host.dial = c.dial;
        if (c.endless)
            host.control.OnRestartPosted();
        else
            host.control.OnPlanStartTimer();
        EXPECT_EQ(host.runner.CountLogs("Started Plan - "), started) << c.what;
        EXPECT_EQ(host.boxes.empty() ? "" : host.boxes.back(), std::string(c.box)) << c.what;
        EXPECT_FALSE(host.locked) << c.what;
        EXPECT_FALSE(host.control.EndlessPlan()) << c.what;
        EXPECT_FALSE(host.control.StartInProgress()) << c.what;
        // The request is dropped with the refused run, so it cannot attach itself to a later
        // start.
        EXPECT_FALSE(host.runner.apiStart) << c.what;
        if (c.api) {
            EXPECT_EQ(host.runner.apiState, 5) << c.what;
        }
    }
}

TEST(CPlanStartStop, ADelayedApiStartKeepsTheRequestForTheRunnerAndStartIsIgnoredMeanwhile)
{
    FakeStartHost host;
    host.delay = 3;
    // The user's plan has a name of its own, so the log shows which of the two plans was run.
    host.runner.AddStep("0", 0, 800, 20);
    host.AskForApiCapture();
    host.control.OnStartPlan();
    ASSERT_TRUE(host.control.PlanDelayRunning());
    // The request has to outlast the delay, because the runner picks the API plan by it when the
    // timer ends.
    EXPECT_TRUE(host.runner.apiStart);
    // The user's Start (its caption says "Pause") while the delay runs starts nothing of its own.
    host.control.OnStartPlan();
    // The ignored press leaves no log line, and the delay neither restarts nor changes its length.
    EXPECT_EQ(host.runner.CountLogs("Start Clicked"), 0);
    EXPECT_EQ(host.runner.timers[TIMER_PLAN_START], 3000u);
    host.control.OnPlanStartTimer();
    EXPECT_EQ(host.runner.CountLogs("Started Plan - Sys:AstroTortilla"), 1);
    EXPECT_EQ(host.runner.CountLogs("Started Plan - Lights"), 0);
    EXPECT_FALSE(host.runner.apiStart);
    // The tag follows the API plan: the user's light plan, also of type 1, gets "L_" instead.
    EXPECT_EQ(std::string(host.runner.camera.m_captureSettings.m_strKindTag.Get()), "ATL_");
}
