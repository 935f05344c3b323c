/*
 * Shows a picture window from a second thread that runs its own message loop, and feeds it
 * progress from the caller's thread. SetImage has to come before Start, because RunThread ends at
 * once without a picture. A progress text travels as a thread message to RunThread, which passes
 * it to WindowProc and OnProgress; that stores it under m_StatusLock and redraws, and Paint reads
 * it back through StatusText. Stop ends the loop and releases the handles, after which Start can
 * run again.
 */
#include "CSplashScreen.h"

#include "CCameraLog.h"
#include "CSeams.h"
#include "ZavMessages.h"

#include <commctrl.h>
#include <gdiplus.h>
#include <process.h>

#include <algorithm>

namespace {
const COLORREF kTextColour = RGB(107, 134, 166);

// Widens the version one char at a time, which is right for plain ASCII text.
std::wstring VersionText()
{
    std::wstring text = L"Version ";
    for (const char* at = CCameraLog::kVersion; *at; ++at)
        text += static_cast<wchar_t>(*at);
    return text;
}

// Copies the terminator too (length + 1). A null text stays null, which lets a progress message
// carry a position alone. The copy comes from new[], so whoever ends up with it frees it with
// delete[].
wchar_t* HeapCopy(const wchar_t* text)
{
    if (!text)
        return nullptr;
    const size_t length = wcslen(text);
    auto* copy = new wchar_t[length + 1];
    std::copy(text, text + length + 1, copy);
    return copy;
}
}  // namespace

CSplashScreen::CSplashScreen(HWND parent) : m_hParent(parent) {}

// The thread draws from m_pImage, so it has to be stopped before the picture is deleted.
CSplashScreen::~CSplashScreen()
{
    Stop();
    delete m_pImage;
}

void CSplashScreen::SetImage(Gdiplus::Image* image)
{
    if (m_pImage || !image || image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0)
        return;
    // Clone can return an object that is itself in an error state; such a copy is deleted and
    // m_pImage stays null, so a later call may still supply a picture.
    Gdiplus::Image* copy = image->Clone();
    if (copy && copy->GetLastStatus() == Gdiplus::Ok)
        m_pImage = copy;
    else
        delete copy;
}

void CSplashScreen::Start()
{
    if (m_hThread)
        return;
    // An auto-reset event, initially unsignalled: RunThread sets it once the window and the
    // message queue exist.
    m_hReady = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    unsigned threadId = 0;
    m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadProc, this, 0, &threadId));
    m_ThreadId = threadId;
    if (!m_hThread) {
        OutputDebugStringA("Error starting SplashThread\n");
        CloseHandles();
        return;
    }
    // A timeout is only logged. The thread handle is kept, so IsRunning stays true and Stop still
    // has a thread to end.
    if (!m_hReady || WaitForSingleObject(m_hReady, kStartWaitMs) != WAIT_OBJECT_0)
        OutputDebugStringA("Error starting SplashThread\n");
}

void CSplashScreen::SetProgressText(int position, const wchar_t* text)
{
    // Before Start and after Stop m_ThreadId is 0, so the copy is freed at once, but the pause
    // below still takes place. Posting also fails when the thread has already ended, for instance
    // because there was no picture.
    wchar_t* copy = HeapCopy(text);
    // The window owns a posted copy; one that never reaches the queue is still ours.
    if (!m_ThreadId || !PostThreadMessageA(m_ThreadId, WM_ZAV_SPLASH_PROGRESS, static_cast<WPARAM>(position),
                                           reinterpret_cast<LPARAM>(copy)))
        delete[] copy;
    // Gives the splash thread a moment to repaint before the caller goes on with its work.
    CSeams::Sleep(kPostSleepMs);
}

void CSplashScreen::Stop()
{
    if (!m_hThread)
        return;
    // WM_QUIT makes GetMessageW in RunThread return 0, so the thread destroys its own window. If
    // the thread is already gone the post fails and the wait returns immediately.
    PostThreadMessageA(m_ThreadId, WM_QUIT, 0, 0);
    if (WaitForSingleObject(m_hThread, kStopWaitMs) != WAIT_OBJECT_0)
        TerminateThread(m_hThread, kTerminatedExitCode);
    CloseHandles();
}

std::wstring CSplashScreen::StatusText() const
{
    std::lock_guard<std::mutex> lock(m_StatusLock);
    return m_StatusText;
}

// Also resets m_ThreadId, so that a later SetProgressText frees its copy instead of posting to a
// dead thread. Nulling the handles makes a repeated call harmless.
void CSplashScreen::CloseHandles()
{
    if (m_hThread)
        CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_ThreadId = 0;
    if (m_hReady)
        CloseHandle(m_hReady);
    m_hReady = nullptr;
}

unsigned __stdcall CSplashScreen::ThreadProc(void* param)
{
    static_cast<CSplashScreen*>(param)->RunThread();
    return 0;
}

void CSplashScreen::RunThread()
{
    // Without a picture there is nothing to show; Start then waits out its time.
    if (!m_pImage || !CreateSplashWindow())
        return;
    MSG msg;
    // Peeking makes sure that this thread has a message queue before the event releases Start; a
    // text posted right afterwards would otherwise be refused.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    SetEvent(m_hReady);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // A thread message has no window, and DispatchMessageW would drop it together with its
        // heap text. It is therefore sent to the splash window, on this same thread, where
        // OnProgress takes over the text.
        if (msg.message == WM_ZAV_SPLASH_PROGRESS && msg.hwnd == nullptr) {
            SendMessageW(m_hWnd, WM_ZAV_SPLASH_PROGRESS, msg.wParam, msg.lParam);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Texts posted after WM_QUIT never reach the window: free them here.
    while (PeekMessageW(&msg, nullptr, WM_ZAV_SPLASH_PROGRESS, WM_ZAV_SPLASH_PROGRESS, PM_REMOVE))
        delete[] reinterpret_cast<wchar_t*>(msg.lParam);
    // A window can be destroyed only by the thread that created it, so this happens here and not
    // in Stop. The progress bar is its child and goes with it, hence both handles are cleared.
    DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    m_hProgress = nullptr;
}

bool CSplashScreen::CreateSplashWindow()
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // The splash keeps its texts in UTF-16 (GDI+ draws them), so its window is a wide one throughout.
    WNDCLASSW wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(128));
    wc.hCursor = LoadCursor(nullptr, IDC_APPSTARTING);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"SplashWnd";
    // The class stays registered after a splash ends, so a second Start finds it there; that
    // counts as success.
    if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        OutputDebugStringA("Unable to register class SplashWnd\n");
        return false;
    }
    const int width = static_cast<int>(m_pImage->GetWidth());
    const int height = static_cast<int>(m_pImage->GetHeight());
    const RECT place = CentredRect(width, height);
    // An empty title: a top-most tool window, so the splash gets no task-bar button.
    DWORD exStyle = m_Title.empty() ? WS_EX_TOPMOST | WS_EX_TOOLWINDOW : 0;
    // `this` travels as the creation parameter, from which WindowProc picks it up. The pop-up has
    // no frame, so the client area is as large as the picture.
    HWND window = CreateWindowExW(exStyle, L"SplashWnd", m_Title.c_str(), WS_POPUP | WS_CLIPCHILDREN, place.left,
                                  place.top, width, height, m_hParent, nullptr, instance, this);
    if (!window) {
        OutputDebugStringA("Unable to create SplashWnd\n");
        return false;
    }
    m_hWnd = window;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    return true;
}

// Centres on the whole monitor that holds the mouse pointer, or on the work area if the monitor
// cannot be queried. On a 1920x1080 monitor that starts at x = 1920, a 600x400 picture gets left
// 1920 + 660 = 2580 and top 340.
RECT CSplashScreen::CentredRect(int width, int height) const
{
    POINT cursor{};
    GetCursorPos(&cursor);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    RECT area{};
    if (GetMonitorInfoA(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &info))
        area = info.rcMonitor;
    else
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    const int left = area.left + (area.right - area.left - width) / 2;
    const int top = area.top + (area.bottom - area.top - height) / 2;
    return RECT{left, top, left + width, top + height};
}

LRESULT CALLBACK CSplashScreen::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_NCCREATE find no object in the user data and go to
    // DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CSplashScreen*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        self->Paint(dc);
        EndPaint(window, &paint);
        ValidateRect(window, nullptr);
        return 0;
    }
    if (self && message == WM_ZAV_SPLASH_PROGRESS) {
        self->OnProgress(static_cast<int>(wParam), reinterpret_cast<wchar_t*>(lParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Both texts are placed from the bottom edge: in a picture 300 high the version starts at y = 237
// and the status at y = 266. The version font is sized in pixels, the status font in points.
void CSplashScreen::Paint(HDC dc)
{
    Gdiplus::Graphics graphics(dc);
    const INT width = static_cast<INT>(m_pImage->GetWidth());
    const INT height = static_cast<INT>(m_pImage->GetHeight());
    graphics.DrawImage(m_pImage, 0, 0, width, height);
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(kTextColour), GetGValue(kTextColour), GetBValue(kTextColour)));
    Gdiplus::Font versionFont(L"Tahoma", 17.0f, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    const std::wstring version = VersionText();
    graphics.DrawString(version.c_str(), -1, &versionFont,
                        Gdiplus::PointF(21.0f, static_cast<Gdiplus::REAL>(height - 63)), &brush);
    const std::wstring status = StatusText();
    if (!status.empty()) {
        Gdiplus::Font statusFont(L"Tahoma", 12.0f, Gdiplus::FontStyleItalic, Gdiplus::UnitPoint);
        graphics.DrawString(status.c_str(), -1, &statusFont,
                            Gdiplus::PointF(12.0f, static_cast<Gdiplus::REAL>(height - 34)), &brush);
    }
}

void CSplashScreen::OnProgress(int position, wchar_t* text)
{
    if (!m_hProgress) {
        // The bar exists for the position only; it is never shown.
        RECT client{};
        GetClientRect(m_hWnd, &client);
        // Created on the first progress message; in a 600x300 client area it lies at (4, 280) and
        // measures 592x16.
        m_hProgress = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | PBS_SMOOTH, 4, client.bottom - 20,
                                      client.right - 8, 16, m_hWnd, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (m_hProgress)
            SendMessageA(m_hProgress, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    }
    if (m_hProgress)
        SendMessageA(m_hProgress, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    // A null text moves the bar and leaves the status line alone.
    if (!text)
        return;
    bool changed = false;
    {
        // The lock must end with this block. RDW_UPDATENOW below runs Paint on this very thread,
        // and Paint takes the same non-recursive mutex through StatusText.
        std::lock_guard<std::mutex> lock(m_StatusLock);
        changed = m_StatusText != text;
        if (changed)
            m_StatusText = text;
    }
    delete[] text;
    if (changed)
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}
