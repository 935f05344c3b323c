#include "CMyEdit.h"

#include "CSkinHandlers.h"
#include "CUiHost.h"
#include "ZavMessages.h"

#include <cstring>

namespace {

bool IsDigit(UINT ch)
{
    return ch >= '0' && ch <= '9';
}

bool Has(const CString& text, char ch)
{
    return text.Find(ch) >= 0;
}

int CountOf(const CString& text, char ch)
{
    int count = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        count += text[i] == ch;
    return count;
}

// A character that may stand in the text only once.
bool Once(UINT ch, char which, const CString& text)
{
    return ch == static_cast<UCHAR>(which) && !Has(text, which);
}

bool NotIn(UINT ch, const char* refused)
{
    return ch > 255 || !std::strchr(refused, static_cast<int>(ch)) || ch == 0;
}

bool OneX(UINT ch, const CString& text)
{
    return (ch == 'x' || ch == 'X') && !Has(text, 'x') && !Has(text, 'X');
}

bool AlwaysPasses(UINT ch)
{
    // Tab, Backspace and the clipboard and undo keys.
    return ch == 9 || ch == 8 || ch == 3 || ch == 22 || ch == 24 || ch == 26;
}

}  // namespace

CMyEdit::CMyEdit()
{
    const CUiHost& host = CUiHost::Current();
    const WORD caret = host.Palette().GetElementId(CSkinPalette::kEditCaret);
    m_CaretBitmap.Attach(LoadBitmapA(host.ResourceModule(), MAKEINTRESOURCEA(caret)));
    m_BorderPen.CreatePen(PS_SOLID, 1, host.Palette()[43]);
    m_BorderPenDisabled.CreatePen(PS_SOLID, 1, host.Palette()[9]);
}

BOOL CMyEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CEdit::Create(style | WS_TABSTOP, rect, parent, id);
}

bool CMyEdit::Accepts(int kind, const CString& text, UINT ch)
{
    const bool digit = IsDigit(ch);
    switch (kind) {
    case 0: return true;
    case 1: return digit || Once(ch, '/', text) || Once(ch, '.', text);
    case 2: return digit;
    case 3: return NotIn(ch, "/\\*?:&%$+!><");
    case 4: return digit || ch == '.' || OneX(ch, text);
    case 5: return NotIn(ch, "/*?&%$+!><");
    case 6: return NotIn(ch, "><");
    case 7: return digit || ch == '-' || Once(ch, '.', text);
    case 8: return digit || Once(ch, '.', text);
    case 9: return digit || (ch == ':' && CountOf(text, ':') < 2);
    case 10: return digit || (ch == ':' && CountOf(text, ':') < 2) || Once(ch, '-', text);
    case 11: return digit || ch == '.';
    case 12: return digit || ch == ' ' || Once(ch, '.', text) || Once(ch, '-', text) || Once(ch, '+', text);
    case 13: return ch == 'n' || ch == 'N' || ch == 's' || ch == 'S';
    case 14: return ch == 'e' || ch == 'E' || ch == 'w' || ch == 'W';
    case 15: return digit || ch == '.' || Once(ch, '-', text) || Once(ch, '+', text);
    case 16: return digit || OneX(ch, text);
    default: return true;
    }
}

CString CMyEdit::SwapPair(const CString& text)
{
    CString lower(text);
    lower.MakeLower();
    const int x = lower.Find('x');
    if (x < 0)
        return lower;
    return lower.Mid(x + 1) + "x" + lower.Left(x);
}

void CMyEdit::Tell(UINT message, LPARAM lParam)
{
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        ::SendMessageA(m_pOwner->GetSafeHwnd(), message, reinterpret_cast<WPARAM>(this), lParam);
}

void CMyEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    if (AlwaysPasses(ch) || Accepts(m_InputKind, GetWindowText(), ch)) {
        CEdit::OnChar(ch, repeat, flags);
        return;
    }
    CUiHost::Current().Beep();
}

void CMyEdit::OnSysChar(UINT ch, UINT repeat, UINT flags)
{
    if (ch == VK_RETURN)
        Tell(WM_ZAV_EDIT_ENTER, VK_RETURN);
    CEdit::OnSysChar(ch, repeat, flags);
}

LRESULT CMyEdit::OnDialogCode(const MSG* pending)
{
    // The dialog manager also asks with WM_CHAR, whose "&" and "(" share the codes of Up and Down,
    // and asks again for the character of Enter: only the key-down of a key is reported.
    if (pending && pending->message == WM_KEYDOWN) {
        if (pending->wParam == VK_UP || pending->wParam == VK_DOWN)
            Tell(WM_ZAV_EDIT_UPDOWN, static_cast<LPARAM>(pending->wParam));
        else if (pending->wParam == VK_RETURN)
            Tell(WM_ZAV_EDIT_ENTER, VK_RETURN);
    }
    return kDialogCode;
}

LRESULT CMyEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        return OnDialogCode(reinterpret_cast<const MSG*>(lParam));
    case WM_ZAV_EDIT_REFOCUS:
        if (IsEmptyMandatoryField())
            SetFocus();
        return 0;
    default:
        return CEdit::WindowProc(message, wParam, lParam);
    }
}

void CMyEdit::OnSetFocus(CWnd* oldFocus)
{
    CEdit::OnSetFocus(oldFocus);
    CreateCaret(m_CaretBitmap);
    ShowCaret();
}

bool CMyEdit::IsEmptyMandatoryField() const
{
    if (m_InputKind != 0)
        return false;
    CString text = GetWindowText();
    return text.Trim().IsEmpty();
}

bool CMyEdit::MayTakeFocusBackFrom(CWnd* newFocus) const
{
    // Never from another application (no window of ours has the focus), never across top-level
    // windows, and never from another field that must not be empty either: two such fields would
    // hand the focus to each other for ever.
    if (!newFocus || !newFocus->GetSafeHwnd())
        return false;
    if (::GetAncestor(newFocus->GetSafeHwnd(), GA_ROOT) != ::GetAncestor(m_hWnd, GA_ROOT))
        return false;
    const auto* other = dynamic_cast<const CMyEdit*>(CWnd::FromHandlePermanent(newFocus->GetSafeHwnd()));
    return !(other && other->IsEmptyMandatoryField());
}

void CMyEdit::OnKillFocus(CWnd* newFocus)
{
    CEdit::OnKillFocus(newFocus);
    // The modified flag stays: every further focus loss commits again until the text is next set.
    if (GetModify())
        Tell(WM_ZAV_EDIT_COMMITTED, 0);
    DestroyCaret();
    if (IsEmptyMandatoryField() && MayTakeFocusBackFrom(newFocus)) {
        CUiHost::Current().Beep();
        // Asked for later: taking the focus inside the focus change itself upsets the window that is
        // just receiving it.
        PostMessage(WM_ZAV_EDIT_REFOCUS);
    }
}

void CMyEdit::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (m_InputKind == 4)
        SetWindowText(SwapPair(GetWindowText()));
    CEdit::OnLButtonDblClk(flags, point);
}

BOOL CMyEdit::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorListEdit();
}

bool CMyEdit::OnReflectCommand(UINT code)
{
    if (code != EN_CHANGE)
        return CEdit::OnReflectCommand(code);
    if (m_pChangeSink)
        m_pChangeSink->OnEditCommitted(this);
    return true;
}

void CMyEdit::OnNcPaint()
{
    // The border runs one pixel outside the client area, on the parent's surface. The EDIT class's
    // parent DC would reach it on Windows, but Wine clips a child's DC to the child itself: draw on
    // the parent's DC, which reaches the same pixels everywhere.
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CRect client;
    GetClientRect(&client);
    MapWindowPoints(parent, &client);
    CClientDC dc(parent);
    auto pen = dc.Select(IsWindowEnabled() ? m_BorderPen : m_BorderPenDisabled);
    dc.MoveTo(client.left - 1, client.top - 1);
    dc.LineTo(client.left - 1, client.bottom);
    dc.LineTo(client.right, client.bottom);
    dc.LineTo(client.right, client.top - 1);
    dc.LineTo(client.left - 1, client.top - 1);
}
