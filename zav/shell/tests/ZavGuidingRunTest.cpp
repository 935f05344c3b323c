// Plans with the guiding link, run by ZAV.exe on the simulated DSLR, the simulated ASCOM devices and
// the Linux-side fake guiding program, as a user runs them: the plan is chosen and started on the
// camera panel, and the camera log, the stored files, the drivers' journal and the fake guider's
// received bytes tell what happened. Camera time is the stand-ins' scaled time (the simulated DSLR
// runs 100 times faster than its clock says).
// The peers' control connection wants winsock2.h ahead of windows.h.
#include "LinksTestSupport.h"

#include <gtest/gtest.h>

#include "CFile.h"
#include "CMainScreenGeometry.h"
#include "CSocketLibrary.h"
#include "CView.h"
#include "ChildProcess.h"
#include "TempFolder.h"
#include "ZavMessages.h"
#include "ZavProcessSupport.h"

#include <functional>
#include <set>
#include <string>

namespace {

#define REQUIRE_PEERS()                                                        \
    if (!LinkPeers::Available())                                               \
        GTEST_SKIP() << "needs the Linux-side peers (sim/peers/link_peers.py)"

// The site is set, so no reminder box comes; images go to the PC without a preview.
const char kGeneralHead[] = "<?xml version=\"1.0\"?>\n<ZAV>\n<GeneralConfig>\n<AntiVibration>0</AntiVibration>\n"
                            "<ImagePreview>Off</ImagePreview>\n<ImageDst>PC</ImageDst>\n";
const char kSite[] = "<Latitude>51.5</Latitude>\n<Longitude>0.0</Longitude>\n<SiteName>Here</SiteName>\n"
                     "<TimeZone>0.0</TimeZone>\n</GeneralConfig>\n";

// The guiding settings, in the order the configuration is read.
std::string Guiding(int program, bool dither, bool cancel, const std::string& address, int timeMax)
{
    return "<AutoDither>" + std::to_string(dither ? 1 : 0) + "</AutoDither>\n<AutoCancel>" +
           std::to_string(cancel ? 1 : 0) + "</AutoCancel>\n<GuideProgram>" + std::to_string(program) +
           "</GuideProgram>\n<DitherCommand>2</DitherCommand>\n<DitherSettleDistance>70</DitherSettleDistance>\n"
           "<DitherTimeMax>" + std::to_string(timeMax) + "</DitherTimeMax>\n<DitherTimeSettle>0</DitherTimeSettle>\n"
           "<AutoCancelDistance>100</AutoCancelDistance>\n<PhdIpAddress>" + address + "</PhdIpAddress>\n";
}

// One light plan of `count` frames of `exposure`; DSLR steps at ISO 400 and quality "L", CCD steps
// binned 1x1 and with `command` run after each frame.
std::string LightPlan(bool ccd, const char* name, const char* exposure, int count, const std::string& command = "")
{
    std::string step = "<Exposures>\n<Order>1</Order>\n<Exp>" + std::string(exposure) + "</Exp>\n";
    step += ccd ? "<Bin>1x1</Bin>\n" : "<ISO>400</ISO>\n<Quality>2</Quality>\n";
    step += "<Pause>0</Pause>\n<Count>" + std::to_string(count) + "</Count>\n<RunCommand>" + command +
            "</RunCommand>\n<WaitCommand>1</WaitCommand>\n<Filter>-1</Filter>\n</Exposures>\n";
    const std::string plan = "<Plan>\n<Name>" + std::string(name) + "</Name>\n<DontDither>0</DontDither>\n" + step +
                             "</Plan>\n";
    if (ccd)
        return "<Plans>\n</Plans>\n<CCDPlans>\n<CCDLightPlans>\n" + plan + "</CCDLightPlans>\n</CCDPlans>\n</ZAV>\n";
    return "<Plans>\n<LightPlans>\n" + plan + "</LightPlans>\n</Plans>\n</ZAV>\n";
}

// The names of the files stored anywhere below `folder` (ending in a backslash).
std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> names;
    CountFilesBelow(folder, [&names](const std::string&, const std::string& name) {
        names.push_back(name);
        return true;
    });
    return names;
}

// Whether `name` has the shape of `pattern`, where '#' stands for a digit.
bool Shaped(const std::string& name, const std::string& pattern)
{
    if (name.size() != pattern.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (pattern[i] == '#' ? !isdigit(static_cast<unsigned char>(name[i])) : name[i] != pattern[i])
            return false;
    }
    return true;
}

// The text of `log` from the first `from` on, up to the first `to` after it ("" when either is missing).
std::string Between(const std::string& log, const std::string& from, const std::string& to)
{
    const size_t start = log.find(from);
    if (start == std::string::npos)
        return "";
    const size_t end = log.find(to, start);
    return end == std::string::npos ? "" : log.substr(start, end - start);
}

// A ZAV.exe started in a scratch folder with its configuration, and what the test reads of it.
class ZavRun {
public:
    ZavRun() : m_Images(std::string(m_Folder.Path().GetString()) + "images\\"), m_ImagesPath("ImagesPath", m_Images.c_str())
    {
    }

    // Starts ZAV with the configuration `xml`; false when its main window or its camera did not come.
    bool Start(const std::string& xml, bool ccd)
    {
        if (!CFile::WriteAll(m_Folder.File("ZAV.xml").GetString(), xml.data(), xml.size()))
            return false;
        m_Frame = StartZav(m_Zav, m_Folder);
        m_View = m_Frame ? GetDlgItem(m_Frame, AFX_IDW_PANE_FIRST) : nullptr;
        if (!m_View)
            return false;
        m_Panel = FindWindowExA(m_View, nullptr, nullptr, ccd ? "CCD Camera" : "Camera");
        m_PlanId = ccd ? 15004 : 10004;
        const char* connected = ccd ? "Disconnect" : "Camera #1";
        HWND where = ccd ? m_Panel : m_View;
        return m_Panel && WaitFor([where, connected] { return FindChild(where, connected) != nullptr; }, 20000);
    }

    // Chooses the plan of row `row` of the panel's plan choice and presses Start, as the user does.
    bool StartPlan(int row)
    {
        HWND start = FindWindowExA(m_Panel, nullptr, nullptr, "Start");
        if (!start)
            return false;
        PostMessageA(m_Panel, WM_ZAV_DROPLIST_SELECT, m_PlanId, row);
        if (!WaitFor([start] { return IsWindowEnabled(start) != FALSE; }, 20000))
            return false;
        PostMessageA(m_Panel, WM_COMMAND, MAKEWPARAM(m_PlanId, BN_CLICKED), reinterpret_cast<LPARAM>(start));
        HWND stop = FindWindowExA(m_Panel, nullptr, nullptr, "Stop");
        return stop && WaitFor([stop] { return IsWindowEnabled(stop) != FALSE; }, 20000);
    }

    // Waits until the plan has ended (Stop off again) with `files` files stored.
    bool WaitForPlanEnd(size_t files, DWORD timeoutMs = 60000)
    {
        HWND stop = FindWindowExA(m_Panel, nullptr, nullptr, "Stop");
        return stop &&
               WaitFor([&] { return FilesBelow(m_Images).size() >= files && !IsWindowEnabled(stop); }, timeoutMs);
    }

    // Closes ZAV and reads its camera log (the log is the program's until it ends).
    bool Close()
    {
        PostMessageA(m_Frame, WM_CLOSE, 0, 0);
        if (!m_Zav.WaitForExit(20000) || m_Zav.ExitCode() != 0)
            return false;
        m_Log = ReadLog();
        return true;
    }

    std::string ReadLog() const { return File("ZAV_Camera_1.log"); }

    std::string File(const char* name) const
    {
        std::vector<char> bytes;
        if (!CFile::ReadAll(m_Folder.File(name).GetString(), bytes))
            return std::string();
        return std::string(bytes.begin(), bytes.end());
    }

    TempFolder m_Folder;
    std::string m_Images;
    ProfileValue m_ImagesPath;
    ChildProcess m_Zav;
    HWND m_Frame = nullptr;
    HWND m_View = nullptr;
    HWND m_Panel = nullptr;
    UINT m_PlanId = 0;
    std::string m_Log;
};

// The number of connections the fake guider has taken so far.
int GuiderConnections(LinkPeers& peers, const std::string& guider)
{
    const std::string answer = peers.Ask("{\"received\": \"" + guider + "\"}");
    const size_t at = answer.find("connections ");
    return at == std::string::npos ? -1 : std::atoi(answer.c_str() + at + 12);
}

// The top-level window of ZAV that has a child of id `childId`, or null.
HWND FindZavWindowWith(const ChildProcess& zav, UINT childId)
{
    return FindProcessWindow(zav.Id(), [childId](HWND window) { return GetDlgItem(window, childId) != nullptr; });
}
}  // namespace

// A light plan of two 120 s bulb frames on a body whose noise reduction delivers each image 200 s
// after its exposure: PHD Guiding dithers after each frame and the plan goes on when the star has
// settled; both frames are stored. Then a capture request of the API client ("C230") with the default
// ATortillaISO of 0 shoots at the highest ISO of the camera panel's list.
TEST(ZavGuidingRun, DslrPlanDithersBetweenLongFramesAndTheApiShootsAtTheHighestIso)
{
    REQUIRE_PEERS();
    CSocketLibrary sockets;
    LinkPeers peers;
    const std::string guider = peers.StartGuider();
    ASSERT_FALSE(guider.empty());
    ZavRun run;
    const std::string scenario = run.m_Folder.File("scenario.ini").GetString();
    WritePrivateProfileStringA("world", "timeScale", "0.01", scenario.c_str());
    WritePrivateProfileStringA("camera1", "noiseReduction", "200", scenario.c_str());
    EnvironmentValue world("ZAVSIM_SCENARIO", scenario);
    ProfileValue suffix("ImageNameSuffix", "2");
    const std::string xml = kGeneralHead + Guiding(1, true, false, guider, 0) + "<CameraType>0</CameraType>\n" +
                            kSite + LightPlan(false, "Dithered", "120", 2);
    ASSERT_TRUE(run.Start(xml, false));
    ASSERT_TRUE(run.StartPlan(1));
    ASSERT_TRUE(run.WaitForPlanEnd(2));
    // A frame is one name, whatever files (raw, JPEG) its quality gives.
    std::set<std::string> frames;
    for (const std::string& name : FilesBelow(run.m_Images))
        frames.insert(name.substr(0, name.rfind('.')));
    EXPECT_EQ(frames.size(), 2u) << ::testing::PrintToString(frames);

    const UINT port = CMainScreenGeometry::ApiPort(1);
    const int client = peers.ConnectClient("127.0.0.1", port);
    ASSERT_GE(client, 0);
    EXPECT_EQ(peers.Request(client, "C230", 3), "ROK");
    EXPECT_EQ(peers.Read(client, 3, 10000), "DON");
    peers.CloseClient(client);
    ASSERT_TRUE(run.Close());

    const std::string& log = run.m_Log;
    const std::string first = Between(log, "Exp 1/2 :", "Exp 2/2 :");
    EXPECT_NE(first.find("Dithering started."), std::string::npos) << log;
    EXPECT_NE(first.find("Dithering finished."), std::string::npos);
    EXPECT_NE(log.find("Finished Plan - Dithered"), std::string::npos);
    // Each frame's dither: the request of size 2 (the byte 4), then the distance until it settled.
    EXPECT_GE(Occurrences(peers.GuiderReceived(guider), "04"), 2);
    // The API frame: the kind tag of a capture request and the ISO part of the panel's highest ISO.
    int apiFiles = 0;
    for (const std::string& name : FilesBelow(run.m_Images)) {
        if (name.rfind("ATL_", 0) != 0)
            continue;
        ++apiFiles;
        EXPECT_NE(name.find("_ISO3200"), std::string::npos) << name;
    }
    EXPECT_GT(apiFiles, 0);
    EXPECT_EQ(log.find("Unsupported ISO"), std::string::npos);
}

// A guide star that strays as far as AutoCancelDistance during a light bulb frame ends that frame: it
// is stored as incomplete and the plan ends normally.
TEST(ZavGuidingRun, StrayingStarAbortsTheLightBulbFrame)
{
    REQUIRE_PEERS();
    CSocketLibrary sockets;
    LinkPeers peers;
    // Every distance asked for is the abort threshold itself.
    const std::string guider =
        peers.StartGuider(R"({"10": [[100, 0], [100, 0], [100, 0], [100, 0], [100, 0], [100, 0]]})");
    ASSERT_FALSE(guider.empty());
    ZavRun run;
    const std::string xml = kGeneralHead + Guiding(1, false, true, guider, 0) + "<CameraType>0</CameraType>\n" +
                            kSite + LightPlan(false, "LongOne", "3000", 1);
    ASSERT_TRUE(run.Start(xml, false));
    ASSERT_TRUE(run.StartPlan(1));
    // The frame would take 30 s of real time; the first distance poll (after 5 s) ends it.
    ASSERT_TRUE(run.WaitForPlanEnd(1, 20000));
    ASSERT_TRUE(run.Close());

    const std::string& log = run.m_Log;
    EXPECT_NE(log.find("Exposure aborted! PHD reports too big distance from the guide star."), std::string::npos)
        << log;
    EXPECT_NE(log.find("Finished Plan - LongOne"), std::string::npos);
    const std::vector<std::string> files = FilesBelow(run.m_Images);
    ASSERT_FALSE(files.empty());
    for (const std::string& name : files)
        EXPECT_EQ(name.rfind("Incomplete_", 0), 0u) << name;
}

// ZAV's own dithering (GuideProgram 3) with the simulated telescope connected at start-up: after each
// light frame the mount slews by a random offset of the connected body's image scale, and the plan
// goes on when the dither time is up. The open planetary window cannot record meanwhile.
TEST(ZavGuidingRun, OwnDitheringSlewsTheSimulatedMountBetweenFrames)
{
    ASSERT_TRUE(RegisterSimulatedDrivers());
    ZavRun run;
    const std::string journal = run.m_Folder.File("journal.txt").GetString();
    EnvironmentValue journalPath("ZAVSIM_JOURNAL", journal);
    EnvironmentValue knobs("ZAVSIM_CONFIG", run.m_Folder.File("zavsim.ini").GetString());
    ProfileValue scope("Scope", "ZAVSim.Telescope");
    ProfileValue focal("FocalL", "800");
    const std::string xml = kGeneralHead + Guiding(3, true, false, "127.0.0.1", 1) +
                            "<CameraType>0</CameraType>\n<AutoConnScope>1</AutoConnScope>\n" + kSite +
                            LightPlan(false, "OwnDither", "30", 2);
    ASSERT_TRUE(run.Start(xml, false));
    // The planetary window is open: its capture buttons are locked with the plan's controls.
    HWND planetaryButton = FindChild(run.m_View, "Planetary");
    ASSERT_NE(planetaryButton, nullptr);
    PostMessageA(GetParent(planetaryButton), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(planetaryButton), BN_CLICKED),
                 reinterpret_cast<LPARAM>(planetaryButton));
    constexpr UINT kRecordStart = 20302, kVideoStart = 20304, kTune = 20306;
    HWND planetary = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (planetary = FindZavWindowWith(run.m_Zav, kRecordStart)) != nullptr; }, 20000));
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(planetary, kRecordStart)) != FALSE; }, 20000));
    ASSERT_TRUE(run.StartPlan(1));
    // The panel's Stop comes on first; the rest of the lock follows within the same start.
    for (UINT id : {kRecordStart, kVideoStart, kTune})
        EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(planetary, id)) == FALSE; }, 5000)) << id;
    ASSERT_TRUE(run.WaitForPlanEnd(2));
    // The body has live view: recording is offered again.
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(GetDlgItem(planetary, kRecordStart)) != FALSE; }, 5000));
    ASSERT_TRUE(run.Close());

    const std::string& log = run.m_Log;
    EXPECT_EQ(log.find("ZAV can't dither!"), std::string::npos) << log;
    EXPECT_NE(Between(log, "Exp 1/2 :", "Exp 2/2 :").find("Dithering finished."), std::string::npos);
    EXPECT_NE(log.find("Finished Plan - OwnDither"), std::string::npos);
    std::vector<char> bytes;
    ASSERT_TRUE(CFile::ReadAll(journal.c_str(), bytes));
    EXPECT_EQ(Occurrences(std::string(bytes.begin(), bytes.end()), "Telescope CALL SlewToCoordinatesAsync"), 2);
}

// A CCD light plan on the simulated ASCOM camera: the guiding link, closed by the guiding program
// before the start, is connected again by the start and dithers after each frame (the guiding program
// refuses each dither, and the plan goes on all the same); each frame's
// after-frame command is the CCD step's own; the file names carry the time stamp of ImageNamePrefix 1.
TEST(ZavGuidingRun, CcdPlanReconnectsGuidingDithersAndRunsItsOwnCommand)
{
    REQUIRE_PEERS();
    ASSERT_TRUE(RegisterSimulatedDrivers());
    CSocketLibrary sockets;
    LinkPeers peers;
    // The guiding program answers each dither with 0 (it did not dither): the plan goes on once the
    // distance it reports has settled, with no time-out set and no Stop.
    const std::string guider = peers.StartGuider(R"({"04": [[0, 0], [0, 0]]})");
    ASSERT_FALSE(guider.empty());
    ZavRun run;
    const std::string knobFile = run.m_Folder.File("zavsim.ini").GetString();
    WritePrivateProfileStringA("Camera", "CameraXSize", "40", knobFile.c_str());
    WritePrivateProfileStringA("Camera", "CameraYSize", "30", knobFile.c_str());
    EnvironmentValue knobs("ZAVSIM_CONFIG", knobFile);
    ProfileValue prefix("ImageNamePrefix", "1");
    const std::string command = "cmd /c echo %CurrExp%/%TotalCount% %ImageX%x%ImageY% &gt;&gt; ccdafter.txt";
    const std::string xml = kGeneralHead + Guiding(1, true, false, guider, 0) +
                            "<CameraType>1</CameraType>\n<LastCamera>ZAVSim.Camera</LastCamera>\n" + kSite +
                            LightPlan(true, "CcdLights", "1/4", 2, command);
    ASSERT_TRUE(run.Start(xml, true));
    // ZAV connected to the guider at start-up; the guider now closes the connection.
    ASSERT_TRUE(WaitFor([&] { return GuiderConnections(peers, guider) == 1; }, 20000));
    peers.DropGuiderConnections(guider);
    // The log file is ZAV's alone while it runs: ZAV is given a moment to see the close on loopback.
    Sleep(1000);
    ASSERT_TRUE(run.StartPlan(1));
    ASSERT_TRUE(run.WaitForPlanEnd(2));
    ASSERT_TRUE(run.Close());

    EXPECT_EQ(GuiderConnections(peers, guider), 2) << "the start connected the link again";
    const std::string& log = run.m_Log;
    const std::string beforeStart = Between(log, "Connection to PHD Guiding is closed.", "Started Plan - CcdLights");
    EXPECT_NE(beforeStart.find("SP 1"), std::string::npos) << "closed before the start";
    EXPECT_NE(Between(log, "SP 1", "Exp 1/2 :").find("Connected to PHD Guiding."), std::string::npos);
    const std::string first = Between(log, "Exp 1/2 :", "Exp 2/2 :");
    EXPECT_NE(first.find("Dithering started."), std::string::npos) << log;
    EXPECT_NE(first.find("Dithering finished."), std::string::npos);
    EXPECT_NE(first.find("PHD Guiding can't dither: it is not guiding."), std::string::npos);
    EXPECT_NE(log.find("Finished Plan - CcdLights"), std::string::npos);
    EXPECT_EQ(run.File("ccdafter.txt"), "1/2 40x30 \r\n2/2 40x30 \r\n");
    const std::vector<std::string> files = FilesBelow(run.m_Images);
    ASSERT_EQ(files.size(), 2u);
    // The kind tag, the stamp of the setting, then the rest of the name (an object name of the profile
    // may stand between).
    for (const std::string& name : files)
        EXPECT_TRUE(Shaped(name.substr(0, 22), "L_####-##-##_##-##-##_")) << name;
}

// Shift+Guide opens the guide settings: meanwhile the Guide button, the camera panel's Start and Edit
// and the Objects buttons are off; after OK the Guide button's caption follows the new settings and
// the buttons come back.
TEST(ZavGuidingRun, GuideSettingsLockTheButtonsAndSetTheGuideCaption)
{
    ZavRun run;
    const std::string xml = kGeneralHead + Guiding(1, true, false, "127.0.0.1", 0) + "<CameraType>0</CameraType>\n" +
                            kSite + LightPlan(false, "Lights", "30", 1);
    ASSERT_TRUE(run.Start(xml, false));
    HWND guide = FindChild(run.m_View, "Guide [D]");
    ASSERT_NE(guide, nullptr);
    HWND edit = FindWindowExA(run.m_Panel, nullptr, nullptr, "Edit");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(WaitFor([edit] { return IsWindowEnabled(edit) != FALSE; }, 20000));

    constexpr UINT kAutoCancel = 31007;
    HWND dialog = nullptr;
    {
        HeldShift shift(run.m_View);
        PostMessageA(run.m_View, WM_COMMAND, 10009, 0);
        ASSERT_TRUE(WaitFor([&] { return (dialog = FindZavWindowWith(run.m_Zav, kAutoCancel)) != nullptr; }, 20000));
    }
    EXPECT_TRUE(WaitFor([guide] { return IsWindowEnabled(guide) == FALSE; }, 5000));
    EXPECT_FALSE(IsWindowEnabled(edit));
    EXPECT_FALSE(IsWindowEnabled(FindWindowExA(run.m_Panel, nullptr, nullptr, "Start")));

    // Auto cancel on (the list's rows: its heading, "OFF", "ON"), then OK.
    PostMessageA(dialog, WM_ZAV_DROPLIST_SELECT, kAutoCancel, 2);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 20000));
    EXPECT_TRUE(WaitFor([&] { return FindChild(run.m_View, "Guide [D+C]") == guide; }, 20000));
    EXPECT_TRUE(WaitFor([guide, edit] { return IsWindowEnabled(guide) && IsWindowEnabled(edit); }, 5000));
    ASSERT_TRUE(run.Close());
}
