/*
 * OnReflectDrawItem passes owner drawing to the virtual DrawItem, which draws nothing unless a
 * derived class overrides it.
 */
#include "CStatic.h"

BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, "STATIC", text, style | WS_CHILD, rect, parent, id);
}

void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

bool CStatic::OnReflectDrawItem(LPDRAWITEMSTRUCT item)
{
    DrawItem(item);
    return true;
}

HBITMAP CStatic::SetBitmap(HBITMAP bitmap)
{
    // STM_SETIMAGE gives back the previous image's handle.
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
