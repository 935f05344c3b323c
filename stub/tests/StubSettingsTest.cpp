/*
 * Checks where the stub's settings come from and which source wins: the work folder's name, the
 * agent overrides, the two ini files, the registry and the language texts. The overrides are
 * shared by the whole process, so the fixture resets them after each test and also deletes the
 * registry key. The language tests use tables held in strings, except for the last one, which
 * makes a HELP folder beside the test program.
 */
#include <gtest/gtest.h>

#include "LanguageTexts.h"
#include "StubRegistry.h"
#include "StubSettings.h"
#include "StubTestFolder.h"

namespace {

class StubSettingsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ResetAgentOverrides();
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Corvadel");
    }
};

// Sets only the last write time and keeps the date fixed, so that the time of day is the only
// thing a caller varies. The time is given as local time and converted, since files store UTC.
bool SetLocalWriteTime(const std::string& path, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME local{};
    local.wYear = 2024;
    local.wMonth = 6;
    local.wDay = 1;
    local.wHour = hour;
    local.wMinute = minute;
    local.wSecond = second;
    FILETIME localTime, utc;
    SystemTimeToFileTime(&local, &localTime);
    LocalFileTimeToFileTime(&localTime, &utc);
    // The right to write attributes is enough to change a file's times.
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BOOL set = SetFileTime(file, nullptr, nullptr, &utc);
    CloseHandle(file);
    return set;
}

}  // namespace

TEST_F(StubSettingsTest, WorkFolderNameFollowsTheFilesTimeOfDay)
{
    StubTestFolder folder("stub settings");
    const std::string file = folder / "setup.exe";
    WriteFileChunked(file, "MZ", 0, false);
    ASSERT_TRUE(SetLocalWriteTime(file, 13, 45, 30));
    // The number is the time packed as in DOS file times: hour * 2048 + minute * 32 + seconds / 2,
    // so 26624 + 1440 + 15 = 28079. Two times within the same two seconds give the same name.
    EXPECT_EQ(WorkFolderNameFor(file), "SETUP_28079");

    const std::string work = GetWorkFolder();
    EXPECT_EQ(work, TempFolder(true) + WorkFolderNameFor(ExePath()));
    EXPECT_TRUE(WorkFolderCreated());
    EXPECT_TRUE(FolderExists(work));
    // Asking again returns the folder already made, not a second one.
    EXPECT_EQ(GetWorkFolder(), work);
    // The lock lies beside the folder: every name inside is free for the package's entries.
    EXPECT_TRUE(FileExists(work + ".lock"));
    EXPECT_TRUE(WriteFileChunked(work + "\\~stub.lock", "an entry", 0, false));
    EXPECT_EQ(ReadFileSlice(work + "\\~stub.lock", 0, 0), "an entry");
    DeleteFileA((work + "\\~stub.lock").c_str());
}

TEST_F(StubSettingsTest, OverridesPackParseAndDecide)
{
    // The value 255 means that nothing is overridden and the file decides.
    EXPECT_EQ(PackOverrides(), "|255|255|255|255|255|255|255|255|");
    ParseOverrides("|1|0|255|255|255|255|255|255|");
    EXPECT_EQ(AgentOverrides(kOverrideAskBeforeProbe), 1);
    EXPECT_EQ(AgentOverrides(kOverrideConfirmDownload), 0);
    ParseOverrides("|7|x|9|");
    // The x isn't a number and becomes 0, while the five items missing from the short list go back
    // to 255.
    EXPECT_EQ(PackOverrides(), "|7|0|9|255|255|255|255|255|");

    StubTestFolder folder("stub info");
    const std::string infoPath = folder / "Product.info";
    WriteIniString(infoPath, "NewSetup", "RequestConfirmationBeforeInstall", "1");
    WriteIniString(infoPath, "NewSetup", "BackgroundUpdate", "1");
    WriteIniString(infoPath, "General", "AutoInform", "2");
    InfoSettings info(infoPath);
    ResetAgentOverrides();
    // With no overrides the answers come from the file, and a key missing there counts as off.
    EXPECT_FALSE(info.AskBeforeProbe());
    EXPECT_TRUE(info.RequestConfirmationBeforeInstall());
    EXPECT_TRUE(info.BackgroundUpdate());
    EXPECT_FALSE(info.InformFinish());
    EXPECT_FALSE(info.AutoInform());
    EXPECT_EQ(info.AutoInformW(), 360);
    // An override wins in both directions: 0 switches off what the file asks for, and 1 switches
    // on what it lacks. The same info object gives the new answers, so it looks at the overrides
    // on each call.
    SetAgentOverride(kOverrideConfirmInstall, 0);
    SetAgentOverride(kOverrideInformFinish, 1);
    SetAgentOverride(kOverrideAskBeforeProbe, 1);
    EXPECT_FALSE(info.RequestConfirmationBeforeInstall());
    EXPECT_TRUE(info.InformFinish());
    EXPECT_TRUE(info.AskBeforeProbe());
}

TEST_F(StubSettingsTest, OriginalFileDefaultsAndTimeTwins)
{
    StubTestFolder folder("stub original");
    // The file doesn't exist yet, so the first checks see pure defaults.
    OriginalSettings original(folder / "Product.original");
    EXPECT_EQ(original.ProbeSecondsInterval(), 0);
    EXPECT_EQ(original.MsgBoxButtons(), "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|");
    EXPECT_EQ(original.MsgBoxFontName(), "Tahoma");
    EXPECT_EQ(original.MsgBoxFontSize(), 8);
    EXPECT_EQ(original.AgentText("s3", "dflt"), "dflt");

    const int64_t now = NowInSeconds();
    original.SetProbeSecondsLast(now);
    original.SetVersionOriginal(12);
    EXPECT_EQ(original.ProbeSecondsLast(), now);
    EXPECT_EQ(original.VersionOriginal(), 12);
    // Next to the number the setter writes a twin key, with two underscores in front, that holds
    // the same time as readable text.
    EXPECT_EQ(ReadIniString(original.Path(), "OriginalSetup", "__ProbeSecondsLast", ""), SecondsText(now));
    EXPECT_EQ(SecondsText(0), "30-DEC-1899  00:00:00");
    // Day 0 is 30 December 1899. One day and 3661 seconds later it is the 31st, and only the date
    // part is compared.
    EXPECT_EQ(SecondsText(86400 + 3661).substr(0, 11), "31-DEC-1899");
    // 2000-01-01 00:00 is 36,526 days after the epoch.
    EXPECT_EQ(SecondsText(36526LL * 86400).substr(0, 11), "01-JAN-2000");
}

TEST_F(StubSettingsTest, RegistryValuesUnderTheBrimselKey)
{
    // These two checks need a user account without these values, so the key must not be left over
    // from elsewhere.
    EXPECT_FALSE(ForcePrompt());
    EXPECT_EQ(TestMode(), "");
    WriteRegistryString("Software\\Corvadel\\Brimsel\\SpanDisk", "ForcePrompt", "1");
    WriteRegistryString("Software\\Corvadel\\Brimsel\\AutoUpdate", "TestMode", "1");
    WriteRegistryString("Software\\Corvadel\\Brimsel\\AutoUpdate", "TestModeURL", "C:\\updates");
    EXPECT_TRUE(ForcePrompt());
    EXPECT_EQ(TestMode(), "1");
    EXPECT_EQ(TestModeURL(), "C:\\updates");
}

TEST(LanguageTexts, LanguageNamesFromIds)
{
    struct Case {
        int id;
        const char* name;
    } cases[] = {{7, "GERMAN"}, {9, "ENGLISH"}, {26, "CROATIAN"}, {0, ""}, {1, "ARABIC"},
                 {2052, "CHINESE(SIMPLIFIED)"}, {3098, "SERBIAN(CYRILIC)"}};
    // The whole id has to be looked up before its language part: 3098 is 3 * 1024 + 26, and 26
    // alone would give Croatian.
    for (const Case& c : cases)
        EXPECT_EQ(SystemLanguageName(c.id), c.name) << c.id;
    const std::string table = LanguageIdTable();
    EXPECT_EQ(table.substr(0, 19), "|AFRIKAANS    = 54|");
    EXPECT_NE(table.find("|CHINESE(SIMPLIFIED)  = 2052|"), std::string::npos);
}

TEST(LanguageTexts, EntrySelectionAndTexts)
{
    const std::string table = "~|English|s0=E|~|German|s0=G|s1=|~";
    EXPECT_EQ(ChooseLanguageEntry(table, "GERMAN"), "|German|s0=G|s1=|");
    // A language that isn't in the table falls back to English. A lone entry is taken whatever its
    // language, but several entries with neither the wanted language nor English give an empty
    // text.
    EXPECT_EQ(ChooseLanguageEntry(table, "FRENCH"), "|English|s0=E|");
    EXPECT_EQ(ChooseLanguageEntry(table, ""), "|English|s0=E|");
    EXPECT_EQ(ChooseLanguageEntry("~|Klingon|s0=K|~", "GERMAN"), "|Klingon|s0=K|");
    EXPECT_EQ(ChooseLanguageEntry("~|French|s0=F|~|Dutch|s0=D|~", "GERMAN"), "");
    EXPECT_EQ(ChooseLanguageEntry("|", "GERMAN"), "");

    const std::string german = ChooseLanguageEntry(table, "german");
    EXPECT_EQ(LanguageEntryText(german, "S0", "dflt"), "G");
    // A key that is present but empty gives an empty text. Only a missing key gives the default.
    EXPECT_EQ(LanguageEntryText(german, "s1", "dflt"), "");
    EXPECT_EQ(LanguageEntryText(german, "s2", "dflt"), "dflt");
    EXPECT_EQ(LanguageEntryText("", "s0", "dflt"), "dflt");
    EXPECT_EQ(LanguageEntryText("| English| s0 =spaced|", "s0", "d"), "spaced");
    EXPECT_EQ(DefaultLanguageText("s0"), "Brimsel Installation Suite");
    EXPECT_EQ(DefaultLanguageText("BtnText"), "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|");
}

TEST(LanguageTexts, LanguageIniTextStripsBarsAndFillsTheArgument)
{
    const std::string help = ExeFolder(true) + "HELP";
    // CreateDirectoryA makes one level at a time, so HELP must come before its subfolder.
    CreateDirectoryA(help.c_str(), nullptr);
    CreateDirectoryA((help + "\\English").c_str(), nullptr);
    WriteIniString(LanguageIniPath(), "STRINGS", "RunTimeDir_01", "| Not <?> here |");
    WriteIniString(LanguageIniPath(), "STRINGS", "Bar", "|");
    // The bars around the text are removed, but the blanks inside them stay.
    EXPECT_EQ(LanguageIniText("RunTimeDir_01", "dflt", "X"), " Not X here ");
    // A lone bar counts as no text. The argument is filled into the default as well.
    EXPECT_EQ(LanguageIniText("Bar", "dflt <?>", "Y"), "dflt Y");
    EXPECT_EQ(LanguageIniText("Missing", "RunTimeDir(<?>)<P><P>Not Found!", "3"), "RunTimeDir(3)<P><P>Not Found!");
    DeleteFolderTree(help, true);
    // With the folder gone the default comes back, so the earlier text wasn't kept in memory.
    EXPECT_EQ(LanguageIniText("RunTimeDir_01", "dflt", "X"), "dflt");
}
