#include "CViewRunnerHost.h"

#include "CAscom.h"
#include "CCameraCCD.h"
#include "CCameraLog.h"
#include "CFullScreenApp.h"
#include "CFullScreenView.h"
#include "CPlanetary.h"
#include "CSeams.h"
#include "CSkinMessage.h"
#include "CViewLinks.h"
#include "TimerRequest.h"
#include "ZavMessages.h"

#include <string>

void CViewRunnerHost::Log(const CString& text, int level)
{
    CCameraLog::WriteTo(m_View.m_pCameraLog, text, level);
}

void CViewRunnerHost::FireAction(const char* action, void* arg)
{
    // No camera controller listens yet; a timer request would be the listener's to free.
    if (std::string(action) == "TakePicture" || std::string(action) == "startEVF" ||
        std::string(action) == "StartBulb")
        delete static_cast<TimerRequest*>(arg);
}

void CViewRunnerHost::Sleep(DWORD ms)
{
    CSeams::Sleep(ms);
}

CameraModel* CViewRunnerHost::Camera()
{
    return theApp.GetCameraModel();
}

HWND CViewRunnerHost::ViewWindow()
{
    return m_View.GetSafeHwnd();
}

void CViewRunnerHost::SetViewTimer(UINT_PTR id, UINT ms)
{
    m_View.SetTimer(id, ms);
}

void CViewRunnerHost::KillViewTimer(UINT_PTR id)
{
    m_View.KillTimer(id);
}

bool CViewRunnerHost::SkinMessageBox(const char* caption, const char* text, int style)
{
    return ::SkinMessageBox(caption, text, style == 1 ? MB_OKCANCEL : MB_OK);
}

time_t CViewRunnerHost::Now()
{
    return CSeams::Now();
}

const CAppSettings& CViewRunnerHost::Settings()
{
    return theApp;
}

CPlan& CViewRunnerHost::AstroTortillaPlan()
{
    return m_View.m_AstroTortillaPlan;
}

CPlan& CViewRunnerHost::BulbShootPlan()
{
    return m_View.m_BulbShootPlan;
}

void CViewRunnerHost::SendPlanContinue(WPARAM wParam, LPARAM lParam)
{
    ::SendMessageA(m_View.GetSafeHwnd(), WM_ZAV_PLAN_CONTINUE, wParam, lParam);
}

int CViewRunnerHost::CameraType()
{
    return theApp.m_CameraType;
}

// Both come from the camera command thread: the view draws its lines on its own thread.
void CViewRunnerHost::DrawBatteryLine()
{
    if (HWND view = m_View.GetSafeHwnd())
        PostMessageA(view, WM_ZAV_STATUS_REDRAW, 0, 0);
}

void CViewRunnerHost::DrawCameraLine()
{
    // The battery line's redraw draws the camera line too.
}

bool CViewRunnerHost::CameraConnected()
{
    if (theApp.m_CameraType == 1)
        return m_View.m_CameraConnected && CcdCamera() && CcdCamera()->m_Connected;
    return Camera() != nullptr;
}

int CViewRunnerHost::ApiState()
{
    CViewLinks* links = m_View.Links();
    return links ? links->Api().State() : m_ApiState;
}

void CViewRunnerHost::SetApiState(int state)
{
    m_ApiState = state;
    if (CViewLinks* links = m_View.Links())
        links->Api().SetState(state);
}

bool CViewRunnerHost::TakeApiStart()
{
    CViewLinks* links = m_View.Links();
    if (!links || !links->Api().IsApiStart())
        return false;
    links->Api().ClearApiStart();
    return true;
}

void CViewRunnerHost::RestartPlan()
{
    if (theApp.m_CameraType == 1)
        m_View.RestartCcdPlan();
}

// ---- the CCD camera -------------------------------------------------------------------------------

CCameraCCD* CViewRunnerHost::CcdCamera()
{
    return m_View.CcdCamera();
}

bool CViewRunnerHost::WheelConnected()
{
    return m_View.Ascom() && m_View.Ascom()->IsWheelConnected();
}

int CViewRunnerHost::GetFilterCount()
{
    return m_View.Ascom() ? m_View.Ascom()->GetFilterCount() : 0;
}

int CViewRunnerHost::GetWheelPosition()
{
    return m_View.Ascom() ? m_View.Ascom()->GetWheelPosition() : -2;
}

CString CViewRunnerHost::GetFilterName(int slot)
{
    return m_View.Ascom() ? CString(m_View.Ascom()->GetFilterName(slot).c_str()) : CString();
}

bool CViewRunnerHost::ChangeFilter(int slot, int from)
{
    return m_View.Ascom() && m_View.Ascom()->ChangeFilter(slot, from);
}

bool CViewRunnerHost::IsFocuserMoving()
{
    return m_View.Ascom() && m_View.Ascom()->IsFocuserMoving();
}

CPlanCCD* CViewRunnerHost::SelectedPlanCCD()
{
    return m_View.SelectedPlanCCD();
}

CPlanCCD& CViewRunnerHost::AstroTortillaPlanCCD()
{
    return m_View.m_AstroTortillaPlanCCD;
}

CPlanCCD& CViewRunnerHost::BulbShootPlanCCD()
{
    return m_View.m_BulbShootPlanCCD;
}

void CViewRunnerHost::OnCcdFrameStored()
{
    if (CViewLinks* links = m_View.Links())
        links->Api().OnFrameStored();
}

IPlanetaryWindow* CViewRunnerHost::Planetary()
{
    return m_View.PlanetaryWindow() ? &m_PlanetaryLink : nullptr;
}

void CViewRunnerHost::EnablePlanetaryButton(bool enable)
{
    m_View.EnablePlanetaryButton(enable);
}

int CViewRunnerHost::PlanetaryLink::RecordingMode()
{
    CPlanetary* window = m_View.PlanetaryWindow();
    return window ? window->RecordingMode() : 0;
}

void CViewRunnerHost::PlanetaryLink::SetRecordingMode(int mode)
{
    if (CPlanetary* window = m_View.PlanetaryWindow())
        window->SetRecordingMode(mode);
}

void CViewRunnerHost::PlanetaryLink::ResetLiveViewOwner()
{
    if (CPlanetary* window = m_View.PlanetaryWindow())
        window->ResetLiveViewOwner();
}

void CViewRunnerHost::PlanetaryLink::EnableVideoStart(bool enable)
{
    if (CPlanetary* window = m_View.PlanetaryWindow())
        window->EnableVideoStart(enable);
}

void CViewRunnerHost::PlanetaryLink::EnableLiveViewRecordStart(bool enable)
{
    if (CPlanetary* window = m_View.PlanetaryWindow())
        window->EnableLiveViewRecordStart(enable);
}

void CViewRunnerHost::PlanetaryLink::EnableClose(bool enable)
{
    if (CPlanetary* window = m_View.PlanetaryWindow())
        window->EnableClose(enable);
}

void CViewRunnerHost::PlanetaryLink::StartRecordingTimer()
{
    if (CPlanetary* window = m_View.PlanetaryWindow())
        window->StartRecordingTimer();
}
