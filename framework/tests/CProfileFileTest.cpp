/*
 * Checks profile, file and file search classes against real files in temporary folders, together
 * with the replaceable clock, sleep, dialog and path services. What one class writes is read back
 * through it or as raw bytes, which exposes line end and character conversion. The replaced
 * services are shared by the whole process, so the tests that set them call Reset before they end.
 */
#include "CFile.h"
#include "CFileFind.h"
#include "CProfile.h"
#include "CSeams.h"
#include "CStdioFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace {
// Reads without any line end translation, so carriage returns stay visible to the caller. A failed
// read marks the test as failed but does not stop it.
std::string Bytes(const char* path)
{
    std::vector<char> bytes;
    EXPECT_TRUE(CFile::ReadAll(path, bytes)) << path;
    return std::string(bytes.begin(), bytes.end());
}
}  // namespace

TEST(CProfile, ReadsWhatItWroteAndDefaultsForMissingKeys)
{
    TempFolder folder;
    CProfile profile(folder.File("ZAV.INI"));
    // Nothing has been written yet, so the defaults must come back, and an omitted text default
    // counts as empty.
    EXPECT_EQ(profile.GetInt("Zavora", "CamBatLimit", 11), 11u);
    EXPECT_EQ(profile.GetString("Zavora", "ImagesPath", "C:\\ZAV_Images\\"), "C:\\ZAV_Images\\");
    EXPECT_EQ(profile.GetString("Zavora", "FocalL"), "");
    ASSERT_TRUE(profile.WriteInt("Zavora", "TempCal", 9750));
    ASSERT_TRUE(profile.WriteInt("Zavora", "Offset", -5));
    ASSERT_TRUE(profile.WriteString("Zavora", "MainPrefix", "M 31 °"));
    const CString longText(std::string(1000, 'x'));
    ASSERT_TRUE(profile.WriteString("Zavora", "Long", longText));
    EXPECT_EQ(profile.GetInt("Zavora", "TempCal", 0), 9750u);
    // GetInt returns an unsigned value, so -5 arrives as 4294967291 and needs the cast to get its
    // sign back.
    EXPECT_EQ(static_cast<int>(profile.GetInt("Zavora", "Offset", 0)), -5);
    EXPECT_EQ(profile.GetString("Zavora", "MainPrefix"), "M 31 °");
    EXPECT_EQ(profile.GetString("Zavora", "Long"), longText);
    // A null text removes the key rather than storing an empty value, so the next read falls back
    // to its default.
    ASSERT_TRUE(profile.WriteString("Zavora", "MainPrefix", nullptr));
    EXPECT_EQ(profile.GetString("Zavora", "MainPrefix", "gone"), "gone");
}

TEST(CProfile, DefaultPathIsNamedAfterTheExecutableUnlessSet)
{
    CSeams::Reset();
    // The 20 characters are the backslash, the 15 of framework_tests and the 4 of .INI, so the
    // check covers the complete file name.
    EXPECT_EQ(CProfile().GetPath().Right(20).CompareNoCase("\\framework_tests.INI"), 0)
        << CProfile().GetPath().GetString();
    EXPECT_EQ(CProfile().GetPath().Left(CSeams::ProgramFolder().GetLength()), CSeams::ProgramFolder());
    CSeams::SetProfilePath("Z:\\somewhere\\test.ini");
    EXPECT_EQ(CProfile().GetPath(), "Z:\\somewhere\\test.ini");
    CSeams::SetProgramFolder("C:\\Program Files\\ZAV");
    // The folder was set without a final backslash and comes back with one, so a file name can be
    // appended directly.
    EXPECT_EQ(CSeams::ProgramFolder(), "C:\\Program Files\\ZAV\\");
    CSeams::Reset();
    EXPECT_NE(CProfile().GetPath(), "Z:\\somewhere\\test.ini");
}

TEST(CSeams, ClockSleepAndResponderCanBeReplaced)
{
    std::vector<DWORD> sleeps;
    CSeams::SetClock([] { return static_cast<time_t>(1700000000); });
    CSeams::SetTickCount([] { return 42ull; });
    CSeams::SetSleeper([&](DWORD ms) { sleeps.push_back(ms); });
    CSeams::SetResponder([](const char* caption, const char*, UINT) {
        return CString(caption) == "Confirmation" ? IDOK : IDCANCEL;
    });
    int answer = 0;
    EXPECT_EQ(CSeams::Now(), 1700000000);
    EXPECT_EQ(CSeams::GetTickCount(), 42ull);
    CSeams::Sleep(60000);  // returns at once
    EXPECT_EQ(sleeps, std::vector<DWORD>{60000});
    // The return value tells whether a responder answered, and the chosen button comes back
    // through the last argument. After Reset the same call must return false.
    EXPECT_TRUE(CSeams::AnswerModal("Confirmation", "Exit?", MB_OKCANCEL, answer));
    EXPECT_EQ(answer, IDOK);
    CSeams::Reset();
    EXPECT_FALSE(CSeams::AnswerModal("Confirmation", "Exit?", MB_OKCANCEL, answer));
    EXPECT_NEAR(static_cast<double>(CSeams::Now()), static_cast<double>(time(nullptr)), 5.0);
}

TEST(CStdioFile, WritesCrLfLineEndsAndReadsLinesBack)
{
    TempFolder folder;
    const CString path = folder.File("text.txt");
    {
        // The writer lives in its own scope so that the file is closed before its bytes are
        // checked.
        CStdioFile file;
        ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
        EXPECT_TRUE(file.WriteString("<ZAV>\n\t<Name>°</Name>\n"));
        EXPECT_TRUE(file.WriteString("last"));
    }
    EXPECT_EQ(Bytes(path), "<ZAV>\r\n\t<Name>\xB0</Name>\r\nlast");
    CStdioFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead));
    CString line;
    std::vector<CString> lines;
    // The last line has no line end and must still be delivered. Returned lines carry no line end
    // characters.
    while (file.ReadString(line))
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "<ZAV>");
    EXPECT_EQ(lines[1], "\t<Name>°</Name>");
    EXPECT_EQ(lines[2], "last");
    CStdioFile missing;
    EXPECT_FALSE(missing.Open(folder.File("missing.txt"), CFile::modeRead));
}

TEST(CFile, BinaryReadWriteSeekAndSafeReplace)
{
    TempFolder folder;
    const CString path = folder.File("data.bin");
    // Zero, line feed, carriage return and 0xFF are the bytes that text handling would cut short
    // or change.
    const char bytes[] = {'\x00', '\n', '\r', '\xFF', 'a'};
    {
        CFile file;
        ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
        ASSERT_TRUE(file.Write(bytes, sizeof(bytes)));
    }
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead));
    EXPECT_EQ(file.GetLength(), 5);
    EXPECT_EQ(file.Seek(3, CFile::begin), 3);
    char tail[8] = {};
    // From position 3 only two of the five bytes remain, so a request for eight returns 2 and the
    // next one returns 0.
    EXPECT_EQ(file.Read(tail, sizeof(tail)), 2u);
    // The literal is split because the hex escape would otherwise take the letter a as a further
    // digit.
    EXPECT_EQ(std::string(tail, 2), "\xFF" "a");
    EXPECT_EQ(file.Read(tail, sizeof(tail)), 0u);
    CFile moved(std::move(file));
    // The move hands the open file over, so the source must report closed and only the new object
    // closes it.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
    moved.Close();

    ASSERT_TRUE(CFile::WriteAll(path, "new", 3));
    EXPECT_EQ(Bytes(path), "new");
    // A successful replacement must leave no .tmp file beside the target.
    EXPECT_FALSE(CFile::Exists(path + ".tmp"));
    EXPECT_FALSE(CFile::WriteAll(folder.File("no\\such\\folder.bin"), "x", 1));
    std::vector<char> none;
    EXPECT_FALSE(CFile::ReadAll(folder.File("missing.bin"), none));
    CFile missing;
    EXPECT_FALSE(missing.Open(folder.File("missing.bin"), CFile::modeRead));
}

TEST(CFileFind, ListsMatchingFilesWithTheirPaths)
{
    TempFolder folder;
    for (const char* name : {"a.jpg", "b.JPG", "c.txt"})
        ASSERT_TRUE(CFile::WriteAll(folder.File(name), "12", 2));
    CreateDirectoryA(folder.File("sub"), nullptr);
    std::set<std::string> found;
    CFileFind finder;
    for (BOOL more = finder.FindFile(folder.File("*.jpg")); more;) {
        // FindNextFile loads the current match and reports whether another follows. It must run
        // before the getters, and the last match is still handled after it has returned false.
        more = finder.FindNextFile();
        found.insert(finder.GetFileName().GetString());
        EXPECT_EQ(finder.GetFilePath(), folder.Path() + finder.GetFileName());
        EXPECT_EQ(finder.GetLength(), 2u);
        EXPECT_FALSE(finder.IsDirectory());
    }
    // Matching ignores case, so b.JPG is found too. A set is used because the order of the matches
    // does not matter.
    EXPECT_EQ(found, (std::set<std::string>{"a.jpg", "b.JPG"}));
    EXPECT_FALSE(finder.FindFile(folder.File("*.none")));
    EXPECT_FALSE(finder.FindNextFile());
    int dots = 0, folders = 0;
    for (BOOL more = finder.FindFile(folder.File("*")); more;) {
        more = finder.FindNextFile();
        dots += finder.IsDots();
        // The entries "." and ".." are directories as well, so they are left out here and only
        // "sub" is counted.
        folders += finder.IsDirectory() && !finder.IsDots();
        if (finder.GetFileName() == "c.txt") {
            EXPECT_EQ(finder.GetFileTitle(), "c");
        }
    }
    EXPECT_EQ(dots, 2);
    EXPECT_EQ(folders, 1);
    RemoveDirectoryA(folder.File("sub"));
}
