/*
 * Checks how names in angle brackets are replaced by folders, dates and stored values. The install
 * folders and the last exit code are state that the expansion reads from outside its arguments, so
 * the fixture sets the folders before each test and clears them afterwards. Folders that differ
 * between machines are asked from Windows or the folder helpers at run time instead of being
 * written out.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include "Placeholders.h"
#include "SpecialFolders.h"
#include "StubPaths.h"
#include "StubSystem.h"

namespace {

class PlaceholdersTest : public ::testing::Test {
protected:
    void SetUp() override { SetInstallFolders("C:\\App", "C:\\Common", "C:\\Aux"); }
    void TearDown() override { SetInstallFolders("", "", ""); }

    // The backslash is the suffix placed between a replaced folder and the text after it. The
    // three switches stay on throughout these tests.
    static std::string Expand(const std::string& text) { return ExpandPlaceholders(text, "\\", true, true, true); }
};

std::string ShellPath(int csidl)
{
    char buffer[MAX_PATH] = {};
    return SUCCEEDED(SHGetFolderPathA(nullptr, csidl, nullptr, 0, buffer)) ? std::string(buffer) : std::string();
}

// Uses the older shell call, with FALSE so that a folder that does not exist is not created. A
// failure gives an empty string.
std::string SpecialPath(int csidl)
{
    char buffer[MAX_PATH] = {};
    return SHGetSpecialFolderPathA(nullptr, buffer, csidl, FALSE) ? std::string(buffer) : std::string();
}

}  // namespace

TEST_F(PlaceholdersTest, TheSuffixFollowsOnlyWhereTextFollows)
{
    // The suffix is added before ordinary text, but not at the end or before a space, '|', ';' or
    // an existing backslash. A folder without a value still gets it, so "<RunTimeDir_3>x" becomes
    // "\\x". Unknown names stay as written, and ".." is resolved separately in each part of a '|'
    // list.
    struct Case {
        const char* text;
        std::string expected;
    } cases[] = {
        {"<InstallDir>file.txt", "C:\\App\\file.txt"},
        {"<InstallDir>", "C:\\App"},
        {"<InstallDir> /S", "C:\\App /S"},
        {"<installdir>file.txt", "C:\\App\\file.txt"},
        {"|<InstallDir>|<TempDir>|", "|C:\\App|" + TempFolder(false) + "|"},
        {"<InstallDir>\\sub\\x.exe", "C:\\App\\sub\\x.exe"},
        {"<Windows Directory>\\a <InstallDir>b", WindowsFolder(false) + "\\a b"},
        {"<InstallCommonDir>x;<InstallAuxDir>", "C:\\Common\\x;C:\\Aux"},
        {"<InstallDrive>x <InstallDisk>", "C:\\x C:"},
        {"<RunTimeDir_3>x", "\\x"},
        {"<UnInstallExePath>", ""},
        {"<LastExecutableExitCode>", "0"},
        {"<ProjectName>", ""},
        {"<Unknown>", "<Unknown>"},
        {"C:\\A\\..\\B\\x.exe", "C:\\B\\x.exe"},
        {"|C:\\A\\..\\B|C:\\C|", "|C:\\B|C:\\C|"},
        {"<WinDir>", WindowsFolder(false)},
        {"<SrcDir>", ExeFolder(false)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expand(c.text), c.expected) << c.text;
    SetLastExitCode(3);
    EXPECT_EQ(Expand("code <LastExecutableExitCode>"), "code 3");
    // The exit code outlives the test, and the table above expects it to be 0.
    SetLastExitCode(0);
    EXPECT_EQ(ReplacePlaceholder("x", "<InstallDir>", "C:\\App", "\\"), "x");
}

TEST_F(PlaceholdersTest, DatePlaceholders)
{
    // Month and day have one digit, so the two-digit padding shows in the results. An unknown
    // format number or a missing ">" leaves the text unchanged.
    SYSTEMTIME when{};
    when.wYear = 2009;
    when.wMonth = 3;
    when.wDay = 5;
    when.wHour = 13;
    when.wMinute = 45;
    when.wSecond = 30;
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"<Date=6>", "2009-03-05"},   {"a<date=1>b", "a05-03-09b"}, {"<Date=2>", "03-05-09"},
        {"<Date=3>", "09-03-05"},     {"<Date=4>", "05-03-2009"},   {"<Date=5>", "03-05-2009"},
        {"<Date=0>", "3351"},         {"<Date=9>", "<Date=9>"},     {"<Date=6", "<Date=6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandDatePlaceholder(c.text, when), c.expected) << c.text;
    // Only the part up to the hour is compared.
    EXPECT_EQ(ExpandDatePlaceholder("<Date=7>", when).substr(0, 13), "2009-03-05 13");
}

TEST_F(PlaceholdersTest, SpecialFoldersMatchTheShell)
{
    EXPECT_EQ(Expand("<MyDocumentsDir>"), ShellPath(CSIDL_PERSONAL));
    EXPECT_EQ(Expand("<UserAppDataDir>"), ShellPath(CSIDL_APPDATA));
    EXPECT_EQ(Expand("<UserLocalAppDataDir>"), ShellPath(CSIDL_LOCAL_APPDATA));
    EXPECT_EQ(Expand("<AllUsersAppDataDir>"), ShellPath(CSIDL_COMMON_APPDATA));
    EXPECT_EQ(Expand("<UserDesktopDir>"), SpecialPath(CSIDL_DESKTOPDIRECTORY));
    EXPECT_EQ(Expand("<UserStartProgramMenuDir>"), SpecialPath(CSIDL_PROGRAMS));
    const std::string documents = ShellPath(CSIDL_PERSONAL);
    // The user folder is the parent of the documents folder, found by cutting at the last
    // backslash.
    EXPECT_EQ(Expand("<UserDir>"), documents.substr(0, documents.find_last_of('\\')));
    EXPECT_EQ(Expand("<MyDocumentsDir>x"), documents + "\\x");
    EXPECT_FALSE(System16Folder(false).empty());
}
