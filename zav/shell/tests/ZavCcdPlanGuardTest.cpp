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
#include <vector>

namespace {
// The tests that act as an API client reach ZAV on this port. They send short requests such as "S"
// and compare the whole reply text.
constexpr UINT kApiPort = 21701;
// This command goes to the view (screen.view), while the ids below belong to controls of the
// panel.
constexpr int kViewShoot = 10015;
// The CCD panel's controls.
constexpr int kExposure = 15010;
// One id serves two purposes: a click on it starts the plan, and the same id names the plan
// drop-down when a row is chosen through WM_ZAV_DROPLIST_SELECT.
constexpr int kStart = 15004;
constexpr int kStop = 15005;
constexpr int kEdit = 15007;
constexpr int kConnect = 15008;
constexpr int kCooler = 15060;
constexpr int kSettings = 15061;

// The simulated drivers with a camera of 40 x 30 pixels.
class SmallCameraDrivers : public SimulatedDrivers {
public:
    // The size is set in the constructor, so it is in place before ZAV starts as long as the
    // drivers are declared before the start call. A frame is then 40 x 30 = 1200 pixels, which
    // keeps readout and FITS files small.
    explicit SmallCameraDrivers(const TempFolder& folder) : SimulatedDrivers(folder)
    {
        Knob("CameraXSize", "40");
        Knob("CameraYSize", "30");
    }
    // Reads the journal anew on each call, so a count taken from it covers the driver calls made
    // up to that moment.
    std::string JournalText() const { return ReadFileBytes(Journal().c_str()); }
};

// The CCD plans of one light plan named `name` with `steps` (the <Exposures> elements; none makes a plan
// without steps).
std::string CcdPlans(const std::string& name, const std::string& steps)
{
    // Both arguments go into the XML as they are, without escaping, so a name must not hold
    // characters such as & or <. The other plan lists stay empty, which leaves this light plan as
    // the only plan to choose.
    return "<CCDPlans><CCDLightPlans><Plan><Name>" + name + "</Name><DontDither>1</DontDither>" + steps +
           "</Plan></CCDLightPlans><CCDDarkFramePlans></CCDDarkFramePlans><CCDFlatPlans></CCDFlatPlans>"
           "<CCDBiasPlans></CCDBiasPlans><CCDFocusPlans></CCDFocusPlans></CCDPlans>";
}

// The exposure is passed as text because it may be a fraction: "1/10" and "2" are both used. The
// order is fixed at 1, so the helper suits plans of one step. CcdStep("1/10", 4) describes one
// step that takes four frames.
std::string CcdStep(const char* exposure, int count)
{
    return std::string("<Exposures><Order>1</Order><Exp>") + exposure +
           "</Exp><Bin>1x1</Bin><Pause>0</Pause><Count>" + std::to_string(count) +
           "</Count><RunCommand></RunCommand><WaitCommand>0</WaitCommand><Filter>-1</Filter></Exposures>";
}

// Looks the control up on each call instead of keeping handles. A missing id gives a null window,
// which IsWindowEnabled reports as not enabled.
HWND Control(const CcdScreen& screen, int id)
{
    return GetDlgItem(screen.panel, id);
}

// ZAV on the CCD kind with the simulated camera (registered) and `ccdPlans`, once the camera has connected.
CcdScreen StartOnTheSimulatedCcd(ChildProcess& zav, const TempFolder& folder, const std::string& ccdPlans)
{
    // If registration fails, ZAV is not started and an empty screen comes back. Callers must
    // therefore check screen.panel for null before they use it.
    return RegisterSimulatedDrivers() ? StartZavOnTheSimulatedCcd(zav, folder, "", ccdPlans) : CcdScreen{};
}

// Shared by the two enumeration callbacks through their LPARAM. The caller fills in the process
// and the row text; the callbacks fill in the list and the index. A null list means that nothing
// has been found, and row must stay valid until the enumeration returns.
struct ListSearch {
    DWORD processId;
    const char* row;
    HWND list = nullptr;
    int index = -1;
};

// Tests one child window: is it a list box, and does it hold the row? TRUE continues the
// enumeration, FALSE ends it at the first match. The timeout keeps a ZAV that does not answer from
// blocking the test for good.
BOOL CALLBACK MatchListRow(HWND child, LPARAM param)
{
    auto* search = reinterpret_cast<ListSearch*>(param);
    char name[32] = {};
    GetClassNameA(child, name, sizeof(name));
    // Starts as "not found". The start index of -1 in the search below makes it cover the whole
    // list from its first row.
    DWORD_PTR found = static_cast<DWORD_PTR>(LB_ERR);
    if (lstrcmpiA(name, "ListBox") != 0 ||
        !SendMessageTimeoutA(child, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(search->row),
                             SMTO_NORMAL, 5000, &found) ||
        static_cast<LRESULT>(found) == LB_ERR)
        return TRUE;
    // Stored only after a match, since SearchTopLevel and ChooseRowText take a non-null list as
    // the sign of success.
    search->list = child;
    search->index = static_cast<int>(found);
    return FALSE;
}

// Called for each top-level window. It skips those of other processes and searches all descendants
// of ZAV's own, because EnumChildWindows also visits nested children.
BOOL CALLBACK SearchTopLevel(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<ListSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId)
        EnumChildWindows(window, MatchListRow, param);
    // The result is judged by the stored list, not by what EnumChildWindows returns. FALSE stops
    // EnumWindows once the row is found.
    return search->list ? FALSE : TRUE;
}

// Chooses the row `text` of the panel's drop-down `id` as the user does: the row is selected in the
// drop-down's list, which reports it; returns once the panel has taken it.
bool ChooseRowText(const ChildProcess& zav, const CcdScreen& screen, int id, const char* text)
{
    // The search goes by row text alone and does not look at `id`, so the text must be one that
    // only the wanted list holds. The first list with that row wins.
    ListSearch search{zav.Id(), text};
    EnumWindows(SearchTopLevel, reinterpret_cast<LPARAM>(&search));
    DWORD_PTR result = 0;
    // LB_SETCURSEL sent by a program raises no selection notice, so the second message has to tell
    // the panel which control and which row were chosen. The && chain sends it only if the row was
    // found and selected. True means that both messages were handled in time; what the panel
    // answered is not examined.
    return search.list &&
           SendMessageTimeoutA(search.list, LB_SETCURSEL, search.index, 0, SMTO_NORMAL, 20000, &result) &&
           SendMessageTimeoutA(screen.panel, WM_ZAV_DROPLIST_SELECT, id, search.index, SMTO_NORMAL, 20000, &result);
}

// Chooses the plan named `name` in the panel's plan choice.
bool ChoosePlan(const ChildProcess& zav, const CcdScreen& screen, const char* name)
{
    return ChooseRowText(zav, screen, kStart, name);
}

// Start clicked; returns once the panel has handled the click.
bool ClickStart(const CcdScreen& screen)
{
    DWORD_PTR result = 0;
    // Sent rather than posted, so the caller can check the panel's state on the next line. True
    // says only that the click was handled, not that a plan started: the test with the empty plan
    // also gets true here.
    return SendMessageTimeoutA(screen.panel, WM_COMMAND, MAKEWPARAM(kStart, BN_CLICKED),
                               reinterpret_cast<LPARAM>(Control(screen, kStart)), SMTO_NORMAL, 20000, &result) != 0;
}

// The panel as a user finds it when nothing runs.
::testing::AssertionResult PanelUnlocked(const CcdScreen& screen)
{
    // Reports the first deviation it meets. The result serves both as a condition inside WaitFor,
    // where it is cast to bool, and as a source of the failure text. Each call reads the windows
    // afresh, so a message printed after a timeout shows the state at that later moment.
    if (WindowText(Control(screen, kStart)) != "Start")
        return ::testing::AssertionFailure() << "Start reads \"" << WindowText(Control(screen, kStart)) << "\"";
    for (int id : {kConnect, kEdit, kSettings, kCooler})
        if (!IsWindowEnabled(Control(screen, id)))
            return ::testing::AssertionFailure() << "control " << id << " is disabled";
    if (IsWindowEnabled(Control(screen, kStop)))
        return ::testing::AssertionFailure() << "Stop is enabled";
    return ::testing::AssertionSuccess();
}

// Counts names that end in ".fit", in lower case only. The length test comes first so that the
// position size - 4 cannot wrap round for short names: "a.fit" has 5 characters and is compared
// from position 1, while ".fit" alone is not counted.
int FitFilesBelow(const std::string& folder)
{
    return CountFilesBelow(folder, [](const std::string&, const std::string& name) {
        return name.size() > 4 && name.compare(name.size() - 4, 4, ".fit") == 0;
    });
}
}  // namespace

TEST(ZavCcdPlanGuard, TheDriverSettingsAndTheCoolerAreLockedWhileAPlanOrLiveViewRunsAndEveryFrameIsStored)
{
    // The order of these declarations matters. Folder, profile value and driver knobs are in place
    // before ZAV starts, and as locals are destroyed in reverse order, the ChildProcess goes
    // before the things it uses.
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    SmallCameraDrivers drivers(folder);
    ChildProcess zav;
    const CcdScreen screen = StartOnTheSimulatedCcd(zav, folder, CcdPlans("Shorts", CcdStep("1/10", 4)));
    ASSERT_NE(screen.panel, nullptr);
    // Waiting for the unlocked state first makes sure that a lock seen later comes from the start
    // of the plan and not from ZAV's own start-up.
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
    // The command was posted, so nothing waits for it to be handled. The half second gives a
    // warning box time to appear if the command were accepted.
    EXPECT_EQ(zav.WaitForWindow("Warning", 500), nullptr);

    // Both conditions are checked in one wait, because the last file and the unlocking of the
    // panel need not come at the same moment.
    EXPECT_TRUE(
        WaitFor([&] { return FitFilesBelow(images) == 4 && static_cast<bool>(PanelUnlocked(screen)); }, 30000))
        << FitFilesBelow(images) << " frames; " << PanelUnlocked(screen).message();
    // Four frames need exactly four image reads, so none was fetched twice and none was skipped.
    EXPECT_EQ(Occurrences(drivers.JournalText(), "Camera GET ImageArray"), 4);

    // CCD live view locks them too, and gives them back when it ends.
    PostMessageA(screen.view, WM_COMMAND, 10012, 0);
    // The same view command switches live view on and, sent again below, off. It is posted, so the
    // disabled Start button serves as the sign that live view has begun before the other controls
    // are checked.
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(Control(screen, kStart)); }, 20000));
    EXPECT_FALSE(IsWindowEnabled(Control(screen, kSettings)));
    EXPECT_FALSE(IsWindowEnabled(Control(screen, kCooler)));
    PostMessageA(screen.view, WM_COMMAND, 10012, 0);
    EXPECT_TRUE(WaitFor([&] { return static_cast<bool>(PanelUnlocked(screen)); }, 20000))
        << PanelUnlocked(screen).message();
    // Covers the whole run, including the Settings command posted during the plan.
    EXPECT_EQ(Occurrences(drivers.JournalText(), "SetupDialog"), 0);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    EXPECT_NE(ReadFileBytes(folder.File("ZAV_Camera_1.log")).find("Finished Plan - Shorts"), std::string::npos);
}

TEST(ZavCcdPlanGuard, AnEndlessPlanWhoseExposureIsRefusedEndsAtOnceAndGivesThePanelBack)
{
    TempFolder folder;
    SmallCameraDrivers drivers(folder);
    // Set before ZAV starts, so the very first exposure of the plan is refused.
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
    // The current state is read first so that only Shift changes. The high bit, 0x80, marks a key
    // as held down.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    // The outcome is kept and asserted only after Shift is released and the threads are detached.
    // An ASSERT here would leave the test at once and skip that clean-up.
    const bool clicked = ClickStart(screen);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    AttachThreadInput(GetCurrentThreadId(), zavThread, FALSE);
    ASSERT_TRUE(clicked) << "ZAV did not come back from the click";

    // Checked without a wait: the refusal has to end the plan within the handling of the click
    // itself.
    EXPECT_TRUE(PanelUnlocked(screen)) << PanelUnlocked(screen).message();
    DWORD_PTR result = 0;
    // WM_NULL does nothing in ZAV, so an answer within five seconds shows only that its window
    // thread still takes messages and is not caught in endless rounds.
    EXPECT_NE(SendMessageTimeoutA(screen.frame, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result), 0)
        << "the message loop runs";
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    const std::string log = ReadFileBytes(folder.File("ZAV_Camera_1.log"));
    // This line proves that ZAV saw Shift and chose the endless mode. Without it the single start
    // counted below would prove nothing, as an ordinary plan also starts once.
    EXPECT_NE(log.find("The plan will be executed until is stopped"), std::string::npos);
    EXPECT_EQ(Occurrences(log, "Started Plan - Refused"), 1);
    EXPECT_NE(log.find("Stopped"), std::string::npos);
    EXPECT_EQ(log.find("The plan is restarted!"), std::string::npos);
}

TEST(ZavCcdPlanGuard, ADelayedStartOrANextRoundWhoseExposureIsRefusedGivesEditAndZavSettingsBack)
{
    TempFolder folder;
    ProfileValue delay("PlanDelay", "1");
    SmallCameraDrivers drivers(folder);
    drivers.Knob("Fail.StartExposure", "0x80040405");
    ChildProcess zav;
    const CcdScreen screen = StartOnTheSimulatedCcd(zav, folder, CcdPlans("Refused", CcdStep("2", 1)));
    ASSERT_NE(screen.panel, nullptr);
    // The ZAV Settings button sits in a child window of the view with the caption "Tools", outside
    // the CCD panel. PanelUnlocked does not cover it, so allBack checks it as well.
    HWND tools = FindWindowExA(screen.view, nullptr, nullptr, "Tools");
    ASSERT_NE(tools, nullptr);
    HWND zavSettings = GetDlgItem(tools, 10028);
    const auto allBack = [&] { return PanelUnlocked(screen) && IsWindowEnabled(zavSettings); };
    ASSERT_TRUE(WaitFor(allBack, 20000)) << PanelUnlocked(screen).message();
    ASSERT_TRUE(ChoosePlan(zav, screen, "Refused"));

    // The start waits out its delay with the panel locked; then the driver refuses the exposure.
    ASSERT_TRUE(ClickStart(screen));
    EXPECT_TRUE(IsWindowEnabled(Control(screen, kStop)));
    EXPECT_FALSE(IsWindowEnabled(zavSettings));
    // A refused call is journaled too, so the count of 1 shows that the delay has passed and the
    // driver was asked.
    ASSERT_TRUE(WaitFor([&] { return JournalCount(drivers.Journal(), "CALL StartExposure") == 1; }, 20000));
    EXPECT_TRUE(WaitFor(allBack, 10000))
        << "after the delayed start: " << PanelUnlocked(screen).message() << "; ZAV Settings "
        << (IsWindowEnabled(zavSettings) ? "on" : "off");

    // Endless (Shift held at Start): the first round runs, the driver refuses the second round's exposure.
    drivers.Knob("Fail.StartExposure", "0");
    {
        // The block limits HeldShift to the click, so Shift is not held during the waits that
        // follow.
        HeldShift shift(screen.view);
        ASSERT_TRUE(shift.Attached());
        ASSERT_TRUE(ClickStart(screen));
    }
    // The journal runs on through the test: call 1 was the refused delayed start, call 2 is the
    // first endless round and call 3 the second. The failure has to be switched on between calls 2
    // and 3, and the two-second exposure of the plan leaves time for that.
    ASSERT_TRUE(WaitFor([&] { return JournalCount(drivers.Journal(), "CALL StartExposure") == 2; }, 20000));
    drivers.Knob("Fail.StartExposure", "0x80040405");
    ASSERT_TRUE(WaitFor([&] { return JournalCount(drivers.Journal(), "CALL StartExposure") == 3; }, 20000));
    EXPECT_TRUE(WaitFor(allBack, 10000))
        << "after the refused round: " << PanelUnlocked(screen).message() << "; ZAV Settings "
        << (IsWindowEnabled(zavSettings) ? "on" : "off");
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    const std::string log = CameraLog(folder);
    // Together these two lines show that the second round was reached and was the last.
    EXPECT_NE(log.find("Round 2."), std::string::npos);
    EXPECT_EQ(log.find("Round 3."), std::string::npos);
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
    // No wait here either: by the time the click has been handled, the panel must be unlocked
    // again.
    EXPECT_TRUE(PanelUnlocked(screen)) << PanelUnlocked(screen).message();
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    const std::string log = ReadFileBytes(folder.File("ZAV_Camera_1.log"));
    EXPECT_NE(log.find("Call Start"), std::string::npos) << "the start passed its checks and locked the panel";
    EXPECT_EQ(log.find("Started Plan - Empty"), std::string::npos);
}

namespace {
// The text after `label` on each log line that holds it.
std::vector<std::string> LineTails(const std::string& log, const std::string& label)
{
    std::vector<std::string> tails;
    // The search goes on one character after the last hit, so a label that occurs twice in a line
    // gives two entries. No hit gives an empty vector.
    for (size_t at = log.find(label); at != std::string::npos; at = log.find(label, at + 1)) {
        const size_t end = log.find_first_of("\r\n", at);
        // The tail runs from the end of the label to the line break, which is left out. With the
        // label of 4 characters at 10 and the break at 20, it takes 20 - 10 - 4 = 6 characters
        // from position 14. A last line without a break is taken to the end of the log.
        tails.push_back(log.substr(at + label.size(), end == std::string::npos ? std::string::npos : end - at - label.size()));
    }
    return tails;
}
}  // namespace

TEST(ZavCcdPlanGuard, StopEndsACaptureWhoseCameraLostTheImageAndTheClientFindsZavIdle)
{
    TempFolder folder;
    SmallCameraDrivers drivers(folder);
    // The camera offers both ways to end an exposure early; the test expects Stop to lead to
    // exactly one AbortExposure call.
    drivers.Knob("CanStopExposure", "1");
    drivers.Knob("CanAbortExposure", "1");
    ChildProcess zav;
    // ZAV is given a plan, but it is never chosen: the capture comes from the API client.
    const CcdScreen screen = StartOnTheSimulatedCcd(zav, folder, CcdPlans("Unused", CcdStep("1", 1)));
    ASSERT_NE(screen.panel, nullptr);
    ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(PanelUnlocked(screen)); }, 20000))
        << PanelUnlocked(screen).message();
    // The client stays connected: its going would make ZAV idle by itself.
    ApiConnection client(kApiPort);
    ASSERT_TRUE(client.IsOpen());
    ASSERT_EQ(client.Ask("C11"), "ROK");
    ASSERT_TRUE(WaitFor([&] { return JournalCount(drivers.Journal(), "CALL StartExposure") == 1; }, 20000));
    // The driver loses the exposure: every ImageReady read fails from now on.
    drivers.Knob("Fail.ImageReady", "0x80004005");
    // Repeated reads show that ZAV goes on polling although the driver fails, so the capture would
    // not end without Stop.
    ASSERT_TRUE(WaitFor([&] { return JournalCount(drivers.Journal(), "GET ImageReady") >= 3; }, 20000));
    EXPECT_EQ(client.Ask("S"), "CAP") << "the capture waits for its image";

    DWORD_PTR result = 0;
    ASSERT_NE(SendMessageTimeoutA(screen.panel, WM_COMMAND, MAKEWPARAM(kStop, BN_CLICKED),
                                  reinterpret_cast<LPARAM>(Control(screen, kStop)), SMTO_NORMAL, 20000, &result),
              0);
    EXPECT_TRUE(WaitFor([&] { return static_cast<bool>(PanelUnlocked(screen)); }, 20000))
        << PanelUnlocked(screen).message();
    EXPECT_EQ(client.Ask("S"), "IDL") << "the capture's end makes ZAV idle for the client still connected";
    EXPECT_EQ(JournalCount(drivers.Journal(), "CALL AbortExposure"), 1);
    // The poll has ended: no read of ImageReady comes after the stop.
    const int reads = JournalCount(drivers.Journal(), "GET ImageReady");
    Sleep(1500);
    EXPECT_EQ(JournalCount(drivers.Journal(), "GET ImageReady"), reads);
    client.Close();
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    const std::string log = CameraLog(folder);
    EXPECT_NE(log.find("Stopped"), std::string::npos);
    // The journal holds three or more reads, yet the log must name the failure once, so a long
    // wait does not fill the log with the same line.
    EXPECT_EQ(LineTails(log, "Get ImageReady").size(), 1u) << "a driver that keeps failing is named once";
    EXPECT_EQ(Occurrences(log, "Can't read ImageReady value."), 1);
}

TEST(ZavCcdPlanGuard, StopDuringTheReadoutStoresTheFrameEndsTheCaptureAndTheClientGetsDon)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    SmallCameraDrivers drivers(folder);
    // The camera takes four seconds to read a frame out.
    drivers.Knob("ReadoutMs", "4000");
    ChildProcess zav;
    const CcdScreen screen = StartOnTheSimulatedCcd(zav, folder, CcdPlans("Unused", CcdStep("1", 1)));
    ASSERT_NE(screen.panel, nullptr);
    ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(PanelUnlocked(screen)); }, 20000))
        << PanelUnlocked(screen).message();
    ApiConnection client(kApiPort, 20000);
    ASSERT_TRUE(client.IsOpen());
    // The reply only accepts the request. The end of the capture is reported later by a separate
    // "DON".
    ASSERT_EQ(client.Ask("C11"), "ROK");
    // The exposure is over: ZAV polls for the image while the camera reads it out.
    ASSERT_TRUE(WaitFor([&] { return JournalCount(drivers.Journal(), "GET ImageReady") >= 1; }, 20000));
    EXPECT_EQ(client.Ask("S"), "CAP");

    DWORD_PTR result = 0;
    ASSERT_NE(SendMessageTimeoutA(screen.panel, WM_COMMAND, MAKEWPARAM(kStop, BN_CLICKED),
                                  reinterpret_cast<LPARAM>(Control(screen, kStop)), SMTO_NORMAL, 20000, &result),
              0);
    // "DON" arrives without a request. It is read before the next Ask, which would otherwise find
    // it in place of the status reply.
    EXPECT_EQ(client.Read(), "DON") << "the frame is stored and the client told";
    EXPECT_TRUE(WaitFor([&] { return static_cast<bool>(PanelUnlocked(screen)); }, 20000))
        << PanelUnlocked(screen).message();
    EXPECT_EQ(client.Ask("S"), "IDL");
    EXPECT_EQ(FitFilesBelow(images), 1);
    EXPECT_EQ(FilesBelow(images, "Incomplete_", ".fit"), 0) << "the exposure ran its whole length";
    // Stop came after the exposure, so the readout is left to finish and the frame is kept under
    // its normal name.
    EXPECT_EQ(JournalCount(drivers.Journal(), "CALL AbortExposure"), 0);
    client.Close();
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    const std::string log = CameraLog(folder);
    EXPECT_NE(log.find("Stopped"), std::string::npos);
    // A capture ended by Stop is logged as stopped, not as finished, even though its frame was
    // stored.
    EXPECT_EQ(log.find("Finished Plan"), std::string::npos);
}

TEST(ZavCcdPlanGuard, ACaptureRequestWhileTheDriverSettingsAreOpenIsAnsweredBusy)
{
    TempFolder folder;
    SmallCameraDrivers drivers(folder);
    // The driver's own dialog: its call lets ZAV's messages through for a while.
    drivers.Knob("PumpMs.SetupDialog", "6000");
    ChildProcess zav;
    const CcdScreen screen = StartOnTheSimulatedCcd(zav, folder, CcdPlans("Unused", CcdStep("1", 1)));
    ASSERT_NE(screen.panel, nullptr);
    ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(PanelUnlocked(screen)); }, 20000))
        << PanelUnlocked(screen).message();
    // Shows that ZAV is idle beforehand, so the busy replies below come from the settings command.
    ASSERT_EQ(ApiStatus(kApiPort), "IDL");

    PostMessageA(screen.panel, WM_COMMAND, MAKEWPARAM(kSettings, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Control(screen, kSettings)));
    ASSERT_NE(zav.WaitForWindow("Warning", 20000), nullptr);
    EXPECT_EQ(ApiReply(kApiPort, "C130"), "E03") << "while the warning box is up";
    ASSERT_TRUE(AnswerMessageBox(zav, "Warning", IDOK));
    // The disconnect marks the point where ZAV has left the warning box and is on its way to the
    // driver's dialog. The second request is sent only then, so it tests a different stage from
    // the first.
    ASSERT_TRUE(WaitFor([&] { return JournalCount(drivers.Journal(), "PUT Connected VT_BOOL:0") == 1; }, 20000));
    EXPECT_EQ(ApiReply(kApiPort, "C130"), "E03") << "while the driver's dialog is up";

    EXPECT_TRUE(WaitFor([&] { return JournalCount(drivers.Journal(), "CALL SetupDialog") == 1; }, 20000));
    // Polled, because the dialog call lasts about six seconds and ZAV reports idle only once it is
    // over.
    EXPECT_TRUE(WaitFor([&] { return ApiStatus(kApiPort) == "IDL"; }, 20000));
    // Neither refused request may be carried out later, when the dialog has closed.
    EXPECT_EQ(JournalCount(drivers.Journal(), "StartExposure"), 0);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    EXPECT_EQ(CameraLog(folder).find("Sys:AT"), std::string::npos);
}

TEST(ZavCcdPlanGuard, AShotOfTheShortestExposureExposesTheDriversMinimum)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    SmallCameraDrivers drivers(folder);
    // The lower limit equals the exposure chosen below, so the test works exactly on the edge of
    // the permitted range.
    drivers.Knob("ExposureMin", "0.001");
    drivers.Knob("ExposureMax", "3600");
    ChildProcess zav;
    const CcdScreen screen = StartOnTheSimulatedCcd(zav, folder, CcdPlans("Unused", CcdStep("1", 1)));
    ASSERT_NE(screen.panel, nullptr);
    ASSERT_TRUE(WaitFor([&] { return static_cast<bool>(PanelUnlocked(screen)); }, 20000))
        << PanelUnlocked(screen).message();
    // The text must match the list row exactly, as the row is searched by its whole text.
    ASSERT_TRUE(ChooseRowText(zav, screen, kExposure, "0.001"));
    EXPECT_EQ(WindowText(Control(screen, kExposure)), "Exp: 0.001");

    PostMessageA(screen.view, WM_COMMAND, kViewShoot, 0);
    EXPECT_TRUE(WaitFor([&] { return FitFilesBelow(images) == 1 && static_cast<bool>(PanelUnlocked(screen)); },
                        30000));
    // The journal shows the type and value handed to the driver: the full 0.001 as a double, not
    // rounded to zero or raised to a longer exposure.
    EXPECT_EQ(JournalCount(drivers.Journal(), "CALL StartExposure VT_R8:0.001"), 1);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    EXPECT_EQ(CameraLog(folder).find("Unsupported exposure"), std::string::npos);
}
