// Keeps the virtual display's desktop in use for a whole test session.
//
// Wine closes a desktop, and ends the process that draws it, shortly after the last process using it
// has gone; the next program that wants a window starts that process again. The test executables run
// one after another, so without a holder the desktop goes and comes between every two of them, and a
// program that starts while the old desktop is still closing can be left without one. A Windows user's
// session always has its desktop; so has the test session with this process in it. It owns no window,
// takes no input and never ends by itself: the session's wineserver shut-down ends it.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // The first call that needs the desktop attaches the process to it.
    if (!GetDesktopWindow())
        return 1;
    Sleep(INFINITE);
    return 0;
}
