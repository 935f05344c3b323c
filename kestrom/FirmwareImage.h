#pragma once
// The firmware image file: little-endian 16-bit words, at most 0x80000 of them. File word i lands in
// program word i XOR 0x8000 (the two 32K halves of every bank are exchanged in the file).
#include "ProgramMemory.h"

#include <cstdint>

enum FirmwareLoadResult {
    kFirmwareLoaded = 0,
    kFirmwareNotOpened = -1,
    kFirmwareTruncated = -2,
    kFirmwareTooLarge = -3,
};

constexpr uint32_t kMaxFirmwareWords = 0x80000;

int loadFirmware(ProgramMemory& program, const char* path);

// Sum of (high byte + low byte) over program words 0 to 0xFFFF: how fwInfo.dat names an image.
uint32_t firmwareImageId(const ProgramMemory& program);
