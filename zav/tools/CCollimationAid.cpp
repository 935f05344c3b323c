/*
 * Runs the tool window that edits three collimation numbers and nudges the overlay's centre. A
 * button's command arrives in OnCommandId: a row button or "Apply" goes through StepRow, which
 * reads the field and writes both the setting and the field, and then Changed saves and repaints.
 * The tables below are indexed by row, so their entries must stay in the order of the Row enum.
 * Arrow and close commands are handed straight to the host, which is held by reference and must
 * outlive the window.
 */
#include "CCollimationAid.h"

#include "CAppSettings.h"
#include "CCollimationAidHost.h"
#include "CSkinHandlers.h"
#include "CUiFont.h"
#include "ZavMessages.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMinimum = 1;
constexpr int kMaximum = 9999;
// One character more than kMaximum has. The limit applies to typing, not to text set by
// SetWindowText.
constexpr int kFieldChars = 5;
// Rows of the three settings, and the tooltip slots of CA_Circle, CA_Count and CA_Distance.
constexpr int kRowTops[CCollimationAid::kRowCount] = {24, 52, 80};
constexpr int kRowToolTips[CCollimationAid::kRowCount] = {202, 203, 204};
const char* const kRowLabels[CCollimationAid::kRowCount] = {"Circle Size :", "Circles Count :", "Distance :"};
constexpr UINT kDownIds[CCollimationAid::kRowCount] = {CCollimationAid::IdSizeDown, CCollimationAid::IdCountDown,
                                                       CCollimationAid::IdDistanceDown};
constexpr UINT kUpIds[CCollimationAid::kRowCount] = {CCollimationAid::IdSizeUp, CCollimationAid::IdCountUp,
                                                     CCollimationAid::IdDistanceUp};
constexpr UINT kFieldIds[CCollimationAid::kRowCount] = {CCollimationAid::IdSizeField, CCollimationAid::IdCountField,
                                                        CCollimationAid::IdDistanceField};

// The arrows: id, Wingdings glyph, place, and the move of the overlay's centre.
struct Arrow {
    UINT id;
    char glyph;
    RECT rect;
    int dx;
    int dy;
};
// In the order of m_ArrowButtons, which CreateControls fills by the same index. Screen y grows
// downwards, so "up" is dy -1.
const Arrow kArrows[4] = {
    {CCollimationAid::IdMoveLeft, '\xEF', {150, 126, 176, 148}, -1, 0},
    {CCollimationAid::IdMoveDown, '\xF2', {178, 148, 204, 170}, 0, 1},
    {CCollimationAid::IdMoveUp, '\xF1', {178, 104, 204, 126}, 0, -1},
    {CCollimationAid::IdMoveRight, '\xF0', {206, 126, 232, 148}, 1, 0},
};

}  // namespace

// The step comes before the clamp, so a value outside the range lands on its nearest end: "9999"
// up gives 10000 and then 9999, "20000" down gives 19999 and then 9999, and "0" down gives -1 and
// then 1.
int StepCollimationValue(const CString& text, bool up)
{
    const int value = std::atoi(text) + (up ? 1 : -1);
    return std::clamp(value, kMinimum, kMaximum);
}

CCollimationAid::CCollimationAid(CCollimationAidHost& host)
    : CToolWindow(kTemplateId, kWidth, kHeight), m_Host(host)
{
}

// The window goes while the controls and fonts are still alive, since members are destroyed only
// after this body.
CCollimationAid::~CCollimationAid()
{
    if (m_hWnd)
        DestroyWindow();
}

// The controls are children laid out from the client size, so they need the window first; when it
// cannot be created, none is made.
bool CCollimationAid::CreateIn(CWnd* parent)
{
    if (!CreateSized(parent, "Collimation Aid"))
        return false;
    CreateControls();
    return true;
}

void CCollimationAid::CreateButton(CRoundButton2& button, const char* caption, UINT id, const CRect& rect)
{
    button.Create(caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, this, id);
    button.SetLook(&m_Look);
}

void CCollimationAid::CreateControls()
{
    CRect client;
    GetClientRect(&client);
    m_TextFont.CreateFont(15, 0, 0, 0, 1, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
    m_ArrowFont.CreateFont(21, 0, 0, 0, 1, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Wingdings");
    m_Look.SetBackground(m_BackColour);
    m_Title.Place(4, "Collimation Aid", &m_TextFont, CRect(1, 1, client.right - 2, client.bottom - 2));

    // Points into the live settings; the values are in Row order and are shown as stored, without
    // clamping.
    const int* values = m_Host.Settings().m_Collimation;
    for (int row = 0; row < kRowCount; ++row) {
        const int top = kRowTops[row];
        const CRect label(10, top + 4, 112, top + 22);
        m_Labels[row].Place(0, kRowLabels[row], &m_TextFont, label);
        CreateButton(m_DownButtons[row], "-", kDownIds[row], CRect(114, top, 138, top + 24));
        CMyEdit& field = m_Fields[row];
        field.m_InputKind = 2;
        // Owner and input kind are set before Create, so they already hold when the field's window
        // starts to get messages.
        field.m_pOwner = this;
        field.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(142, top + 2, 196, top + 22), this, kFieldIds[row]);
        field.SetFont(m_TextFont);
        field.LimitText(kFieldChars);
        CString text;
        text.Format("%d", values[row]);
        field.SetWindowText(text);
        CreateButton(m_UpButtons[row], "+", kUpIds[row], CRect(200, top, 224, top + 24));
        if (m_ToolTip.m_hWnd) {
            const CString tip = m_Host.ToolTipText(kRowToolTips[row]);
            m_ToolTip.AddTool(&field, tip);
            // The label is painted by OnPaint and has no window of its own, so its tip is tied to
            // a rectangle of this window.
            m_ToolTip.AddTool(this, tip, &label);
        }
    }
    CreateButton(m_ApplyButton, "Apply", IdApply, CRect(10, 116, 100, 144));
    LOGFONTA arrowFont = {};
    // SetButtonFont takes a font description, not a font object, so the description is read back
    // from the font just created.
    GetObjectA(m_ArrowFont.m_hObject, sizeof arrowFont, &arrowFont);
    for (int i = 0; i < 4; ++i) {
        const char glyph[2] = {kArrows[i].glyph, 0};
        CreateButton(m_ArrowButtons[i], glyph, kArrows[i].id, CRect(kArrows[i].rect));
        m_ArrowButtons[i].SetButtonFont(&arrowFont);
    }
    // The close button sits over the title frame's top right corner.
    CreateButton(m_CloseButton, "X", IdClose,
                 CRect(m_Title.m_Right - 19, m_Title.m_Top - 2, m_Title.m_Right + 3, m_Title.m_Top + 20));
    // Without a layout font the button keeps the font it has.
    if (CUiFont* font = m_Host.LayoutFont(19))
        m_CloseButton.SetButtonFont(&font->m_LogFont);
}

// Before the field has a window the text is empty and reads as 0: a step either way then gives 1,
// and kTakeField gives 0.
CString CCollimationAid::FieldText(Row row) const
{
    return m_Fields[row].m_hWnd ? m_Fields[row].GetWindowText() : CString();
}

// The setting is written even when the field has no window. The field gets the number as it was
// read, so a typed "12abc" turns into "12".
void CCollimationAid::SetRow(Row row, int value)
{
    m_Host.Settings().m_Collimation[row] = value;
    CString text;
    text.Format("%d", value);
    if (m_Fields[row].m_hWnd)
        m_Fields[row].SetWindowText(text);
}

// The base is the field's text, not the stored setting: with 50 typed but not applied, "+" stores
// 51. A mode other than kTakeField and kStepDown counts as a step up.
void CCollimationAid::StepRow(Row row, int mode)
{
    const CString text = FieldText(row);
    const int value = mode == kTakeField ? std::atoi(text) : StepCollimationValue(text, mode != kStepDown);
    SetRow(row, value);
}

// To be called after SetRow, because it saves what the settings hold at that moment.
void CCollimationAid::Changed()
{
    m_Host.SaveConfiguration();
    if (!m_Host.DslrLiveViewRunning())
        m_Host.PaintPictureBox();
}

// All three rows are stored before the one call of Changed, so "Apply" saves and repaints once,
// not once per row.
void CCollimationAid::OnApply()
{
    // Typed values are taken as they stand, without the buttons' range.
    for (int row = 0; row < kRowCount; ++row)
        StepRow(static_cast<Row>(row), kTakeField);
    Changed();
}

void CCollimationAid::OnPaint()
{
    // CPaintDC also validates the update region; without it Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackColour);
    dc.SetTextColor(m_TextColour);
    auto brush = dc.Select(m_BackBrush);
    m_Title.Paint(&dc, nullptr);
    for (CPanelFrame& label : m_Labels)
        label.Paint(&dc, nullptr);
}

BOOL CCollimationAid::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}

// The skin's brush comes first; a null one leaves the choice to the base class.
HBRUSH CCollimationAid::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor)
{
    if (HBRUSH brush = CSkinHandlers::OnCtlColor(dc, ctlColor))
        return brush;
    return CToolWindow::OnCtlColor(dc, control, ctlColor);
}

// Returns true when the command is dealt with; ids unknown here go on to the base class.
bool CCollimationAid::OnCommandId(UINT id)
{
    for (int row = 0; row < kRowCount; ++row) {
        if (id == kDownIds[row] || id == kUpIds[row]) {
            StepRow(static_cast<Row>(row), id == kUpIds[row] ? kStepUp : kStepDown);
            Changed();
            return true;
        }
    }
    for (const Arrow& arrow : kArrows) {
        if (id == arrow.id) {
            // A move leaves the three row settings alone, so Changed is not called and the rest is
            // up to the host.
            m_Host.MoveOverlayCentre(arrow.dx, arrow.dy);
            return true;
        }
    }
    switch (id) {
    case IdApply:
        OnApply();
        return true;
    case IdClose:
    case IDCANCEL:   // Escape
        m_Host.CloseCollimationAid();
        return true;
    case IDOK:       // Enter in a field: the value waits for "Apply"
        return true;
    default:
        return CToolWindow::OnCommandId(id);
    }
}

// Because commits and Enter are swallowed here, a typed value takes effect only through "Apply" or
// as the base of a "-" or "+" step.
bool CCollimationAid::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The fields' own notifications carry nothing this window acts on.
    if (message == WM_ZAV_EDIT_COMMITTED || message == WM_ZAV_EDIT_UPDOWN || message == WM_ZAV_EDIT_ENTER) {
        result = 0;
        return true;
    }
    return CToolWindow::OnMessage(message, wParam, lParam, result);
}
