/*
 * Turns uncompressed bitmap files into one grey byte per pixel and writes pictures with drawn
 * lines and markers back as 24-bit bitmaps. A picture usually passes from Load through FromGrey to
 * the drawing calls and ends in Save. Load and Save alone deal with row padding and file row
 * order, so the code between them can index y * width + x from the top. Lines and markers set
 * their pixels through Put, which drops whatever falls outside the picture.
 */
#include "BahtinovPicture.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

constexpr int kMaxSide = 16384;

}  // namespace

bool GreyPicture::Load(const std::string& path, GreyPicture& picture)
{
    File file(fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    BITMAPFILEHEADER fileHeader{};
    BITMAPINFOHEADER info{};
    if (fread(&fileHeader, sizeof fileHeader, 1, file.get()) != 1 || fread(&info, sizeof info, 1, file.get()) != 1)
        return false;
    const int bits = info.biBitCount;
    if (fileHeader.bfType != 0x4D42 || info.biCompression != BI_RGB || (bits != 8 && bits != 24 && bits != 32))
        return false;
    const int width = info.biWidth;
    const bool topDown = info.biHeight < 0;
    const int height = topDown ? -info.biHeight : info.biHeight;
    // Checked before anything is allocated: with both sides at the limit the grey buffer is 16384
    // * 16384 bytes, or 256 MiB.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    // A file may store fewer than 256 colours; indices beyond the stored ones then read as black.
    uint8_t palette[256] = {};
    if (bits == 8) {
        const int colours = info.biClrUsed ? static_cast<int>(info.biClrUsed) : 256;
        for (int i = 0; i < colours && i < 256; ++i) {
            RGBQUAD entry{};
            if (fread(&entry, sizeof entry, 1, file.get()) != 1)
                return false;
            palette[i] = static_cast<uint8_t>((entry.rgbRed + entry.rgbGreen + entry.rgbBlue) / 3);
        }
    }
    // Rows in the file are padded to a multiple of four bytes: 199 pixels at 24 bits are 597
    // bytes, stored as 600.
    const size_t stride = (static_cast<size_t>(width) * bits / 8 + 3) & ~size_t(3);
    std::vector<uint8_t> row(stride);
    picture.width = width;
    picture.height = height;
    picture.grey.assign(static_cast<size_t>(width) * height, 0);
    // The header says where the pixels start, which need not be right after the palette. A failure
    // from here on leaves the picture sized but incomplete, so only the return value tells whether
    // it is usable.
    if (fseek(file.get(), static_cast<long>(fileHeader.bfOffBits), SEEK_SET) != 0)
        return false;
    for (int fileRow = 0; fileRow < height; ++fileRow) {
        if (fread(row.data(), 1, stride, file.get()) != stride)
            return false;
        // With positive height the file begins with the bottom row: for 199 rows, file row 0 goes
        // to y = 198.
        const int y = topDown ? fileRow : height - 1 - fileRow;
        uint8_t* out = &picture.grey[static_cast<size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            if (bits == 8) {
                out[x] = palette[row[x]];
            } else {
                const uint8_t* p = &row[static_cast<size_t>(x) * (bits / 8)];
                // A plain mean, so the blue, green, red order of the bytes does not matter; the
                // fourth byte of a 32-bit pixel is ignored.
                out[x] = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
            }
        }
    }
    return true;
}

ColourPicture ColourPicture::FromGrey(const GreyPicture& picture)
{
    ColourPicture colour;
    colour.width = picture.width;
    colour.height = picture.height;
    colour.rgb.reserve(picture.grey.size());
    // The grey is repeated in all three channels, 0x20 becoming 0x202020, so the low byte alone
    // still gives the grey value.
    for (uint8_t g : picture.grey)
        colour.rgb.push_back(uint32_t(g) << 16 | uint32_t(g) << 8 | g);
    return colour;
}

void ColourPicture::Put(int x, int y, uint32_t colour)
{
    if (x >= 0 && y >= 0 && x < width && y < height)
        rgb[static_cast<size_t>(y) * width + x] = colour;
}

void ColourPicture::DrawLine(double x, double y, double dx, double dy, uint32_t colour)
{
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return;
    dx /= length;
    dy /= length;
    const double reach = std::hypot(width, height);
    // The direction has unit length here, so half-pixel steps leave no gaps after rounding. The
    // diagonal as reach gets from any point inside the picture past its edge on both sides.
    for (double t = -reach; t <= reach; t += 0.5)
        Put(static_cast<int>(std::lround(x + t * dx)), static_cast<int>(std::lround(y + t * dy)), colour);
}

void ColourPicture::DrawMarker(int x, int y, int radius, uint32_t colour)
{
    for (int d = -radius; d <= radius; ++d) {
        Put(x + d, y, colour);
        Put(x, y + d, colour);
    }
}

bool ColourPicture::Save(const std::string& path) const
{
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    BITMAPFILEHEADER fileHeader{};
    BITMAPINFOHEADER info{};
    fileHeader.bfType = 0x4D42;
    fileHeader.bfOffBits = sizeof fileHeader + sizeof info;
    fileHeader.bfSize = static_cast<DWORD>(fileHeader.bfOffBits + stride * height);
    info.biSize = sizeof info;
    info.biWidth = width;
    // A positive height declares bottom-up rows, which is why the loop below starts with the last
    // one.
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(stride * height);
    File file(fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    bool ok = fwrite(&fileHeader, sizeof fileHeader, 1, file.get()) == 1 && fwrite(&info, sizeof info, 1, file.get()) == 1;
    // Zeroed once; the loop writes only the pixel bytes, so the padding at the end of each row
    // stays zero.
    std::vector<uint8_t> row(stride, 0);
    for (int y = height - 1; ok && y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = rgb[static_cast<size_t>(y) * width + x];
            row[x * 3] = static_cast<uint8_t>(c);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c >> 16);
        }
        ok = fwrite(row.data(), 1, stride, file.get()) == stride;
    }
    return ok;
}
