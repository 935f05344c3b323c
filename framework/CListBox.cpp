/*
 * Creates the list box, reads its strings and rectangles, and passes reflected owner-draw messages
 * to virtual methods whose versions here do nothing.
 */
#include "CListBox.h"

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, "LISTBOX", "", style | WS_CHILD, rect, parent, id);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

bool CListBox::OnReflectDrawItem(LPDRAWITEMSTRUCT item)
{
    DrawItem(item);
    return true;
}

bool CListBox::OnReflectMeasureItem(LPMEASUREITEMSTRUCT item)
{
    MeasureItem(item);
    return true;
}

int CListBox::GetText(int index, CString& text) const
{
    // The length leaves out the terminator, hence the extra character in the buffer below. A bad
    // index, or a failure of the second message, leaves text empty.
    int length = GetTextLen(index);
    if (length == LB_ERR) {
        text.Empty();
        return LB_ERR;
    }
    length = static_cast<int>(SendMessage(LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.GetBuffer(length + 1))));
    text.ReleaseBuffer(length == LB_ERR ? 0 : length);
    return length;
}

int CListBox::GetItemRect(int index, LPRECT rect) const
{
    return static_cast<int>(SendMessage(LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(rect)));
}
