/*
 * Paints a dialog's background and border, applies its opacity and lets it be dragged by its
 * client area. Colour and opacity can be set before the window exists: the brush is built on first
 * use, and OnInitDialog applies a stored opacity. Erasing and the dialog colour request share that
 * one brush.
 */
#include "CDialogSK.h"

#include "CDC.h"

void CDialogSK::SetBackgroundColor(COLORREF color)
{
    m_BackgroundColor = color;
    // Dropping the brush makes the next paint rebuild it in the new colour.
    m_BackgroundBrush.DeleteObject();
    if (IsWindow())
        Invalidate(TRUE);
}

bool CDialogSK::SetTransparent(BYTE alpha)
{
    m_Alpha = alpha;
    // Before creation the value is merely stored, and true does not yet say that the system
    // accepted it.
    return IsWindow() ? ApplyTransparency() : true;
}

bool CDialogSK::ApplyTransparency()
{
    if (GetStyle() & WS_CHILD)
        return false;
    if (m_Alpha == 255) {
        ModifyStyleEx(WS_EX_LAYERED, 0);
        return true;
    }
    // The layered style has to be present before the attributes are set, or that call fails.
    ModifyStyleEx(0, WS_EX_LAYERED);
    return ::SetLayeredWindowAttributes(m_hWnd, 0, m_Alpha, LWA_ALPHA) != FALSE;
}

BOOL CDialogSK::OnInitDialog()
{
    if (m_Alpha != 255)
        ApplyTransparency();
    return CDialog::OnInitDialog();
}

BOOL CDialogSK::OnEraseBkgnd(CDC* dc)
{
    if (!m_BackgroundBrush.IsValid())
        m_BackgroundBrush.CreateSolidBrush(m_BackgroundColor);
    CRect client;
    GetClientRect(&client);
    dc->FillRect(&client, m_BackgroundBrush);
    if (m_DrawBorderLine) {
        // The frame is drawn over the outermost client pixels, after the fill that would otherwise
        // cover it.
        CBrush border(m_BorderColor);
        dc->FrameRect(&client, border);
    }
    return TRUE;
}

HBRUSH CDialogSK::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor)
{
    if (ctlColor == CTLCOLOR_DLG) {
        if (!m_BackgroundBrush.IsValid())
            m_BackgroundBrush.CreateSolidBrush(m_BackgroundColor);
        // The brush still belongs to this object, so the receiver must not delete it.
        return m_BackgroundBrush;
    }
    return CDialog::OnCtlColor(dc, control, ctlColor);
}

void CDialogSK::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_EasyMove) {
        StartDrag(point);
        return;
    }
    CDialog::OnLButtonDown(flags, point);
}

void CDialogSK::StartDrag(CPoint point)
{
    // Non-client mouse messages carry screen coordinates, while the point arrives in client ones.
    ClientToScreen(&point);
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}
