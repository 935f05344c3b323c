/*
 * Exercises the update agent in three ways: its decision functions called directly, its checks
 * against INI files and the registry within the test process, and a whole update run in separate
 * processes. The AgentFiles fixture opens a freshly built agent package as the running one and
 * turns on test mode, so downloads are taken from a temporary folder instead of the network.
 * Package, agent state, progress bars and registry key outlive a single test, so whatever a test
 * changes has to be put back. The window tests block in ShowInformWindow while a second thread
 * inspects and closes the window.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <windows.h>

#include <commctrl.h>

#include "AutoUpdateAgent.h"
#include "BoxDriver.h"
#include "ChildProcess.h"
#include "FileDigest.h"
#include "InformWindow.h"
#include "PackageBuilder.h"
#include "PackageFormat.h"
#include "StubMainWindow.h"
#include "StubPaths.h"
#include "StubRegistry.h"
#include "StubReport.h"
#include "StubSettings.h"
#include "StubState.h"
#include "StubProcesses.h"
#include "StubTestFolder.h"

namespace {

// The agent's files beside the running test program, with a package naming them, and registry test mode.
class AgentFiles : public ::testing::Test {
protected:
    // The order matters: the package must exist on disk before it is opened, and both registry
    // values must be written before CheckTestMode, which would otherwise find nothing to act on.
    void SetUp() override
    {
        m_folder = std::make_unique<StubTestFolder>("stub agent");
        PackageRecipe recipe;
        recipe.autoUpdate = {"", "ZavAgentTest.info", "AutoUpd.exe", BuilderToken("PKG"), "0"};
        recipe.isAgent = 1;
        WriteBytes(*m_folder / "agent.bin", BuildPackage(recipe));
        OpenRunningPackage(*m_folder / "agent.bin");
        WriteRegistryString("Software\\Corvadel\\Brimsel\\AutoUpdate", "TestMode", "1");
        WriteRegistryString("Software\\Corvadel\\Brimsel\\AutoUpdate", "TestModeURL", m_folder->Path());
        CheckTestMode(true);
    }
    void TearDown() override
    {
        // These two files lie beside the test program and not in m_folder, so nothing else removes
        // them. CodesClimbWhileTheConditionsHold depends on finding neither.
        DeleteFileA(OriginalFilePath().c_str());
        DeleteFileA(InfoFilePath().c_str());
        CloseRunningPackage();
        // Removes the whole branch, so that test mode does not carry over into later tests or
        // processes.
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Corvadel");
        // Drops everything a test has set in the shared runtime, such as forceShot. Probing is a
        // separate switch and has to be turned on again by itself.
        Agent() = AgentRuntime{};
        SetProbingEnabled(true);
    }

    // Writes a single value, so a test can meet the agent's conditions one at a time.
    void Original(const char* section, const char* key, const std::string& value)
    {
        WriteIniString(OriginalFilePath(), section, key, value);
    }
    void Info(const char* key, const std::string& value) { WriteIniString(InfoFilePath(), "NewSetup", key, value); }

    // Held by pointer so that the folder is made in SetUp and goes with the fixture, after
    // TearDown has closed agent.bin inside it.
    std::unique_ptr<StubTestFolder> m_folder;
};

}  // namespace

TEST(AgentLogic, VersionsSizesAndReasons)
{
    // An empty list accepts the version. List items are compared whole: "13" does not admit
    // version 3.
    EXPECT_TRUE(IsValidForVersion("", 4));
    EXPECT_FALSE(IsValidForVersion("3,5", 4));
    EXPECT_TRUE(IsValidForVersion("3,5", 5));
    EXPECT_FALSE(IsValidForVersion("13", 3));
    // The sizes may differ by up to 99 bytes in either direction; a difference of 100 is refused.
    EXPECT_TRUE(SizeWithinTolerance(1000, 1099));
    EXPECT_TRUE(SizeWithinTolerance(1099, 1000));
    EXPECT_FALSE(SizeWithinTolerance(1000, 1100));
    // Item 4 matches the code GetOkToPerformAU returns when the installed version is not in
    // ValidVersions.
    EXPECT_EQ(GetListItem(kAgentReasons, 4, ""), "\"Valid for version\" mismatch");
    EXPECT_EQ(GetListItem(kAgentReasons, 6, ""), "OK");
    // Blanks around a link are tolerated, a blank inside it is not, and only http and https links
    // pass: a share, a drive path, a file link or a bare program name must not be opened.
    EXPECT_TRUE(IsOpenableLink(" https://example.org/new "));
    EXPECT_TRUE(IsOpenableLink("http://127.0.0.1/x"));
    for (const char* bad : {"\\\\host\\x.exe", "cmd.exe", "file:///C:/x.exe", "C:\\x.exe", "", "http://a b"})
        EXPECT_FALSE(IsOpenableLink(bad)) << bad;
    // With neither body nor link there is nothing to show, hence false. No second thread closes a
    // window here, so both calls have to return by themselves.
    EXPECT_FALSE(ShowInformWindow(nullptr, "t", "b", "", "", 100, 100, false, "Tahoma", 8, 0));
    EXPECT_TRUE(ShowInformWindow(nullptr, "t", "b", "", "cmd.exe", 100, 100, false, "Tahoma", 8, 0));
}

// The code names the first condition that fails, and values written earlier stay in place, so each
// step below lifts exactly one barrier and uncovers the next.
TEST_F(AgentFiles, CodesClimbWhileTheConditionsHold)
{
    int code = -1;
    std::string reason;
    EXPECT_FALSE(GetOkToPerformAU(false, code, reason));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(reason, "Error downloading .INFO file");
    // The first argument tells whether the description was downloaded. With true, the result
    // depends on the INI files, and neither exists yet.
    EXPECT_FALSE(GetOkToPerformAU(true, code, reason));
    EXPECT_EQ(code, 1);
    Original("OriginalSetup", "VersionOriginal", "4");
    EXPECT_FALSE(GetOkToPerformAU(true, code, reason));
    EXPECT_EQ(code, 2);
    Info("Stamp", "7");
    EXPECT_FALSE(GetOkToPerformAU(true, code, reason));
    EXPECT_EQ(code, 3);
    // VersionNew lifts code 3, and the installed version 4 then fails against the list "3,5",
    // which gives code 4.
    Info("VersionNew", "6");
    Info("ValidVersions", "3,5");
    EXPECT_FALSE(GetOkToPerformAU(true, code, reason));
    EXPECT_EQ(code, 4);
    Info("ValidVersions", "3,4");
    Info("NameOfUpdateFile", "upd.exe");
    Info("SizeOfUpdateFile", "1000");
    // The size is compared with the file in the test folder: 1100 against the announced 1000 is
    // off by 100 and fails, 1099 passes below.
    WriteBytes(*m_folder / "upd.exe", std::string(1100, 'u'));
    EXPECT_FALSE(GetOkToPerformAU(true, code, reason));
    EXPECT_EQ(code, 5);
    WriteBytes(*m_folder / "upd.exe", std::string(1099, 'u'));
    EXPECT_TRUE(GetOkToPerformAU(true, code, reason));
    EXPECT_EQ(reason, "OK");
}

TEST_F(AgentFiles, ShotTimeFollowsTheIntervalAndForcedChecks)
{
    // The last check is set to now, so no time has passed, and an interval of -1 gives no reason
    // to check.
    Original("OriginalSetup", "ProbeSecondsLast", std::to_string(NowInSeconds()));
    Original("OriginalSetup", "ProbeSecondsInterval", "-1");
    EXPECT_EQ(ShotTimeStatus(), 0);
    // A forced check overrides the interval once: reading the status clears the flag, so asking
    // twice does not check twice.
    Agent().forceShot = true;
    EXPECT_EQ(ShotTimeStatus(), 1);
    EXPECT_FALSE(Agent().forceShot);
    // Test mode checks every 5 seconds whatever the stored interval.
    Original("OriginalSetup", "ProbeSecondsInterval", "3600");
    EXPECT_EQ(ShotTimeStatus(), 0);
    // Six seconds exceed the five of test mode, although the stored 3600 are far from over.
    Original("OriginalSetup", "ProbeSecondsLast", std::to_string(NowInSeconds() - 6));
    EXPECT_EQ(ShotTimeStatus(), 1);
    // A stored interval of 0 means "check once": the status says so.
    Original("OriginalSetup", "ProbeSecondsInterval", "0");
    EXPECT_EQ(ShotTimeStatus(), 2);
    // Switched-off probing wins even over a check that was due a moment ago. TearDown turns it on
    // again.
    SetProbingEnabled(false);
    EXPECT_EQ(ShotTimeStatus(), 0);
}

TEST_F(AgentFiles, OnlyProgramsInsideTheInstallationAreShutDown)
{
    // One folder is stored with a closing backslash and one without; both forms have to work.
    Original("Directories", "TargetDir", "C:\\App\\");
    Original("Directories", "SharedDir", "D:\\Shared");
    EXPECT_TRUE(IsInsideInstallation("C:\\App\\prog.exe"));
    EXPECT_TRUE(IsInsideInstallation("\"D:\\Shared\\bin\\x.exe\""));
    // The path must be resolved before it is compared: as plain text it begins with the target
    // folder, yet it leads out of it.
    EXPECT_FALSE(IsInsideInstallation("C:\\App\\..\\Windows\\notepad.exe"));
    // A shared beginning is not enough, the match has to end at a folder boundary.
    EXPECT_FALSE(IsInsideInstallation("C:\\Application\\x.exe"));
    EXPECT_FALSE(IsInsideInstallation("C:\\windows\\system32\\cmd.exe"));
    EXPECT_FALSE(IsInsideInstallation(""));
}

TEST_F(AgentFiles, UpdateDescriptionIsFetchedFromTheTestFolder)
{
    WriteIniString(*m_folder / "ZavAgentTest.info", "NewSetup", "VersionNew", "9");
    std::string error;
    EXPECT_TRUE(DownloadFileAU("http://unused", "ZavAgentTest.info", kFileInfo, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadIniInt64(InfoFilePath(), "NewSetup", "VersionNew", 0), 9);
    // Both the source and the earlier copy go, so a leftover copy cannot pass for a second
    // download.
    DeleteFileA((*m_folder / "ZavAgentTest.info").c_str());
    DeleteFileA(InfoFilePath().c_str());
    EXPECT_FALSE(DownloadFileAU("http://unused", "ZavAgentTest.info", kFileInfo, error));
}

namespace {

// Stands in for the main window's progress bar: counts the set-ups and the steps it is sent.
struct RecordedBar {
    // Static because Windows calls it without an object, which is why the counters are static too.
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // This message carries the upper limit in lParam, so s_ranges holds the maximum of each
        // set-up.
        if (message == PBM_SETRANGE32)
            s_ranges.push_back(static_cast<int>(lParam));
        else if (message == PBM_STEPIT)
            ++s_steps;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    RecordedBar()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "StubRecordedBar";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "StubRecordedBar", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        // The counters outlive an object, so they are reset before the window is handed over as
        // bar one.
        s_ranges.clear();
        s_steps = 0;
        SetProgressBars(window, nullptr);
    }
    ~RecordedBar()
    {
        // Unhooked before the window is destroyed, so that later progress is not sent to a dead
        // handle.
        SetProgressBars(nullptr, nullptr);
        DestroyWindow(window);
    }
    HWND window = nullptr;
    static inline std::vector<int> s_ranges;
    static inline int s_steps = 0;
};

}  // namespace

TEST_F(AgentFiles, ALocalUpdateCopyRunsTheShownProgressBarInTenSteps)
{
    PackageRecipe recipe;
    recipe.autoUpdate = {"", "ZavAgentTest.info", "AutoUpd.exe", BuilderToken("PKG"), "0"};
    WriteBytes(*m_folder / "update.bin", BuildPackage(recipe));
    // The name is appended directly, so this relies on ExeFolder(true) ending in a backslash.
    const std::string target = ExeFolder(true) + "update.bin";
    std::string error;
    {
        RecordedBar bar;
        EXPECT_TRUE(DownloadFileAU("http://unused", "update.bin", kFileUpdate, error));
        EXPECT_EQ(bar.s_steps, 0) << "no bar without the download question";
        Info("RequestConfirmationBeforeDownload", "1");
        EXPECT_TRUE(DownloadFileAU("http://unused", "update.bin", kFileUpdate, error));
        // Counted over both downloads. The steps were still 0 after the first, so all ten belong
        // to the second.
        EXPECT_EQ(bar.s_ranges, (std::vector<int>{10, 10}));
        EXPECT_EQ(bar.s_steps, 10);
    }
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadBytes(target), ReadBytes(*m_folder / "update.bin"));
    DeleteFileA(target.c_str());
}

// Does not use the fixture, so it has to clear the registry and the environment itself at the end.
TEST(AgentProcess, TestModeUpdateShutsDownInstallsAndRestarts)
{
    StubTestFolder folder("stub agent run");
    const std::string log = folder / "engine.log";
    // Set before any process is started, because children inherit the environment as it is at
    // their start.
    SetEnvironmentVariableA("FAKE_ENGINE_LOG", log.c_str());
    const std::string product = folder / "fake product.exe";
    CopyFileA(ChildProcess::BesideMe("fakeproduct.exe").c_str(), product.c_str(), FALSE);
    CreateDirectoryA((folder / "updates").c_str(), nullptr);

    PackageRecipe update;
    update.stubImage = ReadBytes(ChildProcess::BesideMe("stub.exe"));
    update.autoUpdate = {"", "Product.info", "AutoUpd.exe", BuilderToken("PKG"), "1"};
    update.entries = {{"Engine.exe*--exit=0 --delete-atom", ReadBytes(ChildProcess::BesideMe("fakeengine.exe")), 0, false}};
    const std::string updateBytes = BuildPackage(update);
    WriteBytes(folder / "updates\\update.exe", updateBytes);
    const std::string info = folder / "updates\\Product.info";
    WriteIniString(info, "NewSetup", "VersionNew", "2");
    WriteIniString(info, "NewSetup", "Stamp", "5");
    WriteIniString(info, "NewSetup", "DownloadURL_UPDATE", "http://unused");
    WriteIniString(info, "NewSetup", "NameOfUpdateFile", "update.exe");
    // Size and hash are taken from the very bytes written above, so they stay right when the stub
    // image changes.
    WriteIniString(info, "NewSetup", "SizeOfUpdateFile", std::to_string(updateBytes.size()));
    WriteIniString(info, "NewSetup", "SHA256OfUpdateFile", BytesSha256(updateBytes));
    WriteIniString(info, "NewSetup", "RunningProcess", "<InstallDir>fake product.exe");
    WriteIniString(info, "NewSetup", "ShutDownMethod", "Using WM_CLOSE");
    WriteIniString(info, "NewSetup", "RestartProcess", "1");
    WriteIniString(info, "NewSetup", "BackgroundUpdate", "1");
    const std::string original = folder / "Product.original";
    WriteIniString(original, "OriginalSetup", "VersionOriginal", "1");
    // An hour would outlast the test; test mode shortens the wait to five seconds.
    WriteIniString(original, "OriginalSetup", "ProbeSecondsInterval", "3600");
    WriteIniString(original, "Directories", "TargetDir", folder.Path());

    // The agent is the same package without entries, marked as agent and with logging on, since
    // its log is examined at the end.
    PackageRecipe agent = update;
    agent.entries.clear();
    agent.isAgent = 1;
    agent.flags |= kFlagAgentLog;
    WriteBytes(folder / "AutoUpd.exe", BuildPackage(agent));
    WriteRegistryString("Software\\Corvadel\\Brimsel\\AutoUpdate", "TestMode", "1");
    WriteRegistryString("Software\\Corvadel\\Brimsel\\AutoUpdate", "TestModeURL", folder / "updates");

    ChildProcess productRun;
    ASSERT_TRUE(productRun.Start(product, "/title=\"Fake Product\" /life=60000"));
    // The window has to exist before the agent starts, or there would be nothing to receive
    // WM_CLOSE.
    ASSERT_NE(productRun.WaitForWindow("Fake Product", 10000), nullptr);
    ChildProcess plainAgent;
    ASSERT_TRUE(plainAgent.Start(folder / "AutoUpd.exe", "/TEST=1"));
    // The first process only has to end soon: the work goes on in the copy X_AutoUpd, whose window
    // and log are checked below.
    ASSERT_TRUE(plainAgent.WaitForExit(20000));

    // The product is closed by WM_CLOSE, the setup runs, and the version is recorded.
    ASSERT_TRUE(productRun.WaitForExit(60000));
    EXPECT_EQ(productRun.ExitCode(), 1015u);
    const ULONGLONG end = GetTickCount64() + 60000;
    while (ReadIniInt64(original, "OriginalSetup", "VersionOriginal", 0) != 2 && GetTickCount64() < end)
        Sleep(200);
    EXPECT_EQ(ReadIniInt64(original, "OriginalSetup", "VersionOriginal", 0), 2);
    const std::string engineLog = ReadFileSlice(log, 0, 0);
    EXPECT_NE(engineLog.find("/OriginalInfoFile=\"" + folder / "Product.info\""), std::string::npos) << engineLog;
    EXPECT_NE(engineLog.find("/AutoUpdateProg"), std::string::npos) << engineLog;

    // Then the product and the agent are started again.
    HWND restartedAgent = nullptr;
    // FindWindowA is only asked once the product runs, so the loop ends when both are back. The
    // deadline is 30 seconds past the one for the version.
    while (!(IsProgramRunning(product) && (restartedAgent = FindWindowA(".AutoUpdate.X_AutoUpd", nullptr))) &&
           GetTickCount64() < end + 30000)
        Sleep(200);
    EXPECT_TRUE(IsProgramRunning(product));
    ASSERT_NE(restartedAgent, nullptr);
    PostMessageA(restartedAgent, wm_ShutDown, 0, 0);
    CloseProgram(product, true);
    // Waits until both are gone, because Windows does not delete the file of a running program and
    // the folder is removed when the test ends.
    const ULONGLONG quit = GetTickCount64() + 20000;
    while ((IsProgramRunning(product) || FindWindowA(".AutoUpdate.X_AutoUpd", nullptr)) && GetTickCount64() < quit)
        Sleep(200);
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Corvadel");
    SetEnvironmentVariableA("FAKE_ENGINE_LOG", nullptr);

    // The working copy reads the test mode afresh before it runs its window.
    const std::string agentLog = ReadFileSlice(folder / "X_AutoUpd.log", 0, 0);
    // Each search begins at the previous hit, which proves the order: a CheckTestMode logged
    // before the copy identified itself does not count.
    const size_t isCopy = agentLog.find("ThisIs_X_AutoUpdate_Exe=TRUE");
    ASSERT_NE(isCopy, std::string::npos) << agentLog;
    const size_t check = agentLog.find("CheckTestMode", isCopy);
    ASSERT_NE(check, std::string::npos) << agentLog;
    EXPECT_NE(agentLog.find("WinMain", check), std::string::npos) << agentLog;
}

TEST(InformWindow, BodyWithoutLinkHasNoButtonAndEndsOnClose)
{
    std::thread closer([] {
        HWND window = nullptr;
        const ULONGLONG end = GetTickCount64() + 20000;
        while (!(window = FindWindowA("BrimselRichEditBox", nullptr)) && GetTickCount64() < end)
            Sleep(20);
        // Comes back only once the window's thread handles messages; looking sooner could miss a
        // button still being created.
        SendMessageA(window, WM_NULL, 0, 0);
        EXPECT_EQ(FindWindowExA(window, nullptr, "Button", nullptr), nullptr);
        PostMessageA(window, WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(ShowInformWindow(nullptr, "New Version", "Download", "A new version is out.", "", 300, 200, false,
                                 "Tahoma", 8, 0));
    closer.join();
}

TEST(InformWindow, TheButtonStaysCentredAboveTheBottomEdge)
{
    std::thread driver([] {
        HWND window = nullptr;
        const ULONGLONG end = GetTickCount64() + 20000;
        while (!(window = FindWindowA("BrimselRichEditBox", nullptr)) && GetTickCount64() < end)
            Sleep(20);
        SendMessageA(window, WM_NULL, 0, 0);
        // Differs from the 300 by 200 the window is opened with, so the button must be placed anew
        // on resizing.
        SetWindowPos(window, nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
        HWND button = FindWindowExA(window, nullptr, "Button", nullptr);
        RECT client, place;
        GetClientRect(window, &client);
        GetWindowRect(button, &place);
        // GetWindowRect gives screen coordinates; the rectangle is converted as two points to
        // compare it with the client area.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
        // The button is 160 wide: a client area of 480 by 270 puts its left edge at 160 and its
        // top at 237.
        EXPECT_EQ(place.left, (client.right - 160) / 2);
        EXPECT_EQ(place.top, client.bottom - 33);
        PostMessageA(window, WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(ShowInformWindow(nullptr, "New Version", "Download", "Body", "https://example.invalid/", 300, 200,
                                 false, "Tahoma", 8, 0));
    driver.join();
}
