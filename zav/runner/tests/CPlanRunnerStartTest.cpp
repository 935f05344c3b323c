/*
 * Exercises the checks a DSLR plan passes before it starts, and the state the runner holds right
 * after a start. A test sets up a FakeRunnerHost through plain fields, calls the runner inside it,
 * then reads back what the fake recorded: boxes, log lines and fired commands. The earlier tests
 * call the checks alone, while the later ones go through StartPlanDSLR or StartDSLR. The last one
 * also moves the clock and steps the states by hand, so its calls must keep their order.
 */
#include <gtest/gtest.h>

#include "RunnerFakes.h"
#include "ViewTimers.h"

// One row sets the camera's reported mirror lock, the body generation and the user's settings,
// then gives the expected verdict.
struct MirrorCase {
    int value;
    int function;
    bool digic4;
    int av;
    int choice;
    int automation;
    bool passes;
    const char* box;    // start of the box text, or ""
    // Expected level 7 line of a refusal. Passing rows leave it empty, as no log line is checked
    // for them.
    const char* log;
};

TEST(CPlanRunner, MirrorLockupCheckAgreesWithTheAntiVibrationSetting)
{
    // Rows 3 and 5 differ in choice alone: with av 2 and value 0 on an older body, choice 3 is
    // refused and choice 0 passes. The "ML 1" rows have automation 0 and the "ML 2" rows
    // automation 1. A value of 1 is refused with av 0 but passes with av 2.
    const MirrorCase cases[] = {
        {0, 0, true, 2, 0, 0, true, "", ""},
        {0, 5, false, 2, 0, 0, false, "Please enable the Mirror lockup", "Enable ML 1"},
        {0, 0, false, 2, 3, 1, false, "Please enable the 'Mirror Lockup'", "Enable ML 2"},
        {0, -8, true, 2, 0, 1, false, "Please enable the 'Mirror Lockup'", "Enable ML 2"},
        {0, 0, false, 2, 0, 1, true, "", ""},
        {1, 5, false, 0, 0, 0, false, "Please disable the 'Mirror Lockup'", "Disable ML 1"},
        {1, -8, true, 0, 0, 1, false, "Please disable the 'Mirror Lockup'", "Disable ML 2"},
        {1, 5, false, 2, 0, 0, true, "", ""},
        {-1, 5, false, 2, 0, 0, true, "", ""},
    };
    for (const MirrorCase& c : cases) {
        FakeRunnerHost host;
        host.camera.m_captureSettings.m_nMirrorLockValue = c.value;
        host.camera.m_captureSettings.m_nMirrorLockFunction = c.function;
        host.generation.digic4OrNewer = c.digic4;
        host.av = c.av;
        host.choice = c.choice;
        host.settings.m_MLockAutomation = c.automation;
        EXPECT_EQ(host.runner.CheckMirrorLockup(), c.passes) << c.log;
        // A passing check must not bother the user, so an empty box list is part of the
        // expectation.
        if (c.passes) {
            EXPECT_TRUE(host.boxes.empty());
            continue;
        }
        // ASSERT rather than EXPECT, because the next line indexes the first box.
        ASSERT_EQ(host.boxes.size(), 1u) << c.log;
        // rfind with position 0 can match only at the start, which makes this a prefix test: the
        // rest of the box text may change freely.
        EXPECT_EQ(host.boxes[0].rfind(std::string("Error|") + c.box, 0), 0u) << host.boxes[0];
        EXPECT_TRUE(host.Logged(c.log, 7)) << c.log;
    }
}

TEST(CPlanRunner, StartCheckOpensTheUsbCableOnceAndRefusesWhenItFails)
{
    for (bool opens : {true, false}) {
        FakeRunnerHost host;
        // With this choice the start check has to open the USB cable before it can pass.
        host.choice = -2;
        host.cableOpens = opens;
        EXPECT_EQ(host.runner.CanStartCheck(), opens);
        EXPECT_TRUE(host.Logged("Connecting to DSUSB2 device. Please wait.", 2));
        EXPECT_EQ(host.Calls({"CableOpen"}), std::vector<std::string>{"CableOpen 1"});
        EXPECT_TRUE(opens ? host.Logged("Connected", 2) : host.Logged("Connection to DSUSB/DSUSB2 failed!", 1));
        EXPECT_EQ(host.Logged("Can Start Check (Passed)", 7), opens);
        if (opens) {
            // The cable stays open after the first check, so a second one passes without another
            // CableOpen.
            EXPECT_TRUE(host.runner.CanStartCheck());
            EXPECT_EQ(host.Calls({"CableOpen"}).size(), 1u);
        }
    }
}

TEST(CPlanRunner, StartCheckRefusesSilentlyWhenBusyDisconnectedOrWithoutAPlan)
{
    FakeRunnerHost host;
    host.connected = false;
    EXPECT_FALSE(host.runner.CanStartCheck());
    // Reconnect first, so that the missing plan is the sole reason for the next refusal.
    host.connected = true;
    host.planSelected = false;
    EXPECT_FALSE(host.runner.CanStartCheck());
    // The bulb check does not depend on a selected plan.
    EXPECT_TRUE(host.runner.CanStartBulbCheck());
    EXPECT_TRUE(host.Logged("Can Start Bulb Check (Passed)", 7));
    // In API state 2 the check passes although no plan is selected.
    host.apiState = 2;
    EXPECT_TRUE(host.runner.CanStartCheck());
    // A pending wait counts as busy and refuses the start even though the API state still stands
    // at 2.
    host.runner.m_Wait = 13;
    EXPECT_FALSE(host.runner.CanStartCheck());
    EXPECT_TRUE(host.boxes.empty());
}

TEST(CPlanRunner, StartCheckRefusesACameraThatHasNotReportedItsSettings)
{
    FakeRunnerHost host;
    host.ready = false;
    EXPECT_FALSE(host.runner.CanStartCheck());
    EXPECT_FALSE(host.runner.CanStartBulbCheck());
    // Both checks above write the line, hence two.
    EXPECT_EQ(host.CountLogs("The camera has not reported its settings yet. Please try again in a moment."), 2);
    EXPECT_TRUE(host.Calls({"fire"}).empty());
    // The refusal leaves nothing behind: once the camera has reported, the same runner passes.
    host.ready = true;
    EXPECT_TRUE(host.runner.CanStartCheck());
}

TEST(CPlanRunner, StartCheckSetsMirrorLockWhenAutomated)
{
    // Lock goes on in the two rows where av is 2 and either choice is 3 or the body is
    // digic4OrNewer. With av 0 it goes off even when both of those hold.
    const struct {
        int av;
        int choice;
        bool digic4;
        const char* fired;
    } cases[] = {{2, 3, false, "fire set_MirrorLock 0x1"}, {2, 0, true, "fire set_MirrorLock 0x1"},
                 {2, 0, false, "fire set_MirrorLock 0x0"}, {0, 3, true, "fire set_MirrorLock 0x0"}};
    for (const auto& c : cases) {
        FakeRunnerHost host;
        host.settings.m_MLockAutomation = 1;
        host.camera.m_captureSettings.m_nMirrorLockFunction = 3;
        host.camera.m_captureSettings.m_nMirrorLockValue = -1;
        host.av = c.av;
        host.choice = c.choice;
        host.generation.digic4OrNewer = c.digic4;
        ASSERT_TRUE(host.runner.CanStartCheck());
        // Comparing the whole list also proves that no second command was fired.
        EXPECT_EQ(host.Calls({"fire"}), std::vector<std::string>{c.fired});
    }
}

TEST(CPlanRunner, EmptyOrMissingPlanDoesNotStart)
{
    FakeRunnerHost host;
    // A plan is selected here but has no steps; the next calls cover no plan at all.
    EXPECT_FALSE(host.runner.StartPlanDSLR());
    host.planSelected = false;
    EXPECT_FALSE(host.runner.StartPlanDSLR());
    EXPECT_FALSE(host.runner.StartDSLR());
    EXPECT_FALSE(host.runner.IsBusy());
    EXPECT_TRUE(host.logs.empty());
}

TEST(CPlanRunner, PlanStartFillsTheCaptureSettingsAndTheEstimate)
{
    FakeRunnerHost host;
    host.settings.m_ImageNamePrefix = 2;
    host.settings.m_FilesGrouping = 1;
    host.plan.m_PlanType = 2;
    host.AddStep("10", 10, 800, 3);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    EXPECT_TRUE(host.Logged("Started Plan - Lights", 2));
    EXPECT_EQ(host.camera.m_captureSettings.m_strTimeFormat.Get(), "%Y-%m-%d_");
    EXPECT_EQ(host.camera.m_captureSettings.m_nFrameKind, 2);
    EXPECT_EQ(host.camera.m_captureSettings.m_nGrouping, 1);
    // Three exposures of 10 s plus a 5 s overhead per frame give 45 s.
    EXPECT_EQ(host.runner.m_PlanSecondsLeft, 3 * 10 + 3 * 5);
}

TEST(CPlanRunner, ApiStartRunsTheBuiltInPlanAndSingleShotKeepsFrameKind)
{
    FakeRunnerHost host;
    host.apiPlan.m_Name = "Sys:AstroTortilla";
    CPlanStep& step = AddBuiltInStep(host.apiPlan);
    step.m_Exp = "1/100";
    EXPECT_EQ(step.m_Count, 1);
    EXPECT_EQ(step.m_Quality, 1);
    EXPECT_EQ(step.m_Filter, -1);
    // The request makes the runner take the API plan instead of the selected one, and it is used
    // up by the start.
    host.apiStart = true;
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    EXPECT_TRUE(host.Logged("Started Plan - Sys:AstroTortilla", 2));
    EXPECT_FALSE(host.apiStart);

    FakeRunnerHost single;
    single.bulbPlan.m_Name = "Bulb Shoot";
    AddBuiltInStep(single.bulbPlan).m_Exp = "1/100";
    // StartDSLR must leave this value alone, unlike a plan start, which sets the frame kind
    // itself.
    single.camera.m_captureSettings.m_nFrameKind = 4;
    ASSERT_TRUE(single.runner.StartDSLR());
    EXPECT_TRUE(single.Logged("Started - Bulb Shoot", 2));
    EXPECT_EQ(single.camera.m_captureSettings.m_nFrameKind, 4);
}

TEST(CPlanRunner, TimeEstimateMeasuresTheOverheadBetweenExposureStarts)
{
    FakeRunnerHost host;
    host.scripted = true;
    // No download finishes by itself, so the test calls ContinueAfterDownload when it wants the
    // frame to end.
    host.transfers = false;
    // The last argument is the 2 s pause that enters both estimates below.
    host.AddStep("1/100", 0.01, 800, 3, 1, 2.0);
    host.av = 0;
    host.now = 1000;
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    EXPECT_EQ(host.runner.m_LastExposureStart, 1000);
    // Frame 1: 3 frames left, each 0 s exposure + (2 s pause + 5 s seed).
    EXPECT_EQ(host.runner.m_PlanSecondsLeft, 21);
    host.now = 1012;
    host.runner.StepDSLR(7);
    host.runner.ContinueAfterDownload();
    // The next step is for state 9, so the run must really have reached it.
    ASSERT_EQ(host.runner.m_State, 9);
    host.runner.StepDSLR(9);
    // Overhead = trunc(trunc(12 - 2) - 0.01) = 9; two frames left at (2 + 9) s.
    EXPECT_EQ(host.runner.m_LastExposureStart, 1012);
    EXPECT_EQ(host.runner.m_PlanSecondsLeft, 22);
}
