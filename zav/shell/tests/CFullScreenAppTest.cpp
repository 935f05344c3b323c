/*
 * Tests the global application object: reading settings from the profile, the gate in front of
 * sound playback, and the three button looks. Because theApp is shared by the whole test program,
 * the fixture points it at a scratch profile and afterwards restores the path, the sound player
 * and the volume. Tests that need stored values write them first and then call
 * LoadProfileSettings.
 */
#include "CFullScreenApp.h"

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
class CFullScreenAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousProfile = theApp.GetProfilePath();
        // The file does not exist yet in the new folder, so a test that writes nothing loads pure
        // defaults.
        theApp.SetProfilePath(m_folder.File("ZAV.INI"));
    }
    void TearDown() override
    {
        theApp.SetProfilePath(m_previousProfile);
        // A test's player may capture its local variables, so it must not stay installed after the
        // test.
        theApp.SetSoundPlayer(nullptr);
        theApp.m_SoundVolume = 0.0;
    }
    void WriteProfile(const char* key, const char* value) { theApp.WriteProfileString("Zavora", key, value); }

    TempFolder m_folder;
    CString m_previousProfile;
};
}  // namespace

TEST_F(CFullScreenAppTest, UsesTheProfileNamedAfterTheProgramUnlessToldOtherwise)
{
    // SetUp took this path before redirecting the profile, so it is the program's own choice,
    // provided that earlier tests restored theirs.
    EXPECT_EQ(m_previousProfile, "zav_shell_tests.INI");
}

TEST_F(CFullScreenAppTest, EmptyProfileGivesTheDefaultsOfAFreshInstallation)
{
    // Starts two fields at values other than their defaults, so the checks prove that loading
    // assigns them instead of leaving them alone.
    theApp.m_CamBatLimit = 10;
    theApp.m_UseExifTemp = 0;
    theApp.LoadProfileSettings();
    EXPECT_EQ(theApp.m_ImagesPath, "C:\\ZAV_Images\\");
    EXPECT_EQ(theApp.m_CamBatLimit, 11);
    EXPECT_EQ(theApp.m_UseExifTemp, 1);
    EXPECT_EQ(theApp.m_DARVDriftSec, 120.0f);
    EXPECT_EQ(theApp.m_LVAutomation, 1);
    EXPECT_EQ(theApp.m_MLockAutomation, 1);
    EXPECT_EQ(theApp.m_LVStackCount, 20);
    EXPECT_EQ(theApp.m_FocusAidStackSize, 5);
    EXPECT_EQ(theApp.m_BahtinovAidStackSize, 5);
    EXPECT_EQ(theApp.m_PlanetaryLV, "100");
    EXPECT_EQ(theApp.m_PlanetaryVideo, "60");
    EXPECT_EQ(theApp.m_TempCal, 0.0f);
    EXPECT_EQ(theApp.m_ToolTips, 1);
    EXPECT_EQ(theApp.m_Window, 0);
}

TEST_F(CFullScreenAppTest, StoredValuesAndCodedCalibrationsAreRead)
{
    struct Case {
        const char* stored;
        float calibration;
    };
    // A calibration is stored as an integer, 10000 plus a thousand times the value: 10500 gives
    // 500 / 1000 = 0.5 and 9000 gives -1. A stored 0 is an exception and means no calibration, not
    // -10.
    const Case cases[] = {{"10500", 0.5f}, {"9000", -1.0f}, {"0", 0.0f}, {"10000", 0.0f}};
    for (const Case& c : cases) {
        WriteProfile("TempCal", c.stored);
        WriteProfile("HUMCal", c.stored);
        theApp.LoadProfileSettings();
        EXPECT_FLOAT_EQ(theApp.m_TempCal, c.calibration) << c.stored;
        EXPECT_FLOAT_EQ(theApp.m_HUMCal, c.calibration) << c.stored;
    }
    WriteProfile("ImagesPath", "D:\\Sky\\");
    WriteProfile("CamBatLimit", "25");
    WriteProfile("DARVDriftSec", "45");
    WriteProfile("Window", "1");
    WriteProfile("COMPort", "COM3");
    theApp.LoadProfileSettings();
    EXPECT_EQ(theApp.m_ImagesPath, "D:\\Sky\\");
    EXPECT_EQ(theApp.m_CamBatLimit, 25);
    EXPECT_EQ(theApp.m_DARVDriftSec, 45.0f);
    EXPECT_EQ(theApp.m_Window, 1);
    EXPECT_EQ(theApp.m_COMPort, "COM3");
    // TearDown does not reset this field, and theApp carries it on to the next test.
    theApp.m_Window = 0;
}

TEST_F(CFullScreenAppTest, SoundsPlayOnlyAtVolumeZero)
{
    std::vector<std::string> played;
    // The player's 7 differs from the 1 that a blocked sound returns, so the result shows whether
    // the player was reached. The flags must arrive unchanged.
    theApp.SetSoundPlayer([&](const char* sound, HMODULE, DWORD flags) {
        played.push_back(sound);
        EXPECT_EQ(flags, 0x22001u);
        return 7;
    });
    theApp.m_SoundVolume = 0.0;
    EXPECT_EQ(theApp.PlayAppSound("ZAV_Connect.wav", nullptr, 0x22001), 7);
    theApp.m_SoundVolume = 1.0;
    // Switching sounds on does not open the gate; only the volume decides.
    theApp.m_SoundsOn = 1;
    EXPECT_EQ(theApp.PlayAppSound("ZAV_Disconnect.wav", nullptr, 0x22001), 1);
    // Even this tiny volume blocks the sound, so the comparison with zero is exact and has no
    // tolerance.
    theApp.m_SoundVolume = 1e-9;
    EXPECT_EQ(theApp.PlayAppSound("ZAV_Low.wav", nullptr, 0x22001), 1);
    theApp.m_SoundsOn = 0;
    EXPECT_EQ(played, std::vector<std::string>{"ZAV_Connect.wav"});
    // The UI kit's controls reach the same gate.
    theApp.m_SoundVolume = 1.0;
    EXPECT_EQ(CUiHost::Current().PlayAppSound("ZAV_plan_end.wav", nullptr, 0x22001), 1);
    EXPECT_EQ(played.size(), 1u);
}

TEST_F(CFullScreenAppTest, LooksOneAndThreeShareGeometryAndDifferInTheirFirstColours)
{
    theApp.PrepareButtonLooks();
    theApp.ColourButtonLooks();
    // The test's name counts from one: looks one and three are look[0] and look[2].
    CRoundButtonLook::Style look[3];
    for (int i = 0; i < 3; ++i)
        theApp.m_ButtonLooks[i].GetLook(&look[i]);
    EXPECT_EQ(look[0].m_Radius, 1.5);
    EXPECT_EQ(look[0].m_RimFraction, 0.75);
    EXPECT_EQ(look[1].m_Radius, 10.0);
    EXPECT_EQ(look[1].m_RimFraction, 0.25);
    EXPECT_EQ(look[2].m_Radius, 1.5);
    EXPECT_EQ(look[2].m_RimFraction, 0.75);
    EXPECT_EQ(look[0].m_EdgeWidth, look[2].m_EdgeWidth);
    EXPECT_EQ(look[0].m_LightStrength, look[2].m_LightStrength);

    const CSkinPalette& palette = theApp.m_Palette;
    for (int colour = 0; colour < 15; ++colour) {
        SCOPED_TRACE(colour);
        // Only the first four colours set the third look apart, with palette entry 1 instead of 2;
        // the other eleven are the same in all three.
        if (colour < 4) {
            EXPECT_EQ(look[0].m_Colours[colour], palette[2]);
            EXPECT_EQ(look[1].m_Colours[colour], palette[2]);
            EXPECT_EQ(look[2].m_Colours[colour], palette[1]);
        } else {
            EXPECT_EQ(look[0].m_Colours[colour], look[2].m_Colours[colour]);
            EXPECT_EQ(look[0].m_Colours[colour], look[1].m_Colours[colour]);
        }
    }
    // The loop compares colours 4 to 14 only between looks, so these lines tie three of them to
    // actual palette entries.
    EXPECT_EQ(look[0].m_Colours[4], palette[31]);
    EXPECT_EQ(look[0].m_Colours[5], palette[20]);
    EXPECT_EQ(look[0].m_Colours[14], palette[33]);
}
