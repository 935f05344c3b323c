/*
 * Checks the pure rectangle arithmetic of CFramePlacement with tables of numbers; no window is
 * created. Full-screen placement pushes the frame's borders past the monitor's edges, and window
 * mode corrects a saved rectangle that does not fit its bounds. Both results pair a frame with a
 * view rectangle that starts at 0,0.
 */
#include "CFramePlacement.h"

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

TEST(CFramePlacement, FullScreenFrameHidesTheBordersOffTheMonitor)
{
    struct Case {
        CRect monitor;
        int fx, fy;
        CRect frame;
    };
    // The corner lies one and a half borders outside the monitor, cut toward zero, and three
    // borders are added to the size. In the second case left is -4.5, cut to -4, and the width is
    // 1280 + 9 = 1289, which puts right at 1285 rather than 1284.
    const Case cases[] = {
        {CRect(0, 0, 1920, 1080), 4, 4, CRect(-6, -6, 1926, 1086)},
        {CRect(0, 0, 1280, 1024), 3, 5, CRect(-4, -7, 1285, 1032)},    // -4.5 and -7.5 cut toward zero
        {CRect(1920, 0, 3200, 1024), 3, 3, CRect(1915, -4, 3204, 1029)},  // 1915.5 cut toward zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CFramePlacement::FullScreenRect(c.monitor, c.fx, c.fy), c.frame);
        const CFramePlacement::Result full = CFramePlacement::FullScreen(c.monitor, CRect(0, 0, 100, 50), c.fx, c.fy);
        EXPECT_EQ(full.frame, c.frame);
        // The view grows by one border each way: 100 by 50 with borders of 4 gives 104 by 54.
        EXPECT_EQ(full.view, CRect(0, 0, 100 + c.fx, 50 + c.fy));
    }
}

TEST(CFramePlacement, WindowModeKeepsAFittingRectangleAndPullsBackTheRest)
{
    const CRect screen(0, 0, 1920, 1080);
    const CRect second(1920, 0, 3200, 1024);
    struct Case {
        int x, y, w, h;
        CRect bounds;
        int osMajor;
        CRect frame;
        CRect view;
    };
    // Size is corrected first, each dimension alone: a width of 5000 becomes 950 while the height
    // of 600 stays. Then a frame that starts outside the bounds or reaches their right edge moves
    // to their corner in both directions: 920 + 1000 = 1920 goes to 0,0, but 919 + 1000 = 1919
    // stays. With major version 5 only the view grows, by 6 each way.
    const Case cases[] = {
        {100, 50, 1000, 600, screen, 10, CRect(100, 50, 1100, 650), CRect(0, 0, 1000, 600)},
        {0, 0, 950, 480, screen, 10, CRect(0, 0, 950, 480), CRect(0, 0, 950, 480)},
        {100, 50, 5000, 600, screen, 10, CRect(100, 50, 1050, 650), CRect(0, 0, 950, 600)},     // too wide
        {100, 50, 1000, 2000, screen, 10, CRect(100, 50, 1100, 530), CRect(0, 0, 1000, 480)},  // too high
        {920, 50, 1000, 600, screen, 10, CRect(0, 0, 1000, 600), CRect(0, 0, 1000, 600)},       // ends on the edge
        {919, 479, 1000, 600, screen, 10, CRect(919, 479, 1919, 1079), CRect(0, 0, 1000, 600)}, // just inside
        {-1, 50, 1000, 600, screen, 10, CRect(0, 0, 1000, 600), CRect(0, 0, 1000, 600)},
        {100, 50, 1000, 600, screen, 5, CRect(100, 50, 1100, 650), CRect(0, 0, 1006, 606)},   // XP family
        {100, 50, 1000, 600, second, 10, CRect(1920, 0, 2920, 600), CRect(0, 0, 1000, 600)},  // other monitor
        {2000, 10, 1000, 600, second, 10, CRect(2000, 10, 3000, 610), CRect(0, 0, 1000, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        const CFramePlacement::Result window = CFramePlacement::WindowMode(c.x, c.y, c.w, c.h, c.bounds, c.osMajor);
        EXPECT_EQ(window.frame, c.frame);
        EXPECT_EQ(window.view, c.view);
    }
}
