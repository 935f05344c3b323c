/*
 * Checks the text lines and the outline that CFieldOfView computes from typed focal length, object
 * size, pixel size and sensor size. Inputs are raw strings, so blanks, bad numbers and "WxH" forms
 * are part of what is tested. ForDslr takes the sensor from a camera model, ForCcd from the typed
 * fields, and ForChoice picks between them. The last flag decides whether the normal lines are
 * produced; the outline does not depend on it.
 */
#include <gtest/gtest.h>

#include "CFieldOfView.h"
#include "CameraModelTable.h"

namespace {

CameraModelInfo Body(double widthMm, double heightMm, int widthPixels)
{
    // The braces zero the fields that are not set below, so no test depends on leftover values.
    CameraModelInfo body{};
    body.displayName = "Test Body";
    body.sensorWidthMm = widthMm;
    body.sensorHeightMm = heightMm;
    body.widthPixels = widthPixels;
    return body;
}

FovInputs Inputs(const char* focal, const char* objectSize = "", const char* pixel = "", const char* size = "")
{
    return FovInputs{focal, objectSize, pixel, size};
}

const CRect kClient(0, 0, 900, 600);

} // namespace

// The field in arcminutes is 3438 * sensor mm / focal mm: 3438 * 22.3 / 1000 = 76.667, printed as
// 1 degree 16 with the fraction cut off. Resolving is 76.667 * 60 / 5184 = 0.89 arcseconds per
// pixel. Blanks around the focal length are accepted.
TEST(CFieldOfView, DslrLinesAndOutline)
{
    FovResult result = CFieldOfView::ForDslr(Body(22.3, 14.9, 5184), Inputs(" 1000 ", "30x20"), kClient, true);
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_EQ(result.lines[0], "Test Body, sensor sizes in mm 22.3x14.9, crop factor 1.6, max resolution 5184 pixels");
    // The literal is split after \xB0 because a hex escape takes in following hex digits; "\xB016"
    // would be read as one oversized character.
    EXPECT_EQ(result.lines[1], "   FOV 1\xB0" "16' x 0\xB0" "51', Resolving 0.89\"/Pixel, Magnification 38x");
    ASSERT_TRUE(result.outlineValid);
    EXPECT_NEAR(result.outline.fieldWidth, 76.667, 0.01);
    EXPECT_NEAR(result.outline.fieldHeight, 51.226, 0.01);
    // Pixels per arcminute: the client width of 900 spans the whole field.
    EXPECT_NEAR(result.outline.scaleX, 900 / 76.667, 0.01);
    EXPECT_FLOAT_EQ(result.outline.objectWidth, 30);
    EXPECT_FLOAT_EQ(result.outline.objectHeight, 20);
    EXPECT_EQ(result.outline.centre.x, 450);
    EXPECT_EQ(result.outline.centre.y, 300);
}

TEST(CFieldOfView, DslrWithoutShowMakesNoLinesButTheOutline)
{
    // A single number as object size means a square, here 15 x 15.
    FovResult result = CFieldOfView::ForDslr(Body(22.3, 14.9, 5184), Inputs("1000", "15"), kClient, false);
    EXPECT_TRUE(result.lines.empty());
    ASSERT_TRUE(result.outlineValid);
    EXPECT_FLOAT_EQ(result.outline.objectWidth, 15);
    EXPECT_FLOAT_EQ(result.outline.objectHeight, 15);
}

// Empty, non-numeric, zero and negative focal lengths are treated alike: the sensor line stays, a
// hint replaces the computed line, and outlineValid is false.
TEST(CFieldOfView, MissingFocalLengthGivesTheHintAndKeepsTheOutline)
{
    struct Case {
        const char* focal;
    } cases[] = {{""}, {"abc"}, {"0"}, {"-50"}};
    for (const Case& c : cases) {
        FovResult dslr = CFieldOfView::ForDslr(Body(22.3, 14.9, 5184), Inputs(c.focal), kClient, true);
        ASSERT_EQ(dslr.lines.size(), 2u) << c.focal;
        EXPECT_EQ(dslr.lines[1], "Enter focal length, to compute FOV, Resolving and Magnification");
        EXPECT_FALSE(dslr.outlineValid);

        FovResult ccd = CFieldOfView::ForCcd(Inputs(c.focal, "", "5.4", "17.96x13.52"), kClient, true);
        ASSERT_EQ(ccd.lines.size(), 2u) << c.focal;
        EXPECT_EQ(ccd.lines[1], "Enter focal length, to compute FOV and Resolving");
        EXPECT_FALSE(ccd.outlineValid);
    }
}

// 17.96 mm at 5.4 micrometres is about 3326 pixels and 13.52 mm about 2504. Scaled to a width of
// 800, the height becomes 800 * 13.52 / 17.96 = 602.
TEST(CFieldOfView, CcdLinesAndFittedFrame)
{
    CRect image(10, 20, 810, 720);
    FovResult result = CFieldOfView::ForCcd(Inputs("1000", "", " 5.4 ", "17.96x13.52"), image, true);
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_EQ(result.lines[0], "Sensor sizes in mm 17.96x13.52, pixel size 5.40");
    EXPECT_EQ(result.lines[1], "   FOV 1\xB0" "1' x 0\xB0" "46', Resolving 1.11\"/Pixel");
    ASSERT_TRUE(result.outlineValid);
    // 3326 x 2504 pixels fitted to the 800-pixel width from the left-top corner.
    EXPECT_EQ(result.outline.area, CRect(10, 20, 810, 20 + 602));
    EXPECT_EQ(result.outline.centre.x, 410);
    // The centre is that of the whole image, (20 + 720) / 2 = 370, not that of the shorter fitted
    // frame.
    EXPECT_EQ(result.outline.centre.y, 370);
}

// Each case spoils one entry only, so the hint can be matched to its cause. One zero or negative
// side is enough to reject the sensor size.
TEST(CFieldOfView, CcdHintsAppearEvenWithoutShow)
{
    struct Case {
        const char* pixel;
        const char* size;
        const char* hint;
    } cases[] = {
        {"", "15", "Please enter CCD sensor pixel size."},
        {"0", "15", "Please enter CCD sensor pixel size."},
        {"-3", "15", "Please enter CCD sensor pixel size."},
        {"5.4", "", "Please enter CCD sensor dimensions."},
        {"5.4", "0x10", "Please enter CCD sensor dimensions."},
        {"5.4", "10x-1", "Please enter CCD sensor dimensions."},
    };
    for (const Case& c : cases) {
        FovResult result = CFieldOfView::ForCcd(Inputs("1000", "", c.pixel, c.size), kClient, false);
        ASSERT_EQ(result.lines.size(), 1u) << c.pixel << " " << c.size;
        EXPECT_EQ(result.lines[0], c.hint);
        EXPECT_FALSE(result.outlineValid);
    }
}

TEST(CFieldOfView, OneNumberIsASquareSensor)
{
    // 15 mm at 5 micrometres is 3000 pixels a side; the square is limited by the height, giving
    // 600 x 600.
    FovResult result = CFieldOfView::ForCcd(Inputs("500", "", "5", "15"), CRect(0, 0, 800, 600), false);
    ASSERT_TRUE(result.outlineValid);
    EXPECT_EQ(result.outline.area, CRect(0, 0, 600, 600));
    EXPECT_FLOAT_EQ(result.outline.fieldWidth, result.outline.fieldHeight);
}

// The frame keeps its proportions and the image's left-top corner. 3000 x 2000 in a 900 x 300 box
// would need a height of 600 at full width, so the height rules instead and the width becomes 300
// * 3000 / 2000 = 450.
TEST(CFieldOfView, SensorFrameFitting)
{
    struct Case {
        CRect image;
        double w, h;
        CRect expected;
    } cases[] = {
        {CRect(0, 0, 900, 600), 3000, 2000, CRect(0, 0, 900, 600)},    // landscape, exact
        {CRect(0, 0, 900, 600), 3000, 1000, CRect(0, 0, 900, 300)},    // wide sensor keeps the width
        {CRect(5, 5, 905, 605), 2000, 3000, CRect(5, 5, 405, 605)},    // portrait keeps the height
        {CRect(0, 0, 900, 300), 3000, 2000, CRect(0, 0, 450, 300)},    // landscape too tall for the box
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFieldOfView::FitSensorFrame(c.image, c.w, c.h), c.expected);
}

// The "CCD Camera" entry uses the typed sensor data even though a body is passed; another entry
// needs the body, and a null one gives an empty result.
TEST(CFieldOfView, ChoiceRoutesByTheEntryText)
{
    CameraModelInfo body = Body(22.3, 14.9, 5184);
    FovInputs inputs = Inputs("1000", "", "5.4", "17.96x13.52");
    EXPECT_EQ(CFieldOfView::ForChoice("CCD Camera", &body, inputs, kClient, kClient, true).lines[0],
              "Sensor sizes in mm 17.96x13.52, pixel size 5.40");
    EXPECT_EQ(CFieldOfView::ForChoice("Canon EOS 60D", &body, inputs, kClient, kClient, true).lines.size(), 2u);
    EXPECT_TRUE(CFieldOfView::ForChoice("Canon EOS 60D", nullptr, inputs, kClient, kClient, true).lines.empty());
}
