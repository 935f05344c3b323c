/*
 * Exercises the settings page for observing sites: what it shows at first, how typed angles and
 * time zones are rewritten, and how five location slots are switched. The fixture fills the slots
 * in a fake host, then each test builds the page inside a bare parent form and acts through its
 * edits and drop-down buttons. The page works on its own copy of the slots, so the tests compare
 * that copy with the untouched configuration. Slot rows follow a heading, so slot n is row n + 1.
 */
#include "CSettingsLocation.h"
#include "SettingsTestSupport.h"

namespace {

class LocationPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* names[5] = {"Home", "Club", "Dark Site", "Desert", "Island"};
        for (int slot = 0; slot < 5; ++slot) {
            host.configuration.m_Locations[slot].m_SiteName = names[slot];
            // Every slot gets its own coordinates, with negative longitudes for West, so showing
            // the wrong slot would be noticed.
            host.configuration.m_Locations[slot].m_Latitude = 40.0 + slot;
            host.configuration.m_Locations[slot].m_Longitude = -(10.0 + slot);
            host.configuration.m_Locations[slot].m_TimeZone = -1.0;
        }
        host.configuration.m_SelectedLocation = 1;
    }
    void Build()
    {
        // A page is a child window: the settings dialog's place is taken by a bare popup form.
        ASSERT_TRUE(parent.Create(0, nullptr));
        // The order matters: the parent window must exist before the page can be its child, and
        // the controls are built last, inside the finished window. Tests that change the host's
        // data do so before this helper runs.
        ASSERT_TRUE(page.Create(CSettingsLocation::kTemplateId, &parent));
        page.SetWindowPos(static_cast<HWND>(nullptr), 0, 0, 578, 328, SWP_NOZORDER);
        page.BuildControls();
    }
    // The edit tells the page when it loses the focus with a typed text.
    void Commit(CMyEdit& edit, const char* text)
    {
        Type(edit, text);
        // WPARAM carries the address of the edit, which tells the page which field was committed.
        // Type alone leaves the text as typed.
        page.SendMessage(WM_ZAV_EDIT_COMMITTED, reinterpret_cast<WPARAM>(&edit), 0);
    }

    QuietUiHost ui;
    FakeSettingsHost host;
    CSettingsForm parent{0, false, host, nullptr};
    CSettingsLocation page{host, nullptr};
};

}  // namespace

TEST_F(LocationPage, ShowsTheApplicationsSite)
{
    Build();
    // The fields start with the application's current site, not with the selected slot: the button
    // already says Club while the name is Greenwich Observatory.
    EXPECT_STREQ(Caption(page.m_SiteNameEdit), "Greenwich Observatory");
    EXPECT_STREQ(Caption(page.m_LatitudeEdit), "51 28 40.125");
    EXPECT_STREQ(Caption(page.m_LatitudeNSEdit), "N");
    EXPECT_STREQ(Caption(page.m_LongitudeEWEdit), "W");
    EXPECT_STREQ(Caption(page.m_TimeZoneEdit), "0.0");
    EXPECT_STREQ(Caption(page.m_LocationButton), "Location : Club");
    EXPECT_STREQ(Caption(page.m_HemisphereButton), "Hemisphere : Northern");
    // Text put in by the page itself must not count as typed by the user.
    EXPECT_FALSE(page.m_SiteNameEdit.GetModify());
}

TEST_F(LocationPage, TypedAnglesAreNormalisedWithTheirLetter)
{
    Build();
    // A minus sign moves into the letter: -33.5 is shown as 33 degrees 30 minutes with S, and
    // GetLatitude puts the sign back.
    Commit(page.m_LatitudeEdit, "-33.5");
    EXPECT_STREQ(Caption(page.m_LatitudeEdit), "33 30 00.000");
    EXPECT_STREQ(Caption(page.m_LatitudeNSEdit), "S");
    EXPECT_DOUBLE_EQ(page.GetLatitude(), -33.5);

    // The sign of the zone follows the East or West letter, not what was typed. The site starts in
    // the West, so 5 becomes -5.0; longitude 0.0 counts as East and flips it to 5.0, and -71.25
    // flips it back.
    Commit(page.m_TimeZoneEdit, "5");
    EXPECT_STREQ(Caption(page.m_TimeZoneEdit), "-5.0");
    Commit(page.m_LongitudeEdit, "0.0");
    EXPECT_STREQ(Caption(page.m_LongitudeEWEdit), "E");
    EXPECT_STREQ(Caption(page.m_TimeZoneEdit), "5.0");
    Commit(page.m_LongitudeEdit, "-71.25");
    EXPECT_STREQ(Caption(page.m_LongitudeEdit), "71 15 00.000");
    EXPECT_STREQ(Caption(page.m_TimeZoneEdit), "-5.0");
    EXPECT_DOUBLE_EQ(page.GetLongitude(), -71.25);
    // A zone of 0 in the West is no "-0.0".
    Commit(page.m_TimeZoneEdit, "0");
    EXPECT_STREQ(Caption(page.m_TimeZoneEdit), "0.0");
    // A small letter is accepted, and with East in force the typed -3 turns into 3.0.
    Commit(page.m_LongitudeEWEdit, "e");
    Commit(page.m_TimeZoneEdit, "-3");
    EXPECT_STREQ(Caption(page.m_TimeZoneEdit), "3.0");
}

TEST_F(LocationPage, SwitchingSlotsKeepsTypedValuesAndRenamesTheRow)
{
    Build();
    // These fields are typed without a commit, so switching slots has to collect them itself. It
    // also tidies them: the name loses its outer blanks, and the zone -2 becomes 2.0 because the
    // letter is E.
    Type(page.m_SiteNameEdit, " Backyard ");
    Type(page.m_LatitudeEdit, "45 30 00.000");
    Type(page.m_LatitudeNSEdit, "N");
    Type(page.m_LongitudeEdit, "12 15 00.000");
    Type(page.m_LongitudeEWEdit, "E");
    Type(page.m_TimeZoneEdit, "-2");
    Choose(page.m_LocationButton, 4);   // header, then slots 0-4: slot 3
    EXPECT_EQ(page.m_SelectedLocation, 3);
    EXPECT_STREQ(Caption(page.m_LocationButton), "Location : Desert");
    EXPECT_STREQ(Caption(page.m_SiteNameEdit), "Desert");
    EXPECT_STREQ(Caption(page.m_LongitudeEWEdit), "W");
    EXPECT_STREQ(Caption(page.m_TimeZoneEdit), "-1.0");

    CString row;
    page.m_LocationButton.GetList()->GetText(2, row);
    EXPECT_STREQ(row, "Backyard");
    // Row 2 is slot 1, the one just left, so coming back shows whether the typed values were kept.
    Choose(page.m_LocationButton, 2);
    EXPECT_EQ(page.m_SelectedLocation, 1);
    EXPECT_STREQ(Caption(page.m_LocationButton), "Location : Backyard");
    EXPECT_STREQ(Caption(page.m_SiteNameEdit), "Backyard");
    EXPECT_STREQ(Caption(page.m_LatitudeEdit), "45 30 00.000");
    EXPECT_STREQ(Caption(page.m_LongitudeEdit), "12 15 00.000");
    EXPECT_STREQ(Caption(page.m_TimeZoneEdit), "2.0");
    EXPECT_DOUBLE_EQ(page.m_Locations[1].m_TimeZone, 2.0);
    // The configuration itself is untouched until the dialog's OK.
    EXPECT_STREQ(host.configuration.m_Locations[1].m_SiteName, "Club");
}

TEST_F(LocationPage, TheHeadingRowIsNoSlot)
{
    Build();
    // Choosing the heading is undone: the slot stays 1 and the highlight returns to its row, 2.
    Choose(page.m_LocationButton, 0);
    EXPECT_EQ(page.m_SelectedLocation, 1);
    EXPECT_EQ(SelectedRow(page.m_LocationButton), 2);
    EXPECT_STREQ(Caption(page.m_LocationButton), "Location : Club");
}

TEST_F(LocationPage, AStoredIndexOutsideTheSlotsStartsAtTheFirst)
{
    // Both stored indexes are out of range but are treated differently: the location falls back to
    // slot 0, while the hemisphere list is left with no row selected.
    host.configuration.m_SelectedLocation = 9;
    host.settings.m_Hemisphere = 7;
    Build();
    EXPECT_EQ(page.m_SelectedLocation, 0);
    EXPECT_STREQ(Caption(page.m_LocationButton), "Location : Home");
    EXPECT_EQ(SelectedRow(page.m_HemisphereButton), -1);
    // Row 5 is the last one and maps to slot 4, the upper end of the valid range.
    Choose(page.m_LocationButton, 5);
    EXPECT_EQ(page.m_SelectedLocation, 4);
}
