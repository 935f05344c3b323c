#pragma once
// The library-wide log every part reports through: one DebugLog that lives from DLL attach to detach
// and writes "debug.txt".
#include "DebugLog.h"

#include <cstdint>

DebugLog& emulatorLog();

void emuLog(bool withPrefix, int option, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The cycle counter the line prefix shows: the running core's (none before the first start).
void setLogCycleSource(const uint32_t* cycles);

// Writes "0x%08x 0x%08x>>>": the emulator's cycle counter and the low 32 bits of the performance counter.
int linePrefix(char* slot, size_t size);
