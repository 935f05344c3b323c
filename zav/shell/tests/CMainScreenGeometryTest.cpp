/*
 * Pins the main screen's start-up arithmetic with tables of inputs and expected values. The
 * command line is first parsed to a raw number, which picks the status strip's caption and place;
 * clamping it gives the instance number. Picture size, relayout container and tool window places
 * are worked out from sizes, rectangles and a font step passed in as arguments, so these cases do
 * not depend on the real desktop.
 */
#include "CMainScreenGeometry.h"

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

TEST(CMainScreenGeometry, InstanceNumberComesFromTheFirstArgumentAndIsNeverBelowOne)
{
    struct Case {
        const char* commandLine;
        int raw;
        int instance;
    };
    // Parsing stops at the first character after the number, so "12 7" gives 12 and "3abc" gives
    // 3, while text that starts with no number gives 0. Leading blanks and a quote are skipped.
    // The raw value keeps its sign: -3 stays -3, and only InstanceNumber lifts it to 1.
    const Case cases[] = {{"", 0, 1},         {"0", 0, 1},       {"1", 1, 1},       {"3", 3, 3},
                          {"12 7", 12, 12},   {"3abc", 3, 3},    {"abc", 0, 1},     {"x.zav", 0, 1},
                          {"\"4\"", 4, 4},    {"-3", -3, 1},     {"  5  ", 5, 5}};
    for (const Case& c : cases) {
        const int raw = CMainScreenGeometry::RawInstanceArgument(c.commandLine);
        EXPECT_EQ(raw, c.raw) << c.commandLine;
        EXPECT_EQ(CMainScreenGeometry::InstanceNumber(raw), c.instance) << c.commandLine;
    }
}

TEST(CMainScreenGeometry, ApiPortFollowsTheInstanceUntilItWouldPass65535)
{
    EXPECT_EQ(CMainScreenGeometry::ApiPort(1), 21701);
    EXPECT_EQ(CMainScreenGeometry::ApiPort(3), 21703);
    // The port is 21700 plus the instance, so 43835 lands exactly on 65535. One more would be
    // 65536, which is no valid port, and the result is 0.
    EXPECT_EQ(CMainScreenGeometry::ApiPort(43835), 65535);
    EXPECT_EQ(CMainScreenGeometry::ApiPort(43836), 0);
    // 21700 plus the largest int does not fit into an int, so the limit has to hold without
    // relying on that sum.
    EXPECT_EQ(CMainScreenGeometry::ApiPort(2147483647), 0);
}

TEST(CMainScreenGeometry, StatusStripCaptionAndPlaceFollowTheRawArgument)
{
    struct Case {
        int raw;
        const char* caption;
        int left;
    };
    // 0 and 1 share the place but not the caption. From 1 on, an instance moves the strip 150
    // further right: 3 gives 500 + 2 * 150 = 800.
    const Case cases[] = {{0, "ZAV", 500}, {1, "ZAV [1]", 500}, {2, "ZAV [2]", 650}, {3, "ZAV [3]", 800}};
    for (const Case& c : cases) {
        CString caption;
        caption.Format(CMainScreenGeometry::StripCaptionFormat(c.raw), c.raw);
        EXPECT_EQ(caption, c.caption) << c.raw;
        EXPECT_EQ(CMainScreenGeometry::StripLeft(c.raw), c.left) << c.raw;
    }
}

TEST(CMainScreenGeometry, FourToThreeAndNarrowerScreensAreNarrow)
{
    // 4:3 is 1.33 and still counts as narrow, as does 1280 / 1024 = 1.25; 1680 / 1050 = 1.6 is
    // already wide.
    EXPECT_TRUE(CMainScreenGeometry::IsNarrowScreen(1600, 1200));
    EXPECT_TRUE(CMainScreenGeometry::IsNarrowScreen(1280, 1024));
    EXPECT_TRUE(CMainScreenGeometry::IsNarrowScreen(1024, 768));
    EXPECT_FALSE(CMainScreenGeometry::IsNarrowScreen(1920, 1080));
    EXPECT_FALSE(CMainScreenGeometry::IsNarrowScreen(1680, 1050));
}

TEST(CMainScreenGeometry, PictureIsThreeByTwoAndFitsWidthOrHeight)
{
    struct Case {
        int g;
        bool narrow;
        int right, bottom, title;
        bool startup;
        int width, height, frameHeight;
    };
    // Height bound: 890 - 18 = 872 high, and 872 * 1.5 = 1308 wide. Width bound: 12 comes off the
    // free width, so 1288 gives 1276, and 1276 / 1.5 is cut to 850. The frame is 18 higher than
    // the picture either way.
    const Case cases[] = {
        // 1920 - 300 - 171 = 1449 wide; 1449 / 1.5 = 966 > 1080 - 60 - 130 = 890: height bound.
        {0, false, 1920, 1080, 60, true, 1308, 872, 890},
        // Narrow: 1600 - 312 = 1288; 858 <= 1200 - 60 - 60 - 130 = 950: width bound.
        {0, true, 1600, 1200, 60, true, 1276, 850, 868},
        // A larger font step widens the margins: 1920 - 360 - 251 = 1309; 872 <= 890.
        {1, false, 1920, 1080, 60, true, 1297, 864, 882},
        // Relayout: 1920 - 300 - 171 = 1449 as well for g = 0.
        {0, false, 1920, 1080, 60, false, 1308, 872, 890},
        {1, false, 1600, 900, 50, false, 977, 651, 669},
    };
    for (const Case& c : cases) {
        const CMainScreenGeometry::Picture p =
            c.startup ? CMainScreenGeometry::StartupPicture(c.g, c.narrow, c.right, c.bottom, c.title)
                      : CMainScreenGeometry::RelayoutPicture(c.g, c.narrow, c.right, c.bottom, c.title);
        EXPECT_EQ(p.width, c.width) << c.right << "x" << c.bottom << " g " << c.g;
        EXPECT_EQ(p.height, c.height) << c.right << "x" << c.bottom << " g " << c.g;
        EXPECT_EQ(p.frameHeight, c.frameHeight) << c.right << "x" << c.bottom << " g " << c.g;
    }
}

TEST(CMainScreenGeometry, RelayoutContainerLeavesTheFrameEdges)
{
    const CRect desktop(0, 0, 1920, 1080);
    const CRect view(10, 20, 1010, 820);
    const CRect given(0, 0, 1000, 800);
    // Only the right and bottom edges move. With the flag set the given size loses 4 once; without
    // it the loss is 12 when the last argument is 6, and 17 and 20 when it is 5.
    EXPECT_EQ(CMainScreenGeometry::RelayoutContainer(true, &given, desktop, view, 4, 4, 6), CRect(0, 0, 996, 796));
    EXPECT_EQ(CMainScreenGeometry::RelayoutContainer(false, &given, desktop, view, 5, 5, 6), CRect(0, 0, 988, 788));
    EXPECT_EQ(CMainScreenGeometry::RelayoutContainer(false, &given, desktop, view, 5, 5, 5), CRect(0, 0, 983, 780));
    // Without a given rectangle the flag chooses the base: the desktop untouched, or the view
    // shortened by 17 on both axes.
    EXPECT_EQ(CMainScreenGeometry::RelayoutContainer(true, nullptr, desktop, view, 5, 5, 6), desktop);
    EXPECT_EQ(CMainScreenGeometry::RelayoutContainer(false, nullptr, desktop, view, 5, 5, 6),
              CRect(10, 20, 993, 803));
}

TEST(CMainScreenGeometry, ToolWindowsOpenBesideThePictureFrame)
{
    using G = CMainScreenGeometry;
    const CRect frame(200, 100, 1200, 800);
    const CRect status(10, 100, 160, 900);
    struct Case {
        G::ToolWindow window;
        bool narrow;
        int x, y, width, height, alpha;
        UINT templateId;
    };
    // The places hang on frame edges. The focus aid is centred, 200 + 500 - 150 = 550, and ends 21
    // above the frame's bottom: 624 + 155 = 779. The collimation aid ends 7 inside the corner: 945
    // + 248 = 1193. The histogram sits in the status area, 24 + 134 = 158, but on a narrow screen
    // moves to the frame's right edge: 1066 + 134 = 1200.
    const Case cases[] = {
        {G::kFocusAid, false, 550, 624, 300, 155, 254, 109},
        {G::kMagnifier, false, 221, 121, 317, 254, 254, 141},
        {G::kCollimationAid, false, 945, 617, 248, 176, 230, 110},
        {G::kHistogram, false, 24, 718, 134, 180, 230, 108},
        {G::kHistogram, true, 1066, 101, 134, 180, 230, 108},
        {G::kPlanetary, false, 903, 542, 290, 251, 255, 141},
        {G::kLensControl, false, 221, 729, 600, 50, 255, 114},
    };
    for (const Case& c : cases) {
        const CPoint origin = G::ToolWindowOrigin(c.window, frame, status, 1, c.narrow);
        const G::ToolWindowShape shape = G::ToolWindowShapeOf(c.window, 1);
        EXPECT_EQ(origin.x, c.x) << c.window;
        EXPECT_EQ(origin.y, c.y) << c.window;
        EXPECT_EQ(shape.width, c.width) << c.window;
        EXPECT_EQ(shape.height, c.height) << c.window;
        EXPECT_EQ(shape.alpha, c.alpha) << c.window;
        EXPECT_EQ(shape.templateId, c.templateId) << c.window;
    }
}
