/*
 * Checks how application settings travel to and from an INI file: defaults for absent keys, values
 * read from a full section, limits applied on load, and the exact keys and order written on save.
 * Each loading test writes a small file into a temporary folder, loads it into a settings object
 * and compares fields. The save test also parses the resulting file itself, then loads it again to
 * prove the round trip. Calibrations are stored as integers, 10000 plus a thousand times the
 * value, and the last test checks that coding without a file.
 */
#include "CProfileSettings.h"
#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The keys of the profile's "Zavora" section, in file order, parsed from the file itself (Wine's
// writer decides the spacing, so compare keys and values, not bytes).
std::vector<std::pair<std::string, std::string>> SectionEntries(const CString& path)
{
    std::vector<std::pair<std::string, std::string>> entries;
    const std::string text = FileBytes(path);
    bool inSection = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then lands past the end
        // and the loop stops.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // The split is on the newline alone, so the carriage return of a CRLF ending is still
        // attached. Left in place, it would spoil both the section match and the value comparison.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inSection = line == "[Zavora]";
            continue;
        }
        // Splitting at the first equals sign keeps any later one in the value. Lines without one,
        // such as blank lines, are skipped.
        const size_t equals = line.find('=');
        if (inSection && equals != std::string::npos)
            entries.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return entries;
}
}  // namespace

TEST(CProfileSettings, EmptyProfileGivesTheDefaults)
{
    TempFolder folder;
    ASSERT_TRUE(WriteBytes(folder.File("ZAV.INI"), ""));
    CAppSettings settings;
    // These two start away from their defaults, so the checks for 1 and 0.0 below prove that
    // loading overwrites fields whose keys are absent rather than leaving them alone.
    settings.m_UseExifTemp = 7;
    settings.m_TempCal = 3.0f;
    CProfileSettings::Load(settings, CProfile(folder.File("ZAV.INI")));

    EXPECT_EQ(settings.m_ImagesPath, "C:\\ZAV_Images\\");
    for (int value : {settings.m_UseExifTemp, settings.m_ToolTips, settings.m_LVAutomation, settings.m_MLockAutomation,
                      settings.m_WheelAdjustFocuser, settings.m_HideAutoStar})
        EXPECT_EQ(value, 1);
    for (int value : {settings.m_PlanDelay, settings.m_ImageNameSuffix, settings.m_ImageNamePrefix,
                      settings.m_TemperaturesCorF, settings.m_Histogram, settings.m_Window, settings.m_FontScaleMode,
                      settings.m_Hemisphere, settings.m_FilesGrouping, settings.m_AdvancedFlatBias,
                      settings.m_HideFocuser, settings.m_HideWheel, settings.m_HideEffects, settings.m_HideImgBrowser,
                      settings.m_HideObjCalc})
        EXPECT_EQ(value, 0);
    EXPECT_EQ(settings.m_LVStackCount, 20);
    EXPECT_EQ(settings.m_CamBatLimit, 11);
    EXPECT_EQ(settings.m_PCBatLimit, 20);
    EXPECT_EQ(settings.m_CamSpaceLimit, 100);
    EXPECT_EQ(settings.m_FocusAidStackSize, 5);
    EXPECT_EQ(settings.m_BahtinovAidStackSize, 5);
    EXPECT_EQ(settings.m_DARVDriftSec, 120.0f);
    EXPECT_EQ(settings.m_TempCal, 0.0f);
    EXPECT_EQ(settings.m_HUMCal, 0.0f);
    EXPECT_EQ(settings.m_PlanetaryLV, "100");
    EXPECT_EQ(settings.m_PlanetaryVideo, "60");
    for (const CString* text : {&settings.m_FocalL, &settings.m_MainPrefix, &settings.m_COMPort, &settings.m_Scope,
                                &settings.m_Focuser, &settings.m_Wheel, &settings.m_FocuserStep, &settings.m_Diameter,
                                &settings.m_Pixel, &settings.m_BulbSec})
        EXPECT_EQ(*text, "");
}

TEST(CProfileSettings, ReadsAFullProfile)
{
    TempFolder folder;
    ASSERT_TRUE(WriteBytes(folder.File("ZAV.INI"),
                           "[Zavora]\r\nImagesPath=D:\\Sky\\\r\nMainPrefix=M 31\r\nTempCal=10500\r\nHUMCal=9000\r\n"
                           "DARVDriftSec=90\r\nCamBatLimit=30\r\nScope=ZAVSim.Telescope\r\nPlanetaryLV=250\r\n"
                           "HideAutoStar=0\r\nWindow=1\r\n"));
    CAppSettings settings;
    CProfileSettings::Load(settings, CProfile(folder.File("ZAV.INI")));
    EXPECT_EQ(settings.m_ImagesPath, "D:\\Sky\\");
    EXPECT_EQ(settings.m_MainPrefix, "M 31");
    // The stored 10500 is 500 above the zero point of 10000, giving 0.5; 9000 is 1000 below it,
    // giving -1.0. Both results are exact in binary, so comparing floats for equality works here.
    EXPECT_EQ(settings.m_TempCal, 0.5f);
    EXPECT_EQ(settings.m_HUMCal, -1.0f);
    EXPECT_EQ(settings.m_DARVDriftSec, 90.0f);
    EXPECT_EQ(settings.m_CamBatLimit, 30);
    EXPECT_EQ(settings.m_Scope, "ZAVSim.Telescope");
    EXPECT_EQ(settings.m_PlanetaryLV, "250");
    EXPECT_EQ(settings.m_HideAutoStar, 0);
    EXPECT_EQ(settings.m_Window, 1);
}

TEST(CProfileSettings, FocusAidStackSizeIsClampedOnLoad)
{
    const struct {
        const char* stored;
        // The accepted range is 1 to 41, both ends included: 0 and -3 rise to 1, 42 drops to 41,
        // and 9 passes unchanged.
        int expected;
    } cases[] = {{"0", 1}, {"-3", 1}, {"1", 1}, {"41", 41}, {"42", 41}, {"9", 9}};
    for (const auto& c : cases) {
        TempFolder folder;
        ASSERT_TRUE(WriteBytes(folder.File("ZAV.INI"), std::string("[Zavora]\r\nFocusAidStackSize=") + c.stored + "\r\n"));
        CAppSettings settings;
        CProfileSettings::Load(settings, CProfile(folder.File("ZAV.INI")));
        EXPECT_EQ(settings.m_FocusAidStackSize, c.expected) << c.stored;
    }
}

TEST(CProfileSettings, SaveWritesExactlyTheFortyThreeKeysInOrderAndLeavesThePlacement)
{
    TempFolder folder;
    // The section already holds four window placement keys that do not belong to this save. They
    // must survive with their values and stay in front, since new keys are added after them.
    ASSERT_TRUE(WriteBytes(folder.File("ZAV.INI"),
                           "[Zavora]\r\nWindowX=10\r\nWindowY=20\r\nWindowW=800\r\nWindowH=600\r\n"));
    const CProfile profile(folder.File("ZAV.INI"));
    CAppSettings settings;
    // Loading first fills the fields with defaults, so the save below writes known values for
    // everything the test does not set itself.
    CProfileSettings::Load(settings, profile);
    settings.m_TempCal = -0.25f;
    settings.m_HUMCal = 1.5f;
    settings.m_DARVDriftSec = 60.0f;
    settings.m_COMPort = "COM3";
    ASSERT_TRUE(CProfileSettings::Save(settings, profile));

    const auto entries = SectionEntries(folder.File("ZAV.INI"));
    // This size check must stay an ASSERT: the indexing below would read past the end of the
    // vector if keys were missing.
    ASSERT_EQ(entries.size(), 4u + CProfileSettings::kKeyCount);
    const char* placement[] = {"WindowX", "WindowY", "WindowW", "WindowH"};
    const char* placementValues[] = {"10", "20", "800", "600"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i].first, placement[i]);
        EXPECT_EQ(entries[i].second, placementValues[i]);
    }
    // The offset of 4 skips the placement keys, so entry 4 + i has to carry the name that KeyName
    // gives for i.
    for (int i = 0; i < CProfileSettings::kKeyCount; ++i)
        EXPECT_EQ(entries[4 + i].first, CProfileSettings::KeyName(i));
    EXPECT_EQ(entries[4 + 0].second, "C:\\ZAV_Images\\");
    // Key 10 holds -0.25 as 10000 - 250 = 9750, and key 11 holds 1.5 as 10000 + 1500 = 11500.
    // Reordering the keys shifts these fixed indexes.
    EXPECT_EQ(entries[4 + 10].second, "9750");
    EXPECT_EQ(entries[4 + 11].second, "11500");
    EXPECT_EQ(entries[4 + 13].second, "COM3");
    EXPECT_EQ(entries[4 + 17].second, "60");
    EXPECT_EQ(entries[4 + 41].second, "100");

    // A fresh object is used so that the values can come from nowhere but the file.
    CAppSettings reread;
    CProfileSettings::Load(reread, profile);
    EXPECT_EQ(reread.m_TempCal, -0.25f);
    EXPECT_EQ(reread.m_HUMCal, 1.5f);
    EXPECT_EQ(reread.m_COMPort, "COM3");
}

TEST(CProfileSettings, CodedValuesRoundAndStayPutOverManySaves)
{
    const struct {
        float value;
        // 0.7 and -7.7 have no exact float form, so their scaled values may fall just beside a
        // whole number and need rounding. 0.0004 scales to 0.4 and rounds away to the plain zero
        // point.
        int stored;
    } calibrations[] = {{1.5f, 11500}, {-0.25f, 9750}, {0.0f, 10000}, {0.7f, 10700}, {-7.7f, 2300}, {0.0004f, 10000}};
    for (const auto& c : calibrations)
        EXPECT_EQ(CProfileSettings::EncodeCalibration(c.value), c.stored) << c.value;
    EXPECT_EQ(CProfileSettings::DecodeCalibration(10000), 0.0f);
    // A stored 0 is a special case: the formula would give -10.0, but it is read as no
    // calibration.
    EXPECT_EQ(CProfileSettings::DecodeCalibration(0), 0.0f);
    EXPECT_EQ(CProfileSettings::DecodeCalibration(9000), -1.0f);

    // The sweep covers -9.9 to 9.9 in tenths and passes each value through ten save and load
    // cycles. A coder that cut off the fraction could lose a thousandth per cycle. The range stops
    // short of -10.0, whose code on this scale would be 0 and read back as 0.0.
    for (int tenths = -99; tenths <= 99; ++tenths) {
        float value = static_cast<float>(tenths / 10.0);
        const float original = value;
        for (int save = 0; save < 10; ++save)
            value = CProfileSettings::DecodeCalibration(CProfileSettings::EncodeCalibration(value));
        EXPECT_EQ(value, original) << tenths;
    }

    // Drift seconds are rounded to the nearest whole number, so 90.7 becomes 91 where truncation
    // would give 90.
    EXPECT_EQ(CProfileSettings::EncodeDriftSeconds(90.7f), 91);
    EXPECT_EQ(CProfileSettings::EncodeDriftSeconds(120.0f), 120);
    EXPECT_EQ(CProfileSettings::DecodeDriftSeconds(90), 90.0f);
}
