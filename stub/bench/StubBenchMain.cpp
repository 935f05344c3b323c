// Extraction figures: the peak memory of extracting one 1 GiB entry (the process's peak working set,
// measured first, while nothing else has grown the process), and the speed of extracting a 100 MB
// package as a ratio to zlib's own inflate of the same entries in memory (the difference is file I/O,
// the hand-over to the writer thread and the stub's message pumping).
#include <windows.h>

#include <psapi.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DebugChannel.h"
#include "Extraction.h"
#include "PackageBuilder.h"
#include "PackageFormat.h"
#include "StubFiles.h"
#include "StubPaths.h"
#include "StubText.h"

namespace {

const size_t kEntryBytes = 1 << 20;
const int kEntries = 100;
const uint64_t kHugeEntryBytes = 1ull << 30;
const size_t kPiece = 1 << 20;

// Text-like bytes: a small alphabet, compressing about 3:1 as installers do.
void FillText(char* out, size_t size, uint32_t& state)
{
    for (size_t i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        out[i] = "etaoinshrdlu \r\n"[state % 15];
    }
}

std::string EntryData(int index)
{
    std::string data(kEntryBytes, '\0');
    uint32_t state = 2463534242u + static_cast<uint32_t>(index);
    FillText(data.data(), data.size(), state);
    return data;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The peak working set: the private bytes in use are resident, so it bounds their peak from
// above. (Wine reports no peak of the private bytes themselves, only their current amount.)
double PeakMemoryMegabytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize / 1048576.0;
}

bool WriteAllTo(HANDLE file, const void* data, size_t size)
{
    DWORD done = 0;
    return WriteFile(file, data, static_cast<DWORD>(size), &done, nullptr) && done == size;
}

// A bare package of one 1 GiB entry, written piece by piece: neither the entry nor its compressed
// form is ever held whole, so that only the extraction can grow the process.
bool WriteHugePackage(const std::string& path)
{
    PackageRecipe recipe;
    recipe.checksum = ChecksumMode::NotTested;
    const std::string frame = BuildPackage(recipe);
    const std::string blocks = frame.substr(0, frame.size() - kTrailerLength);
    const std::string trailer = frame.substr(frame.size() - kTrailerLength);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = WriteAllTo(file, blocks.data(), blocks.size());
    int32_t length = 0;
    ok = ok && WriteAllTo(file, &length, 4);
    z_stream stream{};
    deflateInit(&stream, Z_BEST_SPEED);
    std::vector<char> in(kPiece), out(kPiece);
    const std::string header = BuildRecord(BuilderEntry{"huge.bin", "", 0, false});
    uint32_t state = 88172645u;
    uint64_t left = kHugeEntryBytes;
    uint64_t packed = 0;
    bool first = true;
    int flush = Z_NO_FLUSH;
    do {
        size_t size = 0;
        if (first) {
            memcpy(in.data(), header.data(), header.size());
            size = header.size();
            first = false;
        }
        const size_t fill = static_cast<size_t>(std::min<uint64_t>(left, kPiece - size));
        FillText(in.data() + size, fill, state);
        left -= fill;
        size += fill;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(in.data());
        stream.avail_in = static_cast<uInt>(size);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            const size_t produced = out.size() - stream.avail_out;
            ok = ok && WriteAllTo(file, out.data(), produced);
            packed += produced;
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH && ok);
    deflateEnd(&stream);
    ok = ok && WriteAllTo(file, trailer.data(), trailer.size());
    length = static_cast<int32_t>(packed);
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(blocks.size());
    ok = ok && SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && WriteAllTo(file, &length, 4);
    CloseHandle(file);
    return ok;
}

void MeasureHugeEntry(const std::string& folder)
{
    const std::string package = folder + "\\huge.exe";
    if (!WriteHugePackage(package)) {
        std::printf("1 GiB entry: the package could not be written\n");
        return;
    }
    UnpackRequest request;
    request.package = package;
    request.destination = folder + "\\huge";
    const UnpackResult result = UnpackFiles(request);
    const bool whole = FileSize64ByName(request.destination + "\\huge.bin") == static_cast<int64_t>(kHugeEntryBytes);
    std::printf("1 GiB entry: extracted %s in %.1f s, peak memory %.1f MB (goal: under 64 MB)\n",
                result.verdict && whole ? "whole" : "WRONG", result.unpackMs / 1000.0, PeakMemoryMegabytes());
    DeleteFolderTree(request.destination, true);
    DeleteFileA(package.c_str());
}

void MeasureSpeed(const std::string& folder)
{
    PackageRecipe recipe;
    recipe.checksum = ChecksumMode::NotTested;
    std::vector<std::string> compressed;
    for (int i = 0; i < kEntries; ++i) {
        BuilderEntry entry{"data" + std::to_string(i) + ".bin", EntryData(i), 0, false};
        recipe.entries.push_back(entry);
        const std::string record = BuildRecord(entry);
        uLongf size = compressBound(static_cast<uLong>(record.size()));
        std::string packed(size, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(record.data()),
                  static_cast<uLong>(record.size()), Z_BEST_COMPRESSION);
        packed.resize(size);
        compressed.push_back(packed);
    }
    const std::string package = folder + "\\bench.exe";
    WriteBytes(package, BuildPackage(recipe));
    recipe.entries.clear();
    const double megabytes = kEntries * kEntryBytes / 1048576.0;

    LARGE_INTEGER start, stop;
    QueryPerformanceCounter(&start);
    size_t total = 0;
    for (const std::string& packed : compressed) {
        std::string out(kEntryBytes + 256, '\0');
        uLongf size = static_cast<uLongf>(out.size());
        uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size()));
        total += size;
    }
    QueryPerformanceCounter(&stop);
    const double zlibSeconds = Seconds(start, stop);

    UnpackRequest request;
    request.package = package;
    request.destination = folder + "\\out";
    const UnpackResult result = UnpackFiles(request);
    const double stubSeconds = result.unpackMs / 1000.0;

    std::printf("package: %.0f MB in %d entries (%llu bytes packed), verdict %s\n", megabytes, kEntries,
                static_cast<unsigned long long>(FileSize64ByName(package)), result.verdict ? "ok" : "FAILED");
    std::printf("zlib inflate in memory: %.3f s, %.1f MB/s (%zu bytes)\n", zlibSeconds, megabytes / zlibSeconds, total);
    std::printf("stub extraction to disk: %.3f s, %.1f MB/s\n", stubSeconds, megabytes / stubSeconds);
    std::printf("ratio to zlib: %.2f (goal: at least 0.80)\n", zlibSeconds / stubSeconds);
}

}  // namespace

int main()
{
    // The extraction's trace lines go to the debug channel, as in the stub itself: the output is figures.
    DebugChannelStart();
    const std::string folder = TempFolder(true) + "stub_bench_" + RandomNumberText(99999, 10000);
    CreateDirectoryA(folder.c_str(), nullptr);
    MeasureHugeEntry(folder);
    MeasureSpeed(folder);
    DeleteFolderTree(folder, true);
    return 0;
}
