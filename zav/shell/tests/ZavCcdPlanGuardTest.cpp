// ZAV.exe on the simulated ASCOM camera, driven as a user drives it: what the CCD panel allows while a
// plan runs, and how a CCD start that cannot go on gives the panel back.
#include <gtest/gtest.h>

#include "CFile.h"
#include "CView.h"
#include "ChildProcess.h"
#include "ShellTestSupport.h"
#include "ZavMessages.h"

#include <functional>
#include <string>

namespace {
const char kFrameCaption[] = "ZAV -";
// The CCD panel's controls.
constexpr int kStart = 15004;
constexpr int kStop = 15005;
constexpr int kEdit = 15007;
constexpr int kConnect = 15008;
constexpr int kCooler = 15060;
constexpr int kSettings = 15061;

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

std::string TextOf(HWND window)
{
    char text[128] = {};
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

// The profile keys of ZAV.INI the test sets, put back afterwards.
class ProfileValue {
public:
    ProfileValue(const char* key, const char* value) : m_Key(key)
    {
        char old[MAX_PATH] = {};
        m_Had = GetPrivateProfileStringA("Zavora", key, "\x01", old, sizeof old, "ZAV.INI") > 0 && old[0] != '\x01';
        m_Old = old;
        WritePrivateProfileStringA("Zavora", key, value, "ZAV.INI");
    }
    ~ProfileValue() { WritePrivateProfileStringA("Zavora", m_Key, m_Had ? m_Old.c_str() : nullptr, "ZAV.INI"); }

private:
    const char* m_Key;
    bool m_Had = false;
    std::string m_Old;
};

// The simulated drivers read their knobs from $ZAVSIM_CONFIG and journal to $ZAVSIM_JOURNAL; ZAV
// inherits both.
class SimulatedDrivers {
public:
    explicit SimulatedDrivers(const TempFolder& folder)
        : m_Config(folder.File("zavsim.ini").GetString()), m_Journal(folder.File("journal.txt").GetString())
    {
        SetEnvironmentVariableA("ZAVSIM_CONFIG", m_Config.c_str());
        SetEnvironmentVariableA("ZAVSIM_JOURNAL", m_Journal.c_str());
        Knob("CameraXSize", "40");
        Knob("CameraYSize", "30");
    }
    ~SimulatedDrivers()
    {
        SetEnvironmentVariableA("ZAVSIM_CONFIG", nullptr);
        SetEnvironmentVariableA("ZAVSIM_JOURNAL", nullptr);
    }
    void Knob(const char* key, const char* value) const
    {
        WritePrivateProfileStringA("Camera", key, value, m_Config.c_str());
    }
    std::string Journal() const { return ReadFileBytes(m_Journal.c_str()); }

private:
    std::string m_Config;
    std::string m_Journal;
};

// One CCD light plan named `name` with `steps` (the <Exposures> elements; none makes a plan without
// steps), on the CCD kind with the simulated camera as the saved driver and the site set.
std::string CcdConfiguration(const std::string& name, const std::string& steps)
{
    return "<ZAV><GeneralConfig><CameraType>1</CameraType><LastCamera>ZAVSim.Camera</LastCamera>"
           "<Latitude>51.5</Latitude><Longitude>0.0</Longitude><SiteName>Here</SiteName><TimeZone>0.0</TimeZone>"
           "</GeneralConfig><Plans></Plans><CCDPlans><CCDLightPlans><Plan><Name>" +
           name + "</Name><DontDither>1</DontDither>" + steps +
           "</Plan></CCDLightPlans><CCDDarkFramePlans></CCDDarkFramePlans><CCDFlatPlans></CCDFlatPlans>"
           "<CCDBiasPlans></CCDBiasPlans><CCDFocusPlans></CCDFocusPlans></CCDPlans></ZAV>";
}

std::string CcdStep(const char* exposure, int count)
{
    return std::string("<Exposures><Order>1</Order><Exp>") + exposure +
           "</Exp><Bin>1x1</Bin><Pause>0</Pause><Count>" + std::to_string(count) +
           "</Count><RunCommand></RunCommand><WaitCommand>0</WaitCommand><Filter>-1</Filter></Exposures>";
}

// ZAV started in `folder` with `xml` as its configuration, once the saved camera has connected.
struct CcdScreen {
    HWND frame = nullptr;
    HWND view = nullptr;
    HWND panel = nullptr;
    HWND Control(int id) const { return GetDlgItem(panel, id); }
};

CcdScreen StartOnTheSimulatedCcd(ChildProcess& zav, const TempFolder& folder, const std::string& xml)
{
    if (!ChildProcess::RegisterServer(ChildProcess::BesideMe("zavsim.dll")) ||
        !CFile::WriteAll(folder.File("ZAV.xml").GetString(), xml.data(), xml.size()) ||
        !zav.Start(ChildProcess::BesideMe("ZAV.exe"), "", folder.Path().GetString()))
        return {};
    HWND frame = zav.WaitForWindow(kFrameCaption, 30000);
    HWND view = frame ? GetDlgItem(frame, AFX_IDW_PANE_FIRST) : nullptr;
    HWND panel = view ? FindWindowExA(view, nullptr, nullptr, "CCD Camera") : nullptr;
    if (!panel || !WaitFor([panel] { return TextOf(GetDlgItem(panel, kConnect)) == "Disconnect"; }, 20000))
        return {};
    return {frame, view, panel};
}

struct ListSearch {
    DWORD processId;
    const char* row;
    HWND list = nullptr;
    int index = -1;
};

BOOL CALLBACK MatchListRow(HWND child, LPARAM param)
{
    auto* search = reinterpret_cast<ListSearch*>(param);
    char name[32] = {};
    GetClassNameA(child, name, sizeof(name));
    DWORD_PTR found = static_cast<DWORD_PTR>(LB_ERR);
    if (lstrcmpiA(name, "ListBox") != 0 ||
        !SendMessageTimeoutA(child, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(search->row),
                             SMTO_NORMAL, 5000, &found) ||
        static_cast<LRESULT>(found) == LB_ERR)
        return TRUE;
    search->list = child;
    search->index = static_cast<int>(found);
    return FALSE;
}

BOOL CALLBACK SearchTopLevel(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<ListSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId)
        EnumChildWindows(window, MatchListRow, param);
    return search->list ? FALSE : TRUE;
}

// Chooses the plan named `name` in the panel's plan choice as the user does: its row is selected in
// the drop-down's list, which reports it; returns once the panel has taken it.
bool ChoosePlan(const ChildProcess& zav, const CcdScreen& screen, const char* name)
{
    ListSearch search{zav.Id(), name};
    EnumWindows(SearchTopLevel, reinterpret_cast<LPARAM>(&search));
    DWORD_PTR result = 0;
    return search.list &&
           SendMessageTimeoutA(search.list, LB_SETCURSEL, search.index, 0, SMTO_NORMAL, 20000, &result) &&
           SendMessageTimeoutA(screen.panel, WM_ZAV_DROPLIST_SELECT, kStart, search.index, SMTO_NORMAL, 20000,
                               &result);
}

// Start clicked; returns once the panel has handled the click.
bool ClickStart(const CcdScreen& screen)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(screen.panel, WM_COMMAND, MAKEWPARAM(kStart, BN_CLICKED),
                               reinterpret_cast<LPARAM>(screen.Control(kStart)), SMTO_NORMAL, 20000, &result) != 0;
}

// The panel as a user finds it when nothing runs.
::testing::AssertionResult PanelUnlocked(const CcdScreen& screen)
{
    if (TextOf(screen.Control(kStart)) != "Start")
        return ::testing::AssertionFailure() << "Start reads \"" << TextOf(screen.Control(kStart)) << "\"";
    for (int id : {kConnect, kEdit, kSettings, kCooler})
        if (!IsWindowEnabled(screen.Control(id)))
            return ::testing::AssertionFailure() << "control " << id << " is disabled";
    if (IsWindowEnabled(screen.Control(kStop)))
        return ::testing::AssertionFailure() << "Stop is enabled";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ClosesCleanly(ChildProcess& zav, HWND frame)
{
    PostMessageA(frame, WM_CLOSE, 0, 0);
    if (!zav.WaitForExit(20000))
        return ::testing::AssertionFailure() << "ZAV did not end within 20 s of its close";
    if (zav.ExitCode() != 0)
        return ::testing::AssertionFailure() << "ZAV ended with exit code " << zav.ExitCode();
    return ::testing::AssertionSuccess();
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

int FitFilesBelow(const std::string& folder)
{
    int count = 0;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            count += FitFilesBelow(folder + name + "\\");
        else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".fit") == 0)
            ++count;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}
}  // namespace

TEST(ZavCcdPlanGuard, TheDriverSettingsAndTheCoolerAreLockedWhileAPlanOrLiveViewRunsAndEveryFrameIsStored)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    SimulatedDrivers drivers(folder);
    ChildProcess zav;
    const CcdScreen screen = StartOnTheSimulatedCcd(zav, folder, CcdConfiguration("Shorts", CcdStep("1/10", 4)));
    ASSERT_NE(screen.panel, nullptr);
    ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(PanelUnlocked(screen)); }, 20000))
        << PanelUnlocked(screen).message();

    ASSERT_TRUE(ChoosePlan(zav, screen, "Shorts"));
    ASSERT_TRUE(ClickStart(screen));
    EXPECT_TRUE(IsWindowEnabled(screen.Control(kStop)));
    EXPECT_FALSE(IsWindowEnabled(screen.Control(kSettings)));
    EXPECT_FALSE(IsWindowEnabled(screen.Control(kCooler)));
    // A Settings command that still reaches the panel is refused: no question, no driver dialog.
    PostMessageA(screen.panel, WM_COMMAND, MAKEWPARAM(kSettings, BN_CLICKED),
                 reinterpret_cast<LPARAM>(screen.Control(kSettings)));
    EXPECT_EQ(zav.WaitForWindow("Warning", 500), nullptr);

    EXPECT_TRUE(
        WaitFor([&] { return FitFilesBelow(images) == 4 && static_cast<bool>(PanelUnlocked(screen)); }, 30000))
        << FitFilesBelow(images) << " frames; " << PanelUnlocked(screen).message();
    EXPECT_EQ(Occurrences(drivers.Journal(), "Camera GET ImageArray"), 4);

    // CCD live view locks them too, and gives them back when it ends.
    PostMessageA(screen.view, WM_COMMAND, 10012, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(screen.Control(kStart)); }, 20000));
    EXPECT_FALSE(IsWindowEnabled(screen.Control(kSettings)));
    EXPECT_FALSE(IsWindowEnabled(screen.Control(kCooler)));
    PostMessageA(screen.view, WM_COMMAND, 10012, 0);
    EXPECT_TRUE(WaitFor([&] { return static_cast<bool>(PanelUnlocked(screen)); }, 20000))
        << PanelUnlocked(screen).message();
    EXPECT_EQ(Occurrences(drivers.Journal(), "SetupDialog"), 0);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    EXPECT_NE(ReadFileBytes(folder.File("ZAV_Camera_1.log")).find("Finished Plan - Shorts"), std::string::npos);
}

TEST(ZavCcdPlanGuard, AnEndlessPlanWhoseExposureIsRefusedEndsAtOnceAndGivesThePanelBack)
{
    TempFolder folder;
    SimulatedDrivers drivers(folder);
    drivers.Knob("Fail.StartExposure", "0x80040405");
    ChildProcess zav;
    const CcdScreen screen = StartOnTheSimulatedCcd(zav, folder, CcdConfiguration("Refused", CcdStep("1/10", 2)));
    ASSERT_NE(screen.panel, nullptr);
    ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(PanelUnlocked(screen)); }, 20000))
        << PanelUnlocked(screen).message();
    ASSERT_TRUE(ChoosePlan(zav, screen, "Refused"));

    // Shift held at Start asks for endless rounds: this thread shares ZAV's keyboard state and holds it.
    const DWORD zavThread = GetWindowThreadProcessId(screen.frame, nullptr);
    ASSERT_TRUE(AttachThreadInput(GetCurrentThreadId(), zavThread, TRUE));
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    const bool clicked = ClickStart(screen);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    AttachThreadInput(GetCurrentThreadId(), zavThread, FALSE);
    ASSERT_TRUE(clicked) << "ZAV did not come back from the click";

    EXPECT_TRUE(PanelUnlocked(screen)) << PanelUnlocked(screen).message();
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutA(screen.frame, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result), 0)
        << "the message loop runs";
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    const std::string log = ReadFileBytes(folder.File("ZAV_Camera_1.log"));
    EXPECT_NE(log.find("The plan will be executed until is stopped"), std::string::npos);
    EXPECT_EQ(Occurrences(log, "Started Plan - Refused"), 1);
    EXPECT_NE(log.find("Stopped"), std::string::npos);
    EXPECT_EQ(log.find("The plan is restarted!"), std::string::npos);
}

TEST(ZavCcdPlanGuard, APlanWithoutStepsDoesNotStartAndLeavesThePanelUnlocked)
{
    TempFolder folder;
    SimulatedDrivers drivers(folder);
    ChildProcess zav;
    const CcdScreen screen = StartOnTheSimulatedCcd(zav, folder, CcdConfiguration("Empty", ""));
    ASSERT_NE(screen.panel, nullptr);
    ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(PanelUnlocked(screen)); }, 20000))
        << PanelUnlocked(screen).message();
    ASSERT_TRUE(ChoosePlan(zav, screen, "Empty"));
    ASSERT_TRUE(ClickStart(screen));
    EXPECT_TRUE(PanelUnlocked(screen)) << PanelUnlocked(screen).message();
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    const std::string log = ReadFileBytes(folder.File("ZAV_Camera_1.log"));
    EXPECT_NE(log.find("Call Start"), std::string::npos) << "the start passed its checks and locked the panel";
    EXPECT_EQ(log.find("Started Plan - Empty"), std::string::npos);
}
