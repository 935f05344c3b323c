#pragma once
// One record of "fwInfo.dat": what the library knows about a firmware image, found by the image id.
#include <cstdint>
#include <string>

// Behaviour flags of a record.
enum FirmwareFlag : int {
    kFlagOlderFamily = 0x01,
    kFlagPatchMovlw = 0x02,
    kFlagTrackingPlusOne = 0x04,
    kFlagSecondSeepLayout = 0x08,
    kFlagFatalStackOverflow = 0x10,
    kFlagVarnProbing = 0x20,
    kFlagForceBit0 = 0x40,
    kFlagLongPassThroughReplies = 0x80,
};

struct FirmwareInfo {
    static constexpr uint32_t kAbsent = 0xFFFFFFFF;

    uint32_t id = 0;
    std::string version;
    uint32_t addresses[12] = {kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent,
                              kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent};
    int flags = 0;
    int model = 0;

    // The address a1 ... a12 by its number (1 to 12).
    uint32_t a(int number) const { return addresses[number - 1]; }
    bool has(int number) const { return a(number) != kAbsent; }
    bool hasFlag(int flag) const { return (flags & flag) != 0; }
};

// Looks `imageId` up in the file at `path`. On a match `info` holds the record, with its model replaced
// by `modelOverride` when that is not 0. A missing or malformed file counts as one without the record.
bool readFwInfo(const char* path, uint32_t imageId, int modelOverride, FirmwareInfo& info);
