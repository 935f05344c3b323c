/*
 * Drives the settings dialog through window messages and checks what reaches the host's settings
 * and configuration. The host is seeded before Open, because the pages take their state from it
 * when they are built; the test then types, ticks or chooses and, where storing matters, ends with
 * Ok or Cancel. Messages are sent rather than posted, so the next line can already check the
 * result. The host outlives the dialog, so a second dialog in the same test opens with whatever
 * the first one stored.
 */
#include "CSettings.h"
#include "SettingsTestSupport.h"

#include <cmath>

namespace {

class SettingsDialog : public ::testing::Test {
protected:
    // The popup is created first because the controls need a parent window. To open a second
    // dialog, call dialog.reset() before this: assigning over a live one would construct the new
    // dialog while the old one still exists.
    void Open()
    {
        dialog = std::make_unique<CSettings>(host);
        ASSERT_TRUE(dialog->CreatePopup(nullptr));
        dialog->BuildControls();
        main = dialog->m_pMainPage.get();
        location = dialog->m_pLocationPage.get();
        adv = dialog->m_pAdvancedPage.get();
    }
    void Ok() { dialog->SendMessage(WM_COMMAND, IDOK); }
    void Cancel() { dialog->SendMessage(WM_COMMAND, IDCANCEL); }

    // Declaration order matters: members are destroyed in reverse, so the dialog goes first, while
    // the window it notifies and the installed UI host are still there.
    QuietUiHost ui;
    FakeSettingsHost host;
    std::unique_ptr<CSettings> dialog;
    // The three page pointers are borrowed from the dialog. They dangle after dialog.reset() until
    // the next Open sets them again.
    CSettingsMain* main = nullptr;
    CSettingsLocation* location = nullptr;
    CSettingsAdv* adv = nullptr;
};

// Every control of the three pages moved away from the state the dialog was opened with.
void ChangeEverything(CSettingsMain& main, CSettingsLocation& location, CSettingsAdv& adv)
{
    // The blanks around the path are trimmed on OK, which stores "D:\Sky\"; the site name below is
    // trimmed in the same way.
    Type(main.m_ImagesPathEdit, "  D:\\Sky\\  ");
    // Row 0 of a chooser is its heading, so a choice is stored as its row less one: row 3 here
    // becomes 2, and row 6 of the suffixes becomes 5. The Bayer chooser differs: its row 4 is
    // stored as 4, because 0 there means no de-Bayering.
    Choose(main.m_GroupingButton, 3);        // by PC Prefix
    Choose(main.m_PrefixButton, 2);          // Date+Time
    Choose(main.m_SuffixButton, 6);          // ISO+Exp+Temp
    Choose(main.m_TemperatureUnitButton, 2); // F
    Choose(main.m_ExifTempButton, 3);        // Use in File Names
    // A tick toggles. Tool tips start switched on, so this click turns them off and OK stores 0,
    // while m_LVAutomation goes from 0 to 1.
    Tick(main.m_ToolTipsCheck);
    Tick(main.m_LVAutomationCheck);
    Tick(main.m_MLockCheck);
    Tick(main.m_DebayerCheck);
    // The row counts only together with the check ticked above; with the check off, OK would store
    // 0 whatever pattern is chosen.
    Choose(main.m_BayerButton, 4);           // BGGR

    Choose(location.m_HemisphereButton, 2);  // Southern
    Tick(location.m_DTSCheck);
    Type(location.m_SiteNameEdit, " Siding Spring ");
    Type(location.m_LatitudeEdit, "31 16 24.000");
    Type(location.m_LatitudeNSEdit, "S");
    Type(location.m_LongitudeEdit, "149 04 16.000");
    Type(location.m_LongitudeEWEdit, "E");
    // The typed minus does not survive: the longitude is east, so OK stores +10.
    Type(location.m_TimeZoneEdit, "-10");

    Choose(adv.m_PlanDelayButton, 16);       // 15s
    Type(adv.m_TempCalEdit, "-1.5");
    Type(adv.m_HumCalEdit, "2.5");
    Type(adv.m_LVStackCountEdit, "12");
    Type(adv.m_CamSpaceLimitEdit, "250");
    Type(adv.m_CamBatLimitEdit, "15");
    Type(adv.m_PCBatLimitEdit, "30");
    Type(adv.m_AudioTriggerDelayEdit, "0.5");
    Type(adv.m_ATortillaISOEdit, "1600");
    for (CRoundButton2* check :
         {&adv.m_BiggerFontsCheck, &adv.m_AdvancedFlatBiasCheck, &adv.m_AutoConnScopeCheck, &adv.m_AutoConnFocuserCheck,
          &adv.m_AutoConnWheelCheck, &adv.m_MeadeFocuserCheck, &adv.m_LX200MountCheck, &adv.m_HideLocationCheck,
          &adv.m_BZeroCheck, &adv.m_RememberEffectsCheck, &adv.m_StoreTiffCheck, &adv.m_ObjectNameCheck})
        Tick(*check);
}

}  // namespace

TEST_F(SettingsDialog, OkWritesEveryFieldOfTheCommit)
{
    // A slot other than the default 0, so that a commit that wrote to the first slot regardless
    // would fail.
    host.configuration.m_SelectedLocation = 2;
    // These reach the settings only because ChangeEverything ticks m_RememberEffectsCheck. The
    // factor 1.25 is stored as 125 percent, and 120.7 is cut to 120, not rounded to 121.
    host.effects = {true, false, true, false, true, false, 1.25, 120.7, 90.0};
    Open();
    ChangeEverything(*main, *location, *adv);
    Ok();

    const CAppSettings& s = host.settings;
    EXPECT_STREQ(s.m_ImagesPath, "D:\\Sky\\");
    EXPECT_EQ(s.m_PlanDelay, 15);
    EXPECT_EQ(s.m_ImageNameSuffix, 5);
    EXPECT_EQ(s.m_ImageNamePrefix, 1);
    EXPECT_EQ(s.m_TemperaturesCorF, 1);
    EXPECT_EQ(s.m_UseExifTemp, 2);
    EXPECT_FLOAT_EQ(s.m_TempCal, -1.5f);
    EXPECT_FLOAT_EQ(s.m_HUMCal, 2.5f);
    EXPECT_DOUBLE_EQ(s.m_AudioTriggerDelay, 0.5);
    EXPECT_EQ(s.m_ATortillaISO, 1600);
    EXPECT_EQ(s.m_ToolTips, 0);
    EXPECT_EQ(s.m_LVAutomation, 1);
    EXPECT_EQ(s.m_MLockAutomation, 1);
    EXPECT_EQ(s.m_LVStackCount, 12);
    EXPECT_EQ(s.m_FontScaleMode, 1);
    EXPECT_EQ(s.m_Hemisphere, 1);
    EXPECT_EQ(s.m_FilesGrouping, 2);
    for (int value : {s.m_AdvancedFlatBias, s.m_AutoConnScope, s.m_AutoConnFocuser, s.m_AutoConnWheeel,
                      s.m_MeadeFocuser, s.m_HideLocationInFITS, s.m_UseBZeroInFITS, s.m_RememberEffects, s.m_StoreTiff,
                      s.m_DontKeepObjectName, s.m_LX200Mount})
        EXPECT_EQ(value, 1);
    EXPECT_EQ(s.m_Debayer, 4);
    const int effects[9] = {1, 0, 1, 0, 1, 0, 125, 120, 90};
    for (int index = 0; index < 9; ++index)
        EXPECT_EQ(s.m_Effects[index], effects[index]) << index;
    EXPECT_EQ(s.m_CamSpaceLimit, 250);
    EXPECT_EQ(s.m_CamBatLimit, 15);
    EXPECT_EQ(s.m_PCBatLimit, 30);
    EXPECT_EQ(s.m_SiteSet, 1);
    // The S negates the whole sum: -(31 + 0.26667 + 0.00667) = -31.27333, not -31 with the minutes
    // and seconds added to it.
    EXPECT_NEAR(s.m_Latitude, -(31 + 16 / 60.0 + 24 / 3600.0), 1e-9);
    EXPECT_NEAR(s.m_Longitude, 149 + 4 / 60.0 + 16 / 3600.0, 1e-9);
    EXPECT_DOUBLE_EQ(s.m_TimeZone, 10.0);
    EXPECT_EQ(s.m_DTS, 1);
    EXPECT_STREQ(s.m_SiteName, "Siding Spring");

    // OK writes the site twice, to the settings and to the selected slot, and the two copies must
    // agree.
    const CLocation& slot = host.configuration.m_Locations[2];
    EXPECT_STREQ(slot.m_SiteName, "Siding Spring");
    EXPECT_DOUBLE_EQ(slot.m_Latitude, s.m_Latitude);
    EXPECT_DOUBLE_EQ(slot.m_Longitude, s.m_Longitude);
    EXPECT_DOUBLE_EQ(slot.m_TimeZone, 10.0);
    EXPECT_EQ(host.configuration.m_SelectedLocation, 2);

    // Asserted because the next lines index the first entry; the size also shows that the closing
    // message came exactly once.
    ASSERT_EQ(host.closed.size(), 1u);
    EXPECT_EQ(host.closed[0].message, WM_ZAV_SETTINGS_CLOSED);
    EXPECT_EQ(host.closed[0].ok, 1u);
    EXPECT_FALSE(dialog->IsWindowVisible());
}

TEST_F(SettingsDialog, CancelChangesNothing)
{
    host.configuration.m_Locations[0].m_SiteName = "Home";
    Open();
    ChangeEverything(*main, *location, *adv);
    Choose(location->m_LocationButton, 3);   // a slot switch stores the typed fields into slot 0's copy
    Cancel();

    // The host began with default settings, so a default object serves as the "before" state. The
    // fields compared include some from each of the three pages.
    const CAppSettings before;
    const CAppSettings& s = host.settings;
    EXPECT_STREQ(s.m_ImagesPath, before.m_ImagesPath);
    EXPECT_EQ(s.m_ImageNameSuffix, before.m_ImageNameSuffix);
    EXPECT_EQ(s.m_ToolTips, before.m_ToolTips);
    EXPECT_EQ(s.m_Debayer, before.m_Debayer);
    EXPECT_EQ(s.m_SiteSet, 0);
    EXPECT_STREQ(s.m_SiteName, before.m_SiteName);
    EXPECT_DOUBLE_EQ(s.m_Latitude, before.m_Latitude);
    EXPECT_EQ(s.m_RememberEffects, 0);
    // The slot switch put the typed site only into the dialog's own copy, which cancelling drops.
    EXPECT_STREQ(host.configuration.m_Locations[0].m_SiteName, "Home");
    EXPECT_EQ(host.configuration.m_SelectedLocation, 0);
    ASSERT_EQ(host.closed.size(), 1u);
    EXPECT_EQ(host.closed[0].ok, 0u);
}

// The remember check stays unticked, and every effect of the host differs from its default, so a
// leak would show: 2.0 would arrive as 200 where 100 is expected.
TEST_F(SettingsDialog, EffectsAreTheDefaultsUnlessRemembered)
{
    host.effects = {true, true, true, true, true, true, 2.0, 150.0, 180.0};
    Open();
    Ok();
    const int defaults[9] = {0, 0, 0, 0, 0, 0, 100, 100, 0};
    for (int index = 0; index < 9; ++index)
        EXPECT_EQ(host.settings.m_Effects[index], defaults[index]) << index;
}

// An OK with nothing touched leaves m_SiteSet at 0. The daylight switch alone is enough to set it,
// with no text typed.
TEST_F(SettingsDialog, SiteSetFollowsTypingOrTheDaylightSwitch)
{
    Open();
    Ok();
    EXPECT_EQ(host.settings.m_SiteSet, 0);

    dialog.reset();
    host.closed.clear();
    Open();
    Tick(location->m_DTSCheck);
    Ok();
    EXPECT_EQ(host.settings.m_SiteSet, 1);
    EXPECT_EQ(host.settings.m_DTS, 1);
}

// The typed number supplies only the size and the longitude supplies the sign: "2" under W is
// stored as -2, "-1" under E as 1. A longitude of zero does not count as negative even with W, so
// "-3" is stored as 3.
TEST_F(SettingsDialog, TimeZoneTakesTheSignOfTheLongitude)
{
    struct Case {
        const char* letter;
        const char* longitude;
        const char* timeZone;
        double stored;
    } cases[] = {{"W", "10 00 00.000", "2", -2.0}, {"E", "10 00 00.000", "-1", 1.0}, {"W", "00 00 00.000", "-3", 3.0},
                 {"W", "10 00 00.000", "-4.5", -4.5}};
    // Each round types all three fields, since the new dialog opens with what the previous round
    // stored.
    for (const Case& c : cases) {
        dialog.reset();
        Open();
        Type(location->m_LongitudeEdit, c.longitude);
        Type(location->m_LongitudeEWEdit, c.letter);
        Type(location->m_TimeZoneEdit, c.timeZone);
        Ok();
        EXPECT_DOUBLE_EQ(host.settings.m_TimeZone, c.stored) << c.letter << " " << c.longitude << " " << c.timeZone;
    }
}

TEST_F(SettingsDialog, DebayerCheckDecidesThePattern)
{
    // The stored pattern is the chooser's row number: 3 is GBRG, and being non-zero it also opens
    // with the check on.
    host.settings.m_Debayer = 3;
    Open();
    EXPECT_TRUE(main->m_DebayerCheck.m_GlyphOn);
    EXPECT_STREQ(Caption(main->m_BayerButton), "Bayer Filter : GBRG");
    EXPECT_TRUE(main->m_BayerButton.IsWindowEnabled());
    Tick(main->m_DebayerCheck);
    EXPECT_FALSE(main->m_BayerButton.IsWindowEnabled());
    // The unticked check overrides the chooser, so 0 replaces the 3.
    Ok();
    EXPECT_EQ(host.settings.m_Debayer, 0);

    // No pattern stored: the chooser shows RGGB with no row, and ticking the check stores what it shows.
    dialog.reset();
    Open();
    EXPECT_STREQ(Caption(main->m_BayerButton), "Bayer Filter : RGGB");
    EXPECT_EQ(SelectedRow(main->m_BayerButton), -1);
    EXPECT_FALSE(main->m_BayerButton.IsWindowEnabled());
    Tick(main->m_DebayerCheck);
    EXPECT_TRUE(main->m_BayerButton.IsWindowEnabled());
    // The mirror-lock check shares the de-Bayer check's id: it only re-reads the de-Bayer state.
    Tick(main->m_MLockCheck);
    EXPECT_TRUE(main->m_BayerButton.IsWindowEnabled());
    Ok();
    // No row was ever chosen, yet the displayed RGGB is stored as its number, 1.
    EXPECT_EQ(host.settings.m_Debayer, 1);
}

TEST_F(SettingsDialog, ChoosersWithoutARowKeepTheSetting)
{
    // None of these three values has a row, so the captions fall back to the text of the first
    // choice. OK leaves a setting alone when its chooser has no row selected; without that rule,
    // merely opening and confirming the dialog would overwrite 90 with 0.
    host.settings.m_PlanDelay = 90;
    host.settings.m_ImageNameSuffix = 9;
    host.settings.m_Hemisphere = 7;
    Open();
    EXPECT_STREQ(Caption(adv->m_PlanDelayButton), "Plans Start Delay : 0s");
    EXPECT_EQ(SelectedRow(adv->m_PlanDelayButton), -1);
    EXPECT_STREQ(Caption(main->m_SuffixButton), "ImageName Suffix : No");
    EXPECT_STREQ(Caption(location->m_HemisphereButton), "Hemisphere : Northern");
    Ok();
    EXPECT_EQ(host.settings.m_PlanDelay, 90);
    EXPECT_EQ(host.settings.m_ImageNameSuffix, 9);
    EXPECT_EQ(host.settings.m_Hemisphere, 7);
}

// Row less one would make a heading -1; it is stored as 0 instead. All the settings start
// non-zero, so a 0 at the end proves that it was written.
TEST_F(SettingsDialog, AHeadingRowIsAValueOfZero)
{
    host.settings.m_FilesGrouping = 3;
    host.settings.m_ImageNamePrefix = 2;
    host.settings.m_ImageNameSuffix = 5;
    host.settings.m_TemperaturesCorF = 1;
    host.settings.m_UseExifTemp = 2;
    host.settings.m_Debayer = 4;
    host.settings.m_Hemisphere = 1;
    host.settings.m_PlanDelay = 30;
    Open();
    struct Case {
        CDropButton& button;
        const char* caption;
        // A reference into the host's settings, so the loop after Ok reads the committed value and
        // not the one from when the table was built.
        int& setting;
    } cases[] = {
        {main->m_GroupingButton, "Images Grouping : Images Grouping", host.settings.m_FilesGrouping},
        {main->m_PrefixButton, "ImageName Prefix : ImageName Auto Prefix", host.settings.m_ImageNamePrefix},
        {main->m_SuffixButton, "ImageName Suffix : ImageName Auto Suffix", host.settings.m_ImageNameSuffix},
        {main->m_TemperatureUnitButton, "Temperatures in : Show temperatures in", host.settings.m_TemperaturesCorF},
        {main->m_ExifTempButton, "EXIF / CCD Temperature : Use the EXIF / CCD Temperature reading",
         host.settings.m_UseExifTemp},
        {main->m_BayerButton, "Bayer Filter : Bayer Filter", host.settings.m_Debayer},
        {location->m_HemisphereButton, "Hemisphere : Hemisphere", host.settings.m_Hemisphere},
    };
    for (const Case& c : cases) {
        Choose(c.button, 0);
        EXPECT_STREQ(Caption(c.button), c.caption);
    }
    // A click on a heading posts nothing: it only leaves the heading as the list's current row.
    adv->m_PlanDelayButton.GetList()->SetCurSel(0);
    // The caption changes only with the select message and so stays at 30s, but OK reads the
    // list's current row and stores 0.
    EXPECT_STREQ(Caption(adv->m_PlanDelayButton), "Plans Start Delay : 30s");
    Ok();
    for (const Case& c : cases)
        EXPECT_EQ(c.setting, 0) << c.caption;
    EXPECT_EQ(host.settings.m_PlanDelay, 0);
}

TEST_F(SettingsDialog, PagesShowTheSettings)
{
    host.settings.m_PlanDelay = 15;
    host.settings.m_HUMCal = 2.5f;
    host.settings.m_AudioTriggerDelay = 0.5;
    host.settings.m_ImageNameSuffix = 5;
    host.settings.m_TemperaturesCorF = 1;
    // A 2 shows as ticked, and OK writes the check's state back as 1, so the original number is
    // not kept.
    host.settings.m_LX200Mount = 2;
    Open();
    EXPECT_STREQ(Caption(adv->m_PlanDelayButton), "Plans Start Delay : 15s");
    EXPECT_STREQ(Caption(adv->m_HumCalEdit), "2.5");
    // The delay is shown with two decimals, unlike the calibration value above it.
    EXPECT_STREQ(Caption(adv->m_AudioTriggerDelayEdit), "0.50");
    EXPECT_STREQ(Caption(main->m_SuffixButton), "ImageName Suffix : ISO+Exp+Temp");
    EXPECT_STREQ(Caption(main->m_TemperatureUnitButton), "Temperatures in : F");
    Choose(main->m_TemperatureUnitButton, 1);
    EXPECT_STREQ(Caption(main->m_TemperatureUnitButton), "Temperatures in : C\xB0");
    // Row less one again: row 46 gives 45 seconds, in the caption and in the stored setting.
    Choose(adv->m_PlanDelayButton, 46);
    EXPECT_STREQ(Caption(adv->m_PlanDelayButton), "Plans Start Delay : 45s");
    EXPECT_TRUE(adv->m_LX200MountCheck.m_GlyphOn);
    Ok();
    EXPECT_EQ(host.settings.m_LX200Mount, 1);
    EXPECT_EQ(host.settings.m_PlanDelay, 45);
}

TEST_F(SettingsDialog, TabsSwitchPagesAndKeepTypedTexts)
{
    Open();
    // IsWindowVisible also takes the parents into account, so a page of a hidden dialog reports
    // false; the second half allows for that. The WS_VISIBLE bit tested below is the page's own
    // and does not depend on the dialog being shown.
    EXPECT_TRUE(main->IsWindowVisible() || !dialog->IsWindowVisible());
    Type(main->m_ImagesPathEdit, "E:\\Night");
    dialog->SendMessage(WM_COMMAND, CSettings::AdvancedTabId);
    EXPECT_EQ(dialog->CurrentPage(), CSettings::kAdvancedPage);
    EXPECT_TRUE(dialog->m_AdvancedTab.m_Checked);
    EXPECT_FALSE(dialog->m_MainTab.m_Checked);
    EXPECT_TRUE(adv->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(main->GetStyle() & WS_VISIBLE);
    dialog->SendMessage(WM_COMMAND, CSettings::MainTabId);
    EXPECT_STREQ(Caption(main->m_ImagesPathEdit), "E:\\Night");
}

// The counts are checked before anything is written: the bad one is on the advanced page, yet the
// valid path from the main page is not stored either. The refusal beeps once, brings up the page
// at fault and leaves the dialog open without a closing message.
TEST_F(SettingsDialog, ANegativeCountIsRefusedAndNothingIsWritten)
{
    Open();
    Type(main->m_ImagesPathEdit, "D:\\Other");
    Type(adv->m_CamBatLimitEdit, "-5");   // pasted: the field's own filter takes no "-" from the keys
    Ok();
    EXPECT_TRUE(host.closed.empty());
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(dialog->CurrentPage(), CSettings::kAdvancedPage);
    EXPECT_STREQ(host.settings.m_ImagesPath, CAppSettings().m_ImagesPath);
    EXPECT_EQ(host.settings.m_CamBatLimit, CAppSettings().m_CamBatLimit);

    // Reading the number stops at the first character that is not a digit, so this passes as 12.
    // It is still the same dialog, so the path typed before the refusal is stored now.
    Type(adv->m_CamBatLimitEdit, "12abc");
    Ok();
    ASSERT_EQ(host.closed.size(), 1u);
    EXPECT_EQ(host.settings.m_CamBatLimit, 12);
    EXPECT_STREQ(host.settings.m_ImagesPath, "D:\\Other");
}

// The fake's folder is empty at first, so its chooser returns false like a cancelled one, and the
// edit must keep its path. Only the second call supplies a folder.
TEST_F(SettingsDialog, BrowseTakesTheChosenFolderOnly)
{
    Open();
    main->SendMessage(WM_COMMAND, CSettingsMain::BrowseId);
    EXPECT_EQ(host.folderChoices, 1);
    EXPECT_STREQ(Caption(main->m_ImagesPathEdit), host.settings.m_ImagesPath);
    host.chosenFolder = "C:\\Astro";
    main->SendMessage(WM_COMMAND, CSettingsMain::BrowseId);
    EXPECT_STREQ(Caption(main->m_ImagesPathEdit), "C:\\Astro");
}
