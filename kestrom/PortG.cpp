/*
 * Compares each value written to port G with the one before it: falling edges build up an LCD
 * byte, most significant bit first, and a change in the bank bits makes the CPU update its program
 * bank.
 */
#include "PortG.h"

#include "Lcd.h"
#include "Pic17Cpu.h"

void PortG::init(Pic17Cpu& cpu, Lcd& lcd)
{
    m_lcd = &lcd;
    m_previous = cpu.reg(Reg::PORTG);
    m_shift = 0;
    m_bits = 0;
    cpu.installHooks(Reg::PORTG, nullptr, portGWritten, this);
}

void PortG::portGWritten(Pic17Cpu& cpu, RegisterRecord& record, void* self)
{
    static_cast<PortG*>(self)->written(cpu, record.value);
}

void PortG::written(Pic17Cpu& cpu, uint8_t value)
{
    const auto falling = [&](uint8_t bit) { return (m_previous & bit) && !(value & bit); };
    if (falling(0x04)) {
        m_shift = 0;
        m_bits = 0;
    }
    if ((m_previous ^ value) & 0x03)
        cpu.updateProgramBank();
    if (falling(0x10)) {
        m_shift = static_cast<uint8_t>((m_shift << 1) | ((value >> 5) & 1));
        if (++m_bits == 8) {
            m_bits = 0;
            m_lcd->write((value & 0x08) != 0, m_shift);
        }
    }
    // Stored last, because the edge tests above need the value of the write before this one.
    m_previous = value;
}
