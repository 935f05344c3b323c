/*
 * Assembles package images in memory: stub, length-prefixed header blocks, entries, a trailer and
 * an optional tail. The single package and the span set are put together from the same helpers,
 * and both pass through Finish, which writes the package end into the stub's header and then the
 * checksum into the trailer. That order matters because the checksum is taken over the patched
 * image. Two small file helpers read and write whole files as strings.
 */
#include "PackageBuilder.h"

#include <zlib.h>

#include <cstring>

#include "PackageFormat.h"
#include "StubText.h"

namespace {

// The bytes go out in memory order, which is little-endian on Windows.
void PutU32(std::string& out, uint32_t value)
{
    out.append(reinterpret_cast<const char*>(&value), 4);
}

void PutI32(std::string& out, int32_t value)
{
    out.append(reinterpret_cast<const char*>(&value), 4);
}

// compressBound gives the worst case, so the buffer cannot be too small; compress2 then sets size
// to the real length, and the string is cut to it.
std::string Compress(const std::string& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

// The length does not count itself: "|" becomes 01 00 00 00 7C.
std::string Block(const std::string& bytes)
{
    std::string out;
    PutU32(out, static_cast<uint32_t>(bytes.size()));
    return out + bytes;
}

// The sign of the length tells the reader what follows: positive for a zlib stream, negative for a
// raw record, 0 for an empty entry with no bytes. A stored record of 20 bytes is written as -20
// and then the 20 bytes. Compression covers the whole record, name included.
std::string EntryBytes(const BuilderEntry& entry)
{
    const std::string record = BuildRecord(entry);
    std::string out;
    if (record.empty()) {
        PutI32(out, 0);
        return out;
    }
    if (entry.stored) {
        PutI32(out, -static_cast<int32_t>(record.size()));
        return out + record;
    }
    const std::string packed = Compress(record);
    PutI32(out, static_cast<int32_t>(packed.size()));
    return out + packed;
}

// An empty list still yields a block holding "|", so later blocks keep their position. The test
// for the web block must stay the same as the one behind blockCount in Trailer.
std::string BlocksOf(const PackageRecipe& recipe)
{
    std::string out = Block(recipe.languageTable);
    out += Block(recipe.autoUpdate.empty() ? std::string("|") : BuilderList(recipe.autoUpdate));
    if (recipe.hasWebBlock)
        out += Block(recipe.webStub.empty() ? std::string("|") : BuilderList(recipe.webStub));
    return out;
}

// The checksum field stays 0 here, as the calculation in Finish expects. The struct's memory is
// the file format, and Finish looks for the trailer kTrailerLength bytes before the package end,
// so its size and that constant must agree.
std::string Trailer(const PackageRecipe& recipe, uint32_t headerOffset, uint32_t entryCount, uint8_t flags)
{
    PackageTrailer trailer{};
    trailer.format = 1;
    trailer.blockCount = recipe.hasWebBlock ? 3 : 2;
    trailer.headerOffset = headerOffset;
    trailer.entryCount = entryCount;
    trailer.magic = kPackageMagic;
    memcpy(trailer.space, recipe.space, sizeof trailer.space);
    trailer.flags = flags;
    trailer.isWebStub = recipe.isWebStub;
    trailer.confirmDownload = recipe.confirmDownload;
    trailer.writeAgentCopy = recipe.writeAgentCopy;
    trailer.isAgent = recipe.isAgent;
    trailer.length = kTrailerLength;
    return std::string(reinterpret_cast<const char*>(&trailer), sizeof trailer);
}

// Builder order: everything with checksum 0, then the package end, then the checksum over the result.
std::string Finish(std::string image, size_t packageEnd, const PackageRecipe& recipe, bool withStub)
{
    // Only an image that starts with a stub has these header fields; in a bare package the same
    // offsets would hit blocks or entries. The cast to 64 bits comes before the shift because
    // shifting a 32-bit size_t by 32 is undefined.
    if (withStub && recipe.recordPackageEnd && IsStubExecutableImage(image.substr(0, kPeSignatureOffset + 2))) {
        const uint32_t high = static_cast<uint32_t>(static_cast<uint64_t>(packageEnd) >> 32);
        const uint32_t low = static_cast<uint32_t>(packageEnd);
        memcpy(&image[kPackageEndHighOffset], &high, 4);
        memcpy(&image[kPackageEndLowOffset], &low, 4);
    }
    // packageEnd was measured before the tail is added, so it still marks the end of the trailer.
    image += recipe.tail;
    uint32_t checksum = kChecksumNotTested;
    if (recipe.checksum != ChecksumMode::NotTested) {
        checksum = PackageChecksumOfImage(image, kTrailerLength);
        // Flipping a fixed set of bits makes the value differ from the right one in every case.
        if (recipe.checksum == ChecksumMode::Wrong)
            checksum ^= 0x5A5A5A5A;
    }
    // The checksum lies 16 bytes into the trailer; this offset has to follow any change to the
    // fields before it.
    memcpy(&image[packageEnd - kTrailerLength + 16], &checksum, 4);
    return image;
}

}  // namespace

std::string BuilderList(const std::vector<std::string>& fields)
{
    std::string list;
    for (size_t i = 0; i < fields.size(); ++i)
        SetListItem(list, static_cast<int>(i), fields[i]);
    return list;
}

std::string BuilderToken(const std::string& token)
{
    return EncodeToken(token);
}

// Name "a.txt", time 0 and data "hi" give "|a.txt|0|", a zero byte, then "hi". The zero byte is
// built as a one-character string because a "\0" literal would append nothing.
std::string BuildRecord(const BuilderEntry& entry)
{
    if (entry.name.empty() && entry.data.empty())
        return "";
    return "|" + entry.name + "|" + std::to_string(entry.dosDateTime) + "|" + std::string(1, '\0') + entry.data;
}

std::string BuildPackage(const PackageRecipe& recipe)
{
    std::string image = recipe.stubImage;
    // Taken before the blocks are added, so it equals the stub's size, or 0 for a bare package.
    const uint32_t headerOffset = static_cast<uint32_t>(image.size());
    image += BlocksOf(recipe);
    for (const BuilderEntry& entry : recipe.entries)
        image += EntryBytes(entry);
    image += Trailer(recipe, headerOffset, static_cast<uint32_t>(recipe.entries.size()), recipe.flags);
    return Finish(image, image.size(), recipe, true);
}

// Entries are never split. With a limit of 1000, 600 bytes of stub and blocks, and entries of 300,
// 300 and 1200 bytes, the first stays in volume 1 (900), the second opens volume 2, and the third
// gets volume 3 to itself although it is too large. The trailer is not counted.
std::vector<std::string> BuildSpanVolumes(const PackageRecipe& recipe, size_t volumeBytes)
{
    std::vector<std::vector<std::string>> volumes(1);
    size_t used = recipe.stubImage.size() + BlocksOf(recipe).size();
    for (const BuilderEntry& entry : recipe.entries) {
        std::string bytes = EntryBytes(entry);
        if (used + bytes.size() > volumeBytes && !volumes.back().empty()) {
            volumes.emplace_back();
            used = 0;
        }
        used += bytes.size();
        volumes.back().push_back(std::move(bytes));
    }
    std::vector<std::string> files;
    for (size_t v = 0; v < volumes.size(); ++v) {
        const bool first = v == 0;
        const bool last = v + 1 == volumes.size();
        std::string image = first ? recipe.stubImage : std::string();
        const uint32_t headerOffset = static_cast<uint32_t>(image.size());
        if (first)
            image += BlocksOf(recipe);
        for (const std::string& bytes : volumes[v])
            image += bytes;
        // The caller's own span flag is dropped; every volume but the last gets it, which is how
        // the set's end is marked.
        uint8_t flags = static_cast<uint8_t>(recipe.flags & ~kFlagSpanVolumes);
        if (!last)
            flags |= kFlagSpanVolumes;
        image += Trailer(recipe, headerOffset, static_cast<uint32_t>(volumes[v].size()), flags);
        PackageRecipe volumeSpec = recipe;
        // The recipe's tail is left out of all volumes of a span set.
        volumeSpec.tail.clear();
        files.push_back(Finish(image, image.size(), volumeSpec, first));
    }
    return files;
}

// Replaces an existing file. A short write counts as failure, while empty input gives an empty
// file and true.
bool WriteBytes(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

// A file that cannot be opened, one that cannot be read and an empty one all give an empty string,
// so callers cannot tell them apart.
std::string ReadBytes(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "";
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty())
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}
