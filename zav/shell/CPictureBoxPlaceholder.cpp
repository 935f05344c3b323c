/*
 * Draws the last picture that decoded over a plain background fill. ShowImageFile swaps the held
 * image and invalidates the window; OnEraseBkgnd then fills the client area and OnPaint scales the
 * picture into the rectangle from FittedRect.
 */
#include "CPictureBoxPlaceholder.h"

#include "CDC.h"

BOOL CPictureBoxPlaceholder::Create(const char*, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                                    UINT id, void* param)
{
    const CString windowClass = RegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
    return CWnd::Create(windowClass, windowName, style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, id,
                        param);
}

BOOL CPictureBoxPlaceholder::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_Background);
    return TRUE;
}

bool CPictureBoxPlaceholder::ShowImageFile(const char* path)
{
    // Decoding goes into a local image, so a failed load leaves m_Image and the screen as they
    // were.
    CImage image;
    if (FAILED(image.Load(path)))
        return false;
    m_Image = std::move(image);
    Invalidate();
    return true;
}

// Takes the full width first and falls back to the full height when that is too tall. In an
// 800x600 area a 6000x4000 picture becomes 800x533 with top 33; a 4000x6000 one would need height
// 1200, so it becomes 400x600 with left 200. The products are 64-bit so that large sizes do not
// overflow; an empty side gives an empty rectangle.
CRect CPictureBoxPlaceholder::FittedRect(const CRect& area, int width, int height)
{
    if (width <= 0 || height <= 0 || area.Width() <= 0 || area.Height() <= 0)
        return CRect();
    int w = area.Width();
    int h = static_cast<int>(static_cast<long long>(w) * height / width);
    if (h > area.Height()) {
        h = area.Height();
        w = static_cast<int>(static_cast<long long>(h) * width / height);
    }
    const int left = area.left + (area.Width() - w) / 2;
    const int top = area.top + (area.Height() - h) / 2;
    return CRect(left, top, left + w, top + h);
}

void CPictureBoxPlaceholder::OnPaint()
{
    CPaintDC dc(this);
    if (m_Image.IsNull())
        return;
    CRect client;
    GetClientRect(&client);
    SetStretchBltMode(dc, HALFTONE);
    m_Image.Draw(dc, FittedRect(client, m_Image.GetWidth(), m_Image.GetHeight()));
}
