#pragma once
// Timing helpers of the library: the performance-counter frequency, the sleep granularity of the
// system timer and the one timed wait every part of the library uses.
#include <cstdint>
#include <functional>

// Reads the counter frequency and the system time increment; called once when the DLL attaches.
void initTiming();

uint64_t performanceFrequency();
uint64_t performanceCounter();

// Milliseconds one Sleep step takes: the system time increment rounded up (11 until initTiming).
uint32_t waitGranularityMs();

// Sleeps in granularity steps for up to `milliseconds`, ending early once `done` (when given) returns
// true; `done` is first asked after the first sleep. Returns the elapsed milliseconds, rounded.
uint32_t waitFor(uint32_t milliseconds, const std::function<bool()>& done = {});
