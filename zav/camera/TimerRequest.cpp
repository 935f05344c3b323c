// The framework's headers bring the socket declarations, which must come before <windows.h>.
#include "CSeams.h"

#include "TimerRequest.h"
#include "ZavMessages.h"

void StartRequestedTimer(TimerRequest*& request)
{
    if (!request)
        return;
    // The timer id and period travel by value inside the message, so the request can be freed
    // before the window handles it.
    if (!PostMessageA(request->window, WM_ZAV_SET_TIMER, request->timerId, static_cast<LPARAM>(request->periodMs))) {
        char line[96];
        wsprintfA(line, "TimerRequest: PostMessage for timer %u failed, error %lu\n",
                  static_cast<unsigned>(request->timerId), GetLastError());
        OutputDebugStringA(line);
    }
    // Freed whether or not the post succeeded; the caller's pointer becomes null, so a second call
    // returns at once.
    delete request;
    request = nullptr;
}

bool SetRequestedTimer(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_ZAV_SET_TIMER)
        return false;
    CSeams::SetTimer(window, wParam, static_cast<UINT>(lParam));
    return true;
}
