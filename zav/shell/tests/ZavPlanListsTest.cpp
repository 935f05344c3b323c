// The camera panels' plan lists and the plans editor in the whole program: ZAV.exe on the simulated
// ASCOM camera, used as a user would.
#include <gtest/gtest.h>

#include "CFile.h"
#include "ChildProcess.h"
#include "CView.h"
#include "ZavMessages.h"
#include "ZavProcessSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {
constexpr UINT kCcdPlanChoice = 15004;
constexpr UINT kCcdEdit = 15007;
constexpr UINT kEditorPlanChooser = 20001;

// The plan choice's drop-down of a panel: the button whose caption starts with "Plan : ".
HWND PlanChoiceOf(HWND panel)
{
    return FindChildWhere(panel, [](HWND window) {
        return GetDlgCtrlID(window) == static_cast<int>(kCcdPlanChoice) && WindowText(window).rfind("Plan : ", 0) == 0;
    });
}

// The list box in the popup of the drop-down with control id `id` (its popup's list is id + 155).
HWND ListOf(DWORD processId, UINT id)
{
    HWND list = nullptr;
    FindProcessWindow(processId, [id, &list](HWND window) {
        HWND child = FindWindowExA(window, nullptr, "ListBox", nullptr);
        if (child && GetDlgCtrlID(child) == static_cast<int>(id + 155))
            list = child;
        return list != nullptr;
    });
    return list;
}

struct Row {
    std::string text;
    bool heading;
};

std::vector<Row> RowsOf(HWND list)
{
    std::vector<Row> rows;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // Read through the wide call: the text crosses from ZAV's process in that form.
        wchar_t text[128] = {};
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        std::string narrow;
        for (const wchar_t* c = text; *c; ++c)
            narrow += static_cast<char>(*c);
        rows.push_back({narrow, SendMessageA(list, LB_GETITEMDATA, i, 0) == -1});
    }
    return rows;
}

// Chooses a row as the user's click does: the list selects it and the popup tells its button.
void Choose(HWND button, HWND list, int row)
{
    SendMessageA(list, LB_SETCURSEL, row, 0);
    PostMessageA(button, WM_ZAV_DROPLIST_SELECT, row, 0);
}

std::string CcdPlanXml(const char* name, const char* exposure, int count)
{
    return std::string("<Plan><Name>") + name + "</Name><Exposures><Order>1</Order><Exp>" + exposure +
           "</Exp><Bin>1x1</Bin><Pause>0</Pause><Count>" + std::to_string(count) +
           "</Count><RunCommand></RunCommand><WaitCommand>0</WaitCommand><Filter>-1</Filter></Exposures></Plan>";
}

// ZAV on the CCD kind on the simulated camera, with three CCD light plans out of order, a CCD flat plan
// and a DSLR dark plan; no plans of the other CCD types. Its screen once the camera has connected.
CcdScreen StartWithThePlans(ChildProcess& zav, const TempFolder& folder)
{
    const std::string ccdPlans = "<CCDPlans><CCDLightPlans>" + CcdPlanXml("zeta", "10", 3) +
                                 CcdPlanXml("Alpha", "2", 1) + CcdPlanXml("beta", "5", 2) +
                                 "</CCDLightPlans><CCDFlatPlans>" + CcdPlanXml("Sky flats", "1", 4) +
                                 "</CCDFlatPlans></CCDPlans>";
    const std::string dslrPlans = "<DarkFramePlans>" + CcdPlanXml("DslrDark", "2", 1) + "</DarkFramePlans>";
    return StartZavOnTheSimulatedCcd(zav, folder, "", ccdPlans, dslrPlans);
}
}  // namespace

TEST(ZavPlanLists, CcdPlanListShowsEveryHeadingAndTheEditorOpensAndClosesOnTheChosenPlan)
{
    ASSERT_TRUE(ChildProcess::RegisterServer(ChildProcess::BesideMe("zavsim.dll")));
    TempFolder folder;
    ChildProcess zav;
    const CcdScreen screen = StartWithThePlans(zav, folder);
    ASSERT_NE(screen.panel, nullptr);
    HWND frame = screen.frame;
    HWND ccd = screen.panel;

    // Sorted without regard to case under all five headings, an empty type's heading too; the
    // headings carry -1 and the DSLR's plans stay in the DSLR's list.
    HWND choice = PlanChoiceOf(ccd);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(WindowText(choice), "Plan : No selected plan!");
    HWND list = ListOf(zav.Id(), kCcdPlanChoice);
    ASSERT_NE(list, nullptr);
    std::vector<std::string> shown;
    for (const Row& row : RowsOf(list))
        shown.push_back((row.heading ? "#" : "") + row.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"#LIGHT PLANS", "Alpha", "beta", "zeta", "#DARK FRAME PLANS",
                                               "#FLAT FRAME PLANS", "Sky flats", "#BIAS FRAME PLANS",
                                               "#FOCUSING PLANS"}));

    // A choice shows the plan and, with the camera connected, enables Start.
    HWND start = FindWindowExA(ccd, nullptr, nullptr, "Start");
    ASSERT_NE(start, nullptr);
    Choose(choice, list, 3);
    EXPECT_TRUE(WaitFor([choice] { return WindowText(choice) == "Plan : zeta"; }, 10000));
    EXPECT_TRUE(WaitFor([start] { return IsWindowEnabled(start) != FALSE; }, 10000));

    // Edit opens the editor on that plan; OK chooses it again in the refilled list.
    HWND edit = FindWindowExA(ccd, nullptr, nullptr, "Edit");
    ASSERT_NE(edit, nullptr);
    PostMessageA(ccd, WM_COMMAND, MAKEWPARAM(kCcdEdit, BN_CLICKED), reinterpret_cast<LPARAM>(edit));
    HWND editor = zav.WaitForWindow("Plans Editor", 20000);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(WaitFor([editor] { return WindowText(GetDlgItem(editor, kEditorPlanChooser)).find("zeta") !=
                                          std::string::npos; },
                        10000))
        << WindowText(GetDlgItem(editor, kEditorPlanChooser));
    PostMessageA(editor, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitFor([editor] { return !IsWindow(editor) || !IsWindowVisible(editor); }, 20000));
    EXPECT_TRUE(WaitFor([choice] { return WindowText(choice) == "Plan : zeta"; }, 10000));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(RowsOf(list).size(), 9u);
    ASSERT_TRUE(ClosesCleanly(zav, frame));

    // Each choice logged the plan's duration: 3 frames of 10 s with the 5 s download seed each.
    const std::string log = ReadFileBytes(folder.File("ZAV_Camera_1.log"));
    EXPECT_NE(log.find("Plan expected duration : "), std::string::npos);
    EXPECT_NE(log.find("in 3 exposures [Total light 30s (0.5min)]"), std::string::npos) << log;
}

TEST(ZavPlanLists, ANewPlanMadeInTheEditorTakesTheStepLeftInItsFieldsAtOk)
{
    ASSERT_TRUE(ChildProcess::RegisterServer(ChildProcess::BesideMe("zavsim.dll")));
    TempFolder folder;
    ChildProcess zav;
    const CcdScreen screen = StartWithThePlans(zav, folder);
    ASSERT_NE(screen.panel, nullptr);
    HWND frame = screen.frame;
    HWND ccd = screen.panel;
    HWND choice = PlanChoiceOf(ccd);
    ASSERT_NE(choice, nullptr);
    Choose(choice, ListOf(zav.Id(), kCcdPlanChoice), 3);
    ASSERT_TRUE(WaitFor([choice] { return WindowText(choice) == "Plan : zeta"; }, 10000));

    // The editor opens on zeta with its step in the fields; a new flat plan keeps them there.
    HWND edit = FindWindowExA(ccd, nullptr, nullptr, "Edit");
    ASSERT_NE(edit, nullptr);
    PostMessageA(ccd, WM_COMMAND, MAKEWPARAM(kCcdEdit, BN_CLICKED), reinterpret_cast<LPARAM>(edit));
    HWND editor = zav.WaitForWindow("Plans Editor", 20000);
    ASSERT_NE(editor, nullptr);
    HWND chooser = GetDlgItem(editor, kEditorPlanChooser);
    ASSERT_TRUE(WaitFor([chooser] { return WindowText(chooser) == "Plan : zeta"; }, 10000)) << WindowText(chooser);
    HWND rows = ListOf(zav.Id(), kEditorPlanChooser);
    ASSERT_NE(rows, nullptr);
    int addFlat = -1;
    const std::vector<Row> chooserRows = RowsOf(rows);
    for (size_t i = 0; i < chooserRows.size(); ++i)
        if (chooserRows[i].text == "Add New Flat Frames Plan")
            addFlat = static_cast<int>(i);
    ASSERT_GE(addFlat, 0);
    Choose(chooser, rows, addFlat);
    ASSERT_TRUE(WaitFor([chooser] { return WindowText(chooser) == "Plan : Flat Frames Plan (New)"; }, 10000))
        << WindowText(chooser);

    PostMessageA(editor, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitFor([editor] { return !IsWindow(editor) || !IsWindowVisible(editor); }, 20000));
    ASSERT_TRUE(ClosesCleanly(zav, frame));

    // The stored new plan has zeta's step as its first and only one; zeta keeps its own.
    const std::string stored = ReadFileBytes(folder.File("ZAV.xml"));
    const size_t name = stored.find("<Name>Flat Frames Plan (New)</Name>");
    ASSERT_NE(name, std::string::npos) << stored;
    const std::string plan = stored.substr(name, stored.find("</Plan>", name) - name);
    EXPECT_NE(plan.find("<Order>1</Order>"), std::string::npos) << plan;
    EXPECT_NE(plan.find("<Exp>10</Exp>"), std::string::npos) << plan;
    EXPECT_NE(plan.find("<Count>3</Count>"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("<Order>2</Order>"), std::string::npos) << plan;
    const size_t zeta = stored.find("<Name>zeta</Name>");
    ASSERT_NE(zeta, std::string::npos);
    EXPECT_NE(stored.substr(zeta, stored.find("</Plan>", zeta) - zeta).find("<Exp>10</Exp>"), std::string::npos);
}

namespace {
constexpr UINT kToolsCamera = 10023;
constexpr UINT kToolsFocalEdit = 10024;
constexpr UINT kToolsObjects = 10027;
constexpr UINT kToolsFocalProfiles = 10029;
constexpr UINT kProfileChooser = 35001;

std::string FocalSetting()
{
    char value[64] = {};
    GetPrivateProfileStringA("Zavora", "FocalL", "", value, sizeof value, "ZAV.INI");
    return value;
}
}  // namespace

TEST(ZavToolsTab, AFocalLengthProfileLeavesTheSettingAndTheObjectBrowserTakesTheCameraChoicesClicks)
{
    ProfileValue setting("FocalL", "500");
    TempFolder folder;
    const std::string xml =
        "<ZAV><GeneralConfig><Latitude>51.5</Latitude><Longitude>0.0</Longitude><SiteName>Here</SiteName>"
        "<TimeZone>0.0</TimeZone></GeneralConfig><Plans></Plans><FocalLengthProfiles><Profile><Name>Barlow</Name>"
        "<Length>960</Length></Profile></FocalLengthProfiles></ZAV>";
    ASSERT_TRUE(CFile::WriteAll(folder.File("ZAV.xml").GetString(), xml.data(), xml.size()));
    ChildProcess zav;
    ASSERT_TRUE(zav.Start(ChildProcess::BesideMe("ZAV.exe"), "", folder.Path().GetString()));
    HWND frame = zav.WaitForWindow(kFrameCaption, 30000);
    ASSERT_NE(frame, nullptr);
    HWND view = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    HWND tools = FindWindowExA(view, nullptr, nullptr, "Tools");
    ASSERT_NE(tools, nullptr);
    HWND focal = GetDlgItem(tools, kToolsFocalEdit);
    EXPECT_TRUE(WaitFor([focal] { return EditText(focal) == "500"; }, 10000)) << EditText(focal);

    // "..." opens the profiles; choosing the first and OK puts its length into the edit.
    PostMessageA(tools, WM_COMMAND, MAKEWPARAM(kToolsFocalProfiles, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(tools, kToolsFocalProfiles)));
    HWND selector = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        selector = FindProcessWindow(zav.Id(), [](HWND window) {
            return IsWindowVisible(window) && GetDlgItem(window, kProfileChooser) != nullptr;
        });
        return selector != nullptr;
    }, 10000));
    PostMessageA(selector, WM_ZAV_DROPLIST_SELECT, kProfileChooser, 2);
    PostMessageA(selector, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(WaitFor([focal] { return EditText(focal) == "960"; }, 10000)) << EditText(focal);
    EXPECT_EQ(FocalSetting(), "500");

    // While the object browser is up, a click on the camera drop-down leaves its list closed; after
    // the browser's Cancel the click opens it.
    HWND camera = GetDlgItem(tools, kToolsCamera);
    HWND cameraList = ListOf(zav.Id(), kToolsCamera);
    ASSERT_TRUE(camera && cameraList);
    HWND cameraPopup = GetParent(cameraList);
    auto click = [camera] {
        PostMessageA(camera, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageA(camera, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    };
    PostMessageA(tools, WM_COMMAND, MAKEWPARAM(kToolsObjects, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(tools, kToolsObjects)));
    HWND browser = zav.WaitForWindow("Objects Browser", 20000);
    ASSERT_NE(browser, nullptr);
    click();
    // The list would open within moments of the click; two seconds show that it stays closed.
    EXPECT_FALSE(WaitFor([cameraPopup] { return IsWindowVisible(cameraPopup) != FALSE; }, 2000));
    HWND cancel =
        FindChildWhere(browser, [](HWND window) { return IsWindowVisible(window) && WindowText(window) == "Cancel"; });
    ASSERT_NE(cancel, nullptr);
    PostMessageA(GetParent(cancel), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
    ASSERT_TRUE(WaitFor([browser] { return !IsWindowVisible(browser); }, 10000));
    click();
    EXPECT_TRUE(WaitFor([cameraPopup] { return IsWindowVisible(cameraPopup) != FALSE; }, 10000));

    ASSERT_TRUE(ClosesCleanly(zav, frame));
    EXPECT_EQ(FocalSetting(), "500");
}

namespace {
constexpr UINT kDslrPlanChoice = 10004;
constexpr UINT kDslrEdit = 10007;

// Files stored anywhere below `folder` (ending in a backslash); the camera's temporary download folder
// holds what is not stored yet.
int FilesBelow(const std::string& folder)
{
    return CountFilesBelow(folder, [](const std::string&, const std::string&) { return true; });
}

// Ctrl+S released over `window`, with the Ctrl key down in the keyboard state its thread reads.
void CtrlS(HWND window)
{
    const DWORD target = GetWindowThreadProcessId(window, nullptr);
    ASSERT_TRUE(AttachThreadInput(GetCurrentThreadId(), target, TRUE));
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] |= 0x80;
    SetKeyboardState(keys);
    SendMessageA(window, WM_KEYUP, 'S', 0xC01F0001);
    keys[VK_CONTROL] &= ~0x80;
    SetKeyboardState(keys);
    AttachThreadInput(GetCurrentThreadId(), target, FALSE);
}
}  // namespace

TEST(ZavKeyboardShoot, CtrlSShootsOnlyWhileStartIsEnabled)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    const std::string xml =
        "<ZAV><GeneralConfig><AntiVibration>0</AntiVibration><ImagePreview>Off</ImagePreview><ImageDst>PC</ImageDst>"
        "<CameraType>0</CameraType><Latitude>51.5</Latitude><Longitude>0.0</Longitude><SiteName>Here</SiteName>"
        "<TimeZone>0.0</TimeZone></GeneralConfig><Plans><LightPlans><Plan><Name>One</Name><Exposures><Order>1</Order>"
        "<Exp>1/100</Exp><ISO>400</ISO><Quality>2</Quality><Pause>0</Pause><Count>1</Count><RunCommand></RunCommand>"
        "<WaitCommand>0</WaitCommand><Filter>-1</Filter></Exposures></Plan></LightPlans></Plans></ZAV>";
    ASSERT_TRUE(CFile::WriteAll(folder.File("ZAV.xml").GetString(), xml.data(), xml.size()));
    ChildProcess zav;
    ASSERT_TRUE(zav.Start(ChildProcess::BesideMe("ZAV.exe"), "", folder.Path().GetString()));
    HWND frame = zav.WaitForWindow(kFrameCaption, 30000);
    ASSERT_NE(frame, nullptr);
    HWND view = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    ASSERT_TRUE(WaitFor([view] { return FindChild(view, "Camera #1") != nullptr; }, 20000));
    HWND panel = FindWindowExA(view, nullptr, nullptr, "Camera");
    ASSERT_NE(panel, nullptr);
    HWND start = FindWindowExA(panel, nullptr, nullptr, "Start");
    // The status strip, shown or not: its keys are read all the same.
    HWND strip = FindProcessWindow(zav.Id(), [](HWND window) { return WindowText(window) == "ZAV"; });
    ASSERT_TRUE(start && strip);
    PostMessageA(panel, WM_ZAV_DROPLIST_SELECT, kDslrPlanChoice, 1);
    ASSERT_TRUE(WaitFor([start] { return IsWindowEnabled(start) != FALSE; }, 10000));

    // The plans editor open disables Start: Ctrl+S takes no picture.
    PostMessageA(panel, WM_COMMAND, MAKEWPARAM(kDslrEdit, BN_CLICKED), 0);
    HWND editor = zav.WaitForWindow("Plans Editor", 20000);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(WaitFor([start] { return IsWindowEnabled(start) == FALSE; }, 10000));
    CtrlS(strip);
    // A picture would be stored within moments; two seconds show that none comes.
    EXPECT_FALSE(WaitFor([&images] { return FilesBelow(images) > 0; }, 2000));

    // Closed, Start is enabled again and Ctrl+S takes one.
    PostMessageA(editor, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(WaitFor([start] { return IsWindowEnabled(start) != FALSE; }, 10000));
    CtrlS(strip);
    EXPECT_TRUE(WaitFor([&images] { return FilesBelow(images) > 0; }, 20000));
    ASSERT_TRUE(ClosesCleanly(zav, frame));
}
