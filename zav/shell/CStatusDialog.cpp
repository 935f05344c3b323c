#include "CStatusDialog.h"

#include "CMainScreenGeometry.h"

CStatusDialog::CStatusDialog() : CDialogSK(kTemplateId)
{
    CDialogTemplate shape;
    shape.style = WS_POPUP | DS_SETFONT;
    shape.exStyle = WS_EX_TOOLWINDOW;
    SetTemplate(shape);
}

bool CStatusDialog::CreateStrip(CWnd* owner, int rawInstance, COLORREF background)
{
    if (!Create(kTemplateId, owner))
        return false;
    CString caption;
    caption.Format(CMainScreenGeometry::StripCaptionFormat(rawInstance), rawInstance);
    SetWindowText(caption);
    SetBackgroundColor(background);
    SetTransparent(kAlpha);
    SetWindowPos(HWND_TOPMOST, CMainScreenGeometry::StripLeft(rawInstance), 0, kWidth,
                 2 * GetSystemMetrics(SM_CYCAPTION), SWP_HIDEWINDOW | SWP_NOACTIVATE);
    return true;
}
