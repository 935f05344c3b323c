/*
 * Creates the native button as a child window and routes reflected owner-draw requests to the
 * overridable DrawItem.
 */
#include "CButton.h"

BOOL CButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, "BUTTON", caption, style | WS_CHILD, rect, parent, id);
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

bool CButton::OnReflectDrawItem(LPDRAWITEMSTRUCT item)
{
    DrawItem(item);
    return true;
}
