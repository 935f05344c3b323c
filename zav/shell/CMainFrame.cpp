/*
 * Toggles the frame between full screen and a window rectangle, and turns the resulting moves into
 * view layout and profile writes. PlaceWindow flips m_bFullScreen before it moves the frame, so
 * OnSize and OnWindowPosChanging, which run inside that move, already see the new mode.
 * RemembersPlacement gates the profile writes of both handlers, and m_WindowModeEntered keeps
 * OnSize from acting until window mode has been entered once. Device arrival, power reports and
 * close requests go to the active view when there is one.
 */
#include "CMainFrame.h"

#include "CDC.h"
#include "CFullScreenApp.h"
#include "CFullScreenView.h"

namespace {
int OsMajorVersion()
{
    OSVERSIONINFOA version{};
    // GetVersionExA fails unless the size is set first. The 0 returned on failure is handled like
    // any version other than 5.
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The placement needs the version the system reports, compatibility shims included.
    if (!GetVersionExA(&version))
        return 0;
#pragma GCC diagnostic pop
    return static_cast<int>(version.dwMajorVersion);
}

CRect DesktopRect()
{
    CRect desktop;
    ::GetWindowRect(GetDesktopWindow(), &desktop);
    return desktop;
}

CRect NearestMonitor(HWND window)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
        return DesktopRect();
    return info.rcMonitor;
}

bool SeveralMonitors()
{
    return GetSystemMetrics(SM_CMONITORS) >= 2;
}
}  // namespace

CMainFrame::CMainFrame() : m_BackgroundBrush(RGB(0, 0, 0))
{
    // OnGetMinMaxInfo reads this rectangle and can be called while the window is being created,
    // before PlaceWindow has computed a placement.
    const ScreenMetrics metrics = ReadScreenMetrics();
    m_FullScreenRect = CFramePlacement::FullScreenRect(CRect(0, 0, metrics.width, metrics.height), metrics.frameX,
                                                       metrics.frameY);
}

BOOL CMainFrame::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    if (!CFrameWnd::LoadFrame(resourceId, style, parent, context))
        return FALSE;
    CString documentString;
    if (resourceId && documentString.LoadString(resourceId)) {
        // Without a newline Find gives -1 and the whole string becomes the title; "Title\nDoc"
        // gives "Title".
        const int end = documentString.Find('\n');
        SetWindowText(end < 0 ? documentString : documentString.Left(end));
    }
    return TRUE;
}

CMainFrame::ScreenMetrics CMainFrame::ReadScreenMetrics()
{
    ScreenMetrics metrics{};
    HDC screen = ::GetDC(nullptr);
    metrics.width = GetDeviceCaps(screen, HORZRES);
    metrics.height = GetDeviceCaps(screen, VERTRES);
    ::ReleaseDC(nullptr, screen);
    metrics.frameX = GetSystemMetrics(SM_CXFRAME);
    metrics.frameY = GetSystemMetrics(SM_CYFRAME);
    metrics.osMajorVersion = OsMajorVersion();
    return metrics;
}

void CMainFrame::PlaceWindow(bool relayout)
{
    // SWP_FRAMECHANGED makes Windows recompute the non-client area; with the style bit alone the
    // old caption could stay on screen.
    ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
    ModifyStyle(WS_VSCROLL, 0, SWP_FRAMECHANGED);
    ModifyStyle(WS_HSCROLL, 0, SWP_FRAMECHANGED);
    const ScreenMetrics metrics = ReadScreenMetrics();
    // The flag still holds the old mode here: set means that full screen is being left.
    const CFramePlacement::Result placement = m_bFullScreen ? EnterWindowMode(metrics) : EnterFullScreen(metrics);

    // MoveWindow sends its size and position messages before it returns, and RemembersPlacement
    // reads this flag. Flipped after the move, entering full screen could store the full-screen
    // rectangle as the window-mode one.
    m_bFullScreen = !m_bFullScreen;
    MoveWindow(m_bFullScreen ? &m_FullScreenRect : &m_WindowRect, TRUE);
    CFullScreenView* view = FullScreenView();
    // Without a live view the mode has still changed and the frame has still moved.
    if (!view || !view->IsWindow())
        return;
    view->MoveWindow(&placement.view, TRUE);
    if (relayout && m_bFullScreen)
        view->Relayout(true, placement.view);
}

CFramePlacement::Result CMainFrame::EnterWindowMode(const ScreenMetrics& metrics)
{
    const int x = static_cast<int>(theApp.GetProfileInt(kSection, "WindowX", 0));
    const int y = static_cast<int>(theApp.GetProfileInt(kSection, "WindowY", 0));
    const int w = static_cast<int>(theApp.GetProfileInt(kSection, "WindowW", CFramePlacement::kDefaultWidth));
    const int h = static_cast<int>(theApp.GetProfileInt(kSection, "WindowH", CFramePlacement::kDefaultHeight));
    // Set before PlaceWindow moves the frame, so that the OnSize caused by that move lays out the
    // view and saves the size.
    if (CFullScreenView* view = FullScreenView())
        view->m_WindowModeEntered = 1;
    // The bounds come from where the frame is before the move, so with several monitors the window
    // opens on the one nearest to the full-screen frame.
    const CFramePlacement::Result placement =
        CFramePlacement::WindowMode(x, y, w, h, PlacementBounds(), metrics.osMajorVersion);
    m_WindowRect = placement.frame;
    return placement;
}

CFramePlacement::Result CMainFrame::EnterFullScreen(const ScreenMetrics& metrics)
{
    // Read before the move, while the frame still has its window-mode rectangle. EnterWindowMode
    // later replaces it with the placement computed from the profile.
    GetWindowRect(&m_WindowRect);
    CFramePlacement::Result placement;
    if (SeveralMonitors()) {
        const CRect monitor = NearestMonitor(m_hWnd);
        // The second rectangle starts at 0,0 wherever the monitor lies on the desktop: a monitor
        // spanning x 1920 to 3840 gives 0 to 1920.
        placement = CFramePlacement::FullScreen(monitor, CRect(0, 0, monitor.Width(), monitor.Height()),
                                                metrics.frameX, metrics.frameY);
    } else {
        placement = CFramePlacement::FullScreen(CRect(0, 0, metrics.width, metrics.height), DesktopRect(),
                                                metrics.frameX, metrics.frameY);
    }
    // Must be set before PlaceWindow moves the frame, because OnGetMinMaxInfo takes its size limit
    // from it during that move.
    m_FullScreenRect = placement.frame;
    return placement;
}

CRect CMainFrame::PlacementBounds() const
{
    return SeveralMonitors() ? NearestMonitor(m_hWnd) : DesktopRect();
}

CFullScreenView* CMainFrame::FullScreenView() const
{
    // Null when no view is active and also when the active view is of another class, so callers
    // must test the result.
    return dynamic_cast<CFullScreenView*>(GetActiveView());
}

bool CMainFrame::RemembersPlacement() const
{
    CFullScreenView* view = FullScreenView();
    return view && view->IsWindow() && !m_bFullScreen && !view->IsStatusStripVisible();
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info)
{
    info->ptMaxSize = CPoint(m_FullScreenRect.Width(), m_FullScreenRect.Height());
    // The full-screen frame is larger than the monitor; Windows could cut it back if the tracking
    // limit were smaller than that frame.
    info->ptMaxTrackSize = info->ptMaxSize;
    info->ptMaxPosition = CPoint(m_FullScreenRect.left, m_FullScreenRect.top);
    info->ptMinTrackSize = CPoint(CFramePlacement::kMinTrackWidth, CFramePlacement::kMinTrackHeight);
    Default();
}

BOOL CMainFrame::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillRect(&client, m_BackgroundBrush);
    // TRUE tells Windows that the background is done and needs no further erasing.
    return TRUE;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    constexpr WPARAM kDeviceArrival = 0x8000;   // DBT_DEVICEARRIVAL
    CFullScreenView* view = FullScreenView();
    // Other device changes, and both messages while there is no view, go on to the base class.
    if (view && message == WM_DEVICECHANGE && wParam == kDeviceArrival) {
        view->OnDeviceArrival();
        return TRUE;
    }
    if (view && message == WM_POWERBROADCAST)
        return view->OnPowerBroadcast();
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::OnClose()
{
    // Closing destroys the view and every device with it: not while a driver call on the stack still uses
    // one.
    CFullScreenView* view = FullScreenView();
    if (view && view->RefuseCloseWhileDevicesInUse())
        return;
    CFrameWnd::OnClose();
}

void CMainFrame::OnActivateApp(BOOL active, DWORD)
{
    theApp.m_AppActive = active;
}

void CMainFrame::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
    CFullScreenView* view = FullScreenView();
    // Maximizing and minimizing are not remembered. RemembersPlacement is true only with a live
    // view, so it has to be tested before view is dereferenced.
    if (type != SIZE_RESTORED || !RemembersPlacement() || !view->m_WindowModeEntered)
        return;
    CRect frame;
    GetWindowRect(&frame);
    const int extra = ReadScreenMetrics().osMajorVersion == 5 ? CFramePlacement::kOldSystemExtra : 0;
    // The view gets the whole window's size, not the client area's: an 800 by 600 frame gives an
    // 800 by 600 view, plus the extra on version 5.
    const CRect viewRect(0, 0, frame.Width() + extra, frame.Height() + extra);
    view->MoveWindow(&viewRect, TRUE);
    view->Relayout(false, viewRect);
    theApp.WriteProfileInt(kSection, "WindowW", frame.Width());
    theApp.WriteProfileInt(kSection, "WindowH", frame.Height());
}

void CMainFrame::OnWindowPosChanging(WINDOWPOS* pos)
{
    // Default handling may adjust pos, so it runs first and the values saved below are the
    // adjusted ones.
    Default();
    if ((pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) || !RemembersPlacement())
        return;
    theApp.WriteProfileInt(kSection, "WindowX", pos->x);
    theApp.WriteProfileInt(kSection, "WindowY", pos->y);
}
