#pragma once
// Timers 0, 1 and 2 of the controller, advanced from the cycle counter once per batch of
// instructions, so that the firmware's clock runs at emulated speed.
#include <cstdint>

class Pic17Cpu;
struct RegisterRecord;

class Timers {
public:
    // Resets the timer state and installs the hooks on T0STA, TMR0L/H, TCON1 and TCON2.
    void init(Pic17Cpu& cpu);
    // Advances every running timer by the cycles since the previous tick.
    void tick(Pic17Cpu& cpu);

    uint32_t timer0Counter() const { return m_counter0; }
    int timer0Prescale() const { return m_prescale0; }

private:
    enum class Handler { None, Timer1, Timer2, Timer16 };

    void chooseHandlers();
    void runHandler(Handler handler, Pic17Cpu& cpu, uint32_t elapsed);

    static void t0staWritten(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void tmr0lWritten(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void tmr0hWritten(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void tmr0lRead(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void tmr0hRead(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void tcon1Written(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void tcon2Written(Pic17Cpu& cpu, RegisterRecord& record, void* self);

    // Holds 0 to 0x10000: 0x10000 reads as 0 and makes every further count raise T0IF.
    uint32_t m_counter0 = 0;
    int m_prescale0 = 1;
    int64_t m_countdown0 = 1;
    uint32_t m_previousCycles = 0;
    bool m_timer1On = false;
    bool m_timer2On = false;
    bool m_timer3On = false;
    bool m_sixteenBit = false;
    Handler m_first = Handler::None;
    Handler m_second = Handler::None;
};
