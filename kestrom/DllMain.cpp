// kestrom's DLL entry point. It never waits for a thread: under the loader lock a thread cannot
// finish, so detaching only signals; the host stops the emulator through fnEmu_enable(0) first.
#include <windows.h>

#include "EmuLog.h"
#include "EmulatorState.h"
#include "Timing.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(module);
        initTiming();
        emulatorLog().start("debug.txt", linePrefix);
        emuLog(false, 0, ">>>DLL_PROCESS_ATTACH\r\n");
        EmulatorState& state = emulatorState();
        state.tours.useDefault();
        state.pendingSite.pending = false;
        state.pendingDeclination.pending = false;
    } else if (reason == DLL_PROCESS_DETACH) {
        emuLog(false, 0, ">>>DLL_PROCESS_DETACH\r\n");
        emulatorSignalStop();
        // A non-null reserved argument means the process is ending and its other threads are gone.
        emulatorLog().stop(reserved ? DebugLog::StopMode::ProcessEnding : DebugLog::StopMode::LoaderLockHeld);
    }
    return TRUE;
}
