/*
 * Runs the DSLR side of a plan runner against a fake host that records calls, log lines and
 * timers, and compares those records with exact expected ones. A test fills the plan with AddStep,
 * sets host switches, calls StartPlanDSLR and then plays the outside world by hand: StepDSLR(7)
 * ends an exposure, 6 ends the anti-vibration pause and 9 the pause between frames. With scripted
 * set, the host answers settings itself, and settingAnswers limits how many. With transfers off, a
 * frame does not complete by itself, so the test can look at the runner while it waits. The host
 * switches must be set before StartPlanDSLR, because a scripted run may go through to its end
 * inside that call.
 */
#include <gtest/gtest.h>

#include "RunnerFakes.h"
#include "ViewTimers.h"

#include <algorithm>
#include <cstdint>

using Calls = std::vector<std::string>;

namespace {
// These are filters for host.Calls, not whole calls: "fire set_" picks up "fire set_Tv 0x6D" as
// well as the ISO and quality sets. Calls outside the filter, such as StartDither, drop out, so
// the exact comparisons see only settings and shutter starts in their order.
const std::initializer_list<const char*> kSettingFires = {"fire set_", "fire TakePicture", "fire StartBulb"};
// The two timers belong here because their place between the shutter calls is part of what is
// checked: 11002 runs the anti-vibration pause and 11004 the length of an externally triggered
// bulb. "Serial" covers the pulse, open and close calls in one entry.
const std::initializer_list<const char*> kShutterCalls = {
    "fire StartBulb", "fire StopBulb", "fire TakePicture", "fire startEVF", "fire endEVF", "Serial",
    "AudioPulse", "StartAudioTrigger", "StopAudioTrigger", "CablePulse", "CablePress", "CableRelease",
    "set timer 11002", "set timer 11004"};
}  // namespace

// The second frame needs the same ISO, quality and speed as the first, so the three sets appear
// once, ahead of both pictures. Each set is expected because the step's value differs from what
// the fake camera starts with.
TEST(CPlanRunnerDslr, TwoFrameLightPlanSetsEachValueOnceAndTakesTwoPictures)
{
    FakeRunnerHost host;
    host.scripted = true;
    host.AddStep("1/100", 0.01, 400, 2);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    EXPECT_EQ(host.Calls(kSettingFires),
              (Calls{"fire set_ISOSpeed 0x58", "fire set_ImageQuality 0x640013", "fire set_Tv 0x6D",
                     "fire TakePicture", "fire TakePicture"}));
    EXPECT_TRUE(host.Logged("Exp 1/2 : ISO(400), Duration(1/100\")", 2));
    EXPECT_TRUE(host.Logged("Exp 2/2 : ISO(400), Duration(1/100\")", 2));
    EXPECT_TRUE(host.Logged("Finished Plan - Lights", 2));
    EXPECT_EQ(host.Calls({"RestartPlan"}).size(), 1u);
    // Dithering is started after the last frame too, hence two starts for two frames.
    EXPECT_EQ(host.Calls({"StartDither"}).size(), 2u);
    EXPECT_FALSE(host.runner.IsBusy());
    EXPECT_EQ(host.runner.m_FramesDone, 2);
    EXPECT_TRUE(host.timers.empty());
}

// A zero-length frame takes no picture and waits for nothing, so all 1000 complete inside
// StartPlanDSLR. If each frame started the next by a nested call, a long plan of this kind would
// eat the stack.
TEST(CPlanRunnerDslr, ThousandZeroSecondFramesRunInALoopNotARecursion)
{
    FakeRunnerHost host;
    host.scripted = true;
    host.AddStep("0", 0, 800, 1000);
    // The bounds start reversed so that the first marker sets both. Were no frame line logged at
    // all, highest - lowest would wrap around to 1 and the check for 0 would fail too.
    uintptr_t lowest = UINTPTR_MAX;
    uintptr_t highest = 0;
    host.onLog = [&](const LogLine& line) {
        // Only the per-frame lines are measured, since other messages may come from a different
        // call depth.
        if (line.text.rfind("Exp ", 0) != 0)
            return;
        // The address of a local shows how deep the stack is at this call; volatile keeps the
        // variable from being optimized away.
        volatile char marker = 0;
        const uintptr_t at = reinterpret_cast<uintptr_t>(&marker);
        lowest = std::min(lowest, at);
        highest = std::max(highest, at);
    };
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    EXPECT_EQ(host.runner.m_FramesDone, 1000);
    EXPECT_TRUE(host.Logged("Exp 1000/1000 : ISO(800), Duration(0\")", 2));
    EXPECT_TRUE(host.Logged("Finished Plan - Lights", 2));
    // A spread of zero means that frame 1 and frame 1000 were logged from the same stack depth.
    EXPECT_EQ(highest - lowest, 0u);
    EXPECT_TRUE(host.Calls({"fire TakePicture", "fire set_Tv", "StartDither"}).empty());
}

// One row is a trigger with its whole shutter sequence. A choice of 0 is the camera itself, a
// positive one is the serial port number passed on to the serial calls, and -1, -2 and -3 lead to
// the cable and audio calls.
struct TriggerCase {
    const char* name;
    int choice;
    const char* exp;
    double seconds;
    int generation;
    int av;
    int mirrorLockFunction;
    Calls expected;
};

// The way a shutter opens depends on the trigger, on timed or bulb exposure and on the pause
// before it. With a pause of 3, the camera, mirror-lock and audio rows wait 3000 ms, while the
// serial row spends 1000 ms on the pulse and 2000 on the timer. The cable row with 2 sets 1000 ms
// after its first pulse.
TEST(CPlanRunnerDslr, EachTriggerOpensAndClosesTheShutterItsOwnWay)
{
    const TriggerCase cases[] = {
        {"camera timed", 0, "1/100", 0.01, 4, 0, 0, {"fire TakePicture", "fire endEVF"}},
        {"camera bulb", 0, "60", 60, 4, 0, 0, {"fire StartBulb", "fire StopBulb", "fire endEVF"}},
        {"camera live-view AV", 0, "1/100", 0.01, 4, 3, 0,
         {"fire startEVF timer 11002 3000", "fire TakePicture", "fire endEVF"}},
        {"camera mirror-lock AV", 0, "1/100", 0.01, 4, 3, 7,
         {"fire TakePicture timer 11002 3000", "fire TakePicture", "fire endEVF"}},
        {"serial bulb with AV", 2, "60", 60, 4, 3, 0,
         {"SerialPulse 2 1000", "set timer 11002 2000", "SerialOpenRaised 2", "set timer 11004 60000",
          "SerialDropAndClose"}},
        {"serial camera timed", 2, "1/100", 0.01, 4, 0, 0, {"SerialPulse 2 100"}},
        {"audio bulb with AV", -3, "60", 60, 2, 3, 0,
         {"AudioPulse", "set timer 11002 3000", "StopAudioTrigger", "StartAudioTrigger", "set timer 11004 60000",
          "StopAudioTrigger"}},
        {"audio bulb newer body", -3, "45", 45, 4, 0, 0,
         {"StartAudioTrigger", "set timer 11004 45000", "StopAudioTrigger"}},
        {"cable first generation", -1, "60", 60, 1, 0, 0, {"CablePress", "set timer 11004 60000", "CableRelease"}},
        {"cable camera timed with AV", -2, "1/100", 0.01, 4, 2, 0,
         {"CablePulse", "set timer 11002 1000", "CablePulse"}},
    };
    for (const TriggerCase& c : cases) {
        FakeRunnerHost host;
        host.scripted = true;
        // Without a transfer the run stays in its wait after the exposure, so m_Wait can be read
        // and no second frame adds calls to the list.
        host.transfers = false;
        host.choice = c.choice;
        host.av = c.av;
        // The number is spread over three flags: 1 sets the first, 2 the second, 4 and above the
        // third.
        host.generation = {c.generation == 1, c.generation == 2, c.generation >= 4};
        host.camera.m_captureSettings.m_nMirrorLockFunction = c.mirrorLockFunction;
        host.AddStep(c.exp, c.seconds, 800, 1);
        ASSERT_TRUE(host.runner.StartPlanDSLR()) << c.name;
        // With a pause the shutter sequence halts in state 3, and event 6 stands for timer 11002
        // running out. Without one the run is already exposing.
        if (c.av > 0) {
            ASSERT_EQ(host.runner.m_State, 3) << c.name;
            host.runner.StepDSLR(6);
        }
        // State 5 is a running bulb exposure and 11 a timed one. For example, 45 s on generation 4
        // gives 5, and 0.01 s on the same body gives 11.
        const bool bulb = c.seconds > 30 || c.generation == 1;
        ASSERT_EQ(host.runner.m_State, bulb ? 5 : 11) << c.name;
        // Bulbs opened by serial, audio or cable are ended through timer 11004, 60 s giving 60000,
        // and m_BulbSeconds stays at -1. The camera's own bulb sets no such timer.
        if (bulb && c.choice != 0) {
            EXPECT_EQ(host.runner.m_BulbSeconds, -1) << c.name;
        }
        // Ending the exposure adds the closing calls, such as StopBulb or SerialDropAndClose. With
        // the camera as trigger, endEVF is fired even where live view was never started.
        host.runner.StepDSLR(7);
        EXPECT_EQ(host.runner.m_Wait, 14) << c.name;
        EXPECT_EQ(host.Calls(kShutterCalls), c.expected) << c.name;
    }
}

// Even 1/100 s runs as bulb on this body, and no property is sent at all, though ISO 400 and the
// speed differ from the fake camera's values.
TEST(CPlanRunnerDslr, FirstGenerationBodySetsNothingAndAlwaysUsesBulb)
{
    FakeRunnerHost host;
    host.scripted = true;
    host.generation = {true, false, false};
    host.AddStep("1/100", 0.01, 400, 1);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    EXPECT_TRUE(host.Calls({"fire set_"}).empty());
    EXPECT_TRUE(host.runner.m_Bulb);
    EXPECT_EQ(host.Calls({"fire StartBulb"}).size(), 1u);
}

// A row pairs a step and plan kind with the exact sets and shutter start it must cause, plus one
// log line and its level. A value missing from fires means the camera already has it or the plan
// leaves it alone.
struct SettingCase {
    const char* name;
    const char* exp;
    double seconds;
    int iso;
    int quality;
    int planType;
    int advanced;
    Calls fires;
    const char* logLine;
    int level;
};

// Steps that the camera can't follow exactly are replaced rather than refused: ISO 320 drops to
// code 0x50, an unknown ISO becomes 0x48 and an unknown short exposure 1/30 s. The text selects
// the speed, not the seconds alone: "30" without the inch mark finds no row and becomes bulb.
TEST(CPlanRunnerDslr, ChoosesTheCameraValuesForEachStep)
{
    const SettingCase cases[] = {
        {"ISO between allowed codes", "1/100", 0.01, 320, 1, 1, 1,
         {"fire set_ISOSpeed 0x50", "fire set_ImageQuality 0x640013", "fire set_Tv 0x6D", "fire TakePicture"},
         "ISO is changing to 80", 7},
        {"unknown ISO", "1/100", 0.01, -5, 1, 1, 1,
         {"fire set_ISOSpeed 0x48", "fire set_ImageQuality 0x640013", "fire set_Tv 0x6D", "fire TakePicture"},
         "Unsupported ISO : -5. Setting ISO 100.", 1},
        {"30 s has no row and becomes bulb", "30", 30, 800, 1, 1, 1,
         {"fire set_ImageQuality 0x640013", "fire set_Tv 0xC", "fire StartBulb"}, "Exposure is starting (SB)", 7},
        {"31 s is bulb", "31", 31, 800, 1, 1, 1,
         {"fire set_ImageQuality 0x640013", "fire set_Tv 0xC", "fire StartBulb"}, "Exposure is starting (SB)", 7},
        {"unknown short exposure", "1/3", 0.33, 800, 2, 1, 1, {"fire set_Tv 0x60", "fire TakePicture"},
         "Unsupported exposure : 1/3. Executing 1/30s.", 1},
        {"unoffered R1L", "1\"", 1, 800, 6, 1, 1, {"fire set_ImageQuality 0x640013", "fire TakePicture"},
         "Unsupported Quality : R1L. Setting Raw+L.", 1},
        {"simple flat keeps the camera's exposure", "1/100", 0.01, 800, 2, 3, 0, {"fire TakePicture"},
         "Exp 1/1 : ISO(800), Duration(AV)", 2},
        {"simple bias takes the fastest speed", "1/100", 0.01, 800, 2, 4, 0, {"fire set_Tv 0xA0", "fire TakePicture"},
         "Exp 1/1 : ISO(800), Duration(Fastest)", 2},
        {"advanced flat names its exposure", "1/100", 0.01, 800, 2, 3, 1, {"fire set_Tv 0x6D", "fire TakePicture"},
         "Exp 1/1 : ISO(800), Duration(1/100\")", 2},
    };
    for (const SettingCase& c : cases) {
        FakeRunnerHost host;
        host.scripted = true;
        host.transfers = false;
        // These are the only ISO codes on offer. A step of 400 would send 0x58, so 320 has to take
        // the next lower one, 0x50, which the log line prints in decimal as 80.
        host.camera.m_ISOSpeedDesc = MakeDesc({0x48, 0x50, 0x58, 0x60});
        host.plan.m_PlanType = c.planType;
        // For plan types 3 and 4 this switch decides whether the step's exposure counts. At 0,
        // type 3 sends no speed and type 4 sends 0xA0; at 1, type 3 sends 0x6D for 1/100.
        host.settings.m_AdvancedFlatBias = c.advanced;
        host.AddStep(c.exp, c.seconds, c.iso, 1, c.quality);
        ASSERT_TRUE(host.runner.StartPlanDSLR()) << c.name;
        host.runner.StepDSLR(7);
        EXPECT_EQ(host.Calls(kSettingFires), c.fires) << c.name;
        EXPECT_TRUE(host.Logged(c.logLine, c.level)) << c.name;
    }
}

// Checks the ends of the value lookup, where nothing in the list fits or the list is empty.
// Because the comparison covers all sets, a stray ISO set would fail it.
TEST(CPlanRunnerDslr, NeverSendsTheIsoMinusOneNorJudgesAQualityByAnEmptyList)
{
    struct Case {
        const char* name;
        CamSdkPropertyDesc isoList;
        CamSdkPropertyDesc qualityList;
        int quality;
        std::vector<std::string> fires;
    };
    const Case cases[] = {
        // ISO 100 (0x48) is below the camera's lowest: its lowest is taken.
        {"step below the lowest ISO", MakeDesc({0x50, 0x58}), MakeDesc({0x00640013, 0x01640013}), 6,
         {"fire set_ISOSpeed 0x50", "fire set_ImageQuality 0x1640013", "fire set_Tv 0x6D", "fire TakePicture"}},
        // No lists: the camera keeps its ISO, and the step's own quality is asked for.
        {"no lists", MakeDesc({}), MakeDesc({}), 6,
         {"fire set_ImageQuality 0x1640013", "fire set_Tv 0x6D", "fire TakePicture"}},
    };
    for (const Case& c : cases) {
        FakeRunnerHost host;
        host.scripted = true;
        host.transfers = false;
        host.camera.m_ISOSpeedDesc = c.isoList;
        host.camera.m_ImageQualityDesc = c.qualityList;
        host.AddStep("1/100", 0.01, 100, 1, c.quality);
        ASSERT_TRUE(host.runner.StartPlanDSLR()) << c.name;
        host.runner.StepDSLR(7);
        EXPECT_EQ(host.Calls(kSettingFires), c.fires) << c.name;
        // The fallback message must not appear in either row: the first camera offers 0x01640013,
        // and an empty list is no proof that a quality is missing.
        EXPECT_EQ(host.CountLogs("Unsupported Quality : R1L. Setting Raw+L."), 0) << c.name;
    }
}

// A refused setting ends the run only if both the property and the requester match what the run is
// waiting for. Settings go out in the order ISO, quality, exposure, so the number of answers
// decides which of them is pending.
TEST(CPlanRunnerDslr, ASettingTheCameraRefusesStopsOnlyTheRunWhoseOwnSetItWas)
{
    struct Case {
        uint32_t property;
        int answered;       // set_ actions the camera answers before the refused one
        const char* line;
    };
    const Case cases[] = {
        {0x402, 0, "The camera refused the ISO setting. The plan is stopped."},
        {0x100, 1, "The camera refused the quality setting. The plan is stopped."},
        {0x406, 2, "The camera refused the exposure setting. The plan is stopped."},
    };
    for (const Case& c : cases) {
        FakeRunnerHost host;
        host.scripted = true;
        host.settingAnswers = c.answered;
        host.AddStep("1/100", 0.01, 400, 2, 1);  // each value differs from the camera's
        ASSERT_TRUE(host.runner.StartPlanDSLR());
        ASSERT_TRUE(host.runner.IsBusy());
        // The requester is compared as an identity. It is read while the run is waiting, so it
        // belongs to the set that is pending now.
        const void* own = host.runner.OwnSetRequester();
        // A refusal of another property, or of a property command nobody waits for, changes nothing.
        for (uint32_t other : {0x402u, 0x100u, 0x406u, 0x405u}) {
            // The pending property is left out, as refusing it with the run's own requester would
            // end the run. 0x405 is tried in all rows, since the run waits for it in none.
            if (other != c.property) {
                EXPECT_FALSE(host.runner.SettingRefused(other, own)) << c.line;
            }
        }
        ASSERT_TRUE(host.runner.IsBusy());
        uint32_t code = 0x60;
        // Another's set of the very property the run waits for (the last plan's ISO restored, a selector's
        // choice), dropped after its busy retries: the run waits on for its own.
        uint32_t foreignValue = 0x48;
        ModelEvent foreign("error", &code, "SetPropertyCommand", static_cast<int32_t>(c.property), 3);
        // Only the address matters here: it differs from the run's own requester while the
        // property is the same, so the requester alone must make the difference.
        foreign.m_pRequester = &foreignValue;
        host.events.OnModelEvent(&host.camera, &foreign);
        EXPECT_TRUE(host.runner.IsBusy()) << c.line;
        EXPECT_FALSE(host.Logged(c.line, 1));
        ModelEvent refused("error", &code, "SetPropertyCommand", static_cast<int32_t>(c.property), 1);
        refused.m_pRequester = own;
        host.events.OnModelEvent(&host.camera, &refused);
        EXPECT_FALSE(host.runner.IsBusy()) << c.line;
        EXPECT_TRUE(host.Logged(c.line, 1));
        EXPECT_TRUE(host.Logged("Stopped", 2)) << c.line;
        EXPECT_EQ(host.Calls({"RestartPlan"}).size(), 1u) << c.line;
        // The stop comes before any frame, so a picture is never taken with a setting the camera
        // did not accept.
        EXPECT_EQ(host.Calls({"fire TakePicture"}).size(), 0u) << c.line;
    }
}

// With directAEMode 4 on this body a 60 s step sends no shutter speed, where other bodies get 0xC
// before a bulb.
TEST(CPlanRunnerDslr, SecondGenerationAtTheBulbDialKeepsTheShutterSpeed)
{
    FakeRunnerHost host;
    host.scripted = true;
    host.generation = {false, true, false};
    host.directAEMode = 4;
    host.AddStep("60", 60, 800, 1, 2);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    EXPECT_TRUE(host.Calls({"fire set_Tv"}).empty());
    EXPECT_TRUE(host.Logged("No Exp change", 7));
}

// The mode picks the parts: 1 is ISO and exposure, 2 ISO, 3 exposure, 4 temperature, 5 all three
// and 0 none. The slash of 1/125 turns into a dash, as it would split a file name. Without a
// sensor the temperature part is dropped, and with m_nUseRawTemp at 2 the text "@@@" takes its
// place.
TEST(CPlanRunnerDslr, FileNameSuffixCarriesIsoExposureAndTemperature)
{
    const struct {
        int mode;
        bool sensor;
        int useRaw;
        const char* suffix;
    } cases[] = {
        {1, false, 0, "_ISO800_1-125s"}, {2, false, 0, "_ISO800"}, {3, false, 0, "_1-125s"},
        {4, true, 0, "__21-4C"},         {5, true, 0, "_ISO800_1-125s__21-4C"},
        {5, true, 2, "_ISO800_1-125s__@@@"}, {5, false, 0, "_ISO800_1-125s"}, {0, true, 0, ""},
    };
    for (const auto& c : cases) {
        FakeRunnerHost host;
        host.scripted = true;
        host.transfers = false;
        host.camera.m_TvDesc = MakeDesc({0x70});
        host.settings.m_ImageNameSuffix = c.mode;
        host.hasSensor = c.sensor;
        host.camera.m_captureSettings.m_nUseRawTemp = c.useRaw;
        host.camera.m_captureSettings.m_nTempIndex = c.useRaw ? 3 : -1;
        host.AddStep("1/125", 0.008, 800, 1);
        ASSERT_TRUE(host.runner.StartPlanDSLR());
        // The suffix is already complete while the first frame is still pending, before any image
        // arrives.
        EXPECT_EQ(host.camera.m_captureSettings.m_strSuffix.Get(), c.suffix) << c.mode;
    }
}

// With raw temperature on, the frame line ends in the sensor value and the chosen unit: 71 with
// m_TemperaturesCorF at 1 prints as 71°F.
TEST(CPlanRunnerDslr, FrameLineAddsTheRawSensorTemperature)
{
    FakeRunnerHost host;
    host.scripted = true;
    host.transfers = false;
    host.settings.m_TemperaturesCorF = 1;
    host.camera.m_captureSettings.m_nUseRawTemp = 1;
    host.camera.m_captureSettings.m_nSensorTemp = 71;
    host.AddStep("1/100", 0.01, 800, 1);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    host.runner.StepDSLR(7);
    EXPECT_TRUE(host.Logged("Exp 1/1 : ISO(800), Duration(1/100\") Exif T(71°F)", 2));
}

// The pause needs live view when the camera is the trigger. Lacking it, the run ends inside
// StartPlanDSLR with none of its three frames taken, and it is logged as finished, not stopped.
TEST(CPlanRunnerDslr, CameraWithoutLiveViewEndsThePlanAtTheAntiVibrationCheck)
{
    FakeRunnerHost host;
    host.scripted = true;
    host.hasLiveView = false;
    host.av = 2;
    host.AddStep("1/100", 0.01, 800, 3);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    EXPECT_TRUE(host.Logged("The camera doesn’t support LV. Use COM port controlled shutter for anti-vibration pause.", 8));
    EXPECT_TRUE(host.Logged("Finished Plan - Lights", 2));
    EXPECT_FALSE(host.runner.IsBusy());
    EXPECT_TRUE(host.Calls({"fire TakePicture", "fire startEVF"}).empty());
}

// With these destination and preview values no transfer is awaited: the end of the exposure leads
// through a 200 ms sleep directly into the next frame.
TEST(CPlanRunnerDslr, ImagesKeptOnTheCameraWithoutPreviewContinueWithoutATransfer)
{
    FakeRunnerHost host;
    host.scripted = true;
    host.transfers = false;
    host.imageDst = 0;
    host.imagePreview = 1;
    host.AddStep("1/100", 0.01, 800, 2);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    ASSERT_EQ(host.runner.m_State, 11);
    host.runner.StepDSLR(7);
    EXPECT_EQ(host.Calls({"sleep"}), Calls{"sleep 200"});
    EXPECT_EQ(host.runner.m_State, 11);
    // m_Frame counts from 0, so 1 is the second frame.
    EXPECT_EQ(host.runner.m_Frame, 1);
    host.runner.StepDSLR(7);
    EXPECT_TRUE(host.Logged("Finished Plan - Lights", 2));
}

// After a frame come the command, the pause and then the wait for dithering, and only then the
// next exposure. The pause of 1.5 s becomes a timer of 1500 ms.
TEST(CPlanRunnerDslr, PauseCommandAndDitherHoldTheNextFrame)
{
    FakeRunnerHost host;
    host.scripted = true;
    host.AddStep("1/100", 0.01, 800, 2, 1, 1.5).m_RunCommand = "notify.bat";
    host.ditherState = 1;
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    EXPECT_EQ(host.runner.m_State, 9);
    EXPECT_EQ(host.timers[TIMER_FRAME_PAUSE], 1500u);
    EXPECT_TRUE(host.Logged("Make a pause", 7));
    EXPECT_EQ(host.Calls({"RunAfterFrameCommand"}).size(), 1u);
    host.runner.StepDSLR(9);
    // The pause is over but dithering is still active, so the run moves to state 19 instead of
    // exposing. A further event 9 makes it look at the dither state again.
    EXPECT_EQ(host.runner.m_State, 19);
    host.ditherState = 0;
    host.runner.StepDSLR(9);
    EXPECT_EQ(host.runner.m_FramesDone, 2);
    // The last frame runs its pause too before the plan ends.
    EXPECT_EQ(host.runner.m_State, 9);
    host.runner.StepDSLR(9);
    EXPECT_TRUE(host.Logged("Finished Plan - Lights", 2));
}

// The runner must work on its own copy of the plan. If it read the host's plan after the start,
// clearing the steps would cut off the second frame.
TEST(CPlanRunnerDslr, RunsThePlanAsStartedWhenTheChosenPlanIsReplaced)
{
    FakeRunnerHost host;
    host.scripted = true;
    host.transfers = false;
    host.imageDst = 0;
    host.imagePreview = 1;
    host.AddStep("1/100", 0.01, 800, 2);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    ASSERT_EQ(host.runner.m_State, 11);
    // The plans editor's OK replaces the configuration's plans while this one runs.
    host.plan.ClearSteps();
    host.plan.m_Name = "Replaced";
    host.runner.StepDSLR(7);
    host.runner.StepDSLR(7);
    EXPECT_EQ(host.runner.m_FramesDone, 2);
    EXPECT_TRUE(host.Logged("Finished Plan - Lights", 2));
}

// While a command is awaited, only OnAfterFrameCommandEnded or a stop may move the run; a timer
// event or a finished download is turned away with false.
TEST(CPlanRunnerDslr, AWaitedCommandHoldsThePlanUntilItEndsAndStopEndsTheWait)
{
    FakeRunnerHost host;
    host.scripted = true;
    host.commandWaits = true;
    // With a pause the command runs in state 6; without, right after the download.
    for (double pause : {1.5, 0.0}) {
        // Both rounds share one host, so the recorded calls and the steps of the first are cleared
        // to keep the counts of the second right.
        host.calls.clear();
        host.plan.ClearSteps();
        host.AddStep("1/100", 0.01, 800, 2, 1, pause).m_RunCommand = "ask.bat";
        ASSERT_TRUE(host.runner.StartPlanDSLR());
        EXPECT_EQ(host.runner.m_Wait, CPlanRunFields::kWaitCommand) << pause;
        // This reads 1 in the second round as well, so a new start must reset the count.
        EXPECT_EQ(host.runner.m_FramesDone, 1);
        // Nothing but the command's end moves the plan meanwhile.
        EXPECT_FALSE(host.runner.StepDSLR(9));
        EXPECT_FALSE(host.runner.ContinueAfterDownload());
        host.runner.OnAfterFrameCommandEnded();
        // With a pause, the command's end arms the frame timer and event 9 starts the second
        // frame. Without one, the command's end starts that frame itself.
        if (pause > 0) {
            EXPECT_EQ(host.timers[TIMER_FRAME_PAUSE], 1500u);
            host.runner.StepDSLR(9);
        }
        EXPECT_EQ(host.runner.m_FramesDone, 2) << pause;
        EXPECT_EQ(host.runner.m_Wait, CPlanRunFields::kWaitCommand);
        EXPECT_EQ(host.Calls({"RunAfterFrameCommand"}).size(), 2u);
        // Stop does not wait for the command, and its end afterwards changes nothing.
        host.runner.RequestStop();
        EXPECT_FALSE(host.runner.IsBusy());
        host.runner.OnAfterFrameCommandEnded();
        EXPECT_FALSE(host.runner.IsBusy());
        EXPECT_EQ(host.Calls({"RunAfterFrameCommand"}).size(), 2u);
    }
}

// A hold takes effect between frames: the running exposure ends normally and the run then rests in
// state 18. Events that do not fit the current wait return false and leave state and wait as they
// were.
TEST(CPlanRunnerDslr, HoldStopsBeforeTheNextFrameAndUnexpectedEventsChangeNothing)
{
    FakeRunnerHost host;
    host.scripted = true;
    host.transfers = false;
    host.AddStep("1/100", 0.01, 800, 2);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    ASSERT_EQ(host.runner.m_State, 11);
    EXPECT_FALSE(host.runner.StepDSLR(6));
    EXPECT_FALSE(host.runner.StepDSLR(9));
    EXPECT_EQ(host.runner.m_State, 11);
    EXPECT_EQ(host.runner.m_Wait, 13);
    host.runner.m_HoldRequested = true;
    host.runner.StepDSLR(7);
    // This stands for the finished download that the host does not deliver here.
    host.runner.ContinueAfterDownload();
    EXPECT_EQ(host.runner.m_State, 18);
    EXPECT_FALSE(host.runner.StepDSLR(4));
}

// A row brings the run to one waiting state and lists the shutter calls that may still follow a
// stop.
struct StopCase {
    const char* name;
    int av;
    const char* exp;
    double seconds;
    int answers;        // how many settings the camera reports, -1 all
    int stopAtState;
    int nextEvent;      // what the view delivers next (the anti-vibration timer), 0 none
    Calls extra;        // shutter calls after the stop
};

// Wherever the stop arrives, the run must end with one "Stopped", one RestartPlan and no timer
// left. Answering 0, 1 or 2 settings halts the run in state 1, 17 or 2.
TEST(CPlanRunnerDslr, StopEndsTheRunInEveryStateAndUnlocks)
{
    const StopCase cases[] = {
        {"waiting for ISO", 0, "1/100", 0.01, 0, 1, 0, {}},
        {"waiting for the quality", 0, "1/100", 0.01, 1, 17, 0, {}},
        {"waiting for the shutter speed", 0, "1/100", 0.01, 2, 2, 0, {}},
        {"anti-vibration pause", 3, "1/100", 0.01, -1, 3, 6, {"fire endEVF"}},
        {"bulb exposure", 0, "60", 60, -1, 5, 0, {"fire StopBulb", "fire endEVF"}},
        {"waiting for the image", 0, "1/100", 0.01, -1, 11, 0, {}},
        {"pause between frames", 0, "1/100", 0.01, -1, 9, 0, {}},
    };
    for (const StopCase& c : cases) {
        FakeRunnerHost host;
        host.scripted = true;
        host.settingAnswers = c.answers;
        host.transfers = false;
        host.av = c.av;
        // Only the row for state 9 gets a pause after the frame, since other rows would never
        // reach it.
        host.AddStep(c.exp, c.seconds, 400, 3, 1, c.stopAtState == 9 ? 5 : 0);
        ASSERT_TRUE(host.runner.StartPlanDSLR()) << c.name;
        if (c.stopAtState == 11 || c.stopAtState == 9) {
            host.runner.StepDSLR(7);
            if (c.stopAtState == 9)
                host.runner.ContinueAfterDownload();
        }
        ASSERT_EQ(host.runner.m_State, c.stopAtState) << c.name;
        // Clearing here leaves only what the stop itself causes: StopBulb and endEVF for an open
        // bulb, nothing for an image still awaited.
        host.calls.clear();
        host.runner.RequestStop();
        // In the anti-vibration pause, the stop is followed by the timer event before the results
        // are checked, and live view must be closed by then.
        if (c.nextEvent)
            host.runner.StepDSLR(c.nextEvent);
        EXPECT_TRUE(host.Logged("Stopped", 2)) << c.name;
        EXPECT_FALSE(host.runner.IsBusy()) << c.name;
        EXPECT_EQ(host.Calls({"RestartPlan"}).size(), 1u) << c.name;
        EXPECT_EQ(host.Calls({"fire"}), c.extra) << c.name;
        EXPECT_TRUE(host.timers.empty()) << c.name;
        // A late camera report leaves the stopped runner alone.
        host.ReportProperty(0x402, 0x58);
        host.Notify("TransferCompleted", 0);
        EXPECT_FALSE(host.runner.IsBusy()) << c.name;
        EXPECT_EQ(host.CountLogs("Stopped"), 1) << c.name;
    }
}

// In state 18 no timer or camera event is due, so the stop has to finish the run by itself.
TEST(CPlanRunnerDslr, PausedPlanStopsAtOnce)
{
    FakeRunnerHost host;
    host.scripted = true;
    host.transfers = false;
    host.AddStep("1/100", 0.01, 400, 3);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    host.runner.m_HoldRequested = true;
    host.runner.StepDSLR(7);
    host.runner.ContinueAfterDownload();
    ASSERT_EQ(host.runner.m_State, 18);
    host.runner.RequestStop();
    EXPECT_TRUE(host.Logged("Stopped", 2));
    EXPECT_FALSE(host.runner.IsBusy());
}

// DropRun differs from RequestStop: it clears the run and its timer but logs no stop, asks for no
// restart and sends nothing to the camera.
TEST(CPlanRunnerDslr, ACameraChangeDropsTheRunWithoutStopOrRestart)
{
    // In the pause between frames, its timer armed.
    FakeRunnerHost host;
    host.scripted = true;
    host.settingAnswers = -1;
    host.transfers = false;
    host.AddStep("1/100", 0.01, 400, 3, 1, 5);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    host.runner.StepDSLR(7);
    host.runner.ContinueAfterDownload();
    ASSERT_EQ(host.runner.m_State, 9);
    // Confirms that the timer is armed, otherwise the later check for no timers would prove
    // nothing.
    ASSERT_EQ(host.timers.count(TIMER_FRAME_PAUSE), 1u);
    host.calls.clear();
    host.runner.DropRun();
    EXPECT_FALSE(host.runner.IsBusy());
    EXPECT_TRUE(host.timers.empty());
    EXPECT_FALSE(host.Logged("Stopped", 2));
    EXPECT_TRUE(host.Calls({"RestartPlan"}).empty());
    EXPECT_TRUE(host.Calls({"fire"}).empty());
    // The pause's end, should it still come, starts nothing.
    EXPECT_FALSE(host.runner.StepDSLR(9));
    EXPECT_FALSE(host.runner.IsBusy());
}

// The guiding link ends a light frame early and marks it incomplete; the frame after it is whole again.
TEST(CPlanRunnerDslr, FrameAfterAnAbortedOneIsNotMarkedIncomplete)
{
    FakeRunnerHost host;
    host.scripted = true;
    host.AddStep("60", 60, 400, 2);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    ASSERT_EQ(host.runner.m_State, 5);
    // Sets the mark by hand in the middle of the first exposure. It must be cleared before the
    // second frame, or that frame would carry it too.
    host.camera.m_captureSettings.m_bStopped = true;
    host.runner.StepDSLR(7);
    ASSERT_EQ(host.runner.m_State, 5) << "the second frame is exposing";
    EXPECT_FALSE(host.camera.m_captureSettings.m_bStopped);
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "fire StartBulb"), 2);
}

// A camera may take far longer than the exposure to deliver (in-camera noise reduction exposes a dark
// frame of the same length): the runner sets no time limit of its own and waits until the user stops.
TEST(CPlanRunnerDslr, WaitsForTheCameraWithoutATimeLimit)
{
    FakeRunnerHost host;
    // The inch mark matters: "30\"" is a timed speed, so the run ends up in state 11, not in the
    // bulb state 5.
    host.AddStep("30\"", 30, 400, 1);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    ASSERT_EQ(host.runner.m_State, 1);
    EXPECT_TRUE(host.timers.empty());
    // This host is not scripted, so the test reports the settings itself, in the order in which
    // the run waits for them.
    host.ReportProperty(0x402, 0x58);
    host.ReportProperty(0x100, 0x00640013);
    host.ReportProperty(0x406, 0x10);
    ASSERT_EQ(host.runner.m_State, 11);
    EXPECT_TRUE(host.timers.empty());
    // A timer the runner did not set is not taken as its own, and the wait goes on.
    EXPECT_FALSE(host.runner.OnTimer(11027));
    EXPECT_TRUE(host.runner.IsBusy());
}
