/*
 * Raises camera events at the event handler of a fake runner host and reads the effects from the
 * host's recorded calls, its log, its selectors and the runner's state. A reported setting does
 * not step the plan at once: the handler stores a pending action, and the later
 * ExecutePendingPlanAction event carries it out once. Transfer and bulb-time events drive the
 * running exposure, while list and value events refill or relabel the selectors. Tests that need a
 * run start one with StartPlanDSLR or set the runner's state directly.
 */
#include <gtest/gtest.h>

#include "RunnerFakes.h"

using Calls = std::vector<std::string>;

namespace {
// The event is built from the address of a local variable, which works because the handler is
// called and has returned before this function ends.
void Raise(FakeRunnerHost& host, const char* name, uint32_t value, const char* source = "", int32_t param = 0,
           int32_t attempts = 0)
{
    ModelEvent event(name, &value, source, param, attempts);
    host.events.OnModelEvent(&host.camera, &event);
}
}  // namespace

// 0x402 (ISO) is awaited in runner state 1, 0x406 (exposure time) in 2 and 0x100 (quality) in 17;
// the other rows report a setting the state does not await. A pending state of 16 means nothing is
// stored, and the camera's pending flag must agree with it.
TEST(CCameraEventHandler, StoresThePendingActionOnlyForTheAwaitedSetting)
{
    const struct {
        uint32_t property;
        int runnerState;
        int state, wait, event;
    } cases[] = {
        {0x402, 1, 1, 13, 2}, {0x406, 2, 15, 12, 4}, {0x100, 17, 17, 13, 11},
        {0x402, 2, 16, 16, 10}, {0x406, 17, 16, 16, 10}, {0x100, 1, 16, 16, 10}, {0x405, 1, 16, 16, 10},
    };
    for (const auto& c : cases) {
        FakeRunnerHost host;
        host.runner.m_State = c.runnerState;
        host.runner.m_Wait = 13;
        Raise(host, "PropertyChanged", c.property);
        EXPECT_EQ(host.events.PendingState(), c.state) << c.property;
        EXPECT_EQ(host.events.PendingWait(), c.wait) << c.property;
        EXPECT_EQ(host.events.PendingEvent(), c.event) << c.property;
        EXPECT_EQ(host.camera.m_captureSettings.m_bPendingPlanAction, c.state != 16 ? 1 : 0) << c.property;
    }
    FakeRunnerHost idle;
    Raise(idle, "PropertyChanged", 0x402);
    EXPECT_EQ(idle.events.PendingState(), 16);
    EXPECT_EQ(idle.camera.m_captureSettings.m_bPendingPlanAction, 0);
}

TEST(CCameraEventHandler, PendingActionRunsOnceOnThePlanContinueMessage)
{
    FakeRunnerHost host;
    host.AddStep("1/100", 0.01, 400, 1);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    ASSERT_EQ(host.runner.m_State, 1);
    // 0x58 is the SDK's code for ISO 400, the value the step asks for.
    host.camera.m_ISOSpeed = 0x58;
    Raise(host, "PropertyChanged", 0x402);
    Raise(host, "PropertyChanged", 0x402);  // a newer report overwrites the same action
    Raise(host, "ExecutePendingPlanAction", 0);
    EXPECT_EQ(host.camera.m_captureSettings.m_bPendingPlanAction, 0);
    EXPECT_EQ(host.runner.m_State, 17);
    EXPECT_EQ(host.Calls({"fire set_ImageQuality"}).size(), 1u);
    // The flag is already cleared, so a second call must not step the plan again or send the
    // quality twice.
    host.events.ApplyPendingSettings();
    EXPECT_EQ(host.Calls({"fire set_ImageQuality"}).size(), 1u);
    EXPECT_EQ(host.runner.m_State, 17);
}

TEST(CCameraEventHandler, TransferAnswersTheApiClientBeforeThePlanGoesOn)
{
    FakeRunnerHost host;
    host.scripted = true;
    host.transfers = false;
    host.AddStep("1/100", 0.01, 400, 2);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    host.apiState = 3;
    host.calls.clear();
    // In API state 3 the DON answer goes out before the step's second frame is started; the other
    // way round the client would hear of a frame while the next is already exposing.
    Raise(host, "TransferCompleted", 0);
    const Calls order = host.Calls({"DON", "fire TakePicture"});
    EXPECT_EQ(order, (Calls{"DON", "fire TakePicture"}));
    EXPECT_EQ(host.apiState, 1);

    // In state 2 the transfer just returns the state to 1 without an answer.
    host.apiState = 2;
    host.calls.clear();
    Raise(host, "TransferCompleted", 0);
    EXPECT_TRUE(host.Calls({"DON"}).empty());
    EXPECT_EQ(host.apiState, 1);
}

TEST(CCameraEventHandler, WithoutTransfersATransferEventOnlyEndsTheExposure)
{
    FakeRunnerHost host;
    host.scripted = true;
    host.transfers = false;
    host.imageDst = 0;
    host.imagePreview = 1;
    // The last argument is the pause after a frame in seconds, seen below as timer 11003 with 3000
    // ms.
    host.AddStep("1/100", 0.01, 400, 2, 1, 3);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    host.calls.clear();
    Raise(host, "TransferCompleted", 0);
    // The exposure end itself continues after 200 ms; the message adds no second continuation.
    EXPECT_EQ(host.Calls({"sleep", "set timer 11003"}), (Calls{"sleep 200", "set timer 11003 3000"}));
    EXPECT_EQ(host.runner.m_State, 9);
}

TEST(CCameraEventHandler, BulbTimeEndsTheExposureOnTheInterfaceThreadOnlyWhenDue)
{
    FakeRunnerHost host;
    host.scripted = true;
    host.transfers = false;
    host.AddStep("60", 60, 400, 1);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    ASSERT_EQ(host.runner.m_State, 5);
    Raise(host, "BulbExposureTime", 59);
    EXPECT_EQ(host.runner.m_Wait, 13);
    // The 59 s report also posts a plan continue, with event 3, but the wait stays at 13: the
    // message alone must not end a 60 s exposure.
    EXPECT_EQ(host.Calls({"plan continue"}).back(), "plan continue 3");
    Raise(host, "BulbExposureTime", 60);
    EXPECT_EQ(host.runner.m_Wait, 14);
    EXPECT_EQ(host.Calls({"fire StopBulb"}).size(), 1u);
    // StopBulb has been sent and the wait is now 14, so a late report must not send it again.
    Raise(host, "BulbExposureTime", 61);
    EXPECT_EQ(host.Calls({"fire StopBulb"}).size(), 1u);
}

TEST(CCameraEventHandler, LogsCameraHappenings)
{
    FakeRunnerHost host;
    // 0x8D03 is the SDK's error for a picture refused because of the mirror, so it brings a hint
    // for the user as well as the raw line.
    Raise(host, "error", 0x8D03, "TakePictureCommand", 0x402, 2);
    Raise(host, "DeviceBusy", 0x81, "SetPropertyCommand", 0, 1);
    Raise(host, "MovieSelectSwON", 0);
    Raise(host, "WillSoonShutDown", 0);
    Raise(host, "shutDown", 0);
    Raise(host, "Unknown", 0);
    host.camera.m_captureSettings.m_nShutterCount = 1234;
    Raise(host, "PropertyChanged", 0x1000022);
    // The same count reported twice is logged once.
    Raise(host, "PropertyChanged", 0x1000022);
    host.camera.m_captureSettings.m_nMirrorLockValue = 1;
    Raise(host, "PropertyChanged", 9);
    EXPECT_TRUE(host.Logged("Turn off Mirror Lockup! Restart ZAV", 8));
    EXPECT_TRUE(host.Logged("Error: 0x8D03, TakePictureCommand, 0x402, 2", 7));
    EXPECT_TRUE(host.Logged("DeviceBusy: 0x81, SetPropertyCommand, 0x0, 1", 7));
    EXPECT_TRUE(host.Logged("MovieON", 7));
    EXPECT_EQ(host.CountLogs("Shutter Counter: 1234"), 1);
    EXPECT_EQ(host.mirrorLockText, "Digic 5, C.Fn. ML: ON");
    EXPECT_EQ(host.Calls({"sleep", "fire", "SetCamera"}),
              (Calls{"sleep 500", "fire ExtendShutDownTimer", "SetCameraDisconnected"}));
}

TEST(CCameraEventHandler, RefillsSelectorsFromTheCameraLists)
{
    FakeRunnerHost host;
    // 0x99 gets no row because the table does not know it, which leaves the heading with data -1
    // and two speeds; 0x50 is ISO 200 in row 2.
    host.camera.m_ISOSpeedDesc = MakeDesc({0x48, 0x50, 0x99});
    host.camera.m_ISOSpeed = 0x50;
    // Bulb (0x0C) gets a row although this list does not contain it, so two codes make four rows
    // with the heading.
    host.camera.m_TvDesc = MakeDesc({0x10, 0x6D});
    host.camera.m_Tv = 0x6D;
    host.camera.m_ImageQualityDesc = MakeDesc({0x0064FF0F, 0x00640013});
    host.camera.SetPropertyValue(0x100, 0x12345);  // reported, and unknown to the table
    for (uint32_t id : {0x402u, 0x406u, 0x100u, 0x405u})
        host.selectors[id];
    Raise(host, "PropertyDescChanged", 0x402);
    Raise(host, "PropertyDescChanged", 0x406);
    Raise(host, "PropertyDescChanged", 0x100);
    Raise(host, "PropertyDescChanged", 0x999);

    const FakeSelector& iso = host.selectors[0x402];
    ASSERT_EQ(iso.rows.size(), 3u);
    EXPECT_EQ(iso.rows[0].text, "ISO ");
    EXPECT_EQ(iso.rows[0].data, -1);
    EXPECT_EQ(iso.rows[2].text, "200");
    EXPECT_EQ(iso.selected, 2);
    EXPECT_EQ(iso.caption, "ISO: 200");

    const FakeSelector& tv = host.selectors[0x406];
    ASSERT_EQ(tv.rows.size(), 4u);
    EXPECT_EQ(tv.rows[1].text, "Bulb");
    EXPECT_EQ(tv.rows[1].data, 0x0C);
    EXPECT_EQ(tv.rows[2].text, "30\"");
    EXPECT_EQ(tv.caption, "Exp: 1/100");

    const FakeSelector& quality = host.selectors[0x100];
    ASSERT_EQ(quality.rows.size(), 3u);
    EXPECT_EQ(quality.rows[1].text, "Raw");
    EXPECT_EQ(quality.rows[1].data, 4);
    EXPECT_EQ(quality.selected, 0);
    EXPECT_EQ(quality.caption, "Qlty: Quality ");
    // A reported quality the table does not know selects the heading and asks the camera for
    // 0x640013, the R+L row.
    EXPECT_EQ(host.Calls({"fire"}), Calls{"fire set_ImageQuality 0x640013"});
}

TEST(CCameraEventHandler, QualityListBeforeTheCamerasQualityResetsNothing)
{
    FakeRunnerHost host;
    host.camera.m_ImageQualityDesc = MakeDesc({0x0064FF0F, 0x00640013, 0x0013FF0F});
    // 0 must not be taken for an unknown quality, or the fallback would overwrite the setting the
    // camera is about to report.
    host.camera.m_ImageQuality = 0;  // not reported yet
    host.selectors[0x100];
    Raise(host, "PropertyDescChanged", 0x100);
    const FakeSelector& quality = host.selectors[0x100];
    EXPECT_EQ(quality.selected, 0);
    EXPECT_TRUE(host.Calls({"fire"}).empty());
    // The camera's own quality, when it comes, is shown and kept.
    host.camera.SetPropertyValue(0x100, 0x0013FF0F);
    Raise(host, "PropertyChanged", 0x100);
    EXPECT_EQ(quality.caption, "Qlty: L");
    EXPECT_TRUE(host.Calls({"fire"}).empty());
    // A later list (the camera's mode changed) with the quality known selects it at once.
    Raise(host, "PropertyDescChanged", 0x100);
    EXPECT_EQ(quality.caption, "Qlty: L");
    EXPECT_TRUE(host.Calls({"fire"}).empty());
}

TEST(CCameraEventHandler, QualityBeforeItsListWaitsForTheList)
{
    struct Case {
        uint32_t quality;
        const char* caption;
        Calls fired;
    };
    const Case cases[] = {
        {0x0013FF0F, "Qlty: L", {}},                                      // the user's own quality is kept
        {0x12345, "Qlty: Quality ", {"fire set_ImageQuality 0x640013"}},  // one the table does not know
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        FakeRunnerHost host;
        host.camera.m_ImageQualityDesc = CamSdkPropertyDesc{};  // the list has not come yet
        host.selectors[0x100];
        host.camera.SetPropertyValue(0x100, c.quality);
        Raise(host, "PropertyChanged", 0x100);
        // Without a list there is nothing to match the quality against, so the decision has to
        // wait for the list event.
        EXPECT_TRUE(host.Calls({"fire"}).empty());
        host.camera.m_ImageQualityDesc = MakeDesc({0x0064FF0F, 0x00640013, 0x0013FF0F});
        Raise(host, "PropertyDescChanged", 0x100);
        EXPECT_EQ(host.selectors[0x100].caption, c.caption);
        EXPECT_EQ(host.Calls({"fire"}), c.fired);
    }
}

TEST(CCameraEventHandler, ShowsReportedValuesOnTheirSelectors)
{
    FakeRunnerHost host;
    host.camera.m_ImageQualityDesc = MakeDesc({0x0064FF0F, 0x00640013});
    host.camera.m_ImageQuality = 0x00640013;
    host.selectors[0x100];
    Raise(host, "PropertyDescChanged", 0x100);
    EXPECT_EQ(host.selectors[0x100].caption, "Qlty: R+L");
    host.camera.m_ImageQuality = 0x0064FF0F;
    Raise(host, "PropertyChanged", 0x100);
    EXPECT_EQ(host.selectors[0x100].caption, "Qlty: Raw");
    host.camera.m_ImageQuality = 0x77;
    Raise(host, "PropertyChanged", 0x100);
    // An unknown value leaves the Raw row selected while the camera is asked for R+L.
    EXPECT_EQ(host.selectors[0x100].selected, 1);
    EXPECT_EQ(host.Calls({"fire"}), Calls{"fire set_ImageQuality 0x640013"});
    Raise(host, "PropertyChanged", 8);
    EXPECT_EQ(host.Calls({"Draw"}), (Calls{"DrawBatteryLine", "DrawCameraLine"}));
}

TEST(CCameraEventHandler, PendingActionForAStoppedRunIsDropped)
{
    FakeRunnerHost host;
    host.AddStep("1/100", 0.01, 400, 1);
    ASSERT_TRUE(host.runner.StartPlanDSLR());
    Raise(host, "PropertyChanged", 0x402);
    // The stop comes between storing the action and running it: the message must then send no
    // quality to the camera, and the end of the run is logged once.
    host.runner.RequestStop();
    Raise(host, "ExecutePendingPlanAction", 0);
    EXPECT_FALSE(host.runner.IsBusy());
    EXPECT_EQ(host.CountLogs("Stopped"), 1);
    EXPECT_TRUE(host.Calls({"fire set_ImageQuality"}).empty());
}
