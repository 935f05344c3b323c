// The magnifier's marker origin and crop, and its grab from a picture box stand-in into a memory DC.
#include "CMagnifier.h"
#include "CMagnifierHost.h"
#include "UiTestSupport.h"

#include "CUiHost.h"

#include <gtest/gtest.h>

namespace {

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

class FakeMagnifierHost : public CMagnifierHost {
public:
    HWND PictureBoxWindow() override { return pictureBox; }
    void CloseMagnifier() override { ++closes; }
    CUiFont* LayoutFont(int) override { return nullptr; }
    HWND pictureBox = nullptr;
    int closes = 0;
};

constexpr COLORREF kPicture = RGB(200, 40, 40);
constexpr COLORREF kCorner = RGB(40, 200, 40);
constexpr COLORREF kElsewhere = RGB(10, 10, 90);
constexpr COLORREF kUntouched = RGB(1, 2, 3);

// The enlargement interpolates in fixed point, which may lose a level or two of a flat colour.
bool Near(COLORREF pixel, COLORREF expected)
{
    auto close = [](int a, int b) { return a - b <= 3 && b - a <= 3; };
    return close(GetRValue(pixel), GetRValue(expected)) && close(GetGValue(pixel), GetGValue(expected)) &&
           close(GetBValue(pixel), GetBValue(expected));
}

}  // namespace

TEST(CMagnifier, CropsTheCentreOfTheEnlargement)
{
    EXPECT_EQ(CMagnifier::CropOffset(5), 73);
    EXPECT_EQ(CMagnifier::CropOffset(10), 258);
    EXPECT_EQ(CMagnifier::CropOffset(15), 443);
}

TEST(CMagnifier, MarkerOriginIsInPictureBoxCoordinatesWhileOverIt)
{
    const RECT pictureBox = {50, 40, 650, 440};
    POINT origin = CMagnifier::MarkerOrigin(RECT{100, 100, 417, 354}, pictureBox);
    EXPECT_EQ(origin.x, 55);
    EXPECT_EQ(origin.y, 82);
    // The square's middle (window corner + 37) decides, not the window's corner.
    origin = CMagnifier::MarkerOrigin(RECT{14, 4, 331, 258}, pictureBox);
    EXPECT_EQ(origin.x, -31);
    origin = CMagnifier::MarkerOrigin(RECT{12, 100, 329, 354}, pictureBox);
    EXPECT_EQ(origin.x, -1);
    EXPECT_EQ(origin.y, -1);
    origin = CMagnifier::MarkerOrigin(RECT{400, 404, 717, 658}, pictureBox);
    EXPECT_EQ(origin.x, -1);
}

class CMagnifierWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_PictureBox.CreateTopLevel(400, 300));   // at (20, 20) on the screen
        m_Host.pictureBox = m_PictureBox.m_hWnd;
        ASSERT_TRUE(m_Magnifier.CreateIn(&m_PictureBox));
        MoveTo(60, 60);
        // The picture: one colour, the grab's top-left pixel marked, something else around.
        m_Source.Dc().FillSolidRect(0, 0, 400, 300, kElsewhere);
        m_Source.Dc().FillSolidRect(46, 63, 74, 74, kPicture);
        m_Source.Dc().SetPixel(46, 63, kCorner);
    }
    void MoveTo(int x, int y)
    {
        m_Magnifier.SetWindowPos(static_cast<HWND>(nullptr), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    TestParent m_PictureBox;
    FakeMagnifierHost m_Host;
    CMagnifier m_Magnifier{m_Host};
    MemoryCanvas m_Source{400, 300};
    MemoryCanvas m_Target{CMagnifier::kWidth, CMagnifier::kHeight};
};

TEST_F(CMagnifierWindow, ShowsTheGrabAndItsThreefoldEnlargement)
{
    EXPECT_EQ(m_Magnifier.Zoom(), 3);
    EXPECT_TRUE(m_Magnifier.IsZoomPressed(0));
    m_Magnifier.GrabRegion(m_Source.Dc(), m_Target.Dc());
    // The marker square's inside at (6, 23), one pixel in from the frame at (5, 22).
    EXPECT_EQ(m_Target.Px(6, 23), kCorner);
    EXPECT_EQ(m_Target.Px(7, 24), kPicture);
    EXPECT_EQ(m_Target.Px(79, 96), kPicture);
    EXPECT_EQ(m_Target.Px(5, 22), kUntouched);
    // 222 x 222 of the 224 x 224 display; the 2-pixel strip at its right and bottom is not drawn.
    EXPECT_TRUE(Near(m_Target.Px(200, 200), kPicture));
    EXPECT_TRUE(Near(m_Target.Px(86 + 221, 23 + 221), kPicture));
    EXPECT_EQ(m_Target.Px(86 + 222, 100), kUntouched);
    EXPECT_EQ(m_Target.Px(100, 23 + 222), kUntouched);
}

TEST_F(CMagnifierWindow, ZoomButtonsCropTheEnlargementToTheDisplay)
{
    m_Magnifier.SendMessage(WM_COMMAND, MAKEWPARAM(CMagnifier::IdZoom10, BN_CLICKED), 0);
    EXPECT_EQ(m_Magnifier.Zoom(), 10);
    EXPECT_FALSE(m_Magnifier.IsZoomPressed(0));
    EXPECT_TRUE(m_Magnifier.IsZoomPressed(2));
    m_Magnifier.GrabRegion(m_Source.Dc(), m_Target.Dc());
    // The centre of 740 x 740 fills all 224 x 224 and shows no marked corner.
    EXPECT_TRUE(Near(m_Target.Px(86, 23), kPicture));
    EXPECT_TRUE(Near(m_Target.Px(86 + 223, 23 + 223), kPicture));
    EXPECT_EQ(m_Target.Px(86 + 224, 100), kUntouched);
}

TEST_F(CMagnifierWindow, OffThePictureClearsThePreviewAndKeepsTheDisplay)
{
    m_Magnifier.GrabRegion(m_Source.Dc(), m_Target.Dc());
    MoveTo(1000, 700);
    m_Magnifier.GrabRegion(m_Source.Dc(), m_Target.Dc());
    EXPECT_EQ(m_Target.Px(6, 23), Word(2));
    EXPECT_EQ(m_Target.Px(79, 96), Word(2));
    EXPECT_TRUE(Near(m_Target.Px(200, 200), kPicture));
}

TEST_F(CMagnifierWindow, CloseButtonLeavesTheClosingToTheOwner)
{
    m_Magnifier.SendMessage(WM_COMMAND, MAKEWPARAM(CMagnifier::IdClose, BN_CLICKED), 0);
    EXPECT_EQ(m_Host.closes, 1);
    EXPECT_TRUE(m_Magnifier.IsWindow());
}
