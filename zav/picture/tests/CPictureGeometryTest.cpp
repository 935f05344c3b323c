/*
 * Checks the static calculations of CPictureGeometry with plain rectangles and points, so no
 * window or image is needed. They cover where a still or live picture lands, which navigation
 * arrow is hit, how the visible part moves over a larger image, and the framing and collimation
 * aids. State such as the view centre and the arrows' visibility belongs to the caller, and
 * Navigate updates both in place. For that reason the navigation steps form a sequence in which
 * each result is the next one's start.
 */
#include <gtest/gtest.h>

#include "CPictureGeometry.h"

using G = CPictureGeometry;

TEST(CPictureGeometry, PlacesStillImagesByPreviewMode)
{
    const CRect area(0, 0, 1000, 800);
    struct Case {
        int w, h, mode;
        CRect target;
        bool centred;
    } cases[] = {
        {6000, 4000, G::kPreviewOn, CRect(0, 67, 1000, 733), false},       // landscape: 1000 x 666, top 67
        {4000, 6000, G::kPreviewOn, CRect(234, 0, 767, 800), false},       // portrait: 533 x 800, left 234
        {1250, 1000, G::kPreviewOn, CRect(0, 0, 1000, 800), false},        // the area's own aspect
        {200, 100, G::kPreviewOn, CRect(400, 350, 600, 450), true},        // small: 1:1, centred
        {200, 100, G::kPreviewOff, CRect(400, 350, 600, 450), true},
        {200, 100, G::kPreviewScroll, CRect(400, 350, 600, 450), true},
        {6000, 4000, G::kPreviewOff, CRect(0, 0, 1000, 800), false},       // Off stretches to the area
        {6000, 4000, G::kPreviewOneToOne, CRect(0, 0, 1000, 800), false},  // 1:1 keeps the area
    };
    for (const Case& c : cases) {
        // Size is decided before mode: an image smaller than the area stays 1:1 and centred in the
        // modes tried. For larger ones kPreviewOn keeps the aspect, e.g. 1000 x 4000/6000 = 666
        // after truncation, with (800 - 666)/2 = 67 above.
        const G::Placement p = G::PlaceStill(area, c.w, c.h, c.mode);
        EXPECT_EQ(c.target, p.target) << c.w << "x" << c.h << " mode " << c.mode << ": " << p.target.left << ","
                                      << p.target.top << "," << p.target.right << "," << p.target.bottom;
        EXPECT_EQ(c.centred, p.centred) << c.w << "x" << c.h << " mode " << c.mode;
    }
}

TEST(CPictureGeometry, LiveTargetKeepsTheFrameAspectWhenZoomed)
{
    const CRect client(0, 0, 1000, 800);
    // At level 1 the frame fills the client area, although its aspect is 1.5 and the area's 1.25.
    EXPECT_EQ(client, G::LiveTarget(client, 1056, 704, 1));
    // 800 / (704/1056) = 1200 wide, overhanging 100 on each side.
    EXPECT_EQ(CRect(-100, 0, 1100, 800), G::LiveTarget(client, 1056, 704, 5));
    // Levels 5 and 10 share one target, so the target doesn't depend on how far the view is zoomed
    // in.
    EXPECT_EQ(CRect(-100, 0, 1100, 800), G::LiveTarget(client, 1056, 704, 10));
}

TEST(CPictureGeometry, ArrowsHitTestsAndNavigation)
{
    const CRect r(0, 0, 1000, 800);
    const G::Arrows arrows = G::BuildArrows(r);
    // a = trunc(sqrt(2) x 21 / 2) = 14
    EXPECT_EQ(CPoint(500 + 14, 16), arrows.arrow[1][1]);
    EXPECT_EQ(CPoint(1000 - 14 - 4, 400 - 14), arrows.arrow[3][2]);
    EXPECT_EQ(CPoint(490, 390), arrows.square[0]);
    // Results 0 to 7 are the arrows, with 0 at the top-left, 3 at the right and 7 at the left; 8
    // is the square in the middle and -1 a miss.
    EXPECT_EQ(7, G::HitArrow(arrows, 8, 400));
    EXPECT_EQ(0, G::HitArrow(arrows, 5, 5));
    EXPECT_EQ(8, G::HitArrow(arrows, 500, 400));
    EXPECT_EQ(-1, G::HitArrow(arrows, 300, 300));

    const CPoint square[4] = {CPoint(0, 0), CPoint(10, 0), CPoint(10, 10), CPoint(0, 10)};
    EXPECT_TRUE(G::PointInPolygon(square, 5, 5, 4));
    // The left and top edges count as inside, the right and bottom edges as outside, so polygons
    // that share an edge don't both claim a point on it.
    EXPECT_TRUE(G::PointInPolygon(square, 0, 0, 4));
    EXPECT_FALSE(G::PointInPolygon(square, 10, 5, 4));
    EXPECT_FALSE(G::PointInPolygon(square, 5, 10, 4));

    // A 3000 x 2000 image in a 1000 x 800 area: the left arrow at the left edge stays there and hides.
    const CSize picture(1000, 800), image(3000, 2000);
    // The centre can range from half the picture to the image size less that half: x 500 to 2500,
    // y 400 to 1600. This start is therefore at the left edge, midway down.
    CPoint centre(500, 1000);
    std::array<bool, 8> visible;
    visible.fill(true);
    G::Navigate(7, false, picture, image, centre, visible);
    EXPECT_EQ(CPoint(500, 1000), centre);
    EXPECT_FALSE(visible[7]);
    EXPECT_TRUE(visible[0]) << "a corner arrow hides only when both its edges are reached";
    EXPECT_TRUE(visible[3]);
    // One click moves by half the picture width, 500 to 1000, and leaving the edge brings the left
    // arrow back.
    G::Navigate(3, false, picture, image, centre, visible);
    EXPECT_EQ(CPoint(1000, 1000), centre);
    EXPECT_TRUE(visible[7]);
    G::Navigate(4, true, picture, image, centre, visible);  // double click: jump to the bottom-right
    EXPECT_EQ(CPoint(2500, 1600), centre);
    EXPECT_FALSE(visible[3]);
    EXPECT_FALSE(visible[4]);
    EXPECT_FALSE(visible[5]);
    // The view is at the right edge but not at the top, so the top-right arrow still has somewhere
    // to go.
    EXPECT_TRUE(visible[2]);
    // The middle square returns to the image centre, 3000/2 and 2000/2, where no edge is reached.
    G::Navigate(8, false, picture, image, centre, visible);
    EXPECT_EQ(CPoint(1500, 1000), centre);
    for (bool shown : visible)
        EXPECT_TRUE(shown);

    // The image is exactly as high as the picture, so y has the single value 400; x is raised from
    // -50 to its minimum of 500.
    EXPECT_EQ(CPoint(500, 400), G::ClampScroll(CPoint(-50, 3000), picture, CSize(3000, 800)));
}

TEST(CPictureGeometry, FramingCrossLinesAndTurning)
{
    const CRect f(0, 0, 1000, 800);
    // The cross is two pairs of parallel lines, each 4 pixels from the centre: x 496 and 504, y
    // 396 and 404.
    const auto untilted = G::FramingCross(f, CPoint(500, 400), 0.0);
    EXPECT_EQ(CPoint(496, 1), untilted[0][0]);
    EXPECT_EQ(CPoint(496, 799), untilted[0][1]);
    EXPECT_EQ(CPoint(504, 1), untilted[1][0]);
    EXPECT_EQ(CPoint(1, 396), untilted[2][0]);
    EXPECT_EQ(CPoint(1000, 404), untilted[3][1]);

    // At 45 degrees the first line runs from the top edge to the bottom edge through (496, 404).
    const auto tilted = G::FramingCross(f, CPoint(500, 400), 45.0);
    for (const auto& line : tilted)
        for (const CPoint& end : line) {
            EXPECT_GE(end.x, f.left);
            EXPECT_LE(end.x, f.right);
            EXPECT_GE(end.y, f.top);
            EXPECT_LE(end.y, f.bottom);
        }
    // With slope 1 through (496, 404), y = 0 gives x = 496 - 404 = 92 and y = 800 gives 496 + 396
    // = 892. The x values get a pixel of tolerance for rounding, while y must lie on the edge.
    EXPECT_NEAR(92, tilted[0][0].x, 1);
    EXPECT_EQ(0, tilted[0][0].y);
    EXPECT_NEAR(892, tilted[0][1].x, 1);
    EXPECT_EQ(800, tilted[0][1].y);

    // Five units of difference between the last two arguments make one degree, and the result
    // wraps into a 90-degree range, since a cross turned by 90 degrees looks the same.
    EXPECT_DOUBLE_EQ(2.0, G::TurnAngle(80.0, 160, 100));  // 80 + 60/5 = 92 -> 2
    EXPECT_DOUBLE_EQ(88.0, G::TurnAngle(0.0, 100, 110));   // -2 -> 88
    EXPECT_DOUBLE_EQ(30.0, G::TurnAngle(20.0, 150, 100));
}

TEST(CPictureGeometry, CollimationCirclesAndCentreMoves)
{
    // A count of 5 yields four circles, each 15 smaller than the last; a count of 1 therefore
    // yields none.
    EXPECT_EQ((std::vector<double>{100, 85, 70, 55}), G::CollimationDiameters(100, 5, 15));
    EXPECT_TRUE(G::CollimationDiameters(100, 1, 15).empty());
    EXPECT_TRUE(G::CollimationDiameters(5, 5, 1).empty());
    // The series stops early: after 20 and 10 the next diameter would be 0, whatever count was
    // asked for.
    EXPECT_EQ((std::vector<double>{20, 10}), G::CollimationDiameters(20, 9, 10));

    // The sum is limited to 0 and the given maximum: 3 - 10 = -7 becomes 0, and 990 + 10 = 1000
    // becomes 996.
    EXPECT_EQ(0, G::MoveClamped(3, -10, 996));
    EXPECT_EQ(996, G::MoveClamped(990, 10, 996));
    EXPECT_EQ(13, G::MoveClamped(3, 10, 996));
}
