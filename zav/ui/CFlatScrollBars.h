#pragma once
// The flat scroll bars of the common controls, bound at run time: the 32-bit import library of our
// toolchain lacks them, and every skinned list switches its own vertical bar off through them.
#include <windows.h>

class CFlatScrollBars {
public:
    // Puts `window`'s scroll bars in flat mode and disables both arrows of the vertical one. False
    // when the common controls have no flat scroll bars.
    static bool DisableVertical(HWND window);
};
