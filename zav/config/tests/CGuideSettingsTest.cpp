/*
 * Tests the guiding settings popup by choosing rows, typing into its fields and sending IDOK or
 * IDCANCEL, then comparing the host's configuration and its record of closings. The fixture fills
 * the configuration with known values, and each Open builds a fresh dialog over whatever the
 * configuration holds at that moment, so a test can reopen after an OK. A refused OK beeps, keeps
 * the dialog open and writes nothing.
 */
#include "CGuideSettings.h"
#include "SettingsTestSupport.h"

namespace {

class GuideSettingsDialog : public ::testing::Test {
protected:
    // Assigns plain values and nothing else, because the distance test also calls it by hand to
    // undo what an accepted OK has stored.
    void SetUp() override
    {
        CConfiguration& c = host.configuration;
        c.m_GuideProgram = 1;
        c.m_AutoDither = 1;
        c.m_DitherCommand = 3;
        // Distances are kept in hundredths: 70 appears in the field as "0.70" and 100 as "1.00".
        c.m_DitherSettleDistance = 70;
        c.m_DitherTimeSettle = 15;
        c.m_DitherTimeMax = 180;
        c.m_AutoCancel = 1;
        c.m_AutoCancelDistance = 100;
        c.m_PhdIpAddress = "192.168.1.20";
    }
    // The window must exist before BuildControls can create its children. A failed ASSERT leaves
    // this helper but not the calling test.
    void Open()
    {
        dialog = std::make_unique<CGuideSettings>(host);
        ASSERT_TRUE(dialog->CreatePopup(nullptr));
        dialog->BuildControls();
    }
    void Ok() { dialog->SendMessage(WM_COMMAND, IDOK); }

    QuietUiHost ui;
    FakeSettingsHost host;
    // Declared last and so destroyed first, while the host it was constructed with still exists.
    std::unique_ptr<CGuideSettings> dialog;
};

}  // namespace

TEST_F(GuideSettingsDialog, ShowsTheConfiguration)
{
    Open();
    EXPECT_STREQ(Caption(dialog->m_ProgramButton), "Guiding Program : PHD Guiding");
    EXPECT_STREQ(Caption(dialog->m_AutoDitherButton), "Auto Dithering : ON");
    EXPECT_STREQ(Caption(dialog->m_DistanceButton), "Dithering Distance : 3");
    EXPECT_STREQ(Caption(dialog->m_AutoCancelButton), "Auto Cancel Exposure : ON");
    EXPECT_STREQ(Caption(dialog->m_StabilityEdit), "0.70");
    EXPECT_STREQ(Caption(dialog->m_SettleTimeEdit), "15");
    EXPECT_STREQ(Caption(dialog->m_TimeoutEdit), "180");
    EXPECT_STREQ(Caption(dialog->m_AutoCancelDistanceEdit), "1.00");
    EXPECT_STREQ(Caption(dialog->m_PhdAddressEdit), "192.168.1.20");
}

// A stored 0 is displayed as program 1, and an OK without any change writes that 1 back.
TEST_F(GuideSettingsDialog, ProgramZeroShowsAsPhdAndIsStoredAsOne)
{
    host.configuration.m_GuideProgram = 0;
    Open();
    EXPECT_STREQ(Caption(dialog->m_ProgramButton), "Guiding Program : PHD Guiding");
    Ok();
    EXPECT_EQ(host.configuration.m_GuideProgram, 1);
    ASSERT_EQ(host.closed.size(), 1u);
    EXPECT_EQ(host.closed[0].message, WM_ZAV_GUIDE_SETTINGS_CLOSED);
    EXPECT_EQ(host.closed[0].ok, 1u);
}

TEST_F(GuideSettingsDialog, MetaGuideEmptiesAndDisablesThePhdFields)
{
    Open();
    Choose(dialog->m_ProgramButton, 2);
    for (CMyEdit* edit : {&dialog->m_StabilityEdit, &dialog->m_SettleTimeEdit, &dialog->m_AutoCancelDistanceEdit}) {
        EXPECT_STREQ(Caption(*edit), "");
        EXPECT_FALSE(edit->IsWindowEnabled());
    }
    EXPECT_STREQ(Caption(dialog->m_PhdAddressEdit), "127.0.0.1");
    EXPECT_FALSE(dialog->m_PhdAddressEdit.IsWindowEnabled());
    EXPECT_FALSE(dialog->m_DistanceButton.IsWindowEnabled());
    EXPECT_FALSE(dialog->m_AutoCancelButton.IsWindowEnabled());
    EXPECT_STREQ(Caption(dialog->m_AutoCancelButton), "Auto Cancel Exposure : OFF");
    EXPECT_TRUE(dialog->m_TimeoutEdit.IsWindowEnabled());
    Ok();
    const CConfiguration& c = host.configuration;
    EXPECT_EQ(c.m_GuideProgram, 2);
    EXPECT_EQ(c.m_AutoCancel, 0);
    // The fields were emptied for display, yet OK leaves these values alone; with PHD Guiding an
    // empty distance would be stored as 0. Auto cancel, in contrast, really is switched off in the
    // configuration.
    EXPECT_EQ(c.m_DitherSettleDistance, 70);
    EXPECT_EQ(c.m_DitherTimeSettle, 15);
    EXPECT_EQ(c.m_AutoCancelDistance, 100);
    EXPECT_STREQ(c.m_PhdIpAddress, "192.168.1.20");

    // Back to PHD Guiding: the fields come from the configuration again.
    host.closed.clear();
    Open();
    // Passing through program 3 first shows that the distance button comes back there too, before
    // row 1 refills the PHD fields.
    Choose(dialog->m_ProgramButton, 3);
    EXPECT_TRUE(dialog->m_DistanceButton.IsWindowEnabled());
    Choose(dialog->m_ProgramButton, 1);
    EXPECT_STREQ(Caption(dialog->m_StabilityEdit), "0.70");
    EXPECT_STREQ(Caption(dialog->m_PhdAddressEdit), "192.168.1.20");
    EXPECT_TRUE(dialog->m_AutoCancelButton.IsWindowEnabled());
}

TEST_F(GuideSettingsDialog, MetaGuideNeedsATimeout)
{
    Open();
    Choose(dialog->m_ProgramButton, 2);
    Type(dialog->m_TimeoutEdit, "0");
    Ok();
    EXPECT_TRUE(host.closed.empty());
    EXPECT_EQ(ui.beeps, 1);
    // The refused OK must not store even the valid part of the input, so the program chosen in the
    // dialog isn't in the configuration yet. The same dialog then accepts 60.
    EXPECT_EQ(host.configuration.m_GuideProgram, 1);
    EXPECT_EQ(host.configuration.m_AutoCancel, 1);
    Type(dialog->m_TimeoutEdit, "60");
    Ok();
    ASSERT_EQ(host.closed.size(), 1u);
    EXPECT_EQ(host.configuration.m_DitherTimeMax, 60);
    EXPECT_EQ(host.configuration.m_GuideProgram, 2);
}

TEST_F(GuideSettingsDialog, DistancesAreRoundedHundredthsUpTo255)
{
    // The fractions catch truncation: in binary floating point 1.15 * 100 and 0.29 * 100 fall just
    // short of 115 and 29, so cutting off would store 114 and 28. An empty field counts as 0,
    // while 2.56 would be 256 and is over the limit.
    struct Case {
        const char* typed;
        bool accepted;
        int stored;
    } cases[] = {{"2.55", true, 255}, {"2.56", false, 0}, {"1.15", true, 115}, {"0.29", true, 29},
                 {"2.01", true, 201}, {"0.7", true, 70},  {"", true, 0},      {"-0.5", false, 0}};
    for (const Case& c : cases) {
        for (bool stability : {true, false}) {
            // An accepted pass has changed the configuration, so the starting values 70, 100 and
            // 180 are restored before the next one; the refusal checks compare with them.
            SetUp();
            host.closed.clear();
            ui.beeps = 0;
            Open();
            Type(stability ? dialog->m_StabilityEdit : dialog->m_AutoCancelDistanceEdit, c.typed);
            // The other distance gets a valid value, so a refusal can come from the tested field
            // alone.
            Type(stability ? dialog->m_AutoCancelDistanceEdit : dialog->m_StabilityEdit, "1.00");
            Type(dialog->m_TimeoutEdit, "99");
            Ok();
            const int stored =
                stability ? host.configuration.m_DitherSettleDistance : host.configuration.m_AutoCancelDistance;
            if (c.accepted) {
                EXPECT_EQ(host.closed.size(), 1u) << c.typed;
                EXPECT_EQ(stored, c.stored) << c.typed;
            } else {
                // Nothing is written by a refused OK, the time-out included.
                EXPECT_TRUE(host.closed.empty()) << c.typed;
                EXPECT_EQ(ui.beeps, 1) << c.typed;
                EXPECT_EQ(stored, stability ? 70 : 100) << c.typed;
                EXPECT_EQ(host.configuration.m_DitherTimeMax, 180) << c.typed;
            }
        }
    }
}

// A stored 0 matches no row: the caption shows step 1, the list has no selection and OK stores 1.
// Choosing the heading row also yields 0, but then the stored 4 is still there after OK.
TEST_F(GuideSettingsDialog, ADistanceStepWithoutARowIsKeptWithinTheSteps)
{
    host.configuration.m_DitherCommand = 0;
    Open();
    EXPECT_STREQ(Caption(dialog->m_DistanceButton), "Dithering Distance : 1");
    EXPECT_EQ(SelectedRow(dialog->m_DistanceButton), -1);
    Ok();
    EXPECT_EQ(host.configuration.m_DitherCommand, 1);

    host.configuration.m_DitherCommand = 4;
    Open();
    Choose(dialog->m_DistanceButton, 0);   // the heading row: 0, which is no step
    EXPECT_STREQ(Caption(dialog->m_DistanceButton), "Dithering Distance : Dithering Distance");
    Choose(dialog->m_AutoDitherButton, 1);
    EXPECT_STREQ(Caption(dialog->m_AutoDitherButton), "Auto Dithering : OFF");
    Ok();
    EXPECT_EQ(host.configuration.m_DitherCommand, 4);
    EXPECT_EQ(host.configuration.m_AutoDither, 0);
}

TEST_F(GuideSettingsDialog, CancelWritesNothing)
{
    Open();
    Choose(dialog->m_ProgramButton, 3);
    Type(dialog->m_TimeoutEdit, "5");
    dialog->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(host.configuration.m_GuideProgram, 1);
    EXPECT_EQ(host.configuration.m_DitherTimeMax, 180);
    // Cancelling still reports one closing to the host, told apart from an OK by its ok value of
    // 0.
    ASSERT_EQ(host.closed.size(), 1u);
    EXPECT_EQ(host.closed[0].ok, 0u);
}
