#pragma once
// The controller's program memory: eight banks of 64K 16-bit words. Only the firmware loader and the
// start-up patches write it; it is deliberately not cleared between starts.
#include <cstdint>
#include <vector>

struct ProgramMemory {
    static constexpr uint32_t kWords = 0x80000;
    static constexpr uint32_t kAddressMask = kWords - 1;

    std::vector<uint16_t> words = std::vector<uint16_t>(kWords, 0);

    uint16_t operator[](uint32_t address) const { return words[address & kAddressMask]; }
    uint16_t& operator[](uint32_t address) { return words[address & kAddressMask]; }
};
