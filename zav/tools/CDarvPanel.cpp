/*
 * Implements the drift-alignment tool window in two kinds, automatic and manual, which differ in
 * title, tooltips and one control: a drift field or a Next button. The panel runs nothing itself;
 * its buttons pass start, stop, next and close to the host, which also keeps the drift setting.
 * Text lines, button states and the axis choice are changed through the Show, Enable and Choose
 * methods. Those methods check for a window first, since one kind lacks a control that the other
 * has.
 */
#include "CDarvPanel.h"

#include "CDarvPanelHost.h"
#include "CSkinHandlers.h"
#include "CUiFont.h"
#include "ZavMessages.h"

#include <cstdlib>

namespace {

// Tooltip slots (CToolTipTexts): DARV, DARVAz, DARVAlt, DARVStop, DARVDrift and the manual panel's
// ManDARV, ManDARVAz, ManDARVAlt, ManDARVStep; its Stop shares the automatic one's text.
constexpr int kAutoTips[] = {106, 107, 108, 109};
// Both arrays have the same order, on which CreateControls relies: Start, azimuth, altitude, Stop.
constexpr int kManualTips[] = {118, 119, 120, 109};
constexpr int kDriftTip = 110;
constexpr int kNextTip = 121;
constexpr int kDriftChars = 4;
constexpr const char* kIdlePrompt = "Next: Az or Alt";

// Rows: the prompt, the countdown, the choice (and drift), the run's buttons.
constexpr int kLeft = 10;
const RECT kPromptRect = {kLeft, 24, CDarvPanel::kWidth - 10, 42};
const RECT kCountdownRect = {kLeft, 44, CDarvPanel::kWidth - 10, 62};
const RECT kAzimuthRect = {kLeft, 68, 64, 94};
const RECT kAltitudeRect = {68, 68, 122, 94};
const RECT kDriftLabelRect = {134, 72, 192, 90};
const RECT kDriftFieldRect = {194, 70, 244, 90};
const RECT kStartRect = {kLeft, 102, 86, 130};
const RECT kStopRect = {90, 102, 166, 130};
const RECT kNextRect = {170, 102, 246, 130};

}  // namespace

CDarvPanel::CDarvPanel(CDarvPanelHost& host, Kind kind)
    : CToolWindow(kTemplateId, kWidth, kHeight), m_Host(host), m_Kind(kind)
{
}

CDarvPanel::~CDarvPanel()
{
    // Destroys the window while the child controls and fonts are still alive, as members go only
    // after this body.
    if (m_hWnd)
        DestroyWindow();
}

// The controls need the panel's window as their parent, so a failed creation returns before any of
// them is made.
bool CDarvPanel::CreateIn(CWnd* parent)
{
    if (!CreateSized(parent, Manual() ? "Manual DARV" : "DARV"))
        return false;
    CreateControls();
    return true;
}

// A negative slot means no tooltip, as for the close button. The buttons share m_Look by address.
void CDarvPanel::CreateButton(CRoundButton2& button, const char* caption, UINT id, const CRect& rect, int tipSlot)
{
    button.Create(caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, this, id);
    button.SetLook(&m_Look);
    if (tipSlot >= 0 && m_ToolTip.m_hWnd)
        m_ToolTip.AddTool(&button, m_Host.ToolTipText(tipSlot));
}

// Builds what both kinds share and then the part that depends on the kind. The control left out
// never gets a window, which is what the m_hWnd tests in the other methods rely on.
void CDarvPanel::CreateControls()
{
    CRect client;
    GetClientRect(&client);
    m_TextFont.CreateFont(15, 0, 0, 0, 1, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
    m_Look.SetBackground(m_BackColour);
    m_Title.Place(4, Manual() ? "Manual DARV" : "DARV", &m_TextFont,
                  CRect(1, 1, client.right - 2, client.bottom - 2));
    m_Prompt.Place(0, kIdlePrompt, &m_TextFont, kPromptRect);
    m_Countdown.Place(0, "", &m_TextFont, kCountdownRect);

    const int* tips = Manual() ? kManualTips : kAutoTips;
    CreateButton(m_AzimuthButton, "Az", IdAzimuth, CRect(kAzimuthRect), tips[1]);
    CreateButton(m_AltitudeButton, "Alt", IdAltitude, CRect(kAltitudeRect), tips[2]);
    CreateButton(m_StartButton, "Start", IdStart, CRect(kStartRect), tips[0]);
    CreateButton(m_StopButton, "Stop", IdStop, CRect(kStopRect), tips[3]);
    if (Manual()) {
        CreateButton(m_NextButton, "Next", IdNext, CRect(kNextRect), kNextTip);
    } else {
        m_DriftLabel.Place(0, "Drift :", &m_TextFont, kDriftLabelRect);
        m_DriftField.m_InputKind = 2;
        m_DriftField.m_pOwner = this;
        m_DriftField.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(kDriftFieldRect), this, IdDrift);
        m_DriftField.SetFont(m_TextFont);
        m_DriftField.LimitText(kDriftChars);
        CString text;
        text.Format("%d", m_Host.DarvDriftSeconds());
        m_DriftField.SetWindowText(text);
        if (m_ToolTip.m_hWnd) {
            const CString tip = m_Host.ToolTipText(kDriftTip);
            m_ToolTip.AddTool(&m_DriftField, tip);
            // The label is painted text and not a window, so its tooltip is attached to the panel
            // itself, limited to the label's rectangle.
            m_ToolTip.AddTool(this, tip, &kDriftLabelRect);
        }
    }
    // The close button sits over the title frame's top right corner.
    CreateButton(m_CloseButton, "X", IdClose,
                 CRect(m_Title.m_Right - 19, m_Title.m_Top - 2, m_Title.m_Right + 3, m_Title.m_Top + 20), -1);
    // Without this layout font the close button keeps the font it was created with.
    if (CUiFont* font = m_Host.LayoutFont(19))
        m_CloseButton.SetButtonFont(&font->m_LogFont);
    // A new panel starts with azimuth chosen and no run in progress, so Stop and Next are
    // disabled.
    Choose(false);
    EnableButtons(false);
}

// Stop is the opposite of the other controls: it is available only during a run, while the axis,
// Start and the drift are locked. Next is switched off in both cases, so a caller that wants it
// during a run has to call EnableNext afterwards.
void CDarvPanel::EnableButtons(bool running)
{
    for (CRoundButton2* button : {&m_AzimuthButton, &m_AltitudeButton, &m_StartButton})
        if (button->m_hWnd)
            button->EnableWindow(running ? FALSE : TRUE);
    if (m_DriftField.m_hWnd)
        m_DriftField.EnableWindow(running ? FALSE : TRUE);
    if (m_StopButton.m_hWnd)
        m_StopButton.EnableWindow(running ? TRUE : FALSE);
    EnableNext(false);
}

void CDarvPanel::EnableNext(bool enable)
{
    if (m_NextButton.m_hWnd)
        m_NextButton.EnableWindow(enable ? TRUE : FALSE);
}

// The caption is stored even before the window exists and then shows at the first paint. Otherwise
// only this line's rectangle is invalidated, with its background erased so that a longer old text
// leaves nothing behind.
void CDarvPanel::ShowLine(CPanelFrame& line, const char* text)
{
    line.m_Caption = text;
    if (!m_hWnd)
        return;
    const CRect rect(line.m_Left, line.m_Top, line.m_Right, line.m_Bottom);
    InvalidateRect(&rect, TRUE);
}

void CDarvPanel::ShowPrompt(const char* text)
{
    ShowLine(m_Prompt, text);
}

void CDarvPanel::ShowCountdown(const char* text)
{
    ShowLine(m_Countdown, text);
}

// Gives empty text in the manual kind, which has no drift field.
CString CDarvPanel::DriftText() const
{
    return m_DriftField.m_hWnd ? m_DriftField.GetWindowText() : CString();
}

void CDarvPanel::Choose(bool altitude)
{
    m_Altitude = altitude;
    for (CRoundButton2* button : {&m_AzimuthButton, &m_AltitudeButton}) {
        // Makes the two buttons exclusive: a button is checked when being the altitude button
        // agrees with the choice. With altitude false, azimuth compares false with false and is
        // checked, while altitude compares true with false and is not.
        button->m_Checked = (button == &m_AltitudeButton) == altitude;
        if (button->m_hWnd)
            button->Invalidate(FALSE);
    }
}

// Passes a new positive drift to the host and then shows the host's value again, so the field ends
// up with what is really set. With 30 set, "abc" or "0" reverts to "30", while "045" sets 45 and
// is rewritten as "45".
void CDarvPanel::CommitDrift()
{
    if (!m_DriftField.m_hWnd)
        return;
    const int seconds = std::atoi(DriftText());
    if (seconds > 0 && seconds != m_Host.DarvDriftSeconds())
        m_Host.SetDarvDriftSeconds(seconds);
    CString text;
    text.Format("%d", m_Host.DarvDriftSeconds());
    // The field is written only when its text differs, which spares it a needless change.
    if (text != DriftText())
        m_DriftField.SetWindowText(text);
}

void CDarvPanel::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackColour);
    dc.SetTextColor(m_TextColour);
    auto brush = dc.Select(m_BackBrush);
    // The frames are drawn by the panel itself; the buttons and the drift field are child windows
    // that paint themselves.
    for (CPanelFrame* frame : {&m_Title, &m_Prompt, &m_Countdown})
        frame->Paint(&dc, nullptr);
    if (!Manual())
        m_DriftLabel.Paint(&dc, nullptr);
}

BOOL CDarvPanel::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}

HBRUSH CDarvPanel::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor)
{
    // The skin's brush wins if there is one; otherwise the base class decides.
    if (HBRUSH brush = CSkinHandlers::OnCtlColor(dc, ctlColor))
        return brush;
    return CDialogSK::OnCtlColor(dc, control, ctlColor);
}

bool CDarvPanel::OnCommandId(UINT id)
{
    switch (id) {
    case IdAzimuth:
        Choose(false);
        return true;
    case IdAltitude:
        Choose(true);
        return true;
    case IdStart:
        // A drift typed just before Start counts for this run.
        CommitDrift();
        m_Host.StartDarv(Manual());
        return true;
    case IdStop:
        m_Host.StopDarv();
        return true;
    case IdNext:
        m_Host.NextDarvStep();
        return true;
    case IdClose:
    case IDCANCEL:   // Escape
        // The host is told which kind to close. Nothing after this call uses the panel's members.
        m_Host.CloseDarvPanel(Manual());
        return true;
    case IDOK:       // Enter in the drift field
        CommitDrift();
        return true;
    default:
        return CDialogSK::OnCommandId(id);
    }
}

bool CDarvPanel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Both a committed edit and Enter store the drift at once, so it doesn't have to wait for
    // Start. Repeating it is harmless, as CommitDrift passes on only a changed value.
    if (message == WM_ZAV_EDIT_COMMITTED || message == WM_ZAV_EDIT_ENTER) {
        CommitDrift();
        result = 0;
        return true;
    }
    // The up and down notification is consumed without changing the drift.
    if (message == WM_ZAV_EDIT_UPDOWN) {
        result = 0;
        return true;
    }
    return CDialogSK::OnMessage(message, wParam, lParam, result);
}
