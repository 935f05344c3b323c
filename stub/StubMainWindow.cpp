/*
 * Runs a window that is created hidden and whose timer drives the work. StubWinMain registers the
 * class, creates the window and pumps messages; WM_CREATE builds the controls and starts the
 * timer, and each tick goes either to the agent or to the setup start. Messages from other
 * processes change the shared agent state and settings or register a peer to be notified.
 * Destruction raises the abort flag, deletes the work folder and sets g_done, which ends the loop
 * before the final cleanup.
 */
#include "StubMainWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "AgentLog.h"
#include "AutoUpdateAgent.h"
#include "DebugChannel.h"
#include "GdiHandles.h"
#include "HttpClient.h"
#include "MsgBox.h"
#include "SetupRun.h"
#include "StubFiles.h"
#include "StubPaths.h"
#include "StubReport.h"
#include "StubSettings.h"
#include "StubState.h"
#include "StubSystem.h"
#include "StubText.h"

namespace {

const UINT_PTR kMainTimer = 1;
const int kMainWidth = 492;
const int kMainHeight = 110;
bool g_done = false;
// Held globally because the label uses the font without owning it; the font must outlive
// CreateMainControls.
GdiObject<HFONT> g_labelFont;

bool IsRightToLeft()
{
    const int charset = RunningPackage().FontCharset();
    return charset == HEBREW_CHARSET || charset == ARABIC_CHARSET;
}

void CreateMainControls(HWND window)
{
    MainWindowParts& parts = MainWindow();
    parts.window = window;
    const bool rtl = IsRightToLeft();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // The label and the activity bar swap sides for right-to-left text. Left to right they cover
    // 70 to 410 and 416 to 462; mirrored, the activity bar covers 70 to 116 and the label 122 to
    // 462. Both layouts end flush with the main bar, 70 + 392 = 462.
    parts.label = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, rtl ? 122 : 70, 20, 340, 18, window, nullptr,
                                  instance, nullptr);
    parts.bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 70, 38, 392, 13, window, nullptr,
                                instance, nullptr);
    // Created without WS_VISIBLE, so it stays hidden until other code shows it.
    parts.activity = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD, rtl ? 70 : 416, 20, 46, 13, window, nullptr,
                                     instance, nullptr);
    SetProgressBars(parts.bar, parts.activity);
    SetTimer(window, kMainTimer, 1000, nullptr);
    g_labelFont = GdiObject<HFONT>(CreateFontA(-11, 0, 0, 0, 0, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "Tahoma"));
    SendMessageA(parts.label, WM_SETFONT, reinterpret_cast<WPARAM>(g_labelFont.Get()), FALSE);
}

void PaintMainWindow(HWND window)
{
    PaintDC paint(window);
    RECT client;
    GetClientRect(window, &client);
    GdiObject<HBRUSH> face(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
    FillRect(paint.Get(), &client, face.Get());
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), "MainIcon");
    if (icon)
        DrawIcon(paint.Get(), 18, 20, icon);
}

bool CloseMainWindow()
{
    AgentLog(".. CloseMainWindow() - Start");
    // The flag is read before it is raised, so the result tells whether an abort was already
    // requested. If something else requested one earlier, the first WM_CLOSE already destroys the
    // window.
    const bool close = AbortRequested();
    SetAbortRequested(true);
    AgentLog(".. CloseMainWindow() - End");
    return close;
}

void DestroyMainWindow()
{
    AgentLog(".. DestroyMainWindow() - Start");
    SetAbortRequested(true);
    ReleaseWorkFolder();
    DeleteFolderTree(GetWorkFolder(), true);
    PostQuitMessage(0);
    g_done = true;
    AgentLog(".. DestroyMainWindow() - End");
}

void RegisterPeer(HWND window, HWND peer, UINT message)
{
    // The peer is stored before the two notes, which are addressed to it.
    SetPeer(peer, message);
    NotifyPeer(50, reinterpret_cast<LPARAM>(window));
    NotifyPeer(51, wm_AgentMsg);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message number is obtained at run time, so it cannot be a case label; the test for 0
    // keeps a missing number from matching WM_NULL. Returning 1 tells Windows to cancel AutoPlay.
    if (message != 0 && message == AutoPlayCancelMessage())
        return 1;
    switch (message) {
    case WM_CREATE:
        CreateMainControls(window);
        break;
    case WM_PAINT:
        PaintMainWindow(window);
        return 0;
    case WM_CLOSE:
        if (!CloseMainWindow())
            return 0;
        // Leaving the switch passes WM_CLOSE to DefWindowProcA, which destroys the window;
        // returning 0 above keeps it open.
        break;
    case WM_DESTROY:
    case WM_QUIT:
        DebugLine(message == WM_DESTROY ? "- wm_Destroy -" : "- wm_Quit -");
        DestroyMainWindow();
        break;
    case WM_TIMER:
        if (IsAgentPackage())
            AgentCycle(window);
        else
            StartSetupOnTimer(window);
        break;
    case wm_ShutDown:
        Agent().stopCountdown = static_cast<int>(static_cast<INT_PTR>(wParam));
        break;
    case wm_LocalMsg:
        RegisterPeer(window, reinterpret_cast<HWND>(wParam), static_cast<UINT>(lParam));
        break;
    case wm_AgentMsg:
        return HandleAgentMsg(wParam, lParam);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

LRESULT HandleAgentMsg(WPARAM type, LPARAM value)
{
    const OriginalSettings original(OriginalFilePath());
    const int32_t number = static_cast<int32_t>(value);
    switch (type) {
    case 4: return static_cast<int32_t>(original.VersionOriginal());
    case 5: return static_cast<int32_t>(InfoSettings(InfoFilePath()).VersionNew());
    case 7: return AgentState();
    case 8: return static_cast<int32_t>(original.ProbeSecondsInterval());
    case 9: return static_cast<int32_t>(original.ReAskSecondsInterval());
    case 10: return static_cast<int32_t>(original.ProbeSecondsLast());
    case 11: return static_cast<int32_t>(original.ReAskSecondsLast());
    case 12: original.SetProbeSecondsInterval(number); return 0;
    case 13: original.SetReAskSecondsInterval(number); return 0;
    case 14: original.SetProbeSecondsLast(number); return 0;
    case 15: original.SetReAskSecondsLast(number); return 0;
    case 20: case 21: case 22: case 23: case 24: case 25:
        // Types 20 to 25 select overrides 0 to 5. The value is cut to one byte, so 256 arrives as
        // 0.
        SetAgentOverride(static_cast<int>(type) - 20, static_cast<uint8_t>(number));
        return 0;
    case 30: Agent().stopCountdown = number; return 0;
    case 31:
        Agent().forceShot = true;
        // Lifts a zero or negative count to 1, so a start count of -30 set by "/SleepX=30" no
        // longer holds; a larger count is kept.
        Agent().timerCount = std::max(1, Agent().timerCount);
        // Only the value 2 changes the mode; any other leaves an earlier setting in force.
        if (number == 2)
            Agent().forceMode = 2;
        return 0;
    case 32: Agent().justDownloadInfoRequest = true; return 0;
    default: return 0;
    }
}

void StubWinMain()
{
    const int64_t sleep = GetSwitchInt("/SleepX=", -1);
    // Stored negated: "/SleepX=30" starts the count at -30. Without the switch the default -1
    // leaves the count alone.
    if (sleep >= 0)
        Agent().timerCount = static_cast<int>(-sleep);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconA(windowClass.hInstance, "MainIcon");
    windowClass.lpszClassName = MainWindowClass().c_str();
    RegisterClassA(&windowClass);

    const POINT corner = CenterOnWorkArea(kMainWidth, kMainHeight);
    const TGFileInfo& package = RunningPackage();
    SetMsgBoxFont(package.FontName(), package.FontSize(), package.FontCharset());
    // WM_CREATE is handled inside this call, so the controls and the timer exist when it returns.
    HWND window = CreateWindowExA(0, MainWindowClass().c_str(), package.Text("s0").c_str(),
                                  WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, corner.x, corner.y, kMainWidth,
                                  kMainHeight, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window) {
        ShowWindow(window, SW_HIDE);
        MSG msg;
        // The test for above 0 ends the loop on WM_QUIT, which gives 0, and on an error, which
        // gives -1.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            if (g_done)
                break;
        }
        // If the loop ended without the window being destroyed, it is destroyed here so that its
        // handler still deletes the work folder.
        if (!g_done && IsWindow(window))
            DestroyWindow(window);
    }
    KillTimer(window, kMainTimer);
    // These last steps also run when the window could not be created, so a registered peer gets
    // note 43 on each way out.
    SetAbortRequested(true);
    FreeInetLibrary();
    NotifyPeer(43, 0);
}
