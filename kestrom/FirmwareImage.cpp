/*
 * Reads a firmware file into program memory and sums the bytes that identify the image. The size
 * is checked before the first word is stored, and the sum is taken from program memory, so it
 * needs a completed load.
 */
#include "FirmwareImage.h"

#include <cstdio>

int loadFirmware(ProgramMemory& program, const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::perror(path);
        return kFirmwareNotOpened;
    }
    std::fseek(file, 0, SEEK_END);
    const long bytes = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // A failed ftell counts as no words, and an odd last byte is dropped: 5 bytes give 2 words.
    const uint32_t words = bytes < 0 ? 0 : static_cast<uint32_t>(bytes / 2);
    if (words > kMaxFirmwareWords) {
        std::fclose(file);
        return kFirmwareTooLarge;
    }
    // A file without one whole word ends inside the first word, like any other short image.
    if (words == 0) {
        std::fclose(file);
        return kFirmwareTruncated;
    }
    for (uint32_t i = 0; i < words; ++i) {
        // Two statements fix the order, low byte first; inside one expression the two calls could
        // run in either order.
        const int low = std::fgetc(file);
        const int high = std::fgetc(file);
        if (low == EOF || high == EOF) {
            std::fclose(file);
            return kFirmwareTruncated;
        }
        program[i ^ 0x8000] = static_cast<uint16_t>(low + 256 * high);
    }
    std::fclose(file);
    return kFirmwareLoaded;
}

uint32_t firmwareImageId(const ProgramMemory& program)
{
    // The sum is at most 65536 * 510 = 33423360, so it cannot wrap.
    uint32_t sum = 0;
    for (uint32_t address = 0; address <= 0xFFFF; ++address)
        sum += (program[address] >> 8) + (program[address] & 0xFF);
    return sum;
}
