#pragma once
// The native BUTTON control. Owner-drawn buttons (BS_OWNERDRAW) get their WM_DRAWITEM reflected to
// DrawItem; they also report double clicks (BN_DOUBLECLICKED) natively.
#include "CWnd.h"

class CButton : public CWnd {
public:
    virtual BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    bool OnReflectDrawItem(LPDRAWITEMSTRUCT item) override;

    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, check); }
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, highlight); }
    UINT GetButtonStyle() const { return GetStyle() & 0xFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
};
