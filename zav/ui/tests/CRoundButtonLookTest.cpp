#include "CRoundButtonLook.h"

#include "UiTestSupport.h"

#include <cmath>

namespace {

int Red(COLORREF colour)
{
    return GetRValue(colour);
}

}  // namespace

TEST(CRoundButtonLook, HalfSizeFollowsRadiusAndEdge)
{
    const std::pair<double, int> cases[] = {{7.0, 8}, {1.5, 3}, {10.0, 11}, {7.5, 9}};
    for (const auto& [radius, half] : cases) {
        CRoundButtonLook look;
        look.m_Radius = radius;
        EXPECT_EQ(half, look.HalfSizeFor()) << radius;
    }
}

TEST(CRoundButtonLook, ColoursComeFromTheLookWordsOfThePalette)
{
    const CRoundButtonLook look;
    const CSkinPalette& palette = CUiHost::Current().Palette();
    for (int face = 0; face < 5; ++face) {
        EXPECT_EQ(palette[19 + 3 * face], look.m_Colours[face]);
        EXPECT_EQ(palette[20 + 3 * face], look.m_Colours[5 + face]);
        EXPECT_EQ(palette[21 + 3 * face], look.m_Colours[10 + face]);
    }
}

TEST(CRoundButtonLook, DiscShowsBackgroundOutsideABrightRimAndALitFace)
{
    CRoundButtonLook look;
    // Distinct colours per part, so each region shows what it is made of.
    for (int face = 0; face < 5; ++face) {
        look.m_Colours[face] = RGB(0, 0, 200);
        look.m_Colours[5 + face] = RGB(200, 0, 0);
        look.m_Colours[10 + face] = RGB(0, 100, 0);
    }
    // The outside corner is pure background.
    EXPECT_EQ(RGB(0, 0, 200), look.DiscColour(8, 8, 1));
    // The rim peaks on its middle line (between r = 5.6 and 7): brighter there than at its edges.
    const double middle = (5.6 + 7.0) / 2;
    const int onMiddle = Red(look.DiscColour(static_cast<int>(std::lround(middle)), 0, 1));
    EXPECT_GT(onMiddle, Red(look.DiscColour(0, 0, 1)));
    EXPECT_GE(onMiddle, Red(look.DiscColour(7, 0, 1)));
    EXPECT_GE(onMiddle, Red(look.DiscColour(5, 0, 1)));
    // The centre is face colour only, domed and lit from above: brighter above the centre than below.
    EXPECT_EQ(0, Red(look.DiscColour(0, 0, 1)));
    EXPECT_EQ(0, GetBValue(look.DiscColour(0, 0, 1)));
    EXPECT_GT(GetGValue(look.DiscColour(0, 0, 1)), 0);
    EXPECT_GT(GetGValue(look.DiscColour(0, -3, 1)), GetGValue(look.DiscColour(0, 3, 1)));
    // The shading is symmetric left to right with the light straight above.
    EXPECT_EQ(look.DiscColour(-3, 2, 1), look.DiscColour(3, 2, 1));
}

TEST(CRoundButtonLook, CentreMatchesTheFormula)
{
    const CRoundButtonLook look;
    // At the centre: outside 0, rim 0, face = (1 - 0) * 1 * (1 + 0.4 * (1 - 0.5 * 7 / 7)) = 1.2.
    EXPECT_NEAR(1.2 * GetRValue(look.m_Colours[10 + 2]), Red(look.DiscColour(0, 0, 2)), 1.0);
}

TEST(CRoundButtonLook, RenderedPictureHoldsFiveFacesOfTheDisc)
{
    CRoundButtonLook look;
    HDC dc = GetDC(nullptr);
    HBITMAP bitmap = look.GetBitmap(dc);
    ASSERT_NE(nullptr, bitmap);
    EXPECT_TRUE(look.m_BitmapValid);
    BITMAP info{};
    GetObjectA(bitmap, sizeof(info), &info);
    EXPECT_EQ(17, info.bmWidth);
    EXPECT_EQ(85, info.bmHeight);
    EXPECT_EQ(8, look.GetHalfSize());

    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    HGDIOBJ old = memory.SelectObject(bitmap);
    for (int face = 0; face < 5; ++face) {
        for (const POINT p : {POINT{0, 0}, POINT{8, 8}, POINT{8, 2}, POINT{14, 8}})
            EXPECT_EQ(look.DiscColour(p.x - 8, p.y - 8, face), memory.GetPixel(p.x, p.y + 17 * face))
                << "face " << face << " at " << p.x << "," << p.y;
    }
    memory.SelectObject(old);

    // The same bitmap on the next call; a new style drops it.
    EXPECT_EQ(bitmap, look.GetBitmap(dc));
    CRoundButtonLook::Style style;
    ASSERT_TRUE(look.GetLook(&style));
    style.m_Radius = 10.0;
    ASSERT_TRUE(look.SetLook(&style));
    EXPECT_FALSE(look.m_BitmapValid);
    look.GetBitmap(dc);
    EXPECT_EQ(11, look.GetHalfSize());
    ReleaseDC(nullptr, dc);
    EXPECT_FALSE(look.GetLook(nullptr));
    EXPECT_FALSE(look.SetLook(nullptr));
}
