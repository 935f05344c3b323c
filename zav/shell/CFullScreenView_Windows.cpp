// The main view's windows: panel tabs, the tool windows that one command opens and the next closes,
// window mode and minimising, the user guide, painting and the mouse.
#include "CFullScreenView.h"

#include "CAscom.h"
#include "CCamTypeSelect.h"
#include "CEditDialog.h"
#include "CCameraLog.h"
#include "CDC.h"
#include "CFullScreenApp.h"
#include "CMainFrame.h"
#include "CSkinHandlers.h"
#include "CStatusDialog.h"
#include "CToolsDialog.h"
#include "ViewTimers.h"

#include <shellapi.h>

namespace {
// Follows the order of CMainScreenGeometry::ToolWindow, like the tools tab's table of button
// slots; a new window needs an entry in both.
const char* const kToolWindowNames[CMainScreenGeometry::kToolWindowCount] = {
    "Focus Aid", "Magnifier", "Collimation Aid", "Histogram", "Planetary", "Lens Control", "Bahtinov Aid"};
}  // namespace

bool CFullScreenView::IsStatusStripVisible() const
{
    return m_pStatusDialog && m_pStatusDialog->IsWindow() && m_pStatusDialog->IsWindowVisible();
}

// Null means closed, since ToggleToolWindow empties the slot when it closes a window. The view
// keeps the ownership.
CWnd* CFullScreenView::ToolWindow(CMainScreenGeometry::ToolWindow window) const
{
    return m_ToolWindows[window].get();
}

// The Camera tab stands for two panels: camera type 1 gives the CCD panel, every other value the
// DSLR one. The answer can therefore change without a change of tab, and it is null for a panel
// that was not built.
CWnd* CFullScreenView::Panel(Tab tab) const
{
    switch (tab) {
    case kTelescopeTab:
        return m_pAscom.get();
    case kToolsTab:
        return m_pToolsDialog.get();
    case kCameraTab:
    default:
        return theApp.m_CameraType == 1 ? m_pCameraCCDDialog.get() : m_pCameraDialog.get();
    }
}

// The tab's value is its offset from button 47, so 2 lights button 49. Both camera panels are in
// the list to hide, so calling this again after a change of camera type also removes the panel of
// the former kind.
void CFullScreenView::SelectTab(Tab tab)
{
    m_SelectedTab = tab;
    for (int i = 0; i < 3; ++i) {
        CRoundButton2& button = m_Buttons[47 + i];
        button.m_Checked = i == tab;
        if (button.IsWindow())
            button.Invalidate(FALSE);
    }
    CWnd* shown = Panel(tab);
    for (CDialogSK* panel : {m_pCameraDialog.get(), m_pCameraCCDDialog.get(), static_cast<CDialogSK*>(m_pAscom.get()),
                             static_cast<CDialogSK*>(m_pToolsDialog.get())}) {
        if (panel && panel != shown)
            panel->ShowWindow(SW_HIDE);
    }
    if (shown)
        shown->ShowWindow(SW_SHOW);
}

// Opens the window if its slot is empty, otherwise closes it. The slot is filled only at the very
// end, so a window that could not be built leaves it empty and the next command tries again.
void CFullScreenView::ToggleToolWindow(CMainScreenGeometry::ToolWindow window)
{
    std::unique_ptr<CDialogSK>& open = m_ToolWindows[window];
    // Deletes the window closed by an earlier call. That command has long returned, so its object
    // is no longer needed.
    m_pClosedToolWindow.reset();
    if (open) {
        // The call may come from the window's own "X": the object outlives the command it is in.
        open->DestroyWindow();
        // The move empties the slot, and from here on ToolWindow reports the window as closed.
        m_pClosedToolWindow = std::move(open);
        if (window == CMainScreenGeometry::kLensControl)
            m_LensControlOpen = false;
        LightToolButton(window, false);
        return;
    }
    const int g = theApp.m_FontScaleMode;
    const CMainScreenGeometry::ToolWindowShape shape = CMainScreenGeometry::ToolWindowShapeOf(window, g);
    CSize size(shape.width, shape.height);
    CPoint origin = CMainScreenGeometry::ToolWindowOrigin(window, m_Layout.Slot(15).Rect(), m_Layout.Slot(21).Rect(),
                                                          g, m_NarrowScreen);
    std::unique_ptr<CDialogSK> tool;
    if (window == CMainScreenGeometry::kFocusAid)
        tool = CreateFocusAid();
    else
        MakeToolWindow(window, tool, size, origin);
    if (!tool) {
        ReportWindowNotBuilt(kToolWindowNames[window]);
        return;
    }
    tool->SetTransparent(shape.alpha);
    // The origin was worked out from layout rectangles in the view's coordinates, while
    // SetWindowPos here takes screen coordinates.
    ClientToScreen(&origin);
    tool->SetWindowPos(HWND_TOP, origin.x, origin.y, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The lens window gets its controls once it is placed and shown. The flag set here lets
    // OnLensControl close the window even after live view has ended.
    if (window == CMainScreenGeometry::kLensControl) {
        static_cast<CLensControl*>(tool.get())->BuildControls();
        m_LensControlOpen = true;
    }
    open = std::move(tool);
    LightToolButton(window, true);
}

// The refusal applies to opening only. An open window can be closed without live view.
void CFullScreenView::OnLensControl()
{
    if (!m_LensControlOpen && !m_LiveViewOn) {
        CCameraLog::WriteTo(m_pCameraLog, "Lens control works only in Live View session and lens in AF mode.", -1);
        CCameraLog::WriteTo(m_pCameraLog,
                            "Don't forget that lens must be in MF mode if you want to execute a plan!!!", -1);
        return;
    }
    ToggleToolWindow(CMainScreenGeometry::kLensControl);
}

// Switches the area of frame 21 between the information lines and the image effects. An open lens
// control is closed first; OnLensControl does not refuse that.
void CFullScreenView::OnInfoTab()
{
    if (m_LensControlOpen)
        OnLensControl();
    m_EffectsTabShown = !m_EffectsTabShown;
    m_Frames[21].m_Caption = m_EffectsTabShown ? "Image Effects" : "Information";
    // The effect buttons themselves belong to the tools tab; the status lines they cover go.
    for (int slot : {26, 29, 32, 37}) {
        // The visibility is kept in the frame and in its layout slot, and the two must agree.
        m_Frames[slot].m_Visible = m_EffectsTabShown ? 0 : 1;
        m_Layout.Slot(slot).m_Visible = m_Frames[slot].m_Visible;
    }
    // The loop has just made all four lines visible, so the rules of the camera kind are applied
    // again on top of it.
    if (!m_EffectsTabShown)
        ShowCameraKindFrames(false);
    CRect area = m_Layout.Slot(21).Rect();
    // The repaint starts ten pixels above the slot: a top of 300 becomes 290.
    area.top -= 10;
    InvalidateRect(&area, TRUE);
    ShowScoreLabel();
}

// PlaceWindow(true) runs first because the lines below read the mode it leaves in m_bFullScreen.
// The stored setting is the inverse of that flag: 0 for full screen, 1 for window mode.
void CFullScreenView::OnWindowMode()
{
    auto* frame = dynamic_cast<CMainFrame*>(GetParent());
    if (!frame)
        return;
    frame->PlaceWindow(true);
    if (m_Buttons[5].IsWindow())
        m_Buttons[5].EnableWindow(frame->m_bFullScreen ? TRUE : FALSE);
    theApp.m_Window = frame->m_bFullScreen ? 0 : 1;
    SaveProfileSettings();
}

// Puts the status strip on top, then minimises the frame and hides the dialogs. OnEraseBkgnd
// undoes this when the view is drawn again: it hides the strip and brings the dialogs back.
void CFullScreenView::OnMinimize()
{
    if (m_pStatusDialog && m_pStatusDialog->IsWindow())
        m_pStatusDialog->SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    CWnd* frame = GetParent();
    if (!frame)
        return;
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    if (auto* mainFrame = dynamic_cast<CMainFrame*>(frame))
        mainFrame->PlaceWindow(false);
    for (CWnd* dialog : OwnedDialogs()) {
        if (dialog)
            dialog->ShowWindow(SW_HIDE);
    }
}

// The array has a fixed place for each dialog, and a dialog without a living window leaves null
// there, so callers test each entry.
std::array<CWnd*, 3> CFullScreenView::OwnedDialogs() const
{
    auto living = [](CWnd* window) { return window && window->IsWindow() ? window : nullptr; };
    return {living(m_pEditDialog.get()), living(m_pSettings.get()), living(m_pGuideSettings.get())};
}

void CFullScreenView::OnUserGuide()
{
    OnMinimize();
    // A missing file gets the shell's own message.
    ShellExecuteA(m_hWnd, "open", "UserGiudeNM.rtf", nullptr, ".\\Documents\\", SW_SHOWMAXIMIZED);
}

// In full screen a right click minimises the program. The strip must be told to ignore the release
// before OnMinimize shows it, or it would take that release as a click of its own.
void CFullScreenView::OnRButtonDown(UINT flags, CPoint point)
{
    CView::OnRButtonDown(flags, point);
    auto* frame = dynamic_cast<CMainFrame*>(GetParent());
    if (frame && frame->m_bFullScreen) {
        // The release of this click lands on the strip that replaces the main window.
        if (m_pStatusDialog)
            m_pStatusDialog->IgnoreNextRightButtonUp();
        OnMinimize();
    }
}

// A press on the picture goes to the picture box in the box's own coordinates. A press elsewhere
// drags the main window, but only in window mode. In full screen it gets just the base class's
// handling.
void CFullScreenView::OnLButtonDown(UINT flags, CPoint point)
{
    auto* frame = dynamic_cast<CMainFrame*>(GetParent());
    const CRect pictureFrame = m_Layout.Slot(15).Rect();
    const bool inPicture = PtInRect(&pictureFrame, point) != FALSE;
    if (inPicture && m_PictureBox.IsWindow()) {
        CPoint inBox = point;
        ::MapWindowPoints(m_hWnd, m_PictureBox.m_hWnd, &inBox, 1);
        static_cast<IPictureInput&>(m_PictureBox).OnPicturePress(flags, inBox);
    } else if (!inPicture && frame && !frame->m_bFullScreen) {
        // Window mode: the main window is dragged by any free spot of the view.
        CPoint screen = point;
        ClientToScreen(&screen);
        // Windows treats this message as a press on the title bar and starts moving the window. It
        // expects screen coordinates, and being posted, it is handled after this method has
        // returned.
        frame->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    }
    CView::OnLButtonDown(flags, point);
}

// Gives a DC with the same colours, brush and pen as OnDraw, for drawing outside WM_PAINT. Each
// call needs a matching ReleaseStatusDC.
HDC CFullScreenView::GetStatusDC()
{
    HDC dc = GetDC();
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, m_BackgroundColour);
    SetTextColor(dc, m_TextColour);
    SelectObject(dc, m_BackgroundBrush.m_hObject);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    return dc;
}

int CFullScreenView::ReleaseStatusDC(HDC dc)
{
    return ReleaseDC(dc);
}

// Besides filling the background, this is where the main screen's return is noticed, so the strip,
// the dialogs and the selected panel are put right here. TRUE tells Windows that the background is
// done.
BOOL CFullScreenView::OnEraseBkgnd(CDC* dc)
{
    if (m_pStatusDialog && m_pStatusDialog->IsWindow())
        m_pStatusDialog->ShowWindow(SW_HIDE);
    // The modeless dialogs stand and fall with the main screen.
    for (CWnd* dialog : OwnedDialogs()) {
        // SW_SHOWNA shows a dialog without activating it, so a repaint does not move the focus.
        if (dialog)
            dialog->ShowWindow(IsWindowVisible() ? SW_SHOWNA : SW_HIDE);
    }
    if (CWnd* panel = Panel(m_SelectedTab); panel && !panel->IsWindowVisible())
        panel->ShowWindow(SW_SHOW);
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_BackgroundColour);
    return TRUE;
}

// The skin's brush wins; a null one hands the control to the base class.
HBRUSH CFullScreenView::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor)
{
    if (HBRUSH brush = CSkinHandlers::OnCtlColor(dc, ctlColor))
        return brush;
    return CView::OnCtlColor(dc, control, ctlColor);
}

BOOL CFullScreenView::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}

void CFullScreenView::OnDraw(CDC* dc)
{
    dc->SetBkMode(TRANSPARENT);
    dc->SetBkColor(m_BackgroundColour);
    dc->SetTextColor(m_TextColour);
    CDC::Selection brush(dc->m_hDC, m_BackgroundBrush.m_hObject);
    CDC::Selection pen(dc->m_hDC, GetStockObject(WHITE_PEN));
    CDC::Selection font(dc->m_hDC, m_ViewFonts[1].m_Font.m_hObject);
    for (int slot = 0; slot < kViewSlotLimit; ++slot) {
        // Paints a slot only if it is of the frame kind and points at the view's own frame of the
        // same number. BuildToolTip makes the same pointer test.
        if (m_Layout.Slot(slot).m_Kind == CLayoutSlot::kFrame && m_Layout.Slot(slot).m_pFrame == &m_Frames[slot])
            m_Frames[slot].Paint(dc, nullptr);
    }
}

// An open histogram is closed before the dialog and opened again after the new camera type is
// stored. DoModal's result is not looked at: whatever the dialog's members hold on return is taken
// over and saved.
int CFullScreenView::ChooseCameraType()
{
    const bool histogramOpen = ToolWindow(CMainScreenGeometry::kHistogram) != nullptr;
    if (histogramOpen)
        OnHistogram();
    CCamTypeSelect dialog(&theApp.m_ButtonLooks[1], &theApp.m_ButtonLooks[0]);
    dialog.m_CameraType = theApp.m_CameraType;
    dialog.m_AdvancedFlatBias = theApp.m_AdvancedFlatBias;
    dialog.m_Debayer = theApp.m_Debayer;
    dialog.DoModal();
    theApp.m_CameraType = dialog.m_CameraType;
    theApp.m_AdvancedFlatBias = dialog.m_AdvancedFlatBias;
    theApp.m_Debayer = dialog.m_Debayer;
    SaveConfiguration();
    // A timer that already runs under this id is replaced, so its period starts afresh.
    SetTimer(TIMER_STATUS_REFRESH, kStatusRefreshPeriodMs);
    if (histogramOpen)
        OnHistogram();
    return theApp.m_CameraType;
}

// There is one editor at a time; a second call brings the open one to the front and ignores the
// plan passed in.
void CFullScreenView::OpenPlansEditor(const void* chosenPlan)
{
    if (m_pEditDialog) {
        m_pEditDialog->SetForegroundWindow();
        return;
    }
    // Frees the editor that OnPlansEditorClosed kept.
    m_pClosedEditor.reset();
    auto editor = std::make_unique<CEditDialog>(*this, theApp.m_CameraType == 1 ? KIND_CCD : KIND_DSLR);
    // Centred across, an eighth down the desktop, in the frame's client coordinates.
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    // On a 1920 by 1080 desktop the top is at 135 and the left at (1920 - kWidth) / 2.
    CPoint place((desktop.Width() - CEditDialog::kWidth) / 2, desktop.Height() / 8);
    if (CWnd* frame = GetParent())
        frame->ClientToScreen(&place);
    const CRect rect(place.x, place.y, place.x + CEditDialog::kWidth, place.y + CEditDialog::kHeight);
    if (editor->OpenFor(this, chosenPlan, rect))
        m_pEditDialog = std::move(editor);
}

// A plan of 0 means nothing to save, and -1 means changes but no plan to choose. Any other value
// from a CCD editor is the address of the plan to select.
LRESULT CFullScreenView::OnPlansEditorClosed(WPARAM plan)
{
    // Empties m_pEditDialog so that a new editor can open, but keeps the closed one alive: its
    // model is still read below.
    m_pClosedEditor = std::move(m_pEditDialog);
    if (plan != 0) {
        SaveConfiguration();
        // The editor's OK replaced the plans the CCD panel's rows pointed at; a CCD editor hands back
        // the new plan to choose.
        const bool ccd = m_pClosedEditor && m_pClosedEditor->Model().IsCcd() && plan != static_cast<WPARAM>(-1);
        FillCcdPlanList(ccd ? reinterpret_cast<CPlanCCD*>(plan) : nullptr);
    }
    AfterPlansEditor(plan);
    return 1;
}

bool CFullScreenView::AdvancedFlatBias()
{
    return theApp.m_AdvancedFlatBias != 0;
}

CRoundButtonLook* CFullScreenView::CheckLook()
{
    return &theApp.m_ButtonLooks[0];
}
