// The DSLR histogram's strips drawn on a memory DC from a histogram block.
#include "CHistogram.h"
#include "FakeHistogramHost.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const COLORREF kRedCurve = RGB(88, 0, 0);
const COLORREF kLuminanceCurve = RGB(88, 90, 88);

// Pixels of `colour` in client column x of strip `kind`.
int ColumnHeight(const MemoryCanvas& canvas, int kind, int x, COLORREF colour)
{
    const int top = 3 + kind * CHistogram::kStripPitch;
    int count = 0;
    for (int y = top; y < top + CHistogram::kStripHeight; ++y)
        count += canvas.Px(x, y) == colour;
    return count;
}

// Luminance pairs at half of 40 % of the peak in column 10, red pairs at twice the peak in column 40.
std::unique_ptr<BitmapHistograms> Block()
{
    auto block = std::make_unique<BitmapHistograms>();
    *block = {};
    block->luminance[20] = block->luminance[21] = 200;
    block->red[80] = 2000;
    block->red[81] = 2000;
    block->maxRed = 2000;
    block->maxLuminance = 1000;
    return block;
}

}  // namespace

TEST(CHistogram, ColumnValuesFollowTheLuminancePeak)
{
    struct Case {
        uint32_t first, second, maximum;
        double expected;
    } cases[] = {
        {200, 200, 1000, 21.0},    // 20 % of the peak: half the strip
        {400, 400, 1000, 42.0},    // 40 %: the top
        {2000, 2000, 1000, 42.0},  // beyond: clipped
        {100, 0, 1000, 5.25},      // the pair's mean
        {5, 5, 0, 0.0},            // no picture
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CHistogram::ColumnValue(c.first, c.second, c.maximum), c.expected) << c.first;
}

TEST(CHistogram, DrawsEachStripScaledToTheLuminancePeak)
{
    FakeHistogramHost host;
    CHistogram window(host);
    window.SetHistograms(*Block());
    MemoryCanvas canvas(CHistogram::kWidth, CHistogram::kHeight);
    window.DrawStrips(canvas.Dc(), RECT{0, 0, CHistogram::kWidth, CHistogram::kHeight});

    EXPECT_EQ(ColumnHeight(canvas, 3, 3 + 10, kLuminanceCurve), 21);
    EXPECT_EQ(ColumnHeight(canvas, 0, 3 + 40, kRedCurve), 42);
    EXPECT_EQ(ColumnHeight(canvas, 0, 3 + 10, kRedCurve), 0);
    // Strips are filled black; the gaps between them keep the window's background.
    EXPECT_EQ(canvas.Px(3 + 60, 3 + 10), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Px(3 + 60, 46), RGB(1, 2, 3));
}

TEST(CHistogram, MonochromePicturesShowOnlyTheLuminanceCurve)
{
    FakeHistogramHost host;
    host.monochrome = true;
    CHistogram window(host);
    window.SetHistograms(*Block());
    MemoryCanvas canvas(CHistogram::kWidth, CHistogram::kHeight);
    window.DrawStrips(canvas.Dc(), RECT{0, 0, CHistogram::kWidth, CHistogram::kHeight});
    EXPECT_EQ(ColumnHeight(canvas, 0, 3 + 40, kRedCurve), 0);
    EXPECT_EQ(ColumnHeight(canvas, 3, 3 + 10, kLuminanceCurve), 21);
}

TEST(CHistogram, NoPictureLeavesTheStripsEmpty)
{
    FakeHistogramHost host;
    CHistogram window(host);
    auto block = Block();
    block->maxLuminance = 0;
    window.SetHistograms(*block);
    MemoryCanvas canvas(CHistogram::kWidth, CHistogram::kHeight);
    window.DrawStrips(canvas.Dc(), RECT{0, 0, CHistogram::kWidth, CHistogram::kHeight});
    EXPECT_EQ(ColumnHeight(canvas, 0, 3 + 40, kRedCurve), 0);
    EXPECT_EQ(ColumnHeight(canvas, 3, 3 + 10, kLuminanceCurve), 0);
    EXPECT_EQ(canvas.Px(3 + 40, 3 + 41), RGB(0, 0, 0));
}
