// Whole-program tests of what the camera panels' choices change in the picture box and around it: the
// image preview, the focus aid's score, the bulb seconds shared by both panels and the USB shutter
// cable's end at exit. ZAV.exe runs on the simulated camera SDK and the cable stand-ins beside it.
#include <gtest/gtest.h>

#include "CFile.h"
#include "CView.h"
#include "ChildProcess.h"
#include "ZavMessages.h"
#include "ZavProcessSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

namespace {
constexpr int kPictureBoxId = 10016;
constexpr UINT kCmdLiveView = 10012;
constexpr UINT kCmdFocusAid = 10046;
constexpr UINT kPlanChoice = 10004;
constexpr UINT kPreviewChoice = 10020;
constexpr UINT kCcdPreviewChoice = 15020;
constexpr int kDslrBulbSecondsId = 10058;
constexpr int kCcdBulbSecondsId = 15058;
constexpr UINT kCmdShoot = 10015;
constexpr UINT kCmdHistogram = 10047;
constexpr int kBrowserFolderId = 10522;
constexpr int kBrowserFirstId = 10523;
constexpr int kHistogramWhiteDownId = 20406;
constexpr int kPlanetaryMovieModeId = 20306;
constexpr int kToolsCollimationAid = 10051;
constexpr int kToolsMagnifier = 10056;
const COLORREF kPictureBackground = RGB(10, 0, 0);

// The DSLR kind with the site set, images to the PC with the preview `preview`, and one light plan of
// one medium JPEG at 1/100 s.
std::string DslrConfiguration(const char* preview)
{
    return std::string("<?xml version=\"1.0\"?>\n<ZAV>\n<GeneralConfig>\n<AntiVibration>0</AntiVibration>\n"
                       "<ImagePreview>") +
           preview +
           "</ImagePreview>\n<ImageDst>PC</ImageDst>\n<CameraType>0</CameraType>\n"
           "<Latitude>51.5</Latitude>\n<Longitude>0.0</Longitude>\n<SiteName>Here</SiteName>\n"
           "<TimeZone>0.0</TimeZone>\n</GeneralConfig>\n<Plans>\n<LightPlans>\n<Plan>\n<Name>One</Name>\n"
           "<DontDither>1</DontDither>\n<Exposures>\n<Order>1</Order>\n<Exp>1/100</Exp>\n<ISO>400</ISO>\n"
           "<Quality>2</Quality>\n<Pause>0</Pause>\n<Count>1</Count>\n<RunCommand></RunCommand>\n"
           "<WaitCommand>0</WaitCommand>\n<Filter>-1</Filter>\n</Exposures>\n</Plan>\n</LightPlans>\n"
           "<DarkFramePlans>\n</DarkFramePlans>\n<FlatPlans>\n</FlatPlans>\n<BiasPlans>\n</BiasPlans>\n"
           "<FocusPlans>\n</FocusPlans>\n</Plans>\n</ZAV>\n";
}

struct DslrScreen {
    HWND frame = nullptr;
    HWND view = nullptr;
    HWND panel = nullptr;
};

// ZAV started in `folder` with `configuration`, once the saved DSLR kind has connected the simulated
// camera at start-up; all null when a step failed.
DslrScreen StartZavOnTheSimulatedDslr(ChildProcess& zav, const TempFolder& folder, const std::string& configuration)
{
    if (!CFile::WriteAll(folder.File("ZAV.xml").GetString(), configuration.data(), configuration.size()))
        return {};
    HWND frame = StartZav(zav, folder);
    HWND view = frame ? GetDlgItem(frame, AFX_IDW_PANE_FIRST) : nullptr;
    if (!view || !WaitFor([view] { return FindChild(view, "Camera #1") != nullptr; }, 20000))
        return {};
    return {frame, view, FindWindowExA(view, nullptr, nullptr, "Camera")};
}

// Runs the panel's chosen plan once and waits until its frame is stored and the plan has ended.
bool ShootOnce(HWND panel, const std::string& images, int framesBefore)
{
    HWND start = FindWindowExA(panel, nullptr, nullptr, "Start");
    HWND stop = FindWindowExA(panel, nullptr, nullptr, "Stop");
    if (!start || !stop || !WaitFor([start] { return IsWindowEnabled(start) != FALSE; }, 20000))
        return false;
    PostMessageA(panel, WM_COMMAND, MAKEWPARAM(10004, BN_CLICKED), reinterpret_cast<LPARAM>(start));
    return WaitFor([&] { return FramesBelow(images) == framesBefore + 1 && !IsWindowEnabled(stop); }, 30000);
}

// The screen rows of the picture box's middle column that show a picture: every colour but the box's
// own background counts.
int PictureRowsAtMiddle(HWND picture)
{
    RECT rect{};
    GetWindowRect(picture, &rect);
    const int x = (rect.left + rect.right) / 2;
    HDC screen = GetDC(nullptr);
    int rows = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        rows += GetPixel(screen, x, y) != kPictureBackground ? 1 : 0;
    ReleaseDC(nullptr, screen);
    return rows;
}

// The colour on the screen at the centre of a window.
COLORREF ColourAtCentre(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    ReleaseDC(nullptr, screen);
    return colour;
}

// A window of process `processId` holding a control `id`: a top-level one, or a child of `view`.
HWND FindWindowWithControl(DWORD processId, HWND view, int id)
{
    struct Search {
        DWORD processId;
        int id;
        HWND found = nullptr;
    } search{processId, id};
    EnumWindows([](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != s->processId || !GetDlgItem(window, s->id))
            return TRUE;
        s->found = window;
        return FALSE;
    }, reinterpret_cast<LPARAM>(&search));
    if (search.found)
        return search.found;
    return FindChildWhere(view, [id](HWND window) { return GetDlgItem(window, id) != nullptr; });
}

// Opens the planetary window by the tools tab's "Planetary" as the user does; the window once it shows,
// null when the button or the window is missing.
HWND OpenPlanetary(const ChildProcess& zav, HWND view)
{
    HWND button = FindChild(view, "Planetary");
    if (!button)
        return nullptr;
    PostMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    HWND planetary = nullptr;
    WaitFor([&] { return (planetary = FindWindowWithControl(zav.Id(), view, kPlanetaryMovieModeId)); }, 20000);
    return planetary;
}

// The pixels of a screen rectangle in `colour`.
int PixelsOfColour(const RECT& rect, COLORREF colour)
{
    HDC screen = GetDC(nullptr);
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            count += GetPixel(screen, x, y) == colour ? 1 : 0;
    ReleaseDC(nullptr, screen);
    return count;
}

// The first colour other than the picture's background on the screen row `y` from `x0` to `x1`;
// the background itself when there is none.
COLORREF FirstColourOnRow(int y, int x0, int x1)
{
    HDC screen = GetDC(nullptr);
    COLORREF found = kPictureBackground;
    for (int x = x0; x < x1 && found == kPictureBackground; ++x)
        found = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return found;
}

// One FITS header card: the key, then the value right-aligned up to column 30.
std::string FitsCard(const char* key, const char* value)
{
    char card[81] = {};
    snprintf(card, sizeof card, "%-8s= %20s", key, value);
    std::string text = card;
    text.resize(80, ' ');
    return text;
}

// A 16-bit 40 x 30 FITS picture, black but for one bright corner pixel.
bool WriteDarkFits(const std::string& path)
{
    std::string file = FitsCard("SIMPLE", "T") + FitsCard("BITPIX", "16") + FitsCard("NAXIS", "2") +
                       FitsCard("NAXIS1", "40") + FitsCard("NAXIS2", "30");
    file += std::string("END").append(77, ' ');
    file.resize(2880, ' ');
    std::string data(40 * 30 * 2, '\0');
    data[0] = 0x03;  // 1000, big-endian
    data[1] = static_cast<char>(0xE8);
    data.resize(2880, '\0');
    file += data;
    return CFile::WriteAll(path.c_str(), file.data(), file.size());
}

// A 16-bit w x h FITS picture, black but for a bright 100 x 100 square in its middle.
bool WriteFitsWithBrightMiddle(const std::string& path, int w, int h)
{
    std::string file = FitsCard("SIMPLE", "T") + FitsCard("BITPIX", "16") + FitsCard("NAXIS", "2") +
                       FitsCard("NAXIS1", std::to_string(w).c_str()) + FitsCard("NAXIS2", std::to_string(h).c_str());
    file += std::string("END").append(77, ' ');
    file.resize(2880, ' ');
    std::string data(static_cast<size_t>(w) * h * 2, '\0');
    for (int y = h / 2 - 50; y < h / 2 + 50; ++y)
        for (int x = w / 2 - 50; x < w / 2 + 50; ++x) {
            data[(static_cast<size_t>(y) * w + x) * 2] = 0x7F;  // 32767, big-endian
            data[(static_cast<size_t>(y) * w + x) * 2 + 1] = static_cast<char>(0xFF);
        }
    data.resize((data.size() + 2879) / 2880 * 2880, '\0');
    file += data;
    return CFile::WriteAll(path.c_str(), file.data(), file.size());
}

bool IsScoreWithNumber(const std::string& text)
{
    return text.rfind("Score: ", 0) == 0 && text.size() > 7 && isdigit(static_cast<unsigned char>(text[7]));
}
// Downloads go to the folder's "images" and the simulated body delivers JPEGs larger than the picture
// both ways and wider in aspect: fitted, they leave bands above and below; at 1:1 their middle fills the
// whole picture. Holds the profile and environment values while it lives.
struct WideDownloads {
    explicit WideDownloads(const TempFolder& folder)
        : images(std::string(folder.Path().GetString()) + "images\\"),
          scenario(folder.File("scenario.ini").GetString()),
          imagesPath("ImagesPath", images.c_str()),
          scenarioPath("ZAVSIM_SCENARIO", WriteWideJpegScenario(scenario))
    {
    }

    static const std::string& WriteWideJpegScenario(const std::string& path)
    {
        WritePrivateProfileStringA("camera1", "jpegWidth", "3000", path.c_str());
        WritePrivateProfileStringA("camera1", "jpegHeight", "1500", path.c_str());
        return path;
    }

    std::string images;
    std::string scenario;
    ProfileValue imagesPath;
    EnvironmentValue scenarioPath;
};
}  // namespace

TEST(ZavPictureChoices, PreviewChoiceShowsTheNextDownloadAndTheFocusAidTakesItsScore)
{
    TempFolder folder;
    const WideDownloads downloads(folder);
    const std::string& images = downloads.images;
    const std::string cableJournal = folder.File("dsusb.txt").GetString();
    EnvironmentValue cableJournalPath("ZAVSIM_DSUSB_JOURNAL", cableJournal);
    ChildProcess zav;
    const DslrScreen screen = StartZavOnTheSimulatedDslr(zav, folder, DslrConfiguration("Off"));
    ASSERT_NE(screen.panel, nullptr);
    HWND view = screen.view;
    HWND panel = screen.panel;
    HWND picture = GetDlgItem(view, kPictureBoxId);
    ASSERT_NE(picture, nullptr);
    HWND ccd = FindWindowExA(view, nullptr, nullptr, "CCD Camera");
    ASSERT_NE(ccd, nullptr);
    PostMessageA(panel, WM_ZAV_DROPLIST_SELECT, kPlanChoice, 1);

    // Connected with the preview off: the download is stored and not shown.
    ASSERT_TRUE(ShootOnce(panel, images, 0));
    EXPECT_EQ(0, PictureRowsAtMiddle(picture));

    // "On" chosen after connecting: the next download is shown, fitted to the picture's width.
    RECT box{};
    GetClientRect(picture, &box);
    const int height = box.bottom;
    PostMessageA(panel, WM_ZAV_DROPLIST_SELECT, kPreviewChoice, 1);
    ASSERT_TRUE(ShootOnce(panel, images, 1));
    int rows = 0;
    EXPECT_TRUE(WaitFor([&] { rows = PictureRowsAtMiddle(picture); return rows > 0 && rows < height - 20; }, 10000))
        << rows << " picture rows of " << height;

    // "On (1:1)": the next download is shown unscaled, its middle over the whole picture, and the CCD
    // panel shows the same choice.
    PostMessageA(panel, WM_ZAV_DROPLIST_SELECT, kPreviewChoice, 3);
    ASSERT_TRUE(ShootOnce(panel, images, 2));
    EXPECT_TRUE(WaitFor([&] { rows = PictureRowsAtMiddle(picture); return rows >= height - 2; }, 10000))
        << rows << " picture rows of " << height;
    EXPECT_NE(FindChild(ccd, "Image Preview : On (1:1)"), nullptr);
    // A choice in the CCD panel shows in the DSLR panel the same way.
    PostMessageA(ccd, WM_ZAV_DROPLIST_SELECT, kCcdPreviewChoice, 1);
    EXPECT_TRUE(WaitFor([panel] { return FindChild(panel, "Image Preview : On") != nullptr; }, 10000));

    // With live view on, the focus aid's score covers the information area and follows the frames;
    // closing the aid takes it away.
    HWND zoomIn = FindChild(view, "Zoom +");
    ASSERT_NE(zoomIn, nullptr);
    PostMessageA(view, WM_COMMAND, kCmdLiveView, 0);
    ASSERT_TRUE(WaitFor([zoomIn] { return IsWindowEnabled(zoomIn) != FALSE; }, 20000));
    PostMessageA(view, WM_COMMAND, kCmdFocusAid, 0);
    HWND score = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        score = FindChildWhere(view, [](HWND w) { return IsWindowVisible(w) && IsScoreWithNumber(WindowText(w)); });
        return score != nullptr;
    }, 20000));
    PostMessageA(view, WM_COMMAND, kCmdFocusAid, 0);
    if (score) {
        EXPECT_TRUE(WaitFor([score] { return !IsWindowVisible(score); }, 10000));
    }
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    // No cable was chosen: the start-up closed the cable and the exit shut its library down, both in
    // the second library (the one a cable without a kind talks to), and nothing else was called.
    std::string calls = ReadFileBytes(cableJournal.c_str());
    calls.erase(std::remove(calls.begin(), calls.end(), '\r'), calls.end());
    EXPECT_EQ("ShoestringDSUSB2_DLL 2\nShoestringDSUSB2_DLL 9\nShoestringDSUSB2_DLL 2\nShoestringDSUSB2_DLL 9\n", calls);
}

TEST(ZavPictureChoices, BulbSecondsReachTheCcdPanelAndAnOpenCableIsClosedAtExit)
{
    TempFolder folder;
    const std::string journal = folder.File("dsusb.txt").GetString();
    EnvironmentValue cableJournal("ZAVSIM_DSUSB_JOURNAL", journal);
    // The saved long-exposure control opens the DSUSB cable at start-up.
    ProfileValue comPort("COMPort", "DSUSB");
    ProfileValue bulbSeconds("BulbSec", "");
    ChildProcess zav;
    const DslrScreen screen = StartZavOnTheSimulatedDslr(zav, folder, DslrConfiguration("On"));
    ASSERT_NE(screen.panel, nullptr);
    EXPECT_NE(FindChild(screen.panel, "Long Exp. Control : DSUSB"), nullptr);

    // Bulb seconds committed in the DSLR panel show in the CCD panel's field too.
    HWND dslrBulb = GetDlgItem(screen.panel, kDslrBulbSecondsId);
    HWND ccd = FindWindowExA(screen.view, nullptr, nullptr, "CCD Camera");
    ASSERT_NE(dslrBulb, nullptr);
    ASSERT_NE(ccd, nullptr);
    HWND ccdBulb = GetDlgItem(ccd, kCcdBulbSecondsId);
    ASSERT_NE(ccdBulb, nullptr);
    SendMessageA(dslrBulb, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("45"));
    SendMessageA(dslrBulb, EM_SETMODIFY, TRUE, 0);
    SendMessageA(dslrBulb, WM_KILLFOCUS, 0, 0);
    EXPECT_TRUE(WaitFor([ccdBulb] { return EditText(ccdBulb) == "45"; }, 10000)) << EditText(ccdBulb);

    // The exit closes the open cable (close, then the closed notice) and shuts the library down.
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    std::string calls = ReadFileBytes(journal.c_str());
    calls.erase(std::remove(calls.begin(), calls.end(), '\r'), calls.end());
    // The start-up closed the cable before the saved choice opened it.
    EXPECT_EQ(0u, calls.find("ShoestringDSUSB2_DLL 2\nShoestringDSUSB2_DLL 9\nShoestringDSUSB_DLL 1\n")) << calls;
    const size_t opened = calls.find("ShoestringDSUSB_DLL 1\nShoestringDSUSB_DLL 8\nShoestringDSUSB_DLL 10\n");
    ASSERT_NE(opened, std::string::npos) << calls;
    const size_t closed = calls.find("ShoestringDSUSB_DLL 2\nShoestringDSUSB_DLL 9\n", opened);
    EXPECT_NE(closed, std::string::npos) << calls;
    EXPECT_NE(calls.find("ShoestringDSUSB2_DLL 2\nShoestringDSUSB2_DLL 9\n", closed), std::string::npos) << calls;
}

TEST(ZavPictureChoices, ABrowsedFitsFileStaysShownWhenTheCcdHistogramStretchesAgain)
{
    ASSERT_TRUE(ChildProcess::RegisterServer(ChildProcess::BesideMe("zavsim.dll")));
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    // The simulated CCD camera's frames are small and white.
    const std::string drivers = folder.File("zavsim.ini").GetString();
    WritePrivateProfileStringA("Camera", "CameraXSize", "40", drivers.c_str());
    WritePrivateProfileStringA("Camera", "CameraYSize", "30", drivers.c_str());
    WritePrivateProfileStringA("Camera", "Pattern", "const:65535", drivers.c_str());
    EnvironmentValue driverKnobs("ZAVSIM_CONFIG", drivers);
    const std::string browsed = std::string(folder.Path().GetString()) + "browsed";
    ASSERT_TRUE(CreateDirectoryA(browsed.c_str(), nullptr));
    ASSERT_TRUE(WriteDarkFits(browsed + "\\dark.fit"));
    ChildProcess zav;
    const CcdScreen screen = StartZavOnTheSimulatedCcd(zav, folder);
    ASSERT_NE(screen.panel, nullptr);
    HWND frame = screen.frame;
    HWND view = screen.view;
    HWND picture = GetDlgItem(view, kPictureBoxId);
    ASSERT_NE(picture, nullptr);

    // A white frame of the camera, then the dark file from the tools tab's image browser.
    PostMessageA(view, WM_COMMAND, kCmdShoot, 0);
    ASSERT_TRUE(WaitFor([picture] { return ColourAtCentre(picture) == RGB(255, 255, 255); }, 30000));
    HWND tools = FindWindowWithControl(zav.Id(), view, kBrowserFirstId);
    ASSERT_NE(tools, nullptr);
    SendMessageA(GetDlgItem(tools, kBrowserFolderId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(browsed.c_str()));
    PostMessageA(tools, WM_COMMAND, MAKEWPARAM(kBrowserFirstId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(tools, kBrowserFirstId)));
    ASSERT_TRUE(WaitFor([picture] { return ColourAtCentre(picture) == RGB(0, 0, 0); }, 20000))
        << std::hex << ColourAtCentre(picture);

    // The CCD histogram's white point moved: the browsed file is stretched again, not the camera's frame.
    PostMessageA(view, WM_COMMAND, kCmdHistogram, 0);
    HWND histogram = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (histogram = FindWindowWithControl(zav.Id(), view, kHistogramWhiteDownId)); },
                        20000));
    PostMessageA(histogram, WM_COMMAND, MAKEWPARAM(kHistogramWhiteDownId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(histogram, kHistogramWhiteDownId)));
    // The command has been handled once a message sent after it comes back.
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(histogram, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
    EXPECT_FALSE(WaitFor([picture] { return ColourAtCentre(picture) == RGB(255, 255, 255); }, 1000));
    EXPECT_EQ(ColourAtCentre(picture), RGB(0, 0, 0));
    ASSERT_TRUE(ClosesCleanly(zav, frame));
}

TEST(ZavPictureChoices, TheCameraLeavingMovieModeEndsLiveView)
{
    TempFolder folder;
    // An older body, whose mode dial is read when its session opens: movie mode needs no dial check.
    const std::string scenario = folder.File("scenario.ini").GetString();
    WritePrivateProfileStringA("camera1", "description", "Canon EOS 40D", scenario.c_str());
    WritePrivateProfileStringA("camera1", "subType", "0", scenario.c_str());
    EnvironmentValue scenarioPath("ZAVSIM_SCENARIO", scenario);
    ChildProcess zav;
    const DslrScreen screen = StartZavOnTheSimulatedDslr(zav, folder, DslrConfiguration("On"));
    ASSERT_NE(screen.panel, nullptr);
    HWND view = screen.view;
    HWND zoomIn = FindChild(view, "Zoom +");
    HWND liveView = FindChild(view, "Live View");
    ASSERT_NE(zoomIn, nullptr);
    ASSERT_NE(liveView, nullptr);

    // The planetary window's movie mode switches the camera to movie mode and starts live view. (Sent
    // as a command of no control: the button's own press state is the window's to keep.)
    HWND planetary = OpenPlanetary(zav, view);
    ASSERT_NE(planetary, nullptr);
    PostMessageA(planetary, WM_COMMAND, MAKEWPARAM(kPlanetaryMovieModeId, BN_CLICKED), 0);
    ASSERT_TRUE(WaitFor([zoomIn] { return IsWindowEnabled(zoomIn) != FALSE; }, 20000));

    // Switched off again, the camera reports movie mode off: live view ends as its own command ends
    // it, and the Live View command is usable.
    PostMessageA(planetary, WM_COMMAND, MAKEWPARAM(kPlanetaryMovieModeId, BN_CLICKED), 0);
    EXPECT_TRUE(WaitFor([zoomIn] { return IsWindowEnabled(zoomIn) == FALSE; }, 20000));
    EXPECT_TRUE(IsWindowEnabled(liveView));
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}

TEST(ZavPictureChoices, TheMagnifierShowsTheCollimationOverlay)
{
    TempFolder folder;
    ChildProcess zav;
    const DslrScreen screen = StartZavOnTheSimulatedDslr(zav, folder, DslrConfiguration("On"));
    ASSERT_NE(screen.panel, nullptr);
    HWND picture = GetDlgItem(screen.view, kPictureBoxId);
    HWND tools = FindWindowExA(screen.view, nullptr, nullptr, "Tools");
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(tools, nullptr);
    auto toolsCommand = [tools](int id) {
        PostMessageA(tools, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(tools, id)));
    };

    // The collimation aid puts its cross and circles in the middle of the empty picture: the cross's
    // left arm shows the overlay's colour.
    RECT box{};
    GetWindowRect(picture, &box);
    const POINT middle{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    toolsCommand(kToolsCollimationAid);
    ASSERT_TRUE(WaitFor([&] { return FindTopLevel(zav.Id(), "Collimation Aid") != nullptr; }, 20000));
    COLORREF overlay = kPictureBackground;
    ASSERT_TRUE(WaitFor([&] {
        // The 1.5-pixel arm may fall on the row above the middle.
        for (int y = middle.y - 1; y <= middle.y + 1 && overlay == kPictureBackground; ++y)
            overlay = FirstColourOnRow(y, middle.x - 20, middle.x - 8);
        return overlay != kPictureBackground;
    }, 20000));

    toolsCommand(kToolsMagnifier);
    HWND magnifier = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        magnifier = FindTopLevel(zav.Id(), "Magnifier");
        return magnifier && IsWindowVisible(magnifier);
    }, 20000));
    // The magnifier's marker square (74 x 74 from its client point (5, 22)) over the picture's middle;
    // its own repaint after the move is done with before the picture is drawn again.
    SetWindowPos(magnifier, nullptr, middle.x - 42, middle.y - 59, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    DWORD_PTR answer = 0;
    ASSERT_NE(0, SendMessageTimeoutA(magnifier, WM_PAINT, 0, 0, SMTO_NORMAL, 10000, &answer));
    // A repaint of the picture feeds the magnifier last: it shows the picture with its overlays.
    ASSERT_NE(0, SendMessageTimeoutA(picture, WM_PAINT, 0, 0, SMTO_NORMAL, 10000, &answer));

    // The preview's inner part (clear of the marker frame) shows the cross's arms in the overlay's colour.
    POINT topLeft{10, 27};
    ClientToScreen(magnifier, &topLeft);
    const RECT preview{topLeft.x, topLeft.y, topLeft.x + 66, topLeft.y + 66};
    EXPECT_GT(PixelsOfColour(preview, overlay), 20) << std::hex << overlay;
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}

TEST(ZavPictureChoices, TuneOnABodyWithTheDialCheckTakesTheCameraIntoMovieModeFromLiveView)
{
    TempFolder folder;
    // The simulated 60D: movies need the dial at M, where the camera reports it soon after connecting.
    ChildProcess zav;
    const DslrScreen screen = StartZavOnTheSimulatedDslr(zav, folder, DslrConfiguration("On"));
    ASSERT_NE(screen.panel, nullptr);
    HWND view = screen.view;
    HWND zoomIn = FindChild(view, "Zoom +");
    HWND liveView = FindChild(view, "Live View");
    ASSERT_NE(zoomIn, nullptr);
    ASSERT_NE(liveView, nullptr);

    // Live view first, as the user starts it; the planetary window's movie controls then come on.
    PostMessageA(view, WM_COMMAND, kCmdLiveView, 0);
    ASSERT_TRUE(WaitFor([zoomIn] { return IsWindowEnabled(zoomIn) != FALSE; }, 20000));
    HWND planetary = OpenPlanetary(zav, view);
    ASSERT_NE(planetary, nullptr);
    HWND tune = GetDlgItem(planetary, kPlanetaryMovieModeId);
    ASSERT_TRUE(WaitFor([tune] { return IsWindowEnabled(tune) != FALSE; }, 20000));

    // "Tune": the dial is at M, so the camera goes into movie mode with live view running again and the
    // Live View command locked; no error box.
    PostMessageA(planetary, WM_COMMAND, MAKEWPARAM(kPlanetaryMovieModeId, BN_CLICKED), 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(liveView) && IsWindowEnabled(zoomIn); }, 20000));
    EXPECT_EQ(nullptr, FindTopLevel(zav.Id(), "Error"));

    // Released, the camera leaves movie mode: live view ends and the Live View command is back.
    PostMessageA(planetary, WM_COMMAND, MAKEWPARAM(kPlanetaryMovieModeId, BN_CLICKED), 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(zoomIn) && IsWindowEnabled(liveView); }, 20000));
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}

TEST(ZavPictureChoices, TheFirstFitsBrowsedWithoutACcdCameraIsShownFromItsMiddle)
{
    TempFolder folder;
    const WideDownloads downloads(folder);
    const std::string& images = downloads.images;
    const std::string browsed = std::string(folder.Path().GetString()) + "browsed";
    ASSERT_TRUE(CreateDirectoryA(browsed.c_str(), nullptr));
    ASSERT_TRUE(WriteFitsWithBrightMiddle(browsed + "\\middle.fit", 2000, 1500));
    ChildProcess zav;
    const DslrScreen screen = StartZavOnTheSimulatedDslr(zav, folder, DslrConfiguration("On"));
    ASSERT_NE(screen.panel, nullptr);
    HWND view = screen.view;
    HWND picture = GetDlgItem(view, kPictureBoxId);
    ASSERT_NE(picture, nullptr);

    // A DSLR download shown at 1:1 (no CCD camera is connected), then panned by Shift-drags as far as it
    // goes towards its top-left corner.
    PostMessageA(screen.panel, WM_ZAV_DROPLIST_SELECT, kPlanChoice, 1);
    PostMessageA(screen.panel, WM_ZAV_DROPLIST_SELECT, kPreviewChoice, 3);
    ASSERT_TRUE(ShootOnce(screen.panel, images, 0));
    RECT box{};
    GetClientRect(picture, &box);
    ASSERT_TRUE(WaitFor([&] { return PictureRowsAtMiddle(picture) >= box.bottom - 2; }, 10000));
    for (int pan = 0; pan < 6; ++pan) {
        POINT press{20, 20};
        MapWindowPoints(picture, view, &press, 1);
        PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(press.x, press.y));
        PostMessageA(picture, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(box.right - 20, box.bottom - 20));
        PostMessageA(picture, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(box.right - 20, box.bottom - 20));
    }
    DWORD_PTR answer = 0;
    ASSERT_NE(0, SendMessageTimeoutA(picture, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer));

    // The FITS file from the tools tab's image browser starts in its own middle, where its bright square
    // is, and not where the panned download was left.
    HWND tools = FindWindowWithControl(zav.Id(), view, kBrowserFirstId);
    ASSERT_NE(tools, nullptr);
    SendMessageA(GetDlgItem(tools, kBrowserFolderId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(browsed.c_str()));
    PostMessageA(tools, WM_COMMAND, MAKEWPARAM(kBrowserFirstId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(tools, kBrowserFirstId)));
    // The click has been handled once a message sent after it comes back; the picture is then drawn again.
    ASSERT_NE(0, SendMessageTimeoutA(tools, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer));
    ASSERT_NE(0, SendMessageTimeoutA(picture, WM_PAINT, 0, 0, SMTO_NORMAL, 10000, &answer));
    EXPECT_TRUE(WaitFor([picture] {
        const COLORREF centre = ColourAtCentre(picture);
        return centre != RGB(0, 0, 0) && centre != kPictureBackground;
    }, 20000)) << std::hex << ColourAtCentre(picture);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}
