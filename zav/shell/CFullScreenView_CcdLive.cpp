// The main view's side of CCD live view: the Live View command with the CCD kind, the timers the CCD
// exposure road shares with the plan runner, and the end of live view when the camera goes.
#include "CFullScreenView.h"

#include "CFullScreenApp.h"
#include "ViewTimers.h"

static_assert(CCcdLiveView::kExposureTimer == TIMER_CCD_EXPOSURE);
static_assert(CCcdLiveView::kPollTimer == TIMER_CCD_IMAGE_POLL);
static_assert(CCcdLiveView::kStopTimer == TIMER_CCD_LIVEVIEW_STOP);

void CFullScreenView::JoinCcdLiveView()
{
    // A plan cannot start while live view is on, nor live view while a plan runs: the flag tells
    // whose the exposure and poll timers are.
    m_TimerHub.Register(TIMER_CCD_EXPOSURE, [this](UINT_PTR id) {
        if (m_LiveViewOn && theApp.m_CameraType == 1)
            m_CcdLiveView.OnExposureTimer();
        else
            m_PlanRunner.OnTimer(id);
    });
    m_TimerHub.Register(TIMER_CCD_IMAGE_POLL, [this](UINT_PTR id) {
        if (m_LiveViewOn && theApp.m_CameraType == 1)
            m_CcdLiveView.OnPollTimer();
        else
            m_PlanRunner.OnTimer(id);
    });
    m_TimerHub.Register(TIMER_CCD_LIVEVIEW_STOP, [this](UINT_PTR) { m_CcdLiveView.OnStopTimer(); });
}
