#include "CPictureDecoder.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstring>

namespace {

// The stream GDI+ reads from: a movable global block with a copy of the bytes, which the stream owns
// and frees (the caller's buffer may go as soon as the decoding ends).
IStream* StreamOnCopy(const void* bytes, size_t length)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, length);
    if (!block)
        return nullptr;
    void* target = GlobalLock(block);
    if (!target) {
        GlobalFree(block);
        return nullptr;
    }
    memcpy(target, bytes, length);
    GlobalUnlock(block);
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
        GlobalFree(block);
        return nullptr;
    }
    return stream;
}

}  // namespace

bool CPictureDecoder::Decode(const void* bytes, size_t length, CBitmapEx& image)
{
    if (!bytes || length == 0 || length > 0x7FFFFFFF)
        return false;
    IStream* stream = StreamOnCopy(bytes, length);
    if (!stream)
        return false;
    bool done = false;
    {
        Gdiplus::Bitmap bitmap(stream);
        const int width = static_cast<int>(bitmap.GetWidth());
        const int height = static_cast<int>(bitmap.GetHeight());
        Gdiplus::BitmapData data{};
        Gdiplus::Rect all(0, 0, width, height);
        if (bitmap.GetLastStatus() == Gdiplus::Ok && width > 0 && height > 0 &&
            bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppRGB, &data) == Gdiplus::Ok) {
            if (image.Create(width, height)) {
                // GDI+ gives the rows top-down, the display bitmap keeps them bottom-up.
                const auto* source = static_cast<const uint8_t*>(data.Scan0);
                uint32_t* target = image.GetPixels();
                for (int y = 0; y < height; ++y)
                    memcpy(target + static_cast<size_t>(height - 1 - y) * width,
                           source + static_cast<ptrdiff_t>(y) * data.Stride, static_cast<size_t>(width) * 4);
                done = true;
            }
            bitmap.UnlockBits(&data);
        }
    }
    stream->Release();
    return done;
}

bool CPictureDecoder::FromRgbTriples(const uint8_t* rgb, int width, int height, CBitmapEx& image)
{
    if (!rgb || width <= 0 || height <= 0)
        return false;
    if (!image.Create(width, height))
        return false;
    uint32_t* target = image.GetPixels();
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgb + static_cast<size_t>(y) * width * 3;
        uint32_t* out = target + static_cast<size_t>(height - 1 - y) * width;
        for (int x = 0; x < width; ++x, row += 3)
            out[x] = (static_cast<uint32_t>(row[0]) << 16) | (static_cast<uint32_t>(row[1]) << 8) | row[2];
    }
    return true;
}
