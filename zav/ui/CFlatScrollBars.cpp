/*
 * Looks up two comctl32 functions by name and calls them on a window, answering false when either
 * is missing.
 */
#include "CFlatScrollBars.h"

#include <commctrl.h>

namespace {

using InitializeFlatSBFunction = BOOL(WINAPI*)(HWND);
using EnableScrollBarFunction = BOOL(WINAPI*)(HWND, int, UINT);

template <typename Function>
Function Bind(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

bool CFlatScrollBars::DisableVertical(HWND window)
{
    // The skinned controls have already loaded the common controls.
    static const HMODULE commonControls = LoadLibraryA("comctl32.dll");
    // Looked up once per process; the library is not freed here, so the pointers stay valid.
    static const auto initialize = Bind<InitializeFlatSBFunction>(commonControls, "InitializeFlatSB");
    static const auto enable = Bind<EnableScrollBarFunction>(commonControls, "FlatSB_EnableScrollBar");
    if (!initialize || !enable)
        return false;
    // The flat calls act only on a window already in flat mode, so this comes first.
    initialize(window);
    return enable(window, SB_VERT, ESB_DISABLE_BOTH) != FALSE;
}
