/*
 * Emulates the timers in batches: tick() turns the CPU cycles since the last call into timer
 * counts and raises interrupt flags. Timer 0 counts in m_counter0, and its register hooks copy
 * between that and TMR0L/H, so reads between ticks see the count as of the last tick. Timers 1 and
 * 2 count directly in the CPU's registers. Hooks on TCON1 and TCON2 track the mode and on bits,
 * from which chooseHandlers() picks what tick() runs.
 */
#include "Timers.h"

#include "Pic17Cpu.h"

namespace {
constexpr uint8_t kTmr1If = 0x10;
constexpr uint8_t kTmr2If = 0x20;

Timers& self(void* context)
{
    return *static_cast<Timers*>(context);
}
}

void Timers::init(Pic17Cpu& cpu)
{
    m_counter0 = 0;
    m_prescale0 = 1;
    m_countdown0 = 1;
    // The first tick counts from cycle 0, so the CPU's cycle counter should start there as well.
    m_previousCycles = 0;
    m_timer1On = m_timer2On = m_timer3On = m_sixteenBit = false;
    m_first = m_second = Handler::None;
    // The hooks carry this object as their context, so it must stay in place while the CPU uses
    // them.
    cpu.installHooks(Reg::T0STA, nullptr, t0staWritten, this);
    cpu.installHooks(Reg::TMR0L, tmr0lRead, tmr0lWritten, this);
    cpu.installHooks(Reg::TMR0H, tmr0hRead, tmr0hWritten, this);
    cpu.installHooks(Reg::TCON1, nullptr, tcon1Written, this);
    cpu.installHooks(Reg::TCON2, nullptr, tcon2Written, this);
}

void Timers::tick(Pic17Cpu& cpu)
{
    // Unsigned subtraction stays right when the cycle counter wraps between two ticks.
    const uint32_t elapsed = cpu.cycles - m_previousCycles;
    m_countdown0 -= elapsed;
    // The remainder carries over to the next tick. With prescale 4, countdown 1 and 10 elapsed
    // cycles, it goes from -9 over -5 and -1 to 3: three counts, and the next is due in 3 cycles.
    while (m_countdown0 <= 0) {
        m_countdown0 += m_prescale0;
        if (m_counter0 > 0xFFFF) {
            cpu.reg(Reg::INTSTA) |= Bit::T0IF;
            cpu.requestInterruptCheck();
        } else {
            ++m_counter0;
        }
    }
    runHandler(m_first, cpu, elapsed);
    runHandler(m_second, cpu, elapsed);
    m_previousCycles = cpu.cycles;
}

void Timers::runHandler(Handler handler, Pic17Cpu& cpu, uint32_t elapsed)
{
    if (handler == Handler::None)
        return;
    uint8_t& tmr1 = cpu.reg(Reg::TMR1);
    uint8_t& tmr2 = cpu.reg(Reg::TMR2);
    const uint8_t pr1 = cpu.reg(Reg::PR1);
    const uint8_t pr2 = cpu.reg(Reg::PR2);
    uint8_t& pir1 = cpu.reg(Reg::PIR1);
    if (handler == Handler::Timer16) {
        // TMR2 is the high byte and TMR1 the low one, likewise PR2 and PR1; a match raises the
        // timer 1 flag alone.
        uint32_t value = tmr2 * 256u + tmr1 + elapsed;
        const uint32_t period = pr2 * 256u + pr1;
        if (value >= period) {
            pir1 |= kTmr1If;
            cpu.requestInterruptCheck();
            value -= period;
        }
        tmr1 = static_cast<uint8_t>(value);
        tmr2 = static_cast<uint8_t>(value >> 8);
        return;
    }
    uint8_t& counter = handler == Handler::Timer1 ? tmr1 : tmr2;
    const uint8_t period = handler == Handler::Timer1 ? pr1 : pr2;
    uint32_t value = counter + elapsed;
    if (value >= period) {
        pir1 |= handler == Handler::Timer1 ? kTmr1If : kTmr2If;
        cpu.requestInterruptCheck();
        // Subtracting the period instead of clearing keeps the overshoot: at 190 with period 200,
        // 15 cycles make 205, and the timer goes on from 5.
        value -= period;
    }
    counter = static_cast<uint8_t>(value);
}

void Timers::chooseHandlers()
{
    m_first = m_second = Handler::None;
    // The joined timer needs both on bits; it takes the first slot and leaves the second empty, so
    // the registers are not advanced twice.
    if (m_timer1On && m_timer2On && m_sixteenBit) {
        m_first = Handler::Timer16;
    } else {
        if (m_timer1On)
            m_first = Handler::Timer1;
        if (m_timer2On)
            m_second = Handler::Timer2;
    }
}

void Timers::t0staWritten(Pic17Cpu&, RegisterRecord& record, void* context)
{
    // Bit 4 selects 256, otherwise bits 1 to 3 are the power of two: 0x06 gives 8. The running
    // countdown is left alone, so a new prescale applies from the next count.
    self(context).m_prescale0 = (record.value & 0x10) ? 256 : 1 << ((record.value >> 1) & 0x07);
}

void Timers::tmr0lWritten(Pic17Cpu&, RegisterRecord& record, void* context)
{
    Timers& timers = self(context);
    // The mask also drops bit 16, so a write releases a counter held at 0x10000.
    timers.m_counter0 = (timers.m_counter0 & 0xFF00) | record.value;
}

void Timers::tmr0hWritten(Pic17Cpu&, RegisterRecord& record, void* context)
{
    Timers& timers = self(context);
    timers.m_counter0 = record.value * 256u + (timers.m_counter0 & 0xFF);
}

void Timers::tmr0lRead(Pic17Cpu&, RegisterRecord& record, void* context)
{
    record.value = static_cast<uint8_t>(self(context).m_counter0);
}

void Timers::tmr0hRead(Pic17Cpu&, RegisterRecord& record, void* context)
{
    record.value = static_cast<uint8_t>(self(context).m_counter0 >> 8);
}

void Timers::tcon1Written(Pic17Cpu&, RegisterRecord& record, void* context)
{
    Timers& timers = self(context);
    const bool sixteenBit = (record.value & 0x08) != 0;
    if (sixteenBit != timers.m_sixteenBit) {
        timers.m_sixteenBit = sixteenBit;
        timers.chooseHandlers();
    }
}

void Timers::tcon2Written(Pic17Cpu&, RegisterRecord& record, void* context)
{
    Timers& timers = self(context);
    const bool timer1On = (record.value & 0x01) != 0;
    const bool timer2On = (record.value & 0x02) != 0;
    timers.m_timer3On = (record.value & 0x04) != 0;
    if (timer1On != timers.m_timer1On || timer2On != timers.m_timer2On) {
        timers.m_timer1On = timer1On;
        timers.m_timer2On = timer2On;
        timers.chooseHandlers();
    }
}
