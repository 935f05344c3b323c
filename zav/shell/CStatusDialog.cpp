/*
 * A small pop-up that paints itself from three panel frames: a title, a state line and a preview
 * that lies below the client area until the strip is expanded. CreateStrip builds the window
 * hidden and lays the frames out once; SetExpanded then only changes the window height to uncover
 * or hide the preview. PrepareDC sets up the colours for both full painting and the quick repaint
 * of the state line. User input ends in the preview toggle or in a call to the host, which may be
 * null.
 */
#include "CStatusDialog.h"

#include "CMainScreenGeometry.h"

CStatusDialog::CStatusDialog() : CDialogSK(kTemplateId)
{
    CDialogTemplate shape;
    shape.style = WS_POPUP | WS_SYSMENU | DS_SETFONT;
    shape.exStyle = WS_EX_TOOLWINDOW;
    SetTemplate(shape);
    m_LargeFont.Create(24, false, "Verdana");
    m_SmallFont.Create(11, false, "Verdana");
}

bool CStatusDialog::CreateStrip(CWnd* owner, IStatusStripHost* host, int rawInstance, COLORREF background,
                                COLORREF text)
{
    m_pHost = host;
    m_TextColour = text;
    m_Brush.CreateSolidBrush(background);
    if (!Create(kTemplateId, owner))
        return false;
    CString caption;
    caption.Format(CMainScreenGeometry::StripCaptionFormat(rawInstance), rawInstance);
    SetWindowText(caption);
    m_TitleFrame.m_Caption = caption;
    SetBackgroundColor(background);
    SetTransparent(kAlpha);
    // Two caption bars high: with a system caption height of 23 the strip is 46 high.
    const int height = 2 * GetSystemMetrics(SM_CYCAPTION);
    SetWindowPos(HWND_TOPMOST, CMainScreenGeometry::StripLeft(rawInstance), 0, kWidth, height,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE);
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
    return true;
}

// For a client area of 150x46 the title frame is (1, 1)-(148, 44) and the state frame (6,
// 10)-(143, 36). The preview frame starts at y = 46, just below the visible part, and runs to y =
// 191; the picture inside it measures 145x143.
void CStatusDialog::Layout(int w, int h)
{
    m_TitleFrame.Place(kTitleStyle, m_TitleFrame.m_Caption, &m_SmallFont.m_Font, CRect(1, 1, w - 2, h - 2));
    m_StateFrame.Place(kStateStyle, m_StateFrame.m_Caption, &m_LargeFont.m_Font, CRect(6, 10, w - 7, h - 10));
    m_PreviewFrame.Place(kPreviewStyle, "", &m_SmallFont.m_Font, CRect(1, h, w - 2, h + w - 5));
    m_PreviewRect = CRect(2, h + 1, w - 3, h + w - 6);
}

void CStatusDialog::SetExpanded(bool expanded)
{
    if (expanded == m_Expanded)
        return;
    m_Expanded = expanded;
    if (!IsWindow())
        return;
    CRect window;
    GetWindowRect(&window);
    // The height to add comes from the title frame's right edge, as the preview is about as high
    // as the strip is wide: a right edge of 148 gives 147. Collapsing subtracts the same amount,
    // so the frames must not be laid out for another width in between.
    const int change = m_TitleFrame.m_Right - 1;
    SetWindowPos(HWND_TOPMOST, 0, 0, window.Width(), window.Height() + (expanded ? change : -change),
                 SWP_NOMOVE | SWP_NOACTIVATE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CStatusDialog::PrepareDC(CDC& dc)
{
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackgroundColor);
    dc.SetTextColor(m_TextColour);
    dc.SelectObject(&m_Brush);
    dc.SelectStockObject(WHITE_PEN);
}

void CStatusDialog::PaintBackdrop(CDC* source, const CRect& imageRect, CDC* target)
{
    CClientDC* own = nullptr;
    if (!target) {
        if (!source)
            return;
        // The DC goes first, because a bitmap cannot be deleted while it is still selected into
        // one.
        m_BackDC.DeleteDC();
        m_BackBuffer.DeleteObject();
        const int width = m_PreviewRect.Width();
        const int height = m_PreviewRect.Height();
        m_HasBackBuffer = m_BackDC.CreateCompatibleDC(source) &&
                          m_BackBuffer.CreateCompatibleBitmap(source->m_hDC, width, height);
        if (!m_HasBackBuffer)
            return;
        m_BackDC.SelectObject(&m_BackBuffer);
        // Half the image size less half the preview size: for a 6000x4000 image and a 145x143
        // preview the copy starts at 3000 - 72 = 2928 and 2000 - 71 = 1929.
        const int left = (imageRect.right - imageRect.left) / 2 - width / 2;
        const int top = (imageRect.bottom - imageRect.top) / 2 - height / 2;
        m_BackDC.BitBlt(0, 0, width, height, source, left, top, SRCCOPY);
        // The back buffer is filled even without a window, so a later paint can use it. While the
        // strip is collapsed the copy below falls outside the client area and is clipped.
        if (!IsWindow())
            return;
        own = new CClientDC(this);
        target = own;
    }
    if (m_HasBackBuffer)
        target->BitBlt(m_PreviewRect.left, m_PreviewRect.top, m_PreviewRect.Width(), m_PreviewRect.Height(),
                       &m_BackDC, 0, 0, SRCCOPY);
    delete own;
}

void CStatusDialog::PaintFrames(CDC& dc)
{
    m_TitleFrame.Paint(&dc, nullptr);
    m_StateFrame.Paint(&dc, nullptr);
    if (m_Expanded) {
        m_PreviewFrame.Paint(&dc, nullptr);
        // Passing a target skips the capture, so painting reuses the buffer from the last picture.
        PaintBackdrop(nullptr, CRect(), &dc);
    }
}

// Draws straight to the client area without invalidating, so a changed state line leaves the other
// frames untouched.
void CStatusDialog::PaintState()
{
    if (!IsWindow())
        return;
    CClientDC dc(this);
    PrepareDC(dc);
    m_StateFrame.Paint(&dc, nullptr);
}

void CStatusDialog::SetCameraName(const char* name)
{
    m_TitleFrame.m_Caption2 = name ? name : "";
    if (IsWindow())
        Invalidate(TRUE);
}

void CStatusDialog::OnPaint()
{
    CPaintDC dc(this);
    PrepareDC(dc);
    PaintFrames(dc);
}

void CStatusDialog::OnRButtonUp(UINT flags, CPoint point)
{
    if (!m_IgnoreRightButtonUp)
        SetExpanded(!m_Expanded);
    // Cleared on every release, so one call of IgnoreNextRightButtonUp skips one toggle.
    m_IgnoreRightButtonUp = false;
    CDialogSK::OnRButtonUp(flags, point);
}

void CStatusDialog::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (m_pHost)
        m_pHost->RestoreMainWindow();
    CDialogSK::OnLButtonDblClk(flags, point);
}

void CStatusDialog::OnSysCommand(UINT id, LPARAM lParam)
{
    // The main window comes back; the strip itself is never restored or maximised.
    const UINT command = id & 0xFFF0;
    // The system uses the low four bits of the command id itself, hence the mask above: 0xF122
    // still counts as SC_RESTORE (0xF120).
    if ((command == SC_RESTORE || command == SC_MAXIMIZE) && m_pHost)
        m_pHost->RestoreMainWindow();
    CDialogSK::OnSysCommand(id, lParam);
}

void CStatusDialog::OnKeyUp(UINT ch, UINT repeat, UINT flags)
{
    // A negative key state means that Ctrl is still down when S is released. Acting on the release
    // gives one shot per stroke, however long the key repeats.
    if (ch == 'S' && GetKeyState(VK_CONTROL) < 0 && m_pHost)
        m_pHost->OnKeyboardShoot();
    CDialogSK::OnKeyUp(ch, repeat, flags);
}

void CStatusDialog::OnShowWindow(BOOL show, UINT status)
{
    CDialogSK::OnShowWindow(show, status);
    // Minimising the main window hides its owned pop-ups (status SW_PARENTCLOSING): the strip is the
    // one that must stay. Only an explicit hide (status 0) hides it.
    if (show || status != 0)
        ShowWindow(SW_SHOW);
}
