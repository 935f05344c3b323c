// The runner, the camera-event handler and the timer hub on the real camera command layer and the
// simulated camera SDK: a view window on the test thread receives WM_ZAV_PLAN_CONTINUE from the camera
// thread and its own timers, as the main view does.
#include <gtest/gtest.h>

#include "ActionSource.h"
#include "CDropButton.h"
#include "CDropList.h"
#include "CDropSelector.h"
#include "CPlanCCD.h"
#include "CSingleExposure.h"
#include "CameraController.h"
#include "CameraSdk.h"
#include "CameraSdkCallbacks.h"
#include "CameraTables.h"
#include "RunnerFakes.h"
#include "SimCamHarness.h"
#include "TimerRequest.h"
#include "UiTestSupport.h"
#include "ZavMessages.h"

#include <filesystem>
#include <map>
#include <set>
#include <mutex>

namespace {
namespace fs = std::filesystem;

// Swaps the recording parts of the fake for real ones: actions go to an ActionSource, timers and
// messages to a Win32 window. Fired actions and view timers therefore no longer reach calls or
// timers; the fired list holds the action names instead. What is not overridden, such as Log and
// RestartPlan, is still recorded by the base.
class SimView : public FakeRunnerHost {
public:
    SimView()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "ZavRunnerTestView";
        // The result is not checked, since a later test in the same process finds the class
        // registered already and can create its window from it.
        RegisterClassA(&windowClass);
        // A message-only window is never shown but has a queue that other threads can send and
        // post to. Passing this as the creation parameter is how Proc learns which view the window
        // belongs to.
        window = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 windowClass.hInstance, this);
    }
    // By now TearDown has closed the controller and taken the handler off the model.
    ~SimView()
    {
        // Updates still on their way belong to the window's queue: they are freed with it.
        MSG pending;
        while (PeekMessageA(&pending, window, WM_ZAV_CAMERA_VIEW_UPDATE, WM_ZAV_CAMERA_VIEW_UPDATE, PM_REMOVE))
            delete reinterpret_cast<CCameraViewUpdate*>(pending.lParam);
        DestroyWindow(window);
    }

    // Real drop-downs for some properties; the rest are the fake's.
    ICameraSelector* Selector(uint32_t propertyId) override
    {
        // A selector registered by the test wins over a fake one for the same property.
        auto found = realSelectors.find(propertyId);
        return found != realSelectors.end() ? found->second : FakeRunnerHost::Selector(propertyId);
    }
    IPlanetaryWindow* Planetary() override { return planetaryOpen ? &planetaryWindow : nullptr; }
    // From the camera thread, as the view posts it to its own window.
    bool PostViewUpdate(CCameraViewUpdate* update) override
    {
        // On success the queue holds the update until Proc gets it. A false result tells the
        // caller that no window will receive it.
        return PostMessageA(window, WM_ZAV_CAMERA_VIEW_UPDATE, 0, reinterpret_cast<LPARAM>(update)) != FALSE;
    }

    void FireAction(const char* action, void* arg) override
    {
        fired.push_back(action);     // only the user-interface thread fires
        source.FireAction(action, arg);
    }
    HWND ViewWindow() override { return window; }
    void SetViewTimer(UINT_PTR id, UINT ms) override { SetTimer(window, id, ms, nullptr); }
    void KillViewTimer(UINT_PTR id) override { KillTimer(window, id); }
    // The scope operator is needed because this method hides the Win32 function of the same name;
    // without it the call would recurse without end.
    void Sleep(DWORD ms) override { ::Sleep(ms); }
    CameraModel* Camera() override { return model; }
    void SendPlanContinue(WPARAM wParam, LPARAM lParam) override
    {
        // SendMessage from the camera thread blocks until the window's thread takes messages and
        // OnPlanContinue has returned. A test must therefore keep pumping while a plan runs;
        // simply sleeping would hold up the camera thread as well.
        SendMessageA(window, WM_ZAV_PLAN_CONTINUE, wParam, lParam);
    }
    bool Finished()
    {
        std::lock_guard guard(lock);
        // "Stopped" counts as an end too, so tests check the log for the line they want. The log
        // is not cleared between runs, so a second plan on the same view would be taken as
        // finished from the first one's line.
        for (const LogLine& line : logs)
            if (line.text.rfind("Finished Plan - ", 0) == 0 || line.text == "Stopped")
                return true;
        return false;
    }
    bool PumpUntil(bool (SimView::*done)(), DWORD timeoutMs)
    {
        const ULONGLONG end = GetTickCount64() + timeoutMs;
        while (!(this->*done)() && GetTickCount64() < end) {
            // Wakes for a message or after 10 ms at the latest. The cap matters because a
            // condition such as DescsRead can turn true through the camera thread without a
            // message arriving here.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            MSG message;
            // The null window lets messages for all windows of this thread through, and the sent
            // plan-continue calls are delivered during the peek.
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
        }
        // Asked once more after the loop, so a condition met in the last round still counts as
        // success at the deadline.
        return (this->*done)();
    }
    bool DescsRead()
    {
        return model->m_ISOSpeedDesc.numElements > 0 && model->m_TvDesc.numElements > 0 &&
               model->m_ImageQualityDesc.numElements > 0;
    }

    HWND window = nullptr;
    CameraModel* model = nullptr;
    ActionSource source;
    std::vector<std::string> fired;
    std::map<uint32_t, ICameraSelector*> realSelectors;
    int tvRowUpdates = 0;
    int recordingUpdates = 0;
    // The planetary window: open or closed on the test's thread; it notes the threads it is called on.
    class PlanetaryWindow : public IPlanetaryWindow {
    public:
        int RecordingMode() override { return Note(), 0; }
        void SetRecordingMode(int) override { Note(); }
        void ResetLiveViewOwner() override { Note(); }
        void EnableVideoStart(bool) override { Note(); }
        void EnableLiveViewRecordStart(bool) override { Note(); }
        void EnableClose(bool) override { Note(); }
        void StartRecordingTimer() override { Note(), ++recordingTimers; }
        void Note() { threads.insert(GetCurrentThreadId()); }
        std::set<DWORD> threads;
        // Counts the recording starts that found the window open; the other methods just note
        // their thread.
        int recordingTimers = 0;
    };
    PlanetaryWindow planetaryWindow;
    bool planetaryOpen = false;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // WM_NCCREATE brings the pointer given to CreateWindowExA. Messages that come before it
        // find 0 in the user data, which is why the branches below test view first.
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* view = reinterpret_cast<SimView*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (view && message == WM_ZAV_PLAN_CONTINUE)
            return view->events.OnPlanContinue(wParam, lParam);
        if (view && message == WM_ZAV_CAMERA_VIEW_UPDATE) {
            auto* update = reinterpret_cast<CCameraViewUpdate*>(lParam);
            // The kind and property are read before OnViewUpdate takes the update; after that call
            // it is not touched here.
            if (update->kind == CCameraViewUpdate::kRows && update->propertyId == 0x406)
                ++view->tvRowUpdates;
            if (update->kind == CCameraViewUpdate::kRecordingOn)
                ++view->recordingUpdates;
            view->events.OnViewUpdate(update);
            return 0;
        }
        // Comes before the WM_TIMER branch: the camera layer asks for timers by message, and
        // SetTimer must run on the window's own thread. The anti-vibration pause depends on this.
        if (SetRequestedTimer(window, message, wParam, lParam))
            return 0;
        // The runner's timers go to the runner, as the view's timer hub hands them.
        if (view && message == WM_TIMER)
            view->runner.OnTimer(wParam);
        return DefWindowProcA(window, message, wParam, lParam);
    }
};

class SimPlanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The process id keeps test programs running side by side out of each other's folders, and
        // the removal clears what an earlier process with the same id may have left.
        root = fs::path(temp) / ("zav_runner_sim_" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(root);
        fs::create_directories(root);

        sim.SetDelivery(SimCamDeliverThread);
        const int cam = sim.AddCamera("Canon EOS 60D", 1);
        simCamera = cam;
        ASSERT_EQ(sdk.Initialize(), CamSdkOk);
        CamSdkRef list = nullptr;
        ASSERT_EQ(sdk.GetCameraList(&list), CamSdkOk);
        // The simulator numbers its cameras from 1 while the list counts from 0, so camera 1 is
        // child 0.
        ASSERT_EQ(sdk.GetChildAtIndex(list, cam - 1, &camera), CamSdkOk);
        CamSdkDeviceInfo info{};
        sdk.GetDeviceInfo(camera, &info);
        sdk.Release(list);
        model.reset(CreateCameraModel(camera, info));
        ASSERT_TRUE(model);
        // The model and the view each hold an image destination and preview setting. Both are
        // given the same values, so the command layer and the runner agree on where frames go.
        CaptureSettings& capture = model->m_captureSettings;
        capture.m_strImageRoot.Set(root.string());
        capture.m_nImageDest = 1;
        capture.m_nImagePreview = 1;

        view.model = model.get();
        view.imageDst = 1;
        view.imagePreview = 1;
        view.settings.m_FilesGrouping = 1;
        // This closes the circle: the view's source feeds the controller, the controller works on
        // the model, and the model reports to the view's handler. It is wired before the first
        // property is asked for, so no report goes past the handler.
        view.source.AddActionListener(&controller);
        model->AddObserver(&view.events);
        controller.m_pModel = model.get();
        controller.SetGeneration(5);
        ASSERT_EQ(InstallSdkHandlers(camera, &controller), CamSdkOk);
        controller.Run();
        for (uint32_t id : {0x402u, 0x406u, 0x100u}) {
            // Fired through the source and not through view.FireAction, so these setup requests
            // stay out of the fired list that tests compare as a whole.
            view.source.FireAction("get_PropertyDesc", &id);
            view.source.FireAction("get_Property", &id);
        }
        // The runner picks its codes from the camera's lists, so no test may start a plan before
        // all three have entries.
        ASSERT_TRUE(view.PumpUntil(&SimView::DescsRead, 10000));
    }
    void TearDown() override
    {
        // The order runs from source to sink: first the SDK stops calling in, then the controller
        // closes, then the observer leaves the model while it still exists. The SDK references are
        // given back before Terminate.
        RemoveSdkHandlers(camera, &controller);
        controller.Close();
        model->RemoveObserver(&view.events);
        model->ReleaseSdkReferences();
        sdk.Release(camera);
        sdk.Terminate();
        std::error_code ignored;
        // The error_code overload does not throw, so a file still held open cannot break the
        // teardown.
        fs::remove_all(root, ignored);
    }
    std::vector<fs::path> StoredFiles(const char* kind)
    {
        std::vector<fs::path> files;
        // Looks at any depth but compares just the name of the folder directly holding the file.
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file() && entry.path().parent_path().filename() == kind)
                files.push_back(entry.path());
        return files;
    }

    SimCamHarness sim;
    int simCamera = 0;
    CameraSdk& sdk = CameraSdk::Instance();
    fs::path root;
    CamSdkRef camera = nullptr;
    std::unique_ptr<CameraModel> model;
    CameraController controller;
    // Declared last and so destroyed first, while the model it points to and the controller
    // listening to its source are still alive.
    SimView view;
};
}  // namespace

TEST_F(SimPlanTest, TwoFrameLightPlanSetsTheCameraAndStoresTwoLights)
{
    view.AddStep("1/100", 0.01, 400, 2, 2);
    ASSERT_TRUE(view.runner.StartPlanDSLR());
    ASSERT_TRUE(view.PumpUntil(&SimView::Finished, 30000));
    EXPECT_TRUE(view.Logged("Finished Plan - Lights", 2));
    std::vector<std::string> fired;
    // endEVF is left out of the comparison, so the test does not depend on whether or when live
    // view is ended.
    for (const std::string& action : view.fired)
        if (action != "endEVF")
            fired.push_back(action);
    // The settings go out once for the step, before its first frame; the second frame adds nothing
    // but another TakePicture.
    EXPECT_EQ(fired, (std::vector<std::string>{"set_ISOSpeed", "set_ImageQuality", "set_Tv", "TakePicture",
                                               "TakePicture"}));
    EXPECT_EQ(StoredFiles("Lights").size(), 2u);
    EXPECT_EQ(model->m_ISOSpeed, 0x58u);
    EXPECT_EQ(model->m_Tv, 0x6Du);
}

TEST_F(SimPlanTest, StopWhileTheCameraHasNotReportedTheIsoEndsTheRun)
{
    // The camera refuses the ISO setting, so no report ever comes.
    sim.Inject(0, 10, 0x402, 0x00008D01, -1);
    view.AddStep("1/100", 0.01, 400, 2, 2);
    ASSERT_TRUE(view.runner.StartPlanDSLR());
    ASSERT_EQ(view.runner.m_State, 1);
    // No message is pumped between the stop and the checks, so the run must end inside RequestStop
    // itself. Waiting for the next camera report would hang here, as none is coming.
    view.runner.RequestStop();
    EXPECT_TRUE(view.Logged("Stopped", 2));
    EXPECT_FALSE(view.runner.IsBusy());
    EXPECT_EQ(view.Calls({"RestartPlan"}).size(), 1u);
}

TEST_F(SimPlanTest, AntiVibrationPauseRunsOnTheTimerTheCameraSets)
{
    view.av = 1;
    view.AddStep("1/100", 0.01, 400, 1, 2);
    ASSERT_TRUE(view.runner.StartPlanDSLR());
    ASSERT_TRUE(view.PumpUntil(&SimView::Finished, 30000));
    // This line shows that the pause really went through live view; the finish line and the single
    // file show that the run went on after it.
    EXPECT_TRUE(view.Logged("LV AV started", 7));
    EXPECT_TRUE(view.Logged("Finished Plan - Lights", 2));
    EXPECT_EQ(StoredFiles("Lights").size(), 1u);
}

TEST_F(SimPlanTest, TheCameraRefillsTheOpenExposureListOnlyThroughTheWindowThread)
{
    // The camera's list of shutter speeds changes a thousand times (its dial turning) while the user
    // keeps the exposure list open and it is drawn again and again.
    TestParent parent;
    ASSERT_TRUE(parent.CreateTopLevel());
    CDropButton exposure;
    ASSERT_EQ(1, exposure.CreateDropButton("Exp", CRect(10, 10, 150, 40), &parent, 600, RGB(0, 0, 0), RGB(9, 9, 9),
                                           RGB(200, 0, 0), RGB(200, 0, 0), nullptr, RGB(1, 1, 1)));
    CDropSelector selector{exposure, RGB(40, 0, 0), RGB(41, 0, 0)};
    view.realSelectors[0x406] = &selector;
    CDropList& list = *exposure.GetList();
    int drawnOpen = 0;
    auto pumpAndDraw = [&] {
        // A refill or a message may have closed the list, so it is opened again by a click before
        // it is drawn.
        if (!exposure.IsPopupShown())
            exposure.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        drawnOpen += exposure.IsPopupShown() ? 1 : 0;
        // RDW_UPDATENOW paints inside this call, so the drawing meets the list just as the refills
        // so far have left it.
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    };
    pumpAndDraw();
    // Setup has already caused row updates of its own, so the refills are counted from here.
    const int before = view.tvRowUpdates;
    constexpr int kRefills = 1000;
    for (int i = 0; i < kRefills; ++i) {
        sim.FireProperty(simCamera, CamEvt_PropertyDescChanged, 0x406);
        // Pumping at every tenth event lets several refills queue up between two drawings.
        if (i % 10 == 0)
            pumpAndDraw();
    }
    const ULONGLONG end = GetTickCount64() + 60000;
    while (view.tvRowUpdates - before < kRefills && GetTickCount64() < end) {
        pumpAndDraw();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    EXPECT_GE(view.tvRowUpdates - before, kRefills);
    EXPECT_GT(drawnOpen, 0) << "the list was open while it was drawn";
    // The list is whole: the heading, the rows of the camera's list and the choice on the caption.
    const int rows = list.GetCount();
    ASSERT_GT(rows, 2);
    // m_Items runs parallel to the rows of the list box; a refill broken by another one would
    // leave the two with different lengths.
    EXPECT_EQ(static_cast<int>(list.m_Items.size()), rows);
    EXPECT_TRUE(list.IsHeader(0));
    for (int row = 1; row < rows; ++row)
        EXPECT_FALSE(list.IsHeader(row)) << row;
    // The row data is the shutter speed code, so the chosen row can be compared with the model
    // directly.
    EXPECT_EQ(list.GetItemData(list.GetCurSel()), model->m_Tv);
    EXPECT_EQ(exposure.GetWindowText(), "Exp: " + selector.RowText(list.GetCurSel()));
    // The selector is local to this test while the view lives on into TearDown, so its pointer has
    // to go first.
    view.realSelectors.clear();
}

TEST_F(SimPlanTest, AMovieRecordingStartReachesThePlanetaryWindowOnTheWindowThreadWhileItIsOpen)
{
    // The camera reports recording starts while the user opens and closes the planetary window.
    constexpr int kStarts = 12;
    for (int i = 0; i < kStarts; ++i) {
        uint32_t recording = 4;
        view.FireAction("set_Record", &recording);
    }
    // Every report is shown (or dropped, the window being closed) on this thread; the window opens
    // and closes between two of them.
    int seen = -1;
    ULONGLONG quietSince = GetTickCount64();
    const ULONGLONG end = quietSince + 30000;
    // Ends when all twelve starts are seen, when three seconds pass without a new one, or after
    // thirty seconds. The quiet limit lets the test go on if the camera reports fewer starts than
    // were requested.
    while (view.recordingUpdates < kStarts && GetTickCount64() - quietSince < 3000 && GetTickCount64() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Switching at each message gives updates that follow directly on one another an open
            // and a closed window in turn.
            view.planetaryOpen = !view.planetaryOpen;
            DispatchMessageA(&message);
        }
        if (view.recordingUpdates != seen) {
            seen = view.recordingUpdates;
            quietSince = GetTickCount64();
        }
    }
    ASSERT_GT(view.recordingUpdates, 1);
    // Comparing with a set of exactly one id also fails if the window was not called at all.
    EXPECT_EQ(view.planetaryWindow.threads, std::set<DWORD>{GetCurrentThreadId()});
    EXPECT_GT(view.planetaryWindow.recordingTimers, 0);
    // An update that meets a closed window is counted as an update but starts no timer, so the
    // timers may be fewer. The log line goes with the timer, not with the update.
    EXPECT_LE(view.planetaryWindow.recordingTimers, view.recordingUpdates);
    EXPECT_EQ(view.CountLogs("Recording HD Video started."), view.planetaryWindow.recordingTimers);
    view.planetaryOpen = false;
}

namespace {
// The single exposure on the simulated view: the panel's choices are the test's, the rest is the
// view's runner and camera.
class SimShotHost : public ISingleExposureHost {
public:
    explicit SimShotHost(SimView& view) : m_view(view) {}
    const CAppSettings& Settings() override { return m_view.settings; }
    void ShowError(const char* text) override { m_view.Log(CString("Error box: ") + text, 1); }
    void Log(const CString& text, int level) override { m_view.Log(text, level); }
    void FireAction(const char* action, void* arg) override { m_view.FireAction(action, arg); }
    CString ObjectName() override { return "M 42"; }
    CString IsoText() override { return "800"; }
    int ShutterSpeedCode() override { return shutterCode; }
    // Derived from the code, so changing shutterCode changes the text the shot is named with as
    // well.
    CString ExposureText() override { return ShutterSpeedRowByCode(shutterCode).text; }
    int QualityRow() override { return 0; }
    int QualityItem() override { return 0; }
    int AntiVibrationSeconds() override { return 0; }
    CString BulbSeconds() override { return "1"; }
    void FocusBulbSeconds() override {}
    CameraModel* Camera() override { return m_view.model; }
    CString CcdObjectName() override { return ""; }
    int CcdExposureItem() override { return 0; }
    CString CcdExposureText() override { return ""; }
    CString CcdBulbSeconds() override { return ""; }
    void FocusCcdBulbSeconds() override {}
    CString CcdBinning() override { return ""; }
    double CcdShortestExposure() override { return 0; }
    void SetCcdShotNames(const CString&, const char*, const char*) override {}
    CPlan& BulbShootPlan() override { return m_view.bulbPlan; }
    // A plan of its own that merely satisfies the interface; StartCCD refuses, so it is not run.
    CPlanCCD& BulbShootPlanCCD() override { return m_ccdPlan; }
    bool CanStartBulbCheck() override { return m_view.runner.CanStartBulbCheck(); }
    bool CheckMirrorLockup() override { return m_view.runner.CheckMirrorLockup(); }
    bool StartDSLR() override { return m_view.runner.StartDSLR(); }
    bool CanStartCcdBulbCheck() override { return false; }
    bool StartCCD() override { return false; }
    void SetPlanSecondsLeft(int seconds) override { m_view.runner.m_PlanSecondsLeft = seconds; }
    bool LiveViewOn() override { return false; }
    void SwitchLiveViewOff() override {}
    void LockControls(bool) override {}
    void SaveRestoreValues(int, int, int) override {}
    void StartShotCountdown(int) override {}
    int ApiState() override { return 1; }
    void SetApiState(int) override {}

    int shutterCode = 0x70;

private:
    SimView& m_view;
    CPlanCCD m_ccdPlan;
};
}  // namespace

TEST_F(SimPlanTest, SingleShotsStoreFilesNamedWithIsoAndExposure)
{
    view.settings.m_ImageNameSuffix = 1;
    view.settings.m_ImageNamePrefix = 0;
    view.bulbPlan.m_Name = "Bulb Shoot";
    view.bulbPlan.m_PlanType = 1;
    // The bulb path runs this plan, and a plan needs a step to run; one is enough for a single
    // frame.
    AddBuiltInStep(view.bulbPlan);
    view.bulbPlan.ComputeTotals(0);
    model->m_AEMode = 3;
    SimShotHost host(view);
    CSingleExposure shot(host);
    // Files in TemporaryStorage do not count, because a download passing through there is not yet
    // a stored picture.
    auto stored = [&](const char* part) {
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file() && entry.path().filename().string().find(part) != std::string::npos &&
                entry.path().parent_path().filename() != "TemporaryStorage")
                return true;
        return false;
    };

    // 1/125: the camera takes the picture at once, the download names it.
    shot.OnShoot();
    // The whole list is compared: with this shutter speed no camera setting is sent before the
    // picture.
    EXPECT_EQ(view.fired, (std::vector<std::string>{"TakePicture"}));
    EXPECT_EQ(4, view.runner.m_PlanSecondsLeft);
    const ULONGLONG end = GetTickCount64() + 20000;
    // A direct shot is no plan and gives no "Finished Plan" line to wait for, so the stored file
    // itself is the sign of the end.
    while (!stored("Single_M 42_") && GetTickCount64() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
    EXPECT_TRUE(stored("Single_M 42_")) << "no single shot stored";
    EXPECT_TRUE(stored("_ISO800_1-125s")) << "no file named with _ISO800_1-125s";

    // Bulb: the built-in plan runs one frame of the entered seconds.
    host.shutterCode = kTvBulb;
    // From here the shot goes through StartDSLR and the runner, so PumpUntil can wait for the
    // plan's end line.
    shot.OnShoot();
    ASSERT_TRUE(view.PumpUntil(&SimView::Finished, 30000));
    EXPECT_TRUE(view.Logged("Finished Plan - Bulb Shoot", 2));
    // Checked without further waiting, so the file must have its final name by the time the finish
    // line is logged. The 1s comes from BulbSeconds.
    EXPECT_TRUE(stored("_ISO800_1s")) << "no file named with _ISO800_1s";
}
