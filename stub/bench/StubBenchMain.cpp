// Extraction of a 100 MB package: its speed, and the ratio to zlib's own inflate of the same entries
// in memory (the difference is file I/O and the stub's message pumping).
#include <windows.h>

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Extraction.h"
#include "PackageBuilder.h"
#include "StubFiles.h"
#include "StubPaths.h"
#include "StubText.h"

namespace {

const size_t kEntryBytes = 1 << 20;
const int kEntries = 100;

std::string EntryData(int index)
{
    std::string data(kEntryBytes, '\0');
    uint32_t state = 2463534242u + static_cast<uint32_t>(index);
    for (size_t i = 0; i < data.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Text-like bytes: a small alphabet with runs, compressing about 3:1 as installers do.
        data[i] = static_cast<char>("etaoinshrdlu \r\n"[state % 15]);
    }
    return data;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main()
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
    const std::string folder = TempFolder(true) + "stub_bench_" + RandomNumberText(99999, 10000);
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string package = folder + "\\bench.exe";
    WriteBytes(package, BuildPackage(recipe));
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
    DeleteFolderTree(folder, true);
    return 0;
}
