/*
 * Runs the camera type dialog as a real modeless window, sets its starting values before creation,
 * and clicks its buttons or sends it list choices as messages. SendMessage returns after the
 * dialog has handled the message, so the checks read the members, button glyphs and list caption
 * straight afterwards.
 */
#include <gtest/gtest.h>

#include "CCamTypeSelect.h"
#include "ZavMessages.h"

#include <windows.h>

namespace {

// Runs the dialog modeless for the test's clicks: the same initialisation as a modal run.
class CamTypeDialog : public ::testing::Test {
protected:
    void Open(int cameraType, int debayer)
    {
        // Both values have to be in place before Create, because the dialog's initialisation turns
        // them into the state of its buttons and its list.
        dialog.m_CameraType = cameraType;
        dialog.m_Debayer = debayer;
        ASSERT_TRUE(dialog.Create(CCamTypeSelect::kTemplateId, nullptr));
    }
    void Click(CRoundButton2& button) { button.SendMessage(BM_CLICK); }
    void ChooseRow(int row)
    {
        dialog.SendMessage(WM_ZAV_DROPLIST_SELECT, CCamTypeSelect::BayerPatternId, row);
    }
    CString DropCaption()
    {
        char text[64] = {};
        ::GetWindowTextA(dialog.m_BayerDrop.GetSafeHwnd(), text, sizeof text);
        return text;
    }

    CCamTypeSelect dialog;
};

}  // namespace

TEST_F(CamTypeDialog, AFirstStartChoosesTheEosCamera)
{
    Open(-1, 0);
    // The -1 of a first start is replaced by 0 during creation, without any click.
    EXPECT_EQ(dialog.m_CameraType, 0);
    EXPECT_EQ(dialog.m_AdvancedFlatBias, 0);
    EXPECT_TRUE(dialog.m_EosButton.m_GlyphOn);
    EXPECT_FALSE(dialog.m_AscomButton.m_GlyphOn);
    EXPECT_FALSE(dialog.m_BayerDrop.IsWindowEnabled());
}

TEST_F(CamTypeDialog, CameraRowsAreExclusiveAndCarryTheFlatBiasChoice)
{
    Open(0, 0);
    Click(dialog.m_AscomButton);
    EXPECT_EQ(dialog.m_CameraType, 1);
    // The flat bias choice has no button in this test; it follows the camera row, 1 with ASCOM and
    // 0 with EOS.
    EXPECT_EQ(dialog.m_AdvancedFlatBias, 1);
    EXPECT_TRUE(dialog.m_AscomButton.m_GlyphOn);
    EXPECT_FALSE(dialog.m_EosButton.m_GlyphOn);
    Click(dialog.m_EosButton);
    EXPECT_EQ(dialog.m_CameraType, 0);
    EXPECT_EQ(dialog.m_AdvancedFlatBias, 0);
    EXPECT_TRUE(dialog.m_EosButton.m_GlyphOn);
    EXPECT_FALSE(dialog.m_AscomButton.m_GlyphOn);
}

TEST_F(CamTypeDialog, ColourRenderingAndBayerPattern)
{
    Open(1, 0);
    Click(dialog.m_DebayerButton);
    EXPECT_EQ(dialog.m_Debayer, 1);
    EXPECT_TRUE(dialog.m_BayerDrop.IsWindowEnabled());
    ChooseRow(1);                       // header, RGGB, GRBG, GBRG, BGGR
    EXPECT_EQ(dialog.m_Debayer, 1);
    EXPECT_STREQ(DropCaption(), "Bayer Filter : RGGB");
    ChooseRow(4);
    EXPECT_EQ(dialog.m_Debayer, 4);
    EXPECT_STREQ(DropCaption(), "Bayer Filter : BGGR");
    ChooseRow(0);                       // the header row chooses nothing
    EXPECT_EQ(dialog.m_Debayer, 4);
    Click(dialog.m_DebayerButton);
    // Switching colour rendering off discards the chosen pattern: 4 becomes 0, and the list is
    // disabled with it.
    EXPECT_EQ(dialog.m_Debayer, 0);
    EXPECT_FALSE(dialog.m_BayerDrop.IsWindowEnabled());
}

TEST_F(CamTypeDialog, AStoredPatternIsShown)
{
    // The debayer value is also the row number: rows 1 to 4 are the patterns listed above, and 5
    // is CMYG.
    Open(1, 5);
    EXPECT_TRUE(dialog.m_DebayerButton.m_GlyphOn);
    EXPECT_TRUE(dialog.m_BayerDrop.IsWindowEnabled());
    EXPECT_STREQ(DropCaption(), "Bayer Filter : CMYG");
}
