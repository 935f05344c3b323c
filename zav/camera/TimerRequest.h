#pragma once
// A window timer that a camera command sets on behalf of the sender of its action ("TakePicture",
// "StartBulb", "startEVF"). Made on the heap by the sender; the command that receives it frees it.
//
// A timer must be set by the thread that owns the window: the command, on the camera worker, posts the
// request to the window (WM_ZAV_SET_TIMER), and the window's procedure hands that message to
// SetRequestedTimer, which sets the timer on the window's own thread.
#include <windows.h>

struct TimerRequest {
    HWND window;
    UINT_PTR timerId;
    UINT periodMs;
};

// Asks the request's window to set its timer, and frees the request.
void StartRequestedTimer(TimerRequest*& request);

// For the window procedure of a window that receives timer requests: sets the requested timer when the
// message is one, and tells whether it was.
bool SetRequestedTimer(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
