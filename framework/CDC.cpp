/*
 * Forwards drawing calls to GDI on the held handle and manages how that handle is released. Only
 * CreateCompatibleDC sets m_owned, which is what lets DeleteDC, and through it the base
 * destructor, delete the handle. The window-based classes obtain their DC in the constructor and
 * return it in their own destructor with the matching call; since they leave m_owned false, the
 * base destructor that runs afterwards deletes nothing.
 */
#include "CDC.h"

#include "CWnd.h"

CDC::~CDC()
{
    DeleteDC();
}

HDC CDC::Detach()
{
    // Clearing the ownership flag along with the handle means a memory DC passes to the caller,
    // who must then delete it.
    HDC dc = m_hDC;
    m_hDC = nullptr;
    m_owned = false;
    return dc;
}

BOOL CDC::CreateCompatibleDC(const CDC* other)
{
    // An owned DC from an earlier call is deleted first, so calling this repeatedly does not leak.
    DeleteDC();
    m_hDC = ::CreateCompatibleDC(other ? other->m_hDC : nullptr);
    m_owned = m_hDC != nullptr;
    return m_owned;
}

BOOL CDC::DeleteDC()
{
    // A borrowed handle is left in place and the result is FALSE, since its lender has to release
    // it.
    if (!m_owned || !m_hDC)
        return FALSE;
    BOOL deleted = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_owned = false;
    return deleted;
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    // ExtTextOut with ETO_OPAQUE fills with the background colour and needs no brush.
    COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // Width and height become the right and bottom edges, which the fill excludes: (10, 20, 30,
    // 40) gives the rectangle 10, 20, 40, 60 and covers exactly 30 by 40 units.
    RECT rect{x, y, x + cx, y + cy};
    FillSolidRect(&rect, color);
}

BOOL CDC::RoundRect(LPCRECT rect, POINT corner)
{
    return ::RoundRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom, corner.x, corner.y);
}

CPoint CDC::MoveTo(int x, int y)
{
    // Zeroed first, so a failed move returns (0, 0) rather than indeterminate values.
    POINT old{};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

int CDC::DrawText(const char* text, int length, LPRECT rect, UINT format)
{
    return ::DrawTextA(m_hDC, text, length, rect, format);
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format)
{
    // The stored length is passed, so GDI does not have to search for a terminator.
    return ::DrawTextA(m_hDC, text, text.GetLength(), rect, format);
}

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    return ::TextOutA(m_hDC, x, y, text, text.GetLength());
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, const INT* widths)
{
    return ::ExtTextOutA(m_hDC, x, y, options, rect, text, text.GetLength(), widths);
}

CSize CDC::GetTextExtent(const char* text, int length) const
{
    // The size stays 0 by 0 if the measurement fails.
    SIZE size{};
    ::GetTextExtentPoint32A(m_hDC, text, length, &size);
    return CSize(size);
}

CSize CDC::GetTextExtent(const CString& text) const
{
    return GetTextExtent(text, text.GetLength());
}

BOOL CDC::BitBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, DWORD rop)
{
    // A null source suits raster operations that read no source, such as PATCOPY or BLACKNESS.
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sx, sy, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, int sw, int sh,
                     DWORD rop)
{
    return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sx, sy, sw, sh, rop);
}

int CDC::SetDIBitsToDevice(int x, int y, DWORD width, DWORD height, int sx, int sy, UINT startScan, UINT lines,
                           const void* bits, const BITMAPINFO* info, UINT usage)
{
    return ::SetDIBitsToDevice(m_hDC, x, y, width, height, sx, sy, startScan, lines, bits, info, usage);
}

int CDC::IntersectClipRect(LPCRECT rect)
{
    // The clip region can only shrink here; to widen it again, bracket the call with SaveDC and
    // RestoreDC.
    return ::IntersectClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
}

CPaintDC::CPaintDC(CWnd* window) : m_window(CWnd::SafeHwnd(window))
{
    // BeginPaint also validates the update region, so Windows stops sending WM_PAINT for it; m_ps
    // must stay intact until EndPaint.
    m_hDC = ::BeginPaint(m_window, &m_ps);
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_window, &m_ps);
    m_hDC = nullptr;
}

CClientDC::CClientDC(CWnd* window) : CClientDC(CWnd::SafeHwnd(window)) {}

CClientDC::CClientDC(HWND window) : m_window(window)
{
    // The window is remembered because ReleaseDC needs the same one that GetDC was given.
    m_hDC = ::GetDC(m_window);
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_window, m_hDC);
    m_hDC = nullptr;
}

CWindowDC::CWindowDC(CWnd* window) : m_window(CWnd::SafeHwnd(window))
{
    // The origin is the window's top-left corner, not that of its client area.
    m_hDC = ::GetWindowDC(m_window);
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_window, m_hDC);
    m_hDC = nullptr;
}
