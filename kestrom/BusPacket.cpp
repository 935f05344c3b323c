/*
 * Builds and checks motor-control bus packets: make lays out the bytes and adds the checksum, and
 * valid accepts a packet whose sum, checksum included, is a multiple of 256.
 */
#include "BusPacket.h"

namespace BusPacket {

uint8_t checksum(const uint8_t* bytes, int count)
{
    unsigned sum = 0;
    for (int i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<uint8_t>(-static_cast<int>(sum));
}

std::vector<uint8_t> make(uint8_t source, uint8_t destination, uint8_t command, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> packet(data.size() + 6);
    packet[0] = kStart;
    packet[1] = static_cast<uint8_t>(3 + data.size());
    packet[2] = source;
    packet[3] = destination;
    packet[4] = command;
    for (size_t i = 0; i < data.size(); ++i)
        packet[5 + i] = data[i];
    // Leaves out the start byte and the checksum's own slot: 03 0D 10 FE sum to 286, so the
    // checksum is 226 and the total 512.
    packet.back() = checksum(packet.data() + 1, static_cast<int>(packet.size()) - 2);
    return packet;
}

bool valid(const uint8_t* packet, int count)
{
    if (count < 6 || packet[0] != kStart || packet[1] >= 32 || count != packet[1] + 3)
        return false;
    unsigned sum = 0;
    for (int i = 1; i < count; ++i)
        sum += packet[i];
    return (sum & 0xFF) == 0;
}

}
