#pragma once
// A message-only window on the test thread that counts the WM_TIMERs it receives; each timer is
// killed at its first expiry, so one request gives one count. It sets the timers that camera commands
// ask of it, as the program's windows do, and notes the thread that set each.
#include "TimerRequest.h"

#include <windows.h>

#include <map>

class TimerWindow {
public:
    TimerWindow()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "ZavCameraTestTimerWindow";
        RegisterClassA(&windowClass);
        m_window = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   windowClass.hInstance, this);
    }
    ~TimerWindow() { DestroyWindow(m_window); }
    HWND Handle() const { return m_window; }
    // The thread that set the requested timer, 0 when none was requested.
    DWORD SetterThread(UINT_PTR id) const
    {
        auto it = m_setterThreads.find(id);
        return it == m_setterThreads.end() ? 0 : it->second;
    }
    int Count(UINT_PTR id) const
    {
        auto it = m_counts.find(id);
        return it == m_counts.end() ? 0 : it->second;
    }
    // Dispatches this thread's messages until the timer has fired or the time is up.
    bool WaitFor(UINT_PTR id, DWORD timeoutMs)
    {
        const ULONGLONG end = GetTickCount64() + timeoutMs;
        while (Count(id) == 0 && GetTickCount64() < end) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            Dispatch();
        }
        return Count(id) > 0;
    }
    void Dispatch()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<TimerWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self && SetRequestedTimer(window, message, wParam, lParam)) {
            self->m_setterThreads[wParam] = GetCurrentThreadId();
            return 0;
        }
        if (message == WM_TIMER && self) {
            KillTimer(window, wParam);
            ++self->m_counts[wParam];
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    HWND m_window = nullptr;
    std::map<UINT_PTR, int> m_counts;
    std::map<UINT_PTR, DWORD> m_setterThreads;
};
