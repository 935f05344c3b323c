// Conformance of the simulated camera SDK: imported by ordinal exactly as ZAV imports it.
#include <gtest/gtest.h>

#include "CameraSdkAbi.h"
#include "SimCamControl.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Loads the simulated SDK at run time and looks its functions up on each call, so the test has no
// link-time tie to the library. The module stays loaded as long as this object lives, and function
// pointers taken from it must not be used afterwards.
class Sdk {
public:
    // A failed load leaves the handle null. Loaded reports that, and the fixture checks it before
    // the first lookup.
    Sdk() { m_module = LoadLibraryA("EDSDK.dll"); }
    ~Sdk() { if (m_module) FreeLibrary(m_module); }
    bool Loaded() const { return m_module != nullptr; }
    // The caller supplies the function type, and neither the compiler nor the loader checks it. Fn
    // must therefore match the export in its parameters and calling convention.
    template <typename Fn> Fn Op(WORD ordinal) const
    {
        // MAKEINTRESOURCEA packs the ordinal into the pointer argument, which makes GetProcAddress
        // search by number instead of by name.
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m_module, MAKEINTRESOURCEA(ordinal))));
    }
    // The test-control functions are looked up by name, in contrast to the SDK operations.
    template <typename Fn> Fn Control(const char* name) const
    {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }
    HMODULE Module() const { return m_module; }

private:
    HMODULE m_module = nullptr;
};

struct PropertyEvent { uint32_t event, id; };
// The handlers are plain functions registered with a null context, so what they receive is
// collected in globals. SetUp empties them, because they outlive the single test.
std::vector<PropertyEvent> g_propertyEvents;
std::vector<std::pair<uint32_t, std::string>> g_objectEvents;
std::vector<std::pair<uint32_t, uint32_t>> g_stateEvents;
std::vector<uint32_t> g_progress;
// OnObject needs the library too and has no context to get it from, so SetUp points this at the
// fixture's own Sdk.
Sdk* g_sdk;

CamSdkError WINAPI OnProperty(uint32_t event, uint32_t id, uint32_t, void*)
{
    g_propertyEvents.push_back({event, id});
    return 0;
}

// The handler owns the reference it is given and must release it, or the LiveObjects checks at the
// end of the tests would count it. It also shows that a handler may call back into the SDK during
// delivery.
CamSdkError WINAPI OnObject(uint32_t event, CamSdkRef item, void*)
{
    std::string name = "(null)";
    // The name has to be read before the release, since the reference is dead afterwards. An event
    // without an item is recorded as "(null)".
    if (item) {
        CamSdkDirItemInfo info{};
        g_sdk->Op<CamSdkGetDirectoryItemInfoFn>(CamSdkOrd_GetDirectoryItemInfo)(item, &info);
        name = info.fileName;
        g_sdk->Op<CamSdkReleaseFn>(CamSdkOrd_Release)(item);
    }
    g_objectEvents.emplace_back(event, name);
    return 0;
}

CamSdkError WINAPI OnState(uint32_t event, uint32_t param, void*)
{
    g_stateEvents.emplace_back(event, param);
    return 0;
}

// Records the percentage and leaves the BOOL argument untouched, so the download runs on.
CamSdkError WINAPI OnProgress(uint32_t percent, void*, BOOL*)
{
    g_progress.push_back(percent);
    return 0;
}

// GoogleTest builds a new fixture for each test, so the library handle is taken and given back
// each time. Each test scripts its cameras first, then initialises the SDK, opens a camera and
// pumps events itself.
class EdsdkStandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sdk.Loaded()) << "EDSDK.dll not found beside the test";
        g_sdk = &sdk;
        g_propertyEvents.clear();
        g_objectEvents.clear();
        g_stateEvents.clear();
        g_progress.clear();
        // The order matters: Reset selects delivery by the simulator thread, so manual mode has to
        // be set after it. Manual delivery keeps the handlers on the test's own thread, where the
        // globals need no lock.
        sdk.Control<SimCam_ResetFn>("SimCam_Reset")();
        sdk.Control<SimCam_SetDeliveryFn>("SimCam_SetDelivery")(SimCamDeliverManual);
    }
    void TearDown() override
    {
        // The result is ignored because a test may have terminated the SDK already. The
        // double-release count is read last, so every test also proves that it released no
        // reference twice.
        Terminate();
        EXPECT_EQ(sdk.Control<SimCam_DoubleReleasesFn>("SimCam_DoubleReleases")(), 0);
    }

    // Returns the camera number for the control functions, which starts at 1. OpenCamera takes a
    // position in the camera list, which starts at 0, so the first camera is number 1 there and
    // index 0 here.
    int AddCamera(const char* description, uint32_t subType)
    {
        return sdk.Control<SimCam_AddCameraFn>("SimCam_AddCamera")(description, "USB", subType);
    }
    CamSdkError Initialize() { return sdk.Op<CamSdkInitializeFn>(CamSdkOrd_Initialize)(); }
    CamSdkError Terminate() { return sdk.Op<CamSdkTerminateFn>(CamSdkOrd_Terminate)(); }
    uint32_t Release(CamSdkRef ref) { return sdk.Op<CamSdkReleaseFn>(CamSdkOrd_Release)(ref); }

    // The camera at `index` of the camera list, with its session open.
    CamSdkRef OpenCamera(int index)
    {
        // The list reference is needed only to reach the camera and is released at once; the
        // camera reference stays usable without it. The caller owns the returned reference. EXPECT
        // is used because ASSERT needs a function that returns void.
        CamSdkRef list = nullptr, camera = nullptr;
        EXPECT_EQ(sdk.Op<CamSdkGetCameraListFn>(CamSdkOrd_GetCameraList)(&list), CamSdkOk);
        EXPECT_EQ(sdk.Op<CamSdkGetChildAtIndexFn>(CamSdkOrd_GetChildAtIndex)(list, index, &camera), CamSdkOk);
        Release(list);
        EXPECT_EQ(sdk.Op<CamSdkOpenSessionFn>(CamSdkOrd_OpenSession)(camera), CamSdkOk);
        return camera;
    }
    CamSdkError SetU32(CamSdkRef camera, uint32_t id, uint32_t value)
    {
        // Passes the value as 4 bytes with parameter 0, the form that the writable properties in
        // these tests use.
        return sdk.Op<CamSdkSetPropertyDataFn>(CamSdkOrd_SetPropertyData)(camera, id, 0, 4, &value);
    }
    CamSdkError Send(CamSdkRef camera, uint32_t command, int32_t param = 0)
    {
        return sdk.Op<CamSdkSendCommandFn>(CamSdkOrd_SendCommand)(camera, command, param);
    }
    // Subscribes to all events of the three kinds. Register before the action under test, so that
    // its events find a handler.
    void RegisterHandlers(CamSdkRef camera)
    {
        sdk.Op<CamSdkSetPropertyEventHandlerFn>(CamSdkOrd_SetPropertyEventHandler)(camera, CamEvt_PropertyAll,
                                                                                   OnProperty, nullptr);
        sdk.Op<CamSdkSetObjectEventHandlerFn>(CamSdkOrd_SetObjectEventHandler)(camera, CamEvt_ObjectAll, OnObject,
                                                                               nullptr);
        sdk.Op<CamSdkSetCameraStateEventHandlerFn>(CamSdkOrd_SetCameraStateEventHandler)(camera, CamEvt_StateAll,
                                                                                         OnState, nullptr);
    }
    // Call-log lines without their time and thread columns.
    std::vector<std::string> CallLog() { return ReadSimCamLog(sdk.Control<SimCam_GetLogFn>("SimCam_GetLog")); }
    int Count(const std::vector<std::string>& lines, const std::string& part)
    {
        // Counts the lines that contain the text, so a line with two matches still counts once.
        int n = 0;
        for (const std::string& line : lines)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // A fresh reference to file `index` of the card's first picture folder, or null.
    CamSdkRef ItemOnCard(CamSdkRef camera, int index)
    {
        // Goes from camera to volume, DCIM and folder, taking the first child each time. The &&
        // chain stops at the first failure and leaves the later references null, which is why the
        // release loop tests each one. The item itself belongs to the caller.
        auto childAt = sdk.Op<CamSdkGetChildAtIndexFn>(CamSdkOrd_GetChildAtIndex);
        CamSdkRef volume = nullptr, dcim = nullptr, folder = nullptr, item = nullptr;
        if (childAt(camera, 0, &volume) == CamSdkOk && childAt(volume, 0, &dcim) == CamSdkOk &&
            childAt(dcim, 0, &folder) == CamSdkOk)
            childAt(folder, index, &item);
        for (CamSdkRef ref : {folder, dcim, volume})
            if (ref)
                Release(ref);
        return item;
    }
    // Waits (pumping) until the simulated camera has delivered `count` object events.
    bool WaitForObjectEvents(size_t count, DWORD timeoutMs = 5000)
    {
        // The count is the total since SetUp and not the number of new events, so a test that has
        // seen two waits for three to get one more. The deadline is real time, while the camera
        // runs on simulated time.
        const ULONGLONG end = GetTickCount64() + timeoutMs;
        while (g_objectEvents.size() < count && GetTickCount64() < end) {
            // In manual mode nothing reaches the handlers without this call. The short sleep gives
            // the simulator thread time to move the exposure on.
            sdk.Control<SimCam_PumpFn>("SimCam_Pump")();
            Sleep(2);
        }
        return g_objectEvents.size() >= count;
    }

    Sdk sdk;
};

TEST_F(EdsdkStandIn, ListsScriptedBodiesByOrdinalWithTheirDeviceInfo)
{
    // The bodies are expected in the list in the order in which they are added, with their own
    // description and sub type.
    AddCamera("Canon EOS 60D", 1);
    AddCamera("Canon EOS 400D DIGITAL", 0);
    ASSERT_EQ(Initialize(), CamSdkOk);
    CamSdkRef list = nullptr;
    ASSERT_EQ(sdk.Op<CamSdkGetCameraListFn>(CamSdkOrd_GetCameraList)(&list), CamSdkOk);
    uint32_t count = 0;
    ASSERT_EQ(sdk.Op<CamSdkGetChildCountFn>(CamSdkOrd_GetChildCount)(list, &count), CamSdkOk);
    ASSERT_EQ(count, 2u);
    const struct { const char* description; uint32_t subType; } expected[] = {
        {"Canon EOS 60D", 1}, {"Canon EOS 400D DIGITAL", 0}};
    for (int i = 0; i < 2; ++i) {
        CamSdkRef camera = nullptr;
        ASSERT_EQ(sdk.Op<CamSdkGetChildAtIndexFn>(CamSdkOrd_GetChildAtIndex)(list, i, &camera), CamSdkOk);
        CamSdkDeviceInfo info{};
        ASSERT_EQ(sdk.Op<CamSdkGetDeviceInfoFn>(CamSdkOrd_GetDeviceInfo)(camera, &info), CamSdkOk);
        EXPECT_STREQ(info.description, expected[i].description);
        EXPECT_EQ(info.subType, expected[i].subType);
        // Release returns the count that is left, so 0 means this was the last hold on the
        // reference.
        EXPECT_EQ(Release(camera), 0u);
    }
    CamSdkRef missing = nullptr;
    // With two cameras the valid indexes are 0 and 1. Index 2 is the first one past the end, and
    // it must leave the output null.
    EXPECT_EQ(sdk.Op<CamSdkGetChildAtIndexFn>(CamSdkOrd_GetChildAtIndex)(list, 2, &missing), CamSdkErrOutOfRange);
    EXPECT_EQ(missing, nullptr);
    Release(list);
    // The scripted cameras still exist at this point. Only references handed out to the caller
    // count as live objects, and all of those have been released.
    EXPECT_EQ(sdk.Control<SimCam_LiveObjectsFn>("SimCam_LiveObjects")(), 0);
}

TEST_F(EdsdkStandIn, PropertySetAnswersWithItsEventAndInjectedBusyAnswersAreLogged)
{
    const int cam = AddCamera("Canon EOS 60D", 1);
    Initialize();
    CamSdkRef camera = OpenCamera(0);
    RegisterHandlers(camera);
    // Delivers whatever opening the session or registering has queued, then empties the record and
    // the log. Without this the exact counts below could include events and calls from the setup.
    sdk.Control<SimCam_PumpFn>("SimCam_Pump")();
    g_propertyEvents.clear();
    sdk.Control<SimCam_ClearLogFn>("SimCam_ClearLog")();

    // The injection is limited to this camera, this operation and this property, and it answers
    // three times before the real operation gets through.
    sdk.Control<SimCam_InjectResultFn>("SimCam_InjectResult")(cam, CamSdkOrd_SetPropertyData, CamProp_Tv,
                                                              CamSdkErrBusy, 3);
    // Four equal calls meet three injected answers: calls 0 to 2 are busy and call 3 succeeds.
    CamSdkError results[4];
    for (CamSdkError& result : results)
        result = SetU32(camera, CamProp_Tv, 0x6B);
    EXPECT_EQ(results[0], CamSdkErrBusy);
    EXPECT_EQ(results[2], CamSdkErrBusy);
    EXPECT_EQ(results[3], CamSdkOk);
    const auto log = CallLog();
    // Injected answers are logged like real ones, so all four attempts appear. The text leaves out
    // the result, and the next check counts the three that ended in 0x81.
    EXPECT_EQ(Count(log, "10 SetPropertyData cam=1 id=0x406 param=0 size=4 value=0x6B"), 4);
    EXPECT_EQ(Count(log, "value=0x6B -> 0x81"), 3);

    sdk.Control<SimCam_PumpFn>("SimCam_Pump")();
    // Exactly one event shows that the three refused attempts raised none.
    ASSERT_EQ(g_propertyEvents.size(), 1u);
    EXPECT_EQ(g_propertyEvents[0].event, CamEvt_PropertyChanged);
    EXPECT_EQ(g_propertyEvents[0].id, CamProp_Tv);
    // Reads the value through the control function, which looks into the camera directly and needs
    // no SDK reference.
    EXPECT_EQ(sdk.Control<SimCam_GetPropertyFn>("SimCam_GetProperty")(cam, CamProp_Tv, 0), 0x6Bu);

    // A value outside the allowed list is refused and changes nothing.
    EXPECT_EQ(SetU32(camera, CamProp_Tv, 0x6A), CamSdkErrInvalidParameter);
    // The value from the last accepted call is still there, so the refusal came before anything
    // was stored.
    EXPECT_EQ(sdk.Control<SimCam_GetPropertyFn>("SimCam_GetProperty")(cam, CamProp_Tv, 0), 0x6Bu);
    Release(camera);
}

TEST_F(EdsdkStandIn, CountsDoubleReleasesAndReportsLeaksAtTerminate)
{
    AddCamera("Canon EOS 60D", 1);
    Initialize();
    // Two references are made: the list is released twice on purpose, and the stream is never
    // released.
    CamSdkRef list = nullptr, stream = nullptr;
    sdk.Op<CamSdkGetCameraListFn>(CamSdkOrd_GetCameraList)(&list);
    sdk.Op<CamSdkCreateMemoryStreamFn>(CamSdkOrd_CreateMemoryStream)(1024, &stream);
    EXPECT_EQ(Release(list), 0u);
    // The dead reference is still recognised and refused with an error, and the control counter
    // goes up by one.
    EXPECT_EQ(Release(list), CamSdkErrInvalidHandle);
    EXPECT_EQ(sdk.Control<SimCam_DoubleReleasesFn>("SimCam_DoubleReleases")(), 1);
    // Only the stream is left alive. The second release of the list must not lower the number
    // again.
    EXPECT_EQ(sdk.Control<SimCam_LiveObjectsFn>("SimCam_LiveObjects")(), 1);
    Terminate();
    // The one leaked object is the stream, and the log gets one matching line for it. Both stay
    // readable after Terminate.
    EXPECT_EQ(sdk.Control<SimCam_LeakedAtTerminateFn>("SimCam_LeakedAtTerminate")(), 1);
    EXPECT_EQ(Count(CallLog(), "leak: "), 1);
    // Reset sets the counter back to 0, the value TearDown expects.
    sdk.Control<SimCam_ResetFn>("SimCam_Reset")();  // the deliberate double release is not TearDown's business
}

TEST_F(EdsdkStandIn, ShotOnCameraStoresRawThenJpegAndAnnouncesBoth)
{
    const int cam = AddCamera("Canon EOS 60D", 1);
    Initialize();
    CamSdkRef camera = OpenCamera(0);
    RegisterHandlers(camera);
    ASSERT_EQ(SetU32(camera, CamProp_Tv, 0x70), CamSdkOk);  // a short exposure
    ASSERT_EQ(Send(camera, CamCmd_TakePicture), CamSdkOk);
    // One shot gives two files and therefore two events, with the raw file announced before the
    // JPEG.
    ASSERT_TRUE(WaitForObjectEvents(2));
    EXPECT_EQ(g_objectEvents[0], std::make_pair(uint32_t(CamEvt_DirItemCreated), std::string("IMG_0001.CR2")));
    EXPECT_EQ(g_objectEvents[1], std::make_pair(uint32_t(CamEvt_DirItemCreated), std::string("IMG_0001.JPG")));
    // The paths are checked on the simulated card directly, so the check does not depend on the
    // references or on the events.
    auto exists = sdk.Control<SimCam_CardFileExistsFn>("SimCam_CardFileExists");
    EXPECT_TRUE(exists(cam, "DCIM/100CANON/IMG_0001.CR2"));
    EXPECT_TRUE(exists(cam, "DCIM/100CANON/IMG_0001.JPG"));

    // Host only: transfer requests, and nothing lands on the card.
    ASSERT_EQ(SetU32(camera, CamProp_SaveTo, CamSaveTo_Host), CamSdkOk);
    // With this quality a shot gives only a JPEG, so one more event is expected instead of two.
    ASSERT_EQ(SetU32(camera, CamProp_ImageQuality, 0x0013FF0F), CamSdkOk);
    // This shot is taken by pressing and releasing the button instead of by TakePicture. Both ways
    // have to lead to a picture.
    ASSERT_EQ(Send(camera, CamCmd_PressShutterButton, CamButton_CompletelyNonAf), CamSdkOk);
    ASSERT_EQ(Send(camera, CamCmd_PressShutterButton, CamButton_Off), CamSdkOk);
    // The two events of the first shot are still recorded, so the third one in total belongs to
    // this shot.
    ASSERT_TRUE(WaitForObjectEvents(3));
    EXPECT_EQ(g_objectEvents[2],
              std::make_pair(uint32_t(CamEvt_DirItemRequestTransfer), std::string("IMG_0002.JPG")));
    // The picture number went on to 0002 although the file is not stored, and the event alone
    // tells the host about it.
    EXPECT_FALSE(exists(cam, "DCIM/100CANON/IMG_0002.JPG"));
    Release(camera);
    // OnObject has released the item of each event, so the camera was the last live reference.
    EXPECT_EQ(sdk.Control<SimCam_LiveObjectsFn>("SimCam_LiveObjects")(), 0);
}

TEST_F(EdsdkStandIn, ScenarioSetsTheCardAndItsFilesFillIt)
{
    // A scenario as a whole-program test gives it: 1 MB free, and a second download that fails.
    char path[MAX_PATH];
    // The path must be complete, because the Windows profile functions look for a bare file name
    // in the Windows directory.
    GetTempPathA(MAX_PATH, path);
    strcat(path, "edsdk_card_scenario.ini");
    // A file left by an interrupted run could still hold other keys, and the writes below would
    // only add to them.
    DeleteFileA(path);
    // 1048576 is 1024 * 1024. No other camera key is written, so the scenario gives one camera
    // with the default description.
    WritePrivateProfileStringA("camera1", "cardFree", "1048576", path);
    // Ordinal 23 is the download, and skip=1 lets the first one work. No count is given, so it is
    // 1, and the injection answers once, on the second download.
    for (const auto& [key, value] : {std::pair{"ordinal", "23"}, {"key", "100"}, {"code", "0x29"}, {"skip", "1"}})
        WritePrivateProfileStringA("inject1", key, value, path);
    // And one that fails only on a file that is never downloaded here.
    for (const auto& [key, value] : {std::pair{"ordinal", "23"}, {"code", "0x81"}, {"item", "IMG_0009.JPG"}})
        WritePrivateProfileStringA("inject2", key, value, path);
    ASSERT_EQ(sdk.Control<SimCam_LoadScenarioFn>("SimCam_LoadScenario")(path), 1);
    // LoadScenario has read everything into memory by now, so the file is no longer needed.
    DeleteFileA(path);
    // The scenario has no delivery key, so loading it has switched delivery back to the simulator
    // thread. Manual mode must be set again before Initialize.
    sdk.Control<SimCam_SetDeliveryFn>("SimCam_SetDelivery")(SimCamDeliverManual);
    Initialize();
    CamSdkRef camera = OpenCamera(0);
    RegisterHandlers(camera);
    CamSdkRef volume = nullptr;
    ASSERT_EQ(sdk.Op<CamSdkGetChildAtIndexFn>(CamSdkOrd_GetChildAtIndex)(camera, 0, &volume), CamSdkOk);
    // Asks again on each call through the same volume reference, so later calls see what shots and
    // deletions have changed.
    const auto freeSpace = [&] {
        CamSdkVolumeInfo info{};
        sdk.Op<CamSdkGetVolumeInfoFn>(CamSdkOrd_GetVolumeInfo)(volume, &info);
        return info.freeSpaceInBytes;
    };
    EXPECT_EQ(freeSpace(), 1048576u);

    // Two JPEG shots on the card: each takes its size from the free space.
    ASSERT_EQ(SetU32(camera, CamProp_Tv, 0x70), CamSdkOk);
    ASSERT_EQ(SetU32(camera, CamProp_ImageQuality, 0x0013FF0F), CamSdkOk);
    // Each shot is JPEG only and brings one event, so the shot number is also the total to wait
    // for. Waiting here makes sure one picture is stored before the next is started.
    for (size_t shot = 1; shot <= 2; ++shot) {
        ASSERT_EQ(Send(camera, CamCmd_TakePicture), CamSdkOk);
        ASSERT_TRUE(WaitForObjectEvents(shot));
    }
    std::vector<CamSdkRef> items;
    // Adds up the sizes the items themselves report, so the check on the free space needs no fixed
    // picture size.
    uint64_t stored = 0;
    for (int i = 0; i < 2; ++i) {
        CamSdkRef item = ItemOnCard(camera, i);
        ASSERT_NE(item, nullptr);
        CamSdkDirItemInfo info{};
        sdk.Op<CamSdkGetDirectoryItemInfoFn>(CamSdkOrd_GetDirectoryItemInfo)(item, &info);
        stored += info.size;
        items.push_back(item);
    }
    EXPECT_EQ(freeSpace(), 1048576u - stored);

    // The first download works, the second fails as the scenario says.
    CamSdkError results[2] = {};
    // Both downloads ask for the same number of bytes in the same way, so a different result can
    // only come from the skip count in the scenario.
    for (int i = 0; i < 2; ++i) {
        CamSdkRef memory = nullptr;
        sdk.Op<CamSdkCreateMemoryStreamFn>(CamSdkOrd_CreateMemoryStream)(1000, &memory);
        results[i] = sdk.Op<CamSdkDownloadFn>(CamSdkOrd_Download)(items[i], 1000, memory);
        Release(memory);
    }
    EXPECT_EQ(results[0], CamSdkOk);
    EXPECT_EQ(results[1], 0x29u);

    // A file deleted from the card gives its space back.
    ASSERT_EQ(sdk.Op<CamSdkDeleteDirectoryItemFn>(CamSdkOrd_DeleteDirectoryItem)(items[0]), CamSdkOk);
    // One of two files is gone, so the free space lies strictly between the two earlier values: it
    // is the full megabyte less the size of the second picture.
    EXPECT_LT(freeSpace(), 1048576u);
    EXPECT_GT(freeSpace(), 1048576u - stored);
    // The first file was deleted from the card, but its reference is still held and has to be
    // released like the others.
    for (CamSdkRef ref : {items[0], items[1], volume, camera})
        Release(ref);
}

TEST_F(EdsdkStandIn, BulbReportsEverySimulatedSecondUntilTheEnd)
{
    AddCamera("Canon EOS 400D DIGITAL", 0);
    Initialize();
    CamSdkRef camera = OpenCamera(0);
    RegisterHandlers(camera);
    // The exposure stays open until BulbEnd, so the camera is busy and must refuse another picture
    // in the meantime.
    ASSERT_EQ(Send(camera, CamCmd_BulbStart), CamSdkOk);
    EXPECT_EQ(Send(camera, CamCmd_TakePicture), CamSdkErrBusy);
    // The loop ends at three reports or after five seconds of real time, so a silent camera fails
    // the test instead of hanging it.
    const ULONGLONG end = GetTickCount64() + 5000;
    while (g_stateEvents.size() < 3 && GetTickCount64() < end) {
        sdk.Control<SimCam_PumpFn>("SimCam_Pump")();
        Sleep(2);
    }
    // ASSERT stops the test here if reports are missing, because the loop below reads the first
    // three entries.
    ASSERT_GE(g_stateEvents.size(), 3u);
    // The reports carry the elapsed seconds counted from 1, so entries 0, 1 and 2 hold 1, 2 and 3.
    // There may be more of them, which is why the number is checked only as a minimum.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(g_stateEvents[i], std::make_pair(uint32_t(CamEvt_BulbExposureTime), i + 1));
    ASSERT_EQ(Send(camera, CamCmd_BulbEnd), CamSdkOk);
    // Ending the bulb finishes the picture, and its two files are announced like those of a normal
    // shot.
    EXPECT_TRUE(WaitForObjectEvents(2));
    Release(camera);
}

TEST_F(EdsdkStandIn, LiveViewFramesFollowTheOutputDeviceAndTheNotReadyCount)
{
    AddCamera("Canon EOS 60D", 1);
    Initialize();
    CamSdkRef camera = OpenCamera(0);
    CamSdkRef stream = nullptr, evf = nullptr;
    // 0x200000 is 2 MB. The live view reference is tied to this stream, so each downloaded frame
    // arrives in the stream's memory.
    ASSERT_EQ(sdk.Op<CamSdkCreateMemoryStreamFn>(CamSdkOrd_CreateMemoryStream)(0x200000, &stream), CamSdkOk);
    ASSERT_EQ(sdk.Op<CamSdkCreateEvfImageRefFn>(CamSdkOrd_CreateEvfImageRef)(stream, &evf), CamSdkOk);
    auto download = sdk.Op<CamSdkDownloadEvfImageFn>(CamSdkOrd_DownloadEvfImage);
    EXPECT_EQ(download(camera, evf), CamSdkErrEvfNotReady);  // live view goes to the camera only

    // Frames come only after live view is switched on and its output is sent to the computer. The
    // zoom is set beforehand so that the frame can be checked for it.
    ASSERT_EQ(SetU32(camera, CamProp_EvfMode, 1), CamSdkOk);
    ASSERT_EQ(SetU32(camera, CamProp_EvfOutputDevice, CamEvfOutput_Pc), CamSdkOk);
    ASSERT_EQ(SetU32(camera, CamProp_EvfZoom, 5), CamSdkOk);
    // The camera answers not ready twice before the first frame. The scenario option evfNotReady
    // changes that number.
    EXPECT_EQ(download(camera, evf), CamSdkErrEvfNotReady);
    EXPECT_EQ(download(camera, evf), CamSdkErrEvfNotReady);
    ASSERT_EQ(download(camera, evf), CamSdkOk);

    // The pointer gives direct access to the stream's memory, so it is valid only while the stream
    // reference is held.
    void* pointer = nullptr;
    uint64_t length = 0;
    ASSERT_EQ(sdk.Op<CamSdkGetPointerFn>(CamSdkOrd_GetPointer)(stream, &pointer), CamSdkOk);
    ASSERT_EQ(sdk.Op<CamSdkGetLengthFn>(CamSdkOrd_GetLength)(stream, &length), CamSdkOk);
    // The length is checked before the pointer is read, and FF D8 are the two bytes that start a
    // JPEG image.
    ASSERT_GT(length, 100u);
    EXPECT_EQ(static_cast<uint8_t*>(pointer)[0], 0xFF);
    EXPECT_EQ(static_cast<uint8_t*>(pointer)[1], 0xD8);

    auto get = sdk.Op<CamSdkGetPropertyDataFn>(CamSdkOrd_GetPropertyData);
    uint32_t zoom = 0;
    CamSdkRect rect{};
    CamSdkSize coordinates{};
    // These values are read from the live view reference and so describe the downloaded frame. The
    // sizes have to fit the types: 4 bytes for a number, 16 for a rectangle and 8 for a size.
    EXPECT_EQ(get(evf, CamProp_EvfZoom, 0, 4, &zoom), CamSdkOk);
    EXPECT_EQ(get(evf, CamProp_EvfZoomRect, 0, 16, &rect), CamSdkOk);
    EXPECT_EQ(get(evf, CamProp_EvfCoordinateSystem, 0, 8, &coordinates), CamSdkOk);
    EXPECT_EQ(zoom, 5u);
    EXPECT_EQ(coordinates.width, 5184);
    // At zoom 5 the visible part is a fifth of the full width. Integer division makes 5184 / 5
    // equal to 1036.
    EXPECT_EQ(rect.size.width, 5184 / 5);
    Release(stream);
    Release(evf);
    Release(camera);
}

TEST_F(EdsdkStandIn, DownloadsIntoAFileWithRisingProgressAndFailsWhenTold)
{
    const int cam = AddCamera("Canon EOS 60D", 1);
    // The file has a known size of 10000 bytes, so the download, the file on disk and the failed
    // download can be checked exactly.
    std::vector<uint8_t> bytes(10000, 0x5A);
    // The folder is given without DCIM in front. The walk below finds it as the first folder
    // inside DCIM.
    sdk.Control<SimCam_AddCardFileFn>("SimCam_AddCardFile")(cam, "100CANON", "IMG_0042.CR2", bytes.data(),
                                                            static_cast<uint32_t>(bytes.size()));
    Initialize();
    CamSdkRef camera = OpenCamera(0);
    CamSdkRef volume = nullptr, dcim = nullptr, folder = nullptr, item = nullptr;
    auto childAt = sdk.Op<CamSdkGetChildAtIndexFn>(CamSdkOrd_GetChildAtIndex);
    ASSERT_EQ(childAt(camera, 0, &volume), CamSdkOk);
    ASSERT_EQ(childAt(volume, 0, &dcim), CamSdkOk);
    ASSERT_EQ(childAt(dcim, 0, &folder), CamSdkOk);
    ASSERT_EQ(childAt(folder, 0, &item), CamSdkOk);
    CamSdkDirItemInfo info{};
    ASSERT_EQ(sdk.Op<CamSdkGetDirectoryItemInfoFn>(CamSdkOrd_GetDirectoryItemInfo)(item, &info), CamSdkOk);
    EXPECT_STREQ(info.fileName, "IMG_0042.CR2");
    EXPECT_EQ(info.size, 10000u);

    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, path);
    strcat(path, "edsdk_download_test.cr2");
    CamSdkRef file = nullptr;
    // CreateAlways replaces a file left by an earlier run, so the size checked later comes from
    // this download alone.
    ASSERT_EQ(sdk.Op<CamSdkCreateFileStreamFn>(CamSdkOrd_CreateFileStream)(path, CamFile_CreateAlways,
                                                                           CamAccess_ReadWrite, &file),
              CamSdkOk);
    // The callback is attached to the stream and not to the item, and must be set before the
    // download starts.
    sdk.Op<CamSdkSetProgressCallbackFn>(CamSdkOrd_SetProgressCallback)(file, OnProgress, CamProgress_Periodically,
                                                                       nullptr);
    ASSERT_EQ(sdk.Op<CamSdkDownloadFn>(CamSdkOrd_Download)(item, info.size, file), CamSdkOk);
    // The stream is released first, so the size on disk is read after the SDK has finished with
    // the file.
    Release(file);
    // An empty list would count as sorted, and back() must not be called on it, so this check has
    // to stop the test. Equal neighbours are allowed; a falling percentage is not.
    ASSERT_FALSE(g_progress.empty());
    EXPECT_TRUE(std::is_sorted(g_progress.begin(), g_progress.end()));
    EXPECT_EQ(g_progress.back(), 100u);
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    ASSERT_TRUE(GetFileAttributesExA(path, GetFileExInfoStandard, &attributes));
    // The low half of the size is enough for a file under 4 GB.
    EXPECT_EQ(attributes.nFileSizeLow, 10000u);

    // For a download the key is the number of bytes delivered before the failure. Of the 10000
    // bytes, 3000 arrive and then the call returns 0x29.
    sdk.Control<SimCam_InjectResultFn>("SimCam_InjectResult")(cam, CamSdkOrd_Download, 3000, 0x29, 1);
    CamSdkRef memory = nullptr;
    sdk.Op<CamSdkCreateMemoryStreamFn>(CamSdkOrd_CreateMemoryStream)(info.size, &memory);
    EXPECT_EQ(sdk.Op<CamSdkDownloadFn>(CamSdkOrd_Download)(item, info.size, memory), 0x29u);
    uint64_t length = 0;
    sdk.Op<CamSdkGetLengthFn>(CamSdkOrd_GetLength)(memory, &length);
    // The partial data stays in the stream, so a caller has to go by the result and not by the
    // length to know whether the file is complete.
    EXPECT_EQ(length, 3000u);

    ASSERT_EQ(sdk.Op<CamSdkDeleteDirectoryItemFn>(CamSdkOrd_DeleteDirectoryItem)(item), CamSdkOk);
    // The start value differs from the expected 0, so a call that writes nothing cannot pass the
    // check.
    uint32_t left = 99;
    sdk.Op<CamSdkGetChildCountFn>(CamSdkOrd_GetChildCount)(folder, &left);
    EXPECT_EQ(left, 0u);
    for (CamSdkRef ref : {memory, item, folder, dcim, volume, camera})
        Release(ref);
    DeleteFileA(path);
    EXPECT_EQ(sdk.Control<SimCam_LiveObjectsFn>("SimCam_LiveObjects")(), 0);
}

TEST_F(EdsdkStandIn, RawFilesOpenAsImagesAndSaveAsSixteenBitTiff)
{
    const int cam = AddCamera("Canon EOS 60D", 1);
    Initialize();
    CamSdkRef camera = OpenCamera(0);
    RegisterHandlers(camera);
    // With a single file per shot, one event is enough to wait for, and the raw file is the first
    // item in the folder.
    ASSERT_EQ(SetU32(camera, CamProp_ImageQuality, 0x0064FF0F), CamSdkOk);  // raw only
    ASSERT_EQ(SetU32(camera, CamProp_Tv, 0x70), CamSdkOk);
    ASSERT_EQ(Send(camera, CamCmd_TakePicture), CamSdkOk);
    ASSERT_TRUE(WaitForObjectEvents(1));
    ASSERT_EQ(g_objectEvents[0].second, "IMG_0001.CR2");
    (void)cam;

    CamSdkRef volume = nullptr, dcim = nullptr, folder = nullptr, item = nullptr, raw = nullptr;
    auto childAt = sdk.Op<CamSdkGetChildAtIndexFn>(CamSdkOrd_GetChildAtIndex);
    childAt(camera, 0, &volume);
    childAt(volume, 0, &dcim);
    childAt(dcim, 0, &folder);
    childAt(folder, 0, &item);
    CamSdkDirItemInfo info{};
    sdk.Op<CamSdkGetDirectoryItemInfoFn>(CamSdkOrd_GetDirectoryItemInfo)(item, &info);
    // The stream is made as large as the file, and the whole file is loaded into it before it is
    // opened as an image.
    sdk.Op<CamSdkCreateMemoryStreamFn>(CamSdkOrd_CreateMemoryStream)(info.size, &raw);
    ASSERT_EQ(sdk.Op<CamSdkDownloadFn>(CamSdkOrd_Download)(item, info.size, raw), CamSdkOk);

    CamSdkRef image = nullptr, rgb = nullptr, tiff = nullptr;
    // The image is opened from the stream and not from the card item, so the download has to be
    // complete by now.
    ASSERT_EQ(sdk.Op<CamSdkCreateImageRefFn>(CamSdkOrd_CreateImageRef)(raw, &image), CamSdkOk);
    CamSdkImageInfo imageInfo{};
    ASSERT_EQ(sdk.Op<CamSdkGetImageInfoFn>(CamSdkOrd_GetImageInfo)(image, CamImageSrc_FullView, &imageInfo),
              CamSdkOk);
    EXPECT_EQ(imageInfo.width, 64u);
    EXPECT_EQ(imageInfo.height, 48u);
    // A stream may start with size 0 and grows as the image is written into it.
    sdk.Op<CamSdkCreateMemoryStreamFn>(CamSdkOrd_CreateMemoryStream)(0, &rgb);
    // The rectangle covers the whole 64 by 48 image and the target has the same size, so nothing
    // is cropped or scaled.
    const CamSdkRect all{{0, 0}, {64, 48}};
    ASSERT_EQ(sdk.Op<CamSdkGetImageFn>(CamSdkOrd_GetImage)(image, CamImageSrc_FullView, CamTarget_Rgb, all,
                                                           {64, 48}, rgb),
              CamSdkOk);
    uint64_t length = 0;
    sdk.Op<CamSdkGetLengthFn>(CamSdkOrd_GetLength)(rgb, &length);
    // Three bytes for each pixel, 64 * 48 * 3, make 9216 bytes with no padding at the ends of the
    // rows.
    EXPECT_EQ(length, 64u * 48u * 3u);
    sdk.Op<CamSdkCreateMemoryStreamFn>(CamSdkOrd_CreateMemoryStream)(0, &tiff);
    CamSdkSaveImageSettings settings{10, nullptr, 0};
    ASSERT_EQ(sdk.Op<CamSdkSaveImageFn>(CamSdkOrd_SaveImage)(image, CamTarget_Tiff16, settings, tiff), CamSdkOk);
    sdk.Op<CamSdkGetLengthFn>(CamSdkOrd_GetLength)(tiff, &length);
    // Three channels of two bytes make 64 * 48 * 6 = 18432 bytes of pixels. A TIFF also carries a
    // header and tags, so the file must be larger than that.
    EXPECT_GT(length, 64u * 48u * 6u);

    // Anything that is not our raw file is not an image the SDK opens.
    CamSdkRef junk = nullptr, none = nullptr;
    char bytes[] = "not a raw file";
    // The stream works on this array directly, so the array must live until the stream is
    // released. Its size is 15 bytes, with the terminating zero included.
    sdk.Op<CamSdkCreateMemoryStreamFromPointerFn>(CamSdkOrd_CreateMemoryStreamFromPointer)(bytes, sizeof bytes, &junk);
    EXPECT_EQ(sdk.Op<CamSdkCreateImageRefFn>(CamSdkOrd_CreateImageRef)(junk, &none), CamSdkErrNotSupported);
    // The failed call gave no reference, so none is missing from this list. The image is released
    // before the raw stream it was opened from.
    for (CamSdkRef ref : {junk, tiff, rgb, image, raw, item, folder, dcim, volume, camera})
        Release(ref);
    EXPECT_EQ(sdk.Control<SimCam_LiveObjectsFn>("SimCam_LiveObjects")(), 0);
}

}  // namespace

namespace {

// Events reach the handlers without SimCam_Pump in the two automatic delivery modes: on the simulator's
// thread, or through a hidden window of the thread that initialised the SDK.
TEST_F(EdsdkStandIn, DeliversEventsOnItsThreadOrThroughTheInitialisingThreadsWindow)
{
    // The variable is static because a member function of a local struct cannot use ordinary
    // locals of the surrounding function.
    static DWORD handlerThread;
    struct Handler {
        static CamSdkError WINAPI OnProperty(uint32_t, uint32_t, uint32_t, void*)
        {
            handlerThread = GetCurrentThreadId();
            return 0;
        }
    };
    for (int mode : {SimCamDeliverThread, SimCamDeliverUi}) {
        // SetUp chose manual delivery, and the second round would still find the camera of the
        // first. Reset clears both, and the mode is set after it and before Initialize.
        sdk.Control<SimCam_ResetFn>("SimCam_Reset")();
        sdk.Control<SimCam_SetDeliveryFn>("SimCam_SetDelivery")(mode);
        AddCamera("Canon EOS 60D", 1);
        ASSERT_EQ(Initialize(), CamSdkOk);
        CamSdkRef camera = OpenCamera(0);
        // 0 is not a valid thread id, so it can stand for no event yet. It is cleared before the
        // handler is registered, so an early event is not lost.
        handlerThread = 0;
        sdk.Op<CamSdkSetPropertyEventHandlerFn>(CamSdkOrd_SetPropertyEventHandler)(camera, CamEvt_PropertyAll,
                                                                                   Handler::OnProperty, nullptr);
        ASSERT_EQ(SetU32(camera, CamProp_AEMode, 2), CamSdkOk);
        const ULONGLONG end = GetTickCount64() + 5000;
        while (handlerThread == 0 && GetTickCount64() < end) {
            // In window mode the events arrive only while this thread dispatches its messages, so
            // the wait has to run a message loop. In thread mode the loop does no harm and finds
            // nothing to deliver.
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            Sleep(2);
        }
        ASSERT_NE(handlerThread, 0u) << "mode " << mode;
        // Window mode must call the handler on the thread that initialised the SDK, which is this
        // one. Thread mode must call it on another.
        if (mode == SimCamDeliverUi)
            EXPECT_EQ(handlerThread, GetCurrentThreadId());
        else
            EXPECT_NE(handlerThread, GetCurrentThreadId());
        Release(camera);
        // Each round ends its own session with the SDK, so the next Initialize starts with the
        // other delivery mode.
        Terminate();
    }
}

}  // namespace
