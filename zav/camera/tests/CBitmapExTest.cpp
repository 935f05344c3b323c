/*
 * Checks CBitmapEx against small pictures written out by hand, then CPixelBlockPool on its own.
 * Fill turns a top-down picture into the image's bottom-up 32-bit buffer, the test runs an
 * operation, and Read turns the buffer back so that whole pictures can be compared. The loading
 * tests build .bmp bytes with BitmapFile, patch single fields with PutLe32 where a broken header
 * is wanted, and pass them through a temporary file; the saving test reads the written bytes back
 * with Le32. The GDI tests own the handles they receive or create and delete them at the end.
 */
#include "CBitmapEx.h"
#include "CPixelBlockPool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Pictures are written and read as seen on screen: rows top-down, left to right.
using Picture = std::vector<std::vector<uint32_t>>;

// The first row sets the width, so the picture needs at least one row and no row shorter than the
// first. A failed ASSERT leaves just this helper; the calling test goes on with whatever the image
// then holds.
void Fill(CBitmapEx& image, const Picture& picture)
{
    const int height = static_cast<int>(picture.size());
    const int width = static_cast<int>(picture[0].size());
    ASSERT_TRUE(image.Create(width, height));
    // The buffer's first row is the bottom of the picture: with height 2, picture row 0 lands in
    // buffer row 1. Indexing by width alone works because 32-bit rows need no padding.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.GetPixels()[(height - 1 - y) * width + x] = picture[y][x];
}

// The inverse of Fill, using the same row reversal. It takes the pixels as 32-bit values, so it
// also depends on an operation leaving the image in that depth. An image of size 0 x 0 gives an
// empty picture.
Picture Read(const CBitmapEx& image)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    Picture picture(height, std::vector<uint32_t>(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture[y][x] = image.GetPixels()[(height - 1 - y) * width + x];
    return picture;
}

// A picture whose every pixel differs: red = column, green = row, blue = 7.
Picture Numbered(int width, int height)
{
    Picture picture(height, std::vector<uint32_t>(width));
    // The pixel at column 2, row 1 becomes 0x00020107. Sides up to 256 keep each coordinate within
    // its own byte, and the top byte stays 0.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture[y][x] = (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) << 8) | 7;
    return picture;
}

Picture Uniform(int width, int height, uint32_t colour)
{
    return Picture(height, std::vector<uint32_t>(width, colour));
}

// Expects a level from 0 to 255; a larger one would spill into the next channel. Grey(200) is
// 0x00C8C8C8, with a top byte of 0.
uint32_t Grey(uint32_t level)
{
    return (level << 16) | (level << 8) | level;
}

// The table is static, so the pointer outlives the call. Each call writes the same values again,
// which lets two calls in one argument list share it.
const uint8_t* IdentityTable()
{
    static uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(i);
    return table;
}

// The process id keeps test programs running at the same time out of each other's files. Within
// one process the same name gives the same path, so the tests delete their files after use.
// GetTempPathA ends the folder with a backslash, hence no separator here.
std::string TempFilePath(const std::string& name)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + "zav_bitmap_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}

// A file that can't be opened gives an empty vector, the same as an empty file. A caller has to
// check the size before it indexes the bytes.
std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    // An int rather than a byte, so that the data byte 0xFF (255) stays distinct from EOF, which
    // is negative.
    int c;
    while ((c = fgetc(file)) != EOF)
        bytes.push_back(static_cast<uint8_t>(c));
    fclose(file);
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Mode "wb" empties an existing file first, so a path can be used again for the next case
    // without old bytes remaining behind shorter data.
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

// Reads four bytes, lowest first, and needs at + 3 to lie inside the vector. The highest byte is
// cast before its shift because bytes are promoted to int, where 0x80 << 24 would reach the sign
// bit.
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// Overwrites four existing bytes, lowest first, and never grows the vector: 78 is stored as 4E 00
// 00 00.
void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A .bmp file as another program would write it: headers, optional palette, then the given rows
// (bottom-up unless the height is negative), each padded to four bytes.
std::vector<uint8_t> BitmapFile(int width, int height, int bits, const std::vector<std::vector<uint8_t>>& rows,
                                const std::vector<uint32_t>& palette = {})
{
    // Rounds the row up to a multiple of four bytes. One 24-bit pixel takes 3 bytes: (3 + 3) & ~3
    // = 4; two 8-bit pixels take 2 bytes and also become 4.
    const uint32_t stride = (static_cast<uint32_t>(width) * bits / 8 + 3) & ~3u;
    const uint32_t paletteBytes = static_cast<uint32_t>(palette.size()) * 4;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. Starting from zeros
    // leaves the fields not set below, such as the reserved words and the compression, at 0.
    std::vector<uint8_t> file(54 + paletteBytes, 0);
    file[0] = 'B';
    file[1] = 'M';
    PutLe32(file, 10, 54 + paletteBytes);
    PutLe32(file, 14, 40);
    PutLe32(file, 18, static_cast<uint32_t>(width));
    // A negative height goes in as two's complement, so -2 is stored as 0xFFFFFFFE and marks the
    // rows as top-down.
    PutLe32(file, 22, static_cast<uint32_t>(height));
    // Planes and bit count are 16-bit fields. Their values fit the low byte, and the high byte is
    // already 0.
    file[26] = 1;
    file[28] = static_cast<uint8_t>(bits);
    PutLe32(file, 46, static_cast<uint32_t>(palette.size()));
    // Stored lowest byte first, an entry 0x00RRGGBB comes out as blue, green, red, reserved, the
    // order a .bmp palette uses.
    for (size_t i = 0; i < palette.size(); ++i)
        PutLe32(file, 54 + 4 * i, palette[i]);
    // Rows are appended in the order given, so the caller decides which is the bottom one. The
    // resize pads with zeros, and would cut a row longer than the stride.
    for (const auto& row : rows) {
        std::vector<uint8_t> padded(row);
        padded.resize(stride, 0);
        file.insert(file.end(), padded.begin(), padded.end());
    }
    // The total size is filled in last because it is known only after the rows have been appended.
    PutLe32(file, 2, static_cast<uint32_t>(file.size()));
    return file;
}

}  // namespace

TEST(CBitmapEx, CreateFillsHeadersInFileLayout)
{
    CBitmapEx image;
    ASSERT_TRUE(image.Create(3, 2));
    const BITMAPFILEHEADER& fh = image.GetFileHeader();
    const BITMAPINFOHEADER& ih = image.GetInfoHeader();
    // The letters B and M read as one little-endian 16-bit number: B is 0x42 in the low byte and M
    // is 0x4D in the high byte.
    EXPECT_EQ(0x4D42, fh.bfType);
    // Two rows of three 4-byte pixels make 24 bytes, and with the 54 header bytes the file size is
    // 78.
    EXPECT_EQ(3u * 4 * 2 + 54, fh.bfSize);
    EXPECT_EQ(54u, fh.bfOffBits);
    EXPECT_EQ(40u, ih.biSize);
    EXPECT_EQ(3, ih.biWidth);
    EXPECT_EQ(2, ih.biHeight);
    EXPECT_EQ(1, ih.biPlanes);
    EXPECT_EQ(32, ih.biBitCount);
    // A .bmp may leave this field at 0 for uncompressed data, so the pixel size has to be taken
    // from GetBufferSize, not from the header.
    EXPECT_EQ(0u, ih.biSizeImage);
    EXPECT_EQ(12u, image.GetStride());
    EXPECT_EQ(24u, image.GetBufferSize());

    // A negative width leaves the object empty instead of being read as a mirrored picture.
    CBitmapEx negative;
    negative.Create(-4, 2);
    EXPECT_EQ(0, negative.GetWidth());
    EXPECT_FALSE(negative.HasPixels());
}

TEST(CBitmapEx, OperationsOnAnEmptyImageChangeNothing)
{
    // Each entry pairs an operation with the name reported on failure. The last two take an empty
    // or null source, so they also show that copying nothing leaves the target empty.
    const std::vector<std::pair<const char*, std::function<void(CBitmapEx&)>>> operations = {
        {"Scale", [](CBitmapEx& i) { i.Scale(4, 4); }},
        {"Crop", [](CBitmapEx& i) { i.Crop(0, 0, 2, 2); }},
        {"Rotate", [](CBitmapEx& i) { i.Rotate(90, 0); }},
        {"FlipHorizontal", [](CBitmapEx& i) { i.FlipHorizontal(); }},
        {"FlipVertical", [](CBitmapEx& i) { i.FlipVertical(); }},
        {"Clear", [](CBitmapEx& i) { i.Clear(5); }},
        {"Negative", [](CBitmapEx& i) { i.Negative(); }},
        {"ApplyLookupTable", [](CBitmapEx& i) { i.ApplyLookupTable(IdentityTable()); }},
        {"Sharpen", [](CBitmapEx& i) { i.Sharpen(); }},
        {"ComputeHistograms", [](CBitmapEx& i) { i.ComputeHistograms(); }},
        {"ConvertTo24Bit", [](CBitmapEx& i) { i.ConvertTo24Bit(); }},
        {"Copy of an empty image", [](CBitmapEx& i) { i.Copy(CBitmapEx()); }},
        {"CopyFrom null", [](CBitmapEx& i) { i.CopyFrom(nullptr); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        // A fresh image for each operation, so one that wrongly created pixels could not affect
        // the next.
        CBitmapEx image;
        operation(image);
        EXPECT_FALSE(image.HasPixels());
        EXPECT_EQ(0, image.GetWidth());
        EXPECT_EQ(0, image.GetHeight());
    }
    CBitmapEx empty;
    // An empty image answers -1, which keeps "no picture" apart from a picture that has 0 bright
    // samples.
    EXPECT_EQ(-1, empty.CountBrightSamples());
    EXPECT_EQ(0, empty.StretchGreyFrom(empty, -1, IdentityTable(), IdentityTable()));
    EXPECT_FALSE(empty.Save(TempFilePath("empty.bmp").c_str()));
    // The handle starts as null because ToHBITMAP also refuses one that is already set; the
    // failure here must come from the missing pixels.
    HBITMAP out = nullptr;
    EXPECT_FALSE(empty.ToHBITMAP(out));
    EXPECT_EQ(nullptr, out);
}

TEST(CBitmapEx, ScalesByFixedPointSteps)
{
    struct Case {
        const char* name;
        Picture source;
        int mode, width, height;
        Picture expected;
    };
    // The top byte of a lets the nearest cases show that pixels are copied as whole 32-bit values,
    // not channel by channel.
    const uint32_t a = 0xAA000001, b = 0x00000002, c = 0x00000003, d = 0x00000004;
    // In the first case c is left over because the bottom-left pixel is the first in memory. In
    // the bilinear case two samples stretched to four give positions 0, 0.5, 1 and 1.5: the second
    // is halfway between 0 and 200, and the last has no right neighbour, so 200 is repeated.
    const Case cases[] = {
        {"zero size becomes 1 x 1", {{a, b}, {c, d}}, CBitmapEx::RESAMPLE_NEAREST, 0, 0, {{c}}},
        {"2 x 2 to 4 x 4 repeats every pixel, top byte kept", {{a, b}, {c, d}}, CBitmapEx::RESAMPLE_NEAREST, 4, 4,
         {{a, a, b, b}, {a, a, b, b}, {c, c, d, d}, {c, c, d, d}}},
        {"4 x 1 to 2 x 1 takes every second pixel", {{a, b, c, d}}, CBitmapEx::RESAMPLE_NEAREST, 2, 1, {{a, c}}},
        {"bilinear halves between samples and repeats the last column", {{Grey(0), Grey(200)}},
         CBitmapEx::RESAMPLE_BILINEAR, 4, 1, {{Grey(0), Grey(100), Grey(200), Grey(200)}}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        CBitmapEx image;
        Fill(image, cs.source);
        image.m_ResampleMode = cs.mode;
        image.Scale(cs.width, cs.height);
        EXPECT_EQ(cs.expected, Read(image));
        // The stride has to follow the new width, or later row arithmetic would use the old row
        // length.
        EXPECT_EQ(static_cast<uint32_t>(image.GetWidth()) * 4, image.GetStride());
    }
}

TEST(CBitmapEx, BilinearScalingOfWhiteLosesAtMostTwoLevels)
{
    CBitmapEx image;
    Fill(image, Uniform(3, 3, Grey(255)));
    image.m_ResampleMode = CBitmapEx::RESAMPLE_BILINEAR;
    image.Scale(7, 5);
    uint32_t lowest = 255;
    for (const auto& row : Read(image)) {
        for (uint32_t p : row) {
            EXPECT_EQ(0u, p >> 24);
            // Blue and red start equal, so they must also lose the same amount. Channels treated
            // differently would tint white.
            EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
            lowest = std::min(lowest, p & 0xFF);
        }
    }
    // An exact check, not just a lower bound: some pixel does fall to 253. A change in the
    // rounding or in the precision of the fractions fails here even if it makes the result
    // brighter.
    EXPECT_EQ(253u, lowest);
}

TEST(CBitmapEx, RotatesClockwiseAndFillsTheBorder)
{
    const uint32_t fill = 0x00123456;
    // Each source pixel has its own value, so a turn in the wrong direction can't pass for the
    // right one. The low byte is 7 throughout, which the fill colour never matches.
    const Picture source = Numbered(5, 5);
    struct Case {
        int degrees;
        std::function<uint32_t(int x, int y)> sourceFor;  // picture position of the source pixel
    };
    const Case cases[] = {
        {0, [&](int x, int y) { return source[y][x]; }},
        {90, [&](int x, int y) { return source[4 - x][y]; }},
        {180, [&](int x, int y) { return source[4 - y][4 - x]; }},
        {270, [&](int x, int y) { return source[x][4 - y]; }},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.degrees);
        CBitmapEx image;
        Fill(image, source);
        image.Rotate(cs.degrees, fill);
        const Picture rotated = Read(image);
        ASSERT_EQ(5, image.GetWidth());
        ASSERT_EQ(5, image.GetHeight());
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 5; ++x) {
                // The outermost ring takes the fill colour at each of these angles, 0 included, so
                // the source positions are compared for the inner 3 x 3 pixels alone.
                const bool border = x == 0 || y == 0 || x == 4 || y == 4;
                EXPECT_EQ(border ? fill : cs.sourceFor(x, y), rotated[y][x]) << x << "," << y;
            }
        }
    }
}

TEST(CBitmapEx, RotationGrowsTheCanvasToTheRotatedBounds)
{
    struct Case {
        int width, height, degrees, expectedWidth, expectedHeight;
    };
    // The bounds of a 10 x 10 square turned by 45 degrees measure 10 * (cos 45 + sin 45) = 14.14,
    // which is cut to 14. At 90 and 270 degrees the sides swap.
    const Case cases[] = {{6, 4, 90, 4, 6}, {6, 4, 270, 4, 6}, {10, 10, 45, 14, 14}, {6, 4, 0, 6, 4}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.degrees);
        CBitmapEx image;
        Fill(image, Numbered(cs.width, cs.height));
        image.m_ResampleMode = CBitmapEx::RESAMPLE_BILINEAR;
        image.Rotate(cs.degrees, 0);
        EXPECT_EQ(cs.expectedWidth, image.GetWidth());
        EXPECT_EQ(cs.expectedHeight, image.GetHeight());
        // The buffer must be sized for the grown canvas: 14 x 14 pixels of four bytes make 784.
        EXPECT_EQ(static_cast<uint32_t>(cs.expectedWidth * cs.expectedHeight * 4), image.GetBufferSize());
    }
}

TEST(CBitmapEx, BilinearRotationBlendsAlongBothAxes)
{
    // A column gradient turned by 45 degrees: every diagonal of the result crosses the columns at
    // the same rate, so the fraction across the columns alone decides each value. Taking the row
    // fraction for it instead gives 41 where 31 is right at (2, 8), and so on.
    CBitmapEx image;
    ASSERT_TRUE(image.Create(10, 10));
    // Rows are counted in memory order here, without Fill. They are identical, so the direction of
    // the rows makes no difference to the source. Levels run from 0 to 225 in steps of 25.
    for (int row = 0; row < 10; ++row)
        for (int x = 0; x < 10; ++x)
            image.GetPixels()[row * 10 + x] = Grey(static_cast<uint32_t>(x) * 25) | 0xFF000000;
    image.m_ResampleMode = CBitmapEx::RESAMPLE_BILINEAR;
    image.Rotate(45, 0x00ABCDEF);
    ASSERT_EQ(14, image.GetWidth());
    ASSERT_EQ(14, image.GetHeight());
    struct Case {
        int memoryRow;
        uint32_t levels[9];  // columns 2 to 10
    };
    // Along a row the levels rise by about 25 * cos 45 = 17.7 per column. One row further in
    // memory gives the same sequence one column later, to within one level: 66 stands at column 2
    // in row 6 and at column 3 in row 7.
    const Case cases[] = {
        {6, {66, 83, 101, 118, 137, 153, 172, 189, 206}},
        {7, {48, 66, 83, 101, 118, 137, 153, 171, 189}},
        {8, {31, 48, 66, 83, 102, 118, 137, 153, 171}},
    };
    for (const Case& cs : cases) {
        for (int i = 0; i < 9; ++i) {
            const int x = i + 2;
            // The row length is now 14, the new width. The expected values have a top byte of 0
            // although the source had 0xFF there, so blending does not carry that byte over.
            EXPECT_EQ(Grey(cs.levels[i]), image.GetPixels()[cs.memoryRow * 14 + x]) << cs.memoryRow << "," << x;
        }
    }
    // The corners of the grown canvas lie outside the source.
    EXPECT_EQ(0x00ABCDEFu, image.GetPixels()[0]);
}

TEST(CBitmapEx, CropKeepsTheRectangleInsideThePicture)
{
    const Picture source = Numbered(4, 3);
    struct Case {
        const char* name;
        int x, y, width, height;
        Picture expected;
    };
    // The start is settled first and the size is then cut to what remains. With start (2, 1) and
    // size 10 x 10 in a 4 x 3 picture, 4 - 2 = 2 columns and 3 - 1 = 2 rows are kept. A size of
    // zero or less, or a start beyond the right edge, leaves the picture whole; a negative width
    // is not taken as a rectangle reaching left.
    const Case cases[] = {
        {"inside", 1, 1, 2, 1, {{source[1][1], source[1][2]}}},
        {"reaching outside", 2, 1, 10, 10, {{source[1][2], source[1][3]}, {source[2][2], source[2][3]}}},
        // A start outside the picture is moved onto it; the size is kept from there.
        {"starting left of the picture", -3, 0, 3, 1, {{source[0][0], source[0][1], source[0][2]}}},
        {"starting above the picture", 3, -2, 1, 2, {{source[0][3]}, {source[1][3]}}},
        {"zero width", 1, 1, 0, 2, source},
        {"negative width", 3, 1, -2, 1, source},
        {"negative height", 1, 2, 1, -1, source},
        {"right of the picture", 4, 0, 2, 2, source},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        CBitmapEx image;
        Fill(image, source);
        image.Crop(cs.x, cs.y, cs.width, cs.height);
        EXPECT_EQ(cs.expected, Read(image));
    }
}

TEST(CBitmapEx, FlipsMirrorThePicture)
{
    const Picture source = Numbered(3, 2);
    CBitmapEx image;
    Fill(image, source);
    image.FlipHorizontal();
    // The expected picture stands in parentheses because the preprocessor would otherwise split
    // the macro's arguments at the commas between the braces.
    EXPECT_EQ((Picture{{source[0][2], source[0][1], source[0][0]}, {source[1][2], source[1][1], source[1][0]}}),
              Read(image));
    // The height of three gives a middle row that has to stay in place while the outer two change
    // places.
    Fill(image, Numbered(2, 3));
    image.FlipVertical();
    const Picture tall = Numbered(2, 3);
    EXPECT_EQ((Picture{tall[2], tall[1], tall[0]}), Read(image));
}

TEST(CBitmapEx, TonalOperations)
{
    CBitmapEx image;
    Fill(image, {{0xAA123456, 0x00FF0080}});
    // The three colour bytes are inverted and the top byte is kept: 0x12 becomes 0xED while 0xAA
    // stays. A second call therefore restores the picture exactly.
    image.Negative();
    EXPECT_EQ((Picture{{0xAAEDCBA9, 0x0000FF7F}}), Read(image));
    image.Negative();
    EXPECT_EQ((Picture{{0xAA123456, 0x00FF0080}}), Read(image));

    uint8_t inverted[256];
    for (int i = 0; i < 256; ++i)
        inverted[i] = static_cast<uint8_t>(255 - i);
    // This table inverts the colours just as Negative does, but the lookup clears the top byte, so
    // 0xAA becomes 0x00.
    image.ApplyLookupTable(inverted);
    EXPECT_EQ((Picture{{0x00EDCBA9, 0x0000FF7F}}), Read(image));

    // The value is stored unchanged in each pixel, top byte included.
    image.Clear(0x01020304);
    EXPECT_EQ((Picture{{0x01020304, 0x01020304}}), Read(image));

    // A sample counts from 129 upwards: 0x81 gives 1, the two 0x80 give nothing, and white gives
    // 3. The last pixel has 0xFF in its top byte alone, which is not counted.
    Fill(image, {{0x00818080, 0x00FFFFFF, 0xFF000000}});
    EXPECT_EQ(1 + 3, image.CountBrightSamples());
}

TEST(CBitmapEx, SharpenKeepsFlatAreasAndLiftsDetail)
{
    struct Case {
        const char* name;
        Picture source;
        Picture expected;
    };
    // The expected values fit three times the pixel minus half the sum of its four neighbours,
    // limited to 0..255, with a missing neighbour replaced by the pixel itself. The soft centre
    // gives 3 * 50 - 160 / 2 = 70, and the pixel beside it 3 * 40 - 170 / 2 = 35. The bright
    // centre would reach 300 and stops at 255.
    const Case cases[] = {
        {"uniform", Uniform(3, 2, 0x00406080), Uniform(3, 2, 0x00406080)},
        {"single pixel repeats itself", {{Grey(90)}}, {{Grey(90)}}},
        {"bright point",
         {{0, 0, 0}, {0, Grey(100), 0}, {0, 0, 0}},
         {{0, 0, 0}, {0, Grey(255), 0}, {0, 0, 0}}},
        {"soft point",
         {{Grey(40), Grey(40), Grey(40)}, {Grey(40), Grey(50), Grey(40)}, {Grey(40), Grey(40), Grey(40)}},
         {{Grey(40), Grey(35), Grey(40)}, {Grey(35), Grey(70), Grey(35)}, {Grey(40), Grey(35), Grey(40)}}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        CBitmapEx image;
        Fill(image, cs.source);
        image.Sharpen();
        EXPECT_EQ(cs.expected, Read(image));
    }
}

TEST(CBitmapEx, HistogramsCountEveryChannelAndLuminance)
{
    CBitmapEx image;
    Fill(image, {{0x00030609, 0x00030000}, {0x00FFFFFF, 0x00030609}});
    image.ComputeHistograms();
    // The pointer is fetched once and used again after the second ComputeHistograms, so the counts
    // have to stay at the same address.
    const BitmapHistograms* h = image.GetHistograms();
    EXPECT_EQ(3u, h->red[3]);
    EXPECT_EQ(1u, h->red[255]);
    EXPECT_EQ(2u, h->green[6]);
    EXPECT_EQ(1u, h->green[0]);
    EXPECT_EQ(2u, h->blue[9]);
    // Luminance is the plain mean of the three channels: (3 + 6 + 9) / 3 = 6, and (3 + 0 + 0) / 3
    // = 1.
    EXPECT_EQ(2u, h->luminance[6]);
    EXPECT_EQ(1u, h->luminance[1]);
    EXPECT_EQ(1u, h->luminance[255]);
    // The maxima are the highest counts in a bin, not the brightest levels: red level 3 occurs
    // three times, so maxRed is 3.
    EXPECT_EQ(3u, h->maxRed);
    EXPECT_EQ(2u, h->maxGreen);
    EXPECT_EQ(2u, h->maxBlue);
    EXPECT_EQ(2u, h->maxLuminance);

    image.Clear(0);
    image.ComputeHistograms();
    // Each run starts from zero. Without that, the three pixels counted earlier would still be in
    // red[3].
    EXPECT_EQ(0u, h->red[3]);
    EXPECT_EQ(4u, h->maxLuminance);
}

TEST(CBitmapEx, AddMeanGreyAccumulatesTheStack)
{
    CBitmapEx accumulator, a, b, small;
    Fill(accumulator, {{Grey(200), Grey(10)}});
    Fill(a, Uniform(2, 1, Grey(100)));
    Fill(b, Uniform(2, 1, Grey(100)));
    Fill(small, Uniform(1, 1, Grey(100)));

    // Both sources must match the accumulator's size. A mismatch returns 0 before anything is
    // added, while success returns 1; StretchGreyFrom below uses these two numbers the other way
    // round.
    EXPECT_EQ(0, accumulator.AddMeanGrey(a, small, IdentityTable(), IdentityTable()));
    EXPECT_EQ((Picture{{Grey(200), Grey(10)}}), Read(accumulator));

    EXPECT_EQ(1, accumulator.AddMeanGrey(a, b, IdentityTable(), IdentityTable()));
    // The sum is limited to white: 200 + 100 stops at 255 instead of wrapping round to 44, and 10
    // + 100 gives 110.
    EXPECT_EQ((Picture{{Grey(255), Grey(110)}}), Read(accumulator));

    // The mean rounds up: (1 + 2) / 2 -> 2 in every channel, grey 2.
    Fill(accumulator, {{0x00010203}});
    Fill(a, {{Grey(1)}});
    Fill(b, {{Grey(2)}});
    EXPECT_EQ(1, accumulator.AddMeanGrey(a, b, IdentityTable(), IdentityTable()));
    // The mean of 2 is added to each channel separately, 1 + 2, 2 + 2 and 3 + 2, so the
    // accumulator may hold colour although the added value is grey.
    EXPECT_EQ((Picture{{0x00030405}}), Read(accumulator));
}

TEST(CBitmapEx, StretchGreyFromStretchesByThePreviousBrightestSample)
{
    CBitmapEx target, grey200, dim, other;
    Fill(target, Uniform(2, 1, 0));
    Fill(grey200, Uniform(2, 1, Grey(200)));
    Fill(dim, Uniform(2, 1, Grey(1)));
    Fill(other, Uniform(3, 1, Grey(1)));

    // A source of another size returns 1 and leaves the target's pixels alone.
    EXPECT_EQ(1, target.StretchGreyFrom(other, -1, IdentityTable(), IdentityTable()));
    EXPECT_EQ(Uniform(2, 1, 0), Read(target));

    // First call: stretched for 255: 255 - trunc(55^2 / (255^2 / 255)) = 244.
    EXPECT_EQ(0, target.StretchGreyFrom(grey200, -1, IdentityTable(), IdentityTable()));
    EXPECT_EQ(Uniform(2, 1, Grey(244)), Read(target));
    // The previous source peaked at 200: now 200 reaches white.
    EXPECT_EQ(0, target.StretchGreyFrom(grey200, -1, IdentityTable(), IdentityTable()));
    EXPECT_EQ(Uniform(2, 1, Grey(255)), Read(target));
    // At or below the threshold the table is the identity; such a source resets the maximum to 255.
    EXPECT_EQ(0, target.StretchGreyFrom(dim, -1, IdentityTable(), IdentityTable()));
    EXPECT_EQ(Uniform(2, 1, Grey(1)), Read(target));
    // The target remembers the maximum between calls, so the order of these calls is part of the
    // test. Had the dim source left the maximum at 200, this call would give 255 and not 244.
    EXPECT_EQ(0, target.StretchGreyFrom(grey200, -1, IdentityTable(), IdentityTable()));
    EXPECT_EQ(Uniform(2, 1, Grey(244)), Read(target));
}

TEST(CBitmapEx, StretchTableIsRebuiltOnlyWhenTheMaximumChanges)
{
    CBitmapEx target, grey255;
    Fill(target, Uniform(1, 1, 0));
    Fill(grey255, Uniform(1, 1, Grey(255)));
    CBitmapEx grey200;
    Fill(grey200, Uniform(1, 1, Grey(200)));

    target.StretchGreyFrom(grey255, -1, IdentityTable(), IdentityTable());
    // The maximum stays 255, so a new threshold does not reach the table.
    target.StretchGreyFrom(grey200, 250, IdentityTable(), IdentityTable());
    // With a threshold of 250 in force, level 200 would pass through as 200. The 244 shows that
    // the table built by the first call is still in use.
    EXPECT_EQ(Uniform(1, 1, Grey(244)), Read(target));
}

TEST(CBitmapEx, CopyIsDeepAndCarriesTheResampleMode)
{
    CBitmapEx source, copy;
    Fill(source, Numbered(3, 2));
    source.m_ResampleMode = CBitmapEx::RESAMPLE_BILINEAR;
    copy.Copy(source);
    // Clearing the source after the copy exposes a shared buffer: the copy would then read as
    // zeros.
    source.Clear(0);
    EXPECT_EQ(Numbered(3, 2), Read(copy));
    EXPECT_EQ(CBitmapEx::RESAMPLE_BILINEAR, copy.m_ResampleMode);
    // Clear leaves the headers untouched, so they can still be compared. The structure has no
    // padding, so comparing its raw bytes is reliable.
    EXPECT_EQ(0, memcmp(&source.GetInfoHeader(), &copy.GetInfoHeader(), sizeof(BITMAPINFOHEADER)));
}

TEST(CBitmapEx, SavesA24BitFileAndLoadsItBack)
{
    const std::string path = TempFilePath("roundtrip.bmp");
    CBitmapEx image;
    Picture picture = Numbered(3, 2);
    // One pixel gets a set top byte, which 24 bits can't hold, to show what saving does to the
    // image in memory.
    picture[0][0] = 0xFF102030;
    Fill(image, picture);
    ASSERT_TRUE(image.Save(path.c_str()));
    picture[0][0] = 0x00102030;
    EXPECT_EQ(picture, Read(image));  // back in 32 bits, top bytes cleared
    EXPECT_EQ(4u, image.GetBytesPerPixel());

    const std::vector<uint8_t> file = ReadFileBytes(path);
    // A row of three 24-bit pixels has 9 bytes and is padded to 12, so two rows add 24 bytes to
    // the 54 of the headers. The size is asserted because the checks below index into the vector.
    ASSERT_EQ(54u + 12 * 2, file.size());
    EXPECT_EQ('B', file[0]);
    EXPECT_EQ('M', file[1]);
    EXPECT_EQ(78u, Le32(file, 2));
    // Covers both reserved 16-bit words in one read.
    EXPECT_EQ(0u, Le32(file, 6));
    EXPECT_EQ(54u, Le32(file, 10));
    EXPECT_EQ(40u, Le32(file, 14));
    EXPECT_EQ(3u, Le32(file, 18));
    EXPECT_EQ(2u, Le32(file, 22));
    EXPECT_EQ(1, file[26]);
    EXPECT_EQ(24, file[28]);
    EXPECT_EQ(0u, Le32(file, 30));
    // The bottom row comes first: its first pixel is (0, 1) of the picture as blue, green, red.
    EXPECT_EQ(7, file[54]);
    EXPECT_EQ(1, file[55]);
    EXPECT_EQ(0, file[56]);

    CBitmapEx loaded;
    ASSERT_TRUE(loaded.Load(path.c_str()));
    EXPECT_EQ(picture, Read(loaded));
    EXPECT_EQ(32, loaded.GetInfoHeader().biBitCount);
    DeleteFileA(path.c_str());
}

TEST(CBitmapEx, LoadsOtherDepthsAndTopDownFiles)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        Picture expected;
    };
    // The 8-bit row holds the palette indices 1 and 0. The 16-bit pixel is 0x7C43, whose five-bit
    // groups are 31, 2 and 3; they go into the channels as they are, not stretched to 255. The
    // 24-bit bytes 1, 2, 3 are blue, green and red, giving 0x00030201. In the 32-bit file the
    // fourth byte becomes the top byte.
    const Case cases[] = {
        {"8-bit with palette",
         BitmapFile(2, 1, 8, {{1, 0}}, {0x00000000, 0x00102030}),
         {{0x00102030, 0x00000000}}},
        {"16-bit 5-5-5 kept unscaled", BitmapFile(1, 1, 16, {{0x43, 0x7C}}), {{0x001F0203}}},
        {"24-bit bottom-up", BitmapFile(1, 2, 24, {{1, 2, 3}, {4, 5, 6}}), {{0x00060504}, {0x00030201}}},
        {"24-bit top-down", BitmapFile(1, -2, 24, {{1, 2, 3}, {4, 5, 6}}), {{0x00030201}, {0x00060504}}},
        {"32-bit", BitmapFile(1, 1, 32, {{1, 2, 3, 4}}), {{0x04030201}}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        const std::string path = TempFilePath("depth.bmp");
        WriteFileBytes(path, cs.file);
        CBitmapEx image;
        ASSERT_TRUE(image.Load(path.c_str()));
        EXPECT_EQ(cs.expected, Read(image));
        EXPECT_EQ(4u, image.GetBytesPerPixel());
        // A top-down file is turned over while loading, so the image's own height is positive
        // whatever the file's sign was.
        EXPECT_GT(image.GetHeight(), 0);
        DeleteFileA(path.c_str());
    }
}

TEST(CBitmapEx, RefusesCorruptHeadersAndKeepsThePicture)
{
    // A well-formed 2 x 2 file of 70 bytes: 54 for the headers and two 6-byte rows padded to 8.
    // Most cases below change one field of it, which ties a refusal to that field.
    const std::vector<uint8_t> good = BitmapFile(2, 2, 24, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> file = good;
        PutLe32(file, at, value);
        return file;
    };
    // Planes and bit count are neighbouring 16-bit fields. Writing four bytes at offset 26 would
    // also overwrite the bit count at 28 and hide which value was refused.
    auto patched16 = [&](size_t at, uint16_t value) {
        std::vector<uint8_t> file = good;
        file[at] = static_cast<uint8_t>(value);
        file[at + 1] = static_cast<uint8_t>(value >> 8);
        return file;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    // The huge sizes aim at the size arithmetic: a height of 0x40000000 times the 8-byte stride is
    // 2^33, which a 32-bit product would turn into 0. The most negative height has no positive
    // counterpart in an int, so changing its sign can't make it valid.
    const Case cases[] = {
        {"not BM", patched16(0, 0x4141)},
        {"zero width", patched(18, 0)},
        {"negative width", patched(18, static_cast<uint32_t>(-2))},
        {"zero height", patched(22, 0)},
        {"huge width", patched(18, 0x7FFFFFFF)},
        {"huge height", patched(22, 0x40000000)},
        {"most negative height", patched(22, 0x80000000)},
        {"zero planes", patched16(26, 0)},
        {"two planes", patched16(26, 2)},
        {"zero bits per pixel", patched16(28, 0)},
        {"4 bits per pixel", patched16(28, 4)},
        {"12 bits per pixel", patched16(28, 12)},
        {"compressed", patched(30, 1)},
        {"info header size beyond the file", patched(14, 0x10000)},
        {"info header too small", patched(14, 12)},
        {"data offset beyond the file", patched(10, 0x1000)},
        {"data offset inside the headers", patched(10, 20)},
        {"truncated rows", std::vector<uint8_t>(good.begin(), good.end() - 3)},
        {"headers only", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"8-bit palette larger than 256", BitmapFile(1, 1, 8, {{0}}, std::vector<uint32_t>(257, 0))},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        const std::string path = TempFilePath("corrupt.bmp");
        WriteFileBytes(path, cs.file);
        CBitmapEx image;
        // The image holds a picture before the load, so a refusal that comes after the old pixels
        // were released or the size was changed would be noticed.
        Fill(image, Numbered(3, 1));
        EXPECT_FALSE(image.Load(path.c_str()));
        EXPECT_EQ(Numbered(3, 1), Read(image));
        DeleteFileA(path.c_str());
    }
    CBitmapEx image;
    EXPECT_FALSE(image.Load(TempFilePath("missing.bmp").c_str()));
    EXPECT_FALSE(image.Load(nullptr));
}

TEST(CBitmapEx, ExchangesPixelsWithGdiBitmaps)
{
    CBitmapEx image;
    const Picture picture = Numbered(5, 3);
    Fill(image, picture);
    HBITMAP bitmap = nullptr;
    ASSERT_TRUE(image.ToHBITMAP(bitmap));
    ASSERT_NE(nullptr, bitmap);
    EXPECT_EQ(picture, Read(image));

    // A handle that is already set is refused and left as it was, so a bitmap the caller still
    // owns is not lost by being overwritten.
    HBITMAP again = bitmap;
    EXPECT_FALSE(image.ToHBITMAP(again));
    EXPECT_EQ(bitmap, again);

    CBitmapEx back;
    ASSERT_TRUE(back.LoadFromHBITMAP(bitmap));
    ASSERT_EQ(5, back.GetWidth());
    ASSERT_EQ(3, back.GetHeight());
    const Picture read = Read(back);
    // The top byte is masked out because GDI bitmaps give it no defined meaning.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(picture[y][x] & 0xFFFFFF, read[y][x] & 0xFFFFFF) << x << "," << y;
    DeleteObject(bitmap);

    // CreateBitmap takes rows aligned to 16 bits, so two rows of two 1-bit pixels need four bytes.
    const BYTE monochrome[4] = {};
    HBITMAP mono = CreateBitmap(2, 2, 1, 1, monochrome);
    EXPECT_FALSE(back.LoadFromHBITMAP(mono));
    // A failed LoadFromHBITMAP empties the image, whereas a failed Load keeps the old picture.
    EXPECT_FALSE(back.HasPixels());
    DeleteObject(mono);
}

TEST(CBitmapEx, DrawsTheWholePictureAtItsPlace)
{
    CBitmapEx image;
    Fill(image, {{0x00FF0000, 0x0000FF00}, {0x000000FF, 0x00FFFFFF}});

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 6;
    info.bmiHeader.biHeight = -6;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    // A 32-bit section stores colours exactly, so GetPixel returns what was drawn without rounding
    // to the colours of a screen.
    HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, target);
    memset(bits, 0, 6 * 6 * 4);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    image.Draw(dc, 2, 3);
    // The 2 x 2 picture covers (2, 3) to (3, 4); the last two checks look just left of it and just
    // below it. RGB puts red in the low byte, while the image's pixels have blue there.
    EXPECT_EQ(RGB(255, 0, 0), GetPixel(dc, 2, 3));
    EXPECT_EQ(RGB(0, 255, 0), GetPixel(dc, 3, 3));
    EXPECT_EQ(RGB(0, 0, 255), GetPixel(dc, 2, 4));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 3, 4));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 1, 3));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 2, 5));
    // A bitmap can't be deleted while it is selected into a device context, so the old one is put
    // back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(target);
}

TEST(CPixelBlockPool, HandsAFreedBlockToTheNextRequestOfItsSize)
{
    CPixelBlockPool& pool = CPixelBlockPool::Instance();
    uint32_t* block = pool.Take(1000);
    ASSERT_NE(nullptr, block);
    pool.Give(block, 1000);
    // The freed block must not serve a request that is larger by even one.
    uint32_t* other = pool.Take(1001);
    EXPECT_NE(block, other);
    EXPECT_EQ(block, pool.Take(1000));
    // The size goes back together with the block because the pool matches blocks by size. The pool
    // is shared by the whole process, so the test returns both blocks.
    pool.Give(other, 1001);
    pool.Give(block, 1000);
}
