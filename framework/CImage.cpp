/*
 * Loads, creates, saves and draws one GDI bitmap, held in m_bitmap. Load lets GDI+ decode the file
 * and keeps only the resulting GDI handle; Save goes the other way, wrapping the handle in a GDI+
 * bitmap and picking an encoder by MIME type. GDI+ takes wide paths, so both convert theirs first.
 * Drawing uses plain GDI alone.
 */
#include "CImage.h"

#include "CDC.h"

#include <gdiplus.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {
std::wstring Wide(const char* text)
{
    // With -1 the length includes the terminator: "ab" gives 3, so the string gets 2 characters. A
    // failed conversion gives 0 and thus an empty string.
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1)
        MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    return wide;
}

bool EncoderFor(const wchar_t* mimeType, CLSID& clsid)
{
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    // The size in bytes exceeds count structures, because the strings they point to, MimeType
    // among them, lie in the same block. The buffer must therefore outlive the search.
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(encoders[i].MimeType, mimeType) == 0) {
            clsid = encoders[i].Clsid;
            return true;
        }
    }
    return false;
}

const wchar_t* MimeTypeOf(const char* path, CImage::Format format)
{
    // Only ByExtension looks at the path; an explicit format is used whatever the file is called.
    // "photo.JPG" becomes "jpg" and so Jpeg.
    if (format == CImage::Format::ByExtension) {
        CString extension(path);
        extension = extension.Mid(extension.ReverseFind('.') + 1);
        extension.MakeLower();
        if (extension == "jpg" || extension == "jpeg")
            format = CImage::Format::Jpeg;
        else if (extension == "png")
            format = CImage::Format::Png;
        else if (extension == "bmp")
            format = CImage::Format::Bmp;
    }
    switch (format) {
    case CImage::Format::Jpeg: return L"image/jpeg";
    case CImage::Format::Png: return L"image/png";
    case CImage::Format::Bmp: return L"image/bmp";
    default: return nullptr;
    }
}
}  // namespace

HRESULT CImage::Load(const char* path)
{
    // The old image goes first, so a failed load leaves the object empty.
    Destroy();
    const std::wstring widePath = Wide(path);
    Gdiplus::Bitmap bitmap(widePath.c_str());
    if (bitmap.GetLastStatus() != Gdiplus::Ok)
        return E_FAIL;
    HBITMAP handle = nullptr;
    if (bitmap.GetHBITMAP(Gdiplus::Color(0, 0, 0, 0), &handle) != Gdiplus::Ok || !handle)
        return E_FAIL;
    m_bitmap.Attach(handle);
    return S_OK;
}

HRESULT CImage::Save(const char* path, Format format) const
{
    const wchar_t* mimeType = MimeTypeOf(path, format);
    CLSID encoder;
    // The order matters: EncoderFor needs a MIME type, and encoder is filled only when it returns
    // true.
    if (IsNull() || !mimeType || !EncoderFor(mimeType, encoder))
        return E_INVALIDARG;
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromHBITMAP(m_bitmap, nullptr));
    if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok)
        return E_FAIL;
    const std::wstring widePath = Wide(path);
    return bitmap->Save(widePath.c_str(), &encoder, nullptr) == Gdiplus::Ok ? S_OK : E_FAIL;
}

bool CImage::Create(int width, int height)
{
    void* bits = nullptr;
    if (!m_bitmap.CreateDIBSection32(width, height, &bits))
        return false;
    // Rows of 32-bit pixels need no padding, so 10 by 5 pixels take exactly 200 bytes.
    memset(bits, 0, static_cast<size_t>(width) * height * 4);
    return true;
}

int CImage::GetHeight() const
{
    int height = m_bitmap.GetSize().cy;
    return height < 0 ? -height : height;
}

int CImage::GetBPP() const
{
    BITMAP info{};
    return m_bitmap.GetBitmap(&info) ? info.bmBitsPixel : 0;
}

BOOL CImage::Draw(HDC dc, int x, int y) const
{
    return Draw(dc, RECT{x, y, x + GetWidth(), y + GetHeight()});
}

BOOL CImage::Draw(HDC dc, const RECT& destination) const
{
    if (IsNull())
        return FALSE;
    CDC target(dc);
    CDC memory;
    memory.CreateCompatibleDC(&target);
    // Declared after memory, so it is destroyed before the DC the bitmap is selected into.
    auto selected = memory.Select(m_bitmap);
    target.SetStretchBltMode(HALFTONE);
    BOOL drawn = target.StretchBlt(destination.left, destination.top, destination.right - destination.left,
                                   destination.bottom - destination.top, &memory, 0, 0, GetWidth(), GetHeight(),
                                   SRCCOPY);
    // The DC belongs to the caller, so target gives it up before its destructor runs.
    target.Detach();
    return drawn;
}
