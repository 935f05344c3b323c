#pragma once
// Helpers for tests that drive real windows: pumping the thread's messages through the framework's
// pre-translate chain until a condition holds (with a time limit), and a recording top-level window.
#include "CWinApp.h"
#include "CWnd.h"

#include <functional>
#include <string>
#include <vector>

// Dispatches this thread's messages as the application loop would, until `done` or the timeout.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                continue;  // a frame test's main window ending; nothing to stop here
            if (!CWinApp::PreTranslateChain(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            if (done())
                return true;
        }
        if (done())
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        // Short slices: the condition may also change on another thread without a message for us.
        const DWORD slice = static_cast<DWORD>(deadline - now < 10 ? deadline - now : 10);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, slice, QS_ALLINPUT);
    }
}

inline void PumpPending()
{
    PumpUntil([] { return false; }, 0);
}

// A plain top-level window that records what its children tell it. A popup without a caption: Wine
// waits up to two seconds for a window manager when it hides a captioned window, and Xvfb has none.
class RecordingWindow : public CWnd {
public:
    bool CreateTopLevel(const char* caption = "framework test", int width = 400, int height = 300)
    {
        return CreateEx(0, nullptr, caption, WS_POPUP | WS_BORDER | WS_CLIPCHILDREN, 50, 50, width, height, nullptr,
                        nullptr) != FALSE;
    }
    bool OnCommandId(UINT id) override
    {
        commands.push_back(id);
        return true;
    }
    bool OnControlNotify(UINT id, UINT code, HWND) override
    {
        notifications.push_back({id, code});
        return true;
    }

    std::vector<UINT> commands;
    std::vector<std::pair<UINT, UINT>> notifications;
};
