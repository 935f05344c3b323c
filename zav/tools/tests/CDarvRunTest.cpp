/*
 * Drives CDarvRun by hand and compares, line by line, what it asks of a recording host. The run is
 * a state machine over the analysis's m_State: a position is fixed, Step() acts on the new state,
 * and later Step() calls stand for expired timers or the user's Next. No real timer runs, so the
 * tests decide when time is over. The last test replaces the hand-set states with real frames,
 * letting the analysis call Step() through the host.
 */
#include <gtest/gtest.h>

#include "CDarvRun.h"
#include "ViewTimers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Records every call as one line, so a test reads the run's effects in order.
class FakeView : public CDarvRunHost, public CDarvAnalysisHost {
public:
    // Level 7 gets its own prefix so that the expected lines tell both kinds of log entry apart.
    void Log(const char* text, int level) override { Add(std::string(level == 7 ? "log7 " : "log ") + text); }
    // Runs the step at once, inside the analysis's OnFrame call. `run` must be set by then;
    // Fixture does that.
    void StepAutoDarv() override { run->Step(); }
    // Only noted; nothing fires later. A test plays the expiry by calling Step().
    void SetViewTimer(UINT_PTR id, UINT ms) override { Add("timer " + std::to_string(id) + " " + std::to_string(ms)); }
    // Kept apart from `calls`, so cancelled timers do not show up in the expected sequences.
    void KillViewTimer(UINT_PTR id) override { killed.push_back(id); }
    bool LiveViewOn() override { return liveView; }
    void StartLiveView() override
    {
        // The flag has to follow the request, because the run can ask LiveViewOn() afterwards.
        liveView = true;
        Add("live on");
    }
    void StopLiveView() override
    {
        liveView = false;
        Add("live off");
    }
    void ZoomOut() override { Add("zoom out"); }
    void EnableCaptureButtons(bool enable) override { Add(enable ? "capture on" : "capture off"); }
    void EnableZoomButtons(bool in, bool out) override
    {
        // Gives "zoom +" for zooming in only, "zoom -" for out only, "zoom +-" for both and "zoom
        // off" for neither.
        Add(std::string("zoom ") + (in ? "+" : "") + (out ? "-" : "") + (in || out ? "" : "off"));
    }
    void EnableCameraStart(bool enable) override { Add(enable ? "start on" : "start off"); }
    bool CameraConnected() override { return connected; }
    void EnableMountControls(bool enable) override { Add(enable ? "mount on" : "mount off"); }
    void DriveWest() override { Add("drive west"); }
    void DriveEast() override { Add("drive east"); }
    void StopDrive() override { Add("drive stop"); }
    int Hemisphere() override { return hemisphere; }
    bool AltitudeChosen() override { return altitude; }
    void EnableDarvPanelButtons(bool running) override { Add(running ? "panel running" : "panel idle"); }
    void EnableNextButton(bool enable) override { Add(enable ? "next on" : "next off"); }
    void ShowPrompt(const char* text) override { Add(std::string("prompt ") + text); }
    void ShowCountdownLine(const char* text) override { Add(std::string("count ") + text); }

    void Add(const std::string& line) { calls.push_back(line); }
    // The calls since the last look.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        // The swap leaves `calls` empty, so the next look sees new lines only.
        taken.swap(calls);
        return taken;
    }

    CDarvRun* run = nullptr;
    bool liveView = false;
    bool connected = true;
    bool altitude = false;
    int hemisphere = 0;
    std::vector<std::string> calls;
    std::vector<UINT_PTR> killed;
};

struct Fixture {
    // Members are built in declaration order: the view, the analysis that refers to it, then the
    // run that refers to both. The view's pointer back to the run can therefore be set only in the
    // body.
    Fixture(float drift = 120.0f) : analysis(view, drift), run(view, analysis) { view.run = &run; }
    // The analysis fixing a position: the state it leaves, then the view's step.
    void Fix(int state)
    {
        // Stands in for a finished batch, which leaves gathering + 2: 3, 9, 14 or 19.
        analysis.m_State = state;
        run.Step();
    }
    FakeView view;
    CDarvAnalysis analysis;
    CDarvRun run;
};

using Lines = std::vector<std::string>;
const std::string kTrack = "timer " + std::to_string(TIMER_DARV_TRACK) + " 100";
// Builds the expected line for the drive timer; it does not step the run.
std::string Step(int ms)
{
    return "timer " + std::to_string(TIMER_DARV_STEP) + " " + std::to_string(ms);
}
}  // namespace

// The drift of 120 s is split into drives of a half, a half and a quarter: 60000, 60000 and 30000
// ms. The first goes west, the other two east.
TEST(CDarvRun, AutomaticRunWalksTheStatesWithTheDriveDurations)
{
    Fixture f;
    f.run.Start(false);
    EXPECT_EQ(f.view.Take(), (Lines{"panel running", "live on", "zoom out", "zoom out", "capture off", "zoom off",
                                    "log Gathering data for Position 1.", "log7 DRAV Start. Drift:120"}));
    EXPECT_EQ(f.analysis.m_State, 1);

    f.Fix(3);
    // The mount controls are switched off here and stay off through the second position; "mount
    // on" comes back once the third is reached.
    EXPECT_EQ(f.view.Take(), (Lines{"live off", "start off", "mount off", kTrack,
                                    "log Position 1 fixed! Moving the mount to Position 2."}));
    f.run.Step();   // the track timer
    EXPECT_EQ(f.view.Take(), (Lines{"drive west", Step(60000)}));
    EXPECT_TRUE(f.run.Driving());
    f.run.Step();   // the drive's time is over
    EXPECT_EQ(f.view.Take(), (Lines{"drive stop", "live on", "zoom off", "log Position 2 reached! Gathering data."}));
    EXPECT_EQ(f.analysis.m_State, 7);

    f.Fix(9);
    EXPECT_EQ(f.view.Take(), (Lines{"live off", "start off", kTrack,
                                    "log Position 2 fixed! Moving the mount to Position 3."}));
    // The track timer has expired, so the mount starts moving; the step after it ends the drive.
    f.run.Step();
    EXPECT_EQ(f.view.Take(), (Lines{"drive east", Step(60000)}));
    f.run.Step();
    EXPECT_EQ(f.view.Take(), (Lines{"drive stop", "mount on", "live on", "zoom off",
                                    "log Position 3 reached! Gathering data."}));
    EXPECT_EQ(f.analysis.m_State, 12);

    f.Fix(14);
    EXPECT_EQ(f.view.Take().back(), "log Position 3 fixed! Moving the mount to Position 4.");
    f.run.Step();
    EXPECT_EQ(f.view.Take(), (Lines{"drive east", Step(30000)}));
    f.run.Step();
    EXPECT_EQ(f.view.Take().back(), "log Position 4 reached! Gathering data.");
    EXPECT_EQ(f.analysis.m_State, 17);

    // Set just before the final step, which shows that the axis named in the closing advice is
    // read at the end and not at Start.
    f.view.altitude = true;
    f.Fix(19);
    EXPECT_EQ(f.view.Take(), (Lines{"capture on", "zoom +", "log DARV calculation done!",
                                    "log Center the star in the red circle making only Altitude (up/down) corrections!",
                                    "panel idle"}));
    f.analysis.m_State = 13;   // a step in one of the analysis's own states does nothing
    f.run.Step();
    EXPECT_TRUE(f.view.Take().empty());
}

// Both ways out must halt a moving mount first, cancel the drive timer and leave state -1. Stop
// then restores the controls; Abort touches no buttons and logs nothing.
TEST(CDarvRun, StopOrExitDuringADriveStopsTheMount)
{
    for (bool exiting : {false, true}) {
        Fixture f(90.0f);
        f.run.Start(false);
        f.Fix(3);
        f.run.Step();
        f.view.Take();
        ASSERT_TRUE(f.run.Driving());
        if (exiting)
            f.run.Abort();
        else
            f.run.Stop();
        const Lines lines = f.view.Take();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "drive stop") << exiting;
        EXPECT_FALSE(f.run.Driving());
        EXPECT_EQ(f.analysis.m_State, -1);
        // Without this cancellation, a late expiry could still step a run that has ended.
        EXPECT_NE(std::find(f.view.killed.begin(), f.view.killed.end(), TIMER_DARV_STEP), f.view.killed.end());
        if (!exiting) {
            EXPECT_EQ(lines, (Lines{"drive stop", "mount on", "capture on", "zoom +", "log DARV Stopped!", "panel idle"}));
        } else {
            EXPECT_EQ(lines, (Lines{"drive stop"}));
        }
    }
    // Not connected: the stop leaves the capture buttons off; no drive, nothing to stop.
    Fixture f;
    f.view.connected = false;
    f.run.Start(false);
    f.view.Take();
    f.run.Stop();
    EXPECT_EQ(f.view.Take(), (Lines{"mount on", "capture off", "zoom off", "log DARV Stopped!", "panel idle"}));
}

// Hemisphere 1 swaps the directions: E then W, instead of W then E. The user moves the mount, so
// no drive calls appear, and each Next press or expired timer is one Step().
TEST(CDarvRun, ManualRunPromptsByHemisphereAndCountsTheDriftDown)
{
    for (int hemisphere : {0, 1}) {
        Fixture f;
        f.view.hemisphere = hemisphere;
        const std::string first = hemisphere == 1 ? "E" : "W";
        const std::string second = hemisphere == 1 ? "W" : "E";
        const auto name = [](const std::string& d) { return std::string(d == "E" ? "East" : "West"); };
        f.run.Start(true);
        Lines lines = f.view.Take();
        EXPECT_EQ(lines[7], "log7 Manual DRAV Start. Drift:120");
        EXPECT_EQ(lines.back(), "prompt Next: Move " + name(first));

        // The run pauses here: Next is enabled and the countdown cleared, but no timer starts
        // until the user presses it.
        f.Fix(3);
        EXPECT_EQ(f.view.Take(), (Lines{"live off", "start off", "next on", "count ",
                                        "log Position 1 fixed! Moving the mount to Position 2."}));
        f.run.Step();   // "next": the user started the move
        // Two timers run side by side: one ends the move after half the drift, the other ticks
        // each second for the countdown line.
        EXPECT_EQ(f.view.Take(), (Lines{"prompt Next: Live View", "next off",
                                        "timer " + std::to_string(TIMER_MANUAL_DARV_STEP) + " 60000",
                                        "timer " + std::to_string(TIMER_MANUAL_DARV_COUNTDOWN) + " 1000"}));
        EXPECT_EQ(f.analysis.m_State, 21);
        // Shows the value first and counts down afterwards, so two ticks give 060 and 059.
        f.run.ShowCountdown(0);
        f.run.ShowCountdown(0);
        EXPECT_EQ(f.view.Take(), (Lines{"count 060\" " + first, "count 059\" " + first}));
        f.run.Step();   // the drift time is over
        EXPECT_EQ(f.view.Take(), (Lines{"next on", "count STOP " + first}));
        f.run.Step();   // "next": the user stopped the mount
        EXPECT_EQ(f.view.Take(), (Lines{"count ", "next off", "live on", "log Position 2 reached! Gathering data.",
                                        "prompt Next: Move " + name(second)}));
        EXPECT_EQ(f.analysis.m_State, 7);

        // Jumps from state 7 straight to 14, past the second move; the run works from m_State, so
        // the skipped steps need no replay.
        f.Fix(14);
        f.run.Step();
        EXPECT_EQ(f.view.Take().back(), "timer " + std::to_string(TIMER_MANUAL_DARV_COUNTDOWN) + " 1000");
        // A quarter of the drift, 120 / 4 = 30, replaces what the earlier 60-second countdown had
        // left.
        EXPECT_EQ(f.run.CountdownSeconds(), 30);
        f.run.Step();
        f.run.Step();
        EXPECT_EQ(f.view.Take().back(), "prompt Next:");
        EXPECT_EQ(f.analysis.m_State, 17);

        // Does the work of a stop and then puts the opening prompt back, which has to be the last
        // line.
        f.run.ResetManualPanel();
        Lines reset = f.view.Take();
        EXPECT_NE(std::find(reset.begin(), reset.end(), "log DARV Stopped!"), reset.end());
        EXPECT_EQ(reset.back(), "prompt Next: Az or Alt");
        EXPECT_EQ(f.analysis.m_State, -1);
    }
}

TEST(CDarvRun, TheAnalysisDrivesTheRunThroughItsFourPoints)
{
    // The whole automatic run against the real analysis: frames in, mount moves out.
    Fixture f(120.0f);
    CBitmapEx frame;
    frame.Create(16, 16);
    frame.Clear(0);
    // Index 40 in a frame 16 wide is row 2, column 8. The same frame serves all four batches, so
    // the points coincide; only the states and moves matter here.
    frame.GetPixels()[40] = 0x00FFFFFF;
    f.run.Start(false);
    const int next[] = {7, 12, 17, 19};
    int index = 0;
    for (int gathering : {1, 7, 12, 17}) {
        // If a batch began in another state its frames would be ignored, so the test stops here
        // instead of going on.
        ASSERT_EQ(f.analysis.m_State, gathering);
        for (int i = 0; i < 12; ++i)
            f.analysis.OnFrame(frame);
        // The track and drive timers expire in turn until the next gathering.
        for (int guard = 0; f.analysis.m_State != next[index] && guard < 5; ++guard)
            f.run.Step();
        ++index;
    }
    std::vector<std::string> moves;
    // `calls` has not been taken since Start, so it holds the whole run. rfind(prefix, 0) == 0
    // tests whether a line starts with the prefix, which keeps just the drives and their timers.
    for (const std::string& line : f.view.calls)
        if (line.rfind("drive", 0) == 0 || line.rfind("timer " + std::to_string(TIMER_DARV_STEP), 0) == 0)
            moves.push_back(line);
    EXPECT_EQ(moves, (Lines{"drive west", Step(60000), "drive stop", "drive east", Step(60000), "drive stop",
                            "drive east", Step(30000), "drive stop"}));
    EXPECT_EQ(f.analysis.m_State, 19);
}
