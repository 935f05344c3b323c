// Whole-program tests of what the settings dialog, the object browser and the tool windows change on
// the main screen: ZAV.exe on the simulated camera and ASCOM devices, driven as a user would, checked
// by the controls' states, the stored files and the screen.
#include <gtest/gtest.h>

#include "CDC.h"
#include "CGdiObject.h"
#include "CView.h"
#include "ChildProcess.h"
#include "ZavMessages.h"
#include "ZavProcessSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// A shown top-level window of the process with this text, waited for.
HWND WaitForShown(const ChildProcess& zav, const char* text)
{
    HWND window = nullptr;
    WaitFor([&] {
        window = FindTopLevel(zav.Id(), text);
        return window && IsWindowVisible(window);
    }, 20000);
    return window && IsWindowVisible(window) ? window : nullptr;
}

// The descendants of `parent` for which `wanted` holds.
std::vector<HWND> Descendants(HWND parent, const std::function<bool(HWND)>& wanted)
{
    struct Search {
        const std::function<bool(HWND)>& wanted;
        std::vector<HWND> found;
    } search{wanted, {}};
    EnumChildWindows(
        parent,
        [](HWND window, LPARAM param) {
            auto* s = reinterpret_cast<Search*>(param);
            if (s->wanted(window))
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindChildById(HWND parent, int id)
{
    const std::vector<HWND> found = Descendants(parent, [id](HWND window) { return GetDlgCtrlID(window) == id; });
    return found.empty() ? nullptr : found.front();
}

// The texts of the edit fields of a panel.
std::vector<std::string> EditTexts(HWND panel)
{
    std::vector<std::string> texts;
    for (HWND edit : Descendants(panel, [](HWND window) {
             char name[16] = {};
             GetClassNameA(window, name, sizeof(name));
             return _stricmp(name, "Edit") == 0;
         }))
        texts.push_back(ControlTextOf(edit));
    return texts;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    for (const std::string& t : texts)
        if (t == text)
            return true;
    return false;
}

// What the screen shows in `rect` (screen coordinates), row by row, as 0x00RRGGBB words.
std::vector<uint32_t> ScreenPixels(const CRect& rect)
{
    std::vector<uint32_t> pixels;
    CClientDC screen(static_cast<CWnd*>(nullptr));
    CDC memory;
    CBitmap bitmap;
    void* bits = nullptr;
    if (rect.IsRectEmpty() || !memory.CreateCompatibleDC(&screen) ||
        !bitmap.CreateDIBSection32(rect.Width(), rect.Height(), &bits))
        return pixels;
    CDC::Selection selected(memory.m_hDC, bitmap.m_hObject);
    if (!memory.BitBlt(0, 0, rect.Width(), rect.Height(), &screen, rect.left, rect.top, SRCCOPY))
        return pixels;
    GdiFlush();
    const auto* words = static_cast<const uint32_t*>(bits);
    pixels.assign(words, words + static_cast<size_t>(rect.Width()) * rect.Height());
    for (uint32_t& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

uint32_t CommonestColour(const std::vector<uint32_t>& pixels)
{
    std::map<uint32_t, int> counts;
    for (uint32_t pixel : pixels)
        ++counts[pixel];
    const auto commonest = std::max_element(counts.begin(), counts.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
    return commonest == counts.end() ? 0 : commonest->first;
}

// What is drawn in the lower half of a window (the picture box's corner text stays in the upper half):
// the pixels that differ from the background (its commonest colour) and their mean x in window
// coordinates (-1 without any).
struct LowerHalf {
    int drawn = 0;
    double meanX = -1;
};

LowerHalf DrawnInLowerHalf(HWND window)
{
    CRect rect;
    GetWindowRect(window, &rect);
    rect.top += rect.Height() / 2;
    const std::vector<uint32_t> pixels = ScreenPixels(rect);
    const uint32_t background = CommonestColour(pixels);
    LowerHalf half;
    double sum = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] != background) {
            sum += static_cast<double>(i % static_cast<size_t>(rect.Width()));
            ++half.drawn;
        }
    }
    if (half.drawn > 0)
        half.meanX = sum / half.drawn;
    return half;
}

// The picture files below `folder` (ending in a backslash) whose name contains `part`; the download's
// temporary storage does not count.
int PicturesBelow(const std::string& folder, const std::string& part = "")
{
    return CountFilesBelow(folder, [&part](const std::string&, const std::string& name) {
        return name.find(part) != std::string::npos;
    });
}

// The DSLR kind with the site set, pictures to the computer without preview, and a light plan of two
// frames of 1/100 s.
const char kDslrXml[] =
    "<?xml version=\"1.0\"?>\n<ZAV>\n<GeneralConfig>\n<AntiVibration>0</AntiVibration>\n"
    "<ImagePreview>Off</ImagePreview>\n<ImageDst>PC</ImageDst>\n<CameraType>0</CameraType>\n"
    "<Latitude>51.5</Latitude>\n<Longitude>0.0</Longitude>\n<SiteName>Here</SiteName>\n<TimeZone>0.0</TimeZone>\n"
    "</GeneralConfig>\n<Plans>\n<LightPlans>\n<Plan>\n<Name>TwoLights</Name>\n<DontDither>1</DontDither>\n"
    "<Exposures>\n<Order>1</Order>\n<Exp>1/100</Exp>\n<ISO>400</ISO>\n<Quality>2</Quality>\n<Pause>0</Pause>\n"
    "<Count>2</Count>\n<RunCommand></RunCommand>\n<WaitCommand>0</WaitCommand>\n<Filter>-1</Filter>\n"
    "</Exposures>\n</Plan>\n</LightPlans>\n<DarkFramePlans>\n</DarkFramePlans>\n<FlatPlans>\n</FlatPlans>\n"
    "<BiasPlans>\n</BiasPlans>\n<FocusPlans>\n</FocusPlans>\n</Plans>\n</ZAV>\n";

// ZAV on the DSLR kind, connected to the simulated camera, with the light plan chosen in the camera
// panel (its Start usable).
struct DslrScreen {
    HWND frame = nullptr;
    HWND view = nullptr;
    HWND camera = nullptr;
    HWND start = nullptr;
    HWND tools = nullptr;
    HWND telescope = nullptr;
};

DslrScreen StartOnTheSimulatedDslr(ChildProcess& zav, const TempFolder& folder, const std::string& xml = kDslrXml)
{
    if (!CFile::WriteAll(folder.File("ZAV.xml").GetString(), xml.data(), xml.size()))
        return {};
    if (!zav.Start(ChildProcess::BesideMe("ZAV.exe"), "", folder.Path().GetString()))
        return {};
    DslrScreen screen;
    screen.frame = zav.WaitForWindow(kFrameCaption, 30000);
    screen.view = screen.frame ? GetDlgItem(screen.frame, AFX_IDW_PANE_FIRST) : nullptr;
    if (!screen.view || !WaitFor([&] { return FindChild(screen.view, "Camera #1") != nullptr; }, 20000))
        return {};
    screen.camera = FindWindowExA(screen.view, nullptr, nullptr, "Camera");
    screen.tools = FindWindowExA(screen.view, nullptr, nullptr, "Tools");
    screen.telescope = FindWindowExA(screen.view, nullptr, nullptr, "Telescope");
    screen.start = screen.camera ? FindWindowExA(screen.camera, nullptr, nullptr, "Start") : nullptr;
    if (!screen.camera || !screen.tools || !screen.telescope || !screen.start)
        return {};
    PostMessageA(screen.camera, WM_ZAV_DROPLIST_SELECT, 10004, 1);
    if (!WaitFor([&] { return IsWindowEnabled(screen.start) != FALSE; }, 20000))
        return {};
    return screen;
}

void ClickStart(const DslrScreen& screen)
{
    PostMessageA(screen.camera, WM_COMMAND, MAKEWPARAM(10004, BN_CLICKED), reinterpret_cast<LPARAM>(screen.start));
}

// The buttons a dialog keeps off while it is open, by name, and whether each is enabled.
std::string ButtonStates(const DslrScreen& screen)
{
    const std::pair<const char*, HWND> buttons[] = {
        {"Start", screen.start},
        {"Edit", FindWindowExA(screen.camera, nullptr, nullptr, "Edit")},
        {"ZAV Settings", GetDlgItem(screen.tools, 10028)},
        {"Objects (tools)", GetDlgItem(screen.tools, 10027)},
        {"Objects (telescope)", FindChildById(screen.telescope, 33400)},
        {"Guide", FindChildById(screen.telescope, 10009)},
    };
    std::string states;
    for (const auto& [name, button] : buttons)
        states += std::string(name) + (button && IsWindowEnabled(button) ? " on; " : " off; ");
    return states;
}

constexpr char kAllOn[] =
    "Start on; Edit on; ZAV Settings on; Objects (tools) on; Objects (telescope) on; Guide on; ";
constexpr char kAllOff[] =
    "Start off; Edit off; ZAV Settings off; Objects (tools) off; Objects (telescope) off; Guide off; ";
}  // namespace

TEST(ZavSettingsResults, SettingsOkSendsTheNextDownloadToTheNewFolderAndGivesTheButtonsBack)
{
    TempFolder folder;
    const std::string before = std::string(folder.Path().GetString()) + "before\\";
    const std::string after = std::string(folder.Path().GetString()) + "after\\";
    ProfileValue imagesPath("ImagesPath", before.c_str());
    ProfileValue focal("FocalL", "800");
    ChildProcess zav;
    const DslrScreen screen = StartOnTheSimulatedDslr(zav, folder);
    ASSERT_NE(screen.view, nullptr);
    EXPECT_EQ(ButtonStates(screen), kAllOn);

    // While the settings are open the buttons they share with the browser and the editor are off.
    PostMessageA(screen.view, WM_COMMAND, 10028, 0);
    HWND settings = WaitForShown(zav, "Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(WaitFor([&] { return ButtonStates(screen) == kAllOff; }, 10000)) << ButtonStates(screen);

    // A new image folder, and a focal length typed but never committed in the tools tab.
    HWND path = FindChildById(settings, 30033);
    ASSERT_NE(path, nullptr);
    SetWindowTextA(path, after.c_str());
    HWND focalEdit = GetDlgItem(screen.tools, 10024);
    ASSERT_NE(focalEdit, nullptr);
    SetWindowTextA(focalEdit, "123");
    ASSERT_TRUE(AnswerDialog(zav, "Settings", IDOK));
    EXPECT_TRUE(WaitFor([&] { return ButtonStates(screen) == kAllOn; }, 10000)) << ButtonStates(screen);
    EXPECT_EQ(ControlTextOf(focalEdit), "800");

    // The connected camera's next pictures land in the new folder, the old one gets none.
    ClickStart(screen);
    EXPECT_TRUE(WaitFor([&] { return PicturesBelow(after) == 2; }, 60000)) << PicturesBelow(after);
    EXPECT_EQ(PicturesBelow(before), 0);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}

namespace {
// The deep-sky catalogue beside the program: one object, the Andromeda galaxy.
const char kObjectsXml[] = "<Objects><Obj><M>M 31</M><NGC>224</NGC><CommonName>Andromeda Galaxy</CommonName>"
                           "<Type>Galaxy</Type><Dist>2500</Dist><Const>Andromeda</Const><AppMag>3.4</AppMag>"
                           "<Size>60</Size><RA>0:42:44.3</RA><DEC>41:16:9</DEC><Desc>x</Desc></Obj></Objects>";

// The page the object browser shows.
HWND ShownPage(HWND browser)
{
    for (HWND child = FindWindowExA(browser, nullptr, "#32770", nullptr); child;
         child = FindWindowExA(browser, child, "#32770", nullptr))
        if (IsWindowVisible(child))
            return child;
    return nullptr;
}
}  // namespace

TEST(ZavSettingsResults, AChosenDeepSkyObjectNamesBothPanelsAndTheNextDslrFilesAndShowsItsOutline)
{
    TempFolder folder;
    ASSERT_TRUE(CFile::WriteAll(folder.File("Objects.xml").GetString(), kObjectsXml, sizeof(kObjectsXml) - 1));
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    ProfileValue focal("FocalL", "800");
    ProfileValue objectName("MainPrefix", "Old");
    // The switch to window mode below is remembered; the next tests start full screen again.
    ProfileValue windowMode("Window", "0");
    ProfileValue windowX("WindowX", nullptr), windowY("WindowY", nullptr);
    ProfileValue windowW("WindowW", nullptr), windowH("WindowH", nullptr);
    ChildProcess zav;
    const DslrScreen screen = StartOnTheSimulatedDslr(zav, folder);
    ASSERT_NE(screen.view, nullptr);
    HWND ccd = FindWindowExA(screen.view, nullptr, nullptr, "CCD Camera");
    ASSERT_NE(ccd, nullptr);
    HWND picture = GetDlgItem(screen.view, 10016);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(Contains(EditTexts(screen.camera), "Old"));
    EXPECT_EQ(DrawnInLowerHalf(picture).drawn, 0);

    // The browser keeps the same buttons off as the settings until a page ends the visit.
    PostMessageA(screen.view, WM_COMMAND, 10027, 0);
    HWND browser = WaitForShown(zav, "Objects Browser");
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(WaitFor([&] { return ButtonStates(screen) == kAllOff; }, 10000)) << ButtonStates(screen);
    HWND page = ShownPage(browser);
    ASSERT_NE(page, nullptr);
    PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(browser); }, 10000));
    EXPECT_TRUE(WaitFor([&] { return ButtonStates(screen) == kAllOn; }, 10000)) << ButtonStates(screen);

    // Both panels name the object; the picture shows its outline (60' on a field of about 96' x 64').
    EXPECT_TRUE(Contains(EditTexts(screen.camera), "M 31"));
    EXPECT_EQ(ControlTextOf(GetDlgItem(ccd, 15021)), "M 31");
    EXPECT_TRUE(WaitFor([&] { return DrawnInLowerHalf(picture).drawn > 200; }, 10000))
        << DrawnInLowerHalf(picture).drawn << " pixels drawn";

    // The DSLR's next pictures carry the name.
    ClickStart(screen);
    EXPECT_TRUE(WaitFor([&] { return PicturesBelow(images, "M 31_") == 2; }, 60000)) << PicturesBelow(images);
    EXPECT_EQ(PicturesBelow(images, "Old"), 0);

    // Window mode makes the picture smaller: the outline is laid out again around the new centre.
    CRect fullScreen;
    GetWindowRect(picture, &fullScreen);
    PostMessageA(screen.view, WM_COMMAND, 10054, 0);
    CRect window;
    EXPECT_TRUE(WaitFor([&] {
        GetWindowRect(picture, &window);
        return window.Width() < fullScreen.Width() - 50;
    }, 10000));
    EXPECT_TRUE(WaitFor([&] {
        GetWindowRect(picture, &window);
        return std::abs(DrawnInLowerHalf(picture).meanX - window.Width() / 2.0) < window.Width() / 20.0;
    }, 10000)) << DrawnInLowerHalf(picture).meanX << " in a picture " << window.Width() << " wide";
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    char saved[64] = {};
    GetPrivateProfileStringA("Zavora", "MainPrefix", "", saved, sizeof(saved), "ZAV.INI");
    EXPECT_STREQ(saved, "M 31");
}

TEST(ZavSettingsResults, DontRememberObjectNameStartsWithEmptyNamesInBothPanels)
{
    TempFolder folder;
    const char xml[] = "<ZAV><GeneralConfig><DontKeepObjectName>1</DontKeepObjectName><Latitude>51.5</Latitude>"
                       "<Longitude>0.0</Longitude><SiteName>Here</SiteName><TimeZone>0.0</TimeZone></GeneralConfig>"
                       "<Plans></Plans></ZAV>";
    ASSERT_TRUE(CFile::WriteAll(folder.File("ZAV.xml").GetString(), xml, sizeof(xml) - 1));
    ProfileValue objectName("MainPrefix", "Old");
    ChildProcess zav;
    ASSERT_TRUE(zav.Start(ChildProcess::BesideMe("ZAV.exe"), "", folder.Path().GetString()));
    HWND frame = zav.WaitForWindow(kFrameCaption, 30000);
    ASSERT_NE(frame, nullptr);
    HWND view = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    HWND dslr = FindWindowExA(view, nullptr, nullptr, "Camera");
    HWND ccd = FindWindowExA(view, nullptr, nullptr, "CCD Camera");
    ASSERT_NE(dslr, nullptr);
    ASSERT_NE(ccd, nullptr);
    EXPECT_FALSE(Contains(EditTexts(dslr), "Old"));
    EXPECT_EQ(ControlTextOf(GetDlgItem(ccd, 15021)), "");
    ASSERT_TRUE(ClosesCleanly(zav, frame));
}

namespace {
// The leftmost column (screen x) of the group of drawn columns that ends nearest left of `right`, in the
// rows `top` to `bottom`: gaps narrower than `gap` columns stay inside the group. -1 when nothing is
// drawn there.
int LeftOfDrawnGroup(int right, int top, int bottom, int gap)
{
    const CRect band(0, top, right, bottom);
    const std::vector<uint32_t> pixels = ScreenPixels(band);
    if (pixels.empty())
        return -1;
    const uint32_t background = CommonestColour(pixels);
    auto drawn = [&](int x) {
        for (int y = 0; y < band.Height(); ++y)
            if (pixels[static_cast<size_t>(y) * band.Width() + x] != background)
                return true;
        return false;
    };
    int x = band.Width() - 1;
    while (x >= 0 && !drawn(x))
        --x;
    int left = x;
    for (int blank = 0; x >= 0 && blank < gap; --x) {
        if (drawn(x)) {
            left = x;
            blank = 0;
        } else {
            ++blank;
        }
    }
    return left;
}
}  // namespace

TEST(ZavSettingsResults, AFocuserWithATemperatureShowsItBesideTheClockUntilItDisconnects)
{
    ASSERT_TRUE(ChildProcess::RegisterServer(ChildProcess::BesideMe("zavsim.dll")));
    TempFolder folder;
    const char xml[] = "<ZAV><GeneralConfig><Latitude>51.5</Latitude><Longitude>0.0</Longitude>"
                       "<SiteName>Here</SiteName><TimeZone>0.0</TimeZone></GeneralConfig><Plans></Plans></ZAV>";
    ASSERT_TRUE(CFile::WriteAll(folder.File("ZAV.xml").GetString(), xml, sizeof(xml) - 1));
    // No USB climate sensor is attached: the focuser is the only thermometer.
    const char noSensor[] = "device 0\n";
    ASSERT_TRUE(CFile::WriteAll(folder.File("nosensor.txt").GetString(), noSensor, sizeof(noSensor) - 1));
    const EnvironmentValue rding("ZAV_SIM_RDINGUSB", folder.File("nosensor.txt").GetString());
    const EnvironmentValue hidft("ZAV_SIM_HIDFT", folder.File("nosensor.txt").GetString());
    ProfileValue focuser("Focuser", "ZAVSim.Focuser");
    ChildProcess zav;
    ASSERT_TRUE(zav.Start(ChildProcess::BesideMe("ZAV.exe"), "", folder.Path().GetString()));
    HWND frame = zav.WaitForWindow(kFrameCaption, 30000);
    ASSERT_NE(frame, nullptr);
    HWND view = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    HWND telescope = FindWindowExA(view, nullptr, nullptr, "Telescope");
    HWND help = GetDlgItem(view, 10048);
    ASSERT_NE(telescope, nullptr);
    ASSERT_NE(help, nullptr);
    // The title row, from the help button leftwards: the clock, and with a temperature "T:" and its value.
    CRect row;
    GetWindowRect(help, &row);
    // A look in the middle of a repaint may find nothing drawn (-1): it tells nothing.
    auto groupLeft = [&] { return LeftOfDrawnGroup(row.left, row.top, row.bottom, 45); };
    ASSERT_TRUE(WaitFor([&] { return groupLeft() > 0; }, 10000));
    // The clock draws itself every half second: its whole width is the leftmost of a few looks that
    // found it drawn, spread over more than one of its repaints.
    int clockOnly = row.left;
    int drawnLooks = 0;
    ASSERT_TRUE(WaitFor([&] {
        if (const int left = groupLeft(); left > 0) {
            clockOnly = std::min(clockOnly, left);
            ++drawnLooks;
        }
        if (drawnLooks >= 6)
            return true;
        Sleep(250);
        return false;
    }, 30000)) << "the clock was seen drawn in " << drawnLooks << " looks";

    auto connectFocuser = [&] {
        PostMessageA(telescope, WM_COMMAND, MAKEWPARAM(33026, BN_CLICKED), 0);
    };
    connectFocuser();
    EXPECT_TRUE(WaitFor([&] { return FindChild(telescope, "Disconnect Focuser") != nullptr; }, 20000));
    // The reading reaches the title row within a few ticks of the sensor reader.
    EXPECT_TRUE(WaitFor([&] {
        const int left = groupLeft();
        return left > 0 && left < clockOnly - 40;
    }, 20000)) << groupLeft() << " against " << clockOnly;
    connectFocuser();
    EXPECT_TRUE(WaitFor([&] { return FindChild(telescope, "Connect Focuser") != nullptr; }, 20000));
    EXPECT_TRUE(WaitFor([&] { return groupLeft() >= clockOnly - 5; }, 10000)) << groupLeft() << " against " << clockOnly;
    ASSERT_TRUE(ClosesCleanly(zav, frame));
}

TEST(ZavSettingsResults, TheCollimationAidAndARecordingKeepTheToolsTabsPlanetaryOffWhicheverEndsFirst)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    ChildProcess zav;
    const DslrScreen screen = StartOnTheSimulatedDslr(zav, folder);
    ASSERT_NE(screen.view, nullptr);
    HWND planetaryButton = GetDlgItem(screen.tools, 10050);
    ASSERT_NE(planetaryButton, nullptr);
    EXPECT_TRUE(IsWindowEnabled(planetaryButton));

    // The collimation aid: "Planetary" off while it is open.
    auto toolsCommand = [&](int id) {
        PostMessageA(screen.tools, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(screen.tools, id)));
    };
    toolsCommand(10051);
    ASSERT_NE(WaitForShown(zav, "Collimation Aid"), nullptr);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(planetaryButton); }, 10000));
    toolsCommand(10051);
    EXPECT_TRUE(WaitFor([&] { return FindTopLevel(zav.Id(), "Collimation Aid") == nullptr; }, 10000));
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(planetaryButton) != FALSE; }, 10000));

    // The planetary window: a recording keeps its button off until the last frame is written.
    toolsCommand(10050);
    HWND planetary = WaitForShown(zav, "Planetary");
    ASSERT_NE(planetary, nullptr);
    SetWindowTextA(GetDlgItem(planetary, 20301), "3");
    PostMessageA(planetary, WM_COMMAND, MAKEWPARAM(20302, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(planetary, 20302)));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(planetaryButton); }, 20000));
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(planetaryButton) != FALSE; }, 30000));
    EXPECT_EQ(PicturesBelow(images, "LV_"), 3);

    // The collimation aid opened during a recording keeps the button when the recording ends, and its
    // close gives it back.
    HWND record = GetDlgItem(planetary, 20302);
    SetWindowTextA(GetDlgItem(planetary, 20301), "8");
    PostMessageA(planetary, WM_COMMAND, MAKEWPARAM(20302, BN_CLICKED), reinterpret_cast<LPARAM>(record));
    toolsCommand(10051);
    ASSERT_NE(WaitForShown(zav, "Collimation Aid"), nullptr);
    ASSERT_LT(PicturesBelow(images, "LV_"), 11) << "the recording ended before the aid opened";
    EXPECT_TRUE(WaitFor([&] { return PicturesBelow(images, "LV_") == 11 && WindowText(record) == "Start"; }, 30000));
    EXPECT_FALSE(WaitFor([&] { return IsWindowEnabled(planetaryButton) != FALSE; }, 1000));
    toolsCommand(10051);
    EXPECT_TRUE(WaitFor([&] { return FindTopLevel(zav.Id(), "Collimation Aid") == nullptr; }, 10000));
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(planetaryButton) != FALSE; }, 10000));
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}

TEST(ZavSettingsResults, TheLensControlIsOfferedWithTheDslrAndOpensOnlyInLiveView)
{
    TempFolder folder;
    ChildProcess zav;
    const DslrScreen screen = StartOnTheSimulatedDslr(zav, folder);
    ASSERT_NE(screen.view, nullptr);
    HWND lensButton = GetDlgItem(screen.tools, 10036);
    HWND zoomIn = FindChild(screen.view, "Zoom +");
    ASSERT_NE(lensButton, nullptr);
    ASSERT_NE(zoomIn, nullptr);
    EXPECT_TRUE(IsWindowEnabled(lensButton));
    auto lensShown = [&] {
        HWND lens = FindTopLevel(zav.Id(), "Lens Control");
        return lens && IsWindowVisible(lens);
    };
    auto clickLens = [&] {
        PostMessageA(screen.tools, WM_COMMAND, MAKEWPARAM(10036, BN_CLICKED), reinterpret_cast<LPARAM>(lensButton));
    };

    // Outside live view the click opens nothing; in live view it opens the strip, and the end of live
    // view closes it.
    clickLens();
    PostMessageA(screen.view, WM_COMMAND, 10012, 0);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(zoomIn) != FALSE; }, 20000));
    EXPECT_FALSE(lensShown());
    clickLens();
    EXPECT_TRUE(WaitFor(lensShown, 10000));
    PostMessageA(screen.view, WM_COMMAND, 10012, 0);
    EXPECT_TRUE(WaitFor([&] { return !lensShown(); }, 20000));

    // Without a camera the tools tab offers no lens.
    PostMessageA(screen.view, WM_COMMAND, 10008, 0);
    EXPECT_TRUE(WaitFor([&] { return FindChild(screen.view, "Camera 1") != nullptr; }, 20000));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(lensButton); }, 10000));
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}

TEST(ZavSettingsResults, RecalcShowsTheObjectOutlineOfTheCalculatorsSize)
{
    TempFolder folder;
    ProfileValue focal("FocalL", "800");
    ChildProcess zav;
    const DslrScreen screen = StartOnTheSimulatedDslr(zav, folder);
    ASSERT_NE(screen.view, nullptr);
    HWND picture = GetDlgItem(screen.view, 10016);
    HWND size = GetDlgItem(screen.tools, 10025);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(DrawnInLowerHalf(picture).drawn, 0);
    // The connected body's field at 800 mm is about 96' x 64'; an object of 60' fills most of it.
    SetWindowTextA(size, "60");
    PostMessageA(screen.tools, WM_COMMAND, MAKEWPARAM(10026, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(screen.tools, 10026)));
    EXPECT_TRUE(WaitFor([&] { return DrawnInLowerHalf(picture).drawn > 200; }, 10000))
        << DrawnInLowerHalf(picture).drawn << " pixels drawn";
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}

namespace {
// The camera panel's step list asks for the plans editor with a double click, whatever Edit's state.
HWND OpenEditorFromStepList(const ChildProcess& zav, const DslrScreen& screen)
{
    PostMessageA(screen.camera, WM_COMMAND, MAKEWPARAM(10007, 0), 0);
    return WaitForShown(zav, "Plans Editor");
}

// The tools tab's "Objects" opens the object browser.
HWND OpenObjectBrowser(const ChildProcess& zav, const DslrScreen& screen)
{
    PostMessageA(screen.view, WM_COMMAND, 10027, 0);
    return WaitForShown(zav, "Objects Browser");
}

// Cancel on the browser's shown page hides it; true once it is gone from the screen.
bool CancelObjectBrowser(HWND browser)
{
    HWND page = ShownPage(browser);
    if (!page)
        return false;
    PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return WaitFor([&] { return !IsWindowVisible(browser); }, 10000);
}

constexpr char kGuideSettingsOnly[] =
    "Start off; Edit off; ZAV Settings on; Objects (tools) off; Objects (telescope) off; Guide off; ";
}  // namespace

TEST(ZavSettingsResults, ThePlansEditorHoldsItsButtonsUntilTheLastWindowOverThemCloses)
{
    TempFolder folder;
    ChildProcess zav;
    const DslrScreen screen = StartOnTheSimulatedDslr(zav, folder);
    ASSERT_NE(screen.view, nullptr);

    // The editor alone keeps the openers of the other windows off too, and gives everything back.
    PostMessageA(screen.camera, WM_COMMAND, MAKEWPARAM(10007, BN_CLICKED),
                 reinterpret_cast<LPARAM>(FindWindowExA(screen.camera, nullptr, nullptr, "Edit")));
    ASSERT_NE(WaitForShown(zav, "Plans Editor"), nullptr);
    EXPECT_TRUE(WaitFor([&] { return ButtonStates(screen) == kAllOff; }, 10000)) << ButtonStates(screen);
    ASSERT_TRUE(AnswerDialog(zav, "Plans Editor", IDCANCEL));
    EXPECT_TRUE(WaitFor([&] { return ButtonStates(screen) == kAllOn; }, 10000)) << ButtonStates(screen);

    // Guide settings (Shift+Guide), then the editor: closing the guide settings leaves the editor's
    // locks; closing the editor last gives the buttons back.
    {
        HeldShift shift(screen.view);
        ASSERT_TRUE(shift.Attached());
        SendMessageA(screen.view, WM_COMMAND, 10009, 0);
    }
    ASSERT_NE(WaitForShown(zav, "Guiding Settings"), nullptr);
    EXPECT_TRUE(WaitFor([&] { return ButtonStates(screen) == kGuideSettingsOnly; }, 10000)) << ButtonStates(screen);
    ASSERT_NE(OpenEditorFromStepList(zav, screen), nullptr);
    EXPECT_TRUE(WaitFor([&] { return ButtonStates(screen) == kAllOff; }, 10000)) << ButtonStates(screen);
    ASSERT_TRUE(AnswerDialog(zav, "Guiding Settings", IDCANCEL));
    // Whatever came back would come back at once; a second shows that nothing does.
    EXPECT_FALSE(WaitFor([&] { return ButtonStates(screen) != kAllOff; }, 1000)) << ButtonStates(screen);
    ASSERT_TRUE(AnswerDialog(zav, "Plans Editor", IDCANCEL));
    EXPECT_TRUE(WaitFor([&] { return ButtonStates(screen) == kAllOn; }, 10000)) << ButtonStates(screen);

    // The object browser, then the editor: "ZAV Settings" and the rest stay off while the browser is
    // still shown after the editor closed.
    HWND browser = OpenObjectBrowser(zav, screen);
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(OpenEditorFromStepList(zav, screen), nullptr);
    ASSERT_TRUE(AnswerDialog(zav, "Plans Editor", IDCANCEL));
    EXPECT_FALSE(WaitFor([&] { return ButtonStates(screen) != kAllOff; }, 1000)) << ButtonStates(screen);
    EXPECT_TRUE(CancelObjectBrowser(browser));
    EXPECT_TRUE(WaitFor([&] { return ButtonStates(screen) == kAllOn; }, 10000)) << ButtonStates(screen);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}

TEST(ZavSettingsResults, APlanEndingWhileTheObjectBrowserIsShownLeavesItsButtonsOff)
{
    // The light plan takes long enough for the browser to open while it runs.
    std::string xml = kDslrXml;
    const std::string two = "<Count>2</Count>";
    xml.replace(xml.find(two), two.size(), "<Count>40</Count>");
    TempFolder folder;
    ChildProcess zav;
    const DslrScreen screen = StartOnTheSimulatedDslr(zav, folder, xml);
    ASSERT_NE(screen.view, nullptr);
    HWND stop = FindWindowExA(screen.camera, nullptr, nullptr, "Stop");
    ASSERT_NE(stop, nullptr);
    ClickStart(screen);
    ASSERT_TRUE(WaitFor([stop] { return IsWindowEnabled(stop) != FALSE; }, 20000));

    // The browser opens from the tools tab during the plan; the plan's end leaves "ZAV Settings" and
    // the rest to the browser, which gives them back when it closes.
    HWND browser = OpenObjectBrowser(zav, screen);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(IsWindowEnabled(stop)) << "the plan ended before the browser showed";
    EXPECT_TRUE(WaitFor([&] { return ButtonStates(screen) == kAllOff; }, 10000)) << ButtonStates(screen);
    ASSERT_TRUE(WaitFor([stop] { return !IsWindowEnabled(stop); }, 120000));
    EXPECT_FALSE(WaitFor([&] { return ButtonStates(screen) != kAllOff; }, 1000)) << ButtonStates(screen);
    EXPECT_TRUE(CancelObjectBrowser(browser));
    EXPECT_TRUE(WaitFor([&] { return ButtonStates(screen) == kAllOn; }, 10000)) << ButtonStates(screen);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
}
