/*
 * Checks the focus stack on small pictures painted pixel by pixel, so that each expected reading
 * can be worked out beforehand. A test fills a Square, pushes its image together with the marker
 * colour, and reads the measurements back from the stack. The stack carries its grabs and its best
 * width over from one push to the next, so the order of pushes within a test matters.
 */
#include <gtest/gtest.h>

#include "CFocusAidStack.h"

#include <cmath>
#include <string>

namespace {
constexpr int kSide = 74;
constexpr uint32_t kMarker = 0x00FF0000;

// Repeats v in the three colour bytes; v must lie in 0 to 255, since a larger one would spill into
// the next channel.
uint32_t Grey(int v)
{
    return static_cast<uint32_t>(v << 16 | v << 8 | v);
}

// A square of one grey level; pixels are then set from the picture's top-left corner.
struct Square {
    explicit Square(int level = 0)
    {
        image.Create(kSide, kSide);
        image.Clear(Grey(level));
    }
    // Rows are stored bottom-up: y = 0 goes to the last stored row, at index 73 * 74 + x = 5402 +
    // x.
    void Set(int x, int y, int v) { image.GetPixels()[(kSide - 1 - y) * kSide + x] = Grey(v); }
    int At(const CBitmapEx& other, int x, int y) const
    {
        return static_cast<int>(other.GetPixels()[(kSide - 1 - y) * kSide + x] & 0xFFFFFF);
    }
    CBitmapEx image;
};

void PaintGaussianStar(Square& s, double sigma, double cx, double cy, double amplitude)
{
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            s.Set(x, y, static_cast<int>(std::lround(amplitude * std::exp(-r2 / (2 * sigma * sigma)))));
        }
}
}  // namespace

TEST(CFocusAidStack, MeasuresAGaussianStarAtItsTrueWidth)
{
    CFocusAidStack stack(5);
    Square star;
    PaintGaussianStar(star, 2.0, 37.0, 37.0, 240.0);
    ASSERT_TRUE(stack.Push(star.image, kMarker));
    EXPECT_EQ(stack.Peak(), 240);
    // A Gaussian is about 2.355 sigma wide at half height, so sigma 2.0 gives 4.71; half a pixel
    // of slack allows for whole-pixel sampling.
    EXPECT_NEAR(stack.Fwhm(), 2.0 * std::sqrt(2.0 * std::log(2.0)) * 2.0, 0.5);
    EXPECT_EQ(stack.Best(), stack.Fwhm());
    EXPECT_EQ(stack.BestRow(), 37);
    EXPECT_EQ(stack.Sat(), 1);
    EXPECT_GT(stack.FScr(), 9);
}

TEST(CFocusAidStack, SinglePixelFlatLevelsAndMissingEdges)
{
    // Levels 90 and 91 lie on either side of the star limit. At 91 all 74 * 74 = 5476 pixels enter
    // FScr, while Sat stays at 74, one row's worth. A star without an edge on both sides still
    // counts but has width 0.0.
    const struct {
        const char* name;
        int level;                 // the whole square
        int x, y, v;               // one pixel on top, v 0 for none
        bool star;
        int fscr, peak, sat;
        double fwhm, best;         // best starting from 3.0
    } cases[] = {
        {"single pixel 200", 0, 30, 20, 200, true, 1, 200, 1, 1.0, 1.0},
        {"flat 90 is no star", 90, 0, 0, 0, false, 0, 90, kSide, 0.0, 3.0},
        {"flat 91 counts, no edges", 91, 0, 0, 0, true, kSide * kSide, 91, kSide, 0.0, 0.0},
        {"star cut by the right side", 0, kSide - 1, 10, 200, true, 1, 200, 1, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        CFocusAidStack stack(1);
        // Starting from 3.0 tells a best that was left alone apart from one that was replaced.
        stack.SetBest(3.0);
        Square s(c.level);
        if (c.v)
            s.Set(c.x, c.y, c.v);
        EXPECT_EQ(stack.Push(s.image, kMarker), c.star) << c.name;
        EXPECT_EQ(stack.FScr(), c.fscr) << c.name;
        EXPECT_EQ(stack.Peak(), c.peak) << c.name;
        EXPECT_EQ(stack.Sat(), c.sat) << c.name;
        EXPECT_DOUBLE_EQ(stack.Fwhm(), c.fwhm) << c.name;
        EXPECT_DOUBLE_EQ(stack.Best(), c.best) << c.name;
    }
}

TEST(CFocusAidStack, BestRowTiesGoToTheLargerSumThenTheEarlierRow)
{
    CFocusAidStack stack(1);
    Square s;
    s.Set(30, 10, 200);
    s.Set(30, 20, 200);
    ASSERT_TRUE(stack.Push(s.image, kMarker));
    EXPECT_EQ(stack.BestRow(), 10);
    // Both rows still peak at 200, but row 20 now sums to 250 against 200 and wins although it
    // comes later.
    s.Set(31, 20, 50);
    ASSERT_TRUE(stack.Push(s.image, kMarker));
    EXPECT_EQ(stack.BestRow(), 20);
}

TEST(CFocusAidStack, EdgeTicksOnlyAbovePeak100AndAfterTheMeasurement)
{
    // Both values pass the star limit of 90, so only the ticks differ between the two rounds.
    for (int peak : {100, 101}) {
        CFocusAidStack stack(1);
        Square s;
        s.Set(36, 12, peak);
        s.Set(37, 12, peak);
        ASSERT_TRUE(stack.Push(s.image, kMarker));
        const bool ticks = peak > 100;
        // The ticks cover eight pixels at each end of the best row, 0 to 7 and 66 to 73.
        for (int x : {0, 7, kSide - 8, kSide - 1})
            EXPECT_EQ(s.At(stack.WorkImage(), x, 12), ticks ? static_cast<int>(kMarker) : 0) << peak << " x " << x;
        EXPECT_EQ(s.At(stack.WorkImage(), 8, 12), 0);
        EXPECT_EQ(s.At(stack.WorkImage(), 36, 12), static_cast<int>(Grey(peak)));
        // The ticks share row 12 with the star, so a width of exactly 2.0 shows that they did not
        // enter the measurement.
        EXPECT_DOUBLE_EQ(stack.Fwhm(), 2.0);
    }
}

TEST(CFocusAidStack, StillPicturesHoldOneGrabLiveViewAveragesTheLastN)
{
    CFocusAidStack stack(3);
    Square dim;
    dim.Set(20, 20, 120);
    Square bright;
    bright.Set(20, 20, 240);
    for (int i = 0; i < 4; ++i)
        stack.Push(bright.image, kMarker);
    EXPECT_EQ(stack.FrameCount(), 1);
    EXPECT_EQ(stack.Peak(), 240);

    stack.SetLiveView(true);
    stack.Push(dim.image, kMarker);
    // The still grab is kept when live view starts, so the mean is (240 + 120) / 2 = 180.
    EXPECT_EQ(stack.FrameCount(), 2);
    EXPECT_EQ(stack.Peak(), 180);
    stack.Push(dim.image, kMarker);
    stack.Push(dim.image, kMarker);
    EXPECT_EQ(stack.FrameCount(), 3);
    EXPECT_EQ(stack.Peak(), 120) << "the bright grab left the ring";

    CBitmapEx other;
    // The wrong size alone must cause the refusal, so this picture is bright enough to pass as a
    // star.
    other.Create(10, 10);
    other.Clear(Grey(255));
    EXPECT_FALSE(stack.Push(other, kMarker));
    EXPECT_EQ(stack.FrameCount(), 3);

    stack.Reset(true);
    EXPECT_EQ(stack.FrameCount(), 0);
    EXPECT_GT(stack.Best(), 0.0) << "an auto-focus run keeps its best";
    stack.Reset(false);
    EXPECT_EQ(stack.Best(), 0.0);
}

TEST(CFocusAidStack, StackSizeStaysWithinOneToFortyOneAndEmptiesTheRing)
{
    CFocusAidStack stack(0);
    EXPECT_EQ(stack.StackSize(), 1);
    stack.SetLiveView(true);
    Square s;
    s.Set(5, 5, 200);
    stack.Push(s.image, kMarker);
    EXPECT_EQ(stack.SetStackSize(99), 41);
    // Changing the size drops the grab pushed above.
    EXPECT_EQ(stack.FrameCount(), 0);
    EXPECT_EQ(stack.SetStackSize(-4), 1);

    char text[8];
    for (auto [size, label] : {std::pair{9, "# 9"}, std::pair{10, "#10"}, std::pair{1, "# 1"}, std::pair{41, "#41"}}) {
        CFocusAidStack::FormatStackLabel(size, text, sizeof text);
        EXPECT_STREQ(text, label);
    }
}
