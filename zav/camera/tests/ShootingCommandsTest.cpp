/*
 * Runs the shooting and live view commands against a simulated camera and checks the SDK calls,
 * waits, events and model state they leave behind. Each test connects a body and opens a session
 * first; Inject then plans the answers for a given SDK function and key, so it has to come before
 * the run it should affect. A command is run either once through Execute, or through
 * RunLikeTheWorker, whose result is the number of runs it took. Calls, Waits and events gather
 * across the runs of a test until cleared, which is why longer tests clear them between parts.
 */
#include "CameraTestFixture.h"
#include "TimerWindow.h"

#include "BulbStartCommand.h"
#include "BulbStopCommand.h"
#include "DoEvfAFCommand.h"
#include "DownloadEvfCommand.h"
#include "DriveLensCommand.h"
#include "EndEvfCommand.h"
#include "ExtendShutDownTimer.h"
#include "LiveViewRecord.h"
#include "MovieSelectSwCommand.h"
#include "PressShutterButtonCommand.h"
#include "ResetMirrorLockUpStateCommand.h"
#include "StartEvfCommand.h"
#include "TakePictureCommand.h"

#include <functional>

using ShootingCommands = CameraTest;

namespace {

// The request is allocated here and the tests do not free it: the command it is passed to takes it
// over. Each test uses its own timer id, so a timer seen by the window can be traced to one
// command.
TimerRequest* Request(const TimerWindow& window, UINT_PTR id)
{
    return new TimerRequest{window.Handle(), id, 10};
}

}  // namespace

TEST_F(ShootingCommands, NewerBodyShotPressesWaitsReleasesAndSetsTheTimer)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    TimerWindow window;
    // The last argument picks the way of shooting: true presses and releases the shutter button,
    // while false sends a take-picture command between a UI lock and unlock.
    TakePictureCommand shot(model.get(), Request(window, 11003), true);
    EXPECT_TRUE(shot.Execute());
    // Press and release are the same command 0x4 with different parameters: 0x10003 presses, 0x0
    // lets go. Without the second call the button would stay down.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"16 SendCommand cam=1 cmd=0x4 param=0x10003",
                                                 "16 SendCommand cam=1 cmd=0x4 param=0x0"}));
    EXPECT_EQ(Waits(), std::vector<DWORD>{300});
    EXPECT_TRUE(events.Names().empty());
    // A null pointer after Execute shows that the command has let go of the request, so a further
    // run would have none to use.
    EXPECT_EQ(shot.m_pTimer, nullptr);
    EXPECT_TRUE(window.WaitFor(11003, 3000));
}

TEST_F(ShootingCommands, BusyReleaseGivesOneDeviceBusyAndNoSecondShot)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    // The key is the command code without its parameter, so press and release both match it. A
    // count of 2 therefore makes both answer busy.
    sim.Inject(cam, CamSdkOrd_SendCommand, CamCmd_PressShutterButton, CamSdkErrBusy, 2);
    TakePictureCommand shot(model.get(), nullptr, true);
    // One run means that a busy shot is not repeated, unlike the busy movie switch and live view
    // start further down. A repeat could take a second picture.
    EXPECT_EQ(RunLikeTheWorker(shot), 1);
    const auto all = events.Events();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].event, "DeviceBusy");
    EXPECT_EQ(all[0].source, "TakePictureCommand");
    // The two calls are the press and its release: the release is sent even though the press was
    // answered busy.
    EXPECT_EQ(Filter(Calls(), "SendCommand").size(), 2u);
}

TEST_F(ShootingCommands, LegacyShotLocksAndAFailedShotStillSetsItsTimer)
{
    Connect("Canon EOS 400D DIGITAL", 0);
    OpenSession();
    TimerWindow window;
    // The refusal hits the take-picture command alone. The lock and unlock go through
    // SendStatusCommand, a different SDK function, and still succeed.
    sim.Inject(cam, CamSdkOrd_SendCommand, CamCmd_TakePicture, 0x8D03, 1);
    TakePictureCommand shot(model.get(), Request(window, 11004), false);
    EXPECT_TRUE(shot.Execute());
    // Status 0x0 locks the camera's UI and 0x1 unlocks it. The unlock must follow a refused shot
    // as well, or the camera would stay locked.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"17 SendStatusCommand cam=1 cmd=0x0 param=0",
                                                 "16 SendCommand cam=1 cmd=0x0 param=0x0",
                                                 "17 SendStatusCommand cam=1 cmd=0x1 param=0"}));
    EXPECT_TRUE(window.WaitFor(11004, 3000));
}

TEST_F(ShootingCommands, OnALegacyBodyTheUnlockAnswersForTheCommand)
{
    Connect("Canon EOS 400D DIGITAL", 0);
    OpenSession();
    // The name doubles as the trace label and as the event source expected in the busy half, so it
    // must match what the command reports.
    struct Case {
        const char* name;
        uint32_t commandCode;
        std::function<void(CameraModel*)> run;
    };
    // Every lambda builds a fresh command, because each case is run twice and must not carry
    // anything over from its first run.
    const Case cases[] = {
        {"TakePictureCommand", CamCmd_TakePicture, [](CameraModel* m) { TakePictureCommand(m, nullptr, false).Execute(); }},
        {"BulbStartCommand", CamCmd_BulbStart, [](CameraModel* m) { BulbStartCommand(m, nullptr, false).Execute(); }},
        {"BulbStopCommand", CamCmd_BulbEnd, [](CameraModel* m) { BulbStopCommand(m, false).Execute(); }},
        {"ExtendShutDownTimer", CamCmd_ExtendShutDownTimer, [](CameraModel* m) { ExtendShutDownTimer(m).Execute(); }},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        // A refused command followed by a good unlock: the unlock's answer stands, nothing is reported.
        events.Clear();
        sim.Inject(cam, CamSdkOrd_SendCommand, cs.commandCode, 0x8D03, 1);
        cs.run(model.get());
        EXPECT_TRUE(events.Names().empty());
        // A command that went through followed by a busy unlock is reported busy.
        events.Clear();
        // The refusal planned above had a count of 1 and is used up, so this time the command
        // itself succeeds and only the unlock is busy.
        sim.Inject(cam, CamSdkOrd_SendStatusCommand, CamStatus_UiUnlock, CamSdkErrBusy, 1);
        cs.run(model.get());
        const auto all = events.Events();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].event, "DeviceBusy");
        EXPECT_EQ(all[0].source, cs.name);
    }
}

TEST_F(ShootingCommands, BulbFlagFollowsStartAndStopWhateverTheCameraAnswers)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    // The press is answered with the bulb-started code, which is not CamSdkOk but must be treated
    // as success here.
    sim.Inject(cam, CamSdkOrd_SendCommand, CamCmd_PressShutterButton, CamSdkErrBulbStarted, 1);
    TimerWindow window;
    BulbStartCommand start(model.get(), Request(window, 11009), true);
    EXPECT_TRUE(start.Execute());
    EXPECT_TRUE(model->m_captureSettings.m_bBulbRunning);
    // The request is given up by the start even though no timer comes of it.
    EXPECT_EQ(start.m_pArg, nullptr);
    EXPECT_EQ(Waits(), std::vector<DWORD>{1000});
    EXPECT_TRUE(events.Names().empty());  // 0xAD19 means the shutter is open

    // The stop is made to fail, yet the flag must drop: the error is reported and the model still
    // leaves the bulb state.
    sim.Inject(cam, CamSdkOrd_SendCommand, CamCmd_BulbEnd, 0x7, 1);
    BulbStopCommand stop(model.get(), true);
    EXPECT_TRUE(stop.Execute());
    EXPECT_FALSE(model->m_captureSettings.m_bBulbRunning);
    EXPECT_EQ(events.Names(), std::vector<std::string>{"error"});
    EXPECT_TRUE(InOrder(Calls(), {"cmd=0x4 param=0x10003", "cmd=0x4 param=0x0", "cmd=0x3 param=0x0"}));

    events.Clear();
    sim.Inject(cam, CamSdkOrd_SendCommand, CamCmd_PressShutterButton, 0x7, 1);
    BulbStartCommand refused(model.get(), nullptr, true);
    refused.Execute();
    // The stop above had set the flag to false, so a true value here can only come from the
    // refused start.
    EXPECT_TRUE(model->m_captureSettings.m_bBulbRunning);
    EXPECT_EQ(events.Names(), std::vector<std::string>{"error"});
    // Messages still waiting in the window are handled first; otherwise a timer that had been set
    // could go uncounted.
    window.Dispatch();
    EXPECT_EQ(window.Count(11009), 0);  // the bulb start sets no timer
}

TEST_F(ShootingCommands, LegacyBulbUsesTheBulbCommandsInsideTheLock)
{
    Connect("Canon EOS 400D DIGITAL", 0);
    OpenSession();
    BulbStartCommand(model.get(), nullptr, false).Execute();
    BulbStopCommand(model.get(), false).Execute();
    // Start (0x2) and stop (0x3) are each wrapped in a lock and unlock of their own, so the UI is
    // not held locked while the bulb exposure runs.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
        "17 SendStatusCommand cam=1 cmd=0x0 param=0", "16 SendCommand cam=1 cmd=0x2 param=0x0",
        "17 SendStatusCommand cam=1 cmd=0x1 param=0", "17 SendStatusCommand cam=1 cmd=0x0 param=0",
        "16 SendCommand cam=1 cmd=0x3 param=0x0", "17 SendStatusCommand cam=1 cmd=0x1 param=0"}));
    EXPECT_TRUE(events.Names().empty());
}

TEST_F(ShootingCommands, SimpleCameraCommandsSendTheirCodes)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    PressShutterButtonCommand(model.get(), CamButton_Halfway).Execute();
    ExtendShutDownTimer(model.get()).Execute();
    ResetMirrorLockUpStateCommand(model.get()).Execute();
    DriveLensCommand(model.get(), 0x8002).Execute();
    DoEvfAFCommand(model.get(), 1).Execute();
    DoEvfAFCommand(model.get(), 0).Execute();
    // The constructor argument travels on as the command parameter: half-way gives 0x1, the lens
    // step 0x8002, and autofocus 1 or 0 for on and off. Commands without an argument send 0x0.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
        "16 SendCommand cam=1 cmd=0x4 param=0x1", "16 SendCommand cam=1 cmd=0x1 param=0x0",
        "16 SendCommand cam=1 cmd=0x105 param=0x0", "16 SendCommand cam=1 cmd=0x103 param=0x8002",
        "16 SendCommand cam=1 cmd=0x102 param=0x1", "16 SendCommand cam=1 cmd=0x102 param=0x0"}));
    EXPECT_EQ(sim.State(cam, "lens"), 0x8002);
    EXPECT_TRUE(events.Names().empty());

    sim.Inject(cam, CamSdkOrd_SendCommand, CamCmd_ResetMirrorLockUp, CamSdkErrBusy, 1);
    ResetMirrorLockUpStateCommand reset(model.get());
    EXPECT_EQ(RunLikeTheWorker(reset), 1);
    EXPECT_EQ(events.Names(), std::vector<std::string>{"error"});  // this command knows no busy
}

TEST_F(ShootingCommands, MovieSwitchWaitsSetsTheFlagAndRetriesWhenBusy)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    // One busy answer leads to two runs: the first reports DeviceBusy, the second succeeds and
    // reports MovieSelectSwON.
    sim.Inject(cam, CamSdkOrd_SendCommand, CamCmd_MovieSelectSwOn, CamSdkErrBusy, 1);
    MovieSelectSwCommand on(model.get(), 1);
    EXPECT_EQ(RunLikeTheWorker(on), 2);
    EXPECT_EQ(model->m_captureSettings.m_bMovieMode, 1);
    MovieSelectSwCommand off(model.get(), 0);
    EXPECT_TRUE(off.Execute());
    EXPECT_EQ(model->m_captureSettings.m_bMovieMode, 0);
    // Three runs were made so far, two for on and one for off, but just two waits are recorded.
    EXPECT_EQ(Waits(), (std::vector<DWORD>{300, 500}));
    EXPECT_EQ(events.Names(), (std::vector<std::string>{"DeviceBusy", "MovieSelectSwON", "MovieSelectSwOFF"}));

    events.Clear();
    // Error 0x7 ends after a single run, so it is the busy answer that brings the command back,
    // not failure in general.
    sim.Inject(cam, CamSdkOrd_SendCommand, CamCmd_MovieSelectSwOn, 0x7, 1);
    MovieSelectSwCommand failing(model.get(), 1);
    EXPECT_EQ(RunLikeTheWorker(failing), 1);
    EXPECT_EQ(events.Names(), std::vector<std::string>{"error"});
}

TEST_F(ShootingCommands, LiveViewStartSetsModeAndOutputAndItsTimerOnlyOnce)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    TimerWindow window;
    // The output starts as the camera screen alone, 0x1. Live view adds the PC bit 0x2 and keeps
    // the screen, giving the 0x3 expected below.
    model->m_EvfOutputDevice = CamEvfOutput_Camera;
    sim.Inject(cam, CamSdkOrd_SetPropertyData, CamProp_EvfOutputDevice, CamSdkErrBusy, 1);
    StartEvfCommand start(model.get(), Request(window, 11010));
    EXPECT_EQ(RunLikeTheWorker(start), 2);
    // The busy answer comes from the second write, yet the repeat starts again with the mode
    // (0x501) because the model does not yet show it as on.
    EXPECT_TRUE(InOrder(Calls(), {"id=0x501 param=0 size=4 value=0x1", "id=0x500 param=0 size=4 value=0x3",
                                  "id=0x501 param=0 size=4 value=0x1", "id=0x500 param=0 size=4 value=0x3"}));
    EXPECT_EQ(events.Names(), (std::vector<std::string>{"DeviceBusy", "LiveViewStarted"}));
    EXPECT_TRUE(window.WaitFor(11010, 3000));
    // Two runs shared one request, so a count of 1 proves that the repeat did not set the timer
    // again.
    EXPECT_EQ(window.Count(11010), 1);

    sim.ClearLog();
    // With the mode already on in the model, the start skips the 0x501 write and sends just the
    // output device.
    model->m_EvfMode = 1;
    StartEvfCommand again(model.get(), nullptr);
    again.Execute();
    EXPECT_EQ(Calls(), std::vector<std::string>{"10 SetPropertyData cam=1 id=0x500 param=0 size=4 value=0x3"});
}

TEST_F(ShootingCommands, LiveViewEndTurnsDepthOfFieldOffFirstAndDoesNothingWithoutThePc)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    model->m_EvfOutputDevice = CamEvfOutput_Camera;
    // Without the PC bit in the output there is nothing to end: the command succeeds without a
    // call or an event.
    EXPECT_TRUE(EndEvfCommand(model.get()).Execute());
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(events.Names().empty());

    // The simulated camera is given the property with value 1, matching the model, before the
    // command is asked to switch it off.
    sim.SetU32(cam, CamProp_EvfDepthOfFieldPreview, 0, CamType_UInt32, 1);
    model->m_EvfOutputDevice = CamEvfOutput_Camera | CamEvfOutput_Pc;
    model->m_EvfDepthOfFieldPreview = 1;
    EXPECT_TRUE(EndEvfCommand(model.get()).Execute());
    // Depth of field preview (0x504) goes to 0 before the output changes. The output then loses
    // just its PC bit: 0x3 without 0x2 is 0x1, so the camera screen stays on.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"10 SetPropertyData cam=1 id=0x504 param=0 size=4 value=0x0",
                                                 "10 SetPropertyData cam=1 id=0x500 param=0 size=4 value=0x1"}));
    EXPECT_EQ(Waits(), std::vector<DWORD>{500});
    EXPECT_EQ(events.Names(), (std::vector<std::string>{"ClearImageBox", "LiveViewEnded"}));

    events.Clear();
    // The count of -1 keeps the failure in place across all four runs. The model's output still
    // includes the PC, so each run gets as far as the failing write.
    sim.Inject(cam, CamSdkOrd_SetPropertyData, CamProp_EvfOutputDevice, 0x7, -1);
    model->m_EvfDepthOfFieldPreview = 0;
    EndEvfCommand failing(model.get());
    EXPECT_EQ(RunLikeTheWorker(failing), 4);
    const auto names = events.Names();
    // The image box is cleared on every run, even though live view could not be ended.
    EXPECT_EQ(std::count(names.begin(), names.end(), "ClearImageBox"), 4);
}

TEST_F(ShootingCommands, LiveViewFrameIsAskedAgainSilentlyUntilReadyThenReportedAndReleased)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    sim.SetU32(cam, CamProp_EvfOutputDevice, 0, CamType_UInt32, 0);
    model->m_EvfOutputDevice = CamEvfOutput_Pc;
    // Live view is switched on through the SDK directly, so the test does not depend on
    // StartEvfCommand and its events.
    ASSERT_EQ(sdk.SetPropertyData(camera, CamProp_EvfOutputDevice, 0, 4, &model->m_EvfOutputDevice), CamSdkOk);
    uint32_t zoom = 10;
    ASSERT_EQ(sdk.SetPropertyData(camera, CamProp_EvfZoom, 0, 4, &zoom), CamSdkOk);
    // Counted after the setup, so a later difference can only come from SDK objects the download
    // created and did not release.
    const int baseline = sim.LiveObjects();

    // Checks the frame during the notification and keeps plain values, because the record's stream
    // is released once the command is done.
    struct FrameCheck : Observer {
        void OnModelEvent(Observable*, ModelEvent* event) override
        {
            if (event->m_strEvent != "EvfDataChanged")
                return;
            auto* record = static_cast<LiveViewRecord*>(event->m_pArg);
            void* pointer = nullptr;
            uint64_t length = 0;
            CameraSdk::Instance().GetPointer(record->stream, &pointer);
            CameraSdk::Instance().GetLength(record->stream, &length);
            // A JPEG starts with the bytes FF D8. The length is tested first, so a short or empty
            // stream is not read.
            jpeg = length > 2 && static_cast<uint8_t*>(pointer)[0] == 0xFF && static_cast<uint8_t*>(pointer)[1] == 0xD8;
            zoom = record->zoom;
        }
        bool jpeg = false;
        uint32_t zoom = 0;
    } check;
    model->AddObserver(&check);

    DownloadEvfCommand frame(model.get());
    EXPECT_EQ(RunLikeTheWorker(frame), 3);  // two "not ready" answers after the start, then the frame
    EXPECT_EQ(events.Names(), std::vector<std::string>{"EvfDataChanged"});
    EXPECT_TRUE(check.jpeg);
    EXPECT_EQ(check.zoom, 10u);
    EXPECT_EQ(model->m_EvfZoom, 10u);
    EXPECT_EQ(model->m_EvfCoordinateWidth, 5184);
    // The frame is 5184 wide, and zoom 10 shows a tenth of it: 518.4, cut to 518.
    EXPECT_EQ(model->m_EvfZoomRect.size.width, 518);
    EXPECT_EQ(model->m_EvfZoomPosition.x, model->m_EvfZoomRect.point.x);
    EXPECT_EQ(sim.LiveObjects(), baseline);

    events.Clear();
    // Four "not ready" answers use up the worker's four runs, so the command gives up without a
    // frame and without an event.
    sim.Inject(cam, CamSdkOrd_DownloadEvfImage, 0, CamSdkErrEvfNotReady, 4);
    DownloadEvfCommand never(model.get());
    EXPECT_EQ(RunLikeTheWorker(never), 4);
    EXPECT_TRUE(events.Names().empty());
    EXPECT_EQ(sim.LiveObjects(), baseline);
    // The observer is a local object, so the model must forget it before it goes out of scope.
    model->RemoveObserver(&check);
}
