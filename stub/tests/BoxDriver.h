#pragma once
// Drives a stub message box from a second thread, as a user would: it waits for the box (of this
// process or another), reads its title, body and buttons, then acts.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "MsgBox.h"
#include "StubSystem.h"

namespace {

struct BoxView {
    HWND box = nullptr;
    std::string title;
    std::string body;
    RECT bodyRect{};
    RECT boxRect{};
    std::vector<HWND> buttons;
    std::vector<std::string> buttonTexts;
};

BOOL CALLBACK CollectChild(HWND child, LPARAM context)
{
    auto* view = reinterpret_cast<BoxView*>(context);
    char className[64] = {};
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Button") == 0) {
        view->buttons.push_back(child);
        view->buttonTexts.push_back(GetWindowTextStr(child));
    } else {
        // WM_GETTEXT itself: GetWindowText does not ask controls of another process for their text.
        char text[4096] = {};
        SendMessageA(child, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        view->body = text;
        GetWindowRect(child, &view->bodyRect);
    }
    return TRUE;
}

struct BoxSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK MatchBox(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<BoxSearch*>(context);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || lstrcmpA(className, kMsgBoxClass) != 0)
        return TRUE;
    search->found = window;
    return FALSE;
}

HWND FindBoxOf(DWORD processId)
{
    BoxSearch search{processId, nullptr};
    EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Drives the box from a second thread, as a user would: it waits for the box, looks at it and acts.
class BoxDriver {
public:
    // Boxes of process `processId` only (0: this process): test programs run side by side.
    explicit BoxDriver(std::function<void(const BoxView&)> act, DWORD processId = 0)
        : m_thread([this, act, processId] {
              BoxView view;
              const DWORD owner = processId ? processId : GetCurrentProcessId();
              const ULONGLONG end = GetTickCount64() + 30000;
              while (!(view.box = FindBoxOf(owner)) && GetTickCount64() < end)
                  Sleep(20);
              if (!view.box)
                  return;
              // Answered once the box's own loop runs, that is once every control of it exists.
              SendMessageA(view.box, WM_NULL, 0, 0);
              view.title = GetWindowTextStr(view.box);
              GetWindowRect(view.box, &view.boxRect);
              EnumChildWindows(view.box, CollectChild, reinterpret_cast<LPARAM>(&view));
              // Buttons are made right to left; show them left to right.
              std::sort(view.buttons.begin(), view.buttons.end(), [](HWND a, HWND b) {
                  RECT ra, rb;
                  GetWindowRect(a, &ra);
                  GetWindowRect(b, &rb);
                  return ra.left < rb.left;
              });
              view.buttonTexts.clear();
              for (HWND button : view.buttons)
                  view.buttonTexts.push_back(GetWindowTextStr(button));
              seen = view;
              act(view);
          })
    {
    }
    ~BoxDriver() { m_thread.join(); }

    BoxView seen;

private:
    std::thread m_thread;
};

}  // namespace
