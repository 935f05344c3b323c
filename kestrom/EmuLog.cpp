/*
 * Owns the one log behind emuLog and builds its line prefix from the cycle counter registered
 * through setLogCycleSource.
 */
#include "EmuLog.h"

#include "Timing.h"

#include <atomic>
#include <cstdio>

static std::atomic<const uint32_t*> s_cycleSource{nullptr};

DebugLog& emulatorLog()
{
    static DebugLog log;
    return log;
}

void emuLog(bool withPrefix, int option, const char* format, ...)
{
    DebugLog& log = emulatorLog();
    if (!log.isOn(option))
        return;
    va_list arguments;
    va_start(arguments, format);
    log.writeV(withPrefix, option, format, arguments);
    va_end(arguments);
}

void setLogCycleSource(const uint32_t* cycles)
{
    s_cycleSource = cycles;
}

int linePrefix(char* slot, size_t size)
{
    // The prefix shows 0 until a source is set; from then on the counter must outlive every
    // prefixed message.
    const uint32_t* cycles = s_cycleSource.load();
    return std::snprintf(slot, size, "0x%08x 0x%08x>>>", cycles ? *cycles : 0u,
                         static_cast<uint32_t>(performanceCounter()));
}
