#include <gtest/gtest.h>

#include "CCameraLog.h"
#include "CGdiPlusSession.h"
#include "CSplashScreen.h"
#include "ChildProcess.h"
#include "ShellTestSupport.h"

namespace {
const char kFrameCaption[] = "ZAV -";

struct ProcessWindows {
    DWORD processId;
    HWND splash = nullptr;
    HWND frame = nullptr;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param)
{
    auto* found = reinterpret_cast<ProcessWindows*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != found->processId || !IsWindowVisible(window))
        return TRUE;
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    char caption[64] = {};
    GetWindowTextA(window, caption, sizeof(caption));
    if (strcmp(name, CSplashScreen::kClassName) == 0)
        found->splash = window;
    else if (strcmp(caption, kFrameCaption) == 0)
        found->frame = window;
    return TRUE;
}

ProcessWindows VisibleWindows(DWORD processId)
{
    ProcessWindows found{processId};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}
}  // namespace

TEST(ZavStartup, OpensItsMainWindowAndExitsCleanlyWhenClosed)
{
    // No "ZAV.png" in the working folder: start-up goes on without a splash window.
    TempFolder folder;
    ChildProcess zav;
    ASSERT_TRUE(zav.Start(ChildProcess::BesideMe("ZAV.exe"), "", folder.Path().GetString()));
    HWND frame = zav.WaitForWindow(kFrameCaption, 30000);
    ASSERT_NE(frame, nullptr) << "no visible window captioned " << kFrameCaption;

    PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(zav.WaitForExit(20000));
    EXPECT_EQ(zav.ExitCode(), 0u);
    const std::string log = ReadFileBytes(folder.File("ZAV_Camera_1.log"));
    EXPECT_NE(log.find("Start 2.20---\r\n"), std::string::npos);
    EXPECT_NE(log.find("OpErr\tCannot open configuration file"), std::string::npos);
    EXPECT_EQ(log.rfind("End---\r\n"), log.size() - 8);
}

TEST(ZavStartup, SplashShowsCentredAndGoesBeforeTheMainWindowShows)
{
    TempFolder folder;
    {
        CGdiPlusSession gdiplus;
        ASSERT_TRUE(WritePicture(folder.File("ZAV.png"), 500, 300));
    }
    ChildProcess zav;
    ASSERT_TRUE(zav.Start(ChildProcess::BesideMe("ZAV.exe"), "3", folder.Path().GetString()));

    HWND splash = nullptr;
    RECT splashRect{};
    ProcessWindows seen{};
    const ULONGLONG deadline = GetTickCount64() + 30000;
    while (!seen.frame && GetTickCount64() < deadline) {
        seen = VisibleWindows(zav.Id());
        if (seen.splash && !splash) {
            splash = seen.splash;
            GetWindowRect(splash, &splashRect);
        }
        if (!seen.frame)
            Sleep(5);
    }
    ASSERT_NE(seen.frame, nullptr);
    ASSERT_NE(splash, nullptr) << "no splash window before the main window";
    EXPECT_EQ(seen.splash, nullptr) << "the splash window is still shown with the main window";
    EXPECT_FALSE(IsWindow(splash));

    POINT cursor{};
    GetCursorPos(&cursor);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoA(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& m = monitor.rcMonitor;
    EXPECT_EQ(splashRect.left, m.left + (m.right - m.left - 500) / 2);
    EXPECT_EQ(splashRect.top, m.top + (m.bottom - m.top - 300) / 2);
    EXPECT_EQ(splashRect.right - splashRect.left, 500);

    PostMessageA(seen.frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(zav.WaitForExit(20000));
    EXPECT_EQ(zav.ExitCode(), 0u);
    // The first argument is the instance number: it names the log.
    EXPECT_NE(ReadFileBytes(folder.File("ZAV_Camera_3.log")).find("Start 2.20"), std::string::npos);
}

TEST(ZavStartup, RunsInTheWesternAnsiCodePage)
{
    // The program's texts and files are code page 1252; the runner fixes it for every test.
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(static_cast<unsigned char>("°"[0]), 0xB0);
}
