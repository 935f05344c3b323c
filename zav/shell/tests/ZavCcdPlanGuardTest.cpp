// ZAV.exe on the simulated ASCOM camera, driven as a user drives it: what the CCD panel allows while a
// plan runs, and how a CCD start that cannot go on gives the panel back.
#include <gtest/gtest.h>

#include "CFile.h"
#include "CView.h"
#include "ChildProcess.h"
#include "ZavMessages.h"
#include "ZavProcessSupport.h"

#include <functional>
#include <string>

namespace {
// The CCD panel's controls.
constexpr int kStart = 15004;
constexpr int kStop = 15005;
constexpr int kEdit = 15007;
constexpr int kConnect = 15008;
constexpr int kCooler = 15060;
constexpr int kSettings = 15061;

// The simulated drivers with a camera of 40 x 30 pixels.
class SmallCameraDrivers : public SimulatedDrivers {
public:
    explicit SmallCameraDrivers(const TempFolder& folder) : SimulatedDrivers(folder)
    {
        Knob("CameraXSize", "40");
        Knob("CameraYSize", "30");
    }
    std::string JournalText() const { return ReadFileBytes(Journal().c_str()); }
};

// The CCD plans of one light plan named `name` with `steps` (the <Exposures> elements; none makes a plan
// without steps).
std::string CcdPlans(const std::string& name, const std::string& steps)
{
    return "<CCDPlans><CCDLightPlans><Plan><Name>" + name + "</Name><DontDither>1</DontDither>" + steps +
           "</Plan></CCDLightPlans><CCDDarkFramePlans></CCDDarkFramePlans><CCDFlatPlans></CCDFlatPlans>"
           "<CCDBiasPlans></CCDBiasPlans><CCDFocusPlans></CCDFocusPlans></CCDPlans>";
}

std::string CcdStep(const char* exposure, int count)
{
    return std::string("<Exposures><Order>1</Order><Exp>") + exposure +
           "</Exp><Bin>1x1</Bin><Pause>0</Pause><Count>" + std::to_string(count) +
           "</Count><RunCommand></RunCommand><WaitCommand>0</WaitCommand><Filter>-1</Filter></Exposures>";
}

HWND Control(const CcdScreen& screen, int id)
{
    return GetDlgItem(screen.panel, id);
}

// ZAV on the CCD kind with the simulated camera (registered) and `ccdPlans`, once the camera has connected.
CcdScreen StartOnTheSimulatedCcd(ChildProcess& zav, const TempFolder& folder, const std::string& ccdPlans)
{
    return RegisterSimulatedDrivers() ? StartZavOnTheSimulatedCcd(zav, folder, "", ccdPlans) : CcdScreen{};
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
                               reinterpret_cast<LPARAM>(Control(screen, kStart)), SMTO_NORMAL, 20000, &result) != 0;
}

// The panel as a user finds it when nothing runs.
::testing::AssertionResult PanelUnlocked(const CcdScreen& screen)
{
    if (WindowText(Control(screen, kStart)) != "Start")
        return ::testing::AssertionFailure() << "Start reads \"" << WindowText(Control(screen, kStart)) << "\"";
    for (int id : {kConnect, kEdit, kSettings, kCooler})
        if (!IsWindowEnabled(Control(screen, id)))
            return ::testing::AssertionFailure() << "control " << id << " is disabled";
    if (IsWindowEnabled(Control(screen, kStop)))
        return ::testing::AssertionFailure() << "Stop is enabled";
    return ::testing::AssertionSuccess();
}

int FitFilesBelow(const std::string& folder)
{
    return CountFilesBelow(folder, [](const std::string&, const std::string& name) {
        return name.size() > 4 && name.compare(name.size() - 4, 4, ".fit") == 0;
    });
}
}  // namespace

TEST(ZavCcdPlanGuard, TheDriverSettingsAndTheCoolerAreLockedWhileAPlanOrLiveViewRunsAndEveryFrameIsStored)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    SmallCameraDrivers drivers(folder);
    ChildProcess zav;
    const CcdScreen screen = StartOnTheSimulatedCcd(zav, folder, CcdPlans("Shorts", CcdStep("1/10", 4)));
    ASSERT_NE(screen.panel, nullptr);
    ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(PanelUnlocked(screen)); }, 20000))
        << PanelUnlocked(screen).message();

    ASSERT_TRUE(ChoosePlan(zav, screen, "Shorts"));
    ASSERT_TRUE(ClickStart(screen));
    EXPECT_TRUE(IsWindowEnabled(Control(screen, kStop)));
    EXPECT_FALSE(IsWindowEnabled(Control(screen, kSettings)));
    EXPECT_FALSE(IsWindowEnabled(Control(screen, kCooler)));
    // A Settings command that still reaches the panel is refused: no question, no driver dialog.
    PostMessageA(screen.panel, WM_COMMAND, MAKEWPARAM(kSettings, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Control(screen, kSettings)));
    EXPECT_EQ(zav.WaitForWindow("Warning", 500), nullptr);

    EXPECT_TRUE(
        WaitFor([&] { return FitFilesBelow(images) == 4 && static_cast<bool>(PanelUnlocked(screen)); }, 30000))
        << FitFilesBelow(images) << " frames; " << PanelUnlocked(screen).message();
    EXPECT_EQ(Occurrences(drivers.JournalText(), "Camera GET ImageArray"), 4);

    // CCD live view locks them too, and gives them back when it ends.
    PostMessageA(screen.view, WM_COMMAND, 10012, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(Control(screen, kStart)); }, 20000));
    EXPECT_FALSE(IsWindowEnabled(Control(screen, kSettings)));
    EXPECT_FALSE(IsWindowEnabled(Control(screen, kCooler)));
    PostMessageA(screen.view, WM_COMMAND, 10012, 0);
    EXPECT_TRUE(WaitFor([&] { return static_cast<bool>(PanelUnlocked(screen)); }, 20000))
        << PanelUnlocked(screen).message();
    EXPECT_EQ(Occurrences(drivers.JournalText(), "SetupDialog"), 0);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    EXPECT_NE(ReadFileBytes(folder.File("ZAV_Camera_1.log")).find("Finished Plan - Shorts"), std::string::npos);
}

TEST(ZavCcdPlanGuard, AnEndlessPlanWhoseExposureIsRefusedEndsAtOnceAndGivesThePanelBack)
{
    TempFolder folder;
    SmallCameraDrivers drivers(folder);
    drivers.Knob("Fail.StartExposure", "0x80040405");
    ChildProcess zav;
    const CcdScreen screen = StartOnTheSimulatedCcd(zav, folder, CcdPlans("Refused", CcdStep("1/10", 2)));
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
    SmallCameraDrivers drivers(folder);
    ChildProcess zav;
    const CcdScreen screen = StartOnTheSimulatedCcd(zav, folder, CcdPlans("Empty", ""));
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
