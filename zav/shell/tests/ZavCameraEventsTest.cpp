// ZAV.exe on the simulated camera SDK: what the camera reports from its own thread while the user
// works the window.
#include <gtest/gtest.h>

#include "CFile.h"
#include "CView.h"
#include "ChildProcess.h"
#include "ShellTestSupport.h"

#include <functional>
#include <string>

namespace {
const char kFrameCaption[] = "ZAV -";

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() >= deadline)
            return false;
        Sleep(10);
    }
    return true;
}

struct ChildByText {
    const char* text;
    HWND found = nullptr;
};

BOOL CALLBACK MatchChildText(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<ChildByText*>(param);
    char text[64] = {};
    GetWindowTextA(window, text, sizeof(text));
    if (strcmp(text, search->text) != 0)
        return TRUE;
    search->found = window;
    return FALSE;
}

HWND FindChild(HWND parent, const char* text)
{
    ChildByText search{text};
    EnumChildWindows(parent, MatchChildText, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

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

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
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
