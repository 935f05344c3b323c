/*
 * Checks the gamma and brightness tables of CEffectChain, then feeds uniformly grey bitmaps
 * through Apply to see the negative, the two stacking modes and the focus score. Switches are set
 * before Apply, which changes the bitmap in place or updates what the chain keeps between frames.
 * That kept state makes the order of calls matter, so a fresh chain is built wherever a count or a
 * seed has to start from nothing.
 */
#include <gtest/gtest.h>

#include "CEffectChain.h"

#include <vector>

namespace {

// Gives the three colour channels the same level, for example 40 becomes 0x282828, so reading one
// channel is enough to know the result. A failed Create ends only this helper, not the calling
// test.
void FillGrey(CBitmapEx& image, int width, int height, uint8_t level)
{
    ASSERT_TRUE(image.Create(width, height));
    const uint32_t pixel = level * 0x010101u;
    for (int i = 0; i < width * height; ++i)
        image.GetPixels()[i] = pixel;
}

uint8_t Blue(const CBitmapEx& image) { return static_cast<uint8_t>(image.GetPixels()[0] & 0xFF); }

}  // namespace

TEST(CEffectChain, TablesFollowTheirFormulas)
{
    CEffectChain chain;
    chain.SetGamma(1.0);
    chain.SetBrightness(0.0);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(i, chain.GammaTable()[i]) << i;
        EXPECT_EQ(i, chain.BrightnessTable()[i]) << i;
    }
    // 100 doubles the level: 10 gives 20 and 127 gives 254, while 128 would give 256 and is held
    // at 255.
    chain.SetBrightness(100.0);
    EXPECT_EQ(254, chain.BrightnessTable()[127]);
    EXPECT_EQ(255, chain.BrightnessTable()[128]);
    EXPECT_EQ(20, chain.BrightnessTable()[10]);
    chain.SetGamma(2.0);
    EXPECT_EQ(0, chain.GammaTable()[0]);
    EXPECT_EQ(128, chain.GammaTable()[64]);  // 255 * sqrt(64/255) = 127.75
    EXPECT_EQ(255, chain.GammaTable()[255]);
}

TEST(CEffectChain, NegativeIsLeftOutInFocusModeAndUnderStacking)
{
    struct Case {
        bool focus, lvPlus, live;
        uint8_t expected;
    } cases[] = {
        {false, false, true, 255 - 40},
        {true, false, true, 40},
        {false, true, true, 40},
        {false, true, false, 255 - 40},  // still pictures have no stacking: the negative applies
    };
    for (const Case& c : cases) {
        CEffectChain chain;
        chain.m_Switches.negative = true;
        chain.m_Switches.focusScore = c.focus;
        chain.m_Switches.lvPlus = c.lvPlus;
        CBitmapEx frame;
        FillGrey(frame, 4, 4, 40);
        chain.Apply(frame, c.live, 20, 4, 4);
        EXPECT_EQ(c.expected, Blue(frame)) << c.focus << c.lvPlus << c.live;
    }
}

TEST(CEffectChain, LvStackCyclesThroughItsCount)
{
    CEffectChain chain;
    chain.m_Switches.lvStack = true;
    std::vector<int> counts;
    for (int frame = 1; frame <= 24; ++frame) {
        CBitmapEx p;
        FillGrey(p, 8, 8, 10);
        chain.Apply(p, true, 20, 8, 8);
        // The count is stored after each Apply, so counts[n] belongs to frame n + 1.
        counts.push_back(chain.StackCount());
    }
    // The first frame seeds, two fill A and B, then one add each frame until the count passes 20.
    EXPECT_EQ(1, counts[0]);
    EXPECT_EQ(3, counts[2]);
    EXPECT_EQ(21, counts[20]);
    EXPECT_EQ(0, counts[21]) << "k = 21 > 20 starts over";
    EXPECT_EQ(1, counts[22]);
    EXPECT_TRUE(chain.ShowsAccumulator());

    // A frame of another size ends the sum and starts over.
    CEffectChain sized;
    sized.m_Switches.lvStack = true;
    for (int frame = 0; frame < 4; ++frame) {
        CBitmapEx p;
        // The fourth frame is 6 wide while the size arguments stay 8 x 8, so it is the bitmap's
        // own size that ends the sum.
        FillGrey(p, frame < 3 ? 8 : 6, 8, 10);
        sized.Apply(p, true, 20, 8, 8);
    }
    EXPECT_EQ(0, sized.StackCount());
}

TEST(CEffectChain, LvPlusReseedsAfterASizeChange)
{
    CEffectChain chain;
    chain.m_Switches.lvPlus = true;
    CBitmapEx first, second, resized, next;
    FillGrey(first, 8, 8, 50);
    chain.Apply(first, true, 20, 8, 8);
    EXPECT_EQ(8, chain.Shown(first).GetWidth());
    FillGrey(second, 8, 8, 50);
    chain.Apply(second, true, 20, 8, 8);
    FillGrey(resized, 6, 6, 50);
    chain.Apply(resized, true, 20, 6, 6);
    EXPECT_EQ(8, chain.Shown(resized).GetWidth()) << "the mismatching frame only asks for a re-seed";
    FillGrey(next, 6, 6, 50);
    chain.Apply(next, true, 20, 6, 6);
    EXPECT_EQ(6, chain.Shown(next).GetWidth());
}

TEST(CEffectChain, FocusScoreIsTakenOncePerNewFrame)
{
    CEffectChain chain;
    EXPECT_EQ("Score: no data", chain.ScoreLabel());
    chain.m_Switches.focusScore = true;
    CBitmapEx p;
    FillGrey(p, 10, 10, 200);  // 300 bright samples in 100 pixels
    chain.Apply(p, true, 20, 10, 10);
    EXPECT_EQ("Score: no data", chain.ScoreLabel()) << "no new frame was marked";
    chain.MarkNewFrame();
    // The bitmap is still 10 x 10; the score's divisor comes from the size arguments, 1024 x 1024
    // = 1,048,576.
    chain.Apply(p, true, 20, 1024, 1024);
    EXPECT_EQ(300, chain.CurrentScore());
    EXPECT_EQ("Score: 28", chain.ScoreLabel());  // trunc(300 / 1,048,576 x 100,000 = 28.6)
    chain.MarkNewFrame();
    // A second marked frame moves the earlier score of 300 into PreviousScore.
    chain.Apply(p, true, 20, 1024, 1024);
    EXPECT_EQ(300, chain.PreviousScore());
    chain.ResetScore();
    EXPECT_EQ(-1, chain.CurrentScore());
    EXPECT_EQ("Score: no data", chain.ScoreLabel());
}
