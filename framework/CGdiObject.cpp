/*
 * Gives each GDI handle one owner. The create methods call the GDI function and pass its result to
 * Take, which deletes the object held before and reports whether the new handle is valid. Moves go
 * through Detach, which empties the source so that only the target deletes the handle.
 */
#include "CGdiObject.h"

CGdiObject& CGdiObject::operator=(CGdiObject&& other) noexcept
{
    // Without this test, moving an object onto itself would delete its own handle and leave it
    // empty.
    if (this != &other) {
        DeleteObject();
        m_hObject = other.Detach();
    }
    return *this;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    BOOL deleted = ::DeleteObject(m_hObject);
    // Cleared even when GDI refuses the deletion, so the handle is not tried again.
    m_hObject = nullptr;
    return deleted;
}

void CGdiObject::Attach(HGDIOBJ handle)
{
    // Attach takes ownership: a borrowed handle must be detached again before this object is
    // destroyed or given another.
    DeleteObject();
    m_hObject = handle;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ handle = m_hObject;
    m_hObject = nullptr;
    return handle;
}

bool CGdiObject::Take(HGDIOBJ handle)
{
    // The new handle already exists here, as the argument was evaluated first. When creation
    // failed, the old object is still deleted and this one ends up empty.
    DeleteObject();
    m_hObject = handle;
    return handle != nullptr;
}

BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount, const DWORD* styles)
{
    return Take(::ExtCreatePen(style, width, brush, styleCount, styles));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const char* faceName)
{
    return Take(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                              charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

BOOL CFont::CreatePointFont(int pointSizeTenths, const char* faceName)
{
    HDC screen = ::GetDC(nullptr);
    LOGFONTA font{};
    // 720 is 72 points per inch times ten, for tenths of a point: 120 at 96 dots per inch gives
    // 120 * 96 / 720 = 16, stored as -16. The negative sign asks for character height instead of
    // cell height.
    font.lfHeight = -MulDiv(pointSizeTenths, GetDeviceCaps(screen, LOGPIXELSY), 720);
    ::ReleaseDC(nullptr, screen);
    font.lfCharSet = DEFAULT_CHARSET;
    // Cuts a long name to LF_FACESIZE - 1 characters and ends it with a zero.
    lstrcpynA(font.lfFaceName, faceName, LF_FACESIZE);
    return CreateFontIndirect(&font);
}

BOOL CBitmap::LoadBitmap(UINT id)
{
    return Take(::LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id)));
}

BOOL CBitmap::CreateCompatibleBitmap(HDC dc, int width, int height)
{
    return Take(::CreateCompatibleBitmap(dc, width, height));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    return Take(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CBitmap::CreateDIBSection32(int width, int height, void** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory; a positive one would store the image
    // bottom-up.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    BOOL created = Take(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    // The pixel memory belongs to the bitmap, so the pointer is valid only until the bitmap is
    // deleted or replaced.
    if (bits)
        *bits = created ? pixels : nullptr;
    return created;
}

CSize CBitmap::GetSize() const
{
    BITMAP info{};
    // An empty object or a handle that is no bitmap ends here, with a default CSize.
    if (!GetBitmap(&info))
        return CSize();
    return CSize(info.bmWidth, info.bmHeight);
}
