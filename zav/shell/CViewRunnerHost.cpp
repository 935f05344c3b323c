/*
 * Connects the plan runner and the camera-event handling to the view: it fires camera actions,
 * drives the serial and cable shutter triggers, runs the after-frame commands and supplies the
 * values those commands can contain. Many answers depend on the camera kind in use, where type 1
 * reads the CCD controller and the other kinds read the DSLR model and the camera table. Besides
 * the view it holds the shutter ports, the process of a command that is waited for and a link to
 * the planetary window. Calls can arrive from the camera command thread, so those updates are
 * posted to the view's window instead of being drawn here. A waited command is polled by a timer,
 * and its end is reported back to the plan runner.
 */
#include "CViewRunnerHost.h"

#include "CAscom.h"
#include "CCameraCCD.h"
#include "CCameraDialog.h"
#include "CCameraLog.h"
#include "CDslrConnection.h"
#include "CFullScreenApp.h"
#include "CFullScreenView.h"
#include "CPlan.h"
#include "CPlanCCD.h"
#include "CPlanStepCCD.h"
#include "CPlanetary.h"
#include "CSeams.h"
#include "CSkinMessage.h"
#include "CStatusLines.h"
#include "CToolsDialog.h"
#include "CViewLinks.h"
#include "CameraController.h"
#include "CameraModel.h"
#include "CameraModelTable.h"
#include "CameraSdk.h"
#include "FileNaming.h"
#include "TimerRequest.h"
#include "ViewTimers.h"
#include "ZavMessages.h"

#include <string>

namespace {
constexpr uint32_t kPropertyAEMode = 0x436;
}

void CViewRunnerHost::Log(const CString& text, int level)
{
    CCameraLog::WriteTo(m_View.m_pCameraLog, text, level);
}

void CViewRunnerHost::FireAction(const char* action, void* arg)
{
    // With a connected DSLR the argument passes to the listener, which also frees it; nothing here
    // may touch it after the call.
    if (m_View.m_pDslr && m_View.m_pDslr->IsConnected()) {
        m_View.m_pDslr->Actions().FireAction(action, arg);
        return;
    }
    // No controller listens: a timer request would have been the listener's to free.
    const std::string name = action;
    // Only these three actions carry a TimerRequest, and the type must be known to delete through
    // a void pointer. Another action's argument is left alone, and a new action that carries a
    // request has to be added to this list.
    if (name == "TakePicture" || name == "startEVF" || name == "StartBulb")
        delete static_cast<TimerRequest*>(arg);
}

void CViewRunnerHost::Sleep(DWORD ms)
{
    CSeams::Sleep(ms);
}

CameraModel* CViewRunnerHost::Camera()
{
    return m_View.m_pDslr ? m_View.m_pDslr->Model() : nullptr;
}

int CViewRunnerHost::ImageDst()
{
    return m_View.Configuration().m_ImageDst;
}

// Close() runs only for an open cable, while Shutdown() runs in either case and comes last.
void CViewRunnerHost::ShutCable()
{
    if (m_Cable.IsOpen())
        m_Cable.Close();
    m_Cable.Shutdown();
}

void CViewRunnerHost::EndLiveViewFromCamera()
{
    m_View.EndLiveViewFromCamera();
}

int CViewRunnerHost::ImagePreview()
{
    return m_View.Configuration().m_ImagePreview;
}

int CViewRunnerHost::ApiState()
{
    return m_View.ApiState();
}

void CViewRunnerHost::SetApiState(int state)
{
    m_View.SetApiState(state);
}

HWND CViewRunnerHost::ViewWindow()
{
    return m_View.GetSafeHwnd();
}

// Without a window the request is dropped, since there is nothing to deliver the timer to;
// KillViewTimer() has the same guard.
void CViewRunnerHost::SetViewTimer(UINT_PTR id, UINT ms)
{
    if (m_View.GetSafeHwnd())
        m_View.SetTimer(id, ms);
}

void CViewRunnerHost::KillViewTimer(UINT_PTR id)
{
    if (m_View.GetSafeHwnd())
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

// The application object is itself the settings object, so the reference is live: a setting
// changed during a plan is seen at the next read.
const CAppSettings& CViewRunnerHost::Settings()
{
    return theApp;
}

// The view's flag alone is not enough: the object of the kind in use must exist too, and a CCD
// controller must also report itself connected. A caller that gets true can use that object
// without a further null test at that moment.
bool CViewRunnerHost::CameraConnected()
{
    if (theApp.m_CameraType == 1)
        return m_View.m_CameraConnected && CcdCamera() && CcdCamera()->m_Connected;
    return m_View.m_CameraConnected && Camera() != nullptr;
}

bool CViewRunnerHost::CameraReady()
{
    return m_View.IsCameraReady();
}

int CViewRunnerHost::CameraType()
{
    return theApp.m_CameraType;
}

// Null for an index outside the table, as with an unknown model. The callers turn that into 0, so
// 0 from the generation, pixel size or image size means unknown.
const CameraModelInfo* CViewRunnerHost::ModelRow()
{
    const int row = m_View.m_CameraModelIndex;
    return row >= 0 && row < kCameraModelCount ? &CameraModelTable[row] : nullptr;
}

CameraGeneration CViewRunnerHost::Generation()
{
    CameraGeneration generation;
    const CameraController* controller = m_View.m_pDslr ? m_View.m_pDslr->Controller() : nullptr;
    if (!controller)
        return generation;
    // Only the value 1 counts as yes, so any other value leaves the flag false. Without a
    // controller the default generation is returned.
    generation.digic1 = controller->m_nIsDigic1 == 1;
    generation.digic2 = controller->m_nIsDigic2 == 1;
    generation.digic4OrNewer = controller->m_nIsDigic4OrNewer == 1;
    return generation;
}

int CViewRunnerHost::CameraGenerationNumber()
{
    const CameraModelInfo* row = ModelRow();
    return row ? row->generation : 0;
}

bool CViewRunnerHost::CameraHasLiveView()
{
    return m_View.m_pDslr && m_View.m_pDslr->LiveViewSupported();
}

uint32_t CViewRunnerHost::ReadAEModeDirect()
{
    CameraModel* camera = Camera();
    uint32_t mode = 0;
    // The null test comes first, so the camera handle is read only when there is a camera. If the
    // SDK read fails, the last reported mode is answered instead; 0 without a camera is therefore
    // no proof of a real mode 0.
    if (!camera || CameraSdk::Instance().GetPropertyData(camera->m_camera, kPropertyAEMode, 0, sizeof(mode), &mode) != 0)
        return camera ? camera->m_AEMode : 0;
    return mode;
}

CPlan* CViewRunnerHost::SelectedPlan()
{
    return m_View.m_pSelectedPlan;
}

int CViewRunnerHost::AntiVibrationSeconds()
{
    return m_View.Configuration().m_AntiVibration;
}

// The second argument is the value taken when the list has no choice, so a missing panel and a
// missing choice both give 0.
int CViewRunnerHost::LongExposureChoice()
{
    if (!m_View.m_pDslrPanel)
        return 0;
    return static_cast<int>(CCameraDialog::ChosenData(m_View.m_pDslrPanel->m_LongExposure, 0));
}

int CViewRunnerHost::DitherState()
{
    return m_View.m_pLinks ? m_View.m_pLinks->Guide().DitherState() : 0;
}

// Reads and clears the request in one go, so one request starts one plan: a second call answers
// false until the API server sets it again.
bool CViewRunnerHost::TakeApiStart()
{
    if (!m_View.m_pLinks || !m_View.m_pLinks->Api().IsApiStart())
        return false;
    m_View.m_pLinks->Api().ClearApiStart();
    return true;
}

CPlan& CViewRunnerHost::AstroTortillaPlan()
{
    return m_View.m_AstroTortillaPlan;
}

CPlan& CViewRunnerHost::BulbShootPlan()
{
    return m_View.m_BulbShootPlan;
}

// This overload reads the view's temperature sensor; the one with a text parameter reads the
// camera. On false, value and unit keep what the caller put there.
bool CViewRunnerHost::SensorTemperature(double& value, CString& unit)
{
    if (!m_View.m_Temper.m_Present)
        return false;
    value = m_View.m_Temper.m_Temperature;
    unit = m_View.m_Temper.m_UnitText;
    return true;
}

void CViewRunnerHost::RestartPlan()
{
    // Both camera kinds: a new endless round is posted, otherwise the controls unlock.
    m_View.RestartPlan();
}

void CViewRunnerHost::SelectCurrentPlanRow()
{
    m_View.SelectCurrentPlanRow();
}

// Selecting the current row again is also what redraws it, so both requests share one call.
void CViewRunnerHost::RedrawCurrentPlanRow()
{
    m_View.SelectCurrentPlanRow();
}

void CViewRunnerHost::StartDither()
{
    if (m_View.m_pLinks)
        m_View.m_pLinks->Guide().StartDither();
}

// The command and its wait flag come from the running step of the plan of the camera kind in use.
bool CViewRunnerHost::RunAfterFrameCommand()
{
    // True tells the runner to wait for OnAfterFrameCommandEnded(); false lets it go on at once.
    // False covers a missing plan, a step outside the plan, an empty command, a command that is
    // not waited for and one that could not start.
    const CPlanRunner& runner = m_View.m_PlanRunner;
    const int step = runner.m_Step;
    const CString* command = nullptr;
    bool wait = false;
    if (CcdKind()) {
        const CPlanCCD* plan = runner.m_pPlanCCD;
        // The step can lie outside the list, for example at -1 or, in a plan of three steps, at 3;
        // both are refused before GetAt().
        if (!plan || step < 0 || step >= plan->m_Steps.GetSize())
            return false;
        const CPlanStepCCD* current = plan->m_Steps.GetAt(step);
        command = &current->m_RunCommand;
        wait = current->m_WaitCommand != 0;
    } else {
        const CPlan* plan = runner.m_pPlan;
        if (!plan || step < 0 || step >= plan->m_Steps.GetSize())
            return false;
        const CPlanStep* current = plan->m_Steps.GetAt(step);
        command = &current->m_RunCommand;
        wait = current->m_WaitCommand != 0;
    }
    if (command->IsEmpty())
        return false;
    // The placeholders are filled in now, from this object's own value methods, so the command
    // gets the values of the frame just finished and not those at its end.
    return StartAfterFrameCommand(CAfterFrameCommand::Expand(command->GetString(), *this), wait);
}

bool CViewRunnerHost::StartAfterFrameCommand(const std::string& commandLine, bool wait)
{
    // A command that is not waited for is started and forgotten: no process is kept and no timer
    // is set.
    if (!wait) {
        CAfterFrameCommand::Run(commandLine);
        return false;
    }
    // A command that cannot start is not reported: the plan goes on as after its end.
    if (!m_CommandProcess.Start(commandLine))
        return false;
    // The timer is set only after a successful start, so each poll has a process to ask about.
    SetViewTimer(TIMER_AFTER_COMMAND, kCommandPollMs);
    return true;
}

void CViewRunnerHost::OnAfterFrameCommandPoll()
{
    // While the process runs the timer stays set and brings the next poll.
    if (m_CommandProcess.Running())
        return;
    // Stopped before the runner is told, because the runner may go on to a frame whose command
    // sets the same timer id; stopping it afterwards would end that new wait too.
    KillViewTimer(TIMER_AFTER_COMMAND);
    m_View.m_PlanRunner.OnAfterFrameCommandEnded();
}

// ---- the shutter triggers ----

void CViewRunnerHost::SerialPulse(int, DWORD ms)
{
    // The length only selects the trigger: up to and including kReleaseMs it is Release(), above
    // that Pulse(). Neither is given the length itself.
    const std::string port = theApp.m_COMPort.GetString();
    // A port that cannot be opened is reported; the plan goes on as if the shutter had been released.
    const bool opened = ms <= CSerialShutter::kReleaseMs ? m_Serial.Release(port) : m_Serial.Pulse(port);
    if (!opened)
        Log(CString("Cannot open serial port ") + port.c_str(), 1);
}

bool CViewRunnerHost::SerialOpenRaised(int)
{
    const std::string port = theApp.m_COMPort.GetString();
    if (m_Serial.OpenRaised(port))
        return true;
    // Reported, and the plan goes on: the exposure is timed as if the shutter had opened.
    Log(CString("Cannot open serial port ") + port.c_str(), 1);
    return false;
}

bool CViewRunnerHost::CableOpen(int kind)
{
    // The kind is set before the cable is opened, so that Open() works with the right one. It is
    // narrowed to a byte and must lie in 0 to 255.
    m_Cable.SetKind(static_cast<BYTE>(kind));
    return m_Cable.Open();
}

// ---- the camera-event handler ----

void CViewRunnerHost::SendPlanContinue(WPARAM wParam, LPARAM lParam)
{
    ::SendMessageA(m_View.GetSafeHwnd(), WM_ZAV_PLAN_CONTINUE, wParam, lParam);
}

ICameraSelector* CViewRunnerHost::Selector(uint32_t propertyId)
{
    return m_View.DslrSelector(propertyId);
}

void CViewRunnerHost::SetMirrorLockText(const CString& text)
{
    // The text is kept in the view's state even without a panel, because the plan start searches
    // it there for the processor name when it judges the mirror-lock risk. The panel's line is
    // only its display.
    m_View.m_CameraPanelState.m_ProcessorText = text.GetString();
    if (m_View.m_pDslrPanel) {
        m_View.m_pDslrPanel->m_ProcessorLine.m_Caption = text;
        m_View.m_pDslrPanel->Invalidate();
    }
}

bool CViewRunnerHost::PostViewUpdate(CCameraViewUpdate* update)
{
    const HWND view = m_View.GetSafeHwnd();
    // True means the message is queued and the pointer is on its way to the view, so the caller
    // must no longer use or free it. On false nothing was queued and the update is still the
    // caller's.
    return view && PostMessageA(view, WM_ZAV_CAMERA_VIEW_UPDATE, 0, reinterpret_cast<LPARAM>(update));
}

void CViewRunnerHost::SendApiDone()
{
    if (m_View.m_pLinks)
        m_View.m_pLinks->Api().OnFrameStored();
}

// ---- the API client's last file ----

void CViewRunnerHost::ClearLastFile()
{
    if (CameraModel* camera = Camera())
        camera->m_captureSettings.m_strLastFile.Set("");
}

// ---- the after-frame command's values ----

bool CViewRunnerHost::CcdKind() const
{
    return theApp.m_CameraType == 1;
}

std::string CViewRunnerHost::LastFile()
{
    // The name is copied into a string, so the result stays valid when the next frame replaces it.
    // Without a camera it is empty.
    if (CcdKind())
        return CcdCamera() ? std::string(CcdCamera()->m_LastFile.GetString()) : std::string();
    CameraModel* camera = Camera();
    return camera ? std::string(camera->m_captureSettings.m_strLastFile.Get()) : std::string();
}

int CViewRunnerHost::FramesDone()
{
    return m_View.m_PlanRunner.m_FramesDone;
}

int CViewRunnerHost::PlanFrameTotal()
{
    return m_View.m_PlanRunner.PlanFrameTotal();
}

// The status area's line of a layout slot as it is shown.
std::string CViewRunnerHost::StatusLine(int slot)
{
    // The slot is not checked against the array, so pass only the CStatusLines constants, as the
    // four line methods below do.
    return m_View.m_Frames[slot].m_Caption.GetString();
}

std::string CViewRunnerHost::RemainingTimeLine()
{
    return StatusLine(CStatusLines::kRemaining);
}

std::string CViewRunnerHost::ComputerBatteryLine()
{
    return StatusLine(CStatusLines::kPcBattery);
}

std::string CViewRunnerHost::CameraBatteryLine()
{
    return StatusLine(CStatusLines::kCameraBattery);
}

std::string CViewRunnerHost::CardSpaceLine()
{
    return StatusLine(CStatusLines::kCard);
}

bool CViewRunnerHost::SensorTemperature(std::string& text)
{
    if (CcdKind()) {
        // What the controller noted when it last read the temperature.
        if (!CcdCamera())
            return false;
        CString value;
        value.Format("%.1f", CcdCamera()->m_CCDTemperature);
        text = value.GetString();
        return true;
    }
    CameraModel* camera = Camera();
    // A reading of -200 is treated as no temperature, and the raw temperature must be switched on
    // as well; otherwise the text is left as it was.
    if (!camera || camera->m_captureSettings.m_nUseRawTemp == 0 || camera->m_captureSettings.m_nSensorTemp == -200)
        return false;
    text = FormatTemperature(camera->m_captureSettings.m_nSensorTemp, theApp.m_TemperaturesCorF == 0, true);
    return true;
}

bool CViewRunnerHost::StatusHumidity(std::string& text)
{
    // The sensor must be present and must measure humidity, since some report temperature alone. A
    // humidity of 54.26 becomes "54.3%".
    if (!m_View.m_Temper.m_Present || !m_View.m_Temper.m_HasHumidity)
        return false;
    CString value;
    value.Format("%.1f%%", m_View.m_Temper.m_Humidity);
    text = value.GetString();
    return true;
}

bool CViewRunnerHost::StatusDewPoint(std::string& text)
{
    if (!m_View.m_Temper.m_Present || !m_View.m_Temper.m_HasHumidity)
        return false;
    CString value;
    // The unit follows the number without a space and is taken from the sensor as it is; the value
    // is not converted here.
    value.Format("%.1f%s", m_View.m_Temper.m_DewPoint, m_View.m_Temper.m_UnitText.GetString());
    text = value.GetString();
    return true;
}

bool CViewRunnerHost::MountRightAscension(std::string& text)
{
    // The panel can exist with no telescope connected, so both are tested. On false the text is
    // untouched, here and in the declination, filter and focuser methods.
    CAscom* scope = m_View.Ascom();
    if (!scope || !scope->IsScopeConnected())
        return false;
    text = scope->RightAscensionText();
    return true;
}

bool CViewRunnerHost::MountDeclination(std::string& text)
{
    CAscom* scope = m_View.Ascom();
    if (!scope || !scope->IsScopeConnected())
        return false;
    text = scope->DeclinationText();
    return true;
}

bool CViewRunnerHost::FilterPosition(int& position)
{
    CAscom* scope = m_View.Ascom();
    if (!scope || !scope->IsWheelConnected())
        return false;
    position = scope->GetWheelPosition();
    return true;
}

bool CViewRunnerHost::FocuserPosition(std::string& text)
{
    CAscom* scope = m_View.Ascom();
    if (!scope || !scope->IsFocuserConnected())
        return false;
    text = scope->FocuserControl().m_PositionText;
    return true;
}

double CViewRunnerHost::PixelSize()
{
    // A CCD camera reports its own pixel size, a DSLR's comes from the camera table. An unknown
    // size is 0.0, so a caller must test it before dividing by it.
    if (CcdKind())
        return CcdCamera() ? CcdCamera()->m_PixelSizeX : 0.0;
    const CameraModelInfo* row = ModelRow();
    return row ? row->pixelSizeUm : 0.0;
}

bool CViewRunnerHost::StatusTemperature(std::string& text)
{
    if (!m_View.m_Temper.m_Present)
        return false;
    CString value;
    value.Format("%.1f%s", m_View.m_Temper.m_Temperature, m_View.m_Temper.m_UnitText.GetString());
    text = value.GetString();
    return true;
}

std::string CViewRunnerHost::ObjectName()
{
    // What the panel of the camera in use shows, committed or not, as the plan's file names take it.
    if (CEdit* edit = m_View.ObjectNameEdit(CcdKind()))
        return edit->GetWindowText().GetString();
    return theApp.m_MainPrefix.GetString();
}

std::string CViewRunnerHost::FocalLength()
{
    // The tools tab's edit: a focal-length profile changes it without changing the saved setting, and
    // the field of view and the dithering use what it shows.
    if (m_View.m_pToolsDialog && m_View.m_pToolsDialog->m_FocalEdit.m_hWnd)
        return m_View.m_pToolsDialog->m_FocalEdit.GetWindowText().GetString();
    return theApp.m_FocalL.GetString();
}

int CViewRunnerHost::ImageHeight()
{
    // The CCD height is the controller's m_CameraYSize, not reduced by a binning choice here;
    // ImageWidth() does the same with m_CameraXSize.
    if (CcdKind())
        return CcdCamera() ? CcdCamera()->m_CameraYSize : 0;
    const CameraModelInfo* row = ModelRow();
    return row ? row->heightPixels : 0;
}

int CViewRunnerHost::ImageWidth()
{
    if (CcdKind())
        return CcdCamera() ? CcdCamera()->m_CameraXSize : 0;
    const CameraModelInfo* row = ModelRow();
    return row ? row->widthPixels : 0;
}

// Both come from the camera command thread: the view draws its lines on its own thread.
void CViewRunnerHost::DrawBatteryLine()
{
    // Posted and not sent, so the camera command thread does not wait until the view has drawn.
    if (HWND view = m_View.GetSafeHwnd())
        PostMessageA(view, WM_ZAV_STATUS_REDRAW, 0, 0);
}

void CViewRunnerHost::DrawCameraLine()
{
    // The battery line's redraw draws the camera line too.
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
    // -2 stands for no telescope panel. ASCOM uses -1 for a wheel that is still turning and 0
    // upwards for its slots, so neither is confused with it.
    return m_View.Ascom() ? m_View.Ascom()->GetWheelPosition() : -2;
}

CString CViewRunnerHost::GetFilterName(int slot)
{
    return m_View.Ascom() ? CString(m_View.Ascom()->GetFilterName(slot).c_str()) : CString();
}

// False without a telescope panel as well as when the panel refuses the change, so the caller must
// not wait for a turn that never began.
bool CViewRunnerHost::ChangeFilter(int slot, int from)
{
    return m_View.Ascom() && m_View.Ascom()->ChangeFilter(slot, from);
}

bool CViewRunnerHost::IsFocuserMoving()
{
    // Without a telescope panel the focuser counts as still, so a plan waiting for it to settle
    // does not hang.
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
    // Tells the API server that a frame is stored, as SendApiDone() does for the DSLR.
    if (CViewLinks* links = m_View.Links())
        links->Api().OnFrameStored();
}

IPlanetaryWindow* CViewRunnerHost::Planetary()
{
    // What is handed out is the link held by this object, not the window, so the pointer stays
    // valid after the window closes. Null only says that no window is open at this moment.
    return m_View.PlanetaryWindow() ? &m_PlanetaryLink : nullptr;
}

void CViewRunnerHost::EnablePlanetaryButton(bool enable)
{
    m_View.EnablePlanetaryButton(enable);
}

int CViewRunnerHost::PlanetaryLink::RecordingMode()
{
    // The link looks the window up again at each call, since it may have closed after the caller
    // got the link. Mode 0 is answered then, and the other link methods do nothing.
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
    // The timer belongs to the planetary window, so with the window closed no recording time is
    // counted.
    if (CPlanetary* window = m_View.PlanetaryWindow())
        window->StartRecordingTimer();
}
