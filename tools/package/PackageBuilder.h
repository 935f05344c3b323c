#pragma once
// Builds stub packages for tests and releases: the stub executable, header blocks, entries (zlib
// streams or stored), the trailer with its checksum, and the package end in the executable's header.
// Span sets come out as volume 1 plus ".002", ".003"... volumes, each a package of its own.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct BuilderEntry {
    std::string name;  // "file.ext", "00012#file.ext.00002", or "Engine.exe*args" for the entry to run
    std::string data;
    DWORD dosDateTime = 0;
    bool stored = false;  // stored raw (negative length) instead of as a zlib stream
};

enum class ChecksumMode { Computed, NotTested, Wrong };

struct PackageRecipe {
    std::string stubImage;                // bytes of the stub executable; empty for a bare package
    std::string languageTable = "|";      // block 0
    std::vector<std::string> autoUpdate;  // block 1: InfoUrl, InfoFileName, AgentFileName, token, RunHidden
    bool hasWebBlock = false;             // block 2 present (block count 3)
    std::vector<std::string> webStub;     // block 2: SetupUrl, SetupFileName, AlwaysDownload, token, SetupSize
    std::vector<BuilderEntry> entries;
    uint8_t flags = 0;
    uint8_t isWebStub = 0, confirmDownload = 0, writeAgentCopy = 0, isAgent = 0;
    uint32_t space[9] = {};
    ChecksumMode checksum = ChecksumMode::Computed;
    bool recordPackageEnd = true;  // write the package end at 248..255 of a stub executable
    std::string tail;              // bytes after the package end (a signature, say)
};

// A delimited list of the fields, with a delimiter that occurs in none of them.
std::string BuilderList(const std::vector<std::string>& fields);
// The block-1/block-2 token field as the stub decodes it.
std::string BuilderToken(const std::string& token);
std::string BuildRecord(const BuilderEntry& entry);
std::string BuildPackage(const PackageRecipe& recipe);
// Volume 1 carries the blocks and the first entries; each further volume takes entries until it
// would pass `volumeBytes`. The result holds the bytes of volume 1, 2, 3...
std::vector<std::string> BuildSpanVolumes(const PackageRecipe& recipe, size_t volumeBytes);
bool WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
