#pragma once
// The start-up splash window: the picture "ZAV.png" with the version and one line of progress text.
//
// How it works: the window lives on a thread of its own, so it keeps painting while the
// user-interface thread builds the main window and connects devices. Start creates the thread and
// waits (up to 5 s) until its window exists; SetProgressText posts a heap copy of the text to the
// thread's queue, and the window takes it over; Stop posts WM_QUIT and waits for the thread. Only the
// splash thread touches the window and its status text.
#include <winsock2.h>  // windows.h with WinSock first, as the framework includes it

#include <atomic>
#include <mutex>
#include <string>

namespace Gdiplus {
class Image;
}

class CSplashScreen {
public:
    static constexpr DWORD kStartWaitMs = 5000;
    static constexpr DWORD kStopWaitMs = 9000;
    static constexpr DWORD kPostSleepMs = 150;
    static constexpr DWORD kTerminatedExitCode = 2222;
    static constexpr const char* kClassName = "SplashWnd";

    explicit CSplashScreen(HWND parent = nullptr);
    ~CSplashScreen();
    CSplashScreen(const CSplashScreen&) = delete;
    CSplashScreen& operator=(const CSplashScreen&) = delete;

    // Keeps a copy of `image` unless a picture is already set; an image that holds no picture (a
    // file that did not load) is not taken. The caller keeps its own image.
    void SetImage(Gdiplus::Image* image);
    void Start();
    void SetProgressText(int position, const wchar_t* text);
    void Stop();

    bool IsRunning() const { return m_hThread != nullptr; }
    // The splash window (null when none exists).
    HWND Window() const { return m_hWnd; }
    // The progress text the window shows now; any thread may ask.
    std::wstring StatusText() const;

private:
    static unsigned __stdcall ThreadProc(void* param);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void RunThread();
    bool CreateSplashWindow();
    RECT CentredRect(int width, int height) const;
    void Paint(HDC dc);
    void OnProgress(int position, wchar_t* text);
    void CloseHandles();

    HANDLE m_hThread = nullptr;
    DWORD m_ThreadId = 0;
    HANDLE m_hReady = nullptr;
    Gdiplus::Image* m_pImage = nullptr;
    std::atomic<HWND> m_hWnd{nullptr};
    std::wstring m_Title;
    HWND m_hProgress = nullptr;
    HWND m_hParent = nullptr;
    std::wstring m_StatusText;
    mutable std::mutex m_StatusLock;
};
