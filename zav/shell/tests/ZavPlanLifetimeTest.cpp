// Whole-program runs of what may happen while a plan runs or starts: the plans editor, a capture
// request of the API client inside the start's boxes or its delay, the camera going during the delay,
// closing the window during a drift-alignment drive, and an after-frame command that itself asks ZAV's
// API.
#include <gtest/gtest.h>

#include "CAscom.h"
#include "CDarvPanel.h"
#include "ZavProcessSupport.h"

#include <memory>
#include <set>
#include <string>

namespace {

constexpr UINT kApiPort = 21701;
constexpr UINT kDslrEdit = 10007;
constexpr UINT kDslrStepList = 10003;
constexpr UINT kDslrIso = 10011;
constexpr UINT kCcdEdit = 15007;
constexpr UINT kCcdStepList = 15003;
constexpr UINT kCcdPlanChoice = 15004;
constexpr UINT kCommandConnect = 10008;

// One DSLR light plan's XML: `count` frames of 1/100 s with `pause` seconds between them, and the
// after-frame command `command` (waited for when `wait`).
std::string LightPlan(const char* name, int count, const char* pause, const std::string& command = "",
                      bool wait = false)
{
    return std::string("<Plan>\n<Name>") + name + "</Name>\n<DontDither>1</DontDither>\n<Exposures>\n<Order>1</Order>\n"
           "<Exp>1/100</Exp>\n<ISO>400</ISO>\n<Quality>2</Quality>\n<Pause>" + pause + "</Pause>\n<Count>" +
           std::to_string(count) + "</Count>\n<RunCommand>" + command + "</RunCommand>\n<WaitCommand>" +
           (wait ? "1" : "0") + "</WaitCommand>\n<Filter>-1</Filter>\n</Exposures>\n</Plan>\n";
}

// A DSLR configuration (images to the PC, no preview, site set) with the light plans `lights` and one
// focusing plan "Focus" of two frames a second apart. Plan rows: 0 the light heading, then the lights by name, then the
// dark, flat, bias and focusing headings and "Focus".
std::string DslrConfiguration(const std::string& lights)
{
    return "<?xml version=\"1.0\"?>\n<ZAV>\n<GeneralConfig>\n<AntiVibration>0</AntiVibration>\n"
           "<ImagePreview>Off</ImagePreview>\n<ImageDst>PC</ImageDst>\n<CameraType>0</CameraType>\n"
           "<Latitude>51.5</Latitude>\n<Longitude>0.0</Longitude>\n<SiteName>Here</SiteName>\n"
           "<TimeZone>0.0</TimeZone>\n</GeneralConfig>\n<Plans>\n<LightPlans>\n" + lights +
           "</LightPlans>\n<DarkFramePlans>\n</DarkFramePlans>\n<FlatPlans>\n</FlatPlans>\n<BiasPlans>\n"
           "</BiasPlans>\n<FocusPlans>\n<Plan>\n<Name>Focus</Name>\n<DontDither>0</DontDither>\n<Exposures>\n"
           "<Order>1</Order>\n<Exp>1/100</Exp>\n<ISO>100</ISO>\n<Quality>2</Quality>\n<Pause>1</Pause>\n"
           "<Count>2</Count>\n<RunCommand></RunCommand>\n<WaitCommand>0</WaitCommand>\n<Filter>-1</Filter>\n"
           "</Exposures>\n</Plan>\n</FocusPlans>\n</Plans>\n</ZAV>\n";
}

// ZAV on the simulated DSLR with `xml` as its configuration and images below `images`, grouped by
// kind; its main window and DSLR panel once the camera has connected.
struct DslrScreen {
    HWND frame = nullptr;
    HWND view = nullptr;
    HWND panel = nullptr;
    HWND start = nullptr;
    HWND stop = nullptr;
};

DslrScreen StartZavOnTheSimulatedDslr(ChildProcess& zav, const TempFolder& folder, const std::string& xml)
{
    if (!CFile::WriteAll(folder.File("ZAV.xml").GetString(), xml.data(), xml.size()))
        return {};
    DslrScreen screen;
    screen.frame = StartZav(zav, folder);
    screen.view = screen.frame ? GetDlgItem(screen.frame, AFX_IDW_PANE_FIRST) : nullptr;
    HWND view = screen.view;
    if (!view || !WaitFor([view] { return FindChild(view, "Camera #1") != nullptr; }, 20000))
        return {};
    screen.panel = FindWindowExA(view, nullptr, nullptr, "Camera");
    screen.start = screen.panel ? FindWindowExA(screen.panel, nullptr, nullptr, "Start") : nullptr;
    screen.stop = screen.panel ? FindWindowExA(screen.panel, nullptr, nullptr, "Stop") : nullptr;
    return screen.stop ? screen : DslrScreen{};
}

HWND VisiblePlansEditor(const ChildProcess& zav)
{
    HWND editor = FindTopLevel(zav.Id(), "Plans Editor");
    return editor && IsWindowVisible(editor) ? editor : nullptr;
}

// Asks for the plans editor both ways a user can while a plan runs: the panel's Edit command and a
// double click on its plan-step list.
void AskForTheEditor(HWND panel, UINT editId, UINT stepListId)
{
    PostMessageA(panel, WM_COMMAND, MAKEWPARAM(editId, BN_CLICKED), 0);
    if (HWND steps = GetDlgItem(panel, stepListId))
        PostMessageA(steps, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
}

// Waits until `done` holds; meanwhile a plans editor that shows is closed with OK (the sequence that
// freed a running plan) and counted.
bool WaitCountingEditors(const ChildProcess& zav, const std::function<bool()>& done, int& editorsShown)
{
    return WaitFor([&] {
        if (HWND editor = VisiblePlansEditor(zav)) {
            ++editorsShown;
            PostMessageA(editor, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            WaitFor([editor] { return !IsWindowVisible(editor); }, 10000);
        }
        return done();
    }, 60000);
}

// Opens the plans editor with the panel's Edit command; the editor's window once shown.
HWND OpenEditor(const ChildProcess& zav, HWND panel, UINT editId)
{
    PostMessageA(panel, WM_COMMAND, MAKEWPARAM(editId, BN_CLICKED), 0);
    HWND editor = nullptr;
    WaitFor([&] { return (editor = VisiblePlansEditor(zav)) != nullptr; }, 10000);
    return editor;
}

bool CloseEditor(HWND editor, int button)
{
    PostMessageA(editor, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    return WaitFor([editor] { return !IsWindowVisible(editor); }, 10000);
}

// Chooses row `row` of the drop-down `id` on `panel` as a user's click does: the row of its list (in
// a popup of its own) becomes the current one, then the panel hears of the choice.
bool ChooseDropRow(const ChildProcess& zav, HWND panel, UINT id, int row)
{
    const int listId = static_cast<int>(id) + 100 + 55;
    HWND popup = FindProcessWindow(zav.Id(), [listId](HWND window) { return GetDlgItem(window, listId) != nullptr; });
    HWND list = popup ? GetDlgItem(popup, listId) : nullptr;
    if (!list || SendMessageA(list, LB_SETCURSEL, row, 0) != row)
        return false;
    return PostMessageA(panel, WM_ZAV_DROPLIST_SELECT, id, row) != FALSE;
}

// The frames stored in folders named `leaf` below `folder`: a frame is one name, whatever files (raw,
// JPEG) the camera's quality gives it.
int FramesIn(const std::string& folder, const char* leaf)
{
    const std::string tail = std::string("\\") + leaf + "\\";
    std::set<std::string> frames;
    CountFilesBelow(folder, [&](const std::string& in, const std::string& name) {
        if (EndsWith(in, tail))
            frames.insert(name.substr(0, name.rfind('.')));
        return false;
    });
    return static_cast<int>(frames.size());
}

// A client of ZAV's API that stays connected while it waits for its answers.
class ApiClient {
public:
    bool Connect() { return m_Sockets.IsStarted() && m_Socket.Create() && m_Socket.Connect("127.0.0.1", kApiPort); }
    // The first `count` bytes ZAV sends within `limitMs`; fewer when it sent no more.
    std::string Read(size_t count, DWORD limitMs)
    {
        setsockopt(m_Socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limitMs), sizeof(limitMs));
        std::string got;
        char buffer[128];
        while (got.size() < count) {
            const int n = m_Socket.Receive(buffer, static_cast<int>(count - got.size()));
            if (n <= 0)
                break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    std::string Ask(const char* request)
    {
        return m_Socket.Send(request, static_cast<int>(strlen(request))) > 0 ? Read(3, 10000) : "";
    }

private:
    CSocketLibrary m_Sockets;
    CAsyncSocket m_Socket;
};

// Chooses row `row` of the DSLR panel's plan choice and waits until Start may be pressed.
bool ChoosePlan(const DslrScreen& screen, int row)
{
    ChooseRow(screen.panel, 10004, row);
    return WaitFor([&] { return IsWindowEnabled(screen.start) != FALSE; }, 20000);
}

// The frames stored anywhere below `folder` whose names begin with `prefix`, one a name whatever files
// the camera's quality gives it.
std::set<std::string> FramesNamed(const std::string& folder, const std::string& prefix)
{
    std::set<std::string> frames;
    CountFilesBelow(folder, [&](const std::string&, const std::string& name) {
        if (name.rfind(prefix, 0) == 0)
            frames.insert(name.substr(0, name.rfind('.')));
        return false;
    });
    return frames;
}

}  // namespace

TEST(ZavPlanLifetime, DslrPlansEditorLocksStartAndDoesNotOpenDuringAPlan)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    ProfileValue grouping("FilesGrouping", "1");
    ChildProcess zav;
    const DslrScreen screen = StartZavOnTheSimulatedDslr(zav, folder, DslrConfiguration(LightPlan("Lights", 3, "1")));
    ASSERT_NE(screen.stop, nullptr);
    HWND panel = screen.panel;
    HWND start = screen.start;
    ASSERT_TRUE(ChoosePlan(screen, 1));

    // While the editor is open no plan starts: Start is off, also after the camera connected again.
    HWND editor = OpenEditor(zav, panel, kDslrEdit);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(IsWindowEnabled(start));
    PostMessageA(screen.view, WM_COMMAND, kCommandConnect, 0);
    ASSERT_TRUE(WaitFor([&] { return FindChild(screen.view, "Camera 1") != nullptr; }, 20000));
    PostMessageA(screen.view, WM_COMMAND, kCommandConnect, 0);
    ASSERT_TRUE(WaitFor([&] { return FindChild(screen.view, "Camera #1") != nullptr; }, 20000));
    EXPECT_FALSE(IsWindowEnabled(start));
    ASSERT_TRUE(CloseEditor(editor, IDCANCEL));
    EXPECT_TRUE(WaitFor([start] { return IsWindowEnabled(start) != FALSE; }, 10000));

    // During the plan neither Edit nor a double click on the step list opens the editor, and every
    // frame of the plan as started is stored.
    ClickStart(panel, start);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(screen.stop) != FALSE; }, 20000));
    int editorsShown = 0;
    bool asked = false;
    EXPECT_TRUE(WaitCountingEditors(zav, [&] {
        if (!asked && FramesIn(images, "Lights") >= 1) {
            AskForTheEditor(panel, kDslrEdit, kDslrStepList);
            asked = true;
        }
        return asked && !IsWindowEnabled(screen.stop);
    }, editorsShown));
    EXPECT_EQ(editorsShown, 0);
    EXPECT_EQ(FramesIn(images, "Lights"), 3);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    EXPECT_NE(CameraLog(folder).find("Finished Plan - Lights"), std::string::npos);
}

TEST(ZavPlanLifetime, CcdPlansEditorLocksStartAndDoesNotOpenDuringAPlan)
{
    ASSERT_TRUE(RegisterSimulatedDrivers());
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    ChildProcess zav;
    const std::string plans =
        "<CCDPlans><CCDLightPlans><Plan><Name>CcdLights</Name><DontDither>1</DontDither><Exposures><Order>1</Order>"
        "<Exp>1/4</Exp><Bin>1x1</Bin><Pause>1</Pause><Count>3</Count><RunCommand></RunCommand>"
        "<WaitCommand>0</WaitCommand><Filter>-1</Filter></Exposures></Plan></CCDLightPlans></CCDPlans>";
    const CcdScreen screen = StartZavOnTheSimulatedCcd(zav, folder, "", plans);
    ASSERT_NE(screen.panel, nullptr);
    HWND ccd = screen.panel;
    HWND start = FindWindowExA(ccd, nullptr, nullptr, "Start");
    HWND stop = FindWindowExA(ccd, nullptr, nullptr, "Stop");
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(WaitFor([start] { return IsWindowEnabled(start) != FALSE; }, 20000));
    ASSERT_TRUE(ChooseDropRow(zav, ccd, kCcdPlanChoice, 1));
    ASSERT_TRUE(WaitFor([ccd] { return FindChild(ccd, "Plan : CcdLights") != nullptr; }, 10000));

    // The open editor turns the CCD panel's Start off, also across a reconnection of the camera.
    HWND editor = OpenEditor(zav, ccd, kCcdEdit);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(IsWindowEnabled(start));
    PostMessageA(screen.view, WM_COMMAND, kCommandConnect, 0);
    ASSERT_TRUE(WaitFor([ccd] { return FindChild(ccd, "Connect") != nullptr; }, 20000));
    PostMessageA(screen.view, WM_COMMAND, kCommandConnect, 0);
    ASSERT_TRUE(WaitFor([ccd] { return FindChild(ccd, "Disconnect") != nullptr; }, 20000));
    EXPECT_FALSE(IsWindowEnabled(start));
    ASSERT_TRUE(CloseEditor(editor, IDOK));
    EXPECT_TRUE(WaitFor([start] { return IsWindowEnabled(start) != FALSE; }, 10000));

    // The editor's OK chose the plan anew; the run then keeps its plan whatever is asked of the editor.
    ASSERT_TRUE(ChooseDropRow(zav, ccd, kCcdPlanChoice, 1));
    ASSERT_TRUE(WaitFor([ccd] { return FindChild(ccd, "Plan : CcdLights") != nullptr; }, 10000));
    PostMessageA(ccd, WM_COMMAND, MAKEWPARAM(kCcdPlanChoice, BN_CLICKED), reinterpret_cast<LPARAM>(start));
    ASSERT_TRUE(WaitFor([stop] { return IsWindowEnabled(stop) != FALSE; }, 20000));
    int editorsShown = 0;
    bool asked = false;
    EXPECT_TRUE(WaitCountingEditors(zav, [&] {
        if (!asked && FilesBelow(images, "", ".fit") >= 1) {
            AskForTheEditor(ccd, kCcdEdit, kCcdStepList);
            asked = true;
        }
        return asked && !IsWindowEnabled(stop);
    }, editorsShown));
    EXPECT_EQ(editorsShown, 0);
    EXPECT_EQ(FilesBelow(images, "", ".fit"), 3);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    EXPECT_NE(CameraLog(folder).find("Finished Plan - CcdLights"), std::string::npos);
}

TEST(ZavPlanLifetime, ApiCaptureWhileTheStartAsksTheUserIsAnsweredBusy)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    ChildProcess zav;
    const DslrScreen screen = StartZavOnTheSimulatedDslr(zav, folder, DslrConfiguration(LightPlan("Lights", 1, "0")));
    ASSERT_NE(screen.stop, nullptr);
    // The client waits, as a plate-solving program does, until the camera has reported its settings.
    ASSERT_TRUE(WaitFor([] { return ApiReply(kApiPort, "S") == "IDL"; }, 20000));

    // The focusing plan asks before it starts; the client's capture request meanwhile finds ZAV busy,
    // and the user's plan then runs alone.
    ASSERT_TRUE(ChoosePlan(screen, 6));
    ClickStart(screen.panel, screen.start);
    ASSERT_NE(zav.WaitForWindow("Warning", 20000), nullptr);
    EXPECT_EQ(ApiReply(kApiPort, "C130"), "E03");
    ASSERT_TRUE(AnswerMessageBox(zav, "Warning", IDOK));
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(screen.stop) != FALSE; }, 20000));
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(screen.stop) == FALSE; }, 30000));
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    const std::string log = CameraLog(folder);
    EXPECT_EQ(Occurrences(log, "Started Plan - "), 1);
    EXPECT_NE(log.find("Started Plan - Focus"), std::string::npos);
    EXPECT_NE(log.find("Finished Plan - Focus"), std::string::npos);
    EXPECT_EQ(log.find("Sys:AT"), std::string::npos);
}

TEST(ZavPlanLifetime, ClosingTheWindowStopsTheDriftAlignmentDriveBeforeTheMountDisconnects)
{
    ASSERT_TRUE(RegisterSimulatedDrivers());
    TempFolder folder;
    SimulatedDrivers drivers(folder);
    ProfileValue scope("Scope", "ZAVSim.Telescope");
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    ChildProcess zav;
    const DslrScreen screen = StartZavOnTheSimulatedDslr(zav, folder, DslrConfiguration(LightPlan("Lights", 1, "0")));
    ASSERT_NE(screen.stop, nullptr);
    const std::string& journal = drivers.Journal();
    HWND telescope = FindWindowExA(screen.view, nullptr, nullptr, "Telescope");
    ASSERT_NE(telescope, nullptr);
    PostMessageA(telescope, WM_COMMAND, MAKEWPARAM(33001, BN_CLICKED), 0);
    ASSERT_TRUE(WaitFor([&] { return JournalCount(journal, "Telescope PUT Connected VT_BOOL:-1") == 1; }, 20000));

    // The automatic run gathers position 1 in live view, then drives the mount west for a minute: the
    // window closes (as its close box, Alt+F4 and the taskbar close it) while the mount moves.
    PostMessageA(telescope, WM_COMMAND, MAKEWPARAM(CAscom::kDarvOpener, BN_CLICKED), 0);
    HWND darv = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        darv = FindTopLevel(zav.Id(), "DARV");
        return darv && IsWindowVisible(darv);
    }, 10000));
    PostMessageA(darv, WM_COMMAND, MAKEWPARAM(CDarvPanel::IdStart, BN_CLICKED), 0);
    const char kWest[] = "Telescope CALL MoveAxis VT_UI1:0 VT_R8:-0.0042";
    ASSERT_TRUE(WaitFor([&] { return JournalCount(journal, kWest) == 1; }, 60000));
    PostMessageA(screen.frame, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(zav.WaitForExit(20000));
    EXPECT_EQ(zav.ExitCode(), 0u);

    // The axis stopped before the mount was let go.
    const std::string lines = ReadFileBytes(journal.c_str());
    const size_t west = lines.find(kWest);
    ASSERT_NE(west, std::string::npos);
    const size_t halt = lines.find("Telescope CALL MoveAxis VT_UI1:0 VT_R8:0 ", west);
    const size_t released = lines.find("Telescope PUT Connected VT_BOOL:0", west);
    ASSERT_NE(released, std::string::npos);
    ASSERT_NE(halt, std::string::npos) << lines.substr(west);
    EXPECT_LT(halt, released);
}

TEST(ZavPlanLifetime, AnAfterFrameCommandThatAsksTheApiLetsThePlanGoOn)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    ProfileValue grouping("FilesGrouping", "1");
    // After each frame a client asks this ZAV's API for its state, and the plan waits for it.
    const std::string replies = folder.File("replies.txt").GetString();
    const std::string command = ChildProcess::BesideMe("zavapiclient.exe") + " 21701 S " + replies;
    ChildProcess zav;
    const DslrScreen screen =
        StartZavOnTheSimulatedDslr(zav, folder, DslrConfiguration(LightPlan("Asks", 2, "0", command, true)));
    ASSERT_NE(screen.stop, nullptr);
    ASSERT_TRUE(ChoosePlan(screen, 1));
    ClickStart(screen.panel, screen.start);
    EXPECT_TRUE(WaitFor([&] { return FramesIn(images, "Lights") == 2 && !IsWindowEnabled(screen.stop); }, 60000))
        << FramesIn(images, "Lights") << " frames, answers: " << ReadFileBytes(replies.c_str());
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));

    // Each command got its answer while the plan waited, and the plan went on after it.
    const std::string answers = ReadFileBytes(replies.c_str());
    ASSERT_EQ(answers.size(), 10u) << answers;
    for (size_t line = 0; line < 2; ++line) {
        const std::string answer = answers.substr(line * 5, 3);
        EXPECT_TRUE(answer == "IDL" || answer == "BUS" || answer == "CAP") << answer;
    }
    EXPECT_NE(CameraLog(folder).find("Finished Plan - Asks"), std::string::npos);
}

// The panel's ISO caption shows a value: the camera has reported its lists and values.
static ::testing::AssertionResult WaitForTheIsoCaption(const DslrScreen& screen)
{
    HWND iso = GetDlgItem(screen.panel, kDslrIso);
    if (WaitFor([iso] {
            const std::string caption = WindowText(iso);
            return caption.rfind("ISO: ", 0) == 0 && caption != "ISO: N/A";
        }, 20000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the ISO caption reads \"" << WindowText(iso) << "\"";
}

// With a plan delay set, a capture request of the client waits for the delay like any start; then the
// client's one frame is shot, not the plan the user has chosen in the panel.
TEST(ZavPlanLifetime, AnApiCaptureThatWaitsForThePlanDelayShootsTheClientsFrame)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    ProfileValue delay("PlanDelay", "3");
    ChildProcess zav;
    const DslrScreen screen = StartZavOnTheSimulatedDslr(zav, folder, DslrConfiguration(LightPlan("Lights", 20, "0")));
    ASSERT_NE(screen.stop, nullptr);
    ASSERT_TRUE(ChoosePlan(screen, 1));
    // The capture shoots at the highest ISO of the panel's list: the camera has reported its lists and
    // values (the ISO caption shows one) before the client asks.
    ASSERT_TRUE(WaitForTheIsoCaption(screen));

    ApiClient client;
    ASSERT_TRUE(client.Connect()) << "error " << WSAGetLastError();
    EXPECT_EQ(client.Ask("C230"), "ROK");
    EXPECT_EQ(client.Read(3, 60000), "DON");
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(screen.stop) == FALSE; }, 60000));
    EXPECT_NE(FindChild(screen.panel, "Plan : Lights"), nullptr);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));

    const std::string log = CameraLog(folder);
    EXPECT_EQ(Occurrences(log, "Started Plan - "), 1) << log;
    EXPECT_NE(log.find("Started Plan - Sys:AstroTortilla"), std::string::npos);
    EXPECT_EQ(log.find("Started Plan - Lights"), std::string::npos);
    EXPECT_EQ(FramesNamed(images, "ATL_").size(), 1u);
    EXPECT_EQ(FramesNamed(images, "L_").size(), 0u);
}

// The client asks for a capture, goes away while it waits for the plan delay and comes back. It reads
// the capture's state, cannot start a second capture over it, and hears "DON" on its new connection
// when the frame it asked for is stored.
TEST(ZavPlanLifetime, AClientThatReconnectsDuringThePlanDelayIsToldOfItsCapture)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    ProfileValue delay("PlanDelay", "6");
    ChildProcess zav;
    const DslrScreen screen = StartZavOnTheSimulatedDslr(zav, folder, DslrConfiguration(LightPlan("Lights", 20, "0")));
    ASSERT_NE(screen.stop, nullptr);
    ASSERT_TRUE(ChoosePlan(screen, 1));
    ASSERT_TRUE(WaitForTheIsoCaption(screen));

    {
        ApiConnection first(kApiPort);
        ASSERT_TRUE(first.IsOpen());
        EXPECT_EQ(first.Ask("C230"), "ROK");
    }
    // Until ZAV has seen the first connection close, a new one is turned away (closed unanswered).
    std::unique_ptr<ApiConnection> next;
    std::string state;
    ASSERT_TRUE(WaitFor([&] {
        next = std::make_unique<ApiConnection>(kApiPort, 60000);
        state = next->Ask("S");
        return !state.empty();
    }, 30000)) << "ZAV turned every new connection away";
    EXPECT_TRUE(state == "BUS" || state == "CAP") << state;
    EXPECT_EQ(next->Ask("C110"), "E02");
    EXPECT_EQ(next->Read(), "DON");
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(screen.stop) == FALSE; }, 60000));
    next->Close();
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));

    const std::string log = CameraLog(folder);
    EXPECT_EQ(Occurrences(log, "Started Plan - "), 1) << log;
    EXPECT_NE(log.find("Started Plan - Sys:AstroTortilla"), std::string::npos);
    EXPECT_NE(log.find("Duration(30\")"), std::string::npos) << log;
    EXPECT_EQ(log.find("Duration(10\")"), std::string::npos) << log;
    EXPECT_EQ(FramesNamed(images, "ATL_").size(), 1u);
}

// A DSLR plan waits for its start delay while the body switches itself off (its power-off timer runs
// out: here it refuses ZAV's request to put it off). The start goes with the camera: no plan starts
// when the delay is over, and the panel is the user's again at once.
TEST(ZavPlanLifetime, ABodyThatShutsDownDuringThePlanDelayCancelsTheStart)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    const int delaySeconds = 20;
    ProfileValue delay("PlanDelay", std::to_string(delaySeconds).c_str());
    // The body goes off after 1000 idle seconds of its scaled time (10 s); the request that would
    // put that off (SendCommand, ordinal 16, command 1) is refused.
    const std::string scenario = folder.File("scenario.ini").GetString();
    WritePrivateProfileStringA("camera1", "autoOffSeconds", "1000", scenario.c_str());
    for (const auto& [key, value] : {std::pair{"ordinal", "16"}, {"key", "1"}, {"code", "0x81"}, {"count", "-1"}})
        WritePrivateProfileStringA("inject1", key, value, scenario.c_str());
    EnvironmentValue world("ZAVSIM_SCENARIO", scenario);
    ChildProcess zav;
    const DslrScreen screen = StartZavOnTheSimulatedDslr(zav, folder, DslrConfiguration(LightPlan("Lights", 2, "0")));
    ASSERT_NE(screen.stop, nullptr);
    ASSERT_TRUE(ChoosePlan(screen, 1));
    ClickStart(screen.panel, screen.start);
    const ULONGLONG clicked = GetTickCount64();
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(screen.stop) != FALSE; }, 20000));

    ASSERT_TRUE(WaitFor([&] { return FindChild(screen.view, "Camera 1") != nullptr; }, 30000));
    ASSERT_LT(GetTickCount64(), clicked + delaySeconds * 1000) << "the body went off after the delay";
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(screen.stop) == FALSE; }, 5000));
    EXPECT_NE(FindWindowExA(screen.panel, nullptr, nullptr, "Start"), nullptr);
    EXPECT_EQ(FindWindowExA(screen.panel, nullptr, nullptr, "Pause"), nullptr);
    // A cancelled start shows nothing more: the delay is given its time before the log is read.
    const ULONGLONG over = clicked + (delaySeconds + 3) * 1000;
    WaitFor([over] { return GetTickCount64() >= over; }, (delaySeconds + 3) * 1000);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    const std::string log = CameraLog(folder);
    EXPECT_NE(log.find("Camera disconnected"), std::string::npos);
    EXPECT_EQ(log.find("Started Plan - "), std::string::npos) << log;
}
