// ZAV's entry point: the framework runs the application object theApp (start-up, message loop,
// shut-down).
#include "CFullScreenApp.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    // theApp lives in the shell library; naming it here also makes sure the linker keeps it.
    if (AfxGetApp() != &theApp)
        return 1;
    return AfxWinMain(instance, previous, commandLine, showCommand);
}
