/*
 * Wraps Win32 file calls so that callers deal with byte strings, 64-bit sizes and simple failure
 * values. A write opens the file by append or replace, loops in WriteAll and then may stamp the
 * date, all on one handle. Searches and tree deletion share ForEachEntry and do not descend into
 * links found on the way, which keeps them out of cycles and foreign trees. Self-deletion builds
 * on the same parts: it creates a uniquely named batch, writes it, closes it and only then starts
 * it.
 */
#include "StubFiles.h"

#include <winioctl.h>

#include <cstdio>
#include <vector>

#include "DebugChannel.h"
#include "FileHandle.h"
#include "StubPaths.h"
#include "StubText.h"

namespace {

const int64_t kOneMiB = 1048576;

// Shares reading, writing and deletion, so a file that another process holds open for writing can
// still be read if that process shares it too. Its size may therefore change during the read.
FileHandle OpenForReading(const std::string& path)
{
    return FileHandle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool IsDotEntry(const WIN32_FIND_DATAA& entry)
{
    return strcmp(entry.cFileName, ".") == 0 || strcmp(entry.cFileName, "..") == 0;
}

bool IsFolder(const WIN32_FIND_DATAA& entry)
{
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Tests for any reparse point, so a volume mounted in a folder counts as a link just as a junction
// does.
bool IsLink(const WIN32_FIND_DATAA& entry)
{
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Calls `visit` for each entry of `folder` except "." and ".."; stops when it returns false.
template <typename Visit>
void ForEachEntry(const std::string& folder, Visit visit)
{
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // `entry` is overwritten by the next find call, so `visit` must not keep a reference to
        // it. The search stays open during the visit, which means a recursive visit holds one
        // handle per level.
        if (!IsDotEntry(entry) && !visit(entry))
            break;
    } while (FindNextFileA(search, &entry));
    // Closed before returning, because DeleteFolderTree removes the same folder next and an open
    // search handle would keep it alive.
    FindClose(search);
}

std::string DriveRoot(char letter)
{
    return std::string(1, letter) + ":\\";
}

// Creates the file as well as naming it, and hands the open handle back in `created`. For process
// 4321 the first try is "_DEL_ME_4321_0.BAT" and the second "_DEL_ME_4321_1.BAT".
std::string UniqueBatchPath(const std::string& folder, FileHandle& created)
{
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "_DEL_ME_%lu_%u.BAT", GetCurrentProcessId(), attempt);
        std::string path = SetTrailingBackslash(folder, true) + name;
        // CREATE_NEW fails when the name is taken, so checking and creating are one step. Share
        // mode 0 keeps others from opening the file until the handle is closed.
        created = FileHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (created.IsOpen())
            return path;
        // Only a taken name is worth another number; a missing folder or denied access would fail
        // the same way for each attempt.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return "";
}

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

}  // namespace

FileHandle OpenForWriting(const std::string& path, bool append)
{
    if (append) {
        FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        // OPEN_ALWAYS leaves the position at byte 0, so without this seek appended data would
        // overwrite the start of an existing file.
        if (file.IsOpen())
            FileSeek64(file.Get(), FILE_END, 0);
        return file;
    }
    // CREATE_ALWAYS empties an existing file at once, so its old content is gone even if the write
    // that follows fails.
    return FileHandle(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool WriteAll(HANDLE file, const char* data, size_t length)
{
    const int64_t size = static_cast<int64_t>(length);
    // Up to 1 MiB goes out in one piece. Above that the size decides: 5 MiB gives chunks of 524288
    // bytes, hence ten writes. No chunk exceeds 1 MiB, so the DWORD cast in the loop loses
    // nothing.
    const int64_t chunk = size <= kOneMiB ? size : WriteChunkSize(size);
    int64_t written = 0;
    while (written < size) {
        DWORD want = static_cast<DWORD>(Min64(chunk, size - written));
        DWORD done = 0;
        // A successful call that wrote 0 bytes also ends the loop, which would otherwise never
        // finish. For length 0 the loop is not entered and the result is true.
        if (!WriteFile(file, data + written, want, &done, nullptr) || done == 0)
            break;
        written += done;
    }
    return written == size;
}

int64_t FileSeek64(HANDLE file, DWORD origin, int64_t distance)
{
    LARGE_INTEGER move;
    move.QuadPart = distance;
    LARGE_INTEGER position{};
    // Returns the new absolute position. Failure is -1 because 0 is a valid position.
    return SetFilePointerEx(file, move, &position, origin) ? position.QuadPart : -1;
}

int64_t FileSize64(HANDLE file)
{
    LARGE_INTEGER size{};
    return GetFileSizeEx(file, &size) ? size.QuadPart : -1;
}

// Reads the size from the directory entry, so the file need not be opened and may be locked. A
// missing file gives 0, the same as an empty one.
int64_t FileSize64ByName(const std::string& path)
{
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(path.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(search);
    // The high half is widened before the shift, since a 32-bit value cannot be shifted by 32.
    // High 1 and low 5 give 4294967301.
    return (static_cast<int64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
}

bool FileExists(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    // The failure value has all bits set, the directory bit included, so it must be ruled out
    // first or a missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadFileSlice(const std::string& path, int64_t maxLength, int64_t offset)
{
    FileHandle file = OpenForReading(path);
    if (!file.IsOpen())
        return "";
    const int64_t size = FileSize64(file.Get());
    int64_t length = size - offset;
    // A `maxLength` of 0 or less means up to the end of the file. With size 100, offset 90 and
    // limit 20 the length stays 10.
    if (maxLength > 0 && length > maxLength)
        length = maxLength;
    // Also catches a failed size query: size is then -1, and any offset from 0 up is not below it.
    if (offset < 0 || offset >= size || length <= 0)
        return "";
    if (FileSeek64(file.Get(), FILE_BEGIN, offset) != offset)
        return "";
    std::string data(static_cast<size_t>(length), '\0');
    int64_t got = 0;
    while (got < length) {
        // ReadFile takes a 32-bit count, so longer slices are read in pieces of at most 1 GiB.
        DWORD want = static_cast<DWORD>(Min64(length - got, 1 << 30));
        DWORD done = 0;
        // All or nothing: a read error or a file that shrank meanwhile gives empty, not the part
        // read so far.
        if (!ReadFile(file.Get(), data.data() + got, want, &done, nullptr) || done == 0)
            return "";
        got += done;
    }
    return data;
}

int64_t WriteChunkSize(int64_t size)
{
    // Examples: 500 gives 500, 5000 gives 1024, 50000 gives 5000 and 20000000 gives 1048576.
    // WriteAll asks only above 1 MiB, where a tenth is already at least 104857, so the lower limit
    // matters to other callers only.
    int64_t tenth = size / 10;
    if (tenth <= 1024)
        return Min64(1024, size);
    return Min64(tenth, kOneMiB);
}

bool FileSetDate(HANDLE file, DWORD dosDateTime)
{
    FILETIME local;
    FILETIME utc;
    // The high word holds the DOS date and the low word the time, both in local time, while
    // SetFileTime expects UTC. Only the last-write time is changed.
    if (!DosDateTimeToFileTime(HIWORD(dosDateTime), LOWORD(dosDateTime), &local) ||
        !LocalFileTimeToFileTime(&local, &utc))
        return false;
    return SetFileTime(file, nullptr, nullptr, &utc) != FALSE;
}

bool WriteFileChunked(const std::string& path, const std::string& data, DWORD dosDateTime, bool append)
{
    return WriteFileChunked(path, data.data(), data.size(), dosDateTime, append);
}

bool WriteFileChunked(const std::string& path, const char* data, size_t size, DWORD dosDateTime, bool append)
{
    FileHandle file = OpenForWriting(path, append);
    if (!file.IsOpen())
        return false;
    bool complete = WriteAll(file.Get(), data, size);
    // The date is set after the data, since writing would update the time again. 0 means keep the
    // current time, and the result reports only whether the data was written.
    if (complete && dosDateTime != 0)
        FileSetDate(file.Get(), dosDateTime);
    return complete;
}

bool AppendToFile(const std::string& path, const std::string& data, DWORD dosDateTime)
{
    return WriteFileChunked(path, data, dosDateTime, true);
}

std::string FileNameWithoutExt(const std::string& path, bool all)
{
    size_t slash = path.find_last_of("\\/:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // For "C:\a\b.tar.gz", `all` gives "b" and otherwise the result is "b.tar". A name that begins
    // with its only dot, such as ".cfg", gives empty either way.
    size_t dot = all ? name.find('.') : name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string DiskRootOfPath(const std::string& path, bool driveRoot)
{
    std::string out = ReplaceChar(path, '/', '\\');
    if (out.empty())
        return out;
    if (driveRoot || out.size() < 3)
        return UpperCase(out.substr(0, 1)) + ":\\";
    // Starting at index 3 skips the backslash of the drive: "c:\data\x" gives "c:\data", and
    // "c:\data" comes back whole. With `driveRoot` both give "C:\".
    size_t slash = out.find('\\', 3);
    return slash == std::string::npos ? out : out.substr(0, slash);
}

double DiskFreeBytes(const std::string& path)
{
    using FreeSpaceEx = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    static FreeSpaceEx freeSpaceEx = nullptr;
    static bool asked = false;
    // A separate flag remembers that the lookup was made, so a missing function is not searched
    // for on each call.
    if (!asked) {
        asked = true;
        freeSpaceEx = reinterpret_cast<FreeSpaceEx>(
            reinterpret_cast<void*>(GetProcFromLibrary("kernel32.dll", "GetDiskFreeSpaceExA", nullptr)));
    }
    if (freeSpaceEx) {
        ULARGE_INTEGER available{}, total{}, free{};
        // The top folder is asked first because another volume may be mounted there. If it does
        // not exist yet, as with "D:\new" before an installation, the drive root answers instead.
        if (freeSpaceEx(DiskRootOfPath(path, false).c_str(), &available, &total, &free) ||
            freeSpaceEx(DiskRootOfPath(path, true).c_str(), &available, &total, &free))
            return static_cast<double>(available.QuadPart);
        return -1;
    }
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!GetDiskFreeSpaceA(DiskRootOfPath(path, true).c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                           &clusters))
        return -1;
    // Converting to double before multiplying avoids overflow of the 32-bit counts.
    return static_cast<double>(freeClusters) * sectorsPerCluster * bytesPerSector;
}

std::string FindFileRecursive(const std::string& folder, const std::string& name)
{
    const std::string base = SetTrailingBackslash(folder, false);
    const std::string direct = base + "\\" + name;
    // The folder itself is checked before its subfolders, and a folder called `name` counts as a
    // hit too. Below that the search goes depth first.
    if (FileExists(direct) || FolderExists(direct))
        return direct;
    std::string found;
    ForEachEntry(base, [&](const WIN32_FIND_DATAA& entry) {
        if (IsFolder(entry) && !IsLink(entry))
            found = FindFileRecursive(base + "\\" + entry.cFileName, name);
        // Returning false as soon as something is found stops the enumeration on this level, and
        // in turn on each level above.
        return found.empty();
    });
    return found;
}

std::string FindFileOnDrives(const std::string& name, int driveType)
{
    // A negative drive type skips the loop and gives empty. This search begins at C, whereas
    // FindFolderOnDrives begins at D.
    for (char letter = 'C'; letter <= 'Z' && driveType >= 0; ++letter) {
        if (GetDriveTypeA(DriveRoot(letter).c_str()) != static_cast<UINT>(driveType))
            continue;
        std::string found = FindFileRecursive(std::string(1, letter) + ":", name);
        if (!found.empty())
            return found;
    }
    return "";
}

std::string FindFolderRecursive(const std::string& folder, const std::string& name)
{
    const std::string base = SetTrailingBackslash(folder, false);
    // The added backslash makes the match cover whole names: "App" fits "D:\App" but not
    // "D:\MyApp". Only the text is compared, so the starting folder is returned without a check
    // that it exists.
    if (EndsWithText("\\" + name, base, true))
        return base;
    std::string found;
    ForEachEntry(base, [&](const WIN32_FIND_DATAA& entry) {
        if (IsFolder(entry) && !IsLink(entry))
            found = FindFolderRecursive(base + "\\" + entry.cFileName, name);
        return found.empty();
    });
    return found;
}

std::string FindFolderOnDrives(const std::string& name, int driveType)
{
    // A full path such as "D:\Data" is not searched for; it is returned if it exists and its drive
    // has the requested type.
    if (name.size() >= 3 && name.compare(1, 2, ":\\") == 0) {
        bool typeMatches = GetDriveTypeA(DiskRootOfPath(name, true).c_str()) == static_cast<UINT>(driveType);
        return typeMatches && FolderExists(name) ? name : "";
    }
    for (char letter = 'D'; letter <= 'Z' && driveType >= 0; ++letter) {
        if (GetDriveTypeA(DriveRoot(letter).c_str()) != static_cast<UINT>(driveType))
            continue;
        std::string found = FindFolderRecursive(std::string(1, letter) + ":", name);
        if (!found.empty())
            return found;
    }
    return "";
}

bool DeleteFiles(const std::string& mask, bool clearAttributes)
{
    size_t slash = mask.find_last_of('\\');
    const std::string folder = slash == std::string::npos ? std::string() : mask.substr(0, slash + 1);
    bool tried = false;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(mask.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    do {
        // In a do-while loop `continue` still evaluates the condition, so the search moves on to
        // the next entry.
        if (IsFolder(entry))
            continue;
        const std::string path = folder + entry.cFileName;
        // DeleteFileA refuses read-only files, so the attribute has to go first.
        if (clearAttributes)
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
        // True means that at least one file matched and was tried, not that it is gone.
        tried = true;
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return tried;
}

bool DeleteFolderTree(const std::string& folder, bool clearAttributes)
{
    const std::string base = SetTrailingBackslash(folder, false);
    const bool existed = FolderExists(base);
    // Files go first, then subfolders, then the folder itself, because RemoveDirectoryA removes
    // only empty folders.
    DeleteFiles(base + "\\*.*", clearAttributes);
    ForEachEntry(base, [&](const WIN32_FIND_DATAA& entry) {
        if (!IsFolder(entry))
            return true;
        const std::string path = base + "\\" + entry.cFileName;
        // A junction or directory link is removed itself; recursing would empty its target.
        if (!IsLink(entry))
            DeleteFolderTree(path, clearAttributes);
        else if (clearAttributes)
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_DIRECTORY);
        // For a plain subfolder the recursive call has already tried this; for a link this is the
        // call that removes it.
        RemoveDirectoryA(path.c_str());
        return true;
    });
    if (clearAttributes)
        SetFileAttributesA(base.c_str(), FILE_ATTRIBUTE_DIRECTORY);
    RemoveDirectoryA(base.c_str());
    // A folder that was missing from the start gives false, so true means this call saw it
    // disappear.
    return existed && !FolderExists(base);
}

std::string SelfDeleteBatchText(const std::string& stubPath, const std::string& batchPath, bool removeFolder)
{
    std::string text = ":START\r\n";
    // A running program's file cannot be deleted, so the batch repeats DEL until the file is gone,
    // which happens once the stub has ended.
    text += "DEL " + Quoted(stubPath) + "\r\n";
    text += "IF exist " + Quoted(stubPath) + " GOTO START\r\n";
    if (removeFolder) {
        size_t slash = stubPath.find_last_of('\\');
        std::string folder = slash == std::string::npos ? std::string() : stubPath.substr(0, slash);
        // RD without switches removes only an empty folder, so other files beside the stub keep it
        // in place. The batch deletes itself last, as nothing after that line could be read.
        text += "RD " + Quoted(folder) + "\r\n";
    }
    text += "DEL " + Quoted(batchPath) + "\r\n";
    return text;
}

std::string DeleteMySelf(bool removeFolder, const std::string& batchFolder)
{
    return DeleteMySelf(ExePath(), removeFolder, batchFolder);
}

std::string DeleteMySelf(const std::string& stubPath, bool removeFolder, const std::string& batchFolder)
{
    // A fresh name created exclusively: no other process can have planted or swapped the batch, and two
    // stubs ending at once do not overwrite each other's.
    FileHandle batch;
    const std::string batchPath = UniqueBatchPath(batchFolder, batch);
    if (batchPath.empty())
        return "";
    const std::string text = SelfDeleteBatchText(stubPath, batchPath, removeFolder);
    if (!WriteAll(batch.Get(), text.data(), text.size()))
        return "";
    // The handle was opened without sharing, so the command interpreter could not read the batch
    // while it stays open.
    batch.Close();
    // The batch inherits this current directory. If it were the stub's own folder, RD could not
    // remove that folder.
    SetCurrentDirectoryA(batchFolder.c_str());
    // WinExec reports success with values above 31.
    if (WinExec(Quoted(batchPath).c_str(), SW_HIDE) <= 31)
        return "";
    return batchPath;
}

bool EjectCD(const std::string& path)
{
    if (path.empty())
        return false;
    const char letter = UpperCase(path.substr(0, 1))[0];
    // The drive type is checked before the device is opened, so removable and fixed disks are not
    // ejected.
    if (letter < 'A' || letter > 'Z' || GetDriveTypeA(DriveRoot(letter).c_str()) != DRIVE_CDROM)
        return false;
    const std::string device = std::string("\\\\.\\") + letter + ":";
    FileHandle drive(CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
    // Write access may be denied to ordinary users, so the drive is tried again for reading only.
    if (!drive.IsOpen())
        drive = FileHandle(CreateFileA(device.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
    char handleText[32];
    std::snprintf(handleText, sizeof handleText, "%p", drive.Get());
    DebugLine("EjectCD-2: " + device + " " + handleText);
    if (!drive.IsOpen())
        return false;
    DWORD returned = 0;
    BOOL ejected = DeviceIoControl(drive.Get(), IOCTL_STORAGE_EJECT_MEDIA, nullptr, 0, nullptr, 0, &returned, nullptr);
    DebugLine("EjectCD-3: " + device + " " + handleText);
    return ejected != FALSE;
}
