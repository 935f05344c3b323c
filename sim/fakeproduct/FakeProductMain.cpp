// fakeproduct.exe: plays an installed product for the stub's tests.
//   /title="..."   caption of its main window (default "Fake Product")
//   /hidden        the main window stays invisible and untitled
//   /owned=N       N visible, titled tool windows owned by an invisible, untitled main window
//   /life=MS       ends by itself after MS milliseconds (exit code 2); default 20000
//   /deleteself    starts the self-delete batch (its folder goes too with /deleteself=folder) and ends
// It ends with 1000 + wParam on WM_CLOSE and with wParam on a posted WM_QUIT, so a test can tell them apart.
#include <windows.h>

#include <string>
#include <vector>

#include "StubFiles.h"
#include "StubPaths.h"
#include "StubText.h"

namespace {

const UINT_PTR kLifeTimer = 1;

LRESULT CALLBACK ProductWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        PostQuitMessage(static_cast<int>(1000 + wParam));
        return 0;
    case WM_TIMER:
        PostQuitMessage(2);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow(const std::string& title, bool visible, HWND owner)
{
    DWORD style = WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0);
    return CreateWindowExA(owner ? WS_EX_TOOLWINDOW : 0, "FakeProductWindow", title.c_str(), style, 10, 10, 200,
                           120, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    if (HasSwitch("/deleteself")) {
        bool removeFolder = GetSwitchValue("/deleteself=") == "folder";
        return DeleteMySelf(removeFolder, TempFolder(false)).empty() ? 3 : 0;
    }
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ProductWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "FakeProductWindow";
    RegisterClassA(&windowClass);

    const int owned = static_cast<int>(GetSwitchInt("/owned=", 0));
    const bool hidden = HasSwitch("/hidden") || owned > 0;
    std::string title = GetSwitchValue("/title=");
    if (title.empty())
        title = "Fake Product";
    HWND main = MakeWindow(hidden ? "" : title, !hidden, nullptr);
    for (int i = 0; i < owned; ++i)
        MakeWindow("Tool " + std::to_string(i + 1), true, main);
    SetTimer(main, kLifeTimer, static_cast<UINT>(GetSwitchInt("/life=", 20000)), nullptr);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
