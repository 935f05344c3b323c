/*
 * Asks a question in a modal box and turns the pressed button into a bool. SkinMessageBox first
 * lets a modal responder answer, else fills in title, text and type and runs the dialog. Those
 * three must be set before DoModal, because OnInitDialog builds the layout from them.
 * BuildControls places each piece beside or below an earlier one; OnPaint then draws the four
 * frames, while the buttons are child windows.
 */
#include "CSkinMessage.h"

#include "CSeams.h"
#include "CSkinHandlers.h"
#include "CUiHost.h"

#include <mmsystem.h>

namespace {

constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 40;

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

}  // namespace

// Reads the palette through the current CUiHost, so the host must be ready first. The brush can
// use m_BackgroundColour because that member is declared before it.
CSkinMessage::CSkinMessage(CWnd* parent)
    : CDialogSK(kTemplateId, parent), m_BackgroundColour(Word(2)), m_Brush(m_BackgroundColour), m_TextColour(Word(3))
{
    // The same shell as the program's template 115, for programs without that resource.
    CDialogTemplate shape;
    shape.style = WS_POPUP | DS_SETFONT | DS_FIXEDSYS;
    shape.cx = 505;
    shape.cy = 78;
    SetTemplate(shape);
    SetBackgroundColor(m_BackgroundColour);
}

BOOL CSkinMessage::OnInitDialog()
{
    CDialogSK::OnInitDialog();
    // The box has no caption bar; the window text names it for the task list and for test drivers.
    SetWindowText(m_Title);
    BuildControls();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CUiHost::Current().PlayAppSound("Default Beep", nullptr, SND_ALIAS | SND_ASYNC);
    return TRUE;
}

int CSkinMessage::MessageTextHeight(HDC dc, const char* text, int width)
{
    // DT_CALCRECT draws nothing and, with DT_WORDBREAK, keeps the width and sets the height, so
    // the 100 has no effect. A measured height of 48 becomes 72; a fraction is cut off.
    CRect measure(0, 0, width, 100);
    DrawTextA(dc, text, -1, &measure, DT_CALCRECT | DT_WORDBREAK);
    return static_cast<int>(measure.Height() * 1.5);
}

void CSkinMessage::BuildControls()
{
    CRect c;
    GetClientRect(&c);
    m_TextFont.CreateFont(18, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");

    // The buttons stand on the dialog's own background, not the look's black.
    m_Look.SetBackground(m_BackgroundColour);

    m_TitleMark.Place(3, "", &m_TextFont, CRect(c.left + 10, c.top + 10, c.left + 25, c.top + 25));

    int messageHeight = 0;
    int titleWidth = 0;
    {
        CClientDC dc(this);
        // Measured before the text font is selected, as the factor in MessageTextHeight expects;
        // the 20 is a 10-pixel margin on each side. The title is measured afterwards, in the font
        // it is drawn with.
        messageHeight = MessageTextHeight(dc, m_Text, c.Width() - 20);
        auto font = dc.Select(m_TextFont);
        CRect measure(0, 0, 0, 0);
        dc.DrawText(m_Title, &measure, DT_CALCRECT);
        titleWidth = measure.Width();
    }
    m_TitleText.Place(0, m_Title, &m_TextFont,
                      CRect(c.left + 35, c.top + 8, c.left + 45 + titleWidth, c.top + 30));
    m_TitleBar.Place(3, "", &m_TextFont, CRect(m_TitleText.m_Right + 10, c.top + 10, c.right - 10, c.top + 25));
    const int textTop = m_TitleBar.m_Bottom + 10;
    m_MessageText.Place(6, m_Text, &m_TextFont, CRect(c.left + 10, textTop, c.right - 10, textTop + messageHeight));

    CRect desktop;
    ::GetClientRect(::GetDesktopWindow(), &desktop);
    // The extra 100 leaves 15 pixels under the buttons: 60 pixels of text run from 35 to 95, the
    // buttons from 105 to 145, and the window is 160 high.
    SetWindowPos(static_cast<HWND>(nullptr), desktop.Width() / 2 - c.Width() / 2, desktop.Height() / 2 - c.Height() / 2,
                 c.Width(), messageHeight + 100, SWP_NOZORDER);

    const int top = m_MessageText.m_Bottom + 10;
    const CRect right(c.right - 110, top, c.right - 10, top + kButtonHeight);
    if (m_Type == 0) {
        CreateButton(m_FirstButton, "OK", right, IDOK);
    } else {
        // IDCANCEL is also what Escape sends in a dialog, so Escape counts as "No".
        CreateButton(m_NoButton, "No", right, IDCANCEL);
        CreateButton(m_FirstButton, "Yes", CRect(c.right - 220, top, c.right - 220 + kButtonWidth, top + kButtonHeight),
                     IDOK);
    }
}

void CSkinMessage::CreateButton(CRoundButton2& button, const char* caption, const CRect& rect, UINT id)
{
    button.Create(caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, this, id);
    button.SetLook(&m_Look);
}

void CSkinMessage::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackgroundColour);
    dc.SetTextColor(m_TextColour);
    auto brush = dc.Select(m_Brush);
    m_TitleMark.Paint(&dc, nullptr);
    m_TitleText.Paint(&dc, nullptr);
    m_TitleBar.Paint(&dc, nullptr);
    m_MessageText.Paint(&dc, nullptr);
}

BOOL CSkinMessage::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}

bool SkinMessageBox(const char* caption, const char* text, UINT type)
{
    int answer = 0;
    // A responder may say yes with IDOK or IDYES; the box itself uses IDOK for both "OK" and
    // "Yes".
    if (CSeams::AnswerModal(caption, text, type, answer))
        return answer == IDOK || answer == IDYES;
    CSkinMessage box;
    box.m_Title = caption;
    box.m_Text = text;
    box.m_Type = type;
    return box.DoModal() == IDOK;
}
