// The main view's status side and input: the status lines' timers and events, the single exposure's
// command, the view's tooltip, its showing and hiding, the clicks handed to the picture box, and the
// object name committed in either camera panel.
#include "CFullScreenView.h"

#include "CCameraCCDDialog.h"
#include "CCameraDialog.h"
#include "CEditDialog.h"
#include "CFullScreenApp.h"
#include "CSkinToolTip.h"
#include "CStatusDialog.h"

namespace {
// The view's controls with a tooltip, and the tooltip text slot of each (CToolTipTexts).
struct TipEntry {
    int layoutSlot;
    int textSlot;
};
constexpr TipEntry kButtonTips[] = {
    {6, 14},    // "Help"
    {16, 182},  // "Shoot3"
    {17, 9},    // "Target"
    {18, 8},    // "ZoomM"
    {19, 7},    // "ZoomP"
    {20, 181},  // "LV2"
    {47, 112},  // "CameraTab"
    {48, 113},  // "ScopeTab"
    {49, 114},  // "ToolsTab"
};
constexpr TipEntry kFrameTips[] = {
    {8, 2},     // "DewPoint"
    {10, 1},    // "Humidity"
    {12, 26},   // "Temperature"
    {37, 83},   // "PHDState2"
    {40, 37},   // "State"
    {41, 142},  // "Remaining"
};
constexpr int kViewLastTip = 11;
constexpr int kDarknessClockTip = 166;
}  // namespace

LRESULT CFullScreenView::OnPowerBroadcast()
{
    DrawBatteryLine();
    return TRUE;
}

void CFullScreenView::BuildToolTip()
{
    if (!m_ToolTip.Create(this))
        return;
    CSkinToolTip::SetUp(m_ToolTip);
    for (const TipEntry& tip : kButtonTips) {
        if (m_Buttons[tip.layoutSlot].IsWindow())
            m_ToolTip.AddTool(&m_Buttons[tip.layoutSlot], ToolTipText(tip.textSlot));
    }
    for (const TipEntry& tip : kFrameTips) {
        if (m_Layout.Slot(tip.layoutSlot).m_pFrame == &m_Frames[tip.layoutSlot]) {
            const CRect rect = m_Layout.Slot(tip.layoutSlot).Rect();
            m_ToolTip.AddTool(this, ToolTipText(tip.textSlot), &rect);
        }
    }
    if (m_ViewLastButton.IsWindow())
        m_ToolTip.AddTool(&m_ViewLastButton, ToolTipText(kViewLastTip));
    if (m_DarknessClock.IsWindow())
        m_ToolTip.AddTool(&m_DarknessClock, ToolTipText(kDarknessClockTip));
}

BOOL CFullScreenView::PreTranslateMessage(MSG* msg)
{
    // WM_DEVICECHANGE is sent to top-level windows only, never through this loop: the camera's arrival
    // is handled where the frame receives it.
    if (CSkinToolTip::ShouldRelay() && m_ToolTip.GetSafeHwnd())
        m_ToolTip.RelayEvent(msg);
    return CView::PreTranslateMessage(msg);
}

void CFullScreenView::ShowOwnedWindows(bool show)
{
    const int command = show ? SW_SHOW : SW_HIDE;
    for (CWnd* window : {static_cast<CWnd*>(m_pEditDialog.get()), static_cast<CWnd*>(m_pSettings.get()),
                         static_cast<CWnd*>(ToolWindow(CMainScreenGeometry::kHistogram)),
                         static_cast<CWnd*>(m_pGuideSettings.get())}) {
        if (window && window->IsWindow())
            window->ShowWindow(command);
    }
    if (!show) {
        if (CWnd* panel = Panel(m_SelectedTab))
            panel->ShowWindow(SW_HIDE);
        return;
    }
    // The Camera tab shows the panel of the camera kind and never the other one.
    CWnd* cameraPanel = Panel(kCameraTab);
    for (CWnd* panel : {static_cast<CWnd*>(m_pCameraDialog.get()), static_cast<CWnd*>(m_pCameraCCDDialog.get())}) {
        if (panel && panel != cameraPanel)
            panel->ShowWindow(SW_HIDE);
    }
    if (CWnd* panel = Panel(m_SelectedTab))
        panel->ShowWindow(SW_SHOW);
}

void CFullScreenView::OnShowWindow(BOOL show, UINT status)
{
    CView::OnShowWindow(show, status);
    if (m_ScreenBuilt)
        ShowOwnedWindows(show != FALSE);
}

void CFullScreenView::OnLButtonDblClk(UINT flags, CPoint point)
{
    // While live view runs at the zoom box's level 0 a double click does nothing.
    if (!m_LiveViewOn || m_LiveView.ZoomLevel() >= 5) {
        const CRect pictureFrame = m_Layout.Slot(15).Rect();
        if (PtInRect(&pictureFrame, point) && m_PictureBox.IsWindow()) {
            CPoint inPicture = point;
            ::MapWindowPoints(m_hWnd, m_PictureBox.m_hWnd, &inPicture, 1);
            static_cast<IPictureInput&>(m_PictureBox).OnPictureDoubleClick(flags, inPicture);
        } else if (m_DarknessClock.IsWindow()) {
            CRect clock;
            m_DarknessClock.GetWindowRect(&clock);
            ScreenToClient(&clock);
            if (clock.PtInRect(point))
                m_DarknessClock.OnLButtonUp(flags, point);
        }
    }
    CView::OnLButtonDblClk(flags, point);
}

CEdit* CFullScreenView::ObjectNameEdit(bool ccd)
{
    if (ccd) {
        CCameraCCDDialog* panel = CcdPanel();
        return panel && panel->m_ObjectName.IsWindow() ? &panel->m_ObjectName : nullptr;
    }
    if (m_pDslrPanel && m_pDslrPanel->m_ObjectName.IsWindow())
        return &m_pDslrPanel->m_ObjectName;
    return nullptr;
}

void CFullScreenView::SetMainPrefix(const CString& name)
{
    theApp.m_MainPrefix = name;
}

LRESULT CFullScreenView::OnEditCommitted(WPARAM edit)
{
    CObjectNameSync::Commit(*this, reinterpret_cast<CWnd*>(edit));
    return 1;
}
