// stub's entry point. Until the package reader is in place the stub has nothing to unpack and ends.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return 0;
}
