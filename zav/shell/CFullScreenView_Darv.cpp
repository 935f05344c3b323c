// The main view's side of the drift-alignment panels: the telescope panel's two openers toggle them,
// a panel's "X" closes it, and a run starts from them with the drift setting of that moment. The run
// itself (CDarvRun) and the panels' seams live with the focus host (CViewFocusHost).
#include "CFullScreenView.h"

#include "CAscom.h"
#include "CDarvPanel.h"
#include "CFullScreenApp.h"

namespace {
// The panels open over the picture frame's bottom left corner, the manual one beside the automatic.
constexpr int kPanelInset = 21;
constexpr int kPanelGap = 10;
}  // namespace

void CFullScreenView::StartDarv(bool manual)
{
    m_DarvResultSaved = false;
    // The drift the panel shows now is this run's D.
    m_DarvAnalysis.m_DriftSec = static_cast<int>(DarvDriftSetting());
    m_DarvRun.Start(manual);
}

bool CFullScreenView::DarvRunInProgress() const
{
    // 19: the result is shown and the run is over.
    return m_DarvAnalysis.m_State != CDarvAnalysis::kIdle && m_DarvAnalysis.m_State != 19;
}

void CFullScreenView::ToggleDarvPanel(bool manual)
{
    std::unique_ptr<CDarvPanel>& open = m_pDarvPanels[manual ? 1 : 0];
    m_pClosedDarvPanel.reset();
    if (open) {
        // The call may come from the panel's own "X": the object outlives the command it is in.
        if (DarvRunInProgress() && m_DarvRun.Manual() == manual)
            m_FocusHost.StopDarv();
        open->DestroyWindow();
        m_pClosedDarvPanel = std::move(open);
    } else {
        auto panel = std::make_unique<CDarvPanel>(m_FocusHost, manual ? CDarvPanel::kManual : CDarvPanel::kAutomatic);
        if (!panel->CreateIn(this))
            return;
        panel->EnableButtons(DarvRunInProgress());
        panel->SetTransparent(CDarvPanel::kAlpha);
        const CRect frame = m_Layout.Slot(CLayoutTable::kImageAreaSlot).Rect();
        CPoint origin(frame.left + kPanelInset + (manual ? CDarvPanel::kWidth + kPanelGap : 0),
                      frame.bottom - CDarvPanel::kHeight - kPanelInset);
        ClientToScreen(&origin);
        panel->SetWindowPos(HWND_TOP, origin.x, origin.y, CDarvPanel::kWidth, CDarvPanel::kHeight,
                            SWP_SHOWWINDOW | SWP_NOACTIVATE);
        open = std::move(panel);
    }
    // The opener stays lit while its panel is open.
    const int slot = manual ? CAscom::kManualDarvOpenerSlot : CAscom::kDarvOpenerSlot;
    if (CRoundButton2* opener = m_pAscom ? m_pAscom->Button(slot) : nullptr) {
        opener->m_Checked = open != nullptr;
        opener->Invalidate(FALSE);
    }
}

LRESULT CFullScreenView::OnDarvPanelClose(WPARAM manual)
{
    if (DarvPanel(manual != 0))
        ToggleDarvPanel(manual != 0);
    return 0;
}

void CFullScreenView::OnDarvCountdownTimer()
{
    if (DarvPanel(true))
        m_DarvRun.ShowCountdown(0);
}
