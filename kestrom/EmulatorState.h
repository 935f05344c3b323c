#pragma once
// The one emulator a process can run: plain state shared by the exports and the emulator thread.
// Single integers and references are written whole by one side and read by the other.
#include <windows.h>

#include <atomic>

struct EmulatorState {
    std::atomic<DWORD> running{0};
    std::atomic<const char*> displayString{nullptr};
};

EmulatorState& emulatorState();
