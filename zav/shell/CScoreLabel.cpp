/*
 * A static text control that moves, retexts and shows itself only on a real change, and colours
 * itself through CtlColor. CreateIn must come first: until the window exists, Place and Show do
 * nothing.
 */
#include "CScoreLabel.h"

#include "CDC.h"

bool CScoreLabel::CreateIn(CWnd* parent, const RECT& rect, COLORREF background, COLORREF text, CFont* font)
{
    m_Background = background;
    m_Text = text;
    if (!m_Brush.m_hObject)
        m_Brush.CreateSolidBrush(background);
    if (!Create("Score: no data", WS_CHILD | SS_CENTER | SS_CENTERIMAGE, rect, parent))
        return false;
    if (font)
        SetFont(static_cast<HFONT>(font->m_hObject));
    return true;
}

void CScoreLabel::Place(const RECT& rect)
{
    if (!m_hWnd)
        return;
    // GetWindowRect answers in screen coordinates while `rect` is in the parent's, so both corners
    // are mapped before the comparison.
    RECT now{};
    GetWindowRect(&now);
    ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&now), 2);
    if (!EqualRect(&now, &rect))
        MoveWindow(&rect);
}

void CScoreLabel::Show(bool shown, const char* label)
{
    if (!m_hWnd)
        return;
    if (shown && GetWindowText() != label)
        SetWindowText(label);
    if ((IsWindowVisible() != FALSE) != shown)
        ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

// The DC colours cover the text cells and the returned brush the rest; the brush stays a member
// because the control paints with it after this returns.
HBRUSH CScoreLabel::CtlColor(CDC* dc, UINT)
{
    dc->SetTextColor(m_Text);
    dc->SetBkColor(m_Background);
    return static_cast<HBRUSH>(m_Brush.m_hObject);
}
