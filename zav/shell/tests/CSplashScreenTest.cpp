/*
 * Runs the real splash window and observes it from outside, by searching the desktop for its
 * window class. The splash is given a picture, started, fed progress texts and stopped, in that
 * order. Its texts are shown on another thread, so the tests poll for them with a time limit,
 * while window creation and removal must be complete when Start and Stop return.
 */
#include "CSplashScreen.h"

#include "CFullScreenApp.h"
#include "CGdiPlusSession.h"
#include "CSeams.h"
#include "ShellTestSupport.h"

#include <gdiplus.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
struct SplashSearch {
    HWND found = nullptr;
};

// The process check keeps the splash of another running instance from being taken for ours. TRUE
// continues the enumeration, FALSE ends it at the first match.
BOOL CALLBACK FindSplash(HWND window, LPARAM param)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    if (process != GetCurrentProcessId() || strcmp(name, CSplashScreen::kClassName) != 0)
        return TRUE;
    reinterpret_cast<SplashSearch*>(param)->found = window;
    return FALSE;
}

HWND OurSplashWindow()
{
    SplashSearch search;
    EnumWindows(FindSplash, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The condition is tested before the clock, so it gets at least one chance even with a timeout of
// 0. Sleep is called directly here, which keeps these pauses out of a sleeper set through CSeams.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() >= deadline)
            return false;
        Sleep(5);
    }
    return true;
}

class CSplashScreenTest : public ::testing::Test {
protected:
    std::unique_ptr<Gdiplus::Image> Picture(int width, int height)
    {
        const CString path = m_folder.File("ZAV.png");
        // EXPECT, not ASSERT: a fatal assertion needs a function that returns void.
        EXPECT_TRUE(WritePicture(path, width, height));
        return std::unique_ptr<Gdiplus::Image>(LoadGdiplusImage(CString(path).AllocSysString(), false));
    }

    CGdiPlusSession m_gdiplus;
    TempFolder m_folder;
};
}  // namespace

TEST_F(CSplashScreenTest, ShowsCentredUnderTheCursorAndShowsTextsInOrder)
{
    CSplashScreen splash;
    {
        std::unique_ptr<Gdiplus::Image> picture = Picture(500, 300);
        splash.SetImage(picture.get());
    }  // the splash keeps its own copy
    splash.Start();
    ASSERT_TRUE(splash.IsRunning());
    // Searched once without waiting, so Start may return only after the window exists.
    HWND window = OurSplashWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, splash.Window());
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);

    POINT cursor{};
    GetCursorPos(&cursor);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoA(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& m = monitor.rcMonitor;
    RECT placed{};
    GetWindowRect(window, &placed);
    // Centred on the whole monitor, taskbar area included: a 500 wide picture on a 1920 wide
    // monitor starts at 710.
    EXPECT_EQ(placed.left, m.left + (m.right - m.left - 500) / 2);
    EXPECT_EQ(placed.top, m.top + (m.bottom - m.top - 300) / 2);
    EXPECT_EQ(placed.right - placed.left, 500);
    EXPECT_EQ(placed.bottom - placed.top, 300);

    std::vector<DWORD> sleeps;
    CSeams::SetSleeper([&sleeps](DWORD ms) { sleeps.push_back(ms); });
    // One text comes twice on purpose: a repeated text still counts as a post and adds its own
    // pause, so four are expected.
    for (const wchar_t* text : {L"Loading settings...", L"Loading ToolTips...", L"Loading ToolTips...", L"Clear skies !"}) {
        splash.SetProgressText(10, text);
        EXPECT_TRUE(WaitFor([&] { return splash.StatusText() == text; }, 2000));
    }
    // The sleeper refers to the local vector and has to be gone before that vector is.
    CSeams::Reset();
    // The poster gives the splash thread its moment after every text.
    EXPECT_EQ(sleeps, std::vector<DWORD>(4, CSplashScreen::kPostSleepMs));

    splash.Stop();
    EXPECT_FALSE(splash.IsRunning());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(OurSplashWindow(), nullptr);
}

TEST_F(CSplashScreenTest, WithoutAPictureStartWaitsItsTimeAndShowsNothing)
{
    CSplashScreen splash;
    {
        std::unique_ptr<Gdiplus::Image> missing(LoadGdiplusImage(L"no such picture.png", false));
        // A missing file still yields an image object, only one without a usable picture, so Start
        // is tested with a failed image and not with null.
        ASSERT_NE(missing, nullptr);
        splash.SetImage(missing.get());
    }
    const ULONGLONG before = GetTickCount64();
    splash.Start();
    const ULONGLONG waited = GetTickCount64() - before;
    // No sleeper is installed here, so Start really blocks for about five seconds; the margin of
    // 300 ms on both sides allows for timer and scheduling jitter.
    EXPECT_GE(waited, 4700u);
    EXPECT_LE(waited, 5300u);
    EXPECT_EQ(OurSplashWindow(), nullptr);
    splash.SetProgressText(10, L"nobody listens");  // the copy is freed, not leaked
    splash.Stop();
    EXPECT_FALSE(splash.IsRunning());
}

TEST_F(CSplashScreenTest, StopWithoutStartReturnsAtOnce)
{
    CSplashScreen splash;
    const ULONGLONG before = GetTickCount64();
    splash.Stop();
    // With no thread started there is nothing to wait for.
    EXPECT_LT(GetTickCount64() - before, 100u);
    EXPECT_FALSE(splash.IsRunning());
}
