/*
 * Serves the focus aid, the auto-focus run and the drift-alignment runs by passing each question
 * or request to the view or to the part of the view that owns the matter. It keeps no state
 * besides the view reference, so the aid, the DSLR connection, the telescope panel and the DARV
 * panels are looked up again at each call. Where one of them is absent, the call does nothing or
 * answers zero, false or null, and the runs go on without an error. Settings live in theApp and
 * are saved through the view, while requests to close a window are posted so that the caller can
 * return first.
 */
#include "CFullScreenView.h"

#include "CAscom.h"
#include "CCameraLog.h"
#include "CDarvPanel.h"
#include "CDslrConnection.h"
#include "CFocusAid.h"
#include "CFullScreenApp.h"
#include "CViewFocusHost.h"
#include "ViewTimers.h"
#include "ZavMessages.h"

#include <utility>

namespace {
// The view's Zoom - and Zoom + buttons and its Live View button (the capture buttons).
constexpr int kZoomOutSlot = 18;
constexpr int kZoomInSlot = 19;
}  // namespace

CFocusAid* CViewFocusHost::Aid()
{
    return m_View.FocusAid();
}

HWND CViewFocusHost::PictureWindow()
{
    return m_View.m_PictureBox.GetSafeHwnd();
}

HWND CViewFocusHost::AutoFocusWindow()
{
    return m_View.GetSafeHwnd();
}

bool CViewFocusHost::AutoFocusRunning()
{
    return m_View.m_AutoFocus.Running();
}

// The setting changes at once, so FocusAidStackSize() already answers the new size when the
// profile is saved.
void CViewFocusHost::StoreFocusAidStackSize(int size)
{
    theApp.m_FocusAidStackSize = size;
    m_View.SaveProfileSettings();
}

CString CViewFocusHost::ToolTipText(int slot)
{
    return m_View.ToolTipText(slot);
}

CUiFont* CViewFocusHost::LayoutFont(int index)
{
    return m_View.LayoutFont(index);
}

void CViewFocusHost::RequestFocusAidClose()
{
    // Posted: the toggle destroys the aid, which is still inside its own button handler now.
    m_View.PostMessage(WM_ZAV_TOOL_WINDOW_CLOSE, CMainScreenGeometry::kFocusAid, 0);
}

// Without an open aid the answer is 0.0, the same as a stored zero; FocusAidOpen() tells the two
// apart. AidBest() follows the same rule.
double CViewFocusHost::AidFwhm()
{
    CFocusAid* aid = Aid();
    return aid ? aid->Stack().Fwhm() : 0.0;
}

double CViewFocusHost::AidBest()
{
    CFocusAid* aid = Aid();
    return aid ? aid->Stack().Best() : 0.0;
}

void CViewFocusHost::SetAidBest(double best)
{
    if (CFocusAid* aid = Aid())
        aid->Stack().SetBest(best);
}

// The direction travels in the action's name, so no argument goes with it. Without a connected
// DSLR the step is dropped, not kept for later.
void CViewFocusHost::LensStep(bool towardFar)
{
    CDslrConnection* dslr = m_View.Dslr();
    if (dslr && dslr->IsConnected())
        dslr->Actions().FireAction(towardFar ? "focus_Far1" : "focus_Near1", nullptr);
}

// Windows keeps one timer per id and window: a second call before the first expiry replaces the
// wait instead of adding another.
void CViewFocusHost::StartWaitTimer(unsigned ms)
{
    m_View.SetTimer(TIMER_AUTOFOCUS_WAIT, ms);
}

int CViewFocusHost::FocusAidStackSize()
{
    return theApp.m_FocusAidStackSize;
}

void CViewFocusHost::AutoFocusEnded()
{
    // The auto-focus button is the strip's first.
    auto* lens = dynamic_cast<CLensControl*>(m_View.ToolWindow(CMainScreenGeometry::kLensControl));
    // The cast gives null when the strip is not open, and the handle check covers a strip whose
    // button has no window yet; in both cases there is no caption to reset.
    if (lens && lens->Button(0).GetSafeHwnd())
        lens->Button(0).SetWindowText("Start Auto Focus");
}

void CViewFocusHost::Log(const char* text, int level)
{
    CCameraLog::WriteTo(m_View.m_pCameraLog, text, level);
}

void CViewFocusHost::StepAutoDarv()
{
    m_View.m_DarvRun.Step();
}

void CViewFocusHost::SetViewTimer(UINT_PTR id, UINT ms)
{
    m_View.SetTimer(id, ms);
}

void CViewFocusHost::KillViewTimer(UINT_PTR id)
{
    m_View.KillTimer(id);
}

bool CViewFocusHost::LiveViewOn()
{
    return m_View.m_LiveViewOn;
}

void CViewFocusHost::StartLiveView()
{
    m_View.StartLiveView();
}

void CViewFocusHost::StopLiveView()
{
    m_View.StopLiveView();
}

void CViewFocusHost::ZoomOut()
{
    m_View.OnZoomOut();
}

void CViewFocusHost::EnableCaptureButtons(bool enable)
{
    m_View.EnableCaptureButtons(enable);
}

void CViewFocusHost::EnableZoomButtons(bool zoomIn, bool zoomOut)
{
    // Each slot is paired with its own flag: EnableZoomButtons(true, false) enables slot 19 and
    // disables slot 18. A button without a window is skipped.
    for (auto [slot, enable] : {std::pair{kZoomInSlot, zoomIn}, std::pair{kZoomOutSlot, zoomOut}}) {
        CRoundButton2& button = m_View.m_Buttons[slot];
        if (button.GetSafeHwnd())
            button.EnableWindow(enable ? TRUE : FALSE);
    }
}

void CViewFocusHost::EnableCameraStart(bool enable)
{
    m_View.EnableStart(enable);
}

bool CViewFocusHost::CameraConnected()
{
    return m_View.m_CameraConnected;
}

void CViewFocusHost::EnableMountControls(bool enable)
{
    if (CAscom* ascom = m_View.Ascom())
        ascom->EnableMountControls(enable);
}

// The drive calls return nothing, so a run cannot learn from them whether a telescope panel was
// there to take the command.
void CViewFocusHost::DriveWest()
{
    if (CAscom* ascom = m_View.Ascom())
        ascom->DarvMoveWest();
}

void CViewFocusHost::DriveEast()
{
    if (CAscom* ascom = m_View.Ascom())
        ascom->DarvMoveEast();
}

void CViewFocusHost::StopDrive()
{
    if (CAscom* ascom = m_View.Ascom())
        ascom->DarvStop();
}

int CViewFocusHost::Hemisphere()
{
    return theApp.m_Hemisphere;
}

// Manual() of the current run picks the panel. The result may be null at any call, since the user
// can close a panel, so callers test it each time.
CDarvPanel* CViewFocusHost::RunPanel()
{
    return m_View.DarvPanel(m_View.m_DarvRun.Manual());
}

bool CViewFocusHost::AltitudeChosen()
{
    // Azimuth when the panel is gone.
    CDarvPanel* panel = RunPanel();
    return panel && panel->AltitudeChosen();
}

void CViewFocusHost::EnableDarvPanelButtons(bool running)
{
    // Both panels: one run at a time, whichever panel started it.
    for (bool manual : {false, true})
        if (CDarvPanel* panel = m_View.DarvPanel(manual))
            panel->EnableButtons(running);
}

// Goes to the manual panel whatever the kind of the run, unlike the prompt and the countdown,
// which follow RunPanel().
void CViewFocusHost::EnableNextButton(bool enable)
{
    if (CDarvPanel* panel = m_View.DarvPanel(true))
        panel->EnableNext(enable);
}

void CViewFocusHost::ShowPrompt(const char* text)
{
    if (CDarvPanel* panel = RunPanel())
        panel->ShowPrompt(text);
}

void CViewFocusHost::ShowCountdownLine(const char* text)
{
    if (CDarvPanel* panel = RunPanel())
        panel->ShowCountdown(text);
}

void CViewFocusHost::StartDarv(bool manual)
{
    m_View.StartDarv(manual);
}

void CViewFocusHost::StopDarv()
{
    // The stop of the run's own kind: the automatic one gives the mount buttons back, the manual one
    // also prompts for the next run.
    if (m_View.m_DarvRun.Manual())
        m_View.m_DarvRun.ResetManualPanel();
    else
        m_View.m_DarvRun.Stop();
    // Redrawn after the stop of either kind, so that the picture is painted from the state the
    // stop leaves behind.
    m_View.RedrawPicture();
}

void CViewFocusHost::NextDarvStep()
{
    m_View.m_DarvRun.Step();
}

// The setting is a float and the cast drops its fraction: 90.7 is answered as 90. Whole seconds
// set through SetDarvDriftSeconds() come back unchanged.
int CViewFocusHost::DarvDriftSeconds()
{
    return static_cast<int>(theApp.m_DARVDriftSec);
}

void CViewFocusHost::SetDarvDriftSeconds(int seconds)
{
    theApp.m_DARVDriftSec = static_cast<float>(seconds);
    m_View.SaveProfileSettings();
}

// The message's wParam carries the panel's kind, 1 for manual and 0 for automatic, and its handler
// has to read it the same way.
void CViewFocusHost::CloseDarvPanel(bool manual)
{
    // Posted: the panel is still inside its own button handler now.
    m_View.PostMessage(WM_ZAV_DARV_PANEL_CLOSE, manual ? 1 : 0, 0);
}
