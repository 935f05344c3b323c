#pragma once
// ZAV's private window messages that the shell sends or receives. Values are fixed: other windows and
// threads of the program rely on them.
#include <windows.h>

// Thread message to the splash thread (CSplashScreen::SetProgressText -> the splash window).
// wParam: progress position 0 to 100. lParam: a wchar_t text allocated with new[] or 0; the splash
// window owns it once the message is posted, the sender only when posting fails.
constexpr UINT WM_ZAV_SPLASH_PROGRESS = 0x402;
