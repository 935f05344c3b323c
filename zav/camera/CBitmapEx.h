#pragma once
// The in-memory image behind every picture ZAV shows or analyses: a device-independent bitmap of
// 32 bits per pixel (blue in bits 0-7, green 8-15, red 16-23; the top byte carries no meaning), rows
// stored bottom-up as in a .bmp file, with the .bmp file and info headers kept in their file layout so
// the info header goes straight to the drawing call.
//
// The live-view path scales, filters and draws every frame at camera frame rate, so the per-pixel
// loops are integer and 8.8 fixed point; floating point is used only for per-call factors and tables.
// Every operation builds at most one new buffer and leaves an image without pixels untouched.
// Not synchronised: its users live on the user-interface thread.

#include <windows.h>

#include <cstdint>
#include <memory>

// Filled by CBitmapEx::ComputeHistograms: the four arrays of counters, then their maxima.
struct BitmapHistograms {
    uint32_t red[256];
    uint32_t green[256];
    uint32_t blue[256];
    uint32_t luminance[256];
    uint32_t maxRed;
    uint32_t maxGreen;
    uint32_t maxBlue;
    uint32_t maxLuminance;
};
static_assert(sizeof(BitmapHistograms) == 4 * 256 * 4 + 4 * 4, "histogram block: four arrays, four maxima");

class CBitmapEx {
public:
    static constexpr int RESAMPLE_NEAREST = 0;
    static constexpr int RESAMPLE_BILINEAR = 1;

    CBitmapEx();
    virtual ~CBitmapEx();
    CBitmapEx(const CBitmapEx&) = delete;
    CBitmapEx& operator=(const CBitmapEx&) = delete;

    // An uninitialised 32-bit image (negative sizes taken as 0); false when it cannot be held.
    bool Create(int width, int height);
    void Copy(const CBitmapEx& source);
    void CopyFrom(const CBitmapEx* source);
    void ConvertTo32Bit();
    void ConvertTo24Bit();

    void Scale(int width, int height);
    // The rectangle is given from the top-left corner of the picture and clamped to it.
    void Crop(int x, int y, int width, int height);
    // Clockwise on screen; the canvas grows to the rotated bounds, uncovered pixels take the fill.
    void Rotate(int degrees, uint32_t fillColour);
    void FlipHorizontal();
    void FlipVertical();

    void Clear(uint32_t colour);
    void Negative();
    void ApplyLookupTable(const uint8_t table[256]);
    void Sharpen();

    void ComputeHistograms();
    const BitmapHistograms* GetHistograms() const { return &m_histograms; }
    // Red, green and blue samples above 128; -1 without pixels.
    int CountBrightSamples() const;

    // The live-view stack: brightens this image by the grey of the mean of two frames.
    // 0 when the sizes differ, else 1.
    int AddMeanGrey(const CBitmapEx& a, const CBitmapEx& b, const uint8_t t1[256], const uint8_t t2[256]);
    // The live-view brightening: this image becomes a stretched grey rendering of the source, stretched
    // by the brightest sample of the previous call's source. 1 when the sizes differ, else 0.
    int StretchGreyFrom(const CBitmapEx& source, int threshold, const uint8_t t1[256], const uint8_t t2[256]);

    // The whole image 1:1 with its top-left corner at (x, y).
    void Draw(HDC dc, int x, int y) const;

    // A .bmp file of 8, 16, 24 or 32 bits per pixel, uncompressed; anything else is refused and the
    // image stays as it was.
    bool Load(const char* path);
    // A 24-bit .bmp file, replaced safely.
    bool Save(const char* path);
    // The pixels of a GDI bitmap of more than 8 bits per pixel; other bitmaps leave the image empty.
    bool LoadFromHBITMAP(HBITMAP bitmap);
    // A new GDI bitmap with the pixels, only when out is null; the caller owns it.
    bool ToHBITMAP(HBITMAP& out) const;

    bool HasPixels() const { return m_pixels != nullptr; }
    int GetWidth() const { return m_infoHeader.biWidth; }
    int GetHeight() const { return m_infoHeader.biHeight; }
    uint32_t GetStride() const { return m_stride; }
    uint32_t GetBytesPerPixel() const { return m_bytesPerPixel; }
    uint32_t GetBufferSize() const { return m_bufferSize; }
    // Memory row 0 is the bottom row of the picture.
    uint32_t* GetPixels() { return m_pixels.get(); }
    const uint32_t* GetPixels() const { return m_pixels.get(); }
    const BITMAPFILEHEADER& GetFileHeader() const { return m_fileHeader; }
    const BITMAPINFOHEADER& GetInfoHeader() const { return m_infoHeader; }

    // Written directly by the tools that want smooth scaling; carried along by the copies.
    int m_ResampleMode = RESAMPLE_NEAREST;

private:
    // Gives a pixel block back to the pool of recently freed blocks (see CBitmapEx.cpp).
    struct PixelBlockReturn {
        PixelBlockReturn() : words(0) {}
        explicit PixelBlockReturn(size_t blockWords) : words(blockWords) {}
        void operator()(uint32_t* block) const;
        size_t words;
    };
    using PixelBuffer = std::unique_ptr<uint32_t[], PixelBlockReturn>;

    static PixelBuffer AllocatePixels(uint64_t bytes);
    static bool FitsInBuffer(uint64_t width, uint64_t height, uint64_t bytesPerPixel);
    void SetHeadersLikeCreate(int width, int height, int bitsPerPixel);
    void ReplacePixels(PixelBuffer pixels, int width, int height);
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(m_pixels.get()); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(m_pixels.get()); }
    size_t PixelCount() const;
    bool SameSize(const CBitmapEx& other) const;

    void ScaleNearest(int width, int height, int kx, int ky);
    void ScaleBilinear(int width, int height, int kx, int ky);
    bool ReadBitmapFile(FILE* file, uint64_t fileLength);
    void RebuildStretchTable(int threshold);

    BITMAPFILEHEADER m_fileHeader = {};
    BITMAPINFOHEADER m_infoHeader = {};
    uint32_t m_stride = 0;
    uint32_t m_bytesPerPixel = 4;
    uint32_t m_bufferSize = 0;
    PixelBuffer m_pixels;
    BitmapHistograms m_histograms = {};
    uint32_t m_paletteCount = 0;
    RGBQUAD m_palette[256] = {};
    int m_stretchMaximum = 255;
    int m_stretchTableMaximum = 0;
    uint8_t m_stretchTable[256] = {};
};
static_assert(sizeof(BITMAPFILEHEADER) == 14, ".bmp file header layout");
static_assert(sizeof(BITMAPINFOHEADER) == 40, ".bmp info header layout");
