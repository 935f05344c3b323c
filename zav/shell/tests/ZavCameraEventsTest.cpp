// ZAV.exe on the simulated camera SDK: what the camera reports from its own thread while the user
// works the window.
#include <gtest/gtest.h>

#include "CFile.h"
#include "CView.h"
#include "ChildProcess.h"
#include "ZavProcessSupport.h"

#include <functional>
#include <string>

namespace {
// The simulated SDK holds the bodies a scenario file names; ZAV inherits $ZAVSIM_SCENARIO.
class Scenario {
public:
    Scenario(const TempFolder& folder, const std::string& text) : m_Path(folder.File("scenario.ini").GetString())
    {
        CFile::WriteAll(m_Path.c_str(), text.data(), text.size());
        SetEnvironmentVariableA("ZAVSIM_SCENARIO", m_Path.c_str());
    }
    ~Scenario() { SetEnvironmentVariableA("ZAVSIM_SCENARIO", nullptr); }

private:
    std::string m_Path;
};
}  // namespace

TEST(ZavCameraEvents, ADigicTwoBodyConnectedAndDisconnectedAgainAndAgain)
{
    // On every connect the camera thread reads the body's custom functions and reports the mirror
    // lock-up line while the window thread builds the panel's processor line.
    TempFolder folder;
    Scenario scenario(folder, "[world]\ncameras=1\n[camera1]\ndescription=Canon EOS 20D\n");
    const std::string xml = "<ZAV><GeneralConfig><CameraType>0</CameraType><Latitude>51.5</Latitude>"
                            "<Longitude>0.0</Longitude><SiteName>Here</SiteName><TimeZone>0.0</TimeZone>"
                            "</GeneralConfig><Plans></Plans></ZAV>";
    ASSERT_TRUE(CFile::WriteAll(folder.File("ZAV.xml").GetString(), xml.data(), xml.size()));
    ChildProcess zav;
    ASSERT_TRUE(zav.Start(ChildProcess::BesideMe("ZAV.exe"), "", folder.Path().GetString()));
    HWND frame = zav.WaitForWindow(kFrameCaption, 30000);
    ASSERT_NE(frame, nullptr);
    HWND view = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    ASSERT_TRUE(WaitFor([view] { return FindChild(view, "Camera #1") != nullptr; }, 20000));

    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        PostMessageA(view, WM_COMMAND, 10008, 0);
        ASSERT_TRUE(WaitFor([view] { return FindChild(view, "Camera 1") != nullptr; }, 20000)) << round;
        PostMessageA(view, WM_COMMAND, 10008, 0);
        ASSERT_TRUE(WaitFor([view] { return FindChild(view, "Camera #1") != nullptr; }, 20000)) << round;
        RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(zav.WaitForExit(20000));
    EXPECT_EQ(zav.ExitCode(), 0u);
    const std::string log = ReadFileBytes(folder.File("ZAV_Camera_1.log"));
    EXPECT_EQ(Occurrences(log, "Camera connected - Canon EOS 20D"), kRounds + 1);
    EXPECT_EQ(Occurrences(log, "Digic2"), kRounds + 1);
}
