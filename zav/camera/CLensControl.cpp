/*
 * Lays out a row of eight buttons and turns their command ids into host calls. BuildControls
 * creates the buttons from one table and places them by index, OnPaint draws the title frame
 * around them, and OnCommandId maps each button id to a single host method. The layout reads the
 * client rectangle, so the window must have its final size before BuildControls runs.
 */
#include "CLensControl.h"

#include "CSkinHandlers.h"
#include "CUiFont.h"

namespace {

struct ButtonSpec {
    const char* caption;
    UINT id;
};
// The table index is also the index into m_Buttons and the position in the row. BuildControls
// treats the first and the last entry specially, so those two must stay at the ends.
constexpr ButtonSpec kButtons[CLensControl::kButtonCount] = {
    {"Start Auto Focus", CLensControl::IdAutoFocus}, {"<<<", CLensControl::IdNear3}, {"<<", CLensControl::IdNear2},
    {"<", CLensControl::IdNear1}, {">", CLensControl::IdFar1}, {">>", CLensControl::IdFar2},
    {">>>", CLensControl::IdFar3}, {"X", CLensControl::IdClose},
};

// Row geometry inside the 600 x 50 strip: the title's caption takes the top line.
constexpr int kMargin = 8;
constexpr int kRowTop = 18;
// The row ends at 18 + 24 = 42, inside the strip's height of 50.
constexpr int kRowHeight = 24;
constexpr int kAutoFocusWidth = 140;
constexpr int kCloseWidth = 24;
constexpr int kGap = 6;

}  // namespace

CLensControl::CLensControl(CLensControlHost& host) : CToolWindow(kTemplateId, kWidth, kHeight), m_Host(host) {}

CLensControl::~CLensControl()
{
    // The window goes while the buttons, the font and the title are still alive, since members are
    // destroyed only after this body.
    if (m_hWnd)
        DestroyWindow();
}

bool CLensControl::CreateIn(CWnd* parent)
{
    return CreateSized(parent, "Lens Control");
}

BOOL CLensControl::OnInitDialog()
{
    CToolWindow::OnInitDialog();
    return TRUE;
}

void CLensControl::BuildControls()
{
    CRect client;
    GetClientRect(&client);
    m_Font.CreateFont(15, 0, 0, 0, 1, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
    m_Look.SetBackground(m_BackColour);
    m_Title.Place(4, "Lens Control", &m_Font, CRect(1, 1, client.right - 2, client.bottom - 2));

    // "Start Auto Focus" at the left, "X" at the right edge, the six steps evenly between them.
    const int stepsLeft = kMargin + kAutoFocusWidth + kGap;
    const int stepsRight = client.right - kMargin - kCloseWidth - kGap;
    // Six steps have five gaps between them. With a client width of 600 the steps span 154 to 562,
    // so each is (408 - 30) / 6 = 63 wide.
    const int stepWidth = (stepsRight - stepsLeft - 5 * kGap) / 6;
    for (int i = 0; i < kButtonCount; ++i) {
        CRect rect;
        if (i == 0)
            rect = CRect(kMargin, kRowTop, kMargin + kAutoFocusWidth, kRowTop + kRowHeight);
        else if (i == kButtonCount - 1)
            rect = CRect(client.right - kMargin - kCloseWidth, kRowTop, client.right - kMargin, kRowTop + kRowHeight);
        else {
            // Index 1 is the first step. At a step width of 63 the lefts run 154, 223, 292 and so
            // on up to 499, whose button ends at 562.
            const int left = stepsLeft + (i - 1) * (stepWidth + kGap);
            rect = CRect(left, kRowTop, left + stepWidth, kRowTop + kRowHeight);
        }
        CRoundButton2& button = m_Buttons[i];
        button.Create(kButtons[i].caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, this, kButtons[i].id);
        button.SetLook(&m_Look);
    }
    // Without a layout font the "X" keeps the font it was created with.
    if (CUiFont* font = m_Host.LayoutFont(19))
        m_Buttons[kButtonCount - 1].SetButtonFont(&font->m_LogFont);
}

void CLensControl::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackColour);
    dc.SetTextColor(m_TextColour);
    auto brush = dc.Select(m_BackBrush);
    m_Title.Paint(&dc, nullptr);
}

BOOL CLensControl::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}

bool CLensControl::OnCommandId(UINT id)
{
    switch (id) {
    case IdAutoFocus:
        m_Host.StartAutoFocus();
        return true;
    case IdNear3:
        m_Host.OnFocusNear3();
        return true;
    case IdNear2:
        m_Host.OnFocusNear2();
        return true;
    case IdNear1:
        m_Host.OnFocusNear1();
        return true;
    case IdFar1:
        m_Host.OnFocusFar1();
        return true;
    case IdFar2:
        m_Host.OnFocusFar2();
        return true;
    case IdFar3:
        m_Host.OnFocusFar3();
        return true;
    case IdClose:
        m_Host.OnLensControl();
        return true;
    case IDOK:
    case IDCANCEL:
        // Enter and Escape do not end a tool window; only its toggle does.
        return true;
    default:
        return CToolWindow::OnCommandId(id);
    }
}
