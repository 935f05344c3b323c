#pragma once
// The status strip: a small top-most window, hidden while the main window shows, that stands in for it
// while the main window is minimised. Its title names the camera instance ("ZAV [3]") and the connected
// camera, its large line shows the state line of the status lines (CStatusLines), and expanded it shows
// the centre of the last picture 1:1. Several instances line up side by side at the top of the screen.
//
// A right-button release toggles the preview (except the one that ends the right click which minimised
// the main window); a double click, a restore or a maximise brings the main window back; Ctrl+S shoots.
#include "CDC.h"
#include "CDialogSK.h"
#include "CGdiObject.h"
#include "CPanelFrame.h"
#include "CUiFont.h"

// What the strip asks of the main window.
class IStatusStripHost {
public:
    // Restores the minimised main window and places it from its saved placement.
    virtual void RestoreMainWindow() = 0;
    virtual void OnKeyboardShoot() = 0;

protected:
    ~IStatusStripHost() = default;
};

class CStatusDialog : public CDialogSK {
public:
    static constexpr UINT kTemplateId = 105;
    static constexpr int kWidth = 150;
    static constexpr BYTE kAlpha = 220;
    static constexpr int kTitleStyle = 12;
    static constexpr int kStateStyle = 5;
    static constexpr int kPreviewStyle = 4;

    CStatusDialog();

    // Creates the strip hidden and top-most for the raw instance argument (caption and place from
    // CMainScreenGeometry); `owner` is the main view, `host` what the strip calls back.
    bool CreateStrip(CWnd* owner, IStatusStripHost* host, int rawInstance, COLORREF background, COLORREF text);

    // Places the three frames for a client area of w x h.
    void Layout(int width, int height);
    // Adds (or removes) the preview's height below the lines; nothing when unchanged.
    void SetExpanded(bool expanded);
    bool IsExpanded() const { return m_Expanded; }
    // The next right-button release does not toggle the preview (it ends the click that minimised).
    void IgnoreNextRightButtonUp() { m_IgnoreRightButtonUp = true; }
    // Without a target: copies the centre of `image` (its rectangle `imageRect`) into the preview's back
    // buffer and shows it on the strip. With a target (painting): only copies the back buffer there.
    void PaintBackdrop(CDC* source, const CRect& imageRect, CDC* target);
    // The state line (written by the status lines, then PaintState).
    CPanelFrame& StateFrame() { return m_StateFrame; }
    CPanelFrame& TitleFrame() { return m_TitleFrame; }
    void PaintState();
    // The second title caption: the connected camera's model, empty without one.
    void SetCameraName(const char* name);
    CRect PreviewRect() const { return m_PreviewRect; }

    void OnPaint() override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
    void OnShowWindow(BOOL show, UINT status) override;

private:
    void PaintFrames(CDC& dc);
    void PrepareDC(CDC& dc);

    CUiFont m_LargeFont;
    CUiFont m_SmallFont;
    COLORREF m_TextColour = RGB(255, 255, 255);
    CBrush m_Brush;
    IStatusStripHost* m_pHost = nullptr;
    CPanelFrame m_TitleFrame;
    CPanelFrame m_StateFrame;
    CPanelFrame m_PreviewFrame;
    bool m_Expanded = false;
    CRect m_PreviewRect;
    CBitmap m_BackBuffer;
    CDC m_BackDC;
    bool m_HasBackBuffer = false;
    bool m_IgnoreRightButtonUp = false;
};
