#pragma once
// The capture-plan runner: a state machine with one step function per camera kind. It never blocks
// waiting for the camera: each call of StepDSLR does the work of one state, records the next state and
// the kind of wake-up it expects (m_Wait), and returns. Plan starts, the view's timers (CTimerActions), the
// camera's events (CCameraEventHandler), the guiding link and the stop command advance it with numbered
// events. Everything runs on the user-interface thread.
//
// How it works
// - A state that can go on at once returns a continuation instead of calling StepDSLR again, and one
//   loop runs the chain: a plan of frames that complete at once (zero-second exposures, no pauses)
//   runs to its end without the stack growing. A StepDSLR or ContinueAfterDownload that arrives while
//   a chain runs (a camera that answers inside FireAction, an endless plan restarted from Stop) is
//   queued and run by the same loop once the current state is done.
// - Waiting for the camera is never endless: RequestStop ends a run that waits for a property report
//   or a transfer at once, and while the runner waits for the camera TIMER_PLAN_WATCHDOG runs
//   (60 s, or the exposure plus 60 s); its expiry logs a level-1 line and stops the plan.
#include "CString.h"
#include "IPlanRunnerHost.h"

#include <cstdint>
#include <ctime>
#include <deque>

class CPlan;
class CPlanCCD;
class CPlanStep;

// Events of StepDSLR.
enum PlanEvent {
    kEventStepStart = 1,
    kEventIsoChanged = 2,
    kEventAvCheck = 4,
    kEventExposureStart = 5,
    kEventAvPauseOver = 6,
    kEventExposureOver = 7,
    kEventAfterFrame = 8,
    kEventNextFrame = 9,
    kEventQualityChanged = 11,
};

// Wait kinds (m_Wait).
enum PlanWait {
    kWaitNone = 0,
    kWaitRunOn = 12,
    kWaitEvent = 13,
    kWaitDownload = 14,
};

// Appends the one step of a built-in plan (the single shot, the API exposure): Count 1, Pause 0,
// Quality 1, WaitCommand 0, Filter -1, no command; the caller sets the exposure and ISO.
CPlanStep& AddBuiltInStep(CPlan& plan);

class CPlanRunner {
public:
    explicit CPlanRunner(IPlanRunnerHost& host);
    CPlanRunner(const CPlanRunner&) = delete;
    CPlanRunner& operator=(const CPlanRunner&) = delete;

    bool IsBusy() const { return m_State != 0 || m_Wait != 0; }
    // Runs the DSLR state for `event`; hands it to StepCCD when the camera kind is not the DSLR.
    // False, changing nothing, when the state does not take the event.
    bool StepDSLR(int event);
    // The CCD machine is not part of this runner yet: it refuses every event.
    bool StepCCD(int event);
    bool ResumeAfterTransferCCD() { return false; }
    bool StartPlanCCD() { return false; }

    bool StartPlanDSLR();
    bool StartDSLR();
    bool CanStartCheck() { return StartCheck(false); }
    bool CanStartBulbCheck() { return StartCheck(true); }
    bool CheckMirrorLockup();
    // Goes on after the current frame's image has been stored. Only in state 5 or 11.
    bool ContinueAfterDownload();
    // To idle: logs "Stopped" and lets the view restart or unlock.
    void Stop();
    // The stop command: marks the request, and ends at once what would otherwise wait for it: a run
    // waiting for a property report or a transfer, or a paused plan. A running bulb exposure is ended
    // (event 7), a pause between frames cut short (event 9); the states then stop at their checks.
    void RequestStop();
    // TIMER_PLAN_WATCHDOG expired.
    void OnWatchdog();
    // The runner's own view timers: the anti-vibration pause, the frame pause, the exposure end and
    // the watchdog. Each stops itself (a one-shot) and steps the machine. False for other ids.
    bool OnTimer(UINT_PTR id);

    // The code of the shutter-speed row for an exposure text (and its twin), or -1.
    int FindShutterSpeed(const CString& text, int* twin);

    // Status-strip services, once per refresh.
    int PlanMinutesLeft(bool keep);
    int PlanFrameTotal() const;
    int TickPhaseSeconds();

    int m_State = 0;
    int m_Wait = 0;
    bool m_StopRequested = false;
    bool m_HoldRequested = false;
    bool m_Bulb = false;
    CPlan* m_pPlan = nullptr;           // not owned
    CPlanCCD* m_pPlanCCD = nullptr;     // not owned
    int m_Step = -1;
    int m_Frame = -1;
    int m_FramesDone = 0;
    int m_PhaseSeconds = 0;
    int m_BulbSeconds = 0;              // -1: a window timer ends the bulb exposure
    int m_ExposureSecondsLeft = 0;
    int m_PlanSecondsLeft = 0;
    time_t m_LastExposureStart = 0;
    bool m_Resumed = false;

private:
    // What a state did: its result, or an event to run next in the same loop.
    struct Outcome {
        bool result;
        int next;   // 0: the chain ends here
    };
    // The continuation after a download, as an event of the chain loop.
    static constexpr int kContinueAfterDownload = -1;

    static Outcome Done(bool result) { return {result, 0}; }
    static Outcome Then(int event) { return {true, event}; }

    bool RunGuarded(int event);
    bool RunChain(int event);
    Outcome RunState(int event);
    Outcome ContinueAfterDownloadStep();

    Outcome StateIso(int event);
    Outcome StateQuality(int event);
    Outcome StateShutterSpeed(int event);
    Outcome StateAvCheck(int event);
    Outcome StateAvPause(int event);
    Outcome StateExposureStart(int event);
    Outcome StateExposureEnd(int event);
    Outcome StateAfterFrame(int event);
    Outcome StateNextFrame(int event);

    bool StartCheck(bool bulb);
    bool StartWithPlan(CPlan* plan, const char* banner, bool setKindAndGrouping);
    void FinishPlan(bool reopenCable);
    void UndoMirrorAfterStop(bool atExposureStart);
    void UpdatePlanEstimate();
    void SetTemperatureSuffix();
    void CloseShutter();
    Outcome OpenShutter();
    CString FrameLine() const;

    bool WaitingForCamera() const;
    void UpdateWatchdog();
    void DisarmWatchdog();
    void KillPlanTimers();

    const CPlanStep& CurrentStep() const;
    bool ZeroExposure() const;
    bool FirstGeneration();

    IPlanRunnerHost& m_Host;
    bool m_Stepping = false;
    std::deque<int> m_Queued;           // StepDSLR events that arrived while a chain ran
    int m_WatchState = 0;               // the (state, wait) the watchdog was armed for
    int m_WatchWait = 0;
    uint32_t m_Code = 0;                // storage of the value the last set_ action pointed at
};
