#include "CPlanStartStop.h"

#include "CPlan.h"
#include "CPlanRunner.h"
#include "CameraModel.h"
#include "ViewTimers.h"

namespace {
// Dial positions of the camera's AE mode property.
constexpr uint32_t kDialPositionAv = 2;
constexpr uint32_t kDialPositionManual = 3;
constexpr uint32_t kDialPositionBulb = 4;
// The runner's states this command looks at.
constexpr int kStateHeld = 18;
constexpr int kStateDitherWait = 19;
constexpr int kStateAvCheck = 15;
constexpr int kApiBusy = 2;
constexpr int kApiCapturing = 3;
constexpr int kApiRefused = 5;

bool IsDarkOrBias(int type)
{
    return type == 2 || type == 4;
}

bool IsLightFlatOrFocus(int type)
{
    return type == 1 || type == 3 || type == 5;
}

const char* KindTag(int type, bool api)
{
    switch (type) {
    case 1: return api ? "ATL_" : "L_";
    case 2: return "D_";
    case 3: return "F_";
    case 4: return "B_";
    case 5: return "T_";
    default: return "";
    }
}
}  // namespace

void CPlanStartStop::OnStartPlan()
{
    // The reminders below are modal boxes whose loop goes on handling the API socket and the timers:
    // until the start is through, nothing else may start a plan (StartInProgress), and a second start
    // that reaches here meanwhile does nothing. So does one during the plan delay or before an endless
    // plan's next round: that start is already on its way, and the runner takes it from there.
    if (StartInProgress())
        return;
    m_Starting = true;
    if (m_Host.CameraType() == 1)
        m_Host.StartCcdPlan();
    else
        StartDslrPlan();
    m_Starting = false;
}

void CPlanStartStop::StartDslrPlan()
{
    if (PauseOrResume())
        return;
    const bool api = m_Host.ApiStartRequested();
    if (CameraModel* camera = m_Host.Camera())
        camera->m_captureSettings.m_bStopped = false;
    m_Host.Log(api ? "Sys:AT" : "Start Clicked", 7);
    if (!m_Runner.CanStartCheck()) {
        // A refused API start must not turn the next manual Start into the API's plan.
        m_Host.ClearApiStart();
        m_Host.SetStartCaption("Start");
        return;
    }
    CPlan* plan = api ? &m_Host.ApiPlan() : m_Host.SelectedPlan();
    if (!plan || !DialAllowsStart(*plan, m_Host.ApiState() > 1)) {
        m_Host.ClearApiStart();
        return;
    }
    const int antiVibration = m_Host.AntiVibrationSeconds();
    const int trigger = m_Host.LongExposureChoice();
    m_BoxShown = false;
    if (!api && !AskBeforeStart(*plan, antiVibration, trigger))
        return;
    // The boxes let messages through: the camera may have gone, or a single shot started, since the
    // checks above.
    if (m_Runner.IsBusy() || !m_Host.Camera() || (!api && m_Host.SelectedPlan() != plan))
        return;
    // A body that went and came back meanwhile is a new connection: it may not have reported its
    // settings yet, and its dial may stand elsewhere. The start's checks run again, as after a delay.
    if (m_BoxShown && !StillStartable())
        return;
    m_LastPlanType = plan->m_PlanType;
    m_Host.LockControls(true);
    m_PlanRound = 1;
    // Shift is the user's word at the Start button; a capture the API client asked for is one frame,
    // whatever key happens to be held meanwhile.
    m_EndlessPlan = !api && m_Host.ShiftHeld();
    if (m_EndlessPlan)
        m_Host.Log("The plan will be executed until is stopped", 2);
    PrepareCapture(*plan, api);
    m_Host.SetObjectNamesReadOnly(true);
    RememberCameraSettings();
    StartRunner();
}

// While a plan runs, Start pauses it at its next anti-vibration check, and resumes a held plan.
bool CPlanStartStop::PauseOrResume()
{
    if (!m_Runner.IsBusy())
        return false;
    if (m_Runner.m_HoldRequested) {
        m_Runner.m_HoldRequested = false;
        m_Host.SetStartCaption("Pause");
        if (m_Runner.m_State == kStateHeld) {
            m_Runner.m_Resumed = true;
            m_Runner.m_State = kStateAvCheck;
            m_Runner.StepDSLR(kEventAvCheck);
        }
    } else {
        m_Runner.m_HoldRequested = true;
        m_Host.SetStartCaption("Resume");
    }
    return true;
}

bool CPlanStartStop::DialAllowsStart(const CPlan& plan, bool clientAsks)
{
    uint32_t dial = 0;
    if (!m_Host.ReadDialMode(dial))
        return true;
    if (plan.m_PlanType == 3) {
        if (m_Host.AdvancedFlatBias() || dial == kDialPositionAv)
            return true;
        m_Host.SkinMessageBox("Error", kDialAv, 0);
        m_Host.Log(kDialAv, 7);
        return false;
    }
    if (dial == kDialPositionManual || dial == kDialPositionBulb)
        return true;
    // The API client hears of it through its state; nobody sits at the screen to close a box.
    if (!clientAsks)
        m_Host.SkinMessageBox("Error", kDialManual, 0);
    else
        m_Host.SetApiState(kApiRefused);
    m_Host.Log(kDialManual, 7);
    return false;
}

bool CPlanStartStop::AskBeforeStart(const CPlan& plan, int antiVibration, int trigger)
{
    if (plan.HasMixedExposures() && m_Host.LongExposuresNeedBulbDial()) {
        Ask("Problem", kMixedExposures, 0);
        return false;
    }
    if (m_Host.MirrorLockNoiseRisk() && trigger == 0 && antiVibration > 0 &&
        !Ask("Warning", kDigic3Warning, 1))
        return false;
    const int type = plan.m_PlanType;
    if (IsLightFlatOrFocus(m_LastPlanType) && IsDarkOrBias(type))
        Ask("Reminder", kCoverReminder, 0);
    if (IsDarkOrBias(m_LastPlanType) && IsLightFlatOrFocus(type))
        Ask("Reminder", kUncoverReminder, 0);
    if (type == 5 && !Ask("Warning", kFocusingQuestion, 1))
        return false;
    if (m_LastPlanType == 1 && m_Host.GuideProgram() == 1 && m_Host.AutoDither())
        m_Host.ReconnectGuider();
    return true;
}

// A box of the start: its modal loop goes on handling messages, the camera's included.
bool CPlanStartStop::Ask(const char* caption, const char* text, int style)
{
    m_BoxShown = true;
    return m_Host.SkinMessageBox(caption, text, style);
}

void CPlanStartStop::PrepareCapture(const CPlan& plan, bool api)
{
    CameraModel* camera = m_Host.Camera();
    if (!camera)
        return;
    CaptureSettings& capture = camera->m_captureSettings;
    CString prefix = m_Host.ObjectName();
    prefix.Trim();
    if (!prefix.IsEmpty())
        prefix += "_";
    capture.m_strNamePrefix.Set(prefix.GetString());
    capture.m_bFocusing = plan.m_PlanType == 5 ? 1 : 0;
    capture.m_strKindTag.Set(KindTag(plan.m_PlanType, api));
}

void CPlanStartStop::RememberCameraSettings()
{
    if (CameraModel* camera = m_Host.Camera()) {
        m_SavedTv = static_cast<int>(camera->m_Tv);
        m_SavedIso = static_cast<int>(camera->m_ISOSpeed);
    }
    m_SavedQualityRow = m_Host.QualityRow();
}

void CPlanStartStop::StartRunner()
{
    // Busy before the runner starts: a plan that ends at once sets it back to idle itself.
    m_Host.SetApiState(kApiBusy);
    if (DelayStart())
        return;
    m_Host.Log("Call Start", 7);
    if (!m_Runner.StartPlanDSLR()) {
        m_EndlessPlan = false;
        Unlock();
    }
}

void CPlanStartStop::StartCcdRun(bool endless)
{
    m_PlanRound = 1;
    m_EndlessPlan = endless;
    if (m_EndlessPlan)
        m_Host.Log("The plan will be executed until is stopped", 2);
    // With a plan delay the start waits for TIMER_PLAN_START (the status strip counts its seconds).
    if (DelayStart())
        return;
    m_Host.Log("Call Start", 7);
    if (!m_Runner.StartPlanCCD()) {
        m_EndlessPlan = false;
        Unlock();
    }
}

bool CPlanStartStop::DelayStart()
{
    const int delay = m_Host.PlanDelaySeconds();
    if (delay <= 0)
        return false;
    m_Host.SetViewTimer(TIMER_PLAN_START, static_cast<UINT>(delay) * 1000);
    m_PlanDelayRunning = true;
    m_PlanDelaySeconds = 0;
    return true;
}

bool CPlanStartStop::CancelDelayedStart()
{
    if (!m_PlanDelayRunning)
        return false;
    m_Host.KillViewTimer(TIMER_PLAN_START);
    m_PlanDelayRunning = false;
    m_PlanDelaySeconds = 0;
    m_Runner.m_StopRequested = true;
    // A capture request waiting for the delay goes with it, so that the next Start is the user's.
    m_Host.ClearApiStart();
    Unlock();
    return true;
}

void CPlanStartStop::CancelPendingStart()
{
    if (!m_PlanDelayRunning && !m_RestartPending)
        return;
    m_Host.KillViewTimer(TIMER_PLAN_START);
    m_PlanDelayRunning = false;
    m_PlanDelaySeconds = 0;
    // The posted round finds nothing to start when it arrives.
    m_RestartPending = false;
    m_EndlessPlan = false;
    m_Host.ClearApiStart();
    Unlock();
}

void CPlanStartStop::OnPlanStartTimer()
{
    m_Host.KillViewTimer(TIMER_PLAN_START);
    if (!m_PlanDelayRunning)
        return;
    m_PlanDelayRunning = false;
    m_PlanDelaySeconds = 0;
    StartLaterRun();
}

// The delayed start and an endless plan's next round reach the runner some time after the start's
// checks passed: the camera may have gone, another body may have come, its dial may have turned. The
// checks run again (still counted as a start in progress, for their boxes let messages through), and a
// run that may not start leaves endless mode and gives the controls back.
void CPlanStartStop::StartLaterRun()
{
    m_Starting = true;
    const bool ccd = m_Host.CameraType() == 1;
    bool started = ccd ? m_Runner.CanStartCcdCheck() : StillStartable();
    if (started)
        started = ccd ? m_Runner.StartPlanCCD() : m_Runner.StartPlanDSLR();
    m_Starting = false;
    if (!started) {
        m_Host.ClearApiStart();
        m_EndlessPlan = false;
        Unlock();
    }
}

bool CPlanStartStop::StillStartable()
{
    if (!m_Runner.CanStartCheck())
        return false;
    // The API state is busy from the first start on, whoever asked: the request itself tells.
    const bool api = m_Host.ApiStartRequested();
    CPlan* plan = api ? &m_Host.ApiPlan() : m_Host.SelectedPlan();
    return plan && DialAllowsStart(*plan, api);
}

void CPlanStartStop::OnStop()
{
    m_EndlessPlan = false;
    m_Host.SetStartCaption("Start");
    const bool dslr = m_Host.CameraType() != 1;
    if (dslr) {
        if (CameraModel* camera = m_Host.Camera())
            camera->m_captureSettings.m_bStopped = true;
    }
    m_Host.Log("Stopping...", 2);
    m_Host.EndDitherWaits();
    // A start still waiting for its delay is cancelled: nothing runs yet, the controls unlock.
    if (CancelDelayedStart())
        return;
    m_Runner.RequestStop();
    if (m_Runner.IsBusy() && m_Runner.m_State == kStateDitherWait)
        m_Runner.Stop();
}

void CPlanStartStop::RestartPlan()
{
    if (m_EndlessPlan && m_Runner.m_Finished) {
        if (!m_RestartPending) {
            m_RestartPending = true;
            m_Host.PostRestart();
        }
        return;
    }
    m_EndlessPlan = false;
    Unlock();
}

void CPlanStartStop::OnRestartPosted()
{
    if (!m_RestartPending)
        return;
    m_RestartPending = false;
    // Stop came between the end of the round and this message.
    if (!m_EndlessPlan) {
        Unlock();
        return;
    }
    m_Host.Log(" ", -1);
    ++m_PlanRound;
    CString line;
    line.Format("The plan is restarted! Use the 'Stop' button to stop it. Round %d.", m_PlanRound);
    m_Host.Log(line, 2);
    StartLaterRun();
}

void CPlanStartStop::Unlock()
{
    m_Host.LockControls(false);
    if (m_Host.CameraType() != 1 && m_Host.Camera())
        m_Host.RestoreCameraSettings(m_SavedIso, m_SavedTv, m_SavedQualityRow);
    m_Host.SetObjectNamesReadOnly(false);
    const int api = m_Host.ApiState();
    if (api == kApiBusy || api == kApiCapturing)
        m_Host.SetApiState(1);
}
