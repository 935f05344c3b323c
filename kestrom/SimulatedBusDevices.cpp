/*
 * Plays the part of devices 0x01, 0x10, 0x11, 0xB0, 0xB1 and 0xB2 on the firmware's bus. answer()
 * takes a request packet apart, picks the payload by device and command, and has BusPacket wrap
 * it, leaving the two motor devices to motorAnswer(). Values the firmware writes are kept in
 * members, so later reads return them until reset(). An answered flag travels beside the payload,
 * because an empty payload is still a reply while an unknown device or command gets none.
 */
#include "SimulatedBusDevices.h"

#include "BusPacket.h"

void SimulatedBusDevices::reset(int model)
{
    m_axis[0] = 0xDEAD42;
    m_axis[1] = 0x543210;
    m_valueA = 0xB100;
    m_valueB = 0x5D00;
    m_valueC = 0;
    m_valueD[0] = m_valueD[1] = 0x80;
    m_statusCounter = 0;
    m_model = model;
}

std::vector<uint8_t> SimulatedBusDevices::motorAnswer(int device, uint8_t command, const uint8_t* d, int n, bool& answered)
{
    // Device 0x10 uses slot 0 and 0x11 slot 1.
    const int index = device & 1;
    answered = true;
    switch (command) {
    case 0x01:
        return {uint8_t(m_axis[index] >> 16), uint8_t(m_axis[index] >> 8), uint8_t(m_axis[index])};
    case 0x02: case 0x04: case 0x17:
        // High byte first. Two bytes replace the whole value, so 0x12 0x34 leaves 0x001234; any
        // other length but three keeps the old value and is still answered.
        if (n == 2)
            m_axis[index] = d[0] * 256u + d[1];
        else if (n == 3)
            m_axis[index] = d[0] * 65536u + d[1] * 256u + d[2];
        return {};
    case 0x06: case 0x07: case 0x0B: case 0x24: case 0x25: case 0x38: case 0x3A: case 0x0C: case 0x0D:
    case 0x16: case 0x19: case 0x31:
        return {};
    case 0x05:
        return {uint8_t(m_model)};
    case 0x0E:
        return {0x00, 0x00};
    case 0x12: case 0x15: case 0x18:
        return {0xFF};
    case 0x13:
        return {0x01};
    // A and B exist once for both motors, unlike the axis and D values, so what is written through
    // 0x10 reads back through 0x11.
    case 0x1A: case 0x1B:
        if (n >= 2)
            (command == 0x1A ? m_valueA : m_valueB) = static_cast<uint16_t>(d[0] * 256 + d[1]);
        return {};
    case 0x1C: case 0x1D: {
        const uint16_t value = command == 0x1C ? m_valueA : m_valueB;
        return {uint8_t(value >> 8), uint8_t(value), 0x2D, 0x00};
    }
    case 0x1E:
        return {m_valueC};
    case 0x1F:
        if (n >= 1)
            m_valueC = d[0];
        return {};
    case 0x30:
        return {uint8_t(n >= 1 && d[0] == 0x3F ? 0x58 : 0x00)};
    case 0x40: case 0x41:
        return {0x12};
    case 0x46:
        if (n >= 1)
            m_valueD[index] = d[0];
        return {};
    case 0x47:
        return {m_valueD[index]};
    case 0xFC:
        return {uint8_t(device == 0x10 ? 0x00 : 0x01)};
    case 0xFE:
        return {0x04, 0x03};
    default:
        answered = false;
        return {};
    }
}

std::vector<uint8_t> SimulatedBusDevices::answer(const uint8_t* packet, int count)
{
    if (count < 6)
        return {};
    const uint8_t source = packet[2];
    const int device = packet[3];
    const uint8_t command = packet[4];
    const uint8_t* data = packet + 5;
    // Five header bytes and the closing checksum are not data; a six-byte packet thus has none.
    const int dataCount = count - 6;
    bool answered = true;
    std::vector<uint8_t> reply;
    switch (device) {
    case 0x01:
        // Other commands also get the payload below, but it is dropped at the end.
        answered = command == 0xFE;
        reply = {0x01, 0x00};
        break;
    case 0x10: case 0x11:
        reply = motorAnswer(device, command, data, dataCount, answered);
        break;
    case 0xB0:
        switch (command) {
        case 0x01: reply = {0x20, 0x3E, 0x35}; break;
        case 0x02: reply = {0xCA, 0x06, 0x00}; break;
        case 0x03: reply = {0x03, 0x19}; break;
        case 0x04: reply = {0x07, 0xD3}; break;
        case 0x33: reply = {0x01, 0x02, 0x03}; break;
        case 0x36: case 0x37: reply = {0x01}; break;
        case 0xA0: reply = {0x0B}; break;
        case 0xFE: reply = {0x0A, 0x00}; break;
        default: answered = false;
        }
        break;
    case 0xB1:
        switch (command) {
        case 0x40: reply = {0x01}; break;
        case 0x41: break;
        case 0xA0: {
            // The answer changes after ten requests: counts 0 to 9 give 0x0B, 10 to 19 give 0x09,
            // 30 to 39 give 0x03. After 40 the count goes on at 1, not 0, because 40 already gave
            // the 0x0B that 0 would give, which keeps the round at 40 requests.
            const int k = m_statusCounter;
            const uint8_t answers[5] = {0x0B, 0x09, 0x0B, 0x03, 0x0B};
            reply = {answers[(k / 10) % 5]};
            m_statusCounter = k >= 40 ? 1 : k + 1;
            break;
        }
        case 0xFE: reply = {0x01, 0x00}; break;
        default: answered = false;
        }
        break;
    case 0xB2:
        switch (command) {
        case 0x03: reply = {0x03, 0x19}; break;
        case 0x04: reply = {0x07, 0xD3}; break;
        case 0x33: reply = {0x01, 0x02, 0x03}; break;
        case 0x83: case 0x84: case 0xB3: break;
        case 0xFE: reply = {0x01, 0x00}; break;
        default: answered = false;
        }
        break;
    default:
        answered = false;
    }
    if (!answered)
        return {};
    return BusPacket::make(static_cast<uint8_t>(device), source, command, reply);
}
