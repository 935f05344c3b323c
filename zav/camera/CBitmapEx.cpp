#include "CBitmapEx.h"

#include "CPixelBlockPool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr uint32_t HEADERS_SIZE = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
constexpr WORD BITMAP_FILE_TYPE = 0x4D42;  // "BM"
// The headers hold sizes as 32-bit values and GDI takes them as int.
constexpr uint64_t MAX_BUFFER_BYTES = 0x7FFFFFFF;
constexpr uint32_t LOW_24_BITS = 0x00FFFFFF;
// Where each channel of a pixel word lies in memory (Windows is little-endian): reading a sample as a
// byte saves the shift and mask in the tightest loops.
constexpr size_t BYTE_BLUE = 0, BYTE_GREEN = 1, BYTE_RED = 2;

inline uint32_t RedOf(uint32_t p) { return (p >> 16) & 0xFF; }
inline uint32_t GreenOf(uint32_t p) { return (p >> 8) & 0xFF; }
inline uint32_t BlueOf(uint32_t p) { return p & 0xFF; }
inline uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }
inline int ClampToByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

uint64_t RowBytesRoundedTo4(uint64_t width, uint64_t bytesPerPixel)
{
    return (width * bytesPerPixel + 3) & ~static_cast<uint64_t>(3);
}

// The four 8.8 weights of a bilinear sample, each truncated to whole 1/256 steps.
struct BilinearWeights {
    uint32_t w00, w10, w01, w11;
};

inline BilinearWeights WeightsFor(uint32_t fx, uint32_t fy)
{
    return {((256 - fx) * (256 - fy)) >> 8, (fx * (256 - fy)) >> 8, ((256 - fx) * fy) >> 8, (fx * fy) >> 8};
}

// Red and blue travel together in one word: no lane sum can pass 255 x 256, so they never meet;
// green gets a pass of its own. The results equal the per-channel sums shifted right by 8.
inline uint32_t BlendBilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, const BilinearWeights& w)
{
    const uint32_t redBlue = (p00 & 0x00FF00FF) * w.w00 + (p10 & 0x00FF00FF) * w.w10 +
                             (p01 & 0x00FF00FF) * w.w01 + (p11 & 0x00FF00FF) * w.w11;
    const uint32_t green = (p00 & 0x0000FF00) * w.w00 + (p10 & 0x0000FF00) * w.w10 +
                           (p01 & 0x0000FF00) * w.w01 + (p11 & 0x0000FF00) * w.w11;
    return ((redBlue >> 8) & 0x00FF00FF) | ((green >> 8) & 0x0000FF00);
}

// One source coordinate of a resampling step: index and 8.8 fraction.
struct SamplePoint {
    int index;
    uint32_t fraction;
};

// The 8.8 walk ((i x 256) x k) >> 16 of the scaling step. Computed in 64 bits: in 32 bits the product
// overflows from 32768 rows on, which no camera frame reaches but a hostile file might.
std::vector<SamplePoint> SamplePoints(int count, int step, int sourceCount)
{
    std::vector<SamplePoint> points(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int64_t t = static_cast<int64_t>(i) * 256 * step;
        const int64_t index = t >> 16;
        points[static_cast<size_t>(i)].index = static_cast<int>(std::min<int64_t>(index, sourceCount - 1));
        points[static_cast<size_t>(i)].fraction = static_cast<uint32_t>((t >> 8) - index * 256);
    }
    return points;
}

// Kernel in 1/256 steps: centre 1536, the four edge neighbours -256, corners 0, then >> 9. Every weight
// is a multiple of 256, so this is (6 x centre - neighbours) >> 1 exactly.
inline uint8_t SharpenSample(int centre, int left, int right, int up, int down)
{
    return static_cast<uint8_t>(ClampToByte((6 * centre - left - right - up - down) >> 1));
}

// Edge columns repeat beyond the border.
uint32_t SharpenEdgePixel(const uint32_t* row, const uint32_t* up, const uint32_t* down, int x, int width)
{
    const uint32_t left = row[x > 0 ? x - 1 : 0];
    const uint32_t right = row[x < width - 1 ? x + 1 : width - 1];
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        auto at = [shift](uint32_t p) { return static_cast<int>((p >> shift) & 0xFF); };
        out |= static_cast<uint32_t>(SharpenSample(at(row[x]), at(left), at(right), at(up[x]), at(down[x]))) << shift;
    }
    return out;
}

// The inner bytes of a row, all four bytes of a pixel alike: a plain byte loop the compiler turns into
// vector code.
void SharpenInnerBytes(const uint8_t* __restrict c, const uint8_t* __restrict u, const uint8_t* __restrict d,
                       uint8_t* __restrict o, int begin, int end)
{
    for (int i = begin; i < end; ++i)
        o[i] = SharpenSample(c[i], c[i - 4], c[i + 4], u[i], d[i]);
}

// One row of the 3x3 sharpen; the meaningless top bytes of the inner pixels are cleared afterwards.
void SharpenRow(const uint32_t* row, const uint32_t* up, const uint32_t* down, uint32_t* out, int width)
{
    SharpenInnerBytes(reinterpret_cast<const uint8_t*>(row), reinterpret_cast<const uint8_t*>(up),
                      reinterpret_cast<const uint8_t*>(down), reinterpret_cast<uint8_t*>(out), 4, (width - 1) * 4);
    for (int x = 1; x < width - 1; ++x)
        out[x] &= LOW_24_BITS;
    out[0] = SharpenEdgePixel(row, up, down, 0, width);
    if (width > 1)
        out[width - 1] = SharpenEdgePixel(row, up, down, width - 1, width);
}

// A block of pixels through a per-channel table into three planes of samples, read byte by byte
// (cheaper than shift and mask). Kept scalar: without a gather instruction the vectorised form of the
// lookups is slower than plain loads.
struct TonedPlanes {
    static constexpr size_t SIZE = 1024;
    uint8_t red[SIZE], green[SIZE], blue[SIZE];
};

__attribute__((optimize("no-tree-vectorize"))) void ToneBlock(const uint8_t* __restrict pixels, size_t count, const uint8_t tone[256], TonedPlanes& out)
{
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = pixels + 4 * i;
        out.red[i] = tone[s[BYTE_RED]];
        out.green[i] = tone[s[BYTE_GREEN]];
        out.blue[i] = tone[s[BYTE_BLUE]];
    }
}

// The grey of the mean of two toned blocks: the channel means rounded up, their average rounded down.
void MeanGreyBlock(const TonedPlanes& a, const TonedPlanes& b, size_t count, uint8_t* __restrict grey)
{
    for (size_t i = 0; i < count; ++i) {
        const uint16_t red = static_cast<uint8_t>((a.red[i] + b.red[i] + 1) >> 1);
        const uint16_t green = static_cast<uint8_t>((a.green[i] + b.green[i] + 1) >> 1);
        const uint16_t blue = static_cast<uint8_t>((a.blue[i] + b.blue[i] + 1) >> 1);
        grey[i] = static_cast<uint8_t>((red + green + blue) / 3);
    }
}

// Adds the grey to each channel, held at 255, with the top byte cleared. The bytes are added within
// the word (the carries caught in bit 7 of each byte), which the compiler vectorises on any SSE2.
void AddGreyBlock(const uint8_t* __restrict grey, size_t count, uint32_t* __restrict pixels)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t g = grey[i] | (grey[i] << 8) | (static_cast<uint32_t>(grey[i]) << 16);
        const uint32_t x = pixels[i] & LOW_24_BITS;
        const uint32_t low = (x & 0x007F7F7F) + (g & 0x007F7F7F);
        const uint32_t sum = low ^ ((x ^ g) & 0x00808080);
        const uint32_t carry = ((x & g) | ((x | g) & ~sum)) & 0x00808080;
        pixels[i] = sum | carry | (carry - (carry >> 7));
    }
}

// The grey level ((r + g + b) / 3) of each pixel of a block, in byte and 16-bit lanes; returns the
// block's brightest sample.
uint32_t GreyLevelsBlock(const uint8_t* __restrict pixels, size_t count, uint8_t* __restrict levels)
{
    uint8_t brightest = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = pixels + 4 * i;
        const uint8_t r = s[BYTE_RED], g = s[BYTE_GREEN], b = s[BYTE_BLUE];
        brightest = std::max(brightest, std::max(r, std::max(g, b)));
        levels[i] = static_cast<uint8_t>(static_cast<uint16_t>(r + g + b) / 3);
    }
    return brightest;
}

__attribute__((optimize("no-tree-vectorize"))) void LookUpGreyBlock(const uint8_t* __restrict levels, size_t count,
                                                                    const uint32_t grey[256], uint32_t* __restrict out)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = grey[levels[i]];
}

// Replaces a file only once its new contents are completely written.
bool WriteFileSafely(const std::string& path, const std::vector<std::pair<const void*, size_t>>& parts)
{
    const std::string temporary = path + ".tmp";
    FILE* file = fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    bool written = true;
    for (const auto& part : parts)
        written = written && fwrite(part.first, 1, part.second, file) == part.second;
    written = (fclose(file) == 0) && written;
    if (!written || !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

CBitmapEx::CBitmapEx() = default;

CBitmapEx::~CBitmapEx() = default;

CBitmapEx::PixelBuffer CBitmapEx::AllocatePixels(uint64_t bytes)
{
    if (bytes == 0 || bytes > MAX_BUFFER_BYTES)
        return PixelBuffer();
    // Left uninitialised: every caller writes each pixel.
    const size_t words = static_cast<size_t>((bytes + 3) / 4);
    uint32_t* block = CPixelBlockPool::Instance().Take(words);
    return block ? PixelBuffer(block, PixelBlockReturn(words)) : PixelBuffer();
}

void CBitmapEx::PixelBlockReturn::operator()(uint32_t* block) const
{
    CPixelBlockPool::Instance().Give(block, words);
}

bool CBitmapEx::FitsInBuffer(uint64_t width, uint64_t height, uint64_t bytesPerPixel)
{
    return width <= MAX_BUFFER_BYTES && height <= MAX_BUFFER_BYTES &&
           RowBytesRoundedTo4(width, bytesPerPixel) * height <= MAX_BUFFER_BYTES;
}

size_t CBitmapEx::PixelCount() const
{
    return m_pixels ? static_cast<size_t>(m_infoHeader.biWidth) * static_cast<size_t>(m_infoHeader.biHeight) : 0;
}

bool CBitmapEx::SameSize(const CBitmapEx& other) const
{
    return m_infoHeader.biWidth == other.m_infoHeader.biWidth && m_infoHeader.biHeight == other.m_infoHeader.biHeight;
}

void CBitmapEx::SetHeadersLikeCreate(int width, int height, int bitsPerPixel)
{
    m_bytesPerPixel = static_cast<uint32_t>(bitsPerPixel / 8);
    m_infoHeader = BITMAPINFOHEADER{};
    m_infoHeader.biSize = sizeof(BITMAPINFOHEADER);
    m_infoHeader.biWidth = width;
    m_infoHeader.biHeight = height;
    m_infoHeader.biPlanes = 1;
    m_infoHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    m_stride = static_cast<uint32_t>(width) * m_bytesPerPixel;
    m_bufferSize = m_stride * static_cast<uint32_t>(height);
    m_paletteCount = 0;
    m_fileHeader = BITMAPFILEHEADER{};
    m_fileHeader.bfType = BITMAP_FILE_TYPE;
    m_fileHeader.bfSize = m_bufferSize + HEADERS_SIZE;
    m_fileHeader.bfOffBits = HEADERS_SIZE;
}

void CBitmapEx::ReplacePixels(PixelBuffer pixels, int width, int height)
{
    m_pixels = std::move(pixels);
    m_stride = static_cast<uint32_t>(width) * 4;
    m_bufferSize = m_stride * static_cast<uint32_t>(height);
    m_infoHeader.biWidth = width;
    m_infoHeader.biHeight = height;
}

bool CBitmapEx::Create(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    m_pixels.reset();
    if (!FitsInBuffer(static_cast<uint64_t>(width), static_cast<uint64_t>(height), 4)) {
        SetHeadersLikeCreate(0, 0, 32);
        return false;
    }
    m_pixels = AllocatePixels(static_cast<uint64_t>(width) * 4 * static_cast<uint64_t>(height));
    const bool wanted = width > 0 && height > 0;
    if (wanted && !m_pixels) {
        SetHeadersLikeCreate(0, 0, 32);
        return false;
    }
    SetHeadersLikeCreate(width, height, 32);
    return true;
}

void CBitmapEx::Copy(const CBitmapEx& source)
{
    if (&source == this || !source.m_pixels)
        return;
    PixelBuffer pixels = AllocatePixels(source.m_bufferSize);
    if (!pixels)
        return;
    memcpy(pixels.get(), source.m_pixels.get(), source.m_bufferSize);
    m_pixels = std::move(pixels);
    m_fileHeader = source.m_fileHeader;
    m_infoHeader = source.m_infoHeader;
    m_stride = source.m_stride;
    m_bytesPerPixel = source.m_bytesPerPixel;
    m_bufferSize = source.m_bufferSize;
    m_paletteCount = source.m_paletteCount;
    memcpy(m_palette, source.m_palette, sizeof m_palette);
    m_ResampleMode = source.m_ResampleMode;
}

void CBitmapEx::CopyFrom(const CBitmapEx* source)
{
    if (source)
        Copy(*source);
}

void CBitmapEx::ConvertTo32Bit()
{
    if (!m_pixels)
        return;
    const int width = m_infoHeader.biWidth;
    const int height = m_infoHeader.biHeight;
    const uint32_t packedStride = static_cast<uint32_t>(width) * 4;
    if (m_bytesPerPixel != 4 || m_stride != packedStride) {
        if (m_bytesPerPixel < 1 || m_bytesPerPixel > 4)
            return;
        PixelBuffer converted = AllocatePixels(static_cast<uint64_t>(packedStride) * static_cast<uint32_t>(height));
        if (!converted)
            return;
        for (int r = 0; r < height; ++r) {
            const uint8_t* in = Bytes() + static_cast<size_t>(r) * m_stride;
            uint32_t* out = converted.get() + static_cast<size_t>(r) * static_cast<size_t>(width);
            for (int x = 0; x < width; ++x) {
                switch (m_bytesPerPixel) {
                case 1: {
                    const RGBQUAD& entry = m_palette[in[x]];
                    out[x] = Rgb(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
                    break;
                }
                case 2: {
                    // Five bits a channel, kept at their own scale (0..31).
                    const uint32_t v = in[2 * x] | (in[2 * x + 1] << 8);
                    out[x] = Rgb((v >> 10) & 31, (v >> 5) & 31, v & 31);
                    break;
                }
                case 3:
                    out[x] = Rgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
                    break;
                default:
                    memcpy(&out[x], in + 4 * x, 4);
                    break;
                }
            }
        }
        m_pixels = std::move(converted);
    }
    m_stride = packedStride;
    m_bytesPerPixel = 4;
    m_bufferSize = m_stride * static_cast<uint32_t>(height);
    m_infoHeader.biBitCount = 32;
    m_fileHeader.bfOffBits = HEADERS_SIZE;
    m_fileHeader.bfSize = m_bufferSize + HEADERS_SIZE;
}

void CBitmapEx::ConvertTo24Bit()
{
    if (!m_pixels || m_bytesPerPixel != 4)
        return;
    const int width = m_infoHeader.biWidth;
    const int height = m_infoHeader.biHeight;
    const uint32_t stride = static_cast<uint32_t>(RowBytesRoundedTo4(static_cast<uint64_t>(width), 3));
    PixelBuffer converted = AllocatePixels(static_cast<uint64_t>(stride) * static_cast<uint32_t>(height));
    if (!converted)
        return;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(converted.get());
    for (int r = 0; r < height; ++r) {
        const uint32_t* in = m_pixels.get() + static_cast<size_t>(r) * static_cast<size_t>(width);
        uint8_t* out = bytes + static_cast<size_t>(r) * stride;
        for (int x = 0; x < width; ++x) {
            out[3 * x] = static_cast<uint8_t>(BlueOf(in[x]));
            out[3 * x + 1] = static_cast<uint8_t>(GreenOf(in[x]));
            out[3 * x + 2] = static_cast<uint8_t>(RedOf(in[x]));
        }
        // Row padding written as zeros, so that saved files do not depend on leftover memory.
        memset(out + 3 * static_cast<size_t>(width), 0, stride - 3 * static_cast<size_t>(width));
    }
    m_pixels = std::move(converted);
    m_stride = stride;
    m_bytesPerPixel = 3;
    m_bufferSize = stride * static_cast<uint32_t>(height);
    m_infoHeader.biBitCount = 24;
    m_fileHeader.bfOffBits = HEADERS_SIZE;
    m_fileHeader.bfSize = m_bufferSize + HEADERS_SIZE;
}

void CBitmapEx::Scale(int width, int height)
{
    if (!m_pixels)
        return;
    const int newWidth = std::max(width, 1);
    const int newHeight = std::max(height, 1);
    if (!FitsInBuffer(static_cast<uint64_t>(newWidth), static_cast<uint64_t>(newHeight), 4))
        return;
    const float fx = static_cast<float>(m_infoHeader.biWidth) / static_cast<float>(newWidth);
    const float fy = static_cast<float>(m_infoHeader.biHeight) / static_cast<float>(newHeight);
    const int kx = static_cast<int>(fx * 256.0);
    const int ky = static_cast<int>(fy * 256.0);
    if (m_ResampleMode == RESAMPLE_BILINEAR)
        ScaleBilinear(newWidth, newHeight, kx, ky);
    else
        ScaleNearest(newWidth, newHeight, kx, ky);
}

void CBitmapEx::ScaleNearest(int width, int height, int kx, int ky)
{
    PixelBuffer scaled = AllocatePixels(static_cast<uint64_t>(width) * 4 * static_cast<uint32_t>(height));
    if (!scaled)
        return;
    const int sourceWidth = m_infoHeader.biWidth;
    const std::vector<SamplePoint> columns = SamplePoints(width, kx, sourceWidth);
    const std::vector<SamplePoint> rows = SamplePoints(height, ky, m_infoHeader.biHeight);
    // A step of exactly one source column (the live view scaled to its own size) takes the columns
    // as they are: the row is copied whole.
    const bool sameColumns = kx == 256 && width <= sourceWidth;
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = m_pixels.get() + static_cast<size_t>(rows[y].index) * sourceWidth;
        uint32_t* out = scaled.get() + static_cast<size_t>(y) * width;
        if (sameColumns) {
            memcpy(out, in, static_cast<size_t>(width) * 4);
            continue;
        }
        for (int x = 0; x < width; ++x)
            out[x] = in[columns[x].index];
    }
    ReplacePixels(std::move(scaled), width, height);
}

void CBitmapEx::ScaleBilinear(int width, int height, int kx, int ky)
{
    PixelBuffer scaled = AllocatePixels(static_cast<uint64_t>(width) * 4 * static_cast<uint32_t>(height));
    if (!scaled)
        return;
    const int sourceWidth = m_infoHeader.biWidth;
    const int sourceHeight = m_infoHeader.biHeight;
    const std::vector<SamplePoint> columns = SamplePoints(width, kx, sourceWidth);
    const std::vector<SamplePoint> rows = SamplePoints(height, ky, sourceHeight);
    for (int y = 0; y < height; ++y) {
        const SamplePoint row = rows[y];
        const bool lastRow = row.index == sourceHeight - 1;
        const uint32_t* in = m_pixels.get() + static_cast<size_t>(row.index) * sourceWidth;
        const uint32_t* below = lastRow ? in : in + sourceWidth;
        uint32_t* out = scaled.get() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const SamplePoint column = columns[x];
            const int sx = column.index;
            const bool lastColumn = sx == sourceWidth - 1;
            // At the last source column or row the missing neighbours are the pixel itself.
            const uint32_t p00 = in[sx];
            const uint32_t p10 = lastColumn ? p00 : in[sx + 1];
            const uint32_t p01 = lastRow ? p00 : below[sx];
            const uint32_t p11 = (lastColumn || lastRow) ? p00 : below[sx + 1];
            out[x] = BlendBilinear(p00, p10, p01, p11, WeightsFor(column.fraction, row.fraction));
        }
    }
    ReplacePixels(std::move(scaled), width, height);
}

void CBitmapEx::Crop(int x, int y, int width, int height)
{
    if (!m_pixels)
        return;
    const int64_t sourceWidth = m_infoHeader.biWidth;
    const int64_t sourceHeight = m_infoHeader.biHeight;
    // The far edges are measured from the clamped start: a rectangle starting left of or above the
    // picture is moved onto it with its size kept. A negative width or height would turn the
    // rectangle inside out: it is as empty as a zero one.
    const int64_t x1 = std::clamp<int64_t>(x, 0, sourceWidth);
    const int64_t x2 = std::clamp<int64_t>(x1 + width, 0, sourceWidth);
    const int64_t y1 = std::clamp<int64_t>(y, 0, sourceHeight);
    const int64_t y2 = std::clamp<int64_t>(y1 + height, 0, sourceHeight);
    if (x2 <= x1 || y2 <= y1)
        return;
    const int newWidth = static_cast<int>(x2 - x1);
    const int newHeight = static_cast<int>(y2 - y1);
    PixelBuffer cropped = AllocatePixels(static_cast<uint64_t>(newWidth) * 4 * static_cast<uint32_t>(newHeight));
    if (!cropped)
        return;
    // Rows are bottom-up: the picture's rows y1..y2-1 are memory rows H-y2..H-y1-1.
    for (int i = 0; i < newHeight; ++i) {
        const uint32_t* in = m_pixels.get() + static_cast<size_t>(sourceHeight - y2 + i) * sourceWidth + x1;
        memcpy(cropped.get() + static_cast<size_t>(i) * newWidth, in, static_cast<size_t>(newWidth) * 4);
    }
    ReplacePixels(std::move(cropped), newWidth, newHeight);
}

void CBitmapEx::Rotate(int degrees, uint32_t fillColour)
{
    if (!m_pixels)
        return;
    const int sourceWidth = m_infoHeader.biWidth;
    const int sourceHeight = m_infoHeader.biHeight;
    // Single precision throughout, as the rotated bounds and the 8.8 steps are defined by it.
    const float angle = -static_cast<float>(degrees) / 180.0f * 3.1415925f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float wc = static_cast<float>(sourceWidth) * c;
    const float hs = static_cast<float>(sourceHeight) * s;
    const float ws = static_cast<float>(sourceWidth) * s;
    const float hc = static_cast<float>(sourceHeight) * c;
    const int newWidth = static_cast<int>(std::fabs(wc) + std::fabs(hs) + 0.5);
    const int newHeight = static_cast<int>(std::fabs(ws) + std::fabs(hc) + 0.5);
    if (newWidth < 1 || newHeight < 1 ||
        !FitsInBuffer(static_cast<uint64_t>(newWidth), static_cast<uint64_t>(newHeight), 4))
        return;
    const int kc = static_cast<int>(256.0f * std::cos(-angle));
    const int ks = static_cast<int>(256.0f * std::sin(-angle));
    PixelBuffer rotated = AllocatePixels(static_cast<uint64_t>(newWidth) * 4 * static_cast<uint32_t>(newHeight));
    if (!rotated)
        return;

    const bool bilinear = m_ResampleMode == RESAMPLE_BILINEAR;
    const uint32_t* in = m_pixels.get();
    const int baseY = 128 + (sourceHeight / 2) * 256;
    const int baseX = 128 + (sourceWidth / 2) * 256;
    for (int y = 0; y < newHeight; ++y) {
        const int yc = y - newHeight / 2;
        uint32_t* out = rotated.get() + static_cast<size_t>(y) * newWidth;
        for (int x = 0; x < newWidth; ++x) {
            const int xc = x - newWidth / 2;
            const int Y = xc * ks + yc * kc + baseY;
            const int X = xc * kc - yc * ks + baseX;
            const int sy = Y >> 8;
            const int sx = X >> 8;
            // The outermost source rows and columns are never sampled: they take the fill, too.
            if (sy <= 0 || sy >= sourceHeight - 1 || sx <= 0 || sx >= sourceWidth - 1) {
                out[x] = fillColour;
                continue;
            }
            const uint32_t* here = in + static_cast<size_t>(sy) * sourceWidth + sx;
            if (!bilinear) {
                out[x] = *here;
                continue;
            }
            const BilinearWeights w = WeightsFor(static_cast<uint32_t>(X - sx * 256), static_cast<uint32_t>(Y - sy * 256));
            out[x] = BlendBilinear(here[0], here[1], here[sourceWidth], here[sourceWidth + 1], w);
        }
    }
    ReplacePixels(std::move(rotated), newWidth, newHeight);
}

void CBitmapEx::FlipHorizontal()
{
    if (!m_pixels)
        return;
    const int width = m_infoHeader.biWidth;
    for (int r = 0; r < m_infoHeader.biHeight; ++r) {
        uint32_t* row = m_pixels.get() + static_cast<size_t>(r) * width;
        std::reverse(row, row + width);
    }
}

void CBitmapEx::FlipVertical()
{
    if (!m_pixels)
        return;
    const int width = m_infoHeader.biWidth;
    const int height = m_infoHeader.biHeight;
    for (int r = 0; r < height / 2; ++r) {
        uint32_t* low = m_pixels.get() + static_cast<size_t>(r) * width;
        uint32_t* high = m_pixels.get() + static_cast<size_t>(height - 1 - r) * width;
        std::swap_ranges(low, low + width, high);
    }
}

void CBitmapEx::Clear(uint32_t colour)
{
    if (m_pixels)
        std::fill_n(m_pixels.get(), PixelCount(), colour);
}

void CBitmapEx::Negative()
{
    uint32_t* p = m_pixels.get();
    for (size_t i = 0, n = PixelCount(); i < n; ++i)
        p[i] ^= LOW_24_BITS;
}

void CBitmapEx::ApplyLookupTable(const uint8_t table[256])
{
    if (!table)
        return;
    uint32_t* p = m_pixels.get();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(p);
    for (size_t i = 0, n = PixelCount(); i < n; ++i) {
        const uint8_t* s = bytes + 4 * i;
        p[i] = Rgb(table[s[BYTE_RED]], table[s[BYTE_GREEN]], table[s[BYTE_BLUE]]);
    }
}

void CBitmapEx::Sharpen()
{
    if (!m_pixels)
        return;
    const int width = m_infoHeader.biWidth;
    const int height = m_infoHeader.biHeight;
    PixelBuffer sharpened = AllocatePixels(m_bufferSize);
    if (!sharpened)
        return;
    for (int r = 0; r < height; ++r) {
        // Edge rows repeat beyond the border.
        const uint32_t* row = m_pixels.get() + static_cast<size_t>(r) * width;
        const uint32_t* up = m_pixels.get() + static_cast<size_t>(std::min(r + 1, height - 1)) * width;
        const uint32_t* down = m_pixels.get() + static_cast<size_t>(std::max(r - 1, 0)) * width;
        SharpenRow(row, up, down, sharpened.get() + static_cast<size_t>(r) * width, width);
    }
    m_pixels = std::move(sharpened);
}

void CBitmapEx::ComputeHistograms()
{
    if (!m_pixels)
        return;
    m_histograms = BitmapHistograms{};
    BitmapHistograms& h = m_histograms;
    const uint32_t* p = m_pixels.get();
    for (size_t i = 0, n = PixelCount(); i < n; ++i) {
        const uint32_t r = RedOf(p[i]), g = GreenOf(p[i]), b = BlueOf(p[i]);
        ++h.red[r];
        ++h.green[g];
        ++h.blue[b];
        ++h.luminance[(r + g + b) / 3];
    }
    // Each maximum is the largest counter of its array, as if tracked after every increment.
    h.maxRed = *std::max_element(h.red, h.red + 256);
    h.maxGreen = *std::max_element(h.green, h.green + 256);
    h.maxBlue = *std::max_element(h.blue, h.blue + 256);
    h.maxLuminance = *std::max_element(h.luminance, h.luminance + 256);
}

int CBitmapEx::CountBrightSamples() const
{
    if (!m_pixels)
        return -1;
    // All three samples of a pixel at once: a sample is above 128 when its top bit is set and its
    // low seven bits are not all zero, and adding 0x7F to those seven bits carries into bit 7. The
    // one-bit results gather in the bytes of a word, which hold up to 255 pixels.
    int count = 0;
    const uint32_t* p = m_pixels.get();
    const size_t n = PixelCount();
    for (size_t first = 0; first < n; first += 255) {
        const size_t last = std::min(n, first + 255);
        uint32_t bright = 0;
        for (size_t i = first; i < last; ++i)
            bright += ((((p[i] & 0x007F7F7F) + 0x007F7F7F) & p[i]) >> 7) & 0x00010101;
        count += static_cast<int>(RedOf(bright) + GreenOf(bright) + BlueOf(bright));
    }
    return count;
}

int CBitmapEx::AddMeanGrey(const CBitmapEx& a, const CBitmapEx& b, const uint8_t t1[256], const uint8_t t2[256])
{
    if (!m_pixels || !a.m_pixels || !b.m_pixels || !t1 || !t2)
        return 1;
    if (!SameSize(a) || !SameSize(b))
        return 0;
    uint8_t tone[256];
    for (int v = 0; v < 256; ++v)
        tone[v] = t2[t1[v]];
    // The table lookups cannot be vectorised, the arithmetic can: each block of pixels is first
    // toned into small planes that stay in the cache, then lookup-free loops do the rest.
    TonedPlanes tonedA, tonedB;
    uint8_t grey[TonedPlanes::SIZE];
    uint32_t* p = m_pixels.get();
    const uint8_t* bytesA = reinterpret_cast<const uint8_t*>(a.m_pixels.get());
    const uint8_t* bytesB = reinterpret_cast<const uint8_t*>(b.m_pixels.get());
    const size_t n = PixelCount();
    for (size_t first = 0; first < n; first += TonedPlanes::SIZE) {
        const size_t count = std::min(TonedPlanes::SIZE, n - first);
        ToneBlock(bytesA + 4 * first, count, tone, tonedA);
        ToneBlock(bytesB + 4 * first, count, tone, tonedB);
        MeanGreyBlock(tonedA, tonedB, count, grey);
        AddGreyBlock(grey, count, p + first);
    }
    return 1;
}

void CBitmapEx::RebuildStretchTable(int threshold)
{
    const int64_t maximum = m_stretchMaximum;
    const double step = static_cast<double>(maximum * maximum) / 255.0;
    for (int i = 0; i < 256; ++i) {
        if (i <= threshold) {
            m_stretchTable[i] = static_cast<uint8_t>(i);
            continue;
        }
        const int64_t distance = (maximum - i) * (maximum - i);
        const double value = 255.0 - std::trunc(static_cast<double>(distance) / step);
        m_stretchTable[i] = static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
    }
    m_stretchTableMaximum = m_stretchMaximum;
}

int CBitmapEx::StretchGreyFrom(const CBitmapEx& source, int threshold, const uint8_t t1[256], const uint8_t t2[256])
{
    if (!m_pixels || !source.m_pixels || !t1 || !t2)
        return 0;
    if (!SameSize(source))
        return 1;
    const int thr = threshold == -1 ? 1 : threshold;
    // The table follows the brightest sample of the previous call; rebuilt only when that changed.
    if (m_stretchMaximum != m_stretchTableMaximum)
        RebuildStretchTable(thr);
    uint32_t grey[256];
    for (int v = 0; v < 256; ++v) {
        const uint32_t level = m_stretchTable[t2[t1[v]]];
        grey[v] = Rgb(level, level, level);
    }
    // As in AddMeanGrey: a vectorised loop finds the levels and the brightest sample of a block, a
    // scalar one looks the levels up.
    uint8_t levels[TonedPlanes::SIZE];
    uint32_t brightest = 0;
    uint32_t* out = m_pixels.get();
    const uint8_t* in = reinterpret_cast<const uint8_t*>(source.m_pixels.get());
    const size_t n = PixelCount();
    for (size_t first = 0; first < n; first += TonedPlanes::SIZE) {
        const size_t count = std::min(TonedPlanes::SIZE, n - first);
        brightest = std::max(brightest, GreyLevelsBlock(in + 4 * first, count, levels));
        LookUpGreyBlock(levels, count, grey, out + first);
    }
    m_stretchMaximum = static_cast<int>(brightest) <= thr ? 255 : static_cast<int>(brightest);
    return 0;
}

void CBitmapEx::Draw(HDC dc, int x, int y) const
{
    if (!m_pixels || !dc)
        return;
    const DWORD width = static_cast<DWORD>(m_infoHeader.biWidth);
    const DWORD height = static_cast<DWORD>(m_infoHeader.biHeight);
    SetDIBitsToDevice(dc, x, y, width, height, 0, 0, 0, height, m_pixels.get(),
                      reinterpret_cast<const BITMAPINFO*>(&m_infoHeader), DIB_RGB_COLORS);
}

bool CBitmapEx::Load(const char* path)
{
    if (!path)
        return false;
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    uint64_t fileLength = 0;
    if (_fseeki64(file, 0, SEEK_END) == 0)
        fileLength = static_cast<uint64_t>(_ftelli64(file));
    const bool loaded = _fseeki64(file, 0, SEEK_SET) == 0 && ReadBitmapFile(file, fileLength);
    fclose(file);
    return loaded;
}

// Reads into a fresh image and takes it over only when the whole file made sense: every size in the
// headers comes from outside and is checked against the file before it drives a read or allocation.
bool CBitmapEx::ReadBitmapFile(FILE* file, uint64_t fileLength)
{
    CBitmapEx loaded;
    BITMAPFILEHEADER& fh = loaded.m_fileHeader;
    BITMAPINFOHEADER& ih = loaded.m_infoHeader;
    if (fread(&fh, sizeof fh, 1, file) != 1 || fread(&ih, sizeof ih, 1, file) != 1)
        return false;
    const int64_t width = ih.biWidth;
    const int64_t signedHeight = ih.biHeight;
    const int64_t height = signedHeight < 0 ? -signedHeight : signedHeight;
    const int bits = ih.biBitCount;
    if (fh.bfType != BITMAP_FILE_TYPE || ih.biSize < sizeof(BITMAPINFOHEADER) || ih.biSize > fileLength ||
        width <= 0 || height <= 0 || ih.biPlanes != 1 || ih.biCompression != BI_RGB ||
        (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    if (!FitsInBuffer(static_cast<uint64_t>(width), static_cast<uint64_t>(height), 4))
        return false;

    const uint64_t headerEnd = sizeof(BITMAPFILEHEADER) + static_cast<uint64_t>(ih.biSize);
    uint64_t paletteBytes = 0;
    if (bits == 8) {
        loaded.m_paletteCount = ih.biClrUsed ? ih.biClrUsed : 256;
        if (loaded.m_paletteCount > 256)
            return false;
        paletteBytes = static_cast<uint64_t>(loaded.m_paletteCount) * sizeof(RGBQUAD);
        if (_fseeki64(file, static_cast<int64_t>(headerEnd), SEEK_SET) != 0 ||
            fread(loaded.m_palette, 1, paletteBytes, file) != paletteBytes)
            return false;
    }

    loaded.m_bytesPerPixel = static_cast<uint32_t>(bits / 8);
    loaded.m_stride = static_cast<uint32_t>(RowBytesRoundedTo4(static_cast<uint64_t>(width), loaded.m_bytesPerPixel));
    const uint64_t dataSize = static_cast<uint64_t>(loaded.m_stride) * static_cast<uint64_t>(height);
    // The rows start where the file header says; a header that points into itself or past the
    // end of the file is not trusted.
    const uint64_t dataOffset = fh.bfOffBits;
    if (dataOffset < headerEnd + paletteBytes || dataOffset > fileLength || dataSize > fileLength - dataOffset)
        return false;
    loaded.m_bufferSize = static_cast<uint32_t>(dataSize);
    loaded.m_pixels = AllocatePixels(dataSize);
    if (!loaded.m_pixels || _fseeki64(file, static_cast<int64_t>(dataOffset), SEEK_SET) != 0 ||
        fread(loaded.m_pixels.get(), 1, dataSize, file) != dataSize)
        return false;

    ih.biHeight = static_cast<LONG>(height);
    loaded.ConvertTo32Bit();
    if (loaded.m_bytesPerPixel != 4)
        return false;
    if (signedHeight < 0)
        loaded.FlipVertical();
    // The image now has its own 40-byte header and no palette: fields that described the file's
    // layout would describe a layout that no longer exists, and Save writes the header as held.
    ih.biSize = sizeof(BITMAPINFOHEADER);
    ih.biSizeImage = 0;
    ih.biClrUsed = 0;
    ih.biClrImportant = 0;
    loaded.m_paletteCount = 0;

    m_fileHeader = fh;
    m_infoHeader = ih;
    m_stride = loaded.m_stride;
    m_bytesPerPixel = loaded.m_bytesPerPixel;
    m_bufferSize = loaded.m_bufferSize;
    m_pixels = std::move(loaded.m_pixels);
    m_paletteCount = 0;
    return true;
}

bool CBitmapEx::Save(const char* path)
{
    if (!path || !m_pixels)
        return false;
    ConvertTo24Bit();
    bool saved = false;
    if (m_bytesPerPixel == 3)
        saved = WriteFileSafely(path, {{&m_fileHeader, sizeof m_fileHeader},
                                       {&m_infoHeader, sizeof m_infoHeader},
                                       {m_pixels.get(), m_bufferSize}});
    ConvertTo32Bit();
    return saved;
}

bool CBitmapEx::LoadFromHBITMAP(HBITMAP bitmap)
{
    if (!bitmap)
        return false;
    m_pixels.reset();
    BITMAP description = {};
    if (GetObjectA(bitmap, sizeof description, &description) != sizeof description || description.bmBitsPixel <= 8 ||
        description.bmWidth <= 0 || description.bmHeight <= 0)
        return false;
    const uint64_t bufferSize = static_cast<uint64_t>(description.bmWidthBytes) * static_cast<uint64_t>(description.bmHeight);
    PixelBuffer pixels = AllocatePixels(bufferSize);
    if (!pixels || GetBitmapBits(bitmap, static_cast<LONG>(bufferSize), pixels.get()) != static_cast<LONG>(bufferSize))
        return false;
    SetHeadersLikeCreate(description.bmWidth, description.bmHeight, description.bmBitsPixel);
    m_stride = static_cast<uint32_t>(description.bmWidthBytes);
    m_bufferSize = static_cast<uint32_t>(bufferSize);
    m_pixels = std::move(pixels);
    ConvertTo32Bit();
    if (m_bytesPerPixel != 4) {
        m_pixels.reset();
        return false;
    }
    // GDI delivers rows top-down.
    FlipVertical();
    return true;
}

bool CBitmapEx::ToHBITMAP(HBITMAP& out) const
{
    if (out || !m_pixels)
        return false;
    const int width = m_infoHeader.biWidth;
    const int height = m_infoHeader.biHeight;
    // GDI wants the rows top-down; the image itself stays as it is.
    PixelBuffer topDown = AllocatePixels(m_bufferSize);
    if (!topDown)
        return false;
    for (int r = 0; r < height; ++r)
        memcpy(topDown.get() + static_cast<size_t>(r) * width,
               m_pixels.get() + static_cast<size_t>(height - 1 - r) * width, static_cast<size_t>(width) * 4);
    out = CreateBitmap(width, height, 1, 32, topDown.get());
    return out != nullptr;
}
