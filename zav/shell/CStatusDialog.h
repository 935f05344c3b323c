#pragma once
// The status strip: a small top-most window, hidden while the main window shows, that stands in for it
// while the main window is minimised. Its caption names the camera instance ("ZAV [3]"), and several
// instances line up side by side at the top of the screen. The lines it shows come later.
#include "CDialogSK.h"

class CStatusDialog : public CDialogSK {
public:
    static constexpr UINT kTemplateId = 105;
    static constexpr int kWidth = 150;
    static constexpr BYTE kAlpha = 220;

    CStatusDialog();

    // Creates the strip hidden and top-most for the raw instance argument (caption and place from
    // CMainScreenGeometry); `owner` is the main view.
    bool CreateStrip(CWnd* owner, int rawInstance, COLORREF background);
};
