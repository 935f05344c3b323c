/*
 * Maps an expired view timer to its action: OnTimer picks the handler by id, and the handler works
 * through the host or steps the plan runner. Windows timers repeat until killed, so one-shot
 * timers are killed before their action, while refreshes and polls run on. The dither and filter
 * handlers compare the runner's m_State first, because the plan may have moved on while the timer
 * ran. CCD frames take two steps: the exposure timer ends the exposure, then the image poll
 * collects the result for live view or for the plan.
 */
#include "CTimerActions.h"

#include "CPlanRunner.h"
#include "ViewTimers.h"

namespace {
constexpr int kDitherSettling = 1;
constexpr int kGuidePhd = 1;
constexpr int kGuideOwnMount = 3;
// A count above 50 ends the wait; at one poll per 100 ms that is a little over 5 seconds for a
// live-view frame.
constexpr int kCcdLiveViewPollLimit = 50;
constexpr UINT kCcdLiveViewPollMs = 100;
}  // namespace

bool CTimerActions::OnTimer(UINT_PTR id)
{
    switch (id) {
    case TIMER_STATUS_REFRESH: OnStatusRefresh(); break;
    case TIMER_CLOCK: m_Host.ShowClockLine(); break;
    case TIMER_AV_PAUSE:
    case TIMER_FRAME_PAUSE:
    case TIMER_EXPOSURE_END:
    case TIMER_PLAN_WATCHDOG:
        m_Runner.OnTimer(id);
        break;
    case TIMER_CONNECT_WATCHDOG: OnConnectWatchdog(); break;
    case TIMER_PLAN_START:
        // Left running, this timer would start the plan again at its next expiry.
        m_Host.KillViewTimer(id);
        m_Host.EndPlanDelay();
        if (m_Host.CameraType() == 1)
            m_Runner.StartPlanCCD();
        else
            m_Runner.StartPlanDSLR();
        break;
    case TIMER_STATUS_VALUES: m_Host.DrawSensorLine(); break;
    case TIMER_PHD_POLL:
        // The regular poll stays silent while a dither settles; the reply timer below sends the
        // same request whatever the dither state.
        if (m_Host.DitherState() != kDitherSettling && m_Host.PhdConnected())
            m_Host.SendPhdDistanceRequest();
        break;
    case TIMER_DITHER_REPLY:
        if (m_Host.PhdConnected())
            m_Host.SendPhdDistanceRequest();
        break;
    case TIMER_DITHER_SETTLE: OnDitherSettled(); break;
    case TIMER_DITHER_TIMEOUT: OnDitherTimeout(); break;
    case TIMER_AUTOFOCUS_WAIT:
        m_Host.KillViewTimer(id);
        m_Host.EndAutoFocusWait();
        break;
    case TIMER_DARV_STEP:
    case TIMER_DARV_TRACK:
        m_Host.KillViewTimer(id);
        m_Host.StepAutoDarv();
        break;
    case TIMER_DISCONNECT_RETRY:
        m_Host.KillViewTimer(id);
        m_Host.DisconnectCamera();
        break;
    case TIMER_EXIT_DELAY:
        m_Host.KillViewTimer(id);
        m_Host.PostCloseToFrame();
        break;
    case TIMER_MANUAL_DARV_STEP:
        // Both timers stop before the step, so a timer that the step sets under either id is not
        // killed here.
        m_Host.KillViewTimer(TIMER_MANUAL_DARV_STEP);
        m_Host.KillViewTimer(TIMER_MANUAL_DARV_COUNTDOWN);
        m_Host.StepManualDarv();
        break;
    case TIMER_MANUAL_DARV_COUNTDOWN: m_Host.ShowDarvCountdown(); break;
    case TIMER_SITE_REMINDER: OnSiteReminder(); break;
    case TIMER_FILTER_WAIT: OnFilterWait(id, 21, "Filter timer", "Unstopped filter timer!"); break;
    case TIMER_FILTER_WAIT2: OnFilterWait(id, 22, "Filter timer2", "Unstopped filter timer2!"); break;
    case TIMER_CCD_EXPOSURE: OnCcdExposure(); break;
    case TIMER_CCD_IMAGE_POLL: OnCcdImagePoll(); break;
    case TIMER_CCD_LIVEVIEW_STOP: OnCcdLiveViewStop(); break;
    default: return false;
    }
    return true;
}

void CTimerActions::OnStatusRefresh()
{
    // Only the status query depends on an idle runner and camera type 0; the two lines are redrawn
    // on every expiry.
    if (m_Host.CameraConnected() && !m_Runner.IsBusy() && m_Host.CameraType() == 0)
        m_Host.RefreshCameraStatus();
    m_Host.DrawBatteryLine();
    m_Host.DrawCameraLine();
}

void CTimerActions::OnConnectWatchdog()
{
    m_Host.KillViewTimer(TIMER_CONNECT_WATCHDOG);
    // Filled lists show that the camera has answered, so only the watchdog ends.
    if (!m_Host.CameraListsEmpty())
        return;
    m_Host.DisconnectCamera();
    m_Host.Log(kCommunicationProblem, 1);
}

void CTimerActions::OnDitherSettled()
{
    m_Host.KillViewTimer(TIMER_DITHER_SETTLE);
    // Cleared before the runner steps, so the next frame does not start with the dither still
    // marked as settling.
    m_Host.SetDitherState(0);
    m_Host.Log("Dithering finished.", 2);
    if (m_Runner.m_State == 19)
        m_Runner.StepDSLR(kEventNextFrame);
}

void CTimerActions::OnDitherTimeout()
{
    if (m_Host.DitherState() == kDitherSettling) {
        const int program = m_Host.GuideProgram();
        // For this program the expiry is a real timeout, and the wait for replies ends too. For
        // the others the elapsed time is the normal end of the dither, hence the different log
        // text and level.
        if (program == kGuidePhd) {
            m_Host.Log("Dithering timeouted. Continue with the next step.", 1);
            m_Host.KillViewTimer(TIMER_DITHER_REPLY);
        } else {
            m_Host.Log("Dithering finished.", 2);
            if (program == kGuideOwnMount)
                m_Host.StopMountSlew();
        }
    }
    if (m_Host.DitherTimeMax() != 0)
        m_Host.KillViewTimer(TIMER_DITHER_TIMEOUT);
    m_Host.SetDitherState(0);
    if (m_Runner.m_State == 19)
        m_Runner.StepDSLR(kEventNextFrame);
}

void CTimerActions::OnSiteReminder()
{
    // Killed before the box opens: the box waits for an answer, and the timer could expire again
    // meanwhile.
    m_Host.KillViewTimer(TIMER_SITE_REMINDER);
    if (m_Host.SiteSet())
        return;
    if (m_Host.SkinMessageBox("Reminder", kSiteReminderText, MB_OKCANCEL))
        m_Host.OnSettings();
}

// The filter timers wait while the wheel moves (-1) or the focuser follows it; a driver error (-2)
// counts as reached. In any other runner state the timer stops itself.
void CTimerActions::OnFilterWait(UINT_PTR id, int waitingState, const char* tick, const char* unstopped)
{
    m_Host.Log(tick, 7);
    if (m_Runner.m_State != waitingState) {
        m_Host.Log(unstopped, 7);
        m_Host.KillViewTimer(id);
        return;
    }
    // The timer stays alive here, so the next expiry checks again.
    if (m_Host.WheelPosition() == -1 || m_Host.FocuserMoving())
        return;
    m_Host.KillViewTimer(id);
    // The first timer moves the runner from state 21 to 15 and sends the exposure-start event. The
    // second stays in 22, as the check above has proved, and only clears the wait before event 15.
    // State and wait are set before StepDSLR is called.
    if (id == TIMER_FILTER_WAIT) {
        m_Runner.m_State = 15;
        m_Runner.m_Wait = kWaitRunOn;
        m_Runner.StepDSLR(kEventExposureStart);
    } else {
        m_Runner.m_State = 22;
        m_Runner.m_Wait = kWaitNone;
        m_Runner.StepDSLR(15);
    }
}

void CTimerActions::OnCcdExposure()
{
    m_Host.KillViewTimer(TIMER_CCD_EXPOSURE);
    // In live view no plan step follows; the image poll takes over and fetches the frame.
    if (m_Host.LiveViewOn()) {
        m_Host.SetCcdLiveViewPhase(1);
        m_Host.SetViewTimer(TIMER_CCD_IMAGE_POLL, kCcdLiveViewPollMs);
        return;
    }
    m_Runner.StepCCD(kEventExposureOver);
}

void CTimerActions::OnCcdImagePoll()
{
    const bool liveView = m_Host.LiveViewOn();
    if (m_Host.CcdImageReady()) {
        m_Host.KillViewTimer(TIMER_CCD_IMAGE_POLL);
        if (liveView) {
            m_Host.NextCcdLiveViewFrame();
            return;
        }
        // A failed save does not stop the plan: the API client is still answered and the runner
        // still resumes.
        if (!m_Host.SaveCcdImage()) {
            // No file for the API client's "G": it must not get the path of an older frame.
            m_Host.Log("The CCD image could not be saved.", 1);
            m_Host.ClearLastFile();
        }
        // State 3 sends the answer and returns to 1, state 2 returns to 1 silently, and other
        // states stay as they are. This comes after the save, so the last file is already settled
        // when the client hears of it.
        const int api = m_Host.ApiState();
        if (api == 3) {
            m_Host.SendApiDone();
            m_Host.SetApiState(1);
        } else if (api == 2) {
            m_Host.SetApiState(1);
        }
        m_Runner.ResumeAfterTransferCCD();
        return;
    }
    // The count is touched only in live view; a plan frame is polled until its image is ready.
    if (liveView && m_Host.CountCcdLiveViewPoll() > kCcdLiveViewPollLimit) {
        m_Host.KillViewTimer(TIMER_CCD_IMAGE_POLL);
        m_Host.StartCcdLiveViewFrame();
    }
}

void CTimerActions::OnCcdLiveViewStop()
{
    // Until the camera reports state 0 the timer keeps running and asks again.
    if (m_Host.CcdCameraState() != 0)
        return;
    m_Host.KillViewTimer(TIMER_CCD_LIVEVIEW_STOP);
    m_Host.EndLiveViewControls();
}
