#include "Extraction.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "DebugChannel.h"
#include "EntryWriter.h"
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

void ReportFailedWrite(const std::string& target, uint64_t dataSize)
{
    if (++g_failedWrites == 1)
        ErrorBox(0, "<P><P>Unable to save Extracted File!<P><P>" + target + SaveFailureDetails(target, dataSize), "",
                 "", 0);
}

// A file that could not be saved stops the extraction: a setup started with a file missing would
// report success for a broken installation. The first failure of the process is shown.
bool StopAtFailedWrite(EntryWriter& writer, UnpackResult& result)
{
    const EntryWriter::JobPtr job = writer.FirstFailure();
    if (!job)
        return false;
    result.writeFailed = true;
    result.problem = "cannot save " + job->target;
    SetLastError(job->error);
    ReportFailedWrite(job->target, job->dataSize);
    return true;
}

// Takes one entry record's bytes as they are inflated or read: the header text up to the first NUL
// names the target file, and the bytes after it go to the writer, one buffer at a time.
class RecordSink {
public:
    RecordSink(EntryWriter& writer, const UnpackRequest& request, UnpackResult& result)
        : m_writer(writer), m_request(request), m_result(result)
    {
    }
    ~RecordSink()
    {
        if (m_buffer)
            m_writer.Release(m_buffer);
        if (m_job && !m_ended)
            m_writer.End(m_job, m_dataSize);
    }
    RecordSink(const RecordSink&) = delete;
    RecordSink& operator=(const RecordSink&) = delete;

    char* Room(size_t& room)
    {
        if (!m_buffer)
            m_buffer = m_writer.Acquire();
        room = EntryWriter::kBufferBytes - m_used;
        return m_buffer + m_used;
    }

    // `count` bytes were placed at Room(); false when the record is damaged (the reason in the result).
    bool Commit(size_t count)
    {
        const size_t from = m_used;
        m_used += count;
        if (!m_headerDone) {
            const char* nul = static_cast<const char*>(memchr(m_buffer + from, '\0', count));
            const size_t headerEnd = nul ? static_cast<size_t>(nul - m_buffer) : m_used;
            m_header.append(m_buffer + from, headerEnd - from);
            m_dataStart = nul ? headerEnd + 1 : m_used;
            if (m_header.size() > kMaxHeader) {
                // A header without its end within the bound names no file, like a record that ends
                // before its header does: its bytes are passed over and the next record is read.
                m_headerDone = true;
                m_skip = true;
                m_dataStart = m_used;
                m_header.clear();
                m_header.shrink_to_fit();
            } else if (nul) {
                m_headerDone = true;
                if (!StartEntry())
                    return false;
            }
        }
        if (m_used == EntryWriter::kBufferBytes)
            Flush();
        return true;
    }

    // Every byte of the record is in.
    void Finish()
    {
        Flush();
        if (m_job) {
            m_writer.End(m_job, m_dataSize);
            m_ended = true;
        }
    }

private:
    // A header names a file and its date; real ones are a path and a number. Only this much of a
    // header is held while its end is looked for.
    static const size_t kMaxHeader = 65536;

    bool StartEntry()
    {
        if (m_header.empty()) {
            m_skip = true;
            return true;
        }
        if (m_header.find('*') != std::string::npos)
            m_result.entryToRun = m_header;
        std::string name = GetListItem(m_header, 0, "");
        const std::string date = GetListItem(m_header, 1, "");
        if (name.find('*') != std::string::npos) {
            m_result.entryToRun = name;
            name = TextBefore(name, "*", name);
        }
        if (!IsSafeEntryName(name)) {
            m_result.problem = "unsafe entry name: " + name;
            m_result.entryToRun.clear();
            return false;
        }
        const std::string target = SetTrailingBackslash(m_request.destination, false) + "\\" + name;
        if (m_writer.IsPending(target))
            m_writer.Drain();
        if (!FileExists(target))
            ReportProgress(1, 0, 0, 0, 0, "");
        int64_t dosTime = 0;
        if (!TryParseInt64(date, dosTime))
            dosTime = 0;
        FileHandle file = OpenForWriting(target, true);
        const DWORD openError = file.IsOpen() ? 0 : GetLastError();
        m_skip = !file.IsOpen();
        m_job = m_writer.Begin(target, std::move(file), static_cast<DWORD>(dosTime), openError);
        return true;
    }

    // Hands the file bytes in the buffer to the writer; bytes of a skipped record are dropped.
    void Flush()
    {
        if (!m_buffer)
            return;
        const size_t data = m_headerDone ? m_used - m_dataStart : 0;
        m_dataSize += data;
        if (data > 0 && !m_skip) {
            m_writer.Submit(m_job, m_buffer, m_dataStart, data);
            m_buffer = nullptr;
        }
        m_used = 0;
        m_dataStart = 0;
    }

    EntryWriter& m_writer;
    const UnpackRequest& m_request;
    UnpackResult& m_result;
    char* m_buffer = nullptr;
    size_t m_used = 0;
    size_t m_dataStart = 0;
    std::string m_header;
    bool m_headerDone = false;
    bool m_skip = false;
    bool m_ended = false;
    uint64_t m_dataSize = 0;
    EntryWriter::JobPtr m_job;
};

bool ReadPiece(HANDLE file, char* into, int64_t want, DWORD& done)
{
    done = 0;
    return ReadFile(file, into, static_cast<DWORD>(want), &done, nullptr) && done > 0;
}

bool InflateRecord(HANDLE file, int64_t size, std::vector<char>& input, RecordSink& sink, UnpackResult& result)
{
    Inflater inflater;
    int64_t left = size;
    while (!inflater.Ended() && !inflater.Failed()) {
        if (inflater.NeedsInput()) {
            if (left == 0) {
                inflater.InputEnded();
                break;
            }
            DWORD done = 0;
            if (!ReadPiece(file, input.data(), std::min<int64_t>(left, kReadPiece), done)) {
                result.problem = "record cut short";
                return false;
            }
            left -= done;
            inflater.Feed(input.data(), done);
            ProcessMessages(0);
        }
        size_t room = 0;
        char* out = sink.Room(room);
        if (!sink.Commit(inflater.Pull(out, room)))
            return false;
    }
    if (inflater.Failed()) {
        result.problem = "zlib: " + ZLibErrorText(inflater.Code());
        return false;
    }
    sink.Finish();
    return true;
}

bool CopyRecord(HANDLE file, int64_t size, RecordSink& sink, UnpackResult& result)
{
    int64_t left = size;
    while (left > 0) {
        size_t room = 0;
        char* out = sink.Room(room);
        DWORD done = 0;
        if (!ReadPiece(file, out, std::min<int64_t>({left, kReadPiece, static_cast<int64_t>(room)}), done)) {
            result.problem = "record cut short";
            return false;
        }
        left -= done;
        if (!sink.Commit(done))
            return false;
        ProcessMessages(0);
    }
    sink.Finish();
    return true;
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

// The records of one volume; false when the volume is damaged or a file could not be saved (the
// reason in `result.problem`).
bool UnpackVolume(const std::string& path, const PackageTrailer& trailer, const UnpackRequest& request,
                  bool firstVolume, int& recordCounter, EntryWriter& writer, UnpackResult& result)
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
    // A seek past the end succeeds: only the size tells that the offset lies outside the file.
    if (position > FileSize64(file.Get()) || FileSeek64(file.Get(), FILE_BEGIN, position) != position) {
        result.problem = "header offset beyond the file";
        return false;
    }
    std::vector<char> input(kReadPiece);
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
        position += size + 4;
        ++recordCounter;
        if (recordCounter == trailer.blockCount && firstVolume)
            result.firstEntryOffset = static_cast<uint32_t>(position);
        if (!(recordCounter <= trailer.blockCount && firstVolume)) {
            RecordSink sink(writer, request, result);
            const bool sound = length > 0 ? InflateRecord(file.Get(), size, input, sink, result)
                                          : CopyRecord(file.Get(), size, sink, result);
            if (!sound)
                return false;
        }
        // Header blocks are passed over, and so are any bytes behind the end of a compressed stream.
        if (FileSeek64(file.Get(), FILE_BEGIN, position) != position) {
            result.problem = "record cut short";
            return false;
        }
        if (StopAtFailedWrite(writer, result))
            return false;
    }
    writer.Drain();
    return !StopAtFailedWrite(writer, result);
}

// Windows opens a device for these names in any folder and with any extension ("NUL.txt" is NUL,
// "COM1 .log" is COM1), and the superscript digits count as digits.
bool IsDeviceName(const std::string& step)
{
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    std::string base = UpperCase(step.substr(0, step.find('.')));
    base.erase(base.find_last_not_of(' ') + 1);
    for (const char* device : kDevices)
        if (base == device)
            return true;
    if (base.size() != 4 || (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0))
        return false;
    const char digit = base[3];
    return (digit >= '1' && digit <= '9') || digit == '\xB9' || digit == '\xB2' || digit == '\xB3';
}

// One folder step of an entry name. Windows drops a trailing dot or blank from a name, so "a." would
// land on "a", and a step of dots and blanks only is "." or ".." or nothing at all.
bool IsSafeNameStep(const std::string& step)
{
    if (step.empty() || step.back() == '.' || step.back() == ' ')
        return false;
    return !IsDeviceName(step);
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
        const std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!IsSafeNameStep(step))
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

std::string SaveFailureDetails(const std::string& target, uint64_t dataSize)
{
    char details[256];
    std::snprintf(details, sizeof details, "<P>  Data Size: <T>%llu Bytes<P>  File Size:  <T>%lld Bytes<P>  Bytes Free: <T>%lld Bytes",
                  static_cast<unsigned long long>(dataSize), static_cast<long long>(FileSize64ByName(target)),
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
    {
        // Its destructor writes what is still queued: the time taken includes every write.
        EntryWriter writer;
        do {
            trailer = PackageTrailer{};
            if (FileExists(path)) {
                ReadPackageTrailer(path, trailer);
                if (volume == 1)
                    DebugLine("FileInfo.FilesCount=" + std::to_string(trailer.entryCount));
                result.verdict = ChecksumPasses(GetPackageChecksum(path, trailer.length), trailer.checksum);
                if (!result.verdict)
                    break;
                if (!UnpackVolume(path, trailer, request, volume == 1, recordCounter, writer, result)) {
                    result.verdict = result.writeFailed;
                    DebugLine((result.writeFailed ? "Extraction stopped: " : "Damaged package: ") + result.problem);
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
    }
    if (!goOn) {
        result.cancelled = true;
        result.entryToRun.clear();
    }
    if (!result.verdict || result.writeFailed)
        result.entryToRun.clear();
    result.unpackMs = GetTickCount64() - start;
    DebugLine("UnCompressTime: " + std::to_string(result.unpackMs) + " MS");
    DelayPumping(500);
    return result;
}
