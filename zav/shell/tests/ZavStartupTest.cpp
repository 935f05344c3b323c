#include <gtest/gtest.h>

#include "CAscom.h"
#include "CAsyncSocket.h"
#include "CCameraLog.h"
#include "CDC.h"
#include "CDarvPanel.h"
#include "CGdiPlusSession.h"
#include "CMainScreenGeometry.h"
#include "CSocketLibrary.h"
#include "CView.h"
#include "CSplashScreen.h"
#include "ChildProcess.h"
#include "ShellTestSupport.h"
#include "ZavMessages.h"
#include "ZavProcessSupport.h"

#include <algorithm>
#include <dbt.h>
#include <functional>
#include <iostream>
#include <string>
#include <tuple>

namespace {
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
    HWND frame = StartZavPastSiteReminder(zav, folder);
    ASSERT_NE(frame, nullptr) << "no visible window captioned " << kFrameCaption << ", or no site reminder";

    ASSERT_TRUE(ClosesCleanly(zav, frame));
    const std::string log = CameraLog(folder);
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

    ASSERT_TRUE(DeclineSiteReminder(zav));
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

TEST(ZavMainScreen, InstanceThreeBuildsItsScreenAndClosesOnlyWhenConfirmed)
{
    TempFolder folder;
    // Without the program files in its working folder, ZAV reads its catalogues there too.
    const char objects[] = "<Objects><Obj><M>M42</M><NGC>1976</NGC><CommonName>Orion Nebula</CommonName>"
                           "<Type>Nebula</Type><Dist>1.3</Dist><Const>Orion</Const><AppMag>4</AppMag>"
                           "<Size>90</Size><RA>5:35:17.3</RA><DEC>-5:23:28</DEC><Desc>x</Desc></Obj></Objects>";
    ASSERT_TRUE(CFile::WriteAll(folder.File("Objects.xml").GetString(), objects, sizeof(objects) - 1));
    ChildProcess zav;
    HWND frame = StartZav(zav, folder, "3");
    ASSERT_NE(frame, nullptr);
    // Accepting the site reminder opens the settings; Escape there closes them again.
    ASSERT_TRUE(AnswerMessageBox(zav, "Reminder", IDOK));
    ASSERT_TRUE(AnswerMessageBox(zav, "Settings", IDCANCEL));
    HWND view = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    ASSERT_NE(view, nullptr);
    // The settings command opens them again; their OK saves the configuration file.
    const bool savedBefore = !ReadFileBytes(folder.File("ZAV.xml")).empty();
    PostMessageA(view, WM_COMMAND, 10028, 0);
    ASSERT_TRUE(AnswerMessageBox(zav, "Settings", IDOK));
    EXPECT_FALSE(savedBefore);
    EXPECT_NE(ReadFileBytes(folder.File("ZAV.xml")).find("<GeneralConfig>"), std::string::npos);
    // A later instance's Guide reads "Guide" and stays off, also once the closed settings gave the other
    // buttons back.
    HWND guide = GetDlgItem(FindWindowExA(view, nullptr, nullptr, "Telescope"), 10009);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(WindowText(guide), "Guide");
    EXPECT_FALSE(WaitFor([&] { return IsWindowEnabled(guide) != FALSE; }, 1000));

    HWND strip = FindTopLevel(zav.Id(), "ZAV [3]");
    ASSERT_NE(strip, nullptr) << "no status strip";
    EXPECT_FALSE(IsWindowVisible(strip));
    RECT stripRect{};
    GetWindowRect(strip, &stripRect);
    EXPECT_EQ(stripRect.left, 800);
    EXPECT_EQ(stripRect.top, 0);
    EXPECT_EQ(stripRect.right - stripRect.left, 150);
    // A right click on the view minimises the main window and shows the strip; a double click on the
    // strip brings the main window back.
    PostMessageA(view, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(WaitFor([&] { return IsIconic(frame) && IsWindowVisible(strip); }, 10000));
    PostMessageA(strip, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_TRUE(WaitFor([&] { return !IsIconic(frame); }, 10000));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(strip); }, 10000)) << "the repainted view hides the strip";
    // The API server of instance 3 answers; no camera is connected. The server serves one client at a
    // time and closes a newcomer while the previous client's close is still on its way, so a client
    // that got nothing asks again.
    std::string status;
    EXPECT_TRUE(WaitFor([&] {
        status = ApiStatus(21703);
        if (!status.empty())
            return true;
        Sleep(500);  // a client asks now and then, not in a tight loop
        return false;
    }, 30000)) << "the API server never answered a status request";
    EXPECT_EQ(status, "NCC");

    // The picture box (3:2, as wide as the screen allows) and, on this 5:4 screen, the log below the
    // status area below the picture.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const bool narrow = CMainScreenGeometry::IsNarrowScreen(screenWidth, screenHeight);
    const int g = static_cast<int>(GetPrivateProfileIntA("Zavora", "FontScaleMode", 0, "ZAV.INI"));
    // The title row is well under 200 pixels high: with that much room the width alone sets the size.
    const int tallestTitle = 200;
    const CMainScreenGeometry::Picture widthBound =
        CMainScreenGeometry::StartupPicture(g, narrow, screenWidth, screenHeight - tallestTitle, 0);
    const CMainScreenGeometry::Picture anyTitle =
        CMainScreenGeometry::StartupPicture(g, narrow, screenWidth, screenHeight, 0);
    const CRect pictureBox = ChildRectIn(view, 10016);
    const CRect logList = ChildRectIn(view, 10053);
    if (widthBound.width == anyTitle.width) {
        EXPECT_EQ(pictureBox.Width(), anyTitle.width - 2);
    }
    EXPECT_NEAR(pictureBox.Width() * 2.0 / 3.0, pictureBox.Height(), 2.0);
    if (narrow) {
        EXPECT_GE(logList.top - pictureBox.bottom, 60);
    }
    PrintTo(pictureBox, &std::cout);
    std::cout << " picture box on " << screenWidth << "x" << screenHeight << "\n";

    // Each tool-window command opens its window, the next closes it.
    for (const auto& [command, name] : {std::pair{10046, "Focusing Aid"}, std::pair{10047, "Histogram"}}) {
        PostMessageA(view, WM_COMMAND, command, 0);
        EXPECT_TRUE(WaitFor([&] { return FindTopLevel(zav.Id(), name) != nullptr; }, 10000)) << name;
        PostMessageA(view, WM_COMMAND, command, 0);
        EXPECT_TRUE(WaitFor([&] { return FindTopLevel(zav.Id(), name) == nullptr; }, 10000)) << name;
    }
    // The focus aid's own "X" closes it through the same toggle.
    PostMessageA(view, WM_COMMAND, 10046, 0);
    HWND aid = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (aid = FindTopLevel(zav.Id(), "Focusing Aid")) != nullptr; }, 10000));
    if (aid) {
        PostMessageA(aid, WM_COMMAND, 20104, 0);
        EXPECT_TRUE(WaitFor([&] { return FindTopLevel(zav.Id(), "Focusing Aid") == nullptr; }, 10000));
    }
    // Outside live view the lens toggle opens nothing. The tools tab's "Planetary" opens the planetary
    // window with the saved frame count, and its own "X" closes it.
    PostMessageA(view, WM_COMMAND, 10036, 0);
    HWND toolsTab = FindWindowExA(view, nullptr, nullptr, "Tools");
    ASSERT_NE(toolsTab, nullptr);
    PostMessageA(toolsTab, WM_COMMAND, 10050, 0);
    HWND planetary = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        planetary = FindTopLevel(zav.Id(), "Planetary");
        return planetary && IsWindowVisible(planetary);
    }, 10000));
    EXPECT_EQ(FindTopLevel(zav.Id(), "Lens Control"), nullptr);
    if (planetary) {
        char frames[16] = {};
        GetDlgItemTextA(planetary, 20301, frames, sizeof(frames));
        EXPECT_STREQ("100", frames);
        PostMessageA(planetary, WM_COMMAND, 20305, 0);
        EXPECT_TRUE(WaitFor([&] { return FindTopLevel(zav.Id(), "Planetary") == nullptr; }, 10000));
    }
    // A tab command leaves exactly its panel shown.
    const char* const panels[] = {"Camera", "CCD Camera", "Telescope", "Tools"};
    auto shownPanels = [&] {
        std::string shown;
        for (const char* panel : panels) {
            HWND window = FindWindowExA(view, nullptr, nullptr, panel);
            if (window && IsWindowVisible(window))
                shown += panel;
        }
        return shown;
    };
    for (const auto& [command, panel] : {std::pair{10057, "Tools"}, std::pair{10056, "Telescope"}}) {
        PostMessageA(view, WM_COMMAND, command, 0);
        EXPECT_TRUE(WaitFor([&] { return shownPanels() == panel; }, 10000)) << panel << ": " << shownPanels();
    }
    // The telescope panel's DARV opener opens the automatic drift-alignment panel. Its Start begins a run
    // (without a camera it stays at position 1: Stop comes on, the set-up goes off), its Stop ends it
    // and its "X" closes it.
    HWND telescope = FindWindowExA(view, nullptr, nullptr, "Telescope");
    ASSERT_NE(telescope, nullptr);
    PostMessageA(telescope, WM_COMMAND, MAKEWPARAM(CAscom::kDarvOpener, BN_CLICKED), 0);
    HWND darv = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        darv = FindTopLevel(zav.Id(), "DARV");
        return darv && IsWindowVisible(darv);
    }, 10000));
    if (darv) {
        HWND start = GetDlgItem(darv, CDarvPanel::IdStart);
        HWND stop = GetDlgItem(darv, CDarvPanel::IdStop);
        EXPECT_FALSE(IsWindowEnabled(stop));
        PostMessageA(darv, WM_COMMAND, MAKEWPARAM(CDarvPanel::IdStart, BN_CLICKED), 0);
        EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(stop) && !IsWindowEnabled(start); }, 10000));
        PostMessageA(darv, WM_COMMAND, MAKEWPARAM(CDarvPanel::IdStop, BN_CLICKED), 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(stop) && IsWindowEnabled(start); }, 10000));
        PostMessageA(darv, WM_COMMAND, MAKEWPARAM(CDarvPanel::IdClose, BN_CLICKED), 0);
        EXPECT_TRUE(WaitFor([&] { return FindTopLevel(zav.Id(), "DARV") == nullptr; }, 10000));
    }

    // The plans editor: Cancel leaves "ZAV.xml" as it was (here: not written again), OK writes it. The
    // settings above wrote the file; it goes first, so that a new write shows.
    const CString xml = folder.File("ZAV.xml");
    ASSERT_TRUE(DeleteFileA(xml));
    for (const int button : {IDCANCEL, IDOK}) {
        PostMessageA(view, WM_COMMAND, 10007, 0);
        HWND editor = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            editor = FindTopLevel(zav.Id(), "Plans Editor");
            return editor && IsWindowVisible(editor);
        }, 10000));
        PostMessageA(editor, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(editor); }, 10000));
        // The editor hides first, then the view saves.
        if (button == IDOK)
            EXPECT_TRUE(WaitFor([&] { return GetFileAttributesA(xml) != INVALID_FILE_ATTRIBUTES; }, 10000));
        else
            EXPECT_EQ(GetFileAttributesA(xml), INVALID_FILE_ATTRIBUTES);
    }
    // The tools tab's "Objects" (held by the editor until its close is through) opens the object
    // browser and stays off until a page ends the visit.
    HWND tools = FindWindowExA(view, nullptr, nullptr, "Tools");
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(tools, 10027)) != FALSE; }, 10000));
    PostMessageA(view, WM_COMMAND, 10027, 0);
    HWND browser = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        browser = FindTopLevel(zav.Id(), "Objects Browser");
        return browser && IsWindowVisible(browser);
    }, 10000));
    ASSERT_NE(browser, nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(tools, 10027)));
    HWND page = nullptr;
    for (HWND child = FindWindowExA(browser, nullptr, "#32770", nullptr); child && !page;
         child = FindWindowExA(browser, child, "#32770", nullptr))
        if (IsWindowVisible(child))
            page = child;
    ASSERT_NE(page, nullptr) << "no deep-sky page";
    PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(browser); }, 10000));
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(tools, 10027)) != FALSE; }, 10000));
    char size[16] = {};
    GetDlgItemTextA(tools, 10025, size, sizeof(size));
    EXPECT_STREQ("90", size);
    // The magnifier and the collimation aid open from the tools tab and close with their own "X".
    for (const auto& [command, name, close] :
         {std::tuple{10056, "Magnifier", 20205}, std::tuple{10051, "Collimation Aid", 32011}}) {
        PostMessageA(tools, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
        HWND window = nullptr;
        EXPECT_TRUE(WaitFor([&] { return (window = FindTopLevel(zav.Id(), name)) != nullptr; }, 10000)) << name;
        if (!window)
            continue;
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(close, BN_CLICKED), 0);
        EXPECT_TRUE(WaitFor([&] { return FindTopLevel(zav.Id(), name) == nullptr; }, 10000)) << name;
    }

    // "Bahtinov Aid" opens the aid itself, nearly opaque; its "X" closes it with a reminder of the mask.
    PostMessageA(tools, WM_COMMAND, MAKEWPARAM(10060, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(tools, 10060)));
    HWND bahtinov = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        bahtinov = FindTopLevel(zav.Id(), "Bahtinov Aid");
        return bahtinov && IsWindowVisible(bahtinov);
    }, 10000));
    ASSERT_NE(bahtinov, nullptr);
    CRect aidRect;
    GetWindowRect(bahtinov, &aidRect);
    EXPECT_EQ(aidRect.Width(), 292);
    EXPECT_EQ(aidRect.Height(), 330);
    BYTE alpha = 0;
    EXPECT_TRUE(GetLayeredWindowAttributes(bahtinov, nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 254);
    EXPECT_TRUE(WaitFor([&] { return FindChild(bahtinov, "Recalc") != nullptr; }, 10000));
    PostMessageA(bahtinov, WM_COMMAND, MAKEWPARAM(20504, BN_CLICKED), 0);
    ASSERT_TRUE(AnswerMessageBox(zav, "Reminder", IDOK));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(bahtinov); }, 10000));

    PostMessageA(view, WM_COMMAND, 10002, 0);
    ASSERT_TRUE(AnswerMessageBox(zav, "Confirmation", IDCANCEL));
    EXPECT_FALSE(zav.WaitForExit(0));
    EXPECT_TRUE(IsWindow(frame));

    // Exit with a tool window open: it goes with the view.
    PostMessageA(view, WM_COMMAND, 10046, 0);
    EXPECT_TRUE(WaitFor([&] { return FindTopLevel(zav.Id(), "Focusing Aid") != nullptr; }, 10000));
    PostMessageA(view, WM_COMMAND, 10002, 0);
    ASSERT_TRUE(AnswerMessageBox(zav, "Confirmation", IDOK));
    ASSERT_TRUE(zav.WaitForExit(20000));
    EXPECT_EQ(zav.ExitCode(), 0u);
    const std::string log = ReadFileBytes(folder.File("ZAV_Camera_3.log"));
    EXPECT_NE(log.find("Start 2.20---\r\n"), std::string::npos);
    // The run's start line with the default drift (the on-screen lines stay in the log list).
    EXPECT_NE(log.find("DRAV Start. Drift:120"), std::string::npos);
    EXPECT_EQ(log.rfind("End---\r\n"), log.size() - 8);
}

TEST(ZavMainScreen, ConnectTogglesTheSimulatedCameraAndExitTakesItDown)
{
    TempFolder folder;
    ChildProcess zav;
    HWND frame = StartZavPastSiteReminder(zav, folder);
    ASSERT_NE(frame, nullptr);
    HWND view = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    // No camera kind chosen: start-up connects nothing; Connect asks for the kind and then connects the
    // DSLR (the simulated SDK beside ZAV.exe holds one "Canon EOS 60D"). The camera tab's label tells.
    EXPECT_EQ(FindChild(view, "Camera #1"), nullptr);
    PostMessageA(view, WM_COMMAND, 10008, 0);
    ASSERT_TRUE(ConfirmCameraType(zav));
    EXPECT_TRUE(WaitFor([view] { return FindChild(view, "Camera #1") != nullptr; }, 20000));
    PostMessageA(view, WM_COMMAND, 10008, 0);
    EXPECT_TRUE(WaitFor([view] { return FindChild(view, "Camera 1") != nullptr; }, 20000));

    // Connected again, live view runs (the zoom-in button comes on) and the window closes with it
    // running: the camera goes down before the view and the process ends.
    PostMessageA(view, WM_COMMAND, 10008, 0);
    EXPECT_TRUE(WaitFor([view] { return FindChild(view, "Camera #1") != nullptr; }, 20000));
    HWND zoomIn = FindChild(view, "Zoom +");
    ASSERT_NE(zoomIn, nullptr);
    EXPECT_FALSE(IsWindowEnabled(zoomIn));
    PostMessageA(view, WM_COMMAND, 10012, 0);
    EXPECT_TRUE(WaitFor([zoomIn] { return IsWindowEnabled(zoomIn) != FALSE; }, 20000));
    ASSERT_TRUE(ClosesCleanly(zav, frame));
    const std::string log = CameraLog(folder);
    const size_t connected = log.find("Camera connected - Canon EOS 60D");
    ASSERT_NE(connected, std::string::npos);
    const size_t disconnected = log.find("Camera disconnected", connected);
    ASSERT_NE(disconnected, std::string::npos);
    EXPECT_NE(log.find("Camera connected - Canon EOS 60D", disconnected), std::string::npos);
    EXPECT_EQ(log.find("Communication problem"), std::string::npos);

    // The chosen kind was saved: the next start connects the camera by itself.
    ChildProcess again;
    frame = StartZav(again, folder);
    ASSERT_NE(frame, nullptr);
    view = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    EXPECT_TRUE(WaitFor([view] { return FindChild(view, "Camera #1") != nullptr; }, 20000));
    ASSERT_TRUE(DeclineSiteReminder(again));

    // Device changes, sent to the frame as the system sends them: an arrival leaves a connected camera
    // alone; after a disconnect a removal changes nothing and an arrival connects the camera again.
    // (The system always passes a broadcast header with these two; Wine copies it across processes.)
    constexpr WPARAM kArrival = 0x8000, kRemoval = 0x8004;
    DEV_BROADCAST_HDR header{sizeof(DEV_BROADCAST_HDR), DBT_DEVTYP_DEVICEINTERFACE, 0};
    const LPARAM device = reinterpret_cast<LPARAM>(&header);
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutA(frame, WM_DEVICECHANGE, kArrival, device, SMTO_NORMAL, 10000, &answer), 0);
    EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
    PostMessageA(view, WM_COMMAND, 10008, 0);
    EXPECT_TRUE(WaitFor([view] { return FindChild(view, "Camera 1") != nullptr; }, 20000));
    SendMessageTimeoutA(frame, WM_DEVICECHANGE, kRemoval, device, SMTO_NORMAL, 10000, &answer);
    EXPECT_NE(FindChild(view, "Camera 1"), nullptr);
    SendMessageTimeoutA(frame, WM_DEVICECHANGE, kArrival, device, SMTO_NORMAL, 10000, &answer);
    EXPECT_TRUE(WaitFor([view] { return FindChild(view, "Camera #1") != nullptr; }, 20000));
    ASSERT_TRUE(ClosesCleanly(again, frame));
}

namespace {
// The whole screen as a PNG file, through the screen's device context.
bool SaveScreenshot(const char* path)
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    CClientDC screen(static_cast<CWnd*>(nullptr));
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(&screen) || !bitmap.CreateCompatibleBitmap(screen.m_hDC, width, height))
        return false;
    {
        CDC::Selection selected(memory.m_hDC, bitmap.m_hObject);
        if (!memory.BitBlt(0, 0, width, height, &screen, 0, 0, SRCCOPY))
            return false;
    }
    CGdiPlusSession gdiPlus;
    CImage image;
    image.Attach(static_cast<HBITMAP>(bitmap.Detach()));
    return SUCCEEDED(image.Save(path));
}
}  // namespace

// Runs on a virtual screen of its own size (tools/main-screen-sizes.sh starts one per size, with
// ZAV_SCREENSHOT naming the picture to keep); skipped in the ordinary run.
TEST(ZavScreenSizes, PictureFrameFollowsTheGeometryAndNarrowScreensPutTheLogBelowTheStatus)
{
    const char* screenshot = getenv("ZAV_SCREENSHOT");
    if (!screenshot || !*screenshot)
        GTEST_SKIP() << "needs a virtual screen of its own (tools/main-screen-sizes.sh)";
    TempFolder folder;
    ChildProcess zav;
    HWND frame = StartZavPastSiteReminder(zav, folder, 60000);
    ASSERT_NE(frame, nullptr);
    HWND view = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    ASSERT_NE(view, nullptr);

    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const bool narrow = CMainScreenGeometry::IsNarrowScreen(screenWidth, screenHeight);
    const int g = static_cast<int>(GetPrivateProfileIntA("Zavora", "FontScaleMode", 0, "ZAV.INI"));
    const CRect pictureBox = ChildRectIn(view, 10016);
    const CRect logList = ChildRectIn(view, 10053);
    const CRect darknessClock = ChildRectIn(view, 10058);
    // The picture frame (slot 15) is the picture box and its one-pixel border. The formula's only
    // unknown from outside is the bottom t of the title row: some t above the picture must give the
    // frame exactly.
    const CRect pictureFrame(pictureBox.left - 1, pictureBox.top - 1, pictureBox.right + 1, pictureBox.bottom + 1);
    int matchingTitleBottom = -1;
    for (int t = 0; t < pictureFrame.top && matchingTitleBottom < 0; ++t) {
        const CMainScreenGeometry::Picture picture =
            CMainScreenGeometry::StartupPicture(g, narrow, screenWidth, screenHeight, t);
        if (picture.width == pictureFrame.Width() && picture.height == pictureFrame.Height())
            matchingTitleBottom = t;
    }
    EXPECT_GE(matchingTitleBottom, 0) << "picture frame " << pictureFrame.Width() << "x" << pictureFrame.Height()
                                      << " on " << screenWidth << "x" << screenHeight;
    EXPECT_EQ(screenWidth == 1600 && screenHeight == 1200, narrow);
    if (narrow) {
        // Picture, then the status area with the darkness clock, then the log.
        EXPECT_GT(darknessClock.top, pictureBox.bottom);
        EXPECT_GT(logList.top, darknessClock.bottom);
        EXPECT_GE(logList.top - pictureBox.bottom, 60);
    } else {
        // The status area stands left of the picture, the log below the picture.
        EXPECT_LT(darknessClock.right, pictureBox.left);
        EXPECT_GT(logList.top, pictureBox.bottom);
    }
    EXPECT_TRUE(SaveScreenshot(screenshot)) << screenshot;

    PostMessageA(view, WM_COMMAND, 10002, 0);
    ASSERT_TRUE(AnswerMessageBox(zav, "Confirmation", IDOK));
    EXPECT_TRUE(zav.WaitForExit(20000));
}

TEST(ZavMainScreen, SavedCcdKindShowsTheCcdPanelAndConnectsTheSimulatedAscomCamera)
{
    ASSERT_TRUE(RegisterSimulatedDrivers());
    TempFolder folder;
    ChildProcess zav;
    // The saved driver connects at start-up, so the CCD panel offers to disconnect.
    const CcdScreen screen = StartZavOnTheSimulatedCcd(zav, folder);
    ASSERT_NE(screen.panel, nullptr);
    HWND frame = screen.frame;
    HWND view = screen.view;
    HWND ccd = screen.panel;

    // The camera tab shows the CCD panel, not the DSLR's, where the tab's panels sit.
    EXPECT_TRUE(WaitFor([ccd] { return IsWindowVisible(ccd) != FALSE; }, 10000));
    HWND dslr = FindWindowExA(view, nullptr, nullptr, "Camera");
    EXPECT_TRUE(dslr == nullptr || !IsWindowVisible(dslr));
    HWND telescope = FindWindowExA(view, nullptr, nullptr, "Telescope");
    ASSERT_NE(telescope, nullptr);
    CRect ccdRect, telescopeRect;
    GetWindowRect(ccd, &ccdRect);
    GetWindowRect(telescope, &telescopeRect);
    EXPECT_EQ(ccdRect.TopLeft(), telescopeRect.TopLeft());
    EXPECT_GT(ccdRect.Width(), 100);
    EXPECT_TRUE(WaitFor([view] { return FindChild(view, "Camera #1") != nullptr; }, 20000));

    // Connect again disconnects the ASCOM camera, and the button stays usable for the next connect.
    PostMessageA(view, WM_COMMAND, 10008, 0);
    EXPECT_TRUE(WaitFor([ccd] { return FindChild(ccd, "Connect") != nullptr; }, 20000));
    EXPECT_TRUE(WaitFor([ccd] { return IsWindowEnabled(FindChild(ccd, "Connect")) != FALSE; }, 20000));
    ASSERT_TRUE(ClosesCleanly(zav, frame));
    const std::string log = CameraLog(folder);
    EXPECT_NE(log.find("Connected to Camera"), std::string::npos);
    EXPECT_NE(log.find("Disconnected from Camera"), std::string::npos);
}

namespace {
// A configuration with the DSLR kind chosen, the site set, images to the PC without preview, and two
// plans: two light frames of 1/100 s, each followed by a command that writes some macros to
// "after.txt", and a flat.
const char kPlansXml[] =
    "<?xml version=\"1.0\"?>\n<ZAV>\n<GeneralConfig>\n<AntiVibration>0</AntiVibration>\n"
    "<ImagePreview>Off</ImagePreview>\n<ImageDst>PC</ImageDst>\n<CameraType>0</CameraType>\n"
    "<Latitude>51.5</Latitude>\n<Longitude>0.0</Longitude>\n<SiteName>Here</SiteName>\n<TimeZone>0.0</TimeZone>\n"
    "</GeneralConfig>\n<Plans>\n<LightPlans>\n<Plan>\n<Name>TwoLights</Name>\n<DontDither>1</DontDither>\n"
    "<Exposures>\n<Order>1</Order>\n<Exp>1/100</Exp>\n<ISO>400</ISO>\n<Quality>2</Quality>\n<Pause>0</Pause>\n"
    "<Count>2</Count>\n<RunCommand>cmd /c echo %CurrExp%/%TotalCount% %ImageX%x%ImageY% %Pixel% %RA% &gt;&gt; after.txt"
    "</RunCommand>\n<WaitCommand>1</WaitCommand>\n<Filter>-1</Filter>\n"
    "</Exposures>\n</Plan>\n</LightPlans>\n<DarkFramePlans>\n</DarkFramePlans>\n<FlatPlans>\n<Plan>\n"
    "<Name>Flats</Name>\n<DontDither>1</DontDither>\n<Exposures>\n<Order>1</Order>\n<Exp>1/100</Exp>\n"
    "<ISO>100</ISO>\n<Quality>2</Quality>\n<Pause>0</Pause>\n<Count>1</Count>\n<RunCommand></RunCommand>\n"
    "<WaitCommand>0</WaitCommand>\n<Filter>-1</Filter>\n</Exposures>\n</Plan>\n</FlatPlans>\n<BiasPlans>\n"
    "</BiasPlans>\n<FocusPlans>\n</FocusPlans>\n</Plans>\n</ZAV>\n";
}  // namespace

TEST(ZavMainScreen, APlanStartedFromTheCameraPanelRunsOnTheSimulatedCamera)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    ProfileValue grouping("FilesGrouping", "1");
    ASSERT_TRUE(CFile::WriteAll(folder.File("ZAV.xml").GetString(), kPlansXml, sizeof(kPlansXml) - 1));
    ChildProcess zav;
    HWND frame = StartZav(zav, folder);
    ASSERT_NE(frame, nullptr);
    HWND view = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    ASSERT_TRUE(WaitFor([view] { return FindChild(view, "Camera #1") != nullptr; }, 20000));
    HWND panel = FindWindowExA(view, nullptr, nullptr, "Camera");
    ASSERT_NE(panel, nullptr);
    HWND start = FindWindowExA(panel, nullptr, nullptr, "Start");
    ASSERT_NE(start, nullptr);

    // A flat plan with the camera's dial at M is refused with the box about the AV mode.
    ChooseRow(panel, 10004, 4);
    ASSERT_TRUE(WaitFor([start] { return IsWindowEnabled(start) != FALSE; }, 20000));
    ClickStart(panel, start);
    EXPECT_TRUE(AnswerMessageBox(zav, "Error", IDOK));

    // The light plan: the command of the plan choice's shared id starts nothing; a click of Start does.
    ChooseRow(panel, 10004, 1);
    PostMessageA(panel, WM_COMMAND, MAKEWPARAM(10004, BN_CLICKED), 0);
    ClickStart(panel, start);
    // The log is the program's until it ends: the run is watched through its files and the Stop button.
    HWND stop = FindWindowExA(panel, nullptr, nullptr, "Stop");
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(WaitFor([&] { return CountFilesIn(images, "Lights") == 2 && !IsWindowEnabled(stop); }, 60000));
    EXPECT_TRUE(IsWindowEnabled(start));
    ASSERT_TRUE(ClosesCleanly(zav, frame));

    const std::string log = CameraLog(folder);
    EXPECT_NE(log.find("Please set the camera in dial mode AV"), std::string::npos);
    EXPECT_EQ(log.find("Started Plan - Flats"), std::string::npos);
    const size_t started = log.find("Started Plan - TwoLights");
    ASSERT_NE(started, std::string::npos);
    EXPECT_EQ(log.find("Started Plan - TwoLights", started + 1), std::string::npos) << "one start only";
    EXPECT_NE(log.find("Finished Plan - TwoLights", started), std::string::npos);

    // The command ran after each frame with the values of that moment.
    EXPECT_EQ(ReadFileBytes(folder.File("after.txt")), "1/2 5184x3456 4.3 NA \r\n2/2 5184x3456 4.3 NA \r\n");
}

TEST(ZavMainScreen, ThePlanetaryWindowRecordsLiveViewFramesThroughThePictureBox)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    ASSERT_TRUE(CFile::WriteAll(folder.File("ZAV.xml").GetString(), kPlansXml, sizeof(kPlansXml) - 1));
    ChildProcess zav;
    HWND frame = StartZav(zav, folder);
    ASSERT_NE(frame, nullptr);
    HWND view = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    ASSERT_TRUE(WaitFor([view] { return FindChild(view, "Camera #1") != nullptr; }, 20000));
    HWND zoomIn = FindChild(view, "Zoom +");
    ASSERT_NE(zoomIn, nullptr);

    // The tools tab's "Planetary" opens the window; three frames are asked for with live view off.
    HWND planetaryButton = FindChild(view, "Planetary");
    ASSERT_NE(planetaryButton, nullptr);
    PostMessageA(GetParent(planetaryButton), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(planetaryButton), BN_CLICKED), reinterpret_cast<LPARAM>(planetaryButton));
    constexpr int kFramesEdit = 20301;
    constexpr int kRecordButton = 20302;
    HWND planetary = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        planetary = FindProcessWindow(zav.Id(),
                                      [](HWND window) { return GetDlgItem(window, kRecordButton) != nullptr; });
        return planetary != nullptr;
    }, 20000));
    SetWindowTextA(GetDlgItem(planetary, kFramesEdit), "3");
    PostMessageA(planetary, WM_COMMAND, MAKEWPARAM(kRecordButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(planetary, kRecordButton)));

    // Recording starts live view, the picture box writes the frames, and at the limit the recording
    // ends the live view it started.
    EXPECT_TRUE(WaitFor([zoomIn] { return IsWindowEnabled(zoomIn) != FALSE; }, 20000));
    EXPECT_TRUE(WaitFor([&] { return RecordedFramesBelow(images) == 3; }, 30000));
    EXPECT_TRUE(WaitFor([zoomIn] { return IsWindowEnabled(zoomIn) == FALSE; }, 20000));
    EXPECT_EQ(3, RecordedFramesBelow(images));
    ASSERT_TRUE(ClosesCleanly(zav, frame));
    const std::string log = CameraLog(folder);
    EXPECT_NE(log.find("Recording LiveView started."), std::string::npos);
    EXPECT_NE(log.find("Recording LiveView stopped."), std::string::npos);
}

TEST(ZavMainScreen, ShootWithTheCcdKindStoresOneFrameOfTheCcdPanelsExposure)
{
    ASSERT_TRUE(RegisterSimulatedDrivers());
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    ChildProcess zav;
    const CcdScreen screen = StartZavOnTheSimulatedCcd(zav, folder);
    ASSERT_NE(screen.panel, nullptr);
    HWND frame = screen.frame;
    HWND view = screen.view;
    HWND ccd = screen.panel;
    HWND stop = FindWindowExA(ccd, nullptr, nullptr, "Stop");
    ASSERT_NE(stop, nullptr);

    // Shoot takes one frame of the panel's exposure (1 s unless chosen otherwise) through the CCD runner
    // and stores it as a single frame.
    PostMessageA(view, WM_COMMAND, 10015, 0);
    EXPECT_TRUE(WaitFor([&] { return FilesBelow(images, "Single_", ".fit") == 1 && !IsWindowEnabled(stop); },
                        30000));
    ASSERT_TRUE(ClosesCleanly(zav, frame));
    const std::string log = CameraLog(folder);
    EXPECT_NE(log.find("Started - Bulb Shoot"), std::string::npos);
    EXPECT_NE(log.find("Finished Plan - Bulb Shoot"), std::string::npos);
}

namespace {
// The colour on the screen at the centre of a window.
COLORREF ColourAtCentre(HWND window)
{
    CRect rect;
    GetWindowRect(window, &rect);
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, rect.CenterPoint().x, rect.CenterPoint().y);
    ReleaseDC(nullptr, screen);
    return colour;
}
}  // namespace

TEST(ZavMainScreen, CcdLiveViewShowsFramesOfTheSimulatedCameraUntilStopped)
{
    ASSERT_TRUE(RegisterSimulatedDrivers());
    TempFolder folder;
    // A small saturated sensor: each frame is white in the picture box.
    SimulatedDrivers drivers(folder);
    drivers.Knob("CameraXSize", "40");
    drivers.Knob("CameraYSize", "30");
    drivers.Knob("Pattern", "const:65535");
    ProfileValue automation("LVAutomation", "1");
    ChildProcess zav;
    const CcdScreen screen = StartZavOnTheSimulatedCcd(zav, folder, "<LastCCDExp>1/4</LastCCDExp>");
    ASSERT_NE(screen.panel, nullptr);
    HWND view = screen.view;
    HWND ccd = screen.panel;
    HWND start = FindWindowExA(ccd, nullptr, nullptr, "Start");
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(WaitFor([start] { return IsWindowEnabled(start) != FALSE; }, 20000));
    HWND picture = GetDlgItem(view, 10016);
    ASSERT_NE(picture, nullptr);
    const std::string& journal = drivers.Journal();

    // Live View: exposures of 1/4 s at the largest binning, each read and shown, the panel's Start off.
    PostMessageA(view, WM_COMMAND, 10012, 0);
    EXPECT_TRUE(WaitFor([start] { return IsWindowEnabled(start) == FALSE; }, 20000));
    EXPECT_TRUE(WaitFor([&] { return JournalCount(journal, "Camera GET ImageArray") >= 2; }, 20000));
    EXPECT_GE(JournalCount(journal, "Camera CALL StartExposure VT_R8:0.25 VT_BOOL:1"), 2);
    EXPECT_GE(JournalCount(journal, "Camera PUT BinX VT_I2:4"), 1);
    EXPECT_TRUE(WaitFor([picture] { return ColourAtCentre(picture) == RGB(255, 255, 255); }, 20000));

    // A readout of 1.5 s from the next frame on: Live View pressed during it stops the exposure, and the
    // button stays off until the camera is idle. Then live view is off, the camera's binning back at 1x1
    // and the panel's Start usable again.
    drivers.Knob("ReadoutMs", "1500");
    size_t mark = JournalLines(journal);
    EXPECT_TRUE(WaitFor([&] { return JournalCount(journal, "Camera CALL StartExposure", mark) >= 1; }, 20000));
    HWND liveView = FindChild(view, "Live View");
    ASSERT_NE(liveView, nullptr);
    PostMessageA(view, WM_COMMAND, 10012, 0);
    EXPECT_TRUE(WaitFor([liveView] { return IsWindowEnabled(liveView) == FALSE; }, 20000));
    EXPECT_TRUE(WaitFor([liveView] { return IsWindowEnabled(liveView) != FALSE; }, 20000));
    EXPECT_TRUE(WaitFor([start] { return IsWindowEnabled(start) != FALSE; }, 20000));
    EXPECT_GE(JournalCount(journal, "Camera CALL StopExposure", mark), 1);
    EXPECT_TRUE(WaitFor([&] { return JournalCount(journal, "Camera PUT BinX VT_I2:1") >= 1; }, 20000));
    // No timer of live view is left to reach the camera: nothing asks it anything for longer than the
    // exposure (250 ms), the image poll (100 ms) and the stop wait (500 ms) take.
    mark = JournalLines(journal);
    EXPECT_FALSE(WaitFor([&] {
        return JournalCount(journal, "ImageReady", mark) + JournalCount(journal, "StartExposure", mark) +
                   JournalCount(journal, "CameraState", mark) > 0;
    }, 700));

    // A disconnect during a frame (its readout now takes 20 s) stops the exposure and ends live view:
    // connected again, the panel's Start is usable and no frame is started.
    drivers.Knob("ReadoutMs", "20000");
    PostMessageA(view, WM_COMMAND, 10012, 0);
    mark = JournalLines(journal);
    EXPECT_TRUE(WaitFor([&] { return JournalCount(journal, "Camera CALL StartExposure", mark) >= 1; }, 20000));
    PostMessageA(view, WM_COMMAND, 10008, 0);
    EXPECT_TRUE(WaitFor([ccd] { return FindChild(ccd, "Connect") != nullptr; }, 20000));
    EXPECT_GE(JournalCount(journal, "Camera CALL StopExposure", mark), 1);
    PostMessageA(view, WM_COMMAND, 10008, 0);
    EXPECT_TRUE(WaitFor([ccd] { return FindChild(ccd, "Disconnect") != nullptr; }, 20000));
    EXPECT_TRUE(WaitFor([start] { return IsWindowEnabled(start) != FALSE; }, 20000));
    mark = JournalLines(journal);

    // The exit during a frame stops its exposure and ends cleanly.
    PostMessageA(view, WM_COMMAND, 10012, 0);
    EXPECT_TRUE(WaitFor([&] { return JournalCount(journal, "Camera CALL StartExposure", mark) >= 1; }, 20000));
    PostMessageA(view, WM_COMMAND, 10002, 0);
    ASSERT_TRUE(AnswerMessageBox(zav, "Confirmation", IDOK));
    ASSERT_TRUE(zav.WaitForExit(20000));
    EXPECT_EQ(zav.ExitCode(), 0u);
    EXPECT_GE(JournalCount(journal, "Camera CALL StopExposure", mark), 1);
}
