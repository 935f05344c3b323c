/*
 * Finds and reads the trailer at the end of a package, computes the package checksum, and packs
 * and unpacks tokens. The trailer and checksum code reads through a ByteReader, so the checksum
 * works the same on a file and on an image in memory. Both first look at the head: a stub
 * executable can record where its package ends, and otherwise the file size is the end. The token
 * functions stand apart and use a scrambled text with a CRC.
 */
#include "PackageFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "FileHandle.h"
#include "StubFiles.h"
#include "StubText.h"

namespace {

const size_t kChecksumBlock = 4096;

FileHandle OpenShared(const std::string& path)
{
    return FileHandle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Gives 0 when the seek or read fails, and a short count at the end of the file. The reader does
// not own the handle, which must stay open while it is used, and each call moves the file
// position.
ByteReader FileReader(HANDLE file)
{
    return [file](int64_t offset, void* buffer, size_t size) -> size_t {
        if (FileSeek64(file, FILE_BEGIN, offset) != offset)
            return 0;
        DWORD done = 0;
        if (!ReadFile(file, buffer, static_cast<DWORD>(size), &done, nullptr))
            return 0;
        return done;
    };
}

// Holds a reference to the image, which must outlive the reader. Reads are cut at the end: 4 bytes
// at offset 98 of a 100-byte image give 2.
ByteReader ImageReader(const std::string& image)
{
    return [&image](int64_t offset, void* buffer, size_t size) -> size_t {
        if (offset < 0 || static_cast<uint64_t>(offset) >= image.size())
            return 0;
        size_t count = std::min(size, image.size() - static_cast<size_t>(offset));
        memcpy(buffer, image.data() + offset, count);
        return count;
    };
}

uint32_t ReadU32(const ByteReader& read, int64_t offset, bool& ok)
{
    uint32_t value = 0;
    ok = read(offset, &value, 4) == 4;
    return value;
}

// A short file gives a short head; IsStubExecutableImage checks the size before anything reads
// fixed offsets from it.
std::string HeadOf(const ByteReader& read)
{
    std::string head(kPeSignatureOffset + 2, '\0');
    head.resize(read(0, head.data(), head.size()));
    return head;
}

// 0 means either no stub executable or no recorded end. The two halves form one 64-bit offset:
// high 1 and low 16 give 4294967312.
uint64_t PackageEndOfHead(const std::string& head)
{
    if (!IsStubExecutableImage(head))
        return 0;
    uint32_t high = 0;
    uint32_t low = 0;
    memcpy(&high, head.data() + kPackageEndHighOffset, 4);
    memcpy(&low, head.data() + kPackageEndLowOffset, 4);
    return (static_cast<uint64_t>(high) << 32) | low;
}

}  // namespace

// Expects the PE signature at one fixed offset and does not follow the pointer in the DOS header,
// so executables laid out differently are not recognised.
bool IsStubExecutableImage(const std::string& head)
{
    return head.size() >= kPeSignatureOffset + 2 && head.compare(0, 2, "MZ") == 0 &&
           head.compare(kPeSignatureOffset, 2, "PE") == 0;
}

bool IsStubExecutable(const std::string& path)
{
    FileHandle file = OpenShared(path);
    return file.IsOpen() && IsStubExecutableImage(HeadOf(FileReader(file.Get())));
}

uint64_t PackageEndOfBuffer(const std::string& image)
{
    return PackageEndOfHead(image.substr(0, kPeSignatureOffset + 2));
}

uint64_t PackageEndOfFile(HANDLE file)
{
    return PackageEndOfHead(HeadOf(FileReader(file)));
}

// True means only that the length field was plausible and the trailer could be read; the magic may
// still be wrong, so callers have to look at it.
bool ReadPackageTrailerFrom(const ByteReader& read, int64_t fileSize, PackageTrailer& trailer)
{
    trailer = PackageTrailer{};
    const uint64_t recordedEnd = PackageEndOfHead(HeadOf(read));
    // With a recorded end, bytes added to the file after the package are ignored.
    const int64_t end = recordedEnd > 0 ? static_cast<int64_t>(recordedEnd) : fileSize;
    if (end < 4 || end > fileSize)
        return false;
    bool ok = false;
    const uint32_t length = ReadU32(read, end - 4, ok);
    // A length below 8 holds no field; one beyond the package is not a trailer: either means "no package".
    if (!ok || length < 8 || static_cast<int64_t>(length) > end)
        return false;
    // A trailer shorter than the struct fills its leading fields and leaves the rest zero; a
    // longer one is cut. The last 4 bytes are the length itself, already read, hence n - 4.
    const uint32_t n = std::min(kTrailerLength, length);
    if (read(end - length, &trailer, n - 4) != n - 4) {
        trailer = PackageTrailer{};
        return false;
    }
    trailer.length = n;
    if (trailer.blockCount == 0)
        trailer.blockCount = 2;
    // Without the magic these bytes are whatever the file ends with: no flag may steer the stub then
    // (a plain stub must not turn into an agent or ask for span volumes).
    if (trailer.magic != kPackageMagic) {
        trailer.flags = 0;
        trailer.isWebStub = trailer.confirmDownload = trailer.writeAgentCopy = trailer.isAgent = 0;
    }
    return true;
}

bool ReadPackageTrailer(const std::string& path, PackageTrailer& trailer)
{
    trailer = PackageTrailer{};
    FileHandle file = OpenShared(path);
    if (!file.IsOpen())
        return false;
    return ReadPackageTrailerFrom(FileReader(file.Get()), FileSize64(file.Get()), trailer);
}

// Adds up 32-bit words, wrapping on overflow. In a stub executable with a recorded end, the first
// 512 bytes are left out.
uint32_t PackageChecksumOf(const ByteReader& read, int64_t fileSize, uint64_t packageEnd, bool stubExecutable,
                           uint32_t trailerLength)
{
    if (fileSize > kChecksumSizeLimit)
        return kChecksumNotTested;
    const int64_t e = stubExecutable ? static_cast<int64_t>(packageEnd & 0xFFFFFFFFu) : 0;
    int64_t remaining = (e > 0 ? e : fileSize) - static_cast<int64_t>(trailerLength);
    int64_t offset = 0;
    if (e > 0) {
        offset = 512;
        remaining -= 512;
    }
    uint32_t sum = 0;
    std::vector<uint8_t> block(kChecksumBlock);
    size_t got = 0;
    do {
        got = read(offset, block.data(), kChecksumBlock);
        offset += static_cast<int64_t>(got);
        for (size_t i = 0; i + 4 <= got; i += 4) {
            uint32_t word;
            memcpy(&word, &block[i], 4);
            remaining -= 4;
            // The count drops before the test, so the last words before the trailer are not added.
            // With 28 bytes and a trailer of 8, remaining starts at 20 and only the first three
            // words count.
            if (remaining > 4)
                sum += word;
        }
        // This addition once per block is part of the checksum value, so another block size would
        // give other sums for larger packages.
        if (remaining > 4)
            sum += kChecksumNotTested;
    } while (got == kChecksumBlock);
    return sum;
}

uint32_t GetPackageChecksum(const std::string& path, uint32_t trailerLength)
{
    FileHandle file = OpenShared(path);
    if (!file.IsOpen())
        return 0;
    const int64_t size = FileSize64(file.Get());
    if (size > kChecksumSizeLimit)
        return kChecksumNotTested;
    const std::string head = HeadOf(FileReader(file.Get()));
    return PackageChecksumOf(FileReader(file.Get()), size, PackageEndOfHead(head), IsStubExecutableImage(head),
                             trailerLength);
}

uint32_t PackageChecksumOfImage(const std::string& image, uint32_t trailerLength)
{
    return PackageChecksumOf(ImageReader(image), static_cast<int64_t>(image.size()), PackageEndOfBuffer(image),
                             IsStubExecutableImage(image.substr(0, kPeSignatureOffset + 2)), trailerLength);
}

// A not-tested mark on either side passes, so a file above the size limit passes whatever sum is
// stored.
bool ChecksumPasses(uint32_t computed, uint32_t stored)
{
    return computed == stored || computed == kChecksumNotTested || stored == kChecksumNotTested;
}

// Takes the first three characters as the drive root, so the path must start like "C:\". A failed
// query gives 0, which SpaceIndexForCluster turns into index 0.
DWORD ClusterSize(const std::string& path)
{
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!GetDiskFreeSpaceA(path.substr(0, 3).c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        return 0;
    return sectorsPerCluster * bytesPerSector;
}

// Finds the largest step from 512 to 65536 that the cluster reaches: 4096 equals 256 << 4 and
// gives 4. Smaller than 512 gives 0, and larger sizes stay at 8.
int SpaceIndexForCluster(DWORD clusterSize)
{
    int index = 0;
    for (int i = 1; i <= 8; ++i) {
        if (clusterSize >= (256u << i))
            index = i;
    }
    return index;
}

// CRC-16 with polynomial 0x1021, highest bit first; an empty text gives the start value 0xFFFF.
uint16_t TokenCrc(const std::string& text)
{
    uint16_t crc = 0xFFFF;
    for (unsigned char byte : text) {
        crc ^= static_cast<uint16_t>(byte) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

namespace {

std::string HexOf(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}

// Accepts capital digits only, as HexOf writes them. On a bad digit it returns false with the
// bytes so far left in the output.
bool FromHex(const std::string& hex, std::string& bytes)
{
    static const std::string digits = "0123456789ABCDEF";
    if (hex.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        size_t high = digits.find(hex[i]);
        size_t low = digits.find(hex[i + 1]);
        if (high == std::string::npos || low == std::string::npos)
            return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    return true;
}

std::string CrcText(const std::string& token)
{
    char crc[8];
    std::snprintf(crc, sizeof crc, "%04X", TokenCrc(token));
    return crc;
}

}  // namespace

// The token "AB" becomes "TK:4142:" plus four CRC digits before scrambling. Hex keeps colons and
// bars in the token from being taken for separators.
std::string EncodeToken(const std::string& token)
{
    return ScrambleString("TK:" + HexOf(token) + ":" + CrcText(token), true);
}

std::string DecodeToken(const std::string& field)
{
    const std::string plain = ScrambleString(field, false);
    const size_t colon = plain.rfind(':');
    std::string token;
    // The colon of "TK:" is at index 2, so the test for 3 or more demands a second one and keeps
    // colon - 3 from going below zero. The CRC is compared last, on the decoded token.
    if (plain != field && plain.compare(0, 3, "TK:") == 0 && colon != std::string::npos && colon >= 3 &&
        FromHex(plain.substr(3, colon - 3), token) && plain.substr(colon + 1) == CrcText(token))
        return token;
    // A field that fails any test still yields a text, so the caller gets no sign of the failure.
    return RandomNumberText(99998, 0);
}

// Skips up to the first bar, takes the token field, drops two more fields and keeps the rest.
// "x|T|a|b|c|d" gives the field T and the text "c|d"; when bars are missing, the text is empty.
InformText ParseInformText(const std::string& text)
{
    std::string rest = ScrambleString(text, false);
    rest = TextAfter(rest, "|");
    const size_t tokenEnd = rest.find('|');
    const std::string tokenField = rest.substr(0, tokenEnd);
    rest = tokenEnd == std::string::npos ? std::string() : rest.substr(tokenEnd + 1);
    for (int field = 0; field < 2; ++field) {
        const size_t bar = rest.find('|');
        rest = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
    }
    return {DecodeToken(tokenField), rest};
}
