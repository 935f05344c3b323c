#pragma once
// The capture-plan runner: a state machine with one step function per camera kind. It never blocks
// waiting for the camera: each call of StepDSLR does the work of one state, records the next state and
// the kind of wake-up it expects (m_Wait), and returns. Plan starts, the view's timers, the
// camera's events (CCameraEventHandler), the guiding link and the stop command advance it with numbered
// events. Everything runs on the user-interface thread.
//
// How it works
// - A state that can go on at once returns a continuation instead of calling StepDSLR again, and one
//   loop runs the chain: a plan of frames that complete at once (zero-second exposures, no pauses)
//   runs to its end without the stack growing. A StepDSLR or ContinueAfterDownload that arrives while
//   a chain runs (a camera that answers inside FireAction, an endless plan restarted from Stop) is
//   queued and run by the same loop once the current state is done.
// - The runner waits for the camera as long as the camera takes (a long bulb frame with in-camera
//   noise reduction delivers its image only after a dark frame of the same length): the user ends a
//   wait with Stop, and RequestStop ends a run that waits for a property report or a transfer at once.
#include "CCcdStepMachine.h"
#include "CPlan.h"
#include "CPlanRunFields.h"
#include "CString.h"
#include "IPlanRunnerHost.h"

#include <cstdint>
#include <ctime>
#include <deque>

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
    kWaitCommand = CPlanRunFields::kWaitCommand,
};

// Appends the one step of a built-in plan (the single shot, the API exposure): Count 1, Pause 0,
// Quality 1, WaitCommand 0, Filter -1, no command; the caller sets the exposure and ISO.
CPlanStep& AddBuiltInStep(CPlan& plan);

// The record of the run (CPlanRunFields) is shared with the CCD step machine, which the runner owns and
// hands the CCD camera's events, starts and timers to.
class CPlanRunner : public CPlanRunFields {
public:
    explicit CPlanRunner(IPlanRunnerHost& host);
    CPlanRunner(const CPlanRunner&) = delete;
    CPlanRunner& operator=(const CPlanRunner&) = delete;

    bool IsBusy() const { return m_State != 0 || m_Wait != 0; }
    // The camera connected or went: the run ends where it stands, its timers with it, without the
    // stop's log line and without the restart an ended plan gets.
    void DropRun();
    // Runs the DSLR state for `event`; hands it to StepCCD when the camera kind is not the DSLR.
    // False, changing nothing, when the state does not take the event.
    bool StepDSLR(int event);
    // The CCD camera's road (CCcdStepMachine on the same record).
    bool StepCCD(int event) { return m_Ccd.StepCCD(event); }
    bool ResumeAfterTransferCCD() { return m_Ccd.ResumeAfterTransferCCD(); }
    bool StartPlanCCD() { return m_Ccd.StartPlanCCD(); }
    bool StartCCD() { return m_Ccd.StartCCD(); }
    bool CanStartCcdCheck() { return m_Ccd.CanStartCcdCheck(); }
    bool CanStartCcdBulbCheck() { return m_Ccd.CanStartCcdBulbCheck(); }
    // The stop command for the CCD camera: marks the request, then ends the running exposure the
    // fastest way the camera allows (stopped: its frame is still saved; aborted: none), cuts a pause
    // short, and stops a held run or one waiting for a dither or the wheel at once. A run waiting for
    // the image of a finished frame saves it first (CCcdStepMachine::StopWhileWaiting). A camera that
    // can neither stop nor abort exposures stops the run at once.
    void RequestStopCCD();
    // The same when ZAV closes: nothing can wait for an image any more, so the image wait ends too.
    void StopCcdForClose();
    // Whether the CCD camera kind is in use: then the frame pause and the CCD timers go to its machine.
    bool CcdKind();

    bool StartPlanDSLR();
    bool StartDSLR();
    bool CanStartCheck() { return StartCheck(false); }
    bool CanStartBulbCheck() { return StartCheck(true); }
    bool CheckMirrorLockup();
    // Goes on after the current frame's image has been stored. Only in state 5 or 11.
    bool ContinueAfterDownload();
    // To idle: logs "Stopped" and lets the view restart or unlock.
    void Stop();
    // The camera refused a property value (its set command failed, or was dropped after its busy
    // retries). When the run waits for that property's report, which will never come, and the set was
    // its own (`requester`, the value cell its set_ action pointed at), the refusal is logged and the run
    // stops; false otherwise. Another's set of the same property (the end-of-plan restore of the ISO, a
    // selector's choice) leaves the run alone.
    bool SettingRefused(uint32_t propertyId, const void* requester);
    // The value cell this runner's set_ actions point at.
    const void* OwnSetRequester() const { return &m_Code; }
    // The stop command: marks the request, and ends at once what would otherwise wait for it: a run
    // waiting for a property report or a transfer, or a paused plan. A running bulb exposure is ended
    // (event 7), a pause between frames cut short (event 9); the states then stop at their checks.
    void RequestStop();
    // The after-frame command the plan waits for has ended (the host polls its process): the machine
    // of the camera kind in use goes on where the command held it. Nothing when the plan was stopped.
    void OnAfterFrameCommandEnded();
    // The runner's own view timers: the anti-vibration pause, the frame pause and the exposure end. Each stops itself (a one-shot) and steps the machine. False for other ids.
    bool OnTimer(UINT_PTR id);

    // The code of the shutter-speed row for an exposure text (and its twin), or -1.
    int FindShutterSpeed(const CString& text, int* twin);

    // Status-strip services, once per refresh.
    int PlanMinutesLeft(bool keep);
    int PlanFrameTotal() const;
    int TickPhaseSeconds();

    // The rest of the record is CPlanRunFields (m_BulbSeconds -1: a window timer ends the bulb exposure).
    // The plan that runs: the runner's own copy of the plan it was started with (m_RunPlan), so that
    // the plans editor's OK, which replaces the configuration's plans, cannot pull it away mid-run.
    CPlan* m_pPlan = nullptr;
    int m_ExposureSecondsLeft = 0;

private:
    // What a state did: its result, or an event to run next in the same loop.
    struct Outcome {
        bool result;
        int next;   // 0: the chain ends here
    };
    // The continuation after a download, as an event of the chain loop.
    static constexpr int kContinueAfterDownload = kResumeAfterImage;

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

    void StopCcd(bool closing);
    bool StartCheck(bool bulb);
    bool StartWithPlan(CPlan* plan, const char* banner, bool setKindAndGrouping);
    void FinishPlan(bool reopenCable);
    void UndoMirrorAfterStop(bool atExposureStart);
    void UpdatePlanEstimate();
    void SetTemperatureSuffix();
    void CloseShutter();
    Outcome OpenShutter();
    CString FrameLine() const;

    void KillPlanTimers();

    const CPlanStep& CurrentStep() const;
    bool ZeroExposure() const;
    bool FirstGeneration();

    IPlanRunnerHost& m_Host;
    CPlan m_RunPlan;
    CCcdStepMachine m_Ccd{m_Host, *this};
    bool m_Stepping = false;
    std::deque<int> m_Queued;           // StepDSLR events that arrived while a chain ran
    uint32_t m_Code = 0;                // storage of the value the last set_ action pointed at
};
