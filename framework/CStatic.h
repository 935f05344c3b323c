#pragma once
// The native STATIC control (text, bitmap or owner-drawn).
#include "CWnd.h"

class CStatic : public CWnd {
public:
    virtual BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    bool OnReflectDrawItem(LPDRAWITEMSTRUCT item) override;
    HBITMAP SetBitmap(HBITMAP bitmap);
};
