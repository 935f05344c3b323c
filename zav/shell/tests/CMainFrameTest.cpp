/*
 * Runs a real CMainFrame with its CFullScreenView against a scratch profile. It checks placement
 * in full-screen and window mode, what is remembered in the profile, the size limits, application
 * activation, and the view's forwarding to the plan runner. Tests write the profile first and then
 * call Frame(), which builds the window on first use. Messages are sent directly, so their effects
 * can be checked as soon as the call returns.
 */
#include "CMainFrame.h"

#include "CFullScreenApp.h"
#include "CFullScreenView.h"
#include "ShellTestSupport.h"
#include "ViewTimers.h"
#include "ZavMessages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {
// A frame with its view as the template makes them, on a scratch profile.
class CMainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousProfile = theApp.GetProfilePath();
        theApp.SetProfilePath(m_folder.File("ZAV.INI"));
        // The frame needs no climate sensor: the sensor stand-ins beside the tests are told to have
        // none, which spares each view the sensor's first reading.
        CString noSensor = m_folder.File("NoSensor.txt");
        if (FILE* script = std::fopen(noSensor, "w")) {
            std::fputs("device 0\n", script);
            std::fclose(script);
        }
        // Has to be set before Frame() first creates a view, since the view takes its first sensor
        // reading then.
        SetEnvironmentVariableA("ZAV_SIM_RDINGUSB", noSensor);
        SetEnvironmentVariableA("ZAV_SIM_HIDFT", noSensor);
    }
    void TearDown() override
    {
        // The frame goes first, while the scratch profile is still in place, so anything it writes
        // on closing cannot reach the program's own profile.
        m_frame.reset();
        theApp.SetProfilePath(m_previousProfile);
        SetEnvironmentVariableA("ZAV_SIM_RDINGUSB", nullptr);
        SetEnvironmentVariableA("ZAV_SIM_HIDFT", nullptr);
    }
    void WriteProfile(const char* key, int value) { theApp.WriteProfileInt("Zavora", key, value); }
    // The unlikely default marks a key that was never written, which a default of 0 could not tell
    // from a stored zero.
    int ReadProfile(const char* key, int missing = -99999)
    {
        return static_cast<int>(theApp.GetProfileInt("Zavora", key, missing));
    }
    CMainFrame& Frame()
    {
        if (!m_frame) {
            m_frame = std::make_unique<CMainFrame>();
            // The context carries a factory for the view, so LoadFrame creates frame and view
            // together.
            CCreateContext context{[] { return std::make_unique<CFullScreenView>(); }, nullptr};
            EXPECT_TRUE(m_frame->LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, &context));
        }
        return *m_frame;
    }
    CRect FrameRect()
    {
        CRect rect;
        Frame().GetWindowRect(&rect);
        return rect;
    }
    // The desktop window's rectangle is that of the primary monitor, so the expectations built on
    // it assume that the frame opens there.
    static CRect Desktop()
    {
        CRect desktop;
        ::GetWindowRect(GetDesktopWindow(), &desktop);
        return desktop;
    }

    TempFolder m_folder;
    CString m_previousProfile;
    std::unique_ptr<CMainFrame> m_frame;
};
}  // namespace

TEST_F(CMainFrameTest, FullScreenCoversTheMonitorWithoutCaptionAndWritesNothing)
{
    CMainFrame& frame = Frame();
    EXPECT_EQ(frame.m_bFullScreen, 0);
    // False asks for full screen and true for window mode.
    frame.PlaceWindow(false);
    EXPECT_EQ(frame.m_bFullScreen, 1);
    EXPECT_FALSE(frame.GetStyle() & WS_CAPTION);
    const int fx = GetSystemMetrics(SM_CXFRAME);
    const int fy = GetSystemMetrics(SM_CYFRAME);
    const CRect desktop = Desktop();
    EXPECT_EQ(FrameRect(), CFramePlacement::FullScreenRect(desktop, fx, fy));
    CRect view;
    frame.GetActiveView()->GetWindowRect(&view);
    EXPECT_EQ(view.Width(), desktop.Width() + fx);
    EXPECT_EQ(view.Height(), desktop.Height() + fy);

    // Resizes the frame while it is full screen; the two reads below must still return the
    // missing-key marker.
    frame.SetWindowPos(HWND(nullptr), 10, 20, 900, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(ReadProfile("WindowX"), -99999);
    EXPECT_EQ(ReadProfile("WindowW"), -99999);
}

TEST_F(CMainFrameTest, WindowModeClampsATooLargeSavedSizeAndRemembersMoves)
{
    // Both sizes are too large for the desktop, so they become 950 by 480 while the position 40,30
    // is kept. That needs a desktop larger than 990 by 510, or the position would be corrected
    // too.
    WriteProfile("WindowX", 40);
    WriteProfile("WindowY", 30);
    WriteProfile("WindowW", 5000);
    WriteProfile("WindowH", 100000);
    CMainFrame& frame = Frame();
    frame.PlaceWindow(false);
    frame.PlaceWindow(true);
    EXPECT_EQ(frame.m_bFullScreen, 0);
    EXPECT_EQ(FrameRect(), CRect(40, 30, 40 + 950, 30 + 480));
    auto* view = dynamic_cast<CFullScreenView*>(frame.GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_WindowModeEntered, 1);
    // The move into window mode is remembered, with the size it really got.
    EXPECT_EQ(ReadProfile("WindowW"), 950);
    EXPECT_EQ(ReadProfile("WindowH"), 480);

    // Position and size both change in window mode, so all four values are stored.
    frame.SetWindowPos(HWND(nullptr), 120, 90, 1000, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(ReadProfile("WindowX"), 120);
    EXPECT_EQ(ReadProfile("WindowY"), 90);
    EXPECT_EQ(ReadProfile("WindowW"), 1000);
    EXPECT_EQ(ReadProfile("WindowH"), 600);

    // A move alone (no size change) is not remembered.
    frame.SetWindowPos(HWND(nullptr), 200, 200, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    EXPECT_EQ(ReadProfile("WindowX"), 120);
}

TEST_F(CMainFrameTest, SavedWindowOnTheEdgeMovesToTheCorner)
{
    const CRect desktop = Desktop();
    // Left plus width lands exactly on the right edge, for example 920 + 1000 on a desktop 1920
    // wide. That counts as not fitting, so the top of 10 is given up as well as the left.
    WriteProfile("WindowX", desktop.right - 1000);
    WriteProfile("WindowY", 10);
    WriteProfile("WindowW", 1000);
    WriteProfile("WindowH", 500);
    CMainFrame& frame = Frame();
    frame.PlaceWindow(false);
    frame.PlaceWindow(true);
    EXPECT_EQ(FrameRect(), CRect(desktop.left, desktop.top, desktop.left + 1000, desktop.top + 500));
}

TEST_F(CMainFrameTest, CannotBeDraggedSmallerThanTheMinimum)
{
    CMainFrame& frame = Frame();
    // Fills m_FullScreenRect, which the maximum size and position checked below are taken from.
    frame.PlaceWindow(false);
    // Zeroed first, so the limits found afterwards were put there by the frame's handler.
    MINMAXINFO info{};
    frame.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 860);
    EXPECT_EQ(info.ptMinTrackSize.y, 420);
    EXPECT_EQ(info.ptMaxTrackSize.x, frame.m_FullScreenRect.Width());
    EXPECT_EQ(info.ptMaxPosition.x, frame.m_FullScreenRect.left);
}

TEST_F(CMainFrameTest, ActivationOfTheApplicationIsRecorded)
{
    CMainFrame& frame = Frame();
    // Starts from the opposite value, so the first message has to change it.
    theApp.m_AppActive = 0;
    frame.SendMessage(WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_EQ(theApp.m_AppActive, 1);
    frame.SendMessage(WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ(theApp.m_AppActive, 0);
}

TEST_F(CMainFrameTest, ViewHandsPlanContinuesAndTheRunnersTimersToThePlanRunner)
{
    auto* view = dynamic_cast<CFullScreenView*>(Frame().GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->SendMessage(WM_ZAV_PLAN_CONTINUE, 1, 0), 1);
    // The last frame's pause is over: the frame-pause timer ends the plan.
    CPlanRunner& runner = view->m_PlanRunner;
    // The camera type lives in the shared application object, so it is saved here and put back at
    // the end.
    const int cameraType = theApp.m_CameraType;
    theApp.m_CameraType = 0;
    // Sets the runner up by hand on the view's own plan, at its first step and frame, instead of
    // running a plan up to this point.
    runner.m_pPlan = &view->m_BulbShootPlan;
    runner.m_Step = 0;
    runner.m_Frame = 0;
    runner.m_State = 9;
    runner.m_Wait = 13;
    // Sent directly, so no real timer has to expire and the runner has already reacted when IsBusy
    // is asked.
    view->SendMessage(WM_TIMER, TIMER_FRAME_PAUSE, 0);
    EXPECT_FALSE(runner.IsBusy());
    theApp.m_CameraType = cameraType;
}
