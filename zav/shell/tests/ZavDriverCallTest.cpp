// ZAV.exe on the simulated ASCOM devices while one of their calls lets ZAV's messages through, as a
// driver in its own process, its setup dialog and the driver chooser do: a click, a device arrival or a
// close that arrives meanwhile must not free the device whose call is still on the stack.
#include <gtest/gtest.h>

#include "CFile.h"
#include "CView.h"
#include "ChildProcess.h"
#include "ZavMessages.h"
#include "ZavProcessSupport.h"

#include <dbt.h>

#include <string>

namespace {
// The CCD panel's Start and Connect.
constexpr int kCcdStart = 15004;
constexpr int kCcdConnect = 15008;
// The plan choice's rows: the light plans' heading, then the one plan.
constexpr int kPlanRow = 1;

const char kRefusedClose[] = "ZAV cannot close while a device driver is still at work.";

// A USB device plugged in: the system sends the arrival to the frame with a broadcast header.
void SendDeviceArrival(HWND frame)
{
    DEV_BROADCAST_HDR header{sizeof(DEV_BROADCAST_HDR), DBT_DEVTYP_DEVICEINTERFACE, 0};
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(frame, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&header), SMTO_NORMAL,
                        20000, &answer);
}

// A message handled before this returns: while a driver call lets messages through, inside that call.
bool Deliver(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, 20000, &answer) != 0;
}

void DeliverClick(HWND parent, int id)
{
    Deliver(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(parent, id)));
}

// Holds the simulated driver's calls of `member` open (they let ZAV's messages through) until Release;
// waits for the first to start.
class HeldCall {
public:
    HeldCall(const SimulatedDrivers& drivers, const char* device, const char* member)
        : m_Drivers(drivers), m_Device(device), m_Knob(std::string("PumpMs.") + member),
          m_Started(std::string(device) + " PUMPING " + member)
    {
        m_Drivers.Knob(m_Device, m_Knob.c_str(), "120000");
    }
    ~HeldCall() { Release(); }
    HeldCall(const HeldCall&) = delete;
    HeldCall& operator=(const HeldCall&) = delete;

    bool WaitForStart() const
    {
        return WaitFor([this] { return JournalCount(m_Drivers.Journal(), m_Started.c_str()) >= 1; }, 30000);
    }
    void Release() const { m_Drivers.Knob(m_Device, m_Knob.c_str(), "0"); }

private:
    const SimulatedDrivers& m_Drivers;
    const char* m_Device;
    std::string m_Knob;
    std::string m_Started;
};
}  // namespace

// The telescope panel's three devices, each held in a call that lets messages through: the focuser's
// and the wheel's setup dialogs, and the mount's own disconnect. The panel's connect toggle and a close
// clicked meanwhile are refused; afterwards both work.
TEST(ZavDriverCall, NoTelescopePanelDeviceIsFreedOrClosedUnderItsRunningCall)
{
    struct Case {
        const char* device;       // the simulated driver's journal name and knob section
        const char* profileKey;   // the saved driver's profile key
        const char* autoConnect;  // the configuration's automatic connection
        int toggle;               // the panel's connect toggle
        int trigger;              // the click that starts the long call (the Settings button or the toggle)
        const char* member;       // the member whose call lets messages through
        const char* connectedText;
        const char* disconnectedText;
        const char* unlink;       // the journal's disconnect put
        int unlinksByTheCall;     // disconnects the long call itself makes
    };
    const Case cases[] = {
        {"Focuser", "Focuser", "AutoConnFocuser", 33026, 33027, "SetupDialog", "Disconnect Focuser",
         "Connect Focuser", "Focuser PUT Link VT_BOOL:0", 0},
        {"FilterWheel", "Wheel", "AutoConnWheeel", 33034, 33035, "SetupDialog", "Disconnect Wheel", "Connect Wheel",
         "FilterWheel PUT Connected VT_BOOL:0", 0},
        {"Telescope", "Scope", "AutoConnScope", 33001, 33001, "Connected", "Disconnect Scope", "Connect Scope",
         "Telescope PUT Connected VT_BOOL:0", 1},
    };
    ASSERT_TRUE(RegisterSimulatedDrivers());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        TempFolder folder;
        SimulatedDrivers drivers(folder);
        drivers.SmallCameraFrames();
        const std::string progId = std::string("ZAVSim.") + c.device;
        ProfileValue saved(c.profileKey, progId.c_str());
        const std::string autoConnect = std::string("<") + c.autoConnect + ">1</" + c.autoConnect + ">";
        ChildProcess zav;
        const CcdScreen screen = StartZavOnTheSimulatedCcd(zav, folder, autoConnect, kOneShortCcdPlan);
        ASSERT_NE(screen.panel, nullptr);
        HWND telescope = FindWindowExA(screen.view, nullptr, nullptr, "Telescope");
        ASSERT_NE(telescope, nullptr);
        ASSERT_TRUE(WaitFor([&] { return FindChild(telescope, c.connectedText) != nullptr; }, 20000));

        // The long call starts; the toggle and a close arrive while it lets messages through.
        HeldCall held(drivers, c.device, c.member);
        ClickButton(telescope, c.trigger);
        ASSERT_TRUE(held.WaitForStart());
        DeliverClick(telescope, c.toggle);
        Deliver(screen.frame, WM_CLOSE);
        EXPECT_TRUE(IsWindow(screen.frame)) << "the close was refused";
        EXPECT_EQ(JournalCount(drivers.Journal(), c.unlink), 0);
        EXPECT_NE(FindChild(telescope, c.connectedText), nullptr);
        held.Release();
        // The call has returned: the setup dialog's call, or the mount's disconnect it was the start of.
        const std::string done = c.unlinksByTheCall ? std::string(c.unlink) : std::string(c.device) + " CALL " + c.member;
        ASSERT_TRUE(WaitFor([&] { return JournalCount(drivers.Journal(), done.c_str()) >= 1; }, 20000));
        const char* afterwards = c.unlinksByTheCall ? c.disconnectedText : c.connectedText;
        EXPECT_TRUE(WaitFor([&] { return FindChild(telescope, afterwards) != nullptr; }, 20000)) << afterwards;
        EXPECT_EQ(JournalCount(drivers.Journal(), c.unlink), c.unlinksByTheCall) << "only the call's own disconnect";

        // Afterwards the toggle works both ways.
        const char* next = c.unlinksByTheCall ? c.connectedText : c.disconnectedText;
        ClickButton(telescope, c.toggle);
        EXPECT_TRUE(WaitFor([&] { return FindChild(telescope, next) != nullptr; }, 20000)) << next;
        EXPECT_EQ(JournalCount(drivers.Journal(), c.unlink), 1);
        ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
        EXPECT_NE(CameraLog(folder).find(kRefusedClose), std::string::npos);
    }
}

// A device arrival while the CCD camera's connect is in a call that lets messages through: the chooser
// (no driver saved) or the driver's connect. The arrival is ignored, one connect runs to its end and the
// camera is connected.
TEST(ZavDriverCall, ADeviceArrivalDuringTheCcdConnectStartsNoSecondConnect)
{
    struct Case {
        const char* name;
        const char* lastCamera;
        const char* device;
        const char* member;
    };
    const Case cases[] = {
        {"the chooser", "", "Chooser", "Choose"},
        {"the driver's connect", "ZAVSim.Camera", "Camera", "Connected"},
    };
    ASSERT_TRUE(RegisterSimulatedDrivers());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        SimulatedDrivers drivers(folder);
        drivers.SmallCameraFrames();
        const std::string xml = std::string("<ZAV><GeneralConfig><CameraType>1</CameraType><LastCamera>") +
                                c.lastCamera +
                                "</LastCamera><Latitude>51.5</Latitude><Longitude>0.0</Longitude><SiteName>Here"
                                "</SiteName><TimeZone>0.0</TimeZone></GeneralConfig><Plans></Plans></ZAV>";
        ASSERT_TRUE(CFile::WriteAll(folder.File("ZAV.xml").GetString(), xml.data(), xml.size()));
        ChildProcess zav;
        HWND frame = StartZav(zav, folder);
        ASSERT_NE(frame, nullptr);
        HWND view = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
        HWND panel = FindWindowExA(view, nullptr, nullptr, "CCD Camera");
        ASSERT_NE(panel, nullptr);
        // With a saved driver the camera connects at start-up; the user disconnects it first.
        if (*c.lastCamera) {
            ASSERT_TRUE(WaitFor([panel] { return FindChild(panel, "Disconnect") != nullptr; }, 20000));
            ClickButton(panel, kCcdConnect);
        }
        ASSERT_TRUE(WaitFor([panel] { return FindChild(panel, "Connect") != nullptr &&
                                             IsWindowEnabled(GetDlgItem(panel, kCcdConnect)); },
                            20000));
        const int connectsBefore = JournalCount(drivers.Journal(), "Camera PUT Connected VT_BOOL:-1");

        HeldCall held(drivers, c.device, c.member);
        ClickButton(panel, kCcdConnect);
        ASSERT_TRUE(held.WaitForStart());
        SendDeviceArrival(frame);
        EXPECT_TRUE(IsWindow(frame));
        held.Release();

        ASSERT_TRUE(WaitFor([panel] { return FindChild(panel, "Disconnect") != nullptr; }, 30000));
        ASSERT_FALSE(zav.WaitForExit(0)) << "ZAV is still there";
        EXPECT_EQ(JournalCount(drivers.Journal(), "Chooser CALL Choose"), *c.lastCamera ? 0 : 1);
        EXPECT_EQ(JournalCount(drivers.Journal(), "Camera PUT Connected VT_BOOL:-1"), connectsBefore + 1)
            << "one connect";
        ASSERT_TRUE(ClosesCleanly(zav, frame));
        EXPECT_NE(CameraLog(folder).find("Connected to Camera"), std::string::npos);
    }
}

// Closing ZAV (the taskbar, the close box and Alt+F4 all send the frame its close) while a CCD capture
// polls for its image or downloads it, in calls that let messages through: the close is refused with a
// line in the camera log, the frame is stored, and ZAV closes cleanly afterwards.
TEST(ZavDriverCall, ACloseDuringTheCcdImageCallsIsRefusedAndTheFrameIsStored)
{
    ASSERT_TRUE(RegisterSimulatedDrivers());
    for (const char* member : {"ImageReady", "ImageArray"}) {
        SCOPED_TRACE(member);
        TempFolder folder;
        const std::string images = std::string(folder.Path().GetString()) + "images\\";
        ProfileValue imagesPath("ImagesPath", images.c_str());
        SimulatedDrivers drivers(folder);
        drivers.SmallCameraFrames();
        ChildProcess zav;
        const CcdScreen screen = StartZavOnTheSimulatedCcd(zav, folder, "", kOneShortCcdPlan);
        ASSERT_NE(screen.panel, nullptr);
        ChooseRow(screen.panel, kCcdStart, kPlanRow);
        ASSERT_TRUE(WaitFor([&] { return WindowText(GetDlgItem(screen.panel, kCcdStart)) == "Start" &&
                                         IsWindowEnabled(GetDlgItem(screen.panel, kCcdStart)); },
                            20000));

        HeldCall held(drivers, "Camera", member);
        ClickButton(screen.panel, kCcdStart);
        ASSERT_TRUE(held.WaitForStart());
        Deliver(screen.frame, WM_CLOSE);
        EXPECT_TRUE(IsWindow(screen.frame)) << "the close was refused";
        held.Release();

        EXPECT_TRUE(WaitFor([&] { return FilesBelow(images, "", ".fit") == 1; }, 30000)) << "the frame is stored";
        ASSERT_FALSE(zav.WaitForExit(0)) << "ZAV is still there";
        // The plan has ended: Start is offered again.
        EXPECT_TRUE(WaitFor([&] { return WindowText(GetDlgItem(screen.panel, kCcdStart)) == "Start" &&
                                         IsWindowEnabled(GetDlgItem(screen.panel, kCcdStart)); },
                            20000));
        ASSERT_TRUE(ClosesCleanly(zav, screen.frame));
        const std::string log = CameraLog(folder);
        EXPECT_NE(log.find(kRefusedClose), std::string::npos);
        EXPECT_NE(log.find("Finished Plan - Short"), std::string::npos);
    }
}

// The camera connect is on the stack while its kind chooser is up: a close that arrives meanwhile (the
// taskbar's reaches a frame the dialog has disabled) is refused, and the connect goes on to its end.
TEST(ZavDriverCall, ACloseWhileTheCameraKindIsChosenIsRefused)
{
    TempFolder folder;
    ChildProcess zav;
    HWND frame = StartZavPastSiteReminder(zav, folder);
    ASSERT_NE(frame, nullptr);
    HWND view = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    // No camera kind chosen: Connect asks for it first.
    PostMessageA(view, WM_COMMAND, 10008, 0);
    HWND kindDialog = WaitForCameraTypeDialog(zav);
    ASSERT_NE(kindDialog, nullptr);
    Deliver(frame, WM_CLOSE);
    EXPECT_TRUE(IsWindow(frame)) << "the close was refused";
    EXPECT_TRUE(IsWindow(kindDialog));

    ASSERT_TRUE(ConfirmCameraType(zav));
    EXPECT_TRUE(WaitFor([view] { return FindChild(view, "Camera #1") != nullptr; }, 20000));
    ASSERT_TRUE(ClosesCleanly(zav, frame));
    const std::string log = CameraLog(folder);
    EXPECT_NE(log.find(kRefusedClose), std::string::npos);
    EXPECT_NE(log.find("Camera connected - Canon EOS 60D"), std::string::npos);
}
