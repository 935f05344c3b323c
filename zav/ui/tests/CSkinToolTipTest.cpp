/*
 * Checks how the skin reaches tooltips, first in the style sheet text and then in the settings of
 * a live tip created on a test parent.
 */
#include "CSkinToolTip.h"

#include "UiTestSupport.h"

TEST(CSkinToolTip, StyleSheetTakesTheSkinTextColour)
{
    // The new value is the skin's text colour in hexadecimal: dc is 220, so #dc0000 equals
    // RGB(220, 0, 0).
    EXPECT_STREQ("body {color:#dc0000; font-family:Tahoma}", CSkinToolTip::SkinCss("body {color:black; font-family:Tahoma}"));
    // The name background-color also ends in "color", yet this rule must come back unchanged.
    EXPECT_STREQ("p {background-color:white}", CSkinToolTip::SkinCss("p {background-color:white}"));
}

TEST(CSkinToolTip, SetUpAppliesTheSkinRule)
{
    TestParent parent;
    ASSERT_TRUE(parent.CreateTopLevel());
    for (const auto sizes : {CSkinToolTip::Sizes::Plain, CSkinToolTip::Sizes::Rounded}) {
        // A fresh tip for each variant keeps the Plain settings from carrying over into the
        // Rounded check.
        CPPToolTip tip;
        ASSERT_TRUE(tip.Create(&parent));
        CSkinToolTip::SetUp(tip, sizes);
        EXPECT_EQ(RGB(118, 0, 0), tip.GetBackgroundColor(0));
        EXPECT_EQ(RGB(88, 0, 0), tip.GetBackgroundColor(1));
        EXPECT_EQ(RGB(50, 0, 0), tip.GetBackgroundColor(2));
        EXPECT_EQ(RGB(220, 0, 0), tip.GetTextColor());
        EXPECT_EQ(13u, tip.GetEffect());
        EXPECT_EQ(5, tip.GetGranularity());
        EXPECT_EQ(30000u, tip.GetDelayTime(TTDT_AUTOPOP));
        EXPECT_EQ(4u, tip.GetBehaviour());
        const bool rounded = sizes == CSkinToolTip::Sizes::Rounded;
        EXPECT_EQ(rounded ? 4 : 0, tip.GetSize(CPPToolTip::RoundedCx));
        EXPECT_EQ(25, tip.GetSize(CPPToolTip::MarginCx));
        EXPECT_EQ(rounded ? 1 : 0, tip.GetSize(CPPToolTip::MarginCy));
        EXPECT_EQ(7, tip.GetSize(CPPToolTip::ShadowCy));
        tip.DestroyWindow();
    }
    parent.DestroyWindow();
}
