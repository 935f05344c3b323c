/*
 * Checks how image files of a folder are collected, ordered by time and stepped through, and how
 * battery readings survive a failed read. The list tests write real files with chosen write times
 * into a temporary folder, let the list scan it directly or through an image request, and compare
 * bare file names. The battery test swaps the system's power query for a scripted function steered
 * by one flag, so that flag has to be set before the battery object is built or updated.
 */
#include <gtest/gtest.h>

#include "CBattery.h"
#include "CImageFileList.h"
#include "TempFolder.h"

#include <string>
#include <vector>

namespace {

// A file with its last-write time set to `minute` minutes after a fixed day.
void MakeFile(const TempFolder& folder, const char* name, int minute)
{
    HANDLE file = CreateFileA(folder.File(name), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // A fatal assertion leaves only this helper, which keeps the time and close calls away from an
    // invalid handle.
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    // FILETIME counts steps of 100 nanoseconds, so a minute is 600000000 of them; minute 3 adds
    // 1800000000 to the base.
    ULONGLONG ticks = 133000000000000000ULL + static_cast<ULONGLONG>(minute) * 600000000ULL;
    FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

std::string FolderOf(const TempFolder& folder)
{
    std::string path = folder.Path().GetString();
    // The folder's path ends in a separator, while the list is given folder names without one. The
    // path must not be empty here.
    path.pop_back();
    return path;
}

std::vector<std::string> Names(const CImageFileList& list)
{
    std::vector<std::string> names;
    for (const CFileName& file : list.Files())
        names.push_back(file.m_Name);
    return names;
}

} // namespace

TEST(CImageFileList, ListsImagesOldestFirstAndPrefersTheJpegTwin)
{
    TempFolder folder;
    MakeFile(folder, "IMG_0003.CR2", 3);
    MakeFile(folder, "IMG_0003.JPG", 3);
    // This raw file has no JPEG of the same name, so it stays in the list itself.
    MakeFile(folder, "IMG_0002.CR2", 2);
    MakeFile(folder, "light.fits", 1);
    // A name that is nothing but an extension must not be listed.
    MakeFile(folder, ".jpg", 0);
    MakeFile(folder, "notes.txt", 0);
    // A directory with an image extension must be left out too.
    CreateDirectoryA(folder.File("sub.jpg"), nullptr);

    CImageFileList list;
    list.Scan(FolderOf(folder));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"light.fits", "IMG_0002.CR2", "IMG_0003.JPG"}));
}

TEST(CImageFileList, InsertKeepsTimeOrderAndTies)
{
    CImageFileList list;
    // The times are plain numbers here, as no file has to exist for an insert.
    list.Insert("b", 20);
    list.Insert("a", 10);
    list.Insert("c", 30);
    list.Insert("tie", 20);
    list.Insert("b", 20);       // already there
    list.Insert("first", 5);
    // The later arrival of two equal times goes before the earlier one.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"first", "a", "tie", "b", "c"}));
}

TEST(CImageFileList, FilesOfEqualTimeAreListedLatestArrivalFirst)
{
    TempFolder folder;
    MakeFile(folder, "a.jpg", 5);
    MakeFile(folder, "b.jpg", 5);
    MakeFile(folder, "c.jpg", 5);
    // The folder's own enumeration order is the order of arrival.
    std::vector<std::string> arrival;
    WIN32_FIND_DATAA found{};
    HANDLE find = FindFirstFileA(folder.File("*.jpg"), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do
        arrival.push_back(found.cFileName);
    while (FindNextFileA(find, &found));
    FindClose(find);

    CImageFileList list;
    list.Scan(FolderOf(folder));
    // If the folder enumerates a, b, c, the list must read c, b, a.
    EXPECT_EQ(Names(list), std::vector<std::string>(arrival.rbegin(), arrival.rend()));
    // A second scan of the same folder adds nothing.
    list.Scan(FolderOf(folder));
    EXPECT_EQ(list.Files().size(), 3u);
}

TEST(CImageFileList, NavigatesRelativeToTheCurrentFile)
{
    TempFolder folder;
    MakeFile(folder, "a.jpg", 1);
    MakeFile(folder, "b.jpg", 2);
    MakeFile(folder, "c.jpg", 3);
    std::string path = FolderOf(folder);

    // All steps run on one list, so each expected name depends on the file the step before left
    // current.
    struct Step {
        int mode;
        const char* expected;
    } steps[] = {
        {CImageFileList::Next, "c.jpg"},       // first request: Next and Last take the newest
        {CImageFileList::Next, "c.jpg"},       // Next on the newest stays
        {CImageFileList::Previous, "b.jpg"},
        {CImageFileList::Previous, "a.jpg"},
        {CImageFileList::Previous, "a.jpg"},   // Previous on the oldest stays
        {CImageFileList::Last, "c.jpg"},
        {CImageFileList::First, "a.jpg"},
        {9, ""},                               // an unknown mode keeps the current name
        {CImageFileList::Next, "b.jpg"},
    };
    CImageFileList list;
    for (const Step& step : steps)
        EXPECT_EQ(list.GetImage(path, step.mode), step.expected) << step.mode;

    // With no current file yet, Previous takes the oldest, where Next takes the newest.
    CImageFileList fresh;
    EXPECT_EQ(fresh.GetImage(path, CImageFileList::Previous), "a.jpg");
}

TEST(CImageFileList, AnotherFolderStartsAfresh)
{
    TempFolder first, second;
    MakeFile(first, "old.jpg", 1);
    MakeFile(second, "new.jpg", 1);
    CImageFileList list;
    EXPECT_EQ(list.GetImage(FolderOf(first), CImageFileList::Last), "old.jpg");
    // The position in the first folder must not carry over, and its file must be gone from the
    // list.
    EXPECT_EQ(list.GetImage(FolderOf(second), CImageFileList::Next), "new.jpg");
    EXPECT_EQ(Names(list), std::vector<std::string>{"new.jpg"});

    TempFolder empty;
    EXPECT_EQ(list.GetImage(FolderOf(empty), CImageFileList::First), "");
    EXPECT_EQ(list.GetImage("Q:\\no such folder", CImageFileList::First), "");
}

namespace {

bool s_powerReadFails = false;

BOOL WINAPI ScriptedPowerStatus(LPSYSTEM_POWER_STATUS status)
{
    // The structure is left untouched on failure, so values seen afterwards can only be the
    // earlier ones.
    if (s_powerReadFails)
        return FALSE;
    status->ACLineStatus = 0;
    status->BatteryFlag = 1;
    status->BatteryLifePercent = 87;
    status->BatteryLifeTime = 5400;
    status->BatteryFullLifeTime = 7200;
    return TRUE;
}

} // namespace

TEST(CBattery, AFailedReadKeepsThePreviousValues)
{
    s_powerReadFails = false;
    CBattery battery(&ScriptedPowerStatus);
    EXPECT_EQ(battery.IsValid(), 1);
    EXPECT_EQ(battery.GetACLineStatus(), 0);
    EXPECT_EQ(battery.GetBatteryFlag(), 1);
    EXPECT_EQ(battery.GetBatteryLifePercent(), 87);
    EXPECT_EQ(battery.GetBatteryLifeTime(), 5400u);

    s_powerReadFails = true;
    EXPECT_EQ(battery.Update(), 0);
    EXPECT_EQ(battery.GetBatteryLifePercent(), 87);
    EXPECT_EQ(battery.GetBatteryLifeTime(), 5400u);
    s_powerReadFails = false;
}
