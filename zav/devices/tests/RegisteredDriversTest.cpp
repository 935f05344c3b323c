// The simulated drivers as ZAV meets them on a user's machine: zavsim.dll registered with regsvr32,
// the drivers created by ProgID, the chooser created by its own name.
#include "CFocuserControl.h"
#include "CMountControl.h"
#include "CWheelControl.h"
#include "FakeAscomHost.h"

#include "ASCOMCamera.h"
#include "ASCOMFocuser.h"
#include "ASCOMTelescope.h"
#include "ASCOMWheel.h"
#include "ChildProcess.h"
#include "ComBstr.h"
#include "DispatchCall.h"
#include "RegisteredSimFixture.h"
#include "SimFixture.h"
#include "SimRegistration.h"

#include <gtest/gtest.h>

namespace {

using RegisteredDriversTest = RegisteredSimFixture;

// ConnectProgId creates the driver and looks up its members, and Connect then puts its Connected
// or Link property. TakeError between the two shows that creation went through without complaint,
// before a later step could add a message.
TEST_F(RegisteredDriversTest, AllFourDriversConnectByProgIdThroughTheWrappers)
{
    ASCOMTelescope scope;
    scope.ConnectProgId("ZAVSim.Telescope");
    EXPECT_EQ(scope.TakeError(), "");
    scope.Connect();
    EXPECT_TRUE(scope.m_Connected.GetBool());
    EXPECT_EQ(scope.GetName(), "ZAV Simulated Mount");
    EXPECT_EQ(scope.GetProgId(), "ZAVSim.Telescope");

    ASCOMFocuser focuser;
    focuser.ConnectProgId("ZAVSim.Focuser");
    EXPECT_EQ(focuser.TakeError(), "");
    focuser.Connect();
    EXPECT_TRUE(focuser.m_Link.GetBool());
    EXPECT_EQ(focuser.m_Position.GetLong(), 5000);

    ASCOMWheel wheel;
    wheel.ConnectProgId("ZAVSim.FilterWheel");
    EXPECT_EQ(wheel.TakeError(), "");
    wheel.Connect();
    EXPECT_TRUE(wheel.m_Connected.GetBool());
    EXPECT_EQ(wheel.m_Names.GetStringArray()->size(), 5u);

    ASCOMCamera camera;
    camera.ConnectProgId("ZAVSim.Camera");
    EXPECT_EQ(camera.TakeError(), "");
    camera.Connect();
    EXPECT_TRUE(camera.m_Connected.GetBool());
    EXPECT_EQ(camera.m_InterfaceVersion.GetShort(), 2);
    EXPECT_EQ(camera.GetSensorName(), "ZAV-SIM 6M");
    EXPECT_EQ(camera.TakeError(), "");

    ASCOMCamera older;
    older.ConnectProgId("ZAVSim.Camera1");
    EXPECT_EQ(older.m_InterfaceVersion.GetShort(), 1);

    const std::string journal = JournalText();
    // The journal fixes how the puts arrive: VT_BOOL:-1 is VARIANT_TRUE, flags=4 is
    // DISPATCH_PROPERTYPUT and named=-3 is DISPID_PROPERTYPUT. Mount and focuser pass the system
    // locale 0x800 but the camera the user locale 0x400, so the lines must not be made alike.
    EXPECT_NE(journal.find("Telescope PUT Connected VT_BOOL:-1 flags=4 lcid=0x800 named=-3\n"), std::string::npos);
    EXPECT_NE(journal.find("Focuser PUT Link VT_BOOL:-1 flags=4 lcid=0x800 named=-3\n"), std::string::npos);
    EXPECT_NE(journal.find("Camera PUT Connected VT_BOOL:-1 flags=4 lcid=0x400 named=-3\n"), std::string::npos);
}

TEST_F(RegisteredDriversTest, WheelFallsBackToInProcessAfterTheLocalServerAttempt)
{
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(L"ZAVSim.FilterWheel", &clsid), S_OK);
    IDispatch* local = nullptr;
    // The class has no local server, so this direct attempt has to fail; the driver the wrapper
    // gets below must then have been created in-process.
    EXPECT_TRUE(FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                        reinterpret_cast<void**>(&local))));
    ASCOMWheel wheel;
    wheel.ConnectProgId("ZAVSim.FilterWheel");
    EXPECT_NE(wheel.GetDispatch(), nullptr);
    EXPECT_EQ(wheel.GetHResult(), S_OK);
}

TEST_F(RegisteredDriversTest, UnknownProgIdLeavesNoDriverAndASystemMessage)
{
    ASCOMCamera camera;
    camera.ConnectProgId("ZAVSim.NoSuchDriver");
    EXPECT_EQ(camera.GetDispatch(), nullptr);
    EXPECT_TRUE(FAILED(camera.GetHResult()));
    // TakeError hands out the text and clears it, so it is kept in a variable. The call at the end
    // also shows that reading m_Connected without a driver answers false and adds no message.
    const std::string text = camera.TakeError();
    ASSERT_GT(text.size(), 1u);
    EXPECT_EQ(text[0], ' ');
    EXPECT_FALSE(camera.m_Connected.GetBool());
    EXPECT_EQ(camera.TakeError(), "") << "accessors without a driver leave the text alone";
}

TEST_F(RegisteredDriversTest, CameraWithoutSensorNameReportsThatBindingAfterConnect)
{
    // The knob has to be set before ConnectProgId, which looks up the names; the error is there
    // without a call to Connect. One missing member does not cost the driver, which stays in
    // place.
    Knob("Camera", "Missing", "SensorName");
    ASCOMCamera camera;
    camera.ConnectProgId("ZAVSim.Camera");
    EXPECT_NE(camera.GetDispatch(), nullptr);
    EXPECT_EQ(camera.TakeError(), ExpectedErrorText(DISP_E_UNKNOWNNAME));
    EXPECT_EQ(camera.GetHResult(), DISP_E_UNKNOWNNAME);
}

TEST_F(RegisteredDriversTest, ReplacingTheDriverDisconnectsTheOldOne)
{
    ASCOMWheel wheel;
    wheel.ConnectProgId("ZAVSim.FilterWheel");
    wheel.Connect();
    wheel.ConnectProgId("ZAVSim.FilterWheel");
    // The journal is read while the wheel is still alive, and nothing here disconnects it, so the
    // put of 0 comes from the replacement of the first driver.
    const std::string journal = JournalText();
    EXPECT_NE(journal.find("FilterWheel PUT Connected VT_BOOL:0 flags=4 lcid=0x800 named=-3\n"), std::string::npos);
    EXPECT_FALSE(wheel.m_Connected.GetBool()) << "the new driver is not connected";
}

// Creates the chooser, puts DeviceType and calls Choose, as the connections of the panel and the
// camera controller do; returns the HRESULT of Choose.
HRESULT Choose(const char* deviceType, const std::string& preselection, std::string& chosen)
{
    CLSID clsid;
    HRESULT result = CLSIDFromProgID(L"DriverHelper.Chooser", &clsid);
    if (FAILED(result))
        return result;
    ComPtr<IDispatch> chooser;
    result = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(chooser.Receive()));
    if (FAILED(result))
        return result;
    DISPID deviceTypeId = DISPID_UNKNOWN;
    DISPID chooseId = DISPID_UNKNOWN;
    // Both names are looked up before the first call, so a chooser without Choose returns
    // DISP_E_UNKNOWNNAME before DeviceType is put.
    if (FAILED(result = DispatchCall::IdOfName(chooser.Get(), "DeviceType", LOCALE_SYSTEM_DEFAULT, deviceTypeId)) ||
        FAILED(result = DispatchCall::IdOfName(chooser.Get(), "Choose", LOCALE_SYSTEM_DEFAULT, chooseId)))
        return result;
    ComBstr type(deviceType);
    // The argument borrows the string and ComBstr keeps ownership, so type must live past the
    // call, and VariantClear must not be used on argument or the string would be freed twice.
    VARIANTARG argument;
    VariantInit(&argument);
    argument.vt = VT_BSTR;
    argument.bstrVal = type.Get();
    result = DispatchCall::Invoke(chooser.Get(), deviceTypeId, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYPUT,
                                  &argument, 1, nullptr);
    if (FAILED(result))
        return result;
    ComBstr preselected(preselection);
    // A null BSTR is COM's equal of an empty string, and the journal shows it as VT_BSTR:"". The
    // vt set above still holds, so the variant serves for the second call.
    argument.bstrVal = preselection.empty() ? nullptr : preselected.Get();
    ComVariant answer;
    result = DispatchCall::Invoke(chooser.Get(), chooseId, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &argument, 1,
                                  answer.Receive());
    // On failure, or with an answer that is not a string, chosen keeps its old value.
    if (SUCCEEDED(result) && answer.Get().vt == VT_BSTR)
        chosen = ComBstr::ToAnsi(answer.Get().bstrVal);
    return result;
}

// Covers four answers of the simulated chooser: a ProgID in the knob is returned, an empty knob
// stands for a cancel, a fail: value comes back as the HRESULT (0x80004005 is E_FAIL), and without
// a knob the device's own simulated driver is named.
TEST_F(RegisteredDriversTest, ChooserAnswersTheConfiguredProgIdAndJournalsThePreselection)
{
    Knob("Chooser", "Camera", "ZAVSim.Camera1");
    Knob("Chooser", "FilterWheel", "");
    Knob("Chooser", "Focuser", "fail:0x80004005");
    std::string chosen;
    ASSERT_EQ(Choose("Camera", "", chosen), S_OK);
    EXPECT_EQ(chosen, "ZAVSim.Camera1");
    ASCOMCamera camera;
    camera.ConnectProgId(chosen);
    EXPECT_EQ(camera.TakeError(), "");

    // The marker shows that the empty string below was written by Choose and is not left over.
    chosen = "unchanged";
    ASSERT_EQ(Choose("FilterWheel", "ZAVSim.FilterWheel", chosen), S_OK);
    EXPECT_EQ(chosen, "") << "a cancelled choice";
    EXPECT_EQ(Choose("Focuser", "", chosen), E_FAIL);
    ASSERT_EQ(Choose("Telescope", "", chosen), S_OK);
    EXPECT_EQ(chosen, "ZAVSim.Telescope") << "without a knob our own driver is chosen";

    const std::string journal = JournalText();
    EXPECT_NE(journal.find("Chooser PUT DeviceType VT_BSTR:\"Camera\" flags=4 lcid=0x800 named=-3\n"),
              std::string::npos);
    EXPECT_NE(journal.find("Chooser CALL Choose VT_BSTR:\"\" flags=1 lcid=0x800 -> VT_BSTR:\"ZAVSim.Camera1\"\n"),
              std::string::npos);
    EXPECT_NE(journal.find("Chooser CALL Choose VT_BSTR:\"ZAVSim.FilterWheel\" flags=1 lcid=0x800"),
              std::string::npos);
}

TEST_F(RegisteredDriversTest, ChooserMembersCanBeMissing)
{
    Knob("Chooser", "Missing", "Choose");
    std::string chosen;
    EXPECT_EQ(Choose("Camera", "", chosen), DISP_E_UNKNOWNNAME);
}

TEST_F(RegisteredDriversTest, ServerUnregistersAndRegistersItselfInItsOwnView)
{
    const std::string dll = ChildProcess::BesideMe("zavsim.dll");
    // Windows paths ignore case, hence lstrcmpiA and not a plain comparison.
    EXPECT_EQ(lstrcmpiA(SimRegistration::RegisteredPath("ZAVSim.Camera", KEY_WOW64_64KEY).c_str(), dll.c_str()), 0);

    HMODULE server = LoadLibraryA(dll.c_str());
    ASSERT_NE(server, nullptr);
    // The step through void* avoids the compiler's warning about casts between unlike function
    // types. Both pointers are valid only while the library is loaded, so FreeLibrary comes after
    // the last call.
    auto unregister = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(reinterpret_cast<void*>(GetProcAddress(server, "DllUnregisterServer")));
    auto reregister = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(reinterpret_cast<void*>(GetProcAddress(server, "DllRegisterServer")));
    ASSERT_NE(unregister, nullptr);
    ASSERT_NE(reregister, nullptr);
    EXPECT_EQ(unregister(), S_OK);
    CLSID clsid;
    EXPECT_TRUE(FAILED(CLSIDFromProgID(L"ZAVSim.Camera", &clsid)));
    // Registering again is also the clean-up: the camera below is created by ProgID and needs the
    // entry.
    EXPECT_EQ(reregister(), S_OK);
    EXPECT_EQ(CLSIDFromProgID(L"ZAVSim.Camera", &clsid), S_OK);
    FreeLibrary(server);

    ASCOMCamera camera;
    camera.ConnectProgId("ZAVSim.Camera");
    EXPECT_EQ(camera.TakeError(), "");
}

TEST_F(RegisteredDriversTest, ThirtyTwoBitViewTakesTheThirtyTwoBitServer)
{
    // No driver is created from this path here; it is put into the 32-bit view and read back as
    // text.
    const std::string dll32 = "C:\\zav\\x86\\zavsim.dll";
    ASSERT_TRUE(SimRegistration::Register(dll32, KEY_WOW64_32KEY));
    EXPECT_EQ(SimRegistration::RegisteredPath("ZAVSim.Camera", KEY_WOW64_32KEY), dll32);
    const std::string dll64 = ChildProcess::BesideMe("zavsim.dll");
    EXPECT_EQ(lstrcmpiA(SimRegistration::RegisteredPath("ZAVSim.Camera", KEY_WOW64_64KEY).c_str(), dll64.c_str()), 0)
        << "the 64-bit view keeps the 64-bit server";
    EXPECT_TRUE(SimRegistration::Unregister(KEY_WOW64_32KEY));
    EXPECT_EQ(SimRegistration::RegisteredPath("ZAVSim.Camera", KEY_WOW64_32KEY), "");
    // Wine may share ProgID keys between the views; put the 64-bit registration back whole.
    ASSERT_TRUE(ChildProcess::RegisterServer(dll64));
    EXPECT_EQ(lstrcmpiA(SimRegistration::RegisteredPath("ZAVSim.Camera", KEY_WOW64_64KEY).c_str(), dll64.c_str()), 0);
}


// The panel's connections: the saved ProgID, or the chooser, whose answer is saved.
TEST_F(RegisteredDriversTest, WheelConnectsThroughTheChooserAndSavesItsAnswer)
{
    FakeAscomHost host;
    // The wheel takes the focuser in its constructor, so the focuser is declared first and, as
    // locals are destroyed in reverse order, outlives it.
    CFocuserControl focuser(host);
    CWheelControl wheel(host, focuser, [] {});
    // The test has put no ProgID into the settings, so the chooser supplies one, which is stored
    // and saved once. The same call on a connected wheel disconnects it.
    wheel.ToggleConnection(false);
    EXPECT_TRUE(wheel.m_bWheelConnected);
    EXPECT_EQ(host.settings.m_Wheel, "ZAVSim.FilterWheel");
    EXPECT_EQ(host.profileSaves, 1);
    EXPECT_TRUE(host.Logged("Connected to filter wheel ZAV Simulated Filter Wheel", 2));
    wheel.ToggleConnection(false);
    EXPECT_FALSE(wheel.m_bWheelConnected);
    EXPECT_NE(JournalText().find("FilterWheel PUT Connected VT_BOOL:0"), std::string::npos);

    // Shift forces the chooser; a cancel empties the saved ProgID and leaves the wheel disconnected.
    Knob("Chooser", "FilterWheel", "");
    host.lines.clear();
    wheel.ToggleConnection(true);
    EXPECT_FALSE(wheel.m_bWheelConnected);
    EXPECT_EQ(host.settings.m_Wheel, "");
    ASSERT_EQ(host.lines.size(), 1u);
    // rfind at position 0 asks whether the line starts with this text; the rest is left open.
    EXPECT_EQ(host.lines[0].text.rfind("Cannot connected to filter wheel. ", 0), 0u);
    EXPECT_EQ(host.lines[0].level, 1);

    Knob("Chooser", "Missing", "Choose");
    host.lines.clear();
    // A failing chooser differs from a cancel in its log line, which has level 2 here and level 1
    // above.
    wheel.ToggleConnection(true);
    EXPECT_TRUE(host.Logged("Cannot connected to filter wheel.", 2));
}

TEST_F(RegisteredDriversTest, MountAndFocuserConnectByTheirSavedProgIds)
{
    FakeAscomHost host;
    host.settings.m_LX200Mount = 1;
    CMountControl mount(host);
    ASSERT_TRUE(mount.Connect("ZAVSim.Telescope"));
    EXPECT_TRUE(mount.m_bLX200) << "the LX200 mount setting puts the panel in LX200 mode";
    EXPECT_TRUE(host.Logged("Connected to telescope ZAV Simulated Mount", 2));
    mount.Disconnect();
    EXPECT_FALSE(mount.m_bScopeConnected);
    EXPECT_FALSE(mount.m_bLX200);
    EXPECT_NE(JournalText().find("Telescope PUT Connected VT_BOOL:0"), std::string::npos);
    // A failed Connect returns false and leaves its reason in the last log line, behind a fixed
    // beginning.
    EXPECT_FALSE(mount.Connect("ZAVSim.NoSuchMount"));
    EXPECT_EQ(host.lines.back().text.rfind("Cannot connect to the telescope. ", 0), 0u) << host.lines.back().text;

    CFocuserControl focuser(host);
    ASSERT_TRUE(focuser.Connect("ZAVSim.Focuser"));
    focuser.ProbeConnection();
    EXPECT_TRUE(focuser.m_bFocuserHasTemperature);
    focuser.Disconnect();
    EXPECT_NE(JournalText().find("Focuser PUT Link VT_BOOL:0"), std::string::npos);
}

}  // namespace
