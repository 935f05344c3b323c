// The main view's side of the focus aid, the auto-focus run and the drift-alignment runs: it creates
// the aid, forwards the picture box's pictures, the aid's step message and the runs' timers.
#include "CFullScreenView.h"

#include "CFocusAid.h"
#include "CFullScreenApp.h"
#include "CRect.h"
#include "ViewTimers.h"

float CFullScreenView::DarvDriftSetting()
{
    return theApp.m_DARVDriftSec;
}

CFocusAid* CFullScreenView::FocusAid() const
{
    return dynamic_cast<CFocusAid*>(m_ToolWindows[CMainScreenGeometry::kFocusAid].get());
}

std::unique_ptr<CDialogSK> CFullScreenView::CreateFocusAid()
{
    auto aid = std::make_unique<CFocusAid>(m_FocusHost, theApp.m_FocusAidStackSize, this);
    if (!aid->Create(CFocusAid::kTemplateId, this))
        return nullptr;
    // The controls are laid out on the client area, so the window has its size first; the toggle
    // places it.
    aid->SetWindowPos(static_cast<HWND>(nullptr), 0, 0, CFocusAid::kWidth, CFocusAid::kHeight,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    aid->CreateControls();
    aid->SetLiveView(m_LiveViewOn);
    return aid;
}

LRESULT CFullScreenView::OnAutoFocus()
{
    m_AutoFocus.OnStep();
    return 1;
}

void CFullScreenView::OnFocusAid()
{
    // Each opening starts a fresh score; the picture box measures it only while the aid is open.
    m_PictureBox.ResetScore();
    ToggleToolWindow(CMainScreenGeometry::kFocusAid);
    m_PictureBox.EffectSwitches().focusScore = FocusAid() != nullptr;
    ShowScoreLabel();
    // A still picture is drawn again at once, so that its score is taken and the negative view, which
    // pauses while the aid is open, follows; a live picture changes with its next frame.
    if (!m_LiveViewOn || theApp.m_CameraType == 1)
        RedrawPicture();
}

bool CFullScreenView::FocusScoreShown() const
{
    return m_PictureBox.Effects().m_Switches.focusScore && !m_EffectsTabShown;
}

void CFullScreenView::ShowScoreLabel()
{
    const bool shown = FocusScoreShown();
    if (shown) {
        // Over the status lines, below the plan's progress and remaining time, wherever the last layout
        // put them.
        const CRect area = m_Layout.Slot(21).Rect();
        const CRect rect(area.left + 4, m_Layout.Slot(22).Rect().top, area.right - 4, area.bottom - 4);
        if (!m_ScoreLabel.m_hWnd)
            m_ScoreLabel.CreateIn(this, rect, m_BackgroundColour, m_TextColour, &m_ViewFonts[1].m_Font);
        else
            m_ScoreLabel.Place(rect);
    }
    const bool wasShown = m_ScoreLabel.m_hWnd && m_ScoreLabel.IsWindowVisible();
    m_ScoreLabel.Show(shown, m_PictureBox.Effects().ScoreLabel().c_str());
    if (wasShown && !shown) {
        // The status lines come back.
        CRect area = m_Layout.Slot(21).Rect();
        InvalidateRect(&area, TRUE);
    }
}

void CFullScreenView::FeedFocusAid(HDC pictureDc)
{
    if (CFocusAid* aid = FocusAid()) {
        aid->AddFocusFrame(pictureDc);
        ShowScoreLabel();
    }
}

void CFullScreenView::FeedDarvAnalysis(const CBitmapEx& frame)
{
    m_DarvAnalysis.OnFrame(frame);
}

void CFullScreenView::RegisterFocusTimers()
{
    m_TimerHub.Register(TIMER_AUTOFOCUS_WAIT, [this](UINT_PTR id) {
        KillTimer(id);
        m_AutoFocus.EndWait();
    });
    m_TimerHub.Register(TIMER_DARV_STEP, [this](UINT_PTR id) {
        KillTimer(id);
        m_DarvRun.Step();
    });
    m_TimerHub.Register(TIMER_DARV_TRACK, [this](UINT_PTR id) {
        KillTimer(id);
        m_DarvRun.Step();
    });
    m_TimerHub.Register(TIMER_MANUAL_DARV_STEP, [this](UINT_PTR) {
        KillTimer(TIMER_MANUAL_DARV_STEP);
        KillTimer(TIMER_MANUAL_DARV_COUNTDOWN);
        m_DarvRun.StepManual();
    });
    m_TimerHub.Register(TIMER_MANUAL_DARV_COUNTDOWN, [this](UINT_PTR) { OnDarvCountdownTimer(); });
}
