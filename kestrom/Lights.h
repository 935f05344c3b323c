#pragma once
// The two light outputs of the controller on PORTB bits 1 and 0: a host polling now and then still
// sees a short blink, because every change is counted until the host has asked.
#include <atomic>
#include <cstdint>

class Lights {
public:
    void init(uint8_t portB);
    // Called by the PORTB write hook with the value written.
    void portBWritten(uint8_t value);
    // fnEmu_getLightControl: 1 when the bit changed since the last call, else the bit itself.
    void poll(uint8_t portB, int* first, int* second);

private:
    uint8_t m_previous = 0;
    std::atomic<int> m_changes1{0};
    std::atomic<int> m_changes0{0};
};
