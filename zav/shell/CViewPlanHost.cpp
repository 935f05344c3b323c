/*
 * Gives the plan start and stop logic its facts and carries out its effects, reading from the
 * settings, the view, the DSLR connection and the guiding and API links. Optional parts are tested
 * at each call, and an absent one yields false, null, -1 or an empty text, or turns the request
 * into nothing. Timers and the long-exposure choice go through the view's runner host, so both
 * hosts share one set of timer ids and one answer. A restart is posted to the view and runs only
 * after the current call has returned.
 */
#include "CViewPlanHost.h"

#include "CCameraDialog.h"
#include "CCameraLog.h"
#include "CDslrConnection.h"
#include "CFullScreenApp.h"
#include "CFullScreenView.h"
#include "CSkinMessage.h"
#include "CViewLinks.h"
#include "CameraController.h"
#include "CameraModel.h"
#include "CameraModelTable.h"
#include "CameraSdk.h"
#include "ZavMessages.h"

namespace {
constexpr uint32_t kPropertyAEMode = 0x436;
}

void CViewPlanHost::Log(const CString& text, int level)
{
    CCameraLog::WriteTo(m_View.m_pCameraLog, text, level);
}

// Style 1 asks with OK and Cancel; any other value shows OK alone. The leading :: is needed,
// because the plain name would find this method and call it again without end.
bool CViewPlanHost::SkinMessageBox(const char* caption, const char* text, int style)
{
    return ::SkinMessageBox(caption, text, style == 1 ? MB_OKCANCEL : MB_OK);
}

int CViewPlanHost::CameraType()
{
    return theApp.m_CameraType;
}

void CViewPlanHost::StartCcdPlan()
{
    m_View.StartCcdPlan();
}

// Only looks at the request, which stays set until ClearApiStart(); the runner host's
// TakeApiStart() does both in one call.
bool CViewPlanHost::ApiStartRequested()
{
    return m_View.m_pLinks && m_View.m_pLinks->Api().IsApiStart();
}

void CViewPlanHost::ClearApiStart()
{
    if (m_View.m_pLinks)
        m_View.m_pLinks->Api().ClearApiStart();
}

int CViewPlanHost::ApiState()
{
    return m_View.ApiState();
}

void CViewPlanHost::SetApiState(int state)
{
    m_View.SetApiState(state);
}

CameraModel* CViewPlanHost::Camera()
{
    return m_View.m_pDslr ? m_View.m_pDslr->Model() : nullptr;
}

// The mode is valid only when the result is true: a missing camera and an SDK error both give
// false, and there is no fallback to the last reported mode.
bool CViewPlanHost::ReadDialMode(uint32_t& mode)
{
    CameraModel* camera = Camera();
    if (!camera)
        return false;
    // Straight from the camera, outside the command queue: the dial may have turned since its last report.
    return CameraSdk::Instance().GetPropertyData(camera->m_camera, kPropertyAEMode, 0, sizeof(mode), &mode) == 0;
}

// The index may lie outside the table when no model is known, so it is checked before the table is
// read; an unknown model answers false.
bool CViewPlanHost::LongExposuresNeedBulbDial()
{
    const int row = m_View.m_CameraModelIndex;
    return row >= 0 && row < kCameraModelCount && CameraModelTable[row].bDial != 0;
}

// Either of two signs is enough. The panel's processor text decides by itself, even with no camera
// connected; otherwise the controller must report DIGIC 4 or newer and the mirror-lock function
// must be 0.
bool CViewPlanHost::MirrorLockNoiseRisk()
{
    if (m_View.m_CameraPanelState.m_ProcessorText.find("Digic 3") != std::string::npos)
        return true;
    const CameraController* controller = m_View.m_pDslr ? m_View.m_pDslr->Controller() : nullptr;
    CameraModel* camera = Camera();
    return controller && camera && controller->m_nIsDigic4OrNewer == 1 &&
           camera->m_captureSettings.m_nMirrorLockFunction == 0;
}

bool CViewPlanHost::AdvancedFlatBias()
{
    return theApp.m_AdvancedFlatBias != 0;
}

CPlan* CViewPlanHost::SelectedPlan()
{
    return m_View.m_pSelectedPlan;
}

CPlan& CViewPlanHost::ApiPlan()
{
    return m_View.m_AstroTortillaPlan;
}

int CViewPlanHost::AntiVibrationSeconds()
{
    return m_View.Configuration().m_AntiVibration;
}

int CViewPlanHost::LongExposureChoice()
{
    return m_View.m_RunnerHost.LongExposureChoice();
}

CString CViewPlanHost::ObjectName()
{
    return m_View.m_pDslrPanel ? m_View.m_pDslrPanel->ObjectNameText() : CString();
}

// The result is -1 without a panel, without a list or without a selection, so a caller must not
// use it as a row unchecked.
int CViewPlanHost::QualityRow()
{
    if (!m_View.m_pDslrPanel)
        return -1;
    CDropList* list = m_View.m_pDslrPanel->m_Quality.GetList();
    return list ? list->GetCurSel() : -1;
}

void CViewPlanHost::LockControls(bool lock)
{
    if (theApp.m_CameraType == 1)
        m_View.LockCcdControls(lock);
    else
        m_View.LockPlanControls(lock);
}

void CViewPlanHost::SetStartCaption(const char* caption)
{
    if (m_View.m_pDslrPanel && m_View.m_pDslrPanel->m_Start.m_hWnd)
        m_View.m_pDslrPanel->m_Start.SetWindowText(caption);
}

void CViewPlanHost::SetObjectNamesReadOnly(bool readOnly)
{
    m_View.SetObjectNamesReadOnly(readOnly);
}

void CViewPlanHost::RestoreCameraSettings(int iso, int tv, int qualityRow)
{
    m_View.RestoreCameraSettings(iso, tv, qualityRow);
}

int CViewPlanHost::GuideProgram()
{
    return m_View.Configuration().m_GuideProgram;
}

bool CViewPlanHost::AutoDither()
{
    return m_View.Configuration().m_AutoDither != 0;
}

// The old connection is closed first, so that Connect() starts from a closed link.
void CViewPlanHost::ReconnectGuider()
{
    if (!m_View.m_pLinks)
        return;
    m_View.m_pLinks->Guide().Close();
    m_View.m_pLinks->Guide().Connect();
}

void CViewPlanHost::EndDitherWaits()
{
    if (m_View.m_pLinks)
        m_View.m_pLinks->Guide().CancelDither();
}

// GetKeyState sets the top bit of a signed 16-bit value while the key is down, which makes it
// negative; the low toggle bit alone gives 1 and does not count.
bool CViewPlanHost::ShiftHeld()
{
    return ::GetKeyState(VK_SHIFT) < 0;
}

int CViewPlanHost::PlanDelaySeconds()
{
    return theApp.m_PlanDelay;
}

// The runner host checks that the view has a window first, so this can be called before the window
// exists or after it is gone.
void CViewPlanHost::SetViewTimer(UINT_PTR id, UINT ms)
{
    m_View.m_RunnerHost.SetViewTimer(id, ms);
}

void CViewPlanHost::KillViewTimer(UINT_PTR id)
{
    m_View.m_RunnerHost.KillViewTimer(id);
}

void CViewPlanHost::PostRestart()
{
    if (m_View.GetSafeHwnd())
        ::PostMessageA(m_View.GetSafeHwnd(), WM_ZAV_PLAN_RESTART, 0, 0);
}
