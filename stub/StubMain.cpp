// stub's entry point: the debug channel and library preloads first, then the stub's own start.
#include <windows.h>

#include "DebugChannel.h"
#include "StubModes.h"
#include "StubSystem.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    DebugChannelStart();
    PreloadLibraries();
    SetDebugChannelNumber(2);
    StubMain();
    return 0;
}
