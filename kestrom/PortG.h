#pragma once
// Port G drives the LCD through a serial shift register and selects program-memory banks: bit 2
// falling resets the register, bit 4 falling clocks in bit 5, bit 3 selects data or command when the
// eighth bit arrives, bits 1-0 are the low bits of the program-memory bank.
#include <cstdint>

class Lcd;
class Pic17Cpu;
struct RegisterRecord;

class PortG {
public:
    void init(Pic17Cpu& cpu, Lcd& lcd);
    void written(Pic17Cpu& cpu, uint8_t value);

private:
    static void portGWritten(Pic17Cpu& cpu, RegisterRecord& record, void* self);

    Lcd* m_lcd = nullptr;
    uint8_t m_shift = 0;
    int m_bits = 0;
    uint8_t m_previous = 0;
};
