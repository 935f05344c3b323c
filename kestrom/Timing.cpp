/*
 * Measures time with the performance counter and waits by sleeping in steps of the system timer's
 * increment, which initTiming() reads.
 */
#include "Timing.h"

#include <windows.h>

static uint64_t s_frequency = 0;
static uint32_t s_granularityMs = 11;

void initTiming()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    s_frequency = static_cast<uint64_t>(frequency.QuadPart);

    DWORD adjustment = 0;
    DWORD increment = 0;
    BOOL disabled = FALSE;
    // The increment is in 100 ns units: 156250 gives 15 + 1 = 16 ms. On failure the default stays.
    if (GetSystemTimeAdjustment(&adjustment, &increment, &disabled))
        s_granularityMs = increment / 10000 + 1;
}

uint64_t performanceFrequency()
{
    if (s_frequency == 0)
        initTiming();
    return s_frequency;
}

uint64_t performanceCounter()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<uint64_t>(counter.QuadPart);
}

uint32_t waitGranularityMs()
{
    return s_granularityMs;
}

uint32_t waitFor(uint32_t milliseconds, const std::function<bool()>& done)
{
    const uint64_t frequency = performanceFrequency();
    const uint64_t start = performanceCounter();
    const uint64_t ticksToWait = milliseconds * frequency / 1000;
    uint64_t now = start;
    // A wait of 0 neither sleeps nor asks done.
    if (ticksToWait != 0) {
        do {
            Sleep(s_granularityMs);
            now = performanceCounter();
            if (done && done())
                break;
        } while (now - start < ticksToWait);
    }
    // Adding half a millisecond rounds to nearest: at 10 MHz, 155000 ticks give 16.
    return static_cast<uint32_t>((now - start + frequency / 2000) / (frequency / 1000));
}
