/*
 * Fills a CBitmapEx with 32-bit pixels, bottom row first, from a compressed file in memory or from
 * raw RGB triples. Decode tries the imaging component and, if any step there fails, starts over
 * with GDI+ on the same bytes. FromRgbTriples needs neither and only repacks. Each path checks its
 * input before it resizes the image, so an early failure leaves the old picture in place.
 */
#include "CPictureDecoder.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <wincodec.h>

#include <cstring>

namespace {

// Releases a COM pointer when it goes out of scope.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr()
    {
        if (m_p)
            m_p->Release();
    }
    // A copy would release the same reference twice.
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    // For an empty pointer only: a reference already held would be overwritten without being
    // released.
    T** Out() { return &m_p; }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }

private:
    T* m_p = nullptr;
};

// The imaging component decodes the JPEG once into the layout the display bitmap wants, where GDI+
// adds two converting copies: every live-view frame pays for them. It needs COM on the thread (the
// program's user-interface thread starts it); without COM the GDI+ path serves.
bool DecodeWithImagingComponent(const void* bytes, size_t length, CBitmapEx& image)
{
    // Locals are destroyed in reverse order, so the converter, frame and decoder go before the
    // stream and the factory.
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Out()))))
        return false;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    // The stream reads the caller's bytes in place and decoding may wait until CopyPixels, so the
    // buffer must stay valid until then. Only frame 0 is used. Sides below 0x8000 keep the byte
    // count within a UINT: 32767 * 4 * 32767 is 4294705156, just under 2^32.
    if (FAILED(factory->CreateStream(stream.Out())) ||
        FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), static_cast<DWORD>(length))) ||
        FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Out())) ||
        FAILED(decoder->GetFrame(0, frame.Out())) || FAILED(frame->GetSize(&width, &height)) || width == 0 ||
        height == 0 || width >= 0x8000 || height >= 0x8000)
        return false;
    WICPixelFormatGUID format{};
    frame->GetPixelFormat(&format);
    IWICBitmapSource* source = frame.Get();
    // Both formats already have four bytes per pixel with blue first, so their rows are copied
    // without a converter.
    if (format != GUID_WICPixelFormat32bppBGR && format != GUID_WICPixelFormat32bppBGRA) {
        if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
            FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr,
                                         0.0, WICBitmapPaletteTypeCustom)))
            return false;
        source = converter.Get();
    }
    if (!image.Create(static_cast<int>(width), static_cast<int>(height)))
        return false;
    // Decoded rows come top-down; the display bitmap keeps them bottom-up.
    const UINT stride = width * 4;
    if (FAILED(source->CopyPixels(nullptr, stride, stride * height, reinterpret_cast<BYTE*>(image.GetPixels())))) {
        // The rows may be partly written by now, so the image is emptied rather than left half
        // decoded.
        image.Create(0, 0);
        return false;
    }
    image.FlipVertical();
    return true;
}

// The stream GDI+ reads from: a movable global block with a copy of the bytes, which the stream owns
// and frees (the caller's buffer may go as soon as the decoding ends).
IStream* StreamOnCopy(const void* bytes, size_t length)
{
    // CreateStreamOnHGlobal requires a movable block. Until it succeeds the block is still ours,
    // which is why each failure after this frees it.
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

bool DecodeWithGdiplus(const void* bytes, size_t length, CBitmapEx& image)
{
    IStream* stream = StreamOnCopy(bytes, length);
    if (!stream)
        return false;
    bool done = false;
    {
        // GDI+ keeps reading from the stream for as long as the bitmap lives, so this scope must
        // end before the stream is released.
        Gdiplus::Bitmap bitmap(stream);
        const int width = static_cast<int>(bitmap.GetWidth());
        const int height = static_cast<int>(bitmap.GetHeight());
        Gdiplus::BitmapData data{};
        Gdiplus::Rect all(0, 0, width, height);
        // Locking as 32bppRGB makes GDI+ convert any other source format.
        if (bitmap.GetLastStatus() == Gdiplus::Ok && width > 0 && height > 0 &&
            bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppRGB, &data) == Gdiplus::Ok) {
            if (image.Create(width, height)) {
                const auto* source = static_cast<const uint8_t*>(data.Scan0);
                uint32_t* target = image.GetPixels();
                // Source row 0 goes to the last target row: with a height of 3, rows 0, 1, 2 land
                // in 2, 1, 0. The signed offset matters because a stride can be negative.
                for (int y = 0; y < height; ++y)
                    memcpy(target + static_cast<size_t>(height - 1 - y) * width,
                           source + static_cast<ptrdiff_t>(y) * data.Stride, static_cast<size_t>(width) * 4);
                done = true;
            }
            // Needed after each successful lock, also when the image could not be created.
            bitmap.UnlockBits(&data);
        }
    }
    stream->Release();
    return done;
}

}  // namespace

bool CPictureDecoder::Decode(const void* bytes, size_t length, CBitmapEx& image)
{
    // The upper limit keeps the length within the DWORD that the imaging stream takes.
    if (!bytes || length == 0 || length > 0x7FFFFFFF)
        return false;
    return DecodeWithImagingComponent(bytes, length, image) || DecodeWithGdiplus(bytes, length, image);
}

// The caller vouches for width * height * 3 readable bytes; the size itself cannot be checked
// here.
bool CPictureDecoder::FromRgbTriples(const uint8_t* rgb, int width, int height, CBitmapEx& image)
{
    if (!rgb || width <= 0 || height <= 0)
        return false;
    if (!image.Create(width, height))
        return false;
    uint32_t* target = image.GetPixels();
    for (int y = 0; y < height; ++y) {
        // Widened before multiplying, so large pictures do not overflow an int.
        const uint8_t* row = rgb + static_cast<size_t>(y) * width * 3;
        uint32_t* out = target + static_cast<size_t>(height - 1 - y) * width;
        // Red goes to bits 16 to 23 and blue to the lowest byte: the triple 0x10, 0x20, 0x30
        // becomes 0x00102030, with the top byte zero.
        for (int x = 0; x < width; ++x, row += 3)
            out[x] = (static_cast<uint32_t>(row[0]) << 16) | (static_cast<uint32_t>(row[1]) << 8) | row[2];
    }
    return true;
}
