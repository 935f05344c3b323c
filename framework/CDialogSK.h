#pragma once
// The skinnable dialog base: a background colour painted behind the controls, an optional one-pixel
// border line, dragging the window by a left-button press anywhere on its background, and opacity for
// top-level dialogs (a layered window). Opacity 255 removes the layered style; on a child dialog
// opacity does nothing, since layered child windows are not available everywhere the program runs.
#include "CDialog.h"
#include "CGdiObject.h"

class CDialogSK : public CDialog {
public:
    using CDialog::CDialog;

    void SetBackgroundColor(COLORREF color);
    COLORREF GetBackgroundColor() const { return m_BackgroundColor; }
    // Drag anywhere (on by default).
    void EnableEasyMove(bool enable = true) { m_EasyMove = enable; }
    bool IsEasyMove() const { return m_EasyMove; }
    // The border line (on by default) and its colour.
    void SetBorderLine(bool draw) { m_DrawBorderLine = draw; }
    void SetBorderColor(COLORREF color) { m_BorderColor = color; }
    // 0 (invisible) to 255 (opaque); applied now or when the window is created. False when it could
    // not be applied (a child window, or the system refused).
    bool SetTransparent(BYTE alpha);
    BYTE GetTransparent() const { return m_Alpha; }

    BOOL OnInitDialog() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;
    void OnLButtonDown(UINT flags, CPoint point) override;

    COLORREF m_BackgroundColor = GetSysColor(COLOR_BTNFACE);

protected:
    // Starts the system's move loop as if the caption were pressed.
    virtual void StartDrag(CPoint point);

private:
    bool ApplyTransparency();

    CBrush m_BackgroundBrush;
    bool m_EasyMove = true;
    bool m_DrawBorderLine = true;
    COLORREF m_BorderColor = RGB(0, 0, 0);
    BYTE m_Alpha = 255;
};
