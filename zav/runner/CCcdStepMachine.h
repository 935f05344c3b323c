#pragma once
// The plan runner's step machine for the ASCOM CCD camera. Each call of StepCCD does the work of one
// state on the runner's record (CPlanRunFields), records the next state and the wake-up it expects,
// and returns; plan starts, the view's CCD timers (OnTimer), the saved image (ResumeAfterTransferCCD)
// and the stop command advance it with numbered events.
//
// How it works
// - A state that goes on at once hands the next event back to one loop instead of calling StepCCD
//   again, so a plan of frames that complete at once runs to its end without the stack growing.
// - Per frame: binning (state 0), exposure check (20), the first step's filter (2, or 21 while the
//   wheel turns), the exposure start (15) and its end (5, or 11 without an exposure), the image poll
//   with the save, then after the frame (6: the next step's filter already turns during the pause,
//   22) and the pause (9, or 19 while a dither runs).
// - A frame whose exposure was stopped is still downloaded and saved (named "Incomplete_"); the plan
//   stops at the next check. An aborted exposure gives no image, so the plan stops at once. A stop that
//   arrives inside the exposure start (a driver call that lets messages through) stops or aborts that
//   exposure as soon as the call is back.
// - A driver call may let window messages through (an out-of-process driver pumps them while the call
//   runs), so a timer or a command can arrive while a state or the image save is still at work. Such
//   an event is queued and runs once the current chain has ended; a stop asked for then is left to
//   the chain's next stop check. The image poll and the wheel timers call the driver under the same
//   guard: an expiry that comes while one of them waits for its answer is dropped (the timer comes
//   again), so one frame is never started, saved or reported twice.
// - The wait for the wheel ends with Stop at once: nothing else would end it when the wheel never
//   reports a position. The wait for the image goes on after Stop, because the camera has finished the
//   frame (or the stopped part of it) and is reading it out: the image is saved and reported, then the
//   plan stops. That wait ends without a frame only when the driver cannot give one: its ImageReady
//   read fails at the stop, or no image has come kImageAfterStopSeconds after it. Without a stop, a poll
//   whose driver keeps failing (an error, not "not ready yet") for more than kImageErrorLimitSeconds
//   ends the run as a failed step.
#include "CPlanCCD.h"
#include "CPlanRunFields.h"
#include "CString.h"
#include "ICcdStepHost.h"

#include <deque>

class CCameraCCD;
class CPlanStepCCD;

class CCcdStepMachine {
public:
    // Events.
    static constexpr int kEventStepStart = 1;
    static constexpr int kEventExposureStart = 5;
    static constexpr int kEventExposureOver = 7;
    static constexpr int kEventAfterFrame = 8;
    static constexpr int kEventNextFrame = 9;
    static constexpr int kEventSetExposure = 12;
    static constexpr int kEventFirstFilter = 13;
    static constexpr int kEventFilterReached = 15;
    // Wait kinds.
    static constexpr int kWaitNone = 0;
    static constexpr int kWaitRunOn = 12;
    static constexpr int kWaitEvent = 13;
    static constexpr int kWaitDownload = 14;
    // The states that wait for the filter wheel: the first step's filter, the next step's filter.
    static constexpr int kStateWheelFirst = 21;
    static constexpr int kStateWheelNext = 22;
    static constexpr int kWaitCommand = CPlanRunFields::kWaitCommand;
    // The view's timers this machine sets and handles.
    static constexpr UINT_PTR TIMER_FRAME_PAUSE = 11003;
    static constexpr UINT_PTR TIMER_FILTER_WAIT = 11022;
    static constexpr UINT_PTR TIMER_CCD_EXPOSURE = 11023;
    static constexpr UINT_PTR TIMER_CCD_IMAGE_POLL = 11024;
    static constexpr UINT_PTR TIMER_FILTER_WAIT2 = 11026;
    static constexpr UINT kImagePollMs = 500;
    static constexpr UINT kFilterWaitMs = 2000;
    static constexpr time_t kImageErrorLimitSeconds = 60;
    static constexpr time_t kImageAfterStopSeconds = 60;

    CCcdStepMachine(ICcdStepHost& host, CPlanRunFields& run);
    CCcdStepMachine(const CCcdStepMachine&) = delete;
    CCcdStepMachine& operator=(const CCcdStepMachine&) = delete;

    // Runs the state in m_State for `event`; false, changing nothing, when the state does not take it.
    bool StepCCD(int event);
    bool StartPlanCCD();
    bool StartCCD();
    bool CanStartCcdCheck();
    bool CanStartCcdBulbCheck();
    // Goes on after the frame's image has been saved.
    bool ResumeAfterTransferCCD();
    // Turns the wheel to the next step's filter before the pause; true when a move was started.
    bool ChangeFilter();
    // To idle: logs "Stopped" and lets the view restart or unlock.
    void Stop();
    // The stop command while the run waits for the image or for the wheel; false when it is in neither.
    // The wheel wait ends: its timer is killed and the run stopped (a wheel read at work does it once
    // its driver call is back). The image wait goes on for the frame the camera has finished, unless
    // its ImageReady read fails at the stop or `letImageGo` is set (ZAV closes): then the exposure the
    // driver may still hold is aborted (or stopped), the poll killed and the run stopped.
    bool StopWhileWaiting(bool letImageGo);
    // Stops (its frame still comes, "Incomplete_") or aborts (none comes) the running exposure for the
    // stop command, with the exposure timer killed; false when the driver allows neither.
    bool EndExposureForStop();
    // A state or the image save is at work (an event arriving now is queued).
    bool Stepping() const { return m_Stepping; }
    // The view's timers of the CCD road; true when `id` is one of them.
    bool OnTimer(UINT_PTR id);

    // X and Y of a binning text ("2x2", "2X2"); a text without "x" gives X 0 and Y its value.
    static void ParseBinning(const CString& bin, int* x, int* y);

private:
    struct Outcome {
        bool result;
        int next;  // 0: the chain ends here
    };
    static constexpr int kContinueAfterTransfer = CPlanRunFields::kResumeAfterImage;

    static Outcome Done(bool result) { return {result, 0}; }
    static Outcome Then(int event) { return {true, event}; }

    bool RunGuarded(int event);
    bool RunChain(int event);
    void RunQueued();
    Outcome RunState(int event);
    Outcome StateBinning(int event);
    Outcome StateExposureSetting(int event);
    Outcome StateFirstFilter(int event);
    Outcome StateExposureStart(int event);
    Outcome StateExposureOver(int event);
    Outcome StateAfterFrame(int event);
    Outcome StateNextFrame(int event);
    Outcome AfterTransfer();

    bool StartWithPlan(CPlanCCD* plan, const char* banner, bool setKind);
    void UpdatePlanEstimate();
    void OnImagePoll();
    void OnFilterTimer(UINT_PTR id);
    void EndImageWait();
    void StopWithoutImage(const char* reason);
    bool ImageErrorsTooLong(const CCameraCCD& camera);
    bool ImageLateAfterStop() const;
    bool WaitsForImage() const;
    bool WaitsForWheel() const;
    CString FrameLine();
    void LogText(const char* format, const char* text, int level);
    void SetFilterName(int slot);
    void AppendSuffix(const CString& text);
    const CPlanStepCCD& CurrentStep() const;
    bool ZeroExposure() const;
    int PlanType() const;

    ICcdStepHost& m_Host;
    CPlanRunFields& m_Run;
    // The machine's own copy of the plan it runs (m_Run.m_pPlanCCD points here): the plans editor's OK
    // replaces the configuration's plans and must not pull the running one away.
    CPlanCCD m_RunPlan;
    bool m_UnsupportedExposure = false;  // the frame is exposed for 1 s
    bool m_ApiRun = false;               // the plan runs for the API client's capture request
    bool m_Stepping = false;
    // Stop came while a poll or a wheel read waited for the driver (in the image wait: while the machine
    // was at work, so the next ImageReady read tells whether the driver still answers).
    bool m_StopInWait = false;
    // When Stop came while the run waited for the image (0: no stop in this wait).
    time_t m_StopSince = 0;
    // Since when the image poll's driver has failed without a break (0: it answers).
    time_t m_ImageErrorSince = 0;
    std::deque<int> m_Queued;            // events that arrived while a chain or the image save ran
};
