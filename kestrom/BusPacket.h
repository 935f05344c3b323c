#pragma once
// The motor-control bus packet: 0x3B, length n (source to last data byte, 3 + data count), source,
// destination, command, data, checksum; bytes 1 to n + 2 sum to 0 modulo 256.
#include <cstdint>
#include <vector>

namespace BusPacket {
constexpr uint8_t kStart = 0x3B;
constexpr uint8_t kHandController = 0x0D;
constexpr uint8_t kAzimuth = 0x10;
constexpr uint8_t kAltitude = 0x11;
constexpr uint8_t kSecondController = 0x04;

// Two's complement of the sum of `count` bytes.
uint8_t checksum(const uint8_t* bytes, int count);
// A whole packet with its checksum.
std::vector<uint8_t> make(uint8_t source, uint8_t destination, uint8_t command, const std::vector<uint8_t>& data = {});
// True when `packet` (start byte first, n + 3 bytes) has a length below 32 and a right checksum.
bool valid(const uint8_t* packet, int count);
}
