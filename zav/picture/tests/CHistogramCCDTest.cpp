// The CCD histogram's columns and its black and white points, moved by the buttons and set by a right
// click, with a real CCD frame whose levels map 16 to a display pixel.
#include "CHistogramCCD.h"
#include "FakeHistogramHost.h"
#include "UiTestSupport.h"

#include "CUiHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

// Levels 0..6144 on the 384-pixel display: 16 levels a pixel, a coarse step is 16 pixels.
std::unique_ptr<CImageCCD> Frame(int blackPosition, int whitePosition)
{
    // 6144 levels over 384 pixels make 16 levels a pixel, so a position of 100 is level 1600.
    // Points and levels in the tests are converted by this factor.
    auto frame = std::make_unique<CImageCCD>(nullptr);
    frame->m_LowLevel = 0;
    frame->m_HighLevel = 6144;
    frame->m_UsedRange = 6144;
    frame->m_Black = blackPosition * 16;
    frame->m_White = whitePosition * 16;
    // make_unique zeroes the array, so columns a test doesn't fill are empty bins.
    frame->m_pDisplayHistogram = std::make_unique<int[]>(384);
    frame->m_DisplayMax = 10000;
    return frame;
}

// Holds the fake host, an optional frame and the window under test. Members are destroyed in
// reverse order, so the window goes before the frame and the host it works with.
class CHistogramCCDPoints : public ::testing::Test {
protected:
    // The settings and the frame must be in place before the window is built, because its points
    // start from them. A second call in one test replaces the frame and the window but keeps the
    // host, whose save and show counters run on.
    void Start(int black, int white, bool withFrame = true)
    {
        host.settings.m_CCDHistBlack = black;
        host.settings.m_CCDHistWhite = white;
        if (withFrame) {
            frame = Frame(black, white);
            host.frame = frame.get();
        }
        window = std::make_unique<CHistogramCCD>(host);
    }

    FakeHistogramHost host;
    std::unique_ptr<CImageCCD> frame;
    std::unique_ptr<CHistogramCCD> window;
};

}  // namespace

TEST(CHistogramCCD, ColumnHeightsScaleToTheFramesMaximum)
{
    struct Case {
        int count, maximum, expected;
    } cases[] = {
        {0, 10000, 0},        // an empty bin draws nothing
        {1, 10000, 1},        // a non-empty bin draws at least one pixel
        {10000, 10000, 110},  // the maximum fills the band
        {5000, 10000, 55},
        {4999, 10000, 54},    // truncated
        {5, 0, 0},            // no maximum: nothing to scale by
    };
    // The band is 110 pixels high: 4999 x 110 / 10000 = 54.99 is cut to 54, while a count of 1
    // gives 0.01 and is raised to 1.
    for (const Case& c : cases)
        EXPECT_EQ(CHistogramCCD::ColumnHeight(c.count, c.maximum), c.expected) << c.count << "/" << c.maximum;
}

TEST_F(CHistogramCCDPoints, PointsStartFromTheSettings)
{
    Start(20, 300);
    EXPECT_EQ(window->BlackPoint(), 20);
    EXPECT_EQ(window->WhitePoint(), 300);
    EXPECT_TRUE(window->SettingWhite());
    EXPECT_FALSE(window->FineSteps());
}

TEST_F(CHistogramCCDPoints, MovingBlackPastWhiteKeepsSixPixelsBelowIt)
{
    Start(100, 104);
    // A coarse step would take black from 100 to 116, past white at 104, so black stops at 104 - 6
    // = 98 and white stays. Both points are saved together, in one save.
    window->OnBlackUp();
    EXPECT_EQ(window->BlackPoint(), 98);
    EXPECT_EQ(host.savedBlack, 98);
    EXPECT_EQ(host.savedWhite, 104);
    EXPECT_EQ(host.saves, 1);
    EXPECT_EQ(host.shows, 1);
    EXPECT_EQ(host.lastShown, frame.get());
}

TEST_F(CHistogramCCDPoints, ButtonsMoveTheFramesLevelsByCoarseOrFineSteps)
{
    Start(100, 300);
    window->OnBlackUp();
    EXPECT_EQ(window->BlackPoint(), 116);
    // The level follows the point: 116 x 16 = 1856.
    EXPECT_EQ(frame->m_Black, 1856);
    window->OnStepSize();
    EXPECT_TRUE(window->FineSteps());
    EXPECT_STREQ(window->StepCaption(), "Fine");
    EXPECT_STREQ(window->ArrowCaption(0), "<");
    EXPECT_STREQ(window->ArrowCaption(3), ">");
    // A fine step is one display pixel, which is 16 levels of this frame.
    window->OnWhiteDown();
    EXPECT_EQ(window->WhitePoint(), 299);
    EXPECT_EQ(frame->m_White, 300 * 16 - 16);
    window->OnStepSize();
    EXPECT_STREQ(window->StepCaption(), "Coarse");
    EXPECT_STREQ(window->ArrowCaption(1), ">>");
    // Down past the lowest level stays at 0.
    for (int i = 0; i < 10; ++i)
        window->OnBlackDown();
    // From 116, seven coarse steps reach 4 and the eighth is held at 0; the remaining presses
    // check that it stays there.
    EXPECT_EQ(window->BlackPoint(), 0);
    EXPECT_EQ(frame->m_Black, 0);
    // White moved down onto black pushes black below it.
    Start(100, 110);
    // White goes from 110 to 94, below black at 100. The point being moved wins here, so black is
    // pushed to 94 - 6 = 88.
    window->OnWhiteDown();
    EXPECT_EQ(window->WhitePoint(), 94);
    EXPECT_EQ(window->BlackPoint(), 88);
    EXPECT_EQ(host.savedWhite, 94);
}

TEST_F(CHistogramCCDPoints, RightClickSetsTheChosenPointAndStretches)
{
    Start(0, 300);
    // The band starts at x = 6, so x = 2 is position -4. Black is already at 0 and can't make
    // room, so white ends six pixels above it.
    window->SetPointAt(2, 50);   // "Set White" chosen at creation; position -4 meets black 0
    EXPECT_EQ(window->WhitePoint(), 6);
    EXPECT_EQ(host.savedWhite, 6);
    EXPECT_EQ(host.shows, 1);

    window->SetPointAt(200, 125);   // below the band and its markers: nothing
    window->SetPointAt(200, 2);     // above the band: nothing
    EXPECT_EQ(window->WhitePoint(), 6);
    EXPECT_EQ(host.saves, 1);
    // Row 124 is the last one that counts, as 125 above was ignored; 500 - 6 = 494 is held at 384.
    window->SetPointAt(500, 124);   // beyond the band: the right end
    EXPECT_EQ(window->WhitePoint(), 384);

    window->OnSetBlack();
    EXPECT_FALSE(window->SettingWhite());
    // Row 3 is the first that counts, and 106 - 6 gives position 100.
    window->SetPointAt(106, 3);
    EXPECT_EQ(window->BlackPoint(), 100);
    // The frame's levels follow the points.
    EXPECT_EQ(frame->m_Black, 1600);
    EXPECT_EQ(frame->m_White, 6144);
    window->SetPointAt(400, 60);    // past white: 6 below it
    EXPECT_EQ(window->BlackPoint(), 378);
    window->SetPointAt(0, 60);      // left of the band: 0
    EXPECT_EQ(window->BlackPoint(), 0);
}

TEST_F(CHistogramCCDPoints, WithoutAFrameOnlyTheRightClickWorks)
{
    Start(100, 200, false);
    // With no frame the buttons neither move a point nor save.
    window->OnBlackUp();
    window->OnWhiteDown();
    EXPECT_EQ(window->BlackPoint(), 100);
    EXPECT_EQ(window->WhitePoint(), 200);
    EXPECT_EQ(host.saves, 0);
    // The click still sets white to 156 - 6 = 150 and saves it, but with no frame there is nothing
    // to show again.
    window->SetPointAt(156, 50);
    EXPECT_EQ(window->WhitePoint(), 150);
    EXPECT_EQ(host.savedWhite, 150);
    EXPECT_EQ(host.shows, 0);

    MemoryCanvas canvas(CHistogramCCD::kWidth, CHistogramCCD::kHeight);
    window->DrawBand(canvas.Dc(), RECT{0, 0, CHistogramCCD::kWidth, CHistogramCCD::kHeight});
    EXPECT_STREQ(window->RangeText(), "Range : N/A");
    EXPECT_EQ(canvas.Px(6 + 50, 100), RGB(0, 0, 0));
}

TEST_F(CHistogramCCDPoints, DrawsTheFramesColumnsAndRange)
{
    Start(10, 300);
    // Against the frame's maximum of 10000 these counts should draw 1, 110 and 55 pixels.
    frame->m_pDisplayHistogram[50] = 1;
    frame->m_pDisplayHistogram[60] = 10000;
    frame->m_pDisplayHistogram[70] = 5000;
    MemoryCanvas canvas(CHistogramCCD::kWidth, CHistogramCCD::kHeight);
    window->DrawBand(canvas.Dc(), RECT{0, 0, CHistogramCCD::kWidth, CHistogramCCD::kHeight});
    EXPECT_STREQ(window->RangeText(), "Range : 0 - 6144");
    // Counts the pixels in the column colour over the band's 110 rows, 3 to 112; the 6 added to
    // the column is the band's left edge.
    auto height = [&](int column) {
        int count = 0;
        for (int y = 3; y < 113; ++y)
            count += canvas.Px(6 + column, y) == Word(3);
        return count;
    };
    EXPECT_EQ(height(50), 1);
    EXPECT_EQ(height(60), 110);
    EXPECT_EQ(height(70), 55);
    EXPECT_EQ(height(80), 0);
    // Columns grow upwards from row 112, so a column one pixel high leaves row 111 black.
    EXPECT_EQ(canvas.Px(6 + 50, 111), RGB(0, 0, 0));
    EXPECT_EQ(canvas.Px(6 + 50, 112), Word(3));
}

TEST_F(CHistogramCCDPoints, WindowTakesCommandsAndRightClicksAndExpandsByARow)
{
    Start(0, 300);
    TestParent parent;
    ASSERT_TRUE(parent.CreateTopLevel());
    ASSERT_TRUE(window->CreateIn(&parent));
    CRect rect;
    window->GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), CHistogramCCD::kWidth);
    EXPECT_EQ(rect.Height(), CHistogramCCD::kHeight);

    // SendMessage returns only after the window has handled the message, so the result can be
    // checked at once. The click is the one that gave 6 in the direct call to SetPointAt.
    window->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(2, 50));
    EXPECT_EQ(window->WhitePoint(), 6);
    window->SendMessage(WM_COMMAND, MAKEWPARAM(CHistogramCCD::IdSetBlack, BN_CLICKED), 0);
    EXPECT_FALSE(window->SettingWhite());
    window->SendMessage(WM_COMMAND, MAKEWPARAM(CHistogramCCD::IdStepSize, BN_CLICKED), 0);
    char caption[16] = {};
    // The caption is read from the button itself, which shows that the step change reached the
    // control and not just the window's own state.
    GetDlgItemTextA(window->m_hWnd, CHistogramCCD::IdBlackUp, caption, sizeof caption);
    EXPECT_STREQ(caption, ">");

    // The same command both expands and collapses: the first adds kExpandHeight, the second takes
    // it away again.
    window->SendMessage(WM_COMMAND, MAKEWPARAM(CHistogramCCD::IdExpand, BN_CLICKED), 0);
    window->GetWindowRect(&rect);
    EXPECT_EQ(rect.Height(), CHistogramCCD::kHeight + CHistogramCCD::kExpandHeight);
    window->SendMessage(WM_COMMAND, MAKEWPARAM(CHistogramCCD::IdExpand, BN_CLICKED), 0);
    window->GetWindowRect(&rect);
    EXPECT_EQ(rect.Height(), CHistogramCCD::kHeight);
    // Escape leaves the window to its toggle.
    window->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    EXPECT_TRUE(window->IsWindow());
}
