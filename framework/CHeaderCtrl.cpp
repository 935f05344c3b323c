/*
 * Sends the header control's item messages, with the index in wParam and the caller's structure in
 * lParam; a zero result means the control failed.
 */
#include "CHeaderCtrl.h"

BOOL CHeaderCtrl::GetItem(int index, HDITEMA* item) const
{
    return static_cast<BOOL>(SendMessage(HDM_GETITEMA, index, reinterpret_cast<LPARAM>(item)));
}

BOOL CHeaderCtrl::SetItem(int index, HDITEMA* item)
{
    return static_cast<BOOL>(SendMessage(HDM_SETITEMA, index, reinterpret_cast<LPARAM>(item)));
}

BOOL CHeaderCtrl::GetItemRect(int index, LPRECT rect) const
{
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, index, reinterpret_cast<LPARAM>(rect)));
}
