#pragma once
// The motor controllers and bus devices the library answers for itself when the host gives no COM
// port, so that the firmware runs as if a mount were connected.
#include <cstdint>
#include <vector>

class SimulatedBusDevices {
public:
    // Fresh values: axis 0xDEAD42 (0x10) and 0x543210 (0x11), A 0xB100, B 0x5D00, C 0, D 0x80.
    void reset(int model);

    // The answer to a firmware bus packet (whole, checksum included), or an empty vector for none.
    std::vector<uint8_t> answer(const uint8_t* packet, int count);

    uint32_t axis(int device) const { return m_axis[device & 1]; }
    int statusCounter() const { return m_statusCounter; }
    void setStatusCounter(int value) { m_statusCounter = value; }

private:
    std::vector<uint8_t> motorAnswer(int device, uint8_t command, const uint8_t* data, int dataCount, bool& answered);

    uint32_t m_axis[2] = {0xDEAD42, 0x543210};
    uint16_t m_valueA = 0xB100;
    uint16_t m_valueB = 0x5D00;
    uint8_t m_valueC = 0;
    uint8_t m_valueD[2] = {0x80, 0x80};
    int m_statusCounter = 0;
    int m_model = 3;
};
