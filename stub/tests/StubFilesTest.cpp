/*
 * Exercises the file helpers on real files: reading slices, writing in chunks, splitting names,
 * searching, deleting trees and letting a program delete itself. Most data is written with
 * WriteFileChunked and read back with ReadFileSlice, inside folders from StubTestFolder. Two local
 * helpers support the deletion tests: one makes a directory junction to prove that deletion stops
 * at it, the other waits for files that disappear only after their program has ended.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <winioctl.h>

#include <vector>

#include "ChildProcess.h"
#include "StubFiles.h"
#include "StubTestFolder.h"

namespace {

// A directory junction made the way the shell tools make one; false where the file system has none.
bool MakeJunction(const std::string& link, const std::string& target)
{
    // A junction is an empty directory that is given reparse data, so the directory has to be made
    // first. An existing link makes this fail.
    if (!CreateDirectoryA(link.c_str(), nullptr))
        return false;
    // Opening a directory needs the backup flag, and the reparse flag opens the link itself
    // instead of following it.
    HANDLE handle = CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // The target is stored as a native path with this prefix. Widening byte by byte is right only
    // for plain ASCII paths.
    std::wstring substitute = L"\\??\\" + std::wstring(target.begin(), target.end());
    const WORD nameBytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    // The layout is 8 bytes of header, four 16-bit name fields, the target name and two
    // terminators, the second one for an empty display name. For "C:\\T" the name takes 16 bytes
    // and the buffer 36.
    std::vector<BYTE> buffer(8 + 8 + nameBytes + 2 * sizeof(wchar_t), 0);
    auto put16 = [&](size_t at, WORD value) { memcpy(&buffer[at], &value, 2); };
    DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    memcpy(&buffer[0], &tag, 4);
    // The data length does not count the 8 header bytes, so 36 bytes give 28.
    put16(4, static_cast<WORD>(buffer.size() - 8));
    put16(8, 0);
    put16(10, nameBytes);
    // The display name starts behind the terminator of the target name, at offset 18 in that
    // example, and its length is 0.
    put16(12, static_cast<WORD>(nameBytes + sizeof(wchar_t)));
    put16(14, 0);
    memcpy(&buffer[16], substitute.data(), nameBytes);
    DWORD returned = 0;
    BOOL made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()),
                                nullptr, 0, &returned, nullptr);
    // The handle shares nothing, so the directory could not be removed while it is open.
    CloseHandle(handle);
    if (!made)
        RemoveDirectoryA(link.c_str());
    return made && (GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Looks every 50 ms until the path is gone or the time is up. Self-deletion goes on after the
// program has exited, so a single look would come too early.
bool WaitUntilGone(const std::string& path, DWORD timeoutMs)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount64() > end)
            return false;
        Sleep(50);
    }
    return true;
}

}  // namespace

TEST(StubFiles, ReadFileSliceGivesWholeRangesOrNothing)
{
    StubTestFolder folder("stub files");
    const std::string file = folder / "data.bin";
    ASSERT_TRUE(WriteFileChunked(file, "0123456789", 0, false));
    EXPECT_EQ(ReadFileSlice(file, 0, 0), "0123456789");
    // The length comes before the offset: 4 bytes from offset 3. Length 0 means the rest of the
    // file, a longer one is cut at the end, and an offset at the end or below zero gives nothing.
    EXPECT_EQ(ReadFileSlice(file, 4, 3), "3456");
    EXPECT_EQ(ReadFileSlice(file, 100, 8), "89");
    EXPECT_EQ(ReadFileSlice(file, 0, 10), "");
    EXPECT_EQ(ReadFileSlice(file, 0, -1), "");
    EXPECT_EQ(ReadFileSlice(folder / "missing", 0, 0), "");
    ASSERT_TRUE(WriteFileChunked(folder / "empty", "", 0, false));
    EXPECT_EQ(ReadFileSlice(folder / "empty", 0, 0), "");
    EXPECT_EQ(FileSize64ByName(file), 10);
    EXPECT_EQ(FileSize64ByName(folder / "missing"), 0);
}

TEST(StubFiles, WritesInChunksAppendAndSetTheDate)
{
    // The results fit a tenth of the size, kept between 1024 and 1 MiB and never more than the
    // file: 20000 gives 2000, 5000 is raised to 1024, and 700 is written in one piece.
    struct Case {
        int64_t size, chunk;
    } cases[] = {{5 * 1048576LL, 524288}, {100 * 1048576LL, 1048576}, {5000, 1024}, {700, 700}, {20000, 2000}};
    for (const Case& c : cases)
        EXPECT_EQ(WriteChunkSize(c.size), c.chunk) << c.size;

    StubTestFolder folder("stub files");
    const std::string big = folder / "big.bin";
    // The odd 17 bytes make the last chunk a short one, which must not be lost or padded.
    std::string data(3 * 1048576 + 17, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(WriteFileChunked(big, data, 0, false));
    EXPECT_EQ(ReadFileSlice(big, 0, 0), data);

    const std::string log = folder / "log.txt";
    // 2009-03-05 13:45:30 in DOS form: the date in the high word, the time in the low word.
    const DWORD dosDateTime = ((29u << 9 | 3u << 5 | 5u) << 16) | (13u << 11 | 45u << 5 | 15u);
    // DOS years count from 1980 and seconds in steps of two, so 29 stands for 2009 and 15 for 30
    // seconds.
    ASSERT_TRUE(AppendToFile(log, "one\r\n", 0));
    ASSERT_TRUE(AppendToFile(log, "two\r\n", dosDateTime));
    EXPECT_EQ(ReadFileSlice(log, 0, 0), "one\r\ntwo\r\n");
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    ASSERT_TRUE(GetFileAttributesExA(log.c_str(), GetFileExInfoStandard, &attributes));
    FILETIME local;
    WORD date = 0, time = 0;
    // Windows keeps file times in UTC but the DOS form is local time, so this conversion must come
    // first. An even number of seconds survives it exactly.
    FileTimeToLocalFileTime(&attributes.ftLastWriteTime, &local);
    FileTimeToDosDateTime(&local, &date, &time);
    EXPECT_EQ((static_cast<DWORD>(date) << 16) | time, dosDateTime);
}

TEST(StubFiles, NamesAndDiskRoots)
{
    EXPECT_EQ(FileNameWithoutExt("C:\\x\\setup.tar.gz", false), "setup.tar");
    // With true the name is cut at its first dot, with false only at the last one.
    EXPECT_EQ(FileNameWithoutExt("C:\\x\\setup.tar.gz", true), "setup");
    EXPECT_EQ(FileNameWithoutExt("setup", false), "setup");
    // Without driveRoot a local path keeps its first folder, and with it only the drive remains. A
    // single letter becomes a full root, forward slashes are turned, and a network path is cut
    // after the host.
    struct Case {
        const char* path;
        bool driveRoot;
        const char* expected;
    } cases[] = {
        {"C:\\Temp\\SETUP_1", false, "C:\\Temp"}, {"C:\\Temp\\SETUP_1", true, "C:\\"}, {"d", false, "D:\\"},
        {"", true, ""}, {"c:/a/b", false, "c:\\a"}, {"C:\\", false, "C:\\"}, {"\\\\host\\share\\x", false, "\\\\host"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DiskRootOfPath(c.path, c.driveRoot), c.expected) << c.path;
    EXPECT_GT(DiskFreeBytes(TempFolder(false)), 0.0);
}

TEST(StubFiles, FindsFilesAndFoldersDepthFirst)
{
    StubTestFolder folder("stub find");
    CreateDirectoryA((folder / "a").c_str(), nullptr);
    CreateDirectoryA((folder / "a\\deep").c_str(), nullptr);
    CreateDirectoryA((folder / "b").c_str(), nullptr);
    WriteFileChunked(folder / "a\\deep\\target.txt", "x", 0, false);
    EXPECT_EQ(FindFileRecursive(folder.Path(), "target.txt"), folder / "a\\deep\\target.txt");
    EXPECT_EQ(FindFileRecursive(folder.Path(), "none.txt"), "");
    // Folder names match without regard to case, and the result has the spelling used on disk.
    EXPECT_EQ(FindFolderRecursive(folder.Path(), "DEEP"), folder / "a\\deep");
    // The drive type is taken from the test folder's own drive, so the search covers it wherever
    // the tests run.
    EXPECT_EQ(FindFolderOnDrives(folder.Path(), GetDriveTypeA(DiskRootOfPath(folder.Path(), true).c_str())),
              folder.Path());
    EXPECT_EQ(FindFileOnDrives("x", -1), "");
}

TEST(StubFiles, DeletesReadOnlyTreesButNotWhatAJunctionPointsTo)
{
    StubTestFolder outside("stub junction target");
    WriteFileChunked(outside / "keep.txt", "keep", 0, false);

    StubTestFolder tree("stub tree");
    CreateDirectoryA((tree / "sub").c_str(), nullptr);
    WriteFileChunked(tree / "sub\\ro.txt", "x", 0, false);
    WriteFileChunked(tree / "top.txt", "x", 0, false);
    // Windows refuses to delete a read-only file, so the tree deletion has to clear the attributes
    // first.
    SetFileAttributesA((tree / "sub\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesA((tree / "sub").c_str(), FILE_ATTRIBUTE_READONLY);
    const bool haveJunction = MakeJunction(tree / "link", outside.Path());

    EXPECT_TRUE(DeleteFolderTree(tree.Path(), true));
    EXPECT_FALSE(FolderExists(tree.Path()));
    // The link must be removed as a link. Going into it would delete this file, which lies outside
    // the tree.
    EXPECT_TRUE(FileExists(outside / "keep.txt"));
    EXPECT_FALSE(DeleteFolderTree(tree.Path(), true));
    // The skip comes last so that the checks above still run on file systems without junctions.
    if (!haveJunction)
        GTEST_SKIP() << "this file system makes no junctions; the tree itself was removed";
}

TEST(StubFiles, SelfDeleteBatchQuotesEveryPath)
{
    // DEL fails while the program is still running, so the batch loops until the file is gone. RD
    // without switches removes only an empty folder, so it must follow the loop, and the batch
    // deletes itself last.
    EXPECT_EQ(SelfDeleteBatchText("C:\\My App\\s.exe", "C:\\T\\_DEL_ME_1_0.BAT", true),
              ":START\r\n"
              "DEL \"C:\\My App\\s.exe\"\r\n"
              "IF exist \"C:\\My App\\s.exe\" GOTO START\r\n"
              "RD \"C:\\My App\"\r\n"
              "DEL \"C:\\T\\_DEL_ME_1_0.BAT\"\r\n");
    EXPECT_EQ(SelfDeleteBatchText("C:\\s.exe", "C:\\b.BAT", false).find("RD "), std::string::npos);
}

TEST(StubFiles, SelfDeleteRemovesTheEndedProgramAndItsFolder)
{
    StubTestFolder parent("stub self delete");
    const std::string folder = parent / "program folder";
    // Both names contain a space, so a missing quote in the batch would leave the program in
    // place.
    const std::string program = folder + "\\fake product.exe";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(CopyFileA(ChildProcess::BesideMe("fakeproduct.exe").c_str(), program.c_str(), FALSE));

    ChildProcess product;
    ASSERT_TRUE(product.Start(program, "/deleteself=folder"));
    ASSERT_TRUE(product.WaitForExit(20000));
    EXPECT_EQ(product.ExitCode(), 0u);
    // The file is awaited before its folder, because the folder can go only once it is empty.
    EXPECT_TRUE(WaitUntilGone(program, 20000));
    EXPECT_TRUE(WaitUntilGone(folder, 20000));
}
