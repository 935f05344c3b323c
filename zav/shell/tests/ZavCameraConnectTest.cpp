// The camera's connection as the user meets it in ZAV.exe on the stand-ins: what the controls show
// after a connect and a disconnect, the card line during a night, what a failed download leaves, and
// the driver and kind chosen again with Shift held.
#include <gtest/gtest.h>

#include "ZavProcessSupport.h"

#include <ctime>
#include <string>
#include <vector>

namespace {

// What an edit control of another process holds (its window text is only the caption it was made with).
std::string ControlText(HWND control)
{
    char text[MAX_PATH] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &copied);
    return text;
}

// A click on `button` as its parent hears of it.
void Click(HWND button)
{
    PostMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

// ZAV started in `folder` with `xml` as its configuration; its main window, null when it did not show.
HWND StartZavWith(ChildProcess& zav, const TempFolder& folder, const std::string& xml)
{
    if (!CFile::WriteAll(folder.File("ZAV.xml").GetString(), xml.data(), xml.size()))
        return nullptr;
    return StartZav(zav, folder);
}

HWND ViewOf(HWND frame)
{
    return frame ? GetDlgItem(frame, AFX_IDW_PANE_FIRST) : nullptr;
}

constexpr UINT kConnectCommand = 10008;
constexpr UINT kLiveViewCommand = 10012;
constexpr UINT kPlansEditorCommand = 10007;
constexpr int kToolsLensButton = 10036;
constexpr int kToolsSettingsButton = 10028;
constexpr int kToolsCameraDrop = 10023;
constexpr int kToolsPlanetaryButton = 10050;
constexpr int kToolsFolderEdit = 10522;
constexpr int kLensNear3Button = 10030;
constexpr int kViewLastButton = 10019;
constexpr int kDslrPreviewDrop = 10020;
constexpr int kDslrObjectNameEdit = 10021;
constexpr int kCcdObjectNameEdit = 15021;
constexpr int kEosKindButton = 30301;
constexpr int kAscomKindButton = 30302;

const char kSite[] = "<Latitude>51.5</Latitude><Longitude>0.0</Longitude><SiteName>Here</SiteName>"
                     "<TimeZone>0.0</TimeZone>";

// A configuration with the DSLR kind, the site set, `general` (the settings read before the camera
// kind: anti-vibration, preview, destination) and one light plan "Lights" of `count` JPEG frames of
// 1/100 s whose after-frame command is `command` (run and waited for).
std::string DslrConfiguration(const std::string& general, int count = 1, const std::string& command = "")
{
    return "<?xml version=\"1.0\"?>\n<ZAV><GeneralConfig><AntiVibration>0</AntiVibration>" + general +
           "<CameraType>0</CameraType>" + kSite +
           "</GeneralConfig><Plans><LightPlans><Plan><Name>Lights</Name><DontDither>1</DontDither><Exposures>"
           "<Order>1</Order><Exp>1/100</Exp><ISO>400</ISO><Quality>2</Quality><Pause>0</Pause><Count>" +
           std::to_string(count) + "</Count><RunCommand>" + command +
           "</RunCommand><WaitCommand>1</WaitCommand><Filter>-1</Filter></Exposures></Plan></LightPlans>"
           "<DarkFramePlans></DarkFramePlans><FlatPlans></FlatPlans><BiasPlans></BiasPlans><FocusPlans>"
           "</FocusPlans></Plans></ZAV>";
}

// The main screen of a ZAV started on the DSLR kind, once the simulated camera has connected.
struct DslrScreen {
    HWND frame = nullptr;
    HWND view = nullptr;
    HWND panel = nullptr;   // the DSLR panel
    HWND tools = nullptr;   // the tools tab
};

DslrScreen StartOnTheSimulatedDslr(ChildProcess& zav, const TempFolder& folder, const std::string& xml)
{
    DslrScreen screen;
    screen.frame = StartZavWith(zav, folder, xml);
    screen.view = ViewOf(screen.frame);
    if (!screen.view || !WaitFor([&] { return FindChild(screen.view, "Camera #1") != nullptr; }, 20000))
        return {};
    screen.panel = FindWindowExA(screen.view, nullptr, nullptr, "Camera");
    screen.tools = FindWindowExA(screen.view, nullptr, nullptr, "Tools");
    return screen;
}

// Runs the panel's chosen plan (row 1, the only one) and waits until it has ended.
bool RunThePlan(const DslrScreen& screen)
{
    HWND start = FindWindowExA(screen.panel, nullptr, nullptr, "Start");
    HWND stop = FindWindowExA(screen.panel, nullptr, nullptr, "Stop");
    if (!start || !stop)
        return false;
    PostMessageA(screen.panel, WM_ZAV_DROPLIST_SELECT, 10004, 1);
    if (!WaitFor([start] { return IsWindowEnabled(start) != FALSE; }, 20000))
        return false;
    Click(start);
    return WaitFor([stop] { return IsWindowEnabled(stop) != FALSE; }, 20000) &&
           WaitFor([stop, start] { return !IsWindowEnabled(stop) && IsWindowEnabled(start); }, 60000);
}

// What the API server of instance 1 answers to the one-letter request `request` ("" when nothing).
std::string AskApi(char request)
{
    CSocketLibrary sockets;
    CAsyncSocket client;
    if (!sockets.IsStarted() || !client.Create() || !client.Connect("127.0.0.1", 21701))
        return "";
    const DWORD limitMs = 2000;
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limitMs), sizeof(limitMs));
    if (client.Send(&request, 1) != 1)
        return "";
    std::string reply;
    char buffer[512];
    for (int n; (n = client.Receive(buffer, sizeof buffer)) > 0;) {
        reply.append(buffer, static_cast<size_t>(n));
        if (request != 'G')
            break;
    }
    return reply;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool ReadOnly(HWND edit)
{
    return (GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) != 0;
}

// The edit of `panel` with the control id `id` (the DSLR panel's image-destination selector shares the
// object name's id).
HWND EditOf(HWND panel, int id)
{
    HWND edit = nullptr;
    while ((edit = FindWindowExA(panel, edit, "Edit", nullptr)) && GetDlgCtrlID(edit) != id) {
    }
    return edit;
}

}  // namespace

TEST(ZavCameraConnect, LensControlFollowsTheCameraAndStepsTheLensDuringLiveView)
{
    TempFolder folder;
    const std::string sdkLog = folder.File("sdk.log").GetString();
    EnvironmentValue log("ZAVSIM_LOG", sdkLog);
    ChildProcess zav;
    const DslrScreen screen = StartOnTheSimulatedDslr(zav, folder, DslrConfiguration("<ImagePreview>Off</ImagePreview>"));
    ASSERT_NE(screen.tools, nullptr);
    HWND lensButton = GetDlgItem(screen.tools, kToolsLensButton);
    ASSERT_NE(lensButton, nullptr);
    // The connected body's lens can be driven: the tools tab offers the lens strip.
    EXPECT_TRUE(WaitFor([lensButton] { return IsWindowEnabled(lensButton) != FALSE; }, 10000));
    // The image browser looks into tonight's folder of this camera.
    char today[16];
    const time_t now = time(nullptr);
    strftime(today, sizeof today, "\\%Y-%m-%d", localtime(&now));
    HWND folderEdit = GetDlgItem(screen.tools, kToolsFolderEdit);
    ASSERT_NE(folderEdit, nullptr);
    EXPECT_TRUE(WaitFor([&] {
        const std::string browsed = ControlText(folderEdit);
        return browsed.size() > 11 && browsed.compare(browsed.size() - 11, 11, today) == 0;
    }, 10000)) << ControlText(folderEdit);

    // The planetary window's live-view recording can start on this camera.
    PostMessageA(screen.tools, WM_COMMAND, MAKEWPARAM(kToolsPlanetaryButton, BN_CLICKED), 0);
    HWND planetaryStart = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        HWND planetary = FindProcessWindow(zav.Id(), [](HWND window) { return GetDlgItem(window, 20302) != nullptr; });
        planetaryStart = planetary ? GetDlgItem(planetary, 20302) : nullptr;
        return planetaryStart != nullptr;
    }, 10000));
    EXPECT_TRUE(IsWindowEnabled(planetaryStart));

    // In live view the strip opens and its largest step toward near reaches the camera.
    HWND zoomIn = FindChild(screen.view, "Zoom +");
    ASSERT_NE(zoomIn, nullptr);
    PostMessageA(screen.view, WM_COMMAND, kLiveViewCommand, 0);
    ASSERT_TRUE(WaitFor([zoomIn] { return IsWindowEnabled(zoomIn) != FALSE; }, 20000));
    Click(lensButton);
    HWND lens = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (lens = FindTopLevel(zav.Id(), "Lens Control")) != nullptr; }, 10000));
    HWND near3 = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (near3 = GetDlgItem(lens, kLensNear3Button)) != nullptr; }, 10000));
    Click(near3);
    EXPECT_TRUE(WaitFor([&] { return JournalCount(sdkLog, "SendCommand cam=1 cmd=0x103 param=0x3 -> 0x0") == 1; },
                        10000));

    // A disconnect ends live view, which closes the strip, and the buttons go off with the camera.
    PostMessageA(screen.view, WM_COMMAND, kConnectCommand, 0);
    EXPECT_TRUE(WaitFor([&] { return FindChild(screen.view, "Camera 1") != nullptr; }, 20000));
    EXPECT_TRUE(WaitFor([&] { return FindTopLevel(zav.Id(), "Lens Control") == nullptr; }, 10000));
    EXPECT_TRUE(WaitFor([lensButton] { return !IsWindowEnabled(lensButton); }, 10000));
    // The body's white balances went with it, and nothing can be recorded.
    HWND whiteBalance = GetDlgItem(screen.panel, 10043);
    ASSERT_NE(whiteBalance, nullptr);
    EXPECT_TRUE(WaitFor([whiteBalance] { return !IsWindowEnabled(whiteBalance); }, 10000));
    EXPECT_TRUE(WaitFor([planetaryStart] { return !IsWindowEnabled(planetaryStart); }, 10000));
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}

TEST(ZavCameraConnect, CardLineFollowsTheCardThatFillsDuringAPlan)
{
    TempFolder folder;
    // A card with 1 MB free; the frames stay on it.
    const std::string scenario = folder.File("scenario.ini").GetString();
    WritePrivateProfileStringA("camera1", "cardFree", "1048576", scenario.c_str());
    EnvironmentValue world("ZAVSIM_SCENARIO", scenario);
    const std::string sdkLog = folder.File("sdk.log").GetString();
    EnvironmentValue log("ZAVSIM_LOG", sdkLog);
    // Each frame's command writes the card line as the status area shows it at that moment.
    const std::string xml = DslrConfiguration("<ImagePreview>Off</ImagePreview><ImageDst>Cam</ImageDst>", 2,
                                              "cmd /c echo %CamSpace% &gt;&gt; space.txt");
    ChildProcess zav;
    const DslrScreen screen = StartOnTheSimulatedDslr(zav, folder, xml);
    ASSERT_NE(screen.panel, nullptr);
    ASSERT_TRUE(RunThePlan(screen));
    const std::vector<std::string> first = Lines(ReadFileBytes(folder.File("space.txt")));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], "1024.00MB");

    // Once the camera is idle again the card is read anew: the next plan's frames see what the first
    // plan's frames took.
    DeleteFileA(folder.File("space.txt"));
    const int cardReads = JournalCount(sdkLog, "GetVolumeInfo");
    ASSERT_TRUE(WaitFor([&] { return JournalCount(sdkLog, "GetVolumeInfo") > cardReads; }, 10000));
    ASSERT_TRUE(RunThePlan(screen));
    const std::vector<std::string> second = Lines(ReadFileBytes(folder.File("space.txt")));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(second[0], "1024.00MB");
    EXPECT_LT(atof(second[0].c_str()), 1024.0);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}

TEST(ZavCameraConnect, AFailedDownloadShowsNothingNewAndReportsNoNewFile)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    // The second frame's download fails after its first 100 bytes.
    const std::string scenario = folder.File("scenario.ini").GetString();
    for (const auto& [key, value] : {std::pair{"ordinal", "23"}, {"key", "100"}, {"code", "0x29"}, {"item", "IMG_0002.JPG"}})
        WritePrivateProfileStringA("inject1", key, value, scenario.c_str());
    EnvironmentValue world("ZAVSIM_SCENARIO", scenario);
    const std::string sdkLog = folder.File("sdk.log").GetString();
    EnvironmentValue log("ZAVSIM_LOG", sdkLog);
    const std::string xml = DslrConfiguration("<ImagePreview>On</ImagePreview><ImageDst>PC</ImageDst>", 2,
                                              "cmd /c echo %LastFile% &gt;&gt; last.txt");
    ChildProcess zav;
    const DslrScreen screen = StartOnTheSimulatedDslr(zav, folder, xml);
    ASSERT_NE(screen.panel, nullptr);
    ASSERT_TRUE(RunThePlan(screen));

    // The first frame was stored and shown; the second names no file, and the picture box was handed
    // nothing after the failure.
    const std::vector<std::string> last = Lines(ReadFileBytes(folder.File("last.txt")));
    ASSERT_EQ(last.size(), 2u);
    ASSERT_GT(last[0].size(), 2u);
    const std::string stored = last[0].substr(1, last[0].size() - 2);
    EXPECT_NE(GetFileAttributesA(stored.c_str()), INVALID_FILE_ATTRIBUTES) << stored;
    EXPECT_EQ(last[1], "\"\"");
    EXPECT_EQ(JournalCount(sdkLog, "CreateMemoryStreamFromPointer"), 1);

    // The local API knows of no new file, and removing "the last file" leaves the stored frame alone.
    EXPECT_EQ(AskApi('G'), "");
    EXPECT_EQ(AskApi('R'), "E01");
    EXPECT_NE(GetFileAttributesA(stored.c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}

namespace {
// What the simulated driver chooser answers for a camera, in the drivers' knobs of `folder`.
void ChooserAnswers(const TempFolder& folder, const char* driver)
{
    WritePrivateProfileStringA("Chooser", "Camera", driver, folder.File("zavsim.ini").GetString());
}

// Holds Shift while the panel's Connect button is clicked, answers the camera-type dialog (choosing
// the kind of `kindButton` first unless it is 0) and lets Shift go.
bool ShiftConnect(const ChildProcess& zav, HWND panel, int kindButton)
{
    HWND connect = nullptr;
    if (!WaitFor([&] { return (connect = FindChild(panel, "Connect")) && IsWindowEnabled(connect); }, 20000)) {
        ADD_FAILURE() << "no Connect button to click";
        return false;
    }
    HWND dialog = nullptr;
    {
        HeldShift shift(panel);
        if (!shift.Attached()) {
            ADD_FAILURE() << "cannot share ZAV's input";
            return false;
        }
        Click(connect);
        dialog = WaitForCameraTypeDialog(zav);
    }
    if (!dialog) {
        ADD_FAILURE() << "no camera-type dialog";
        return false;
    }
    if (kindButton != 0)
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kindButton, BN_CLICKED), 0);
    return PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0) &&
           WaitFor([dialog] { return !IsWindow(dialog); }, 20000);
}
}  // namespace

TEST(ZavCameraConnect, ShiftConnectChoosesTheKindAndTheAscomDriverAgain)
{
    TempFolder folder;
    ASSERT_TRUE(RegisterSimulatedDrivers());
    SimulatedDrivers drivers(folder);
    ChooserAnswers(folder, "ZAVSim.Camera1");
    ChildProcess zav;
    const DslrScreen screen = StartOnTheSimulatedDslr(zav, folder, DslrConfiguration("<ImagePreview>Off</ImagePreview>"));
    ASSERT_NE(screen.tools, nullptr);
    PostMessageA(screen.view, WM_COMMAND, kPlansEditorCommand, 0);
    HWND editor = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (editor = FindTopLevel(zav.Id(), "Plans Editor")) != nullptr; }, 10000));
    HWND settings = GetDlgItem(screen.tools, kToolsSettingsButton);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(WaitFor([settings] { return !IsWindowEnabled(settings); }, 10000));

    // Connect disconnects the DSLR; Shift+Connect with the ASCOM kind chosen closes the editor of the
    // DSLR's plans, gives its controls back and connects the ASCOM camera the chooser answers.
    PostMessageA(screen.view, WM_COMMAND, kConnectCommand, 0);
    ASSERT_TRUE(WaitFor([&] { return FindChild(screen.view, "Camera 1") != nullptr; }, 20000));
    ASSERT_TRUE(ShiftConnect(zav, screen.panel, kAscomKindButton));
    EXPECT_TRUE(WaitFor([editor] { return !IsWindow(editor); }, 10000));
    EXPECT_TRUE(WaitFor([settings] { return IsWindowEnabled(settings) != FALSE; }, 10000));
    HWND ccd = FindWindowExA(screen.view, nullptr, nullptr, "CCD Camera");
    ASSERT_NE(ccd, nullptr);
    ASSERT_TRUE(WaitFor([ccd] { return FindChild(ccd, "Disconnect") != nullptr; }, 20000));
    EXPECT_EQ(JournalCount(drivers.Journal(), " Choose "), 1);
    // The tools tab names the CCD camera and has no lens to drive.
    HWND cameraDrop = GetDlgItem(screen.tools, kToolsCameraDrop);
    EXPECT_TRUE(WaitFor([cameraDrop] { return WindowText(cameraDrop) == "Camera : CCD Camera"; }, 10000))
        << WindowText(cameraDrop);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(screen.tools, kToolsLensButton)));

    // With that driver saved, Shift+Connect on the same kind runs the chooser again and connects what
    // it answers now, which is saved in its place.
    ChooserAnswers(folder, "ZAVSim.Camera");
    PostMessageA(screen.view, WM_COMMAND, kConnectCommand, 0);
    ASSERT_TRUE(WaitFor([ccd] { return FindChild(ccd, "Connect") != nullptr; }, 20000));
    ASSERT_TRUE(ShiftConnect(zav, ccd, 0));
    EXPECT_TRUE(WaitFor([ccd] { return FindChild(ccd, "Disconnect") != nullptr; }, 20000));
    EXPECT_EQ(JournalCount(drivers.Journal(), " Choose "), 2);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    EXPECT_NE(ReadFileBytes(folder.File("ZAV.xml")).find("<LastCamera>ZAVSim.Camera</LastCamera>"), std::string::npos);
}

TEST(ZavCameraConnect, AKindChangeWithThePlansEditorOpenGivesBothPanelsTheirEditBack)
{
    TempFolder folder;
    ASSERT_TRUE(RegisterSimulatedDrivers());
    SimulatedDrivers drivers(folder);
    ChildProcess zav;
    const CcdScreen screen = StartZavOnTheSimulatedCcd(zav, folder);
    ASSERT_NE(screen.panel, nullptr);
    HWND dslr = FindWindowExA(screen.view, nullptr, nullptr, "Camera");
    HWND ccdEdit = FindChild(screen.panel, "Edit");
    HWND dslrEdit = dslr ? FindChild(dslr, "Edit") : nullptr;
    ASSERT_TRUE(ccdEdit && dslrEdit);
    PostMessageA(screen.view, WM_COMMAND, kPlansEditorCommand, 0);
    HWND editor = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (editor = FindTopLevel(zav.Id(), "Plans Editor")) != nullptr; }, 10000));
    EXPECT_TRUE(WaitFor([ccdEdit] { return !IsWindowEnabled(ccdEdit); }, 10000));

    // Disconnect, then Shift+Connect choosing the DSLR: the CCD plans' editor closes without saving and
    // neither panel's Edit stays held by it.
    PostMessageA(screen.view, WM_COMMAND, kConnectCommand, 0);
    ASSERT_TRUE(WaitFor([&] { return FindChild(screen.panel, "Connect") != nullptr; }, 20000));
    ASSERT_TRUE(ShiftConnect(zav, screen.panel, kEosKindButton));
    EXPECT_TRUE(WaitFor([editor] { return !IsWindow(editor); }, 10000));
    EXPECT_TRUE(WaitFor([dslrEdit] { return IsWindowEnabled(dslrEdit) != FALSE; }, 10000));
    EXPECT_TRUE(WaitFor([ccdEdit] { return IsWindowEnabled(ccdEdit) != FALSE; }, 10000));
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}

TEST(ZavCameraConnect, TheAfterFrameCommandGetsTheFocalLengthAndObjectNameTheScreenShows)
{
    ProfileValue focal("FocalL", "800");
    ProfileValue objectName("MainPrefix", "Old");
    TempFolder folder;
    const std::string xml = DslrConfiguration("<ImagePreview>Off</ImagePreview><ImageDst>PC</ImageDst>", 1,
                                              "cmd /c echo %FocalLen% %Obj% &gt;&gt; macros.txt");
    ChildProcess zav;
    const DslrScreen screen = StartOnTheSimulatedDslr(zav, folder, xml);
    ASSERT_NE(screen.panel, nullptr);
    // What the user sees, neither of it saved: a focal length in the tools tab (as a profile's choice
    // puts it there) and an object name in the camera panel.
    HWND focalEdit = GetDlgItem(screen.tools, 10024);
    HWND nameEdit = EditOf(screen.panel, kDslrObjectNameEdit);
    ASSERT_TRUE(focalEdit && nameEdit);
    SendMessageA(focalEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1200"));
    SendMessageA(nameEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("M 42"));
    ASSERT_TRUE(RunThePlan(screen));
    const std::vector<std::string> lines = Lines(ReadFileBytes(folder.File("macros.txt")));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "1200 M_42");
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}

TEST(ZavCameraConnect, AfterAPlanViewLastComesOnUnlessThePicturesWentToThePcOnly)
{
    // With the preview "Off" ViewLast starts off; the plan's end turns it on for every destination but
    // the PC alone.
    const std::pair<const char*, bool> destinations[] = {{"CamPC", true}, {"PC", false}};
    for (const auto& [destination, viewLast] : destinations) {
        SCOPED_TRACE(destination);
        TempFolder folder;
        ChildProcess zav;
        const DslrScreen screen = StartOnTheSimulatedDslr(
            zav, folder,
            DslrConfiguration(std::string("<ImagePreview>Off</ImagePreview><ImageDst>") + destination + "</ImageDst>"));
        ASSERT_NE(screen.panel, nullptr);
        HWND button = GetDlgItem(screen.view, kViewLastButton);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(IsWindowEnabled(button));
        ASSERT_TRUE(RunThePlan(screen));
        EXPECT_EQ(WaitFor([button] { return IsWindowEnabled(button) != FALSE; }, 5000), viewLast);
        ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    }
}

TEST(ZavCameraConnect, APreviewChosenOnTheDslrTurnsViewLastOnEvenWithThePicturesGoingToThePcOnly)
{
    // The destination holds ViewLast back for the CCD kind only: with the DSLR connected and the pictures
    // going to the PC alone, every preview but "Off" brings it on and "Off" takes it away again.
    TempFolder folder;
    ChildProcess zav;
    const DslrScreen screen = StartOnTheSimulatedDslr(
        zav, folder, DslrConfiguration("<ImagePreview>Off</ImagePreview><ImageDst>PC</ImageDst>"));
    ASSERT_NE(screen.panel, nullptr);
    HWND button = GetDlgItem(screen.view, kViewLastButton);
    HWND preview = GetDlgItem(screen.panel, kDslrPreviewDrop);
    ASSERT_TRUE(button && preview);
    EXPECT_FALSE(IsWindowEnabled(button));

    // Row 0 of the drop-down is its heading; rows 1 to 4 are the previews in their stored order.
    struct Choice {
        int row;
        const char* caption;
        bool viewLast;
    };
    const Choice choices[] = {{1, "Image Preview : On", true},
                              {2, "Image Preview : Off", false},
                              {3, "Image Preview : On (1:1)", true},
                              {2, "Image Preview : Off", false},
                              {4, "Image Preview : On (1:1) Scroll", true}};
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.caption);
        ChooseRow(screen.panel, kDslrPreviewDrop, choice.row);
        EXPECT_TRUE(WaitFor([&] { return WindowText(preview) == choice.caption; }, 10000)) << WindowText(preview);
        EXPECT_TRUE(WaitFor([&] { return (IsWindowEnabled(button) != FALSE) == choice.viewLast; }, 10000));
    }
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}

TEST(ZavCameraConnect, ARunDroppedAtADisconnectLeavesBothObjectNamesEditable)
{
    TempFolder folder;
    ChildProcess zav;
    const DslrScreen screen =
        StartOnTheSimulatedDslr(zav, folder, DslrConfiguration("<ImagePreview>Off</ImagePreview>", 500));
    ASSERT_NE(screen.panel, nullptr);
    HWND ccd = FindWindowExA(screen.view, nullptr, nullptr, "CCD Camera");
    ASSERT_NE(ccd, nullptr);
    HWND names[] = {EditOf(screen.panel, kDslrObjectNameEdit), EditOf(ccd, kCcdObjectNameEdit)};
    ASSERT_TRUE(names[0] && names[1]);
    EXPECT_FALSE(ReadOnly(names[0]) || ReadOnly(names[1]));

    // A long plan starts: both names are locked while it runs.
    HWND start = FindWindowExA(screen.panel, nullptr, nullptr, "Start");
    HWND stop = FindWindowExA(screen.panel, nullptr, nullptr, "Stop");
    ASSERT_TRUE(start && stop);
    PostMessageA(screen.panel, WM_ZAV_DROPLIST_SELECT, 10004, 1);
    ASSERT_TRUE(WaitFor([start] { return IsWindowEnabled(start) != FALSE; }, 20000));
    Click(start);
    ASSERT_TRUE(WaitFor([stop] { return IsWindowEnabled(stop) != FALSE; }, 20000));
    EXPECT_TRUE(WaitFor([&] { return ReadOnly(names[0]) && ReadOnly(names[1]); }, 10000))
        << ReadOnly(names[0]) << ReadOnly(names[1]);

    // The camera goes away under the run: the run is dropped and both names can be typed again.
    PostMessageA(screen.view, WM_COMMAND, kConnectCommand, 0);
    ASSERT_TRUE(WaitFor([&] { return FindChild(screen.view, "Camera 1") != nullptr; }, 20000));
    EXPECT_TRUE(WaitFor([&] { return !ReadOnly(names[0]) && !ReadOnly(names[1]); }, 10000))
        << ReadOnly(names[0]) << ReadOnly(names[1]);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}

TEST(ZavCameraConnect, ARunningMakersUtilityStopsTheConnectAndIsBroughtToTheFront)
{
    TempFolder folder;
    ChildProcess zav;
    const DslrScreen screen =
        StartOnTheSimulatedDslr(zav, folder, DslrConfiguration("<ImagePreview>On</ImagePreview><ImageDst>PC</ImageDst>"));
    ASSERT_NE(screen.view, nullptr);
    PostMessageA(screen.view, WM_COMMAND, kConnectCommand, 0);
    ASSERT_TRUE(WaitFor([&] { return FindChild(screen.view, "Camera 1") != nullptr; }, 20000));

    // The maker's utility, played by a top-level window of this process, is started meanwhile.
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "ZavTestMakersUtility";
    RegisterClassA(&windowClass);
    HWND utility = CreateWindowExA(0, windowClass.lpszClassName, "EOS Utility", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                   240, 120, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(utility, nullptr);
    SetForegroundWindow(screen.frame);

    // The connect finds it and asks for it to be stopped; once the box is answered, the utility is in
    // front, where the user can close it.
    PostMessageA(screen.view, WM_COMMAND, kConnectCommand, 0);
    EXPECT_TRUE(AnswerMessageBox(zav, "Error", IDOK));
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (GetForegroundWindow() != utility && GetTickCount64() < deadline) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        Sleep(10);
    }
    EXPECT_EQ(utility, GetForegroundWindow());
    EXPECT_NE(nullptr, FindChild(screen.view, "Camera 1")) << "the camera stays disconnected";
    DestroyWindow(utility);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}
