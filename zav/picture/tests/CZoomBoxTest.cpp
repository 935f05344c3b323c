// The zoom box's placing rules, its zoom steps and its outline on a memory DC.
#include "CZoomBox.h"
#include "UiTestSupport.h"

#include "CUiHost.h"

#include <gtest/gtest.h>

namespace {

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

// A 100 x 80 box over a 500 x 400 area.
CZoomBox BoxOverArea()
{
    CZoomBox box;
    box.SetGeometry(1, 1, 101, 81, 0, 0, 500, 400);
    return box;
}

}  // namespace

TEST(CZoomBox, PlacesTheBoxAroundTheClickWithinTheArea)
{
    struct Case {
        POINT click;
        RECT expected;
    } cases[] = {
        {{10, 10}, {2, 2, 102, 82}},          // near the top-left: 2 pixels off the edges
        {{250, 200}, {200, 160, 300, 240}},   // centred on the click
        {{450, 360}, {400, 320, 500, 400}},   // just fits: touches the right and bottom edges
        {{490, 395}, {400, 320, 500, 400}},   // beyond: ends at the area's width and height
        {{50, 40}, {0, 0, 100, 80}},          // exactly half a box from the edge: no 2-pixel margin
    };
    for (const Case& c : cases) {
        CZoomBox box = BoxOverArea();
        box.Place(nullptr, &c.click);
        const RECT& r = box.Box();
        EXPECT_EQ(r.left, c.expected.left) << c.click.x;
        EXPECT_EQ(r.top, c.expected.top) << c.click.y;
        EXPECT_EQ(r.right, c.expected.right) << c.click.x;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.click.y;
    }
}

TEST(CZoomBox, PaintingPlacesAroundTheLastClickedCentre)
{
    CZoomBox box = BoxOverArea();
    const POINT click = {490, 395};
    box.Place(nullptr, &click);
    // The new box's middle is the centre now, so placing again without a point keeps the box.
    box.SetGeometry(400, 320, 500, 400, 0, 0, 500, 400);
    box.Place(nullptr, nullptr);
    EXPECT_EQ(box.Box().left, 400);
    EXPECT_EQ(box.Box().top, 320);
}

TEST(CZoomBox, StepsThroughTheCameraZoomAndHidesAtTheLargest)
{
    CZoomBox box = BoxOverArea();
    EXPECT_STREQ(box.Label(), "+5x");
    EXPECT_TRUE(box.IsVisible());
    box.ZoomOut();   // at the fitted view: nothing
    EXPECT_EQ(box.Step(), 0);
    EXPECT_STREQ(box.Label(), "+5x");

    box.ZoomIn();
    EXPECT_EQ(box.Step(), 5);
    EXPECT_STREQ(box.Label(), "+10x");
    EXPECT_TRUE(box.IsVisible());
    box.ZoomIn();
    EXPECT_EQ(box.Step(), 10);
    EXPECT_FALSE(box.IsVisible());
    EXPECT_FALSE(box.IsActive());
    box.ZoomIn();   // at the largest: nothing
    EXPECT_EQ(box.Step(), 10);

    // A hidden box is not moved by a click.
    const POINT click = {250, 200};
    box.Place(nullptr, &click);
    EXPECT_EQ(box.Box().left, 1);

    box.ZoomOut();
    EXPECT_EQ(box.Step(), 5);
    EXPECT_STREQ(box.Label(), "+10x");
    EXPECT_TRUE(box.IsVisible());
    EXPECT_TRUE(box.IsActive());
    box.ZoomOut();
    EXPECT_STREQ(box.Label(), "+5x");
}

TEST(CZoomBox, DrawsItsOutlineWithAGapForTheLabel)
{
    MemoryCanvas canvas(500, 400, RGB(0, 0, 0));
    CZoomBox box = BoxOverArea();
    const POINT click = {250, 200};
    box.Place(canvas.Dc(), &click);
    const COLORREF outline = Word(49);
    EXPECT_EQ(canvas.Px(200, 200), outline);   // left side
    EXPECT_EQ(canvas.Px(300, 200), outline);   // right side
    EXPECT_EQ(canvas.Px(250, 240), outline);   // bottom side
    EXPECT_EQ(canvas.Px(210, 160), outline);   // top side left of the label
    EXPECT_EQ(canvas.Px(297, 160), outline);   // top side right of the label
    EXPECT_EQ(canvas.Px(250, 200), RGB(0, 0, 0));
    // Somewhere in the gap the top line is not drawn.
    int gapPixels = 0;
    for (int x = 260; x < 295; ++x)
        gapPixels += canvas.Px(x, 160) != outline;
    EXPECT_GT(gapPixels, 0);
}
