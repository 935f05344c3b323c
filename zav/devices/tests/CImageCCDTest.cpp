/*
 * Loads small frames into CImageCCD and checks what comes out: the histogram and stretch points
 * set by loading, the rendered bitmap, and the observation values the constructor takes from the
 * host. The rendering tests load pixels, usually overwrite m_Black and m_White so that the shown
 * levels can be worked out by hand, call Render and read the bitmap through Shown. One test
 * instead compares whole bitmaps with RenderReference, a second, slower statement of the same
 * rules. The order matters: loading sets the two points from the frame, so a test must overwrite
 * them after LoadPixels and before Render.
 */
#include "CImageCCD.h"
#include "CRowBands.h"
#include "ImageTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {
// An image of width x height whose pixel (x, y) is value(x, y).
template <class Value>
std::unique_ptr<CImageCCD> MakeImage(CImageCCDHost* host, int width, int height, Value value)
{
    std::vector<int32_t> pixels(static_cast<size_t>(width) * height);
    // x runs fastest, so the frame is laid out row by row, as LoadPixels and the reference
    // renderer index it.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = value(x, y);
    }
    auto image = std::make_unique<CImageCCD>(host);
    // EXPECT, not ASSERT: the ASSERT macros return without a value, which does not compile in a
    // function that returns a pointer.
    EXPECT_EQ(image->LoadPixels({width, height}, pixels.data()), 0);
    return image;
}

// An image holding `count(level)` pixels of every level from low to high.
template <class Count>
std::unique_ptr<CImageCCD> LevelsImage(int low, int high, Count count)
{
    std::vector<int32_t> pixels;
    // A count of 0 leaves the level out of the frame altogether, which is how a test can move the
    // lowest level present away from `low`.
    for (int level = low; level <= high; ++level)
        pixels.insert(pixels.end(), count(level), level);
    auto image = std::make_unique<CImageCCD>(nullptr);
    EXPECT_EQ(image->LoadPixels({static_cast<int>(pixels.size()), 1}, pixels.data()), 0);
    return image;
}

// The display pixel at (column, row) counted from the top-left corner.
uint32_t Shown(const CImageCCD& image, int column, int row)
{
    const CBitmapEx& bitmap = image.m_Bitmap;
    // The bitmap keeps its bottom row first in memory. With a height of 3, the top row (row 0) is
    // memory row 2.
    const int memoryRow = bitmap.GetHeight() - 1 - row;
    // GetStride counts bytes and a pixel takes four, so the stride is divided by 4 to step through
    // 32-bit pixels.
    return bitmap.GetPixels()[static_cast<size_t>(memoryRow) * (bitmap.GetStride() / 4) + column];
}

// Every display pixel, top row first.
std::vector<uint32_t> ShownPixels(const CImageCCD& image)
{
    std::vector<uint32_t> shown;
    // A frame smaller than one colour cell renders to no pixels at all; the empty result then
    // matches the empty reference.
    if (!image.m_Bitmap.HasPixels())
        return shown;
    for (int row = 0; row < image.m_Bitmap.GetHeight(); ++row) {
        for (int column = 0; column < image.m_Bitmap.GetWidth(); ++column)
            shown.push_back(Shown(image, column, row));
    }
    return shown;
}

// The display rules written out plainly, one display pixel at a time with the stretch computed for
// every sample, kept apart from the renderer so that a fault in its fast path cannot hide in both.
struct ReferenceRendering {
    int columns = 0;
    int rows = 0;
    std::vector<uint32_t> pixels;
};

// Maps a level to 0..255 between the two points. With equal points it becomes a step at black.
// With black above white the span is negative and the picture is inverted: for 5000 and 1000,
// level 3000 gives -2000 * (255 / -4000) = 127.5, cut to 127. Working in double keeps the ends of
// the int range from overflowing.
uint32_t ReferenceLevel(int value, int black, int white)
{
    const double span = static_cast<double>(white) - black;
    double level;
    if (span == 0.0)
        level = value >= black ? 255.0 : 0.0;
    else
        level = std::trunc((value - static_cast<double>(black)) * (255.0 / span));
    // The clamp comes before the cast, because converting a negative or too large double to an
    // unsigned type is undefined.
    return static_cast<uint32_t>(std::clamp(level, 0.0, 255.0));
}

// Takes the first plane row by row, with further planes behind it, and returns the display pixels
// top row first. Three rules are tried in order and the first that fits decides: colour planes,
// then a saturated frame, then the colour pattern or plain monochrome.
ReferenceRendering RenderReference(const std::vector<int32_t>& values, const std::vector<int>& axes, int debayer,
                                   int startX, int startY, int black, int white)
{
    const int width = axes[0];
    const int height = axes[1];
    ReferenceRendering out;
    if (axes.size() == 3 && axes[2] >= 3) {
        // The three levels of pixel i lie one plane size apart. A fourth plane is not read, and
        // negative levels are not shifted here as they are in `channel` below.
        const size_t plane = static_cast<size_t>(width) * height;
        out.columns = width;
        out.rows = height;
        for (size_t i = 0; i < plane; ++i)
            out.pixels.push_back((ReferenceLevel(values[i], black, white) << 16) |
                                 (ReferenceLevel(values[i + plane], black, white) << 8) |
                                 ReferenceLevel(values[i + 2 * plane], black, white));
        return out;
    }
    // A frame whose every level is one of the two saturation levels shows white at full size.
    auto clamped = [](int32_t v) { return std::clamp(v, 0, 65535); };
    // Levels are compared after clamping to the histogram's range, so a frame mixing 65535 and
    // 100000 still counts as having a single level. All values take part, including those of a
    // second plane.
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end(), [&](int32_t l, int32_t r) {
        return clamped(l) < clamped(r);
    });
    const int low = clamped(*lowest), high = clamped(*highest);
    if (low == high && (low == 65535 || low == 32767)) {
        out.columns = width;
        out.rows = height;
        out.pixels.assign(static_cast<size_t>(width) * height, 0xFFFFFFu);
        return out;
    }
    const bool bayer = debayer >= 1 && debayer <= 5;
    const int cell = bayer ? 2 : 1;
    // An odd start swaps the two columns of the cell instead of moving the cell, so no sample
    // falls outside it: for startX 1, x0 is 1 and x1 is 0. The rows work the same way.
    const int x0 = bayer ? startX % 2 : 0, x1 = bayer ? (startX + 1) % 2 : 0;
    const int y0 = bayer ? startY % 2 : 0, y1 = bayer ? (startY + 1) % 2 : 0;
    // Sums of two or three samples can pass the int range, so samples are widened here and brought
    // back only in toInt.
    auto p = [&](int x, int y) -> long long { return values[static_cast<size_t>(y) * width + x]; };
    auto toInt = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    auto channel = [&](long long v) {
        int level = toInt(v);
        // A negative level is moved up by 65535 once, so -1 becomes 65534. One far below, such as
        // -70000, stays negative at -4465 and goes into the stretch like that.
        if (level < 0)
            level += 65535;
        return ReferenceLevel(level, black, white);
    };
    // An odd last column or row has no full cell and is dropped: 7 x 5 gives 3 x 2 display pixels,
    // and 1 x 1 gives none.
    out.columns = width / cell;
    out.rows = height / cell;
    for (int row = 0; row < out.rows; ++row) {
        for (int column = 0; column < out.columns; ++column) {
            const int x = column * cell, y = row * cell;
            long long red, green, blue;
            switch (debayer) {
            case 1: red = p(x + x0, y + y0); green = (p(x + x0, y + y1) + p(x + x1, y + y0)) / 2; blue = p(x + x1, y + y1); break;
            case 2: red = p(x + x1, y + y0); green = (p(x + x0, y + y0) + p(x + x1, y + y1)) / 2; blue = p(x + x0, y + y1); break;
            case 3: red = p(x + x0, y + y1); green = (p(x + x0, y + y0) + p(x + x1, y + y1)) / 2; blue = p(x + x1, y + y0); break;
            case 4: red = p(x + x1, y + y1); green = (p(x + x0, y + y1) + p(x + x1, y + y0)) / 2; blue = p(x + x0, y + y0); break;
            case 5: {
                // The letters go clockwise round the cell from its top-left corner, so d is the
                // bottom-left sample. For 10, 20, 40 and 30 this gives red 30, green 10 and blue
                // 50.
                const long long a = p(x + x0, y + y0), b = p(x + x1, y + y0), c = p(x + x1, y + y1), d = p(x + x0, y + y1);
                red = a - b + c;
                green = (a + b - c + d) / 2;
                blue = b - a + c;
                break;
            }
            default: red = green = blue = p(x, y); break;
            }
            out.pixels.push_back((channel(red) << 16) | (channel(green) << 8) | channel(blue));
        }
    }
    return out;
}

// Camera levels over the whole 16-bit range, with now and then a value a driver or a FITS file may
// bring from outside it: negative 16-bit readings, wider values and the ends of the int range.
std::vector<int32_t> NoisyLevels(size_t count, unsigned seed)
{
    static const int32_t kOdd[] = {-1, -2, -65535, -65536, -70000, 65535, 65536, 100000, INT32_MIN, INT32_MAX};
    std::mt19937 random(seed);
    std::vector<int32_t> values(count);
    for (int32_t& value : values) {
        // One draw serves for everything: its low four bits pick about one value in sixteen as
        // odd, the bits above choose which, and bits 8 to 23 make an ordinary level. The
        // generator's sequence is fixed by its seed, so a failure repeats.
        const uint32_t draw = random();
        value = draw % 16 == 0 ? kOdd[(draw >> 4) % std::size(kOdd)] : static_cast<int32_t>((draw >> 8) & 0xFFFF);
    }
    return values;
}

// Width is the first dimension, which runs fastest in a SAFEARRAY, so the elements lie row by row
// like the other test frames. The caller must destroy the array.
SAFEARRAY* ImageArray(VARTYPE type, LONG width, LONG height)
{
    SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(width), 0}, {static_cast<ULONG>(height), 0}};
    return SafeArrayCreate(type, 2, bounds);
}
}  // namespace

// The range of 100 fits three times into the 384 columns, so level 1000 + n lands in column 3n and
// the two columns after it stay 0.
TEST(CImageCCD, NarrowRangeGetsOneColumnPerLevelStepsApart)
{
    auto image = LevelsImage(1000, 1100, [](int level) { return level % 5 + 1; });
    EXPECT_EQ(image->m_UsedRange, 100);
    EXPECT_EQ(image->m_Black, 1000);
    EXPECT_EQ(image->m_White, 1100);
    for (int column = 0; column < 384; ++column) {
        // Column 297 holds level 1099. The highest level, 1100, would fall on column 300, which is
        // expected to be empty.
        const bool used = column % 3 == 0 && column <= 297;
        EXPECT_EQ(image->m_pDisplayHistogram[column], used ? (1000 + column / 3) % 5 + 1 : 0) << column;
    }
    EXPECT_EQ(image->m_DisplayMax, 5);
}

// A range of 38400 over 384 columns puts 100 levels in each column, which shows their average
// count rather than their sum.
TEST(CImageCCD, WideRangeAveragesLevelsPerColumn)
{
    auto image = LevelsImage(0, 38400, [](int level) { return level % 4; });
    EXPECT_EQ(image->m_LowLevel, 1) << "level 0 has no pixels";
    auto full = LevelsImage(0, 38400, [](int level) { return level % 4 + 1; });
    EXPECT_EQ(full->m_UsedRange, 38400);
    int sum = 0;
    // Column 5 covers levels 500 to 599. Their counts run through 1, 2, 3, 4 twenty-five times,
    // giving 250, and the whole-number average is 2.
    for (int level = 500; level < 600; ++level)
        sum += level % 4 + 1;
    EXPECT_EQ(full->m_pDisplayHistogram[5], sum / 100);
}

// The steps build on one another, so their order matters. The range is 4000 levels over 384
// columns, hence column 96 stands for 1000 + 1000 = 2000 and column 288 for 4000.
TEST(CImageCCD, StretchAndMarkerMoves)
{
    auto image = LevelsImage(1000, 5000, [](int) { return 1; });
    image->SetStretch(-1, -1, -1);
    EXPECT_EQ(image->m_Black, 1000);
    EXPECT_EQ(image->m_White, 5000);
    image->SetStretch(96, 288, 384);
    EXPECT_EQ(image->m_Black, 2000);
    EXPECT_EQ(image->m_White, 4000);
    // Moves are given in levels and answered in columns: black goes to 2016, and 1016 * 384 / 4000
    // = 97.5 is cut to 97.
    EXPECT_EQ(image->MoveBlackPoint(16, 384), 97);
    EXPECT_EQ(image->m_Black, 2016);
    // 4000 + 2000 would pass the highest level, so the white point stops at 5000, the right edge.
    // The next move finds it there and leaves it.
    EXPECT_EQ(image->MoveWhitePoint(2000, 384), 384);
    EXPECT_EQ(image->MoveWhitePoint(256, 384), 384);
    EXPECT_EQ(image->m_White, 5000);
    EXPECT_EQ(image->MoveBlackPoint(-100000, 384), 0);
    EXPECT_EQ(image->m_Black, 1000);

    // A frame of one level has no range to divide by: a move answers -1 and the stretch leaves the
    // black point on that level.
    auto flat = LevelsImage(700, 700, [](int) { return 3; });
    EXPECT_EQ(flat->MoveBlackPoint(16, 384), -1);
    flat->SetStretch(10, 20, 384);
    EXPECT_EQ(flat->m_Black, 700);
}

// -5 and INT32_MIN are counted in the first bin, 70000 and INT32_MAX in the last. Without that
// limit they would index outside the histogram.
TEST(CImageCCD, LevelsOutsideTheHistogramAreCountedAtItsEnds)
{
    const int32_t pixels[] = {-5, 70000, 100, INT32_MIN, INT32_MAX, 200};
    CImageCCD image(nullptr);
    ASSERT_EQ(image.LoadPixels({3, 2}, pixels), 0);
    EXPECT_EQ(image.m_Histogram[0], 2u);
    EXPECT_EQ(image.m_Histogram[65535], 2u);
    EXPECT_EQ(image.m_pPixels[1], 70000) << "the value itself is kept";
    EXPECT_EQ(image.m_LowLevel, 0);
    EXPECT_EQ(image.m_HighLevel, 65535);
    EXPECT_EQ(image.Render(), 0);
}

// PackRgb needs only the two points, so no frame is loaded. Over the full range 65534 scales to
// 254.996 and is cut to 0xFE, which shows that levels are truncated and not rounded.
TEST(CImageCCD, PackRgbMapsNegativeLevelsAndStretches)
{
    CImageCCD image(nullptr);
    image.m_Black = 0;
    image.m_White = 65535;
    EXPECT_EQ(image.PackRgb(-1, -1, -1), image.PackRgb(65534, 65534, 65534));
    EXPECT_EQ(image.PackRgb(65534, 0, 65535), 0xFE00FFu);
    image.m_Black = 100;
    // A span of 255 makes one level one display step: 100 gives 0, 200 gives 100 (0x64), and 400
    // is held at 255.
    image.m_White = 355;
    EXPECT_EQ(image.PackRgb(100, 200, 400), 0x0064FFu);
    image.m_White = 100;
    EXPECT_EQ(image.PackRgb(99, 100, 5000), 0x00FFFFu) << "one level: at or above it white, below black";
}

TEST(CImageCCD, MonochromeRenderIsTopDownAndStretched)
{
    // Every pixel has a level of its own, so a flipped or shifted picture cannot pass: (1, 2) is
    // 201, or 0xC9, and (2, 1) is 102, or 0x66.
    auto image = MakeImage(nullptr, 4, 3, [](int x, int y) { return y * 100 + x; });
    image->m_Black = 0;
    image->m_White = 255;
    ASSERT_EQ(image->Render(), 0);
    ASSERT_TRUE(image->m_Rendered);
    EXPECT_EQ(image->m_Bitmap.GetWidth(), 4);
    EXPECT_EQ(image->m_Bitmap.GetHeight(), 3);
    EXPECT_EQ(Shown(*image, 3, 0), 0x030303u);
    EXPECT_EQ(Shown(*image, 1, 2), 0xC9C9C9u);
    EXPECT_EQ(Shown(*image, 2, 1), 0x666666u);
}

TEST(CImageCCD, SaturatedFramesRenderWhiteAtFullSize)
{
    for (int level : {65535, 32767}) {
        ImageTestHost host;
        // With a pattern set, an ordinary 6 x 4 frame would render at 3 x 2. The width of 6 below
        // shows that the saturation rule comes first.
        host.settings.m_Debayer = 1;
        auto image = MakeImage(&host, 6, 4, [level](int, int) { return level; });
        ASSERT_EQ(image->Render(), 0);
        EXPECT_EQ(image->m_Bitmap.GetWidth(), 6);
        EXPECT_EQ(Shown(*image, 5, 3), 0xFFFFFFu);
    }
}

TEST(CImageCCD, DebayerPatternsFollowTheSubFramePhase)
{
    // Pixel levels name their cell position: 10 top-left, 20 top-right, 30 bottom-left, 40 bottom-right.
    auto cellValue = [](int x, int y) { return 10 + (x % 2) * 10 + (y % 2) * 20; };
    // Both diagonals of the cell average 25, (10 + 40) / 2 and (20 + 30) / 2, so for patterns 1 to
    // 4 it is red and blue that tell the pattern and the phase apart.
    const struct {
        int debayer;
        int startX;
        int startY;
        uint32_t shown;
    } cases[] = {
        {1, 0, 0, (10u << 16) | (25u << 8) | 40u},  // RGGB
        {1, 1, 0, (20u << 16) | (25u << 8) | 30u},  // odd start column: red one column on
        {1, 0, 1, (30u << 16) | (25u << 8) | 20u},
        {2, 0, 0, (20u << 16) | (25u << 8) | 30u},  // GRBG
        {3, 0, 0, (30u << 16) | (25u << 8) | 20u},  // GBRG
        {4, 0, 0, (40u << 16) | (25u << 8) | 10u},  // BGGR
        {4, 1, 1, (10u << 16) | (25u << 8) | 40u},
        {5, 0, 0, (30u << 16) | (10u << 8) | 50u},  // CMYG: a-b+c, (a+b-c+d)/2, b-a+c
        {0, 1, 1, 0x282828u},                        // monochrome ignores the phase
        {9, 0, 0, 0x282828u},                        // unknown pattern shows monochrome
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.debayer << " start " << c.startX << "," << c.startY);
        ImageTestHost host;
        host.settings.m_Debayer = c.debayer;
        // The start position counts only while a camera is present and connected; without these
        // two lines every case would render as if it started at 0, 0.
        host.hasCamera = true;
        host.camera.m_Connected = true;
        host.camera.m_StartX = c.startX;
        host.camera.m_StartY = c.startY;
        auto image = MakeImage(&host, 8, 6, cellValue);
        // With points 0 and 255 a level is shown unchanged, so the table can hold the cell values
        // themselves.
        image->m_Black = 0;
        image->m_White = 255;
        ASSERT_EQ(image->Render(), 0);
        const int cell = c.debayer >= 1 && c.debayer <= 5 ? 2 : 1;
        EXPECT_EQ(image->m_Bitmap.GetWidth(), 8 / cell);
        EXPECT_EQ(image->m_Bitmap.GetHeight(), 6 / cell);
        // Display pixel (1, 1) comes from the second cell each way when a pattern is on, and from
        // a bottom-right sample, 40 or 0x28, when it is off.
        EXPECT_EQ(Shown(*image, 1, 1), c.shown);
    }
}

TEST(CImageCCD, RenderMatchesThePlainRulesForEveryPatternPhaseAndShape)
{
    // Odd and even sizes, frames of one cell or less, three and four colour planes, planes too few
    // for colour, and frames large enough to be rendered in several bands side by side.
    const std::vector<int> shapes[] = {{8, 6}, {7, 5},    {9, 3},       {3, 7},       {2, 2},
                                       {1, 1}, {5, 1},    {1, 4},       {5, 3, 3},    {4, 3, 4},
                                       {7, 5, 2}, {1563, 1007}, {801, 667, 3}};
    // Each image is rendered again with every stretch, as after marker moves, over its last rendering.
    const struct {
        // Besides ordinary stretches the list has equal points, which make a step, and black above
        // white, which inverts the picture.
        int black;
        int white;
    } stretches[] = {{0, 65535}, {1000, 5000}, {3000, 3000}, {5000, 1000}, {20000, 40000}};
    unsigned seed = 1;
    for (const std::vector<int>& axes : shapes) {
        const size_t count = std::accumulate(axes.begin(), axes.end(), size_t{1},
                                             [](size_t product, int length) { return product * length; });
        const std::vector<int32_t> values = NoisyLevels(count, seed++);
        const bool large = count > 1000000;
        if (large) {
            // Guards the test itself: with fewer than three bands the large frames would say
            // little about the seams between them.
            EXPECT_GT(CRowBands::BandCount(axes[1] / 2, static_cast<size_t>(axes[0]) * 2), 2);
        }
        const bool planes = axes.size() == 3 && axes[2] >= 3;
        for (int debayer : {0, 1, 2, 3, 4, 5, 9}) {
            if (planes && debayer > 1)
                break;  // colour planes ignore the pattern
            const bool phased = debayer >= 1 && debayer <= 5 && !planes;
            // A large frame is there for the bands' seams; the odd start both ways stresses them most.
            for (int phase = phased && !large ? 0 : 3; phase < 4; ++phase) {
                // Bit 0 of the phase is the column start and bit 1 the row start, so phase 3 is
                // odd both ways. Frames without a pattern run only that phase, which must change
                // nothing for them.
                const int startX = phase % 2, startY = phase / 2;
                ImageTestHost host;
                host.settings.m_Debayer = debayer;
                host.hasCamera = true;
                host.camera.m_Connected = true;
                host.camera.m_StartX = startX;
                host.camera.m_StartY = startY;
                CImageCCD image(&host);
                ASSERT_EQ(image.LoadPixels(axes, values.data()), 0);
                for (size_t s = 0; s < (large ? 2 : std::size(stretches)); ++s) {
                    const int black = stretches[s].black, white = stretches[s].white;
                    SCOPED_TRACE(testing::Message() << "axes " << axes[0] << "x" << axes[1]
                                                    << (axes.size() == 3 ? "x" + std::to_string(axes[2]) : "")
                                                    << " pattern " << debayer << " start " << startX << ","
                                                    << startY << " stretch " << black << ".." << white);
                    // The points are written straight into the same image, so a lookup or bitmap
                    // left from the stretch before would show up as a difference.
                    image.m_Black = black;
                    image.m_White = white;
                    ASSERT_EQ(image.Render(), 0);
                    const ReferenceRendering expected = RenderReference(values, axes, debayer, startX, startY, black, white);
                    ASSERT_EQ(image.m_Bitmap.GetWidth(), expected.columns);
                    ASSERT_EQ(image.m_Bitmap.GetHeight(), expected.rows);
                    const std::vector<uint32_t> shown = ShownPixels(image);
                    // The sizes must agree first, because mismatch walks the expected pixels for
                    // as long as the shown ones last.
                    ASSERT_EQ(shown.size(), expected.pixels.size());
                    const auto differs = std::mismatch(shown.begin(), shown.end(), expected.pixels.begin());
                    ASSERT_TRUE(differs.first == shown.end())
                        << "display pixel " << (differs.first - shown.begin()) << ": " << std::hex << *differs.first
                        << " instead of " << *differs.second;
                }
            }
        }
    }
}

// A start of 3 at binning 2 is 6 sensor pixels, an even start, so the cell is not swapped. At
// binning 1 it stays 3 and the columns swap. Once disconnected, the same start of 3 is ignored.
TEST(CImageCCD, BinnedStartCountsInUnbinnedPixelsAndDisconnectedCameraHasNoPhase)
{
    ImageTestHost host;
    host.hasCamera = true;
    host.camera.m_Connected = true;
    host.camera.m_StartX = 3;
    host.camera.m_BinX = 2;
    CImageCCD image(&host);
    image.SetBayerOffsets(2, 2);
    EXPECT_EQ(image.m_CellX0, 0);
    EXPECT_EQ(image.m_CellX1, 1);
    host.camera.m_BinX = 1;
    image.SetBayerOffsets(2, 2);
    EXPECT_EQ(image.m_CellX0, 1);
    EXPECT_EQ(image.m_CellX1, 0);
    host.camera.m_Connected = false;
    image.SetBayerOffsets(2, 2);
    EXPECT_EQ(image.m_CellX0, 0);
}

TEST(CImageCCD, LargeBayerFrameRendersAtHalfSize)
{
    ImageTestHost host;
    host.settings.m_Debayer = 1;
    // The mask keeps levels in 0..4095 and lets them vary, so the frame goes through the pattern
    // and not the saturation rule, which would keep full size.
    auto image = MakeImage(&host, 3000, 2000, [](int x, int y) { return (x + y) & 0xFFF; });
    ASSERT_EQ(image->Render(), 0);
    EXPECT_EQ(image->m_Bitmap.GetWidth(), 1500);
    EXPECT_EQ(image->m_Bitmap.GetHeight(), 1000);
}

TEST(CImageCCD, ThreePlanesRenderInColourAndTwoPlanesShowTheFirst)
{
    // The same buffer serves all three loads: pixel (1, 1) is index 3 of each plane, so its levels
    // are 30, 100 and 203.
    std::vector<int32_t> planes(2 * 2 * 3);
    for (int i = 0; i < 4; ++i) {
        planes[i] = 10 * i;
        planes[4 + i] = 100;
        planes[8 + i] = 200 + i;
    }
    CImageCCD colour(nullptr);
    ASSERT_EQ(colour.LoadPixels({2, 2, 3}, planes.data()), 0);
    colour.m_Black = 0;
    colour.m_White = 255;
    ASSERT_EQ(colour.Render(), 0);
    EXPECT_EQ(Shown(colour, 1, 1), (30u << 16) | (100u << 8) | 203u);

    // Two planes are too few for colour, so only the first is shown: level 30 is 0x1E in all three
    // channels.
    CImageCCD twoPlanes(nullptr);
    ASSERT_EQ(twoPlanes.LoadPixels({2, 2, 2}, planes.data()), 0);
    twoPlanes.m_Black = 0;
    twoPlanes.m_White = 255;
    ASSERT_EQ(twoPlanes.Render(), 0);
    EXPECT_EQ(Shown(twoPlanes, 1, 1), 0x1E1E1Eu);

    // A single axis loads without error and is refused only by Render, with -2. An image that was
    // never loaded gives -1 instead.
    CImageCCD oneAxis(nullptr);
    ASSERT_EQ(oneAxis.LoadPixels({4}, planes.data()), 0);
    EXPECT_EQ(oneAxis.Render(), -2);
    CImageCCD empty(nullptr);
    EXPECT_EQ(empty.Render(), -1);
    EXPECT_FALSE(empty.m_Rendered);
}

TEST(CImageCCD, ImageArrayKeepsWidthFirstAndRefusesOtherElementSizes)
{
    SAFEARRAY* portrait = ImageArray(VT_I4, 4, 6);
    int32_t* data = nullptr;
    ASSERT_HRESULT_SUCCEEDED(SafeArrayAccessData(portrait, reinterpret_cast<void**>(&data)));
    std::iota(data, data + 24, 1000);
    // The access lock has to be released before SafeArrayDestroy, which refuses a locked array.
    SafeArrayUnaccessData(portrait);
    CImageCCD image(nullptr);
    ASSERT_EQ(image.LoadImageArray(portrait), 0);
    // Destroyed before the checks on purpose: the pixels read below must be the image's own copy.
    SafeArrayDestroy(portrait);
    EXPECT_EQ(image.m_AxisCount, 2);
    EXPECT_EQ(image.m_pAxes[0], 4);
    EXPECT_EQ(image.m_pAxes[1], 6);
    EXPECT_EQ(image.m_PixelCount, 24);
    EXPECT_EQ(image.m_pPixels[23], 1023);
    EXPECT_EQ(image.m_LowLevel, 1000);
    EXPECT_EQ(image.m_HighLevel, 1023);

    // Two-byte elements are refused before anything is stored, so the pixel count stays 0.
    SAFEARRAY* shorts = ImageArray(VT_I2, 4, 6);
    CImageCCD refused(nullptr);
    EXPECT_EQ(refused.LoadImageArray(shorts), -1);
    EXPECT_EQ(refused.m_PixelCount, 0);
    SafeArrayDestroy(shorts);
    EXPECT_EQ(refused.LoadImageArray(nullptr), -1);
}

// The constructor takes the values from the host once. A later change to the host therefore shows
// only in a new image, which is why each group of checks below builds its own.
TEST(CImageCCD, ObservationValuesFromTheDevices)
{
    ImageTestHost host;
    host.settings.m_MainPrefix = "M 42";
    host.settings.m_SiteSet = 1;
    host.settings.m_Latitude = -33.5;
    host.settings.m_Longitude = 18.5;
    host.scopeConnected = true;
    host.telescope = "ZAVSim Telescope";
    host.rightAscension = " 05:34:32";
    host.declination = " 22:00:52";
    host.hasCamera = true;
    host.camera.m_Connected = true;
    host.camera.m_CameraName = "ZAVSim Camera";
    host.camera.m_CCDTemperature = -10.123;
    host.camera.m_PixelSizeX = 5.4;
    host.camera.m_BinX = 2;
    host.camera.m_CanSetCCDTemperature = true;
    host.camera.m_SetCCDTemperature = -10.0;
    host.camera.m_ExposureSeconds = 120.5;
    host.camera.m_ExposureStart = 1731622400;  // 2024-11-14 22:13:20 UTC
    host.wheelConnected = true;
    host.filter = "Ha";
    host.hasHumidity = true;
    host.humidity = 61.5;
    CImageCCD image(&host);
    EXPECT_EQ(image.m_Object, "M 42");
    EXPECT_EQ(image.m_Telescope, "ZAVSim Telescope");
    // The leading blank goes and the colons turn into blanks. A declination without a minus gets a
    // plus sign, while "-05:10:00" further down keeps its own.
    EXPECT_EQ(image.m_ObjectRA, "05 34 32");
    EXPECT_EQ(image.m_ObjectDec, "+22 00 52");
    EXPECT_EQ(image.m_Instrument, "ZAVSim Camera");
    EXPECT_EQ(image.m_CcdTemp, -10.123);
    EXPECT_EQ(image.m_BinX, 2);
    EXPECT_EQ(image.m_SetTemp, -10.0);
    EXPECT_EQ(image.m_ExpTime, 120.5);
    EXPECT_EQ(image.m_DateObs, "2024-11-14T22:13:20");
    EXPECT_EQ(image.m_Filter, "Ha");
    EXPECT_EQ(image.m_SiteLat, "-33 30 00.000");
    EXPECT_EQ(image.m_SiteLong, "+18 30 00.000");
    EXPECT_EQ(image.m_Humidity, 61.5);
    EXPECT_EQ(image.m_SwCreate, "Zavora - ZAV v.2.20");

    host.declination = "-05:10:00";
    host.camera.m_CanSetCCDTemperature = false;
    host.settings.m_SiteSet = 0;
    host.hasHumidity = false;
    host.wheelConnected = false;
    CImageCCD second(&host);
    EXPECT_EQ(second.m_ObjectDec, "-05 10 00");
    EXPECT_EQ(second.m_SetTemp, CImageCCD::kNoSetTemperature);
    EXPECT_EQ(second.m_SiteLat, "");
    EXPECT_EQ(second.m_Humidity, -1.0);
    EXPECT_EQ(second.m_Filter, "");

    // hasCamera is still true here, so it is the camera's connected flag that decides whether its
    // values are taken.
    host.camera.m_Connected = false;
    host.scopeConnected = false;
    CImageCCD third(&host);
    EXPECT_EQ(third.m_Instrument, "");
    EXPECT_EQ(third.m_Telescope, "");
    EXPECT_EQ(third.m_CcdTemp, 0.0);
    EXPECT_EQ(third.m_DateObs, "");

    // A null host is allowed: the texts stay empty and both points keep their unset marks until a
    // frame is loaded.
    CImageCCD bare(nullptr);
    EXPECT_EQ(bare.m_Object, "");
    EXPECT_EQ(bare.m_BZero, 32768);
    EXPECT_EQ(bare.m_Black, CImageCCD::kBlackUnset);
    EXPECT_EQ(bare.m_White, CImageCCD::kWhiteUnset);
}
