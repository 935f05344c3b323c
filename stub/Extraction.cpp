#include "Extraction.h"

#include <cstdio>
#include <cstring>

#include "DebugChannel.h"
#include "FileHandle.h"
#include "Inflate.h"
#include "MsgBox.h"
#include "PackageFormat.h"
#include "StubFiles.h"
#include "StubPaths.h"
#include "StubReport.h"
#include "StubSystem.h"
#include "StubText.h"

namespace {

const size_t kReadPiece = 65536;
int g_failedWrites = 0;

FileHandle OpenShared(const std::string& path)
{
    return FileHandle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Reads the whole record; false on any shortfall (the buffer is then zero-filled past what arrived).
bool ReadRecordBytes(HANDLE file, std::string& buffer)
{
    size_t got = 0;
    while (got < buffer.size()) {
        DWORD want = static_cast<DWORD>(std::min(kReadPiece, buffer.size() - got));
        DWORD done = 0;
        if (!ReadFile(file, buffer.data() + got, want, &done, nullptr) || done == 0)
            return false;
        got += done;
        ProcessMessages(0);
    }
    return true;
}

bool CreateFolderTree(const std::string& folder)
{
    const std::string path = SetTrailingBackslash(folder, false);
    if (path.empty() || FolderExists(path))
        return !path.empty();
    size_t slash = path.find_last_of('\\');
    if (slash != std::string::npos && slash > 2)
        CreateFolderTree(path.substr(0, slash));
    return CreateDirectoryA(path.c_str(), nullptr) || FolderExists(path);
}

void ReportFailedWrite(const std::string& target, const std::string& data)
{
    if (++g_failedWrites == 1)
        ErrorBox(0, "<P><P>Unable to save Extracted File!<P><P>" + target + SaveFailureDetails(target, data), "", "",
                 0);
}

DWORD DosDateTimeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes))
        return 0;
    FILETIME local;
    WORD date = 0, time = 0;
    FileTimeToLocalFileTime(&attributes.ftLastWriteTime, &local);
    FileTimeToDosDateTime(&local, &date, &time);
    return (static_cast<DWORD>(date) << 16) | time;
}

// The records of one volume; false when the volume is damaged (the reason in `result.problem`).
bool UnpackVolume(const std::string& path, const PackageTrailer& trailer, const UnpackRequest& request,
                  bool firstVolume, int& recordCounter, UnpackResult& result)
{
    FileHandle file = OpenShared(path);
    if (!file.IsOpen())
        return true;
    const uint64_t recordedEnd = PackageEndOfFile(file.Get());
    const int64_t end = recordedEnd > 0 ? static_cast<int64_t>(recordedEnd) : FileSize64(file.Get());
    DebugLine("FileLen=" + std::to_string(end));
    if (trailer.magic != kPackageMagic)
        return true;
    int64_t position = trailer.headerOffset;
    if (firstVolume)
        ReportProgress(0, 0, static_cast<int>(trailer.entryCount), 0, 1, "");
    if (request.destination.empty())
        ErrorBox(0, "<P><P>Unable to create Directory!<P><P>" + request.destination + LastErrorText(), "", "", 0);
    else
        CreateFolderTree(request.destination);
    if (FileSeek64(file.Get(), FILE_BEGIN, position) != position) {
        result.problem = "header offset beyond the file";
        return false;
    }
    while (end - position > static_cast<int64_t>(kTrailerLength)) {
        ProcessMessages(0);
        int32_t length = 0;
        DWORD done = 0;
        if (!ReadFile(file.Get(), &length, 4, &done, nullptr) || done != 4) {
            result.problem = "record length unreadable";
            return false;
        }
        const int64_t size = length < 0 ? -static_cast<int64_t>(length) : length;
        // A length beyond the records left is damage, not a reason to allocate gigabytes.
        if (size > end - kTrailerLength - position - 4) {
            result.problem = "record length beyond the package";
            return false;
        }
        std::string record(static_cast<size_t>(size), '\0');
        if (!ReadRecordBytes(file.Get(), record)) {
            result.problem = "record cut short";
            return false;
        }
        position += size + 4;
        ++recordCounter;
        if (recordCounter == trailer.blockCount && firstVolume)
            result.firstEntryOffset = static_cast<uint32_t>(position);
        if (recordCounter <= trailer.blockCount && firstVolume)
            continue;
        if (length > 0) {
            InflateResult inflated = InflateBytes(record);
            if (!inflated.ok) {
                result.problem = "zlib: " + ZLibErrorText(inflated.code);
                return false;
            }
            record = std::move(inflated.data);
        }
        const size_t nul = record.find('\0');
        if (nul == std::string::npos || nul == 0)
            continue;
        const std::string header = record.substr(0, nul);
        if (header.find('*') != std::string::npos)
            result.entryToRun = header;
        std::string name = GetListItem(header, 0, "");
        const std::string date = GetListItem(header, 1, "");
        if (name.find('*') != std::string::npos) {
            result.entryToRun = name;
            name = TextBefore(name, "*", name);
        }
        if (!IsSafeEntryName(name)) {
            result.problem = "entry name leaves the destination: " + name;
            result.entryToRun.clear();
            return false;
        }
        const std::string target = SetTrailingBackslash(request.destination, false) + "\\" + name;
        if (!FileExists(target))
            ReportProgress(1, 0, 0, 0, 0, "");
        int64_t dosTime = 0;
        if (!TryParseInt64(date, dosTime))
            dosTime = 0;
        const char* data = record.data() + nul + 1;
        const size_t dataSize = record.size() - nul - 1;
        if (!WriteFileChunked(target, data, dataSize, static_cast<DWORD>(dosTime), true))
            ReportFailedWrite(target, std::string(data, dataSize));
    }
    return true;
}

bool AskForVolume(const std::string& path, int volume, const UnpackRequest& request)
{
    EjectCD(path);
    bool goOn = true;
    do {
        const std::string prompt =
            ReplaceText(request.diskPrompt, "<DISK_NUM>", std::to_string(volume), true);
        goOn = ConfirmOkCancel(0, prompt, request.diskCaption, request.buttons, request.charset);
        DelayPumping(500);
        if (FileExists(path))
            break;
    } while (goOn);
    return goOn;
}

}  // namespace

std::string VolumeBase(const std::string& packagePath)
{
    if (packagePath.size() > 4 && packagePath.compare(packagePath.size() - 4, 4, ".001") == 0)
        return packagePath.substr(0, packagePath.size() - 4);
    return packagePath;
}

std::string VolumeName(const std::string& base, int number)
{
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%03d", number);
    return base + suffix;
}

bool IsSafeEntryName(const std::string& name)
{
    if (name.empty() || name.find(':') != std::string::npos)
        return false;
    const std::string path = ReplaceChar(name, '/', '\\');
    if (path[0] == '\\')
        return false;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('\\', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || Trim(part) == ".." || Trim(part) == ".")
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

std::string SaveFailureDetails(const std::string& target, const std::string& data)
{
    char details[256];
    std::snprintf(details, sizeof details, "<P>  Data Size: <T>%llu Bytes<P>  File Size:  <T>%lld Bytes<P>  Bytes Free: <T>%lld Bytes",
                  static_cast<unsigned long long>(data.size()), static_cast<long long>(FileSize64ByName(target)),
                  static_cast<long long>(DiskFreeBytes(target)));
    return LastErrorText() + details;
}

bool WriteAgentCopy(const std::string& package, uint32_t firstEntryOffset, const std::string& target)
{
    PackageTrailer trailer;
    if (!ReadPackageTrailer(package, trailer) || firstEntryOffset == 0)
        return false;
    std::string image = ReadFileSlice(package, firstEntryOffset, 0);
    if (image.size() != firstEntryOffset)
        return false;
    // Only a real stub executable keeps its package end there; elsewhere these bytes are the image's own.
    if (IsStubExecutableImage(image.substr(0, kPeSignatureOffset + 2)))
        memset(&image[kPackageEndLowOffset], 0, 4);
    trailer.isAgent = 1;
    trailer.length = kTrailerLength;
    image.append(reinterpret_cast<const char*>(&trailer), sizeof trailer);
    DeleteFileA(target.c_str());
    const bool written = WriteFileChunked(target, image, DosDateTimeOf(package), false);
    DebugLine(" New AU-Agent: " + target);
    return written;
}

UnpackResult UnpackFiles(const UnpackRequest& request)
{
    UnpackResult result;
    const ULONGLONG start = GetTickCount64();
    const std::string base = VolumeBase(request.package);
    ReportProgress(0, 0, 0, 0, 1, "");
    int recordCounter = 0;
    int volume = 1;
    std::string path = request.package;
    bool goOn = true;
    PackageTrailer trailer{};
    do {
        trailer = PackageTrailer{};
        if (FileExists(path)) {
            ReadPackageTrailer(path, trailer);
            if (volume == 1)
                DebugLine("FileInfo.FilesCount=" + std::to_string(trailer.entryCount));
            result.verdict = ChecksumPasses(GetPackageChecksum(path, trailer.length), trailer.checksum);
            if (!result.verdict)
                break;
            if (!UnpackVolume(path, trailer, request, volume == 1, recordCounter, result)) {
                result.verdict = false;
                DebugLine("Damaged package: " + result.problem);
                break;
            }
            const std::string agentFile = request.agentName.substr(request.agentName.find_last_of("\\/") + 1);
            if (volume == 1 && !agentFile.empty() &&
                (EndsWithText(".exe", request.package, true) || EndsWithText(".exe.001", request.package, true)))
                WriteAgentCopy(request.package, result.firstEntryOffset,
                               SetTrailingBackslash(request.destination, false) + "\\" + agentFile);
        }
        if (trailer.flags & kFlagSpanVolumes) {
            SetAutoPlayCancel(true);
            ++volume;
            path = VolumeName(base, volume);
            if (request.forcePrompt || !FileExists(path))
                goOn = AskForVolume(path, volume, request);
            ReportProgress(1, 0, 0, 0, 0, "");
        }
    } while ((trailer.flags & kFlagSpanVolumes) && goOn);
    if (!goOn) {
        result.cancelled = true;
        result.entryToRun.clear();
    }
    if (!result.verdict)
        result.entryToRun.clear();
    result.unpackMs = GetTickCount64() - start;
    DebugLine("UnCompressTime: " + std::to_string(result.unpackMs) + " MS");
    DelayPumping(500);
    return result;
}
