#pragma once
// An image held as a GDI bitmap that it owns, loaded from and saved to JPEG, PNG or BMP files
// through GDI+ (a CGdiPlusSession must exist). Move-only.
#include "CGdiObject.h"
#include "CString.h"

class CImage {
public:
    enum class Format { ByExtension, Bmp, Jpeg, Png };

    CImage() = default;
    CImage(CImage&&) noexcept = default;
    CImage& operator=(CImage&&) noexcept = default;

    // S_OK, or a failure HRESULT (the file could not be opened or decoded).
    HRESULT Load(const char* path);
    // ByExtension picks the format from ".jpg"/".jpeg", ".png" or ".bmp"; anything else fails.
    HRESULT Save(const char* path, Format format = Format::ByExtension) const;
    // A blank 32-bit top-down image.
    bool Create(int width, int height);
    void Attach(HBITMAP bitmap) { m_bitmap.Attach(bitmap); }
    HBITMAP Detach() { return static_cast<HBITMAP>(m_bitmap.Detach()); }
    void Destroy() { m_bitmap.DeleteObject(); }
    bool IsNull() const { return !m_bitmap.IsValid(); }
    int GetWidth() const { return m_bitmap.GetSize().cx; }
    int GetHeight() const;
    int GetBPP() const;
    operator HBITMAP() const { return m_bitmap; }
    // Draws the whole image at (x, y), or stretched into `destination`.
    BOOL Draw(HDC dc, int x, int y) const;
    BOOL Draw(HDC dc, const RECT& destination) const;

private:
    CBitmap m_bitmap;
};
