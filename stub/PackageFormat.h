#pragma once
// The stub package: header blocks, entries and a 74-byte trailer appended behind the stub executable
// (or alone, in a span volume). Integers are little-endian. Every field read from a file is outside
// input: lengths and offsets are checked against the file before anything is read or allocated.
//
// Tokens: a stored token is ScrambleString("TK:" + the token's bytes in upper-case hex + ":" + CRC-16
// of the token in four upper-case hex digits); digits, capitals and ":" scramble into bytes below 0x60,
// so a stored token never holds "|" and can stand inside an inform text. DecodeToken checks the marker, the prefix and the CRC; a field that fails
// decodes to a fresh random number below 99999, so that it equals no other token. The package builder
// (tools/package) stores tokens with EncodeToken.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

const uint32_t kPackageMagic = 0x4A3B2C1D;
const uint32_t kTrailerLength = 74;
const uint32_t kChecksumNotTested = 1234;
const int64_t kChecksumSizeLimit = 52428800;
// Offsets of the package end inside the DOS header area of a stub executable.
const size_t kPackageEndHighOffset = 248;
const size_t kPackageEndLowOffset = 252;
const size_t kPeSignatureOffset = 256;

enum PackageFlags : uint8_t {
    kFlagTempDriveNote = 0x01,
    kFlagSpanVolumes = 0x02,
    kFlagSpanCd = 0x04,
    kFlagShowActivityBar = 0x08,
    kFlagAgentLog = 0x10,
};

#pragma pack(push, 1)
struct PackageTrailer {
    uint8_t format;
    uint8_t blockCount;
    uint16_t reserved0;
    uint32_t headerOffset;
    uint32_t entryCount;
    uint32_t magic;
    uint32_t checksum;
    uint8_t reserved1[8];
    uint32_t space[9];
    uint8_t reserved2;
    uint8_t flags;
    uint8_t isWebStub;
    uint8_t confirmDownload;
    uint8_t writeAgentCopy;
    uint8_t isAgent;
    uint32_t length;
};
#pragma pack(pop)
static_assert(sizeof(PackageTrailer) == kTrailerLength, "the trailer layout is fixed by the package format");

// Reads `size` bytes at `offset` into `buffer`; the number of bytes read.
using ByteReader = std::function<size_t(int64_t offset, void* buffer, size_t size)>;

bool IsStubExecutableImage(const std::string& head);
bool IsStubExecutable(const std::string& path);
// Offset just past the trailer as the stub executable's header records it; 0 = none (file end).
uint64_t PackageEndOfBuffer(const std::string& image);
uint64_t PackageEndOfFile(HANDLE file);

// The trailer of the package ending at the package end; false (and a zeroed record) when the file
// holds no readable trailer. A shorter length field reads a shorter record; block count 0 reads as 2.
bool ReadPackageTrailer(const std::string& path, PackageTrailer& trailer);
bool ReadPackageTrailerFrom(const ByteReader& read, int64_t fileSize, PackageTrailer& trailer);

uint32_t GetPackageChecksum(const std::string& path, uint32_t trailerLength);
uint32_t PackageChecksumOf(const ByteReader& read, int64_t fileSize, uint64_t packageEnd, bool stubExecutable,
                           uint32_t trailerLength);
uint32_t PackageChecksumOfImage(const std::string& image, uint32_t trailerLength);
bool ChecksumPasses(uint32_t computed, uint32_t stored);

DWORD ClusterSize(const std::string& path);
int SpaceIndexForCluster(DWORD clusterSize);

uint16_t TokenCrc(const std::string& text);
std::string EncodeToken(const std::string& token);
std::string DecodeToken(const std::string& field);

struct InformText {
    std::string token;
    std::string body;
};
InformText ParseInformText(const std::string& text);
