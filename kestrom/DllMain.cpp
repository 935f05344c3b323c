// kestrom's DLL entry point. The library keeps no per-thread state, so thread notifications are
// switched off once the module is attached.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        DisableThreadLibraryCalls(module);
    return TRUE;
}
