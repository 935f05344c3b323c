/*
 * Runs a DSLR plan as a state machine and routes timers, stops and command ends to the CCD machine
 * when that camera is chosen. A start copies the plan, resets the run record and sends the first
 * event; RunChain then passes each event to the current state and goes on until a state has
 * nothing further to hand back. Timers, finished downloads and the stop command supply the later
 * events. Events that arrive while a chain is at work are queued, so two chains never interleave
 * on the shared record.
 */
#include "CPlanRunner.h"

#include "CAppSettings.h"
#include "CCameraCCD.h"
#include "CPlan.h"
#include "CPlanCCD.h"
#include "CameraModel.h"
#include "CameraTables.h"
#include "Truncation.h"
#include "ViewTimers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// The overhead per frame assumed until UpdatePlanEstimate can measure one between two exposure
// starts.
constexpr int kSeedOverheadSeconds = 5;
constexpr int kUsbCable1 = -1;
constexpr int kUsbCable2 = -2;
// The properties whose reports the DSLR machine waits for.
constexpr uint32_t kPropertyIso = 0x402;
constexpr uint32_t kPropertyTv = 0x406;
constexpr uint32_t kPropertyQuality = 0x100;
constexpr const char* kCameraNotReady = "The camera has not reported its settings yet. Please try again in a moment.";
}  // namespace

// Appends a step with neutral values and returns it for the caller to fill in. The order is taken
// from the list size before the step is added, so the first step gets 1. The list holds the
// pointer, so the reference is good only while the step stays in the plan.
CPlanStep& AddBuiltInStep(CPlan& plan)
{
    CPlanStep* step = new CPlanStep();
    step->m_Order = static_cast<int>(plan.m_Steps.GetSize()) + 1;
    step->m_ExpSeconds = 0;
    step->m_ISO = 0;
    step->m_Pause = 0;
    step->m_Count = 1;
    step->m_PlanType = plan.m_PlanType;
    step->m_Quality = 1;
    step->m_pPlan = &plan;
    step->m_WaitCommand = 0;
    step->m_Filter = -1;
    plan.m_Steps.Add(step);
    return *step;
}

CPlanRunner::CPlanRunner(IPlanRunnerHost& host) : m_Host(host)
{
    // No step or frame is current before the first DSLR start.
    m_Step = -1;
    m_Frame = -1;
}

// ---- stepping ---------------------------------------------------------------------------------

bool CPlanRunner::StepDSLR(int event)
{
    // Callers such as OnTimer need not know the camera kind: the event is handed on here.
    if (m_Host.Settings().m_CameraType != 0)
        return StepCCD(event);
    return RunGuarded(event);
}

bool CPlanRunner::ContinueAfterDownload()
{
    return RunGuarded(kContinueAfterDownload);
}

bool CPlanRunner::RunGuarded(int event)
{
    // True here means that the event was accepted, not that its state has run or taken it.
    if (m_Stepping) {
        m_Queued.push_back(event);
        return true;
    }
    m_Stepping = true;
    const bool result = RunChain(event);
    // m_Stepping stays set while the queue drains, so an event raised by a queued chain joins the
    // end of the queue instead of nesting. Results of queued events are dropped; the caller gets
    // the result of its own event.
    while (!m_Queued.empty()) {
        const int queued = m_Queued.front();
        m_Queued.pop_front();
        RunChain(queued);
    }
    m_Stepping = false;
    return result;
}

bool CPlanRunner::RunChain(int event)
{
    // While an after-frame command runs, only its end moves the machine (OnAfterFrameCommandEnded).
    if (m_Wait == kWaitCommand)
        return false;
    for (;;) {
        // The continuation after a download is not an event of a state, so it bypasses the switch
        // on m_State.
        const Outcome outcome = event == kContinueAfterDownload ? ContinueAfterDownloadStep() : RunState(event);
        if (outcome.next == 0)
            return outcome.result;
        event = outcome.next;
    }
}

CPlanRunner::Outcome CPlanRunner::RunState(int event)
{
    switch (m_State) {
    case 0: return StateIso(event);
    case 1: return StateQuality(event);
    case 17: return StateShutterSpeed(event);
    case 15: return StateAvCheck(event);
    case 3: return StateAvPause(event);
    case 4: return StateExposureStart(event);
    case 5:
    case 11: return StateExposureEnd(event);
    case 6: return StateAfterFrame(event);
    case 9:
    case 19: return StateNextFrame(event);
    default: return Done(false);
    }
}

// ---- helpers ----------------------------------------------------------------------------------

const CPlanStep& CPlanRunner::CurrentStep() const
{
    // Needs a started run: m_Step is -1 until the first DSLR start, which is no valid index.
    return *m_pPlan->m_Steps[m_Step];
}

bool CPlanRunner::ZeroExposure() const
{
    // Compares the text, not the number: "0" counts as a zero exposure, "0.0" does not.
    return CurrentStep().m_Exp == "0";
}

bool CPlanRunner::FirstGeneration()
{
    return m_Host.Generation().digic1;
}

void CPlanRunner::KillPlanTimers()
{
    m_Host.KillViewTimer(TIMER_AV_PAUSE);
    m_Host.KillViewTimer(TIMER_FRAME_PAUSE);
    m_Host.KillViewTimer(TIMER_EXPOSURE_END);
}

// Ends the run and tells the host. The record is idle and the timers are killed before RestartPlan
// is called, so the host meets a runner that can take a new start. m_StopRequested is left as it
// is; the next start clears it.
void CPlanRunner::Stop()
{
    m_Finished = false;
    m_Step = 0;
    m_Frame = 0;
    m_State = 0;
    m_Wait = 0;
    m_PhaseSeconds = 0;
    KillPlanTimers();
    m_Host.Log("Stopped", 2);
    m_Host.RestartPlan();
    m_Host.SelectCurrentPlanRow();
}

bool CPlanRunner::SettingRefused(uint32_t propertyId, const void* requester)
{
    // Only a refusal of the runner's own request counts, and only while the machine waits for a
    // report. A setting refused to another requester must not end the plan.
    if (CcdKind() || m_Wait != kWaitEvent || requester != OwnSetRequester())
        return false;
    const char* setting = nullptr;
    // The refused property must be the one this state waits for; any other pairing leaves
    // `setting` null and the plan running.
    if (m_State == 1 && propertyId == kPropertyIso)
        setting = "ISO";
    else if (m_State == 17 && propertyId == kPropertyQuality)
        setting = "quality";
    else if (m_State == 2 && propertyId == kPropertyTv)
        setting = "exposure";
    if (!setting)
        return false;
    CString line;
    line.Format("The camera refused the %s setting. The plan is stopped.", setting);
    m_Host.Log(line, 1);
    Stop();
    return true;
}

// Goes idle silently: unlike Stop, it logs nothing, does not call RestartPlan and keeps the step
// and frame numbers.
void CPlanRunner::DropRun()
{
    m_State = 0;
    m_Wait = 0;
    KillPlanTimers();
}

void CPlanRunner::RequestStop()
{
    m_StopRequested = true;
    if (!IsBusy())
        return;
    // These waits end by a camera report, a download or a command, which a stop cannot hurry, so
    // the run is ended directly instead of by an event.
    const bool waitsForReport = m_Wait == kWaitEvent && (m_State == 1 || m_State == 17 || m_State == 2);
    if (waitsForReport || m_Wait == kWaitDownload || m_Wait == kWaitCommand || m_State == 18) {
        Stop();
        return;
    }
    // An exposure or a pause is cut short by sending the event its timer would have sent. The
    // timer is killed first so that it does not fire later and deliver that event again. In other
    // states only m_StopRequested is left behind.
    if (m_State == 5 && m_Wait == kWaitEvent) {
        m_Host.KillViewTimer(TIMER_EXPOSURE_END);
        StepDSLR(kEventExposureOver);
    } else if (m_State == 9 && m_Wait == kWaitEvent) {
        m_Host.KillViewTimer(TIMER_FRAME_PAUSE);
        StepDSLR(kEventNextFrame);
    }
}

void CPlanRunner::OnAfterFrameCommandEnded()
{
    // A stop (or a new plan) since the command started leaves nothing to go on with.
    if (m_Wait != kWaitCommand)
        return;
    // The old wait kind must be back before the event is repeated, because RunChain refuses events
    // while the kind is kWaitCommand. m_CommandRan tells the repeated state not to start the
    // command again.
    m_Wait = m_ResumeWait;
    m_CommandRan = true;
    if (CcdKind())
        m_ResumeEvent == kResumeAfterImage ? m_Ccd.ResumeAfterTransferCCD() : m_Ccd.StepCCD(m_ResumeEvent);
    else
        m_ResumeEvent == kResumeAfterImage ? ContinueAfterDownload() : StepDSLR(m_ResumeEvent);
}

bool CPlanRunner::OnTimer(UINT_PTR id)
{
    // The CCD machine is asked first because both kinds use the frame-pause timer; what it does
    // not take falls through to the cases below.
    if (CcdKind() && m_Ccd.OnTimer(id))
        return true;
    switch (id) {
    case TIMER_AV_PAUSE:
        // A window timer repeats until it is killed. It is killed before the step, since the step
        // may set the same timer anew and a later kill would remove that one.
        m_Host.KillViewTimer(id);
        StepDSLR(kEventAvPauseOver);
        return true;
    case TIMER_FRAME_PAUSE:
        m_Host.KillViewTimer(id);
        StepDSLR(kEventNextFrame);  // handed to the CCD machine for the CCD camera
        return true;
    case TIMER_EXPOSURE_END:
        m_Host.KillViewTimer(id);
        StepDSLR(kEventExposureOver);
        return true;
    default:
        return false;
    }
}

// ---- lookups ----------------------------------------------------------------------------------

int CPlanRunner::FindShutterSpeed(const CString& text, int* twin)
{
    const ShutterSpeedRow* row = nullptr;
    // "2.5" has its point at index 1 and is looked up by seconds; a text without a point, or one
    // that begins with it, is looked up as text.
    if (text.Find('.') > 0) {
        row = &ShutterSpeedRowBySeconds(static_cast<float>(std::atof(text)));
    } else {
        CString wanted = text;
        const CameraModel* camera = m_Host.Camera();
        // For these bodies the whole seconds are spelled differently in the lookup: 2 gets a
        // seconds mark after it, and 3 is looked up as 3"2.
        if (m_Host.Generation().digic4OrNewer && camera && camera->m_AEMode != 4) {
            if (wanted == "1" || wanted == "2" || wanted == "4")
                wanted += '"';
            else if (wanted == "3")
                wanted = "3\"2";
        }
        row = &ShutterSpeedRowByText(wanted);
    }
    if (row->code == -1)
        return -1;
    if (twin)
        *twin = row->twin;
    // The fraction is cut off: 3.2 seconds count down from 3, and half a second from 0.
    m_ExposureSecondsLeft = static_cast<int>(row->seconds);
    return row->code;
}

// ---- status-strip services --------------------------------------------------------------------

int CPlanRunner::PlanMinutesLeft(bool keep)
{
    // Each call without `keep` counts one second off, so such calls must come once a second.
    if (!keep)
        --m_PlanSecondsLeft;
    if (m_PlanSecondsLeft < 0)
        m_PlanSecondsLeft = 0;
    if (m_PlanSecondsLeft < 60)
        return 0;
    // Rounds to the nearest minute: 89 seconds give 1 and 90 give 2. Below 60 seconds the answer
    // is already 0.
    return static_cast<int>(std::floor(static_cast<float>(m_PlanSecondsLeft) / 60.0f + 0.5f));
}

int CPlanRunner::PlanFrameTotal() const
{
    if (m_Host.Settings().m_CameraType == 1)
        return m_pPlanCCD ? m_pPlanCCD->m_TotalFrames : 0;
    return m_pPlan ? m_pPlan->m_TotalFrames : 0;
}

int CPlanRunner::TickPhaseSeconds()
{
    ++m_PhaseSeconds;
    // The countdown runs only in state 11; a tick in another state clears it.
    if (m_State == 11)
        --m_ExposureSecondsLeft;
    else
        m_ExposureSecondsLeft = 0;
    return m_PhaseSeconds;
}

// ---- starts -----------------------------------------------------------------------------------

bool CPlanRunner::StartPlanDSLR()
{
    // Old requests are cleared before the first step, or a stop left from the last run would count
    // against this one.
    m_Resumed = false;
    m_StopRequested = false;
    m_HoldRequested = false;
    CPlan* plan = m_Host.TakeApiStart() ? &m_Host.AstroTortillaPlan() : m_Host.SelectedPlan();
    return StartWithPlan(plan, "Started Plan - ", true);
}

// Starts the bulb plan in the same way, but without setting the frame kind and file grouping on
// the camera.
bool CPlanRunner::StartDSLR()
{
    m_Resumed = false;
    m_StopRequested = false;
    m_HoldRequested = false;
    return StartWithPlan(&m_Host.BulbShootPlan(), "Started - ", false);
}

bool CPlanRunner::StartWithPlan(CPlan* plan, const char* banner, bool setKindAndGrouping)
{
    if (!plan || plan->m_Steps.GetSize() == 0)
        return false;
    // From here on the run uses its own copy, so an edit to the chosen plan does not reach it.
    // `plan` is redirected too: the name, kind and estimate below come from the copy.
    m_RunPlan.CopyFrom(*plan);
    plan = m_pPlan = &m_RunPlan;
    m_Finished = false;
    m_CommandRan = false;
    m_State = 0;
    // With state 0 this wait kind is what makes the runner busy, so StartCheck refuses a second
    // start from now on.
    m_Wait = kWaitRunOn;
    m_Step = 0;
    m_Frame = 0;
    m_FramesDone = 0;
    m_PhaseSeconds = 0;
    m_Host.Log(banner + plan->m_Name, 2);

    const CAppSettings& settings = m_Host.Settings();
    if (CameraModel* camera = m_Host.Camera()) {
        CaptureSettings& capture = camera->m_captureSettings;
        static const char* const kTimeFormats[] = {"", "%Y-%m-%d_%H-%M-%S_", "%Y-%m-%d_", "%H-%M-%S_"};
        // The setting is the index into the formats; a value outside 0 to 3 leaves the camera's
        // present format in place.
        if (settings.m_ImageNamePrefix >= 0 && settings.m_ImageNamePrefix <= 3)
            capture.m_strTimeFormat.Set(kTimeFormats[settings.m_ImageNamePrefix]);
        if (setKindAndGrouping) {
            capture.m_nFrameKind = plan->m_PlanType;
            capture.m_nGrouping = settings.m_FilesGrouping;
        }
    }
    plan->UpdateRemaining(m_Host.AntiVibrationSeconds(), 0, 0, kSeedOverheadSeconds, false);
    // The sum is formed in 64 bits because two large int values could overflow before the clamp.
    m_PlanSecondsLeft = ClampToInt(static_cast<long long>(plan->m_RemainingExposure) + plan->m_RemainingOverhead);
    return StepDSLR(kEventStepStart);
}

bool CPlanRunner::StartCheck(bool bulb)
{
    m_Host.Log(bulb ? "Can Start Bulb Check (Begins)" : "Can Start Check (Begins)", 7);
    if (m_State != 0 || m_Wait != 0 || !m_Host.CameraConnected())
        return false;
    // A body reports its lists and current values a while after it connects: a frame shot before would
    // take settings nobody chose.
    if (!m_Host.CameraReady()) {
        m_Host.Log(kCameraNotReady, 1);
        return false;
    }
    // A plan start needs a selected plan, unless the API state is 2.
    if (!bulb && m_Host.ApiState() != 2 && !m_Host.SelectedPlan())
        return false;
    const int choice = m_Host.LongExposureChoice();
    IShutterTriggers& triggers = m_Host.Triggers();
    // The cable is opened only when it is not open yet. Choice -1 opens index 0 and -2 opens index
    // 1; a failure refuses the start before the mirror lock is touched.
    if ((choice == kUsbCable1 || choice == kUsbCable2) && !triggers.CableHasKind()) {
        m_Host.Log(choice == kUsbCable1 ? "Connecting to DSUSB device. Please wait."
                                        : "Connecting to DSUSB2 device. Please wait.", 2);
        if (!triggers.CableOpen(choice == kUsbCable1 ? 0 : 1)) {
            m_Host.Log("Connection to DSUSB/DSUSB2 failed!", 1);
            return false;
        }
        m_Host.Log("Connected", 2);
    }
    if (!CheckMirrorLockup())
        return false;
    m_Host.Log(bulb ? "Can Start Bulb Check (Passed)" : "Can Start Check (Passed)", 7);
    CameraModel* camera = m_Host.Camera();
    if (m_Host.Settings().m_MLockAutomation != 0 && camera &&
        camera->m_captureSettings.m_nMirrorLockFunction > 0) {
        // With a pause of 2 seconds, choice 0 and a body older than DIGIC 4, the lock is switched
        // off; a nonzero choice switches it on.
        const bool lock = m_Host.AntiVibrationSeconds() != 0 && (choice != 0 || m_Host.Generation().digic4OrNewer);
        // The action gets the address of a member rather than of a local, so the pointer stays
        // valid after this method returns.
        m_Code = lock ? 1 : 0;
        m_Host.FireAction("set_MirrorLock", &m_Code);
    }
    return true;
}

bool CPlanRunner::CheckMirrorLockup()
{
    const CameraModel* camera = m_Host.Camera();
    if (!camera)
        return true;
    const int function = camera->m_captureSettings.m_nMirrorLockFunction;
    const int value = camera->m_captureSettings.m_nMirrorLockValue;
    const bool digic4 = m_Host.Generation().digic4OrNewer;
    if (digic4 && function == 0)
        return true;
    const int choice = m_Host.LongExposureChoice();
    const bool pauseWanted = m_Host.AntiVibrationSeconds() != 0;
    // The lock value that conflicts with the pause: 0 (off) when a pause is wanted, 1 (on) when
    // none is.
    const int contradicting = pauseWanted ? 0 : 1;
    // Without automation nothing will change the lock, so a conflict refuses the start and the
    // user is asked to set it.
    if (m_Host.Settings().m_MLockAutomation == 0 && value == contradicting) {
        m_Host.SkinMessageBox("Error",
                          pauseWanted ? "Please enable the Mirror lockup custom function (C.Fn. ML) from the camera's "
                                        "menu, or set Anti-vibration pause to 0s."
                                      : "Please disable the 'Mirror Lockup' custom function (C.Fn. ML) from the "
                                        "camera's menu, or set Anti-vibration pause to be greater than 0s.",
                          0);
        m_Host.Log(pauseWanted ? "Enable ML 1" : "Disable ML 1", 7);
        return false;
    }
    // Reached with a conflict only when automation is on. StartCheck sets the lock itself when the
    // function number is above 0, so only bodies without one are refused here.
    if (value == contradicting && function <= 0 && ((choice != 0 && !digic4) || (choice == 0 && digic4))) {
        m_Host.SkinMessageBox("Error",
                          pauseWanted ? "Please enable the 'Mirror Lockup' custom function (C.Fn. ML) from the "
                                        "camera's menu, or set Anti-vibration pause to 0s."
                                      : "Please disable the 'Mirror Lockup' custom function (C.Fn. ML) from the "
                                        "camera's menu, or set Anti-vibration pause to be greater than 0s.",
                          0);
        m_Host.Log(pauseWanted ? "Enable ML 2" : "Disable ML 2", 7);
        return false;
    }
    return true;
}

// ---- plan time estimate -----------------------------------------------------------------------

void CPlanRunner::UpdatePlanEstimate()
{
    const int av = m_Host.AntiVibrationSeconds();
    const time_t now = m_Host.Now();
    // The first frame has no earlier exposure start to measure from, so the estimate uses the
    // seed.
    if (m_Step == 0 && m_Frame == 0) {
        m_LastExposureStart = now;
        m_pPlan->UpdateRemaining(av, 0, 0, kSeedOverheadSeconds, false);
    } else {
        const long long elapsed = static_cast<long long>(now - m_LastExposureStart) - av;
        // At frame 0 of a step the time that has passed belongs to the step before, so that step's
        // pause and exposure are subtracted.
        const int previousIndex = m_Frame == 0 ? m_Step - 1 : m_Step;
        const CPlanStep& previous = *m_pPlan->m_Steps[previousIndex < 0 ? 0 : previousIndex];
        // What remains is the overhead of one frame. With 47 seconds between starts, 2 of
        // anti-vibration, a pause of 5 and an exposure of 30, it is 10.
        const int overhead =
            TruncateToInt(TruncateToInt(static_cast<double>(elapsed) - previous.m_Pause) - previous.m_ExpSeconds);
        m_pPlan->UpdateRemaining(av, m_Step, m_Frame, overhead, m_Resumed);
        m_LastExposureStart = now;
        // The resumed mark applies to a single estimate and is cleared once it has been passed on.
        m_Resumed = false;
    }
    m_PlanSecondsLeft =
        ClampToInt(static_cast<long long>(m_pPlan->m_RemainingExposure) + m_pPlan->m_RemainingOverhead);
}

// ---- the CCD camera ---------------------------------------------------------------------------

bool CPlanRunner::CcdKind()
{
    return m_Host.Settings().m_CameraType == 1;
}

void CPlanRunner::RequestStopCCD()
{
    StopCcd(false);
}

void CPlanRunner::StopCcdForClose()
{
    StopCcd(true);
}

// Ends a CCD run by the gentlest means its present wait allows. The order matters: a running
// command and the image or wheel waits are settled first, and only then are the driver's stop and
// abort abilities considered. `closing` gives up the image that would otherwise be awaited.
void CPlanRunner::StopCcd(bool closing)
{
    m_StopRequested = true;
    if (!IsBusy())
        return;
    // Nothing waits for an after-frame command that is stopped: it runs on by itself.
    if (m_Wait == kWaitCommand) {
        m_Ccd.Stop();
        return;
    }
    // The wheel wait ends now; the image wait goes on for its frame unless ZAV closes.
    if (m_Ccd.StopWhileWaiting(closing))
        return;
    CCameraCCD* camera = m_Host.CcdCamera();
    const bool canStop = camera && camera->m_CanStopExposure;
    const bool canAbort = camera && camera->m_CanAbortExposure;
    if (!canStop && !canAbort) {
        // A state at work stops at its own next check; stopping under it would let it run on.
        if (!m_Ccd.Stepping())
            m_Ccd.Stop();
        return;
    }
    if (m_State == 5 && m_Wait == kWaitEvent) {
        m_Ccd.EndExposureForStop();
        // The event goes through StepCCD, so it is queued if a state is still at work.
        m_Ccd.StepCCD(CCcdStepMachine::kEventExposureOver);
    }
    // The state is read afresh, so if the step above has moved the run on to the pause, the pause
    // is ended in this same call.
    if (m_State == 9 && m_Wait == kWaitEvent) {
        m_Host.KillViewTimer(TIMER_FRAME_PAUSE);
        m_Ccd.StepCCD(CCcdStepMachine::kEventNextFrame);
    }
    // These states are stopped directly; no event is sent to them.
    if (m_State == 18 || m_State == 19)
        m_Ccd.Stop();
}
