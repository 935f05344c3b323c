// The object-size ellipse: its turn and size for the picture rectangle, and an outline that changes no
// pixel but its own.
#include "CMaskEllipse.h"
#include "UiTestSupport.h"

#include "CUiHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Looks up a colour in the current UI palette, so the outline check follows the palette instead of
// a fixed colour.
COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

// Sizes and scale must be in place before SetGeometry, which derives the turn and the box from
// them. One scale serves both axes, so equal sizes give a circle.
CMaskEllipse Ellipse(float a, float b, float scale)
{
    CMaskEllipse ellipse;
    ellipse.m_ScaleX = scale;
    ellipse.m_ScaleY = scale;
    ellipse.m_SizeA = a;
    ellipse.m_SizeB = b;
    return ellipse;
}

}  // namespace

TEST(CMaskEllipse, TurnsOnlyWhenTheSizesDifferAndTheLargerSizeLiesAcross)
{
    // 130000 is the squared diagonal, 300² + 200², and 40000 is 200². The quotient is about 0.846,
    // which makes the angle about 0.281 radians, or 16.1 degrees.
    const double angle = 0.5 * std::acos((2.0 * 130000 - 40000) / (2.0 * 130000));   // 300 x 200
    struct Case {
        float a, b;
        bool rotated;
        double sine;
    } cases[] = {
        {10, 10, false, 0.0},
        {20, 10, true, std::sin(angle)},
        {10, 20, true, -std::sin(angle)},
    };
    for (const Case& c : cases) {
        CMaskEllipse ellipse = Ellipse(c.a, c.b, 2.0f);
        // The pair -1, -1 stands for no given centre: the ellipse then sits in the middle of the
        // rectangle, at (150, 100).
        ellipse.SetGeometry(0, 0, 300, 200, -1, -1);
        EXPECT_TRUE(ellipse.IsValid());
        EXPECT_EQ(ellipse.IsRotated(), c.rotated) << c.a << "x" << c.b;
        if (!c.rotated)
            continue;
        const XFORM& x = ellipse.Rotation();
        // eM12 and eM21 carry the sine with opposite signs, as a pure rotation needs. Swapping the
        // two sizes turns the ellipse the other way by the same angle.
        EXPECT_NEAR(x.eM12, c.sine, 1e-6);
        EXPECT_NEAR(x.eM21, -c.sine, 1e-6);
        EXPECT_NEAR(x.eM11, std::cos(angle), 1e-6);
        // The turn keeps the centre (150, 100) where it is.
        EXPECT_NEAR(150 * x.eM11 + 100 * x.eM21 + x.eDx, 150, 1e-3);
        EXPECT_NEAR(150 * x.eM12 + 100 * x.eM22 + x.eDy, 100, 1e-3);
        // The larger size lies across: both orders give the same box.
        EXPECT_EQ(ellipse.m_SizeA, 20);
        // SetGeometry has written the swapped sizes back into the fields, so 10 x 20 now reads 20
        // x 10. The box describes the ellipse before its turn: 20 x 2 = 40 wide and 10 x 2 = 20
        // high around (150, 100).
        EXPECT_EQ(ellipse.BoundingBox().left, 130);
        EXPECT_EQ(ellipse.BoundingBox().right, 170);
        EXPECT_EQ(ellipse.BoundingBox().top, 90);
        EXPECT_EQ(ellipse.BoundingBox().bottom, 110);
    }
}

TEST(CMaskEllipse, BoundingBoxIsTruncatedAroundTheGivenCentre)
{
    CMaskEllipse ellipse = Ellipse(3, 3, 1.5f);
    // The centre is (10 + 100, 20 + 50) = (110, 70) and the half size 3 x 1.5 / 2 = 2.25.
    // Vertically that gives 67.75 and 72.25, cut to 67 and 72.
    ellipse.SetGeometry(10, 20, 310, 220, 100, 50);   // centre relative to (10, 20)
    const RECT& box = ellipse.BoundingBox();
    EXPECT_EQ(box.left, 107);     // 110 - 2.25
    EXPECT_EQ(box.right, 112);    // 110 + 2.25
    EXPECT_EQ(box.top, 67);
    EXPECT_EQ(box.bottom, 72);
}

TEST(CMaskEllipse, EmptySizesAndAnEmptyRectangleGiveNoOutlineAndNoFault)
{
    CMaskEllipse empty = Ellipse(0, 0, 2.0f);
    empty.SetGeometry(0, 0, 300, 200, -1, -1);
    EXPECT_EQ(empty.BoundingBox().left, empty.BoundingBox().right);
    EXPECT_EQ(empty.BoundingBox().top, empty.BoundingBox().bottom);

    // A rectangle without a diagonal: no turn rather than a division by zero.
    EXPECT_EQ(CMaskEllipse::RotationAngle(0, 0), 0.0);
    CMaskEllipse flat = Ellipse(20, 10, 2.0f);
    flat.SetGeometry(0, 0, 0, 0, -1, -1);
    EXPECT_FALSE(std::isnan(flat.Rotation().eM11));
    // A rotation by zero has cosine 1, so the unequal sizes cause no turn here.
    EXPECT_EQ(flat.Rotation().eM11, 1.0f);
    MemoryCanvas canvas(10, 10);
    flat.Draw(canvas.Dc());   // nothing to draw on, nothing drawn
    EXPECT_EQ(canvas.Px(5, 5), RGB(1, 2, 3));
}

TEST(CMaskEllipse, ChangesOnlyItsOutlinePixels)
{
    // Size 20 x 20 tests the unturned circle, 20 x 10 the turned ellipse.
    for (float b : {20.0f, 10.0f}) {
        MemoryCanvas canvas(300, 200);
        // Colours vary by column and can be recomputed from x, so the scan below recognises an
        // untouched pixel without keeping a copy of the picture.
        for (int x = 0; x < 300; ++x)
            canvas.Dc().FillSolidRect(x, 0, 1, 200, RGB(x % 200, 40 + x % 50, 100));
        CMaskEllipse ellipse = Ellipse(20, b, 4.0f);
        ellipse.SetGeometry(0, 0, 300, 200, -1, -1);
        ellipse.Draw(canvas.Dc());
        const COLORREF outline = Word(48);
        int changed = 0;
        int foreign = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 300; ++x) {
                const COLORREF pixel = canvas.Px(x, y);
                if (pixel == RGB(x % 200, 40 + x % 50, 100))
                    continue;
                ++changed;
                // Counts changed pixels that differ from the outline colour, such as blended edges
                // or a wrongly coloured fill.
                foreign += pixel != outline;
            }
        }
        // Guards against an empty result: if nothing were drawn, the foreign count would be zero
        // as well.
        EXPECT_GT(changed, 100) << b;
        EXPECT_EQ(foreign, 0) << b;
        EXPECT_EQ(canvas.Px(150, 100), RGB(150, 40, 100)) << b;   // the inside shows the picture
    }
}
