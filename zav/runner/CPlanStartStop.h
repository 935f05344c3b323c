#pragma once
// The Start, Stop and plan-end commands of the DSLR panel (and the rounds of the CCD panel's plans):
// the checks and reminders before a plan
// starts, the controls locked while it runs, the pause and resume of a running plan, the fastest stop
// the camera allows, and at the end either a new round (endless mode, Shift held at Start) or the
// controls unlocked and the camera's settings put back.
//
// How it works: the view forwards its OnStartPlan, OnStop and RestartPlan here, and the plan-delay
// timer and the posted restart message. A new endless round never starts inside the runner's own
// stop: RestartPlan posts it, and the round starts from the message loop. A plan that ended by a
// failure (not with its last frame) leaves endless mode. The delayed start and a posted round run the
// start's checks again before the runner starts, and a camera change cancels both.
#include "IPlanStartHost.h"

class CPlanRunner;

class CPlanStartStop {
public:
    static constexpr const char* kDialAv = "Please set the camera in dial mode AV";
    static constexpr const char* kDialManual = "Please set the camera in dial mode M (or B)";
    static constexpr const char* kMixedExposures =
        "The selected plan contains a mix of exposures under (M dial mode) and over 1s (B dial mode). Please group "
        "the exposures into two plans.";
    static constexpr const char* kDigic3Warning =
        "You are using combination of Digic 3 camera (or model 1100D/T3), Virtual long exposure control and "
        "anti-vibration pause greater than 0s. This can be the reason to have more noise and amp glow in your "
        "images.\n\nMaybe it will be better to set the anti-vibration pause to 0s. Do you want to continue?";
    static constexpr const char* kCoverReminder = "Don't forget to Cover the telescope :)";
    static constexpr const char* kUncoverReminder = "Don't forget to Uncover the telescope :)";
    static constexpr const char* kFocusingQuestion =
        "This is a Focusing plan! ZAV will not store usable images!!! Do you want to continue?";

    CPlanStartStop(IPlanStartHost& host, CPlanRunner& runner) : m_Host(host), m_Runner(runner) {}

    void OnStartPlan();
    void OnStop();
    // The CCD panel's start, once its own checks and reminders have passed and it has locked its
    // controls: the plan runs once or, `endless`, round after round until stopped. A start that fails
    // unlocks the controls again.
    void StartCcdRun(bool endless);
    // The CCD panel's Stop: the running round is the last.
    void LeaveEndlessMode() { m_EndlessPlan = false; }
    // The runner's end of a plan (finished or stopped).
    void RestartPlan();
    // The posted continuation of RestartPlan in endless mode.
    void OnRestartPosted();
    // TIMER_PLAN_START expired: the delayed start.
    void OnPlanStartTimer();
    // With a plan delay set: waits for TIMER_PLAN_START, which then starts the runner of the camera
    // kind in use; false when there is no delay and the caller starts the runner itself.
    bool DelayStart();
    // Stop during the plan delay: the start is cancelled and the controls unlock; false when no start
    // was waiting.
    bool CancelDelayedStart();
    // The camera went or another came: a start still waiting for its delay or an endless plan's next
    // round is cancelled, and the controls unlock.
    void CancelPendingStart();

    // What the end of a run brings back (ISO, shutter speed, quality row); a single exposure run by the
    // plan runner sets it as a plan start does.
    void RememberCameraSettings(int qualityRow, int tv, int iso)
    {
        m_SavedQualityRow = qualityRow;
        m_SavedTv = tv;
        m_SavedIso = iso;
    }

    bool PlanDelayRunning() const { return m_PlanDelayRunning; }
    // A start is between its first check and the runner: in its boxes, waiting for its delay, or an
    // endless plan's next round posted. The API server answers a capture request then as it does while
    // a plan runs.
    bool StartInProgress() const { return m_Starting || m_PlanDelayRunning || m_RestartPending; }
    // The status strip counts the delay's seconds.
    int& PlanDelaySeconds() { return m_PlanDelaySeconds; }
    bool EndlessPlan() const { return m_EndlessPlan; }
    int PlanRound() const { return m_PlanRound; }
    int LastPlanType() const { return m_LastPlanType; }

private:
    void StartDslrPlan();
    bool PauseOrResume();
    // `clientAsks`: the API client asked for the start; it is told by the API state, not by a box.
    bool DialAllowsStart(const CPlan& plan, bool clientAsks);
    bool AskBeforeStart(const CPlan& plan, int antiVibration, int trigger);
    bool Ask(const char* caption, const char* text, int style);
    void PrepareCapture(const CPlan& plan, bool api);
    void RememberCameraSettings();
    void StartRunner();
    void StartLaterRun();
    bool StillStartable();
    void Unlock();
    void ShowError(const char* text);

    IPlanStartHost& m_Host;
    CPlanRunner& m_Runner;
    int m_LastPlanType = 1;
    bool m_EndlessPlan = false;
    int m_PlanRound = 1;
    int m_SavedTv = 0;
    int m_SavedIso = 0;
    int m_SavedQualityRow = -1;
    bool m_PlanDelayRunning = false;
    int m_PlanDelaySeconds = 0;
    bool m_RestartPending = false;
    bool m_Starting = false;
    bool m_BoxShown = false;
};
