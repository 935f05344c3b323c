// ZAV.exe on the simulated ASCOM camera while the driver's own setup dialog is up: a driver in its own
// process lets ZAV's input through during that call, and nothing may free the camera or start on it.
#include <gtest/gtest.h>

#include "CFile.h"
#include "CView.h"
#include "ChildProcess.h"
#include "ZavMessages.h"
#include "ZavProcessSupport.h"

#include <string>

namespace {
// The CCD panel's controls and the view's capture buttons.
constexpr int kStart = 15004;
constexpr int kConnect = 15008;
constexpr int kSettings = 15061;
constexpr int kShoot = 10015;
constexpr int kLiveView = 10012;
// The plan choice's rows: the light plans' heading, then the one plan.
constexpr int kPlanRow = 1;

bool Enabled(HWND parent, int id)
{
    return IsWindowEnabled(GetDlgItem(parent, id)) != FALSE;
}
}  // namespace

TEST(ZavCcdSetupDialog, NothingDisconnectsStartsOrClosesWhileTheDriversDialogIsUpAndAllComesBackAfter)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    SimulatedDrivers drivers(folder);
    drivers.Knob("CameraXSize", "40");
    drivers.Knob("CameraYSize", "30");
    // The driver's own dialog: its call lets ZAV's messages through for a while.
    drivers.Knob("PumpMs.SetupDialog", "5000");
    ChildProcess zav;
    ASSERT_TRUE(RegisterSimulatedDrivers());
    const CcdScreen screen = StartZavOnTheSimulatedCcd(zav, folder, "", kOneShortCcdPlan);
    ASSERT_NE(screen.panel, nullptr);
    ChooseRow(screen.panel, kStart, kPlanRow);
    ASSERT_TRUE(WaitFor([&] { return WindowText(GetDlgItem(screen.panel, kStart)) == "Start" &&
                                     Enabled(screen.panel, kStart) && Enabled(screen.panel, kSettings); },
                        20000));

    ClickButton(screen.panel, kSettings);
    ASSERT_TRUE(AnswerMessageBox(zav, "Warning", IDOK));
    ASSERT_TRUE(WaitFor([&] { return JournalCount(drivers.Journal(), "Camera PUT Connected VT_BOOL:0") == 1; }, 20000));
    // The user meets the buttons off; the clicks that still arrive are refused.
    EXPECT_TRUE(WaitFor([&] { return !Enabled(screen.panel, kConnect) && !Enabled(screen.panel, kStart); }, 2000));
    EXPECT_FALSE(Enabled(screen.view, kShoot));
    EXPECT_FALSE(Enabled(screen.view, kLiveView));
    ClickButton(screen.panel, kStart);
    PostMessageA(screen.view, WM_COMMAND, kShoot, 0);
    PostMessageA(screen.view, WM_COMMAND, kLiveView, 0);
    ClickButton(screen.panel, kConnect);
    PostMessageA(screen.frame, WM_CLOSE, 0, 0);

    ASSERT_TRUE(WaitFor([&] { return JournalCount(drivers.Journal(), "Camera CALL SetupDialog") == 1; }, 20000))
        << "the driver's dialog call returned";
    ASSERT_FALSE(zav.WaitForExit(1000)) << "ZAV is still there";
    EXPECT_EQ(JournalCount(drivers.Journal(), "StartExposure"), 0);
    EXPECT_EQ(JournalCount(drivers.Journal(), "Camera PUT Connected VT_BOOL:0"), 1) << "only the dialog's own disconnect";
    EXPECT_EQ(JournalCount(drivers.Journal(), "Camera PUT Connected VT_BOOL:-1"), 2) << "connected at start-up and after";
    EXPECT_EQ(WindowText(GetDlgItem(screen.panel, kConnect)), "Disconnect");

    // Afterwards the buttons are back, and Start and Disconnect work.
    ASSERT_TRUE(WaitFor([&] { return Enabled(screen.panel, kConnect) && Enabled(screen.panel, kStart) &&
                                     Enabled(screen.view, kShoot) && Enabled(screen.view, kLiveView); },
                        5000));
    ClickButton(screen.panel, kStart);
    EXPECT_TRUE(WaitFor([&] { return FilesBelow(images, "", ".fit") == 1 && Enabled(screen.panel, kConnect); },
                        30000));
    EXPECT_EQ(JournalCount(drivers.Journal(), "Camera CALL StartExposure"), 1);
    ClickButton(screen.panel, kConnect);
    EXPECT_TRUE(WaitFor([&] { return WindowText(GetDlgItem(screen.panel, kConnect)) == "Connect"; }, 20000));
    EXPECT_EQ(JournalCount(drivers.Journal(), "Camera PUT Connected VT_BOOL:0"), 2);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    EXPECT_NE(CameraLog(folder).find("Finished Plan - Short"), std::string::npos);
}
