// Whole-program runs on a simulated body that reports its lists and current values a few seconds after
// it connects: nothing starts before it has, the user's own quality survives the connect, plans and an
// API client's capture then shoot the settings they asked for, and a setting the body refuses ends the
// plan instead of leaving it waiting, and a body that went and came back during the start's boxes is
// checked again.
#include <gtest/gtest.h>

#include "ZavProcessSupport.h"

#include <dbt.h>

#include <string>

namespace {

// The API client's run uses an instance of its own: other programs on this machine may listen on the
// first instance's port.
constexpr int kApiInstance = 6;
constexpr UINT kApiPort = 21700 + kApiInstance;
constexpr UINT kPlanChoice = 10004;
constexpr int kDarkPlanRow = 4;
constexpr UINT kQualityDrop = 10029;
// The simulated body reports its settings this many real milliseconds after its session opens.
constexpr const char* kBurstDelayMs = "6000";
constexpr const char* kNotReady = "The camera has not reported its settings yet. Please try again in a moment.";

std::string LightPlan(const char* name, int iso, int quality, int count)
{
    return std::string("<Plan><Name>") + name + "</Name><DontDither>1</DontDither><Exposures><Order>1</Order>"
           "<Exp>1/100</Exp><ISO>" + std::to_string(iso) + "</ISO><Quality>" + std::to_string(quality) +
           "</Quality><Pause>0</Pause><Count>" + std::to_string(count) +
           "</Count><RunCommand></RunCommand><WaitCommand>0</WaitCommand><Filter>-1</Filter></Exposures></Plan>";
}

// Images to the PC, no preview, the site set; the light plans "L400" (two JPEG frames at ISO 400, row 1
// of the plan choice) and "R1L800" (one raw frame with its small JPEG at ISO 800, row 2), and the dark
// plan "D800" (one JPEG frame at ISO 800, row 4).
std::string Configuration()
{
    return "<?xml version=\"1.0\"?>\n<ZAV><GeneralConfig><AntiVibration>0</AntiVibration>"
           "<ImagePreview>Off</ImagePreview><ImageDst>PC</ImageDst><CameraType>0</CameraType>"
           "<Latitude>51.5</Latitude><Longitude>0.0</Longitude><SiteName>Here</SiteName><TimeZone>0.0</TimeZone>"
           "</GeneralConfig><Plans><LightPlans>" +
           LightPlan("L400", 400, 2, 2) + LightPlan("R1L800", 800, 6, 1) +
           "</LightPlans><DarkFramePlans>" + LightPlan("D800", 800, 2, 1) + "</DarkFramePlans>"
           "<FlatPlans></FlatPlans><BiasPlans></BiasPlans>"
           "<FocusPlans></FocusPlans></Plans></ZAV>";
}

// The simulated body `instance` (the instance's own camera in the SDK's list) of the scenario file in
// `folder`: ISO 100 and the quality "M" (the user's own) to begin with, its report `delayMs` after the
// connect; ZAV inherits the scenario and the SDK's call log.
class SlowBody {
public:
    explicit SlowBody(const TempFolder& folder, const char* delayMs = kBurstDelayMs, int instance = 1)
        : m_Scenario(folder.File("scenario.ini").GetString()), m_SdkLog(folder.File("sdk.log").GetString()),
          m_World("ZAVSIM_SCENARIO", m_Scenario), m_Log("ZAVSIM_LOG", m_SdkLog)
    {
        const std::string camera = "camera" + std::to_string(instance);
        Set("world", "cameras", std::to_string(instance).c_str());
        Set(camera.c_str(), "burstDelayMs", delayMs);
        Set(camera.c_str(), "iso", "0x48");
        Set(camera.c_str(), "quality", "0x0113FF0F");
    }
    void Set(const char* section, const char* key, const char* value) const
    {
        WritePrivateProfileStringA(section, key, value, m_Scenario.c_str());
    }
    // The SDK calls that contain `text`.
    int Calls(const char* text) const { return JournalCount(m_SdkLog, text); }

private:
    std::string m_Scenario;
    std::string m_SdkLog;
    EnvironmentValue m_World;
    EnvironmentValue m_Log;
};

struct Screen {
    HWND frame = nullptr;
    HWND panel = nullptr;
    HWND start = nullptr;
    HWND stop = nullptr;
};

// ZAV (camera instance `instance`) started in `folder` with the configuration above; its screen once
// the body has connected.
Screen StartConnected(ChildProcess& zav, const TempFolder& folder, int instance = 1)
{
    const std::string xml = Configuration();
    if (!CFile::WriteAll(folder.File("ZAV.xml").GetString(), xml.data(), xml.size()))
        return {};
    Screen screen;
    const std::string number = std::to_string(instance);
    screen.frame = StartZav(zav, folder, number.c_str());
    HWND view = screen.frame ? GetDlgItem(screen.frame, AFX_IDW_PANE_FIRST) : nullptr;
    const std::string label = "Camera #" + number;
    if (!view || !WaitFor([&] { return FindChild(view, label) != nullptr; }, 20000))
        return {};
    screen.panel = FindWindowExA(view, nullptr, nullptr, "Camera");
    screen.start = screen.panel ? FindWindowExA(screen.panel, nullptr, nullptr, "Start") : nullptr;
    screen.stop = screen.panel ? FindWindowExA(screen.panel, nullptr, nullptr, "Stop") : nullptr;
    return screen.stop ? screen : Screen{};
}

// Chooses plan row `row`, waits until Start may be pressed, presses it and waits until the plan ran and
// ended (Stop on, then off).
bool RunPlan(const Screen& screen, int row)
{
    ChooseRow(screen.panel, kPlanChoice, row);
    if (!WaitFor([&] { return IsWindowEnabled(screen.start) != FALSE; }, 20000))
        return false;
    ClickStart(screen.panel, screen.start);
    return WaitFor([&] { return IsWindowEnabled(screen.stop) != FALSE; }, 20000) &&
           WaitFor([&] { return IsWindowEnabled(screen.stop) == FALSE; }, 60000);
}

int StoredFiles(const std::string& images, const char* namePart, const char* extension)
{
    return CountFilesBelow(images, [&](const std::string&, const std::string& name) {
        return name.find(namePart) != std::string::npos && EndsWith(name, extension);
    });
}

}  // namespace

TEST(ZavCameraReady, PlansStartOnlyOnceTheBodyReportedAndShootTheirOwnSettings)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    ProfileValue grouping("FilesGrouping", "1");
    ProfileValue suffix("ImageNameSuffix", "1");
    SlowBody body(folder);
    ChildProcess zav;
    const Screen screen = StartConnected(zav, folder);
    ASSERT_NE(screen.stop, nullptr);

    // Connected, but the body has not reported yet: Start stays off, and a start asked for anyway (the
    // plan chosen, Start pressed at once) is refused.
    ChooseRow(screen.panel, kPlanChoice, 1);
    EXPECT_FALSE(IsWindowEnabled(screen.start));
    ClickStart(screen.panel, screen.start);

    // Once the body has reported, Start comes on; the user's quality was neither reset nor changed.
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(screen.start) != FALSE; }, 30000));
    EXPECT_EQ(body.Calls("SetPropertyData cam=1 id=0x100 "), 0);
    HWND quality = GetDlgItem(screen.panel, kQualityDrop);
    EXPECT_TRUE(WaitFor([quality] { return ControlTextOf(quality) == "Qlty: M"; }, 10000)) << ControlTextOf(quality);
    EXPECT_EQ(FilesBelow(images, "", ".JPG") + FilesBelow(images, "", ".CR2"), 0);

    // Each plan shoots at its own ISO and quality: "L" frames are one JPEG each, the "R1L" frame its raw
    // file with the small JPEG.
    ASSERT_TRUE(RunPlan(screen, 1));
    EXPECT_EQ(StoredFiles(images, "_ISO400", ".JPG"), 2);
    EXPECT_EQ(StoredFiles(images, "", ".CR2"), 0);
    ASSERT_TRUE(RunPlan(screen, 2));
    EXPECT_EQ(StoredFiles(images, "_ISO800", ".CR2"), 1);
    EXPECT_EQ(StoredFiles(images, "_ISO800", ".JPG"), 1);
    EXPECT_EQ(StoredFiles(images, "", ".JPG") + StoredFiles(images, "", ".CR2"), 4);
    EXPECT_GE(body.Calls("id=0x402 param=0 size=4 value=0x58 -> 0x0"), 1);
    EXPECT_GE(body.Calls("id=0x402 param=0 size=4 value=0x60 -> 0x0"), 1);
    EXPECT_GE(body.Calls("id=0x100 param=0 size=4 value=0x1640013 -> 0x0"), 1);
    EXPECT_EQ(body.Calls("value=0xFFFFFFFF"), 0);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));

    const std::string log = CameraLog(folder);
    EXPECT_EQ(Occurrences(log, kNotReady), 1);
    EXPECT_EQ(Occurrences(log, "Started Plan - "), 2);
    EXPECT_EQ(log.find("Unsupported Quality"), std::string::npos);
    EXPECT_EQ(log.find("ISO is changing to -1"), std::string::npos);
    EXPECT_NE(log.find("Finished Plan - R1L800"), std::string::npos);
}

TEST(ZavCameraReady, ApiClientWaitsForTheBodyAndGetsItsFrame)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    SlowBody body(folder, kBurstDelayMs, kApiInstance);
    ChildProcess zav;
    const Screen screen = StartConnected(zav, folder, kApiInstance);
    ASSERT_NE(screen.stop, nullptr);

    // Kept open as a plate-solving program keeps it; a capture on the slow body may take a while.
    ApiConnection client(kApiPort, 60000);
    ASSERT_TRUE(client.IsOpen());
    // No camera to capture with yet.
    EXPECT_EQ(client.Ask("S"), "NCC");
    EXPECT_EQ(client.Ask("C010"), "E02");
    std::string statuses;
    ASSERT_TRUE(WaitFor([&] {
        const std::string status = client.Ask("S");
        statuses += status + " ";
        if (status == "IDL")
            return true;
        Sleep(250);  // a client asks now and then, not in a tight loop
        return false;
    }, 30000)) << statuses;
    EXPECT_EQ(client.Ask("C010"), "ROK");
    EXPECT_EQ(client.Read(), "DON");
    EXPECT_EQ(client.Ask("S"), "IDL");
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));

    const std::string log = ReadFileBytes(folder.File("ZAV_Camera_6.log"));
    EXPECT_NE(log.find("Started Plan - Sys:AstroTortilla"), std::string::npos);
    EXPECT_EQ(log.find("ISO is changing to -1"), std::string::npos);
    EXPECT_EQ(body.Calls("value=0xFFFFFFFF"), 0);
    EXPECT_EQ(StoredFiles(images, "ATL_", ".CR2"), 1);
}

namespace {

// A plan on a body that answers every ISO the program asks for with `code`: the plan ends at once with
// its message, and Start is the user's again.
void RunThePlanOnABodyThatAnswersTheIsoWith(const char* code)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    SlowBody body(folder, "30");
    body.Set("inject1", "ordinal", "10");
    body.Set("inject1", "key", "0x402");
    body.Set("inject1", "code", code);
    body.Set("inject1", "count", "-1");
    ChildProcess zav;
    const Screen screen = StartConnected(zav, folder);
    ASSERT_NE(screen.stop, nullptr);
    ASSERT_TRUE(RunPlan(screen, 1));
    EXPECT_TRUE(IsWindowEnabled(screen.start));
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));

    const std::string log = CameraLog(folder);
    EXPECT_EQ(Occurrences(log, "The camera refused the ISO setting. The plan is stopped."), 1);
    EXPECT_EQ(log.find("Exp 1/2"), std::string::npos);
    EXPECT_EQ(FilesBelow(images, "", ".JPG"), 0);
}

}  // namespace

// Every ISO the program asks for is refused as a value the body does not take.
TEST(ZavCameraReady, ABodyThatRefusesTheIsoEndsThePlan)
{
    RunThePlanOnABodyThatAnswersTheIsoWith("0x60");
}

// Every ISO the program asks for finds the body busy, through all the retries.
TEST(ZavCameraReady, ABodyThatStaysBusyForTheIsoEndsThePlan)
{
    RunThePlanOnABodyThatAnswersTheIsoWith("0x81");
}

// The start's reminder is up while the body switches itself off and is plugged in again: the new
// connection has not reported its settings when the reminder is closed, so the dark plan does not
// start on it.
TEST(ZavCameraReady, ABodyThatCameBackWhileTheStartReminderWasUpIsCheckedAgain)
{
    TempFolder folder;
    const std::string images = std::string(folder.Path().GetString()) + "images\\";
    ProfileValue imagesPath("ImagesPath", images.c_str());
    SlowBody body(folder, "3000");
    // The body goes off after 1000 idle seconds of its scaled time (10 s); the request that would put
    // that off (SendCommand, ordinal 16, command 1) is refused.
    body.Set("camera1", "autoOffSeconds", "1000");
    body.Set("inject1", "ordinal", "16");
    body.Set("inject1", "key", "1");
    body.Set("inject1", "code", "0x81");
    body.Set("inject1", "count", "-1");
    ChildProcess zav;
    const Screen screen = StartConnected(zav, folder);
    ASSERT_NE(screen.stop, nullptr);
    HWND view = GetDlgItem(screen.frame, AFX_IDW_PANE_FIRST);
    ChooseRow(screen.panel, kPlanChoice, kDarkPlanRow);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(screen.start) != FALSE; }, 20000));
    ClickStart(screen.panel, screen.start);
    ASSERT_NE(zav.WaitForWindow("Reminder", 20000), nullptr);

    ASSERT_TRUE(WaitFor([view] { return FindChild(view, "Camera 1") != nullptr; }, 30000));
    // Plugged in again: the system tells the frame of the arrival.
    constexpr WPARAM kArrival = 0x8000;
    DEV_BROADCAST_HDR header{sizeof(DEV_BROADCAST_HDR), DBT_DEVTYP_DEVICEINTERFACE, 0};
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(screen.frame, WM_DEVICECHANGE, kArrival, reinterpret_cast<LPARAM>(&header), SMTO_NORMAL,
                        10000, &answer);
    ASSERT_TRUE(WaitFor([view] { return FindChild(view, "Camera #1") != nullptr; }, 20000));
    ASSERT_TRUE(AnswerMessageBox(zav, "Reminder", IDOK));

    // Once the new connection has reported, Start is on, and nothing ran meanwhile.
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(screen.start) != FALSE; }, 20000));
    EXPECT_FALSE(IsWindowEnabled(screen.stop));
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));

    const std::string log = CameraLog(folder);
    EXPECT_EQ(Occurrences(log, "Camera disconnected"), 1);
    EXPECT_EQ(Occurrences(log, kNotReady), 1);
    EXPECT_EQ(log.find("Started Plan - "), std::string::npos) << log;
    EXPECT_EQ(FilesBelow(images, "", ".JPG"), 0);
}

// An older body reports nothing by itself: the reads of its session's open bring its values first and
// its lists after them. It becomes ready, and the quality the user left it at ("M") is kept.
TEST(ZavCameraReady, ALegacyBodyBecomesReadyAndKeepsItsQuality)
{
    TempFolder folder;
    SlowBody body(folder);
    body.Set("camera1", "description", "Canon EOS 350D DIGITAL");
    body.Set("camera1", "subType", "0");
    body.Set("camera1", "quality", "0x01130000");
    ChildProcess zav;
    const Screen screen = StartConnected(zav, folder);
    ASSERT_NE(screen.stop, nullptr);
    ChooseRow(screen.panel, kPlanChoice, 1);
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(screen.start) != FALSE; }, 20000));
    HWND quality = GetDlgItem(screen.panel, kQualityDrop);
    EXPECT_TRUE(WaitFor([quality] { return ControlTextOf(quality) == "Qlty: M"; }, 10000)) << ControlTextOf(quality);
    ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
    EXPECT_EQ(body.Calls("SetPropertyData cam=1 id=0x100 "), 0);
    EXPECT_NE(CameraLog(folder).find("Camera ready"), std::string::npos);
}
