// The plan runner with the CCD camera kind: its CCD step machine on the runner's own record, the view's
// timers routed by the camera kind, the CCD stop command, and a capture request of the local API server
// that runs the built-in CCD plan. The real controller and wheel wrapper drive the registered simulated
// camera and filter wheel; the timers the runner sets are fired by the test, one at a time.
// The API server's sockets want winsock2.h ahead of windows.h.
#include "CApiServer.h"

#include "CCameraCCD.h"
#include "CcdTestHost.h"
#include "RegisteredSimFixture.h"
#include "RunnerFakes.h"
#include "SimulatedWheelHost.h"
#include "UiTestSupport.h"
#include "ViewTimers.h"

#include <gtest/gtest.h>


namespace {

std::vector<size_t> Find(const std::vector<std::string>& journal, const std::string& text)
{
    std::vector<size_t> found;
    for (size_t index = 0; index < journal.size(); ++index)
        if (journal[index].find(text) != std::string::npos)
            found.push_back(index);
    return found;
}

// A light plan named `name` that never waits for a dither, so that only the camera paces it.
void MakeUnditheredLightPlan(CPlanCCD& plan, const char* name)
{
    plan.m_Name = name;
    plan.m_PlanType = 1;
    plan.m_DontDither = 1;
}

// The view as the runner's host with the CCD camera, the simulated wheel and the API server's state.
class CcdRunnerHost : public SimulatedWheelHost<FakeRunnerHost>, public CApiServerHost {
public:
    CcdRunnerHost()
    {
        settings.m_CameraType = 1;
        settings.m_ImageNameSuffix = 1;
        settings.m_MainPrefix = "M42";
        cameraHost.settings = settings;
        cameraHost.now = 1704492605;
    }

    // ICcdStepHost
    bool CameraConnected() override { return ccdCamera && ccdCamera->m_Connected; }
    void OnCcdFrameStored() override
    {
        Record("stored");
        stored.push_back(ccdCamera->m_LastFile.Str());
        apiStateAtStore.push_back(api.State());
        api.OnFrameStored();
    }
    // One API state for the runner and the server, as the view keeps it.
    int ApiState() override { return api.State(); }
    void SetApiState(int state) override { api.SetState(state); }
    bool TakeApiStart() override
    {
        const bool start = api.IsApiStart();
        api.ClearApiStart();
        return start;
    }

    // CApiServerHost
    HWND NotifyWindow() const override { return nullptr; }
    void Log(const CString& message, int level) override { FakeRunnerHost::Log(message, level); }
    int CameraKind() const override { return 1; }
    bool HasReadyCamera() const override { return ccdCamera && ccdCamera->m_Connected; }
    CString LastFile() const override { return ccdCamera ? ccdCamera->m_LastFile : CString(); }
    void ClearLastFile() override {}
    CPlan& ApiPlan() override { return apiPlan; }
    CPlanCCD& ApiPlanCCD() override { return apiPlanCCD; }
    int ApiIso() const override { return 0; }
    bool RunnerBusy() const override { return runner.IsBusy(); }
    bool CanStartPlan() override { return runner.CanStartCcdCheck(); }
    void StartPlan() override { runner.StartPlanCCD(); }

    // With a window, the view's timers are real ones on it (the test's loop dispatches them).
    void SetViewTimer(UINT_PTR id, UINT ms) override
    {
        FakeRunnerHost::SetViewTimer(id, ms);
        if (timerWindow)
            SetTimer(timerWindow, id, ms, nullptr);
    }
    void KillViewTimer(UINT_PTR id) override
    {
        FakeRunnerHost::KillViewTimer(id);
        if (timerWindow)
            KillTimer(timerWindow, id);
    }

    HWND timerWindow = nullptr;
    CcdTestHost cameraHost;
    CApiServer api{*this};
    std::vector<std::string> stored;
    std::vector<int> apiStateAtStore;
};

class PlanRunnerCcdTest : public RegisteredSimFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RegisteredSimFixture::SetUp());
        Knob("FilterWheel", "WheelMs", "0");
        Knob("FilterWheel", "Position", "1");
        m_host.cameraHost.settings.m_LastCamera = "ZAVSim.Camera";
        m_host.cameraHost.imageFolder = ImageFolder();
    }

    void TearDown() override
    {
        m_host.ccdCamera = nullptr;
        m_camera.reset();
        RegisteredSimFixture::TearDown();
    }

    void Connect(bool withWheel)
    {
        m_camera = std::make_unique<CCameraCCD>(&m_host.cameraHost);
        ASSERT_TRUE(m_camera->ConnectCamera(true, false));
        m_host.ccdCamera = m_camera.get();
        m_host.cameraHost.camera = m_camera.get();
        if (withWheel) {
            ASSERT_TRUE(m_host.ConnectWheel());
        }
    }

    // Fires the runner's pending timers through its own entry, as the view's timer hub does, until the
    // run is idle. The CCD road never has two timers running at once.
    std::vector<UINT_PTR> RunToEnd()
    {
        std::vector<UINT_PTR> fired;
        while (fired.size() < 200 && !m_host.timers.empty()) {
            const UINT_PTR id = m_host.timers.begin()->first;
            EXPECT_EQ(m_host.timers.size(), 1u);
            fired.push_back(id);
            EXPECT_TRUE(m_host.runner.OnTimer(id)) << id;
        }
        return fired;
    }

    // A light plan of three 10 s frames on a camera whose exposures last a thousandth of their length
    // and whose read-out takes `readoutMs`, run into the wait for its first image: the exposure timer
    // expired, or with `stopExposure` the stop command stopped the exposure; one poll has found the image
    // not ready yet.
    // The camera connected and the API server's built-in plan as the view makes it: one step that each
    // capture request fills.
    void ConnectForApiCaptures()
    {
        Connect(false);
        MakeUnditheredLightPlan(m_host.apiPlanCCD, "Sys:AstroTortillaCCD");
        AddCcdStep(m_host.apiPlanCCD, "", 0.0, "", 0.0, 1, -1);
        m_host.api.OnCameraConnected();
    }

    void RunIntoTheReadout(CPlanCCD& plan, const char* readoutMs, bool stopExposure)
    {
        Knob("Camera", "ExposureScale", "0.001");
        Knob("Camera", "ReadoutMs", readoutMs);
        Connect(false);
        MakeUnditheredLightPlan(plan, "readout");
        AddCcdStep(plan, "10", 10.0, "1x1", 0.0, 3, -1);
        m_host.selectedPlanCCD = &plan;
        ASSERT_TRUE(m_host.runner.StartPlanCCD());
        if (stopExposure)
            m_host.runner.RequestStopCCD();
        else
            ASSERT_TRUE(m_host.runner.OnTimer(TIMER_CCD_EXPOSURE));
        ASSERT_EQ(m_host.timers.count(TIMER_CCD_IMAGE_POLL), 1u);
        ASSERT_TRUE(m_host.runner.OnTimer(TIMER_CCD_IMAGE_POLL));
        ASSERT_TRUE(m_host.runner.IsBusy());
        ASSERT_TRUE(m_host.stored.empty()) << "the camera is still reading the frame out";
    }

    // Fires the image poll as its timer does until the run has left the wait for the image.
    void PollUntilTheImageWaitEnds()
    {
        for (int polls = 0; polls < 200 && m_host.timers.count(TIMER_CCD_IMAGE_POLL) != 0; ++polls) {
            Sleep(25);
            m_host.runner.OnTimer(TIMER_CCD_IMAGE_POLL);
        }
    }

    void Disconnect()
    {
        m_host.selectedPlanCCD = nullptr;
        m_host.ccdCamera = nullptr;
        m_camera.reset();
    }

    CcdRunnerHost m_host;
    std::unique_ptr<CCameraCCD> m_camera;
    CPlanCCD m_plan;
};

TEST_F(PlanRunnerCcdTest, TwoStepPlanWithFiltersStoresNamedFramesAndTurnsTheWheelInTheLastPauseOfStepOne)
{
    Connect(true);
    m_plan.m_Name = "M42 LRGB";
    m_plan.m_PlanType = 1;
    m_plan.m_DontDither = 1;
    AddCcdStep(m_plan, "30", 30.0, "2x2", 1.0, 2, 0);
    AddCcdStep(m_plan, "30", 30.0, "2x2", 1.0, 1, 3);
    m_host.selectedPlanCCD = &m_plan;

    CPlanRunner& runner = m_host.runner;
    ASSERT_TRUE(runner.CanStartCcdCheck());
    ASSERT_TRUE(runner.StartPlanCCD());
    EXPECT_TRUE(runner.IsBusy());
    const std::vector<UINT_PTR> fired = RunToEnd();

    EXPECT_FALSE(runner.IsBusy());
    EXPECT_TRUE(m_host.Logged("Finished Plan - M42 LRGB", 2));
    EXPECT_EQ(std::count(fired.begin(), fired.end(), TIMER_FRAME_PAUSE), 3) << "the frame pause went to the CCD";
    const CString date = m_images.Path() + "2024-01-05\\";
    const std::vector<std::string> expected = {
        (date + "L_Luminance_M42_Bin2x2_30s_2024-01-05_22-10-05.fit").Str(),
        (date + "L_Luminance_M42_Bin2x2_30s_2024-01-05_22-10-05(1).fit").Str(),
        (date + "L_DeepRed_M42_Bin2x2_30s_2024-01-05_22-10-05.fit").Str(),
    };
    EXPECT_EQ(m_host.stored, expected);
    for (const std::string& file : expected)
        EXPECT_EQ(GetFileAttributesA(file.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u) << file;

    // The second step's filter turns after the last frame of step 1 is stored and before its pause ends.
    const std::vector<std::string> journal = JournalLines();
    const auto moves = Find(journal, "FilterWheel PUT Position");
    const auto starts = Find(journal, "Camera CALL StartExposure VT_R8:30 VT_BOOL:1");
    const auto images = Find(journal, "Camera GET ImageArray");
    ASSERT_EQ(moves.size(), 2u);
    ASSERT_EQ(starts.size(), 3u);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_NE(journal[moves[1]].find("VT_I2:3"), std::string::npos);
    EXPECT_GT(moves[1], images[1]);
    EXPECT_LT(moves[1], starts[2]);
    const auto pause = std::find(fired.begin(), fired.end(), TIMER_FILTER_WAIT2);
    ASSERT_NE(pause, fired.end());
    EXPECT_EQ(*(pause + 1), TIMER_FRAME_PAUSE) << "the pause follows the wheel";
}

TEST_F(PlanRunnerCcdTest, ApiCaptureShootsTheBuiltInPlanAndAnswersWhenTheFrameIsStored)
{
    ConnectForApiCaptures();

    // No plan is chosen in the panel: the API start needs none.
    EXPECT_EQ(m_host.api.HandleRequest("C230", 4), "ROK");
    EXPECT_TRUE(m_host.runner.IsBusy());
    EXPECT_FALSE(m_host.api.IsApiStart()) << "the start consumed the request";
    EXPECT_EQ(m_host.api.State(), CApiServer::STATE_CAPTURING);
    RunToEnd();

    ASSERT_EQ(m_host.stored.size(), 1u);
    EXPECT_NE(m_host.stored[0].find("\\ATL_M42_Bin2x2_30s_"), std::string::npos) << m_host.stored[0];
    EXPECT_EQ(Find(JournalLines(), "Camera CALL StartExposure VT_R8:30 VT_BOOL:1").size(), 1u);
    // "DON" goes to the client exactly when the frame is stored during a capture.
    EXPECT_EQ(m_host.apiStateAtStore, std::vector<int>{CApiServer::STATE_CAPTURING});
    EXPECT_EQ(m_host.api.State(), CApiServer::STATE_IDLE);
    EXPECT_EQ(m_host.api.HandleRequest("G", 1), CString(m_host.stored[0].c_str()));
    EXPECT_EQ(m_host.api.HandleRequest("C230", 4), "ROK") << "idle again, the next capture starts";
}

TEST_F(PlanRunnerCcdTest, StopEndsTheExposureTheFastestWayTheCameraAllows)
{
    struct Case {
        const char* canStop;
        const char* canAbort;
        size_t stored;          // a stopped exposure still gives its (incomplete) frame
        const char* driverCall; // empty: no driver call
    } cases[] = {
        {"1", "1", 1, "CALL StopExposure"},
        {"0", "1", 0, "CALL AbortExposure"},
        {"0", "0", 0, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string("stop ") + test.canStop + " abort " + test.canAbort);
        DeleteFileA(m_journal.c_str());
        Knob("Camera", "CanStopExposure", test.canStop);
        Knob("Camera", "CanAbortExposure", test.canAbort);
        Connect(false);
        CPlanCCD plan;
        MakeUnditheredLightPlan(plan, "stop");
        AddCcdStep(plan, "10", 10.0, "1x1", 0.0, 3, -1);
        m_host.selectedPlanCCD = &plan;
        m_host.stored.clear();
        ASSERT_TRUE(m_host.runner.StartPlanCCD());
        ASSERT_EQ(m_host.timers.count(TIMER_CCD_EXPOSURE), 1u);

        m_host.runner.RequestStopCCD();
        RunToEnd();

        EXPECT_FALSE(m_host.runner.IsBusy());
        EXPECT_EQ(m_host.timers.count(TIMER_CCD_EXPOSURE), 0u);
        ASSERT_EQ(m_host.stored.size(), test.stored);
        if (test.stored) {
            EXPECT_NE(m_host.stored[0].find("\\Incomplete_L_M42_"), std::string::npos);
        }
        const std::vector<std::string> journal = JournalLines();
        if (*test.driverCall) {
            EXPECT_EQ(Find(journal, test.driverCall).size(), 1u);
        }
        EXPECT_TRUE(Find(journal, "CALL StopExposure").size() + Find(journal, "CALL AbortExposure").size() <=
                    1u);
        m_host.selectedPlanCCD = nullptr;
        m_host.ccdCamera = nullptr;
        m_camera.reset();
    }
}

namespace {
// The user's Stop as a window message: a driver call that lets messages through delivers it while the
// step machine is at work.
class StopMessage {
public:
    explicit StopMessage(CPlanRunner& runner) : m_runner(runner) {}
    void Post() { PostMessageA(m_window.Handle(), WM_APP, 0, 0); }
    int delivered = 0;

private:
    bool OnMessage(UINT message)
    {
        if (message != WM_APP)
            return false;
        ++delivered;
        m_runner.RequestStopCCD();
        return true;
    }
    CPlanRunner& m_runner;
    MessageWindow m_window{[this](UINT message, WPARAM) { return OnMessage(message); }};
};
}  // namespace

TEST_F(PlanRunnerCcdTest, AStopArrivingWhileTheDriverPumpsMessagesWaitsForTheStepAtWork)
{
    // A camera that can neither stop nor abort is stopped at once, unless a state or the download is
    // at work: then the stop waits for its next check, and the state at work cannot run on after it.
    Knob("Camera", "CanStopExposure", "0");
    Knob("Camera", "CanAbortExposure", "0");
    struct Case {
        const char* member;   // the driver call that lets the stop through
        size_t stored;
    } cases[] = {{"StartExposure", 0}, {"ImageArray", 1}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.member);
        Knob("Camera", "PumpMs.StartExposure", std::string(test.member) == "StartExposure" ? "30" : "0");
        Knob("Camera", "PumpMs.ImageArray", std::string(test.member) == "ImageArray" ? "30" : "0");
        Connect(false);
        CPlanCCD plan;
        MakeUnditheredLightPlan(plan, "pumped");
        AddCcdStep(plan, "10", 10.0, "1x1", 0.0, 3, -1);
        m_host.selectedPlanCCD = &plan;
        m_host.stored.clear();
        m_host.calls.clear();
        const int stoppedBefore = m_host.CountLogs("Stopped");
        StopMessage stop(m_host.runner);

        if (std::string(test.member) == "StartExposure")
            stop.Post();
        ASSERT_TRUE(m_host.runner.StartPlanCCD());
        if (std::string(test.member) == "ImageArray") {
            ASSERT_EQ(m_host.timers.count(TIMER_CCD_EXPOSURE), 1u);
            EXPECT_TRUE(m_host.runner.OnTimer(TIMER_CCD_EXPOSURE));
            stop.Post();
        }
        RunToEnd();

        EXPECT_EQ(stop.delivered, 1);
        EXPECT_FALSE(m_host.runner.IsBusy());
        EXPECT_TRUE(m_host.timers.empty());
        EXPECT_EQ(m_host.stored.size(), test.stored);
        EXPECT_EQ(m_host.CountLogs("Stopped") - stoppedBefore, 1);
        EXPECT_FALSE(m_host.Logged("Finished Plan - pumped", 2));
        std::vector<std::string> order(test.stored, "stored");
        order.push_back("RestartPlan");
        EXPECT_EQ(m_host.Calls({"stored", "RestartPlan"}), order) << "the frame at work is stored before the end";
        m_host.selectedPlanCCD = nullptr;
        m_host.ccdCamera = nullptr;
        m_camera.reset();
    }
}

TEST_F(PlanRunnerCcdTest, AFailedExposureStartEndsTheRunAsNotFinished)
{
    // The endless mode of the plan start goes on only after a run that finished.
    Knob("Camera", "Fail.StartExposure", "0x80004005");
    Connect(false);
    CPlanCCD plan;
    plan.m_Name = "refused";
    plan.m_PlanType = 1;
    AddCcdStep(plan, "10", 10.0, "1x1", 0.0, 2, -1);
    m_host.selectedPlanCCD = &plan;
    m_host.runner.m_Finished = true;
    m_host.runner.StartPlanCCD();
    EXPECT_FALSE(m_host.runner.IsBusy());
    EXPECT_TRUE(m_host.Logged("Can't continue", 7));
    EXPECT_FALSE(m_host.runner.m_Finished);

    Knob("Camera", "Fail.StartExposure", "0");
    m_host.selectedPlanCCD = nullptr;
    m_host.ccdCamera = nullptr;
    m_camera.reset();
    Connect(false);
    m_host.selectedPlanCCD = &plan;
    ASSERT_TRUE(m_host.runner.StartPlanCCD());
    RunToEnd();
    EXPECT_TRUE(m_host.runner.m_Finished);
    m_host.selectedPlanCCD = nullptr;
}

TEST_F(PlanRunnerCcdTest, AnImageThatNeverComesEndsWithStopOrAfterAMinuteOfDriverErrors)
{
    // The driver loses the exposure: ImageReady fails from the exposure's end on.
    struct Case {
        bool stop;
        const char* ended;  // without a stop: the line that ends the run besides "Stopped"
    } cases[] = {{true, nullptr},
                 {false, "The camera has not answered whether the image is ready for more than a minute. The "
                         "plan is stopped."}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.stop ? "stop" : "no stop");
        DeleteFileA(m_journal.c_str());
        Knob("Camera", "Fail.ImageReady", "0");
        Connect(false);
        CPlanCCD plan;
        MakeUnditheredLightPlan(plan, "lost");
        AddCcdStep(plan, "10", 10.0, "1x1", 0.0, 2, -1);
        m_host.selectedPlanCCD = &plan;
        m_host.stored.clear();
        m_host.calls.clear();
        const int stoppedBefore = m_host.CountLogs("Stopped");
        ASSERT_TRUE(m_host.runner.StartPlanCCD());
        Knob("Camera", "Fail.ImageReady", "0x80004005");
        ASSERT_TRUE(m_host.runner.OnTimer(TIMER_CCD_EXPOSURE));
        ASSERT_EQ(m_host.timers.count(TIMER_CCD_IMAGE_POLL), 1u);

        // Polls go on while the errors are younger than a minute; the failure is named once, not on
        // every poll.
        for (int poll = 0; poll < 3; ++poll) {
            m_host.cameraHost.now += 20;
            m_host.now += 20;
            EXPECT_TRUE(m_host.runner.OnTimer(TIMER_CCD_IMAGE_POLL));
        }
        EXPECT_TRUE(m_host.runner.IsBusy());
        int details = 0, messages = 0;
        for (const auto& line : m_host.cameraHost.lines) {
            details += line.first.rfind("Get ImageReady", 0) == 0;
            messages += line.first == "Can't read ImageReady value.";
        }
        EXPECT_EQ(details, 1);
        EXPECT_EQ(messages, 1);

        if (test.stop) {
            m_host.runner.RequestStopCCD();
        } else {
            // A minute of errors is not yet too long; a second more is.
            m_host.cameraHost.now += 20;
            m_host.now += 20;
            EXPECT_TRUE(m_host.runner.OnTimer(TIMER_CCD_IMAGE_POLL));
            EXPECT_TRUE(m_host.runner.IsBusy());
            m_host.cameraHost.now += 1;
            m_host.now += 1;
            EXPECT_TRUE(m_host.runner.OnTimer(TIMER_CCD_IMAGE_POLL));
            EXPECT_TRUE(m_host.Logged(test.ended, 1));
            EXPECT_EQ(m_host.CountLogs(test.ended), 1);
        }
        EXPECT_FALSE(m_host.runner.IsBusy());
        EXPECT_FALSE(m_host.runner.m_Finished);
        EXPECT_TRUE(m_host.timers.empty());
        EXPECT_TRUE(m_host.stored.empty());
        EXPECT_EQ(m_host.CountLogs("Stopped") - stoppedBefore, 1);
        EXPECT_EQ(m_host.Calls({"RestartPlan"}).size(), 1u);
        EXPECT_EQ(Find(JournalLines(), "Camera CALL AbortExposure").size(), 1u) << "the driver lets it go";
        m_host.selectedPlanCCD = nullptr;
        m_host.ccdCamera = nullptr;
        m_camera.reset();
        m_host.cameraHost.lines.clear();
    }
    Knob("Camera", "Fail.ImageReady", "0");
}

TEST_F(PlanRunnerCcdTest, AStopDuringTheReadoutSavesTheFinishedFrameBeforeThePlanEnds)
{
    struct Case {
        const char* canStop;
        const char* canAbort;
        bool stopExposure;  // a first stop ended the exposure: this stop is the second one
        const char* name;
    } cases[] = {
        {"1", "1", false, "\\L_M42_"},
        {"0", "0", false, "\\L_M42_"},
        {"1", "1", true, "\\Incomplete_L_M42_"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string("stop ") + test.canStop + " abort " + test.canAbort +
                     (test.stopExposure ? ", second stop" : ""));
        DeleteFileA(m_journal.c_str());
        Knob("Camera", "CanStopExposure", test.canStop);
        Knob("Camera", "CanAbortExposure", test.canAbort);
        m_host.stored.clear();
        m_host.calls.clear();
        const int stoppedBefore = m_host.CountLogs("Stopped");
        CPlanCCD plan;
        ASSERT_NO_FATAL_FAILURE(RunIntoTheReadout(plan, "400", test.stopExposure));

        m_host.runner.RequestStopCCD();
        EXPECT_TRUE(m_host.runner.IsBusy()) << "the frame is on its way";
        PollUntilTheImageWaitEnds();

        EXPECT_FALSE(m_host.runner.IsBusy());
        EXPECT_TRUE(m_host.timers.empty());
        ASSERT_EQ(m_host.stored.size(), 1u);
        EXPECT_NE(m_host.stored[0].find(test.name), std::string::npos) << m_host.stored[0];
        EXPECT_EQ(m_host.Calls({"stored", "RestartPlan"}), (std::vector<std::string>{"stored", "RestartPlan"}));
        EXPECT_EQ(m_host.CountLogs("Stopped") - stoppedBefore, 1);
        EXPECT_FALSE(m_host.Logged("Finished Plan - readout", 2));
        const std::vector<std::string> journal = JournalLines();
        EXPECT_EQ(Find(journal, "CALL StartExposure").size(), 1u);
        EXPECT_EQ(Find(journal, "CALL StopExposure").size(), test.stopExposure ? 1u : 0u);
        EXPECT_TRUE(Find(journal, "CALL AbortExposure").empty());
        Disconnect();
    }
}

TEST_F(PlanRunnerCcdTest, AnImageStillMissingAMinuteAfterStopEndsTheRunWithoutIt)
{
    CPlanCCD plan;
    ASSERT_NO_FATAL_FAILURE(RunIntoTheReadout(plan, "3600000", false));
    m_host.runner.RequestStopCCD();
    m_host.now += 60;
    EXPECT_TRUE(m_host.runner.OnTimer(TIMER_CCD_IMAGE_POLL));
    EXPECT_TRUE(m_host.runner.IsBusy()) << "a minute is not yet too long";

    m_host.now += 1;
    EXPECT_TRUE(m_host.runner.OnTimer(TIMER_CCD_IMAGE_POLL));
    EXPECT_FALSE(m_host.runner.IsBusy());
    EXPECT_TRUE(m_host.timers.empty());
    EXPECT_TRUE(m_host.stored.empty());
    EXPECT_TRUE(m_host.Logged("The camera has given no image within a minute of Stop. The plan is stopped.", 1));
    EXPECT_EQ(m_host.CountLogs("Stopped"), 1);
    EXPECT_EQ(Find(JournalLines(), "CALL AbortExposure").size(), 1u) << "the driver lets it go";
    Disconnect();
}

TEST_F(PlanRunnerCcdTest, AStopInsideAnExposureStartThatLetsMessagesThroughEndsThatExposureOnItsReturn)
{
    // Real-length exposures of ten minutes: the run must not wait them out.
    Knob("Camera", "ExposureScale", "1");
    Knob("Camera", "ReadoutMs", "0");
    Knob("Camera", "PumpMs.StartExposure", "30");
    struct Case {
        const char* canStop;
        const char* canAbort;
        const char* driverCall;  // null: the camera allows neither, the run stops at once
        size_t stored;
    } cases[] = {
        {"1", "1", "CALL StopExposure", 1},
        {"0", "1", "CALL AbortExposure", 0},
        {"0", "0", nullptr, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string("stop ") + test.canStop + " abort " + test.canAbort);
        DeleteFileA(m_journal.c_str());
        Knob("Camera", "CanStopExposure", test.canStop);
        Knob("Camera", "CanAbortExposure", test.canAbort);
        Connect(false);
        CPlanCCD plan;
        MakeUnditheredLightPlan(plan, "long");
        AddCcdStep(plan, "600", 600.0, "1x1", 0.0, 3, -1);
        m_host.selectedPlanCCD = &plan;
        m_host.stored.clear();
        const int stoppedBefore = m_host.CountLogs("Stopped");
        StopMessage stop(m_host.runner);
        stop.Post();

        ASSERT_TRUE(m_host.runner.StartPlanCCD());
        EXPECT_EQ(stop.delivered, 1);
        EXPECT_EQ(m_host.timers.count(TIMER_CCD_EXPOSURE), 0u) << "the exposure is not waited out";
        RunToEnd();

        EXPECT_FALSE(m_host.runner.IsBusy());
        ASSERT_EQ(m_host.stored.size(), test.stored);
        if (test.stored) {
            EXPECT_NE(m_host.stored[0].find("\\Incomplete_L_M42_"), std::string::npos) << m_host.stored[0];
        }
        EXPECT_EQ(m_host.CountLogs("Stopped") - stoppedBefore, 1);
        const std::vector<std::string> journal = JournalLines();
        EXPECT_EQ(Find(journal, "CALL StartExposure").size(), 1u);
        if (test.driverCall) {
            EXPECT_EQ(Find(journal, test.driverCall).size(), 1u);
        }
        Disconnect();
    }
}

// The same stop on a camera that can stop its exposure, during a client's capture: the stopped frame is
// still stored, and the client hears "DON" for it before ZAV is idle again.
TEST_F(PlanRunnerCcdTest, AClientsCaptureStoppedInsideItsExposureStartStillStoresItsFrameAndAnswers)
{
    Knob("Camera", "ExposureScale", "1");
    Knob("Camera", "ReadoutMs", "0");
    Knob("Camera", "PumpMs.StartExposure", "30");
    Knob("Camera", "CanStopExposure", "1");
    ConnectForApiCaptures();
    StopMessage stop(m_host.runner);
    stop.Post();

    EXPECT_EQ(m_host.api.HandleRequest("C260", 4), "ROK");
    EXPECT_EQ(stop.delivered, 1);
    RunToEnd();

    EXPECT_FALSE(m_host.runner.IsBusy());
    ASSERT_EQ(m_host.stored.size(), 1u);
    EXPECT_NE(m_host.stored[0].find("\\Incomplete_ATL_"), std::string::npos) << m_host.stored[0];
    EXPECT_EQ(Find(JournalLines(), "CALL StopExposure").size(), 1u);
    EXPECT_EQ(m_host.apiStateAtStore, std::vector<int>{CApiServer::STATE_CAPTURING});
    EXPECT_EQ(m_host.api.State(), CApiServer::STATE_IDLE);
    EXPECT_EQ(m_host.api.HandleRequest("G", 1), CString(m_host.stored[0].c_str()));
}

TEST_F(PlanRunnerCcdTest, AStopWhileTheExposureEndIsAtWorkStillSavesAFrameThatRanItsLength)
{
    // The frame line reads the sensor temperature from a driver that lets the stop through meanwhile;
    // the camera could only abort an exposure, but this one has ended by itself.
    Knob("Camera", "CanStopExposure", "0");
    Knob("Camera", "CanAbortExposure", "1");
    m_host.settings.m_UseExifTemp = 1;
    Connect(false);
    CPlanCCD plan;
    MakeUnditheredLightPlan(plan, "temperature");
    AddCcdStep(plan, "10", 10.0, "1x1", 0.0, 3, -1);
    m_host.selectedPlanCCD = &plan;
    ASSERT_TRUE(m_host.runner.StartPlanCCD());
    Knob("Camera", "PumpMs.CCDTemperature", "30");
    StopMessage stop(m_host.runner);
    stop.Post();
    EXPECT_TRUE(m_host.runner.OnTimer(TIMER_CCD_EXPOSURE));
    EXPECT_EQ(stop.delivered, 1);
    RunToEnd();

    EXPECT_FALSE(m_host.runner.IsBusy());
    ASSERT_EQ(m_host.stored.size(), 1u);
    EXPECT_NE(m_host.stored[0].find("\\L_M42_"), std::string::npos) << m_host.stored[0];
    EXPECT_EQ(m_host.CountLogs("Stopped"), 1);
    EXPECT_TRUE(Find(JournalLines(), "CALL AbortExposure").empty());
    Knob("Camera", "PumpMs.CCDTemperature", "0");
    Disconnect();
}

TEST_F(PlanRunnerCcdTest, StopEndsTheWaitForAWheelThatNeverReportsItsPosition)
{
    // The wheel turns for ever: its Position answers -1.
    Knob("FilterWheel", "WheelMs", "3600000");
    struct Case {
        int firstFilter, secondFilter;
        UINT_PTR timer;
    } cases[] = {{3, -1, TIMER_FILTER_WAIT}, {-1, 3, TIMER_FILTER_WAIT2}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.timer);
        Connect(true);
        CPlanCCD plan;
        MakeUnditheredLightPlan(plan, "wheel");
        AddCcdStep(plan, "10", 10.0, "1x1", 0.0, 1, test.firstFilter);
        AddCcdStep(plan, "10", 10.0, "1x1", 0.0, 1, test.secondFilter);
        m_host.selectedPlanCCD = &plan;
        m_host.calls.clear();
        ASSERT_TRUE(m_host.runner.StartPlanCCD());
        for (int fired = 0; fired < 50 && m_host.timers.count(test.timer) == 0 && !m_host.timers.empty(); ++fired)
            m_host.runner.OnTimer(m_host.timers.begin()->first);
        ASSERT_EQ(m_host.timers.count(test.timer), 1u);
        EXPECT_TRUE(m_host.runner.OnTimer(test.timer));
        EXPECT_TRUE(m_host.runner.OnTimer(test.timer));
        EXPECT_TRUE(m_host.runner.IsBusy()) << "the wheel is still turning";

        m_host.runner.RequestStopCCD();
        EXPECT_FALSE(m_host.runner.IsBusy());
        EXPECT_TRUE(m_host.timers.empty());
        EXPECT_EQ(m_host.Calls({"RestartPlan"}).size(), 1u);
        m_host.selectedPlanCCD = nullptr;
        m_host.ccdCamera = nullptr;
        m_camera.reset();
        m_host.wheel.Disconnect();
    }
}

namespace {
// The view's timers as real window timers on a message window of the test's thread, whose expiries go
// to the runner as the view's timer hub hands them; the test's loop dispatches them.
class WindowTimers {
public:
    explicit WindowTimers(CPlanRunner& runner) : m_runner(runner) {}
    bool PumpUntilIdle(DWORD timeoutMs) { return PumpUntil([this] { return !m_runner.IsBusy(); }, timeoutMs); }
    HWND Handle() const { return m_window.Handle(); }

private:
    bool OnMessage(UINT message, WPARAM id)
    {
        if (message != WM_TIMER)
            return false;
        m_runner.OnTimer(id);
        return true;
    }
    CPlanRunner& m_runner;
    MessageWindow m_window{[this](UINT message, WPARAM id) { return OnMessage(message, id); }};
};
}  // namespace

TEST_F(PlanRunnerCcdTest, DriverCallsThatLetTimersThroughStartSaveAndReportEachFrameOnce)
{
    // The wheel's and the image's answers take longer than their timers' periods, and the driver lets
    // the window messages through meanwhile, as one in its own process does.
    Knob("Camera", "PumpMs.ImageReady", "700");
    Knob("FilterWheel", "PumpMs.Position", "2300");
    Connect(true);
    WindowTimers timers(m_host.runner);
    m_host.timerWindow = timers.Handle();
    CPlanCCD plan;
    MakeUnditheredLightPlan(plan, "pumped");
    AddCcdStep(plan, "1", 1.0, "1x1", 0.0, 2, 3);
    m_host.selectedPlanCCD = &plan;

    ASSERT_TRUE(m_host.runner.StartPlanCCD());
    EXPECT_TRUE(timers.PumpUntilIdle(60000));
    m_host.timerWindow = nullptr;

    EXPECT_TRUE(m_host.Logged("Finished Plan - pumped", 2));
    EXPECT_EQ(Find(JournalLines(), "Camera CALL StartExposure").size(), 2u);
    EXPECT_EQ(Find(JournalLines(), "Camera GET ImageArray").size(), 2u);
    ASSERT_EQ(m_host.stored.size(), 2u);
    EXPECT_NE(m_host.stored[0], m_host.stored[1]);
    Knob("Camera", "PumpMs.ImageReady", "0");
    Knob("FilterWheel", "PumpMs.Position", "0");
    m_host.selectedPlanCCD = nullptr;
}

TEST_F(PlanRunnerCcdTest, CcdTimersGoToTheCcdMachineOnlyForTheCcdKind)
{
    m_host.settings.m_CameraType = 0;
    EXPECT_FALSE(m_host.runner.OnTimer(TIMER_CCD_EXPOSURE)) << "no CCD timers for the DSLR";
    m_host.settings.m_CameraType = 1;
    EXPECT_TRUE(m_host.runner.OnTimer(TIMER_CCD_EXPOSURE));
}

}  // namespace
