// The CCD step machine driving the real controller and wheel wrapper against the registered simulated
// camera and filter wheel: the timers it sets are recorded and fired by the test in their order, the
// drivers' calls land in one journal, the frames in a scratch folder.
#include "CAppSettings.h"
#include "CCameraCCD.h"
#include "CCcdStepMachine.h"
#include "CFileFind.h"
#include "CImageCCD.h"
#include "CPlanCCD.h"
#include "CcdTestHost.h"
#include "RegisteredSimFixture.h"
#include "RunnerFakes.h"
#include "SimulatedWheelHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Timer {
    UINT_PTR id;
    UINT ms;
    bool operator==(const Timer& other) const { return id == other.id && ms == other.ms; }
};

void PrintTo(const Timer& timer, std::ostream* out)
{
    *out << timer.id << "/" << timer.ms << "ms";
}

// Stands in for the view. `timers` keeps every timer set, as the history a test compares;
// `pending` holds the ids still running, in the order in which the test fires them. The clock
// comes from cameraHost and stands still, the focuser never moves, and no API start is waiting.
class StepHost : public SimulatedWheelHost<ICcdStepHost> {
public:
    void Log(const CString& text, int level) override { lines.emplace_back(text.Str(), level); }
    void SetViewTimer(UINT_PTR id, UINT ms) override
    {
        // Setting a running id again restarts it, as with a window timer: the id keeps a single
        // entry and goes to the back of the queue.
        timers.push_back({id, ms});
        pending.erase(std::remove(pending.begin(), pending.end(), id), pending.end());
        pending.push_back(id);
    }
    void KillViewTimer(UINT_PTR id) override
    {
        pending.erase(std::remove(pending.begin(), pending.end(), id), pending.end());
    }
    time_t Now() override { return cameraHost.now; }
    const CAppSettings& Settings() override { return cameraHost.settings; }
    CCameraCCD* CcdCamera() override { return camera; }
    bool CameraConnected() override { return camera && camera->m_Connected; }
    bool IsFocuserMoving() override { return false; }
    CPlanCCD* SelectedPlanCCD() override { return selected; }
    void SelectCurrentPlanRow() override {}
    void RedrawCurrentPlanRow() override {}
    int DitherState() override { return 0; }
    int ApiState() override { return apiState; }
    void SetApiState(int state) override { apiState = state; }
    bool TakeApiStart() override { return false; }
    CPlanCCD& AstroTortillaPlanCCD() override { return astroTortilla; }
    CPlanCCD& BulbShootPlanCCD() override { return bulbShoot; }
    void OnCcdFrameStored() override { stored.push_back(camera->m_LastFile.Str()); }
    void RestartPlan() override { ++restarts; }
    void StartDither() override { ++dithers; }
    bool RunAfterFrameCommand() override { return false; }

    bool Logged(const std::string& text, int level) const
    {
        return std::find(lines.begin(), lines.end(), std::make_pair(text, level)) != lines.end();
    }

    CcdTestHost cameraHost;
    CCameraCCD* camera = nullptr;
    CPlanCCD* selected = nullptr;
    CPlanCCD astroTortilla, bulbShoot;
    int apiState = 0;
    int restarts = 0;
    int dithers = 0;
    std::vector<Timer> timers;
    std::vector<UINT_PTR> pending;
    std::vector<std::string> stored;
    std::vector<std::pair<std::string, int>> lines;
};

class CcdStepMachineTest : public RegisteredSimFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function; this wrapper makes it
        // end this one too.
        ASSERT_NO_FATAL_FAILURE(RegisteredSimFixture::SetUp());
        Knob("FilterWheel", "WheelMs", "0");
        // The wheel starts in slot 1, so a first step with filter 0 really has to turn it.
        Knob("FilterWheel", "Position", "1");
        CAppSettings& settings = m_host.cameraHost.settings;
        settings.m_LastCamera = "ZAVSim.Camera";
        settings.m_ImageNameSuffix = 1;
        settings.m_MainPrefix = " M42 ";
        m_host.cameraHost.imageFolder = ImageFolder();
        // 2024-01-05 22:10:05 UTC, the date and time in the expected file names.
        m_host.cameraHost.now = 1704492605;
    }

    void TearDown() override
    {
        // Releases the controller first, while the simulated camera behind it is still in place.
        m_camera.reset();
        RegisteredSimFixture::TearDown();
    }

    void Connect(bool withWheel = true)
    {
        m_camera = std::make_unique<CCameraCCD>(&m_host.cameraHost);
        ASSERT_TRUE(m_camera->ConnectCamera(true, false));
        // m_camera owns the controller; the two hosts merely point to it and must both be set, one
        // for the step machine and one for the controller's own calls.
        m_host.camera = m_camera.get();
        m_host.cameraHost.camera = m_camera.get();
        if (withWheel) {
            ASSERT_TRUE(m_host.ConnectWheel());
        }
    }

    // Fires the pending timers, oldest first, until the run is idle (or a bound is reached).
    void RunToEnd()
    {
        // The loop does not remove the id it fires, so the machine has to kill or restart its
        // timer itself. One left running at the front would be fired again and again until the
        // bound of 200 ends the loop. The intervals are not waited for: a 30 s timer fires at
        // once.
        for (int fired = 0; fired < 200 && !m_host.pending.empty(); ++fired)
            m_machine.OnTimer(m_host.pending.front());
    }

    // The journal's lines that contain `text`, by index.
    std::vector<size_t> Find(const std::vector<std::string>& journal, const std::string& text)
    {
        std::vector<size_t> found;
        for (size_t index = 0; index < journal.size(); ++index)
            if (journal[index].find(text) != std::string::npos)
                found.push_back(index);
        return found;
    }

    StepHost m_host;
    CPlanRunFields m_run;
    // Must stay below m_host and m_run: members are built in declaration order, and the machine is
    // given both.
    CCcdStepMachine m_machine{m_host, m_run};
    std::unique_ptr<CCameraCCD> m_camera;
    CPlanCCD m_plan;
};

TEST(CcdBinningText, ParsesBothSidesLowerCased)
{
    // Text without an x counts as the second side, so "3" gives 0 and 3; a side that is empty
    // gives 0.
    struct Case {
        const char* text;
        int x, y;
    } cases[] = {{"2x2", 2, 2}, {"2X2", 2, 2}, {"3x1", 3, 1}, {"x2", 0, 2}, {"", 0, 0}, {"0x0", 0, 0}, {"3", 0, 3}};
    for (const Case& test : cases) {
        int x = -1, y = -1;
        CCcdStepMachine::ParseBinning(test.text, &x, &y);
        EXPECT_EQ(x, test.x) << test.text;
        EXPECT_EQ(y, test.y) << test.text;
    }
}

TEST_F(CcdStepMachineTest, TwoStepPlanWithFiltersStoresNamedFramesAndTurnsTheWheelDuringThePause)
{
    Connect();
    m_plan.m_Name = "M42 LRGB";
    m_plan.m_PlanType = 1;
    // The arguments after the exposure are the binning, the pause in seconds, the frame count and
    // the filter slot, -1 for none.
    AddCcdStep(m_plan, "30", 30.0, "2x2", 1.0, 2, 0);
    AddCcdStep(m_plan, "30", 30.0, "2x2", 1.0, 1, 3);
    m_host.selected = &m_plan;

    ASSERT_TRUE(m_machine.CanStartCcdCheck());
    ASSERT_TRUE(m_machine.StartPlanCCD());
    RunToEnd();

    EXPECT_TRUE(m_run.IsIdle());
    EXPECT_TRUE(m_host.Logged("Finished Plan - M42 LRGB", 2));
    const CString date = m_images.Path() + "2024-01-05\\";
    const std::vector<std::string> expected = {
        (date + "L_Luminance_M42_Bin2x2_30s_2024-01-05_22-10-05.fit").Str(),
        (date + "L_Luminance_M42_Bin2x2_30s_2024-01-05_22-10-05(1).fit").Str(),
        (date + "L_DeepRed_M42_Bin2x2_30s_2024-01-05_22-10-05.fit").Str(),
    };
    // The clock stands still, so the second Luminance frame would get the first one's name and
    // receives the suffix (1) instead. The filter Deep Red loses its blank in the file name but
    // keeps it in the log.
    EXPECT_EQ(m_host.stored, expected);
    CImageCCD frame(&m_host.cameraHost);
    ASSERT_EQ(frame.LoadFits(expected[2].c_str()), 0);
    EXPECT_DOUBLE_EQ(frame.m_ExpTime, 30.0);
    EXPECT_EQ(frame.m_pAxes[0], 20);
    EXPECT_TRUE(m_host.Logged("Exp 1/3 : Bin(2x2), Duration(30\") Filter(Luminance)", 2));
    EXPECT_TRUE(m_host.Logged("Exp 3/3 : Bin(2x2), Duration(30\") Filter(Deep Red)", 2));
    // Each of the three light frames is followed by a dither, the last one included.
    EXPECT_EQ(m_host.dithers, 3);

    // The first step's filter before its first exposure, the second's before the last pause of step 1.
    const std::vector<Timer> timers = {
        {11022, 2000}, {11023, 30000}, {11024, 500}, {11003, 1000}, {11023, 30000}, {11024, 500},
        {11026, 2000}, {11003, 1000},  {11023, 30000}, {11024, 500}, {11003, 1000},
    };
    // Each frame sets the exposure timer (11023, 30 s), an image poll (11024) and the pause
    // (11003, 1 s), the last frame too. 11022 waits for the wheel before the plan's first
    // exposure; 11026 does so between the steps, ahead of the pause.
    EXPECT_EQ(m_host.timers, timers);
    const std::vector<std::string> journal = JournalLines();
    const auto moves = Find(journal, "FilterWheel PUT Position");
    const auto starts = Find(journal, "Camera CALL StartExposure VT_R8:30 VT_BOOL:1");
    const auto images = Find(journal, "Camera GET ImageArray");
    ASSERT_EQ(moves.size(), 2u);
    ASSERT_EQ(starts.size(), 3u);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_NE(journal[moves[0]].find("VT_I2:0"), std::string::npos);
    EXPECT_LT(moves[0], starts[0]);
    EXPECT_NE(journal[moves[1]].find("VT_I2:3"), std::string::npos);
    // The wheel may turn only once the second image has been read and before the third exposure
    // opens, or a frame would be taken through a moving filter.
    EXPECT_GT(moves[1], images[1]);
    EXPECT_LT(moves[1], starts[2]);
    EXPECT_EQ(Find(journal, "PUT BinX VT_I2:2").size(), 1u) << "the second step keeps the binning";
}

// The plan start hands the naming setting's time stamp and the grouping to the controller; the single
// shot's start sets only the stamp and keeps the grouping its caller gave.
TEST_F(CcdStepMachineTest, StartsHandTheTimeStampAndGroupingToTheController)
{
    Connect(false);
    CAppSettings& settings = m_host.cameraHost.settings;
    // 2 puts the date into the name and 3, used further down, the time; grouping 1 adds the Lights
    // folder.
    settings.m_ImageNamePrefix = 2;
    settings.m_FilesGrouping = 1;
    m_plan.m_PlanType = 1;
    m_plan.m_DontDither = 1;
    AddCcdStep(m_plan, "30", 30.0, "1x1", 0.0, 1, -1);
    m_host.selected = &m_plan;
    ASSERT_TRUE(m_machine.StartPlanCCD());
    RunToEnd();
    const CString date = m_images.Path() + "2024-01-05\\";
    ASSERT_EQ(m_host.stored.size(), 1u);
    EXPECT_EQ(m_host.stored[0], (date + "Lights\\L_2024-01-05_M42_Bin1x1_30s_2024-01-05_22-10-05.fit").Str());

    AddCcdStep(m_host.bulbShoot, "5", 5.0, "1x1", 0.0, 1, -1);
    m_host.bulbShoot.m_PlanType = 1;
    // The settings still say grouping 1. The single shot's file has no Lights folder, which shows
    // that StartCCD left the caller's 0 alone; likewise the caller's Single_ takes the place of
    // L_, and the emptied object prefix removes M42.
    m_camera->m_Grouping = 0;
    m_camera->m_FramePrefix = "Single_";
    m_camera->m_ObjectPrefix = "";
    settings.m_ImageNamePrefix = 3;
    ASSERT_TRUE(m_machine.StartCCD());
    RunToEnd();
    ASSERT_EQ(m_host.stored.size(), 2u);
    EXPECT_EQ(m_host.stored[1], (date + "Single_22-10-05_Bin1x1_5s_2024-01-05_22-10-05.fit").Str());
}

// A wheel wait left over from a stopped plan fires into whatever runs next: it only stops itself.
TEST_F(CcdStepMachineTest, FilterTimerOutsideItsWaitStopsItselfWithoutSteppingThePlan)
{
    Connect();
    m_plan.m_PlanType = 1;
    AddCcdStep(m_plan, "30", 30.0, "1x1", 0.0, 1, -1);
    // The run is set up by hand, without a start, to place the machine in states that do not wait
    // for the wheel: 0 is idle, 5 and 9 belong to a running plan.
    m_run.m_pPlanCCD = &m_plan;
    struct Case {
        UINT_PTR timer;
        const char* line;
        const char* unstopped;
    };
    for (const Case& c : {Case{11022, "Filter timer", "Unstopped filter timer!"},
                          Case{11026, "Filter timer2", "Unstopped filter timer2!"}}) {
        for (int state : {0, 5, 9}) {
            m_host.lines.clear();
            m_host.pending = {c.timer};
            m_run.m_State = state;
            m_run.m_Wait = state == 0 ? 0 : 13;
            EXPECT_TRUE(m_machine.OnTimer(c.timer));
            EXPECT_TRUE(m_host.Logged(c.line, 7)) << c.timer;
            EXPECT_TRUE(m_host.Logged(c.unstopped, 7)) << c.timer << " in state " << state;
            EXPECT_TRUE(m_host.pending.empty()) << "the timer stopped itself";
            EXPECT_EQ(m_run.m_State, state) << "the plan was not stepped";
        }
    }
    EXPECT_TRUE(Find(JournalLines(), "Camera CALL StartExposure").empty());
}

TEST_F(CcdStepMachineTest, RunsThePlanAsStartedWhenTheChosenPlanIsReplaced)
{
    Connect();
    m_plan.m_Name = "kept";
    m_plan.m_PlanType = 1;
    m_plan.m_DontDither = 1;
    AddCcdStep(m_plan, "1", 1.0, "1x1", 0.0, 2, -1);
    m_host.selected = &m_plan;
    ASSERT_TRUE(m_machine.StartPlanCCD());
    // The plans editor's OK replaces the configuration's plans while this one runs.
    m_plan.ClearSteps();
    // m_host.selected still points at this object, now without steps. Both frames of the old plan
    // are expected all the same, so the run must work from a copy taken at the start.
    m_plan.m_Name = "replaced";
    RunToEnd();
    EXPECT_TRUE(m_run.IsIdle());
    EXPECT_TRUE(m_host.Logged("Finished Plan - kept", 2));
    EXPECT_EQ(m_host.stored.size(), 2u);
}

TEST_F(CcdStepMachineTest, BinningWithoutAPositiveSizeOrBeyondTheCameraFallsBackToOneByOne)
{
    Connect(false);
    m_plan.m_Name = "bins";
    m_plan.m_PlanType = 1;
    m_plan.m_DontDither = 1;
    // Zero sizes and sizes the camera does not offer are treated alike, and each step logs its own
    // warning instead of ending the plan.
    for (const char* bin : {"", "0x0", "x2", "3x1", "9x9"})
        AddCcdStep(m_plan, "1", 1.0, bin, 0.0, 1, -1);
    m_host.selected = &m_plan;
    ASSERT_TRUE(m_machine.StartPlanCCD());
    RunToEnd();

    EXPECT_TRUE(m_run.IsIdle());
    for (const char* bin : {"", "0x0", "x2", "3x1", "9x9"})
        EXPECT_TRUE(m_host.Logged(std::string("Unsupported Binning : ") + bin + ". Setting Binning 1x1.", 1)) << bin;
    EXPECT_TRUE(m_host.Logged("Exp 4/5 : Bin(3x1), Duration(1\")", 2));
    const std::vector<std::string> journal = JournalLines();
    EXPECT_TRUE(Find(journal, "PUT BinX").empty()) << "1x1 is already set";
    EXPECT_EQ(m_host.stored.size(), 5u);
    EXPECT_NE(m_host.stored[0].find("L_M42_Bin1x1_1s_"), std::string::npos);
}

TEST_F(CcdStepMachineTest, DarkFramesCloseTheShutterAndZeroLightFramesTakeNoExposure)
{
    Connect(false);
    m_plan.m_Name = "darks";
    // Plan type 2 is a dark plan: the light argument of StartExposure is false and the file prefix
    // is D_.
    m_plan.m_PlanType = 2;
    AddCcdStep(m_plan, "5", 5.0, "1x1", 0.0, 1, -1);
    // The two 0 s frames reach neither the camera nor the disk; they are logged and passed over,
    // and the plan still finishes.
    AddCcdStep(m_plan, "0", 0.0, "1x1", 0.0, 2, -1);
    m_host.selected = &m_plan;
    ASSERT_TRUE(m_machine.StartPlanCCD());
    RunToEnd();
    const std::vector<std::string> journal = JournalLines();
    EXPECT_EQ(Find(journal, "CALL StartExposure VT_R8:5 VT_BOOL:0").size(), 1u);
    EXPECT_EQ(Find(journal, "CALL StartExposure").size(), 1u) << "a 0 s step of a dark plan exposes nothing";
    EXPECT_EQ(m_host.stored.size(), 1u);
    EXPECT_NE(m_host.stored[0].find("D_M42_Bin1x1_5s_"), std::string::npos);
    EXPECT_TRUE(m_host.Logged("0s exp", 7));
    EXPECT_TRUE(m_host.Logged("Finished Plan - darks", 2));
    // Dithering was not switched off in this plan; dark frames skip it of themselves.
    EXPECT_EQ(m_host.dithers, 0);
}

TEST_F(CcdStepMachineTest, ExposureOutsideTheCameraLimitsIsOneSecond)
{
    Connect(false);
    m_plan.m_Name = "long";
    m_plan.m_PlanType = 1;
    AddCcdStep(m_plan, "5000", 5000.0, "1x1", 0.0, 1, -1);
    m_host.selected = &m_plan;
    ASSERT_TRUE(m_machine.StartPlanCCD());
    RunToEnd();
    EXPECT_TRUE(m_host.Logged("Unsupported exposure : 5000. Executing 1s.", 1));
    EXPECT_EQ(Find(JournalLines(), "CALL StartExposure VT_R8:1 VT_BOOL:1").size(), 1u);
    ASSERT_EQ(m_host.stored.size(), 1u);
    EXPECT_NE(m_host.stored[0].find("_Bin1x1_1s_"), std::string::npos);
}

TEST_F(CcdStepMachineTest, StoppedExposureIsSavedAsIncompleteAndThePlanStops)
{
    Connect(false);
    m_plan.m_Name = "stop";
    m_plan.m_PlanType = 1;
    AddCcdStep(m_plan, "10", 10.0, "1x1", 0.0, 3, -1);
    m_host.selected = &m_plan;
    ASSERT_TRUE(m_machine.StartPlanCCD());
    // The view's stop command during the exposure: stop the exposure, mark it, deliver event 7.
    m_run.m_StopRequested = true;
    ASSERT_TRUE(m_camera->StopExposure());
    m_camera->m_Stopped = true;
    // Without this the exposure timer would still be pending, and RunToEnd would deliver the end
    // of the exposure a second time.
    m_host.KillViewTimer(CCcdStepMachine::TIMER_CCD_EXPOSURE);
    m_machine.StepCCD(CCcdStepMachine::kEventExposureOver);
    RunToEnd();

    // The incomplete frame is stored under its own prefix but starts no dither, and the two frames
    // left are not taken.
    ASSERT_EQ(m_host.stored.size(), 1u);
    EXPECT_NE(m_host.stored[0].find("\\Incomplete_L_M42_"), std::string::npos);
    EXPECT_TRUE(m_host.Logged("Stopped", 2));
    EXPECT_TRUE(m_run.IsIdle());
    EXPECT_EQ(m_host.dithers, 0);
}

TEST_F(CcdStepMachineTest, AbortedExposureStopsThePlanWithoutWaitingForAnImage)
{
    Knob("Camera", "CanStopExposure", "0");
    Connect(false);
    m_plan.m_Name = "abort";
    m_plan.m_PlanType = 1;
    AddCcdStep(m_plan, "10", 10.0, "1x1", 0.0, 3, -1);
    m_host.selected = &m_plan;
    ASSERT_TRUE(m_machine.StartPlanCCD());
    // The view's stop command on a camera that can only abort: abort the exposure, mark it, event 7.
    m_run.m_StopRequested = true;
    // In ASCOM an aborted exposure leaves no image to read, unlike a stopped one. The run
    // therefore has to end inside StepCCD, with no image poll left pending.
    ASSERT_TRUE(m_camera->AbortExposure());
    m_camera->m_Stopped = true;
    m_host.KillViewTimer(CCcdStepMachine::TIMER_CCD_EXPOSURE);
    m_machine.StepCCD(CCcdStepMachine::kEventExposureOver);
    EXPECT_TRUE(m_run.IsIdle());
    EXPECT_TRUE(m_host.pending.empty());
    EXPECT_TRUE(m_host.stored.empty());
}

TEST_F(CcdStepMachineTest, RefusedExposureEndsThePlanAndStartsNeedAnIdleConnectedCamera)
{
    EXPECT_FALSE(m_machine.CanStartCcdCheck()) << "no camera";
    Knob("Camera", "Fail.StartExposure", "0x80004005");
    Connect(false);
    EXPECT_FALSE(m_machine.CanStartCcdCheck()) << "no plan chosen";
    // A single shot brings its own plan, so it needs the connected camera but no chosen plan.
    EXPECT_TRUE(m_machine.CanStartCcdBulbCheck());
    m_plan.m_Name = "refused";
    m_plan.m_PlanType = 1;
    AddCcdStep(m_plan, "10", 10.0, "1x1", 0.0, 1, -1);
    m_host.selected = &m_plan;
    // The start counts as done although the driver refuses the exposure. No timer is fired here,
    // so the run must already have stopped itself by the time the call returns.
    ASSERT_TRUE(m_machine.StartPlanCCD());
    EXPECT_TRUE(m_host.Logged("Can't continue", 7));
    EXPECT_TRUE(m_host.Logged("Stopped", 2));
    EXPECT_TRUE(m_run.IsIdle());
}

}  // namespace
