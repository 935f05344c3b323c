#pragma once
// A window timer that a camera command sets on behalf of the sender of its action ("TakePicture",
// "StartBulb", "startEVF"). Made on the heap by the sender; the command that receives it frees it.
#include <windows.h>

struct TimerRequest {
    HWND window;
    UINT_PTR timerId;
    UINT periodMs;
};

// Sets the requested timer (a worker may set a timer on a window of another thread; its WM_TIMER
// arrives on the window's own thread) and frees the request.
inline void StartRequestedTimer(TimerRequest*& request)
{
    if (!request)
        return;
    SetTimer(request->window, request->timerId, request->periodMs, nullptr);
    delete request;
    request = nullptr;
}
