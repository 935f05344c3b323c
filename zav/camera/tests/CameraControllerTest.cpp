// The framework's headers bring the socket declarations, which must come before <windows.h>.
#include "CSeams.h"

#include "ControllerTestFixture.h"
#include "TimerWindow.h"

#include "ActionEvent.h"
#include "NotifyCommand.h"

// Fires the actions one at a time at a running worker and looks for the camera calls each must
// cause. Between rows the log is cleared, so a call left by one action cannot satisfy the next.
TEST_F(ControllerTest, EveryActionStringMakesItsCommand)
{
    ConnectNewer();
    sim.SetOption(cam, "evfNotReady", 0);
    sim.SetU32(cam, CamProp_EvfOutputDevice, 0, CamType_UInt32, CamEvfOutput_Pc);
    ASSERT_TRUE(controller.m_processor.Start());
    uint32_t one = 1, three = 3, tv = 0x6B, iso = 0x68, av = 0x30, quality = 0x00640013, zero = 0, two = 2;
    uint32_t isoId = CamProp_ISOSpeed, tvId = CamProp_Tv;
    CamSdkTime time{2014, 2, 3, 4, 5, 6, 0};
    CamSdkCapacity capacity{0x10, 0x200, 0};
    CamSdkPoint point{1000, 800};
    // The expected calls are fragments of log lines: "SetCapacity cam=1" in the SetImageDest row
    // leaves out the arguments. Some rows pass an argument that must not show in the call.
    // zoom_Zoom5 gets the shutter value 0x6B and still writes 5, and MovieSelectSw gets 1 and
    // sends 0.
    const struct { const char* action; void* arg; std::vector<std::string> calls; } rows[] = {
        {"StopBulb", nullptr, {"SendCommand cam=1 cmd=0x4 param=0x0", "SendCommand cam=1 cmd=0x3 param=0x0"}},
        {"downloadEVF", nullptr, {"CreateMemoryStream size=2097152", "CreateEvfImageRef", "DownloadEvfImage cam=1"}},
        {"TakePicture", nullptr, {"SendCommand cam=1 cmd=0x4 param=0x10003", "SendCommand cam=1 cmd=0x4 param=0x0"}},
        {"pressingHalfway", nullptr, {"SendCommand cam=1 cmd=0x4 param=0x1"}},
        {"pressingCompletely", nullptr, {"SendCommand cam=1 cmd=0x4 param=0x10003"}},
        {"pressingOff", nullptr, {"SendCommand cam=1 cmd=0x4 param=0x0"}},
        {"StartBulb", nullptr, {"SendCommand cam=1 cmd=0x4 param=0x10003"}},
        {"ResetMirrorLockUpState", nullptr, {"SendCommand cam=1 cmd=0x105 param=0x0"}},
        {"ExtendShutDownTimer", nullptr, {"SendCommand cam=1 cmd=0x1 param=0x0"}},
        {"set_Evf_ViewType", &one, {"SetPropertyData cam=1 id=0x1000513 param=0 size=4 value=0x1"}},
        {"set_AEModeMovie", &one, {"SetPropertyData cam=1 id=0x1000425 param=0 size=4 value=0x1"}},
        {"set_DriveMode", &one, {"SetPropertyData cam=1 id=0x401 param=0 size=4 value=0x1"}},
        {"set_Record", &zero, {"SetPropertyData cam=1 id=0x510 param=0 size=4 value=0x0"}},
        {"set_AEMode", &three, {"SetPropertyData cam=1 id=0x436 param=0 size=4 value=0x3"}},
        {"set_AFMode", &zero, {"SetPropertyData cam=1 id=0x404 param=0 size=4 value=0x0"}},
        {"set_MirrorLock", &one, {"SetPropertyData cam=1 id=0x9 param=1551 size=4 value=0x1"}},
        {"set_Time", &time, {"SetPropertyData cam=1 id=0x6 param=0 size=28 bytes=28"}},
        {"set_Av", &av, {"SetPropertyData cam=1 id=0x405 param=0 size=4 value=0x30"}},
        {"set_Tv", &tv, {"SetPropertyData cam=1 id=0x406 param=0 size=4 value=0x6B"}},
        {"set_ISOSpeed", &iso, {"SetPropertyData cam=1 id=0x402 param=0 size=4 value=0x68"}},
        {"set_MeteringMode", &three, {"SetPropertyData cam=1 id=0x403 param=0 size=4 value=0x3"}},
        {"set_ExposureCompensation", &zero, {"SetPropertyData cam=1 id=0x407 param=0 size=4 value=0x0"}},
        {"set_ImageQuality", &quality, {"SetPropertyData cam=1 id=0x100 param=0 size=4 value=0x640013"}},
        {"set_WhiteBalance", &one, {"SetPropertyData cam=1 id=0x106 param=0 size=4 value=0x1"}},
        {"set_Capacity", &capacity, {"SetCapacity cam=1 clusters=0x10 bytesPerSector=0x200 reset=0"}},
        {"get_Property", &isoId, {"GetPropertySize cam=1 id=0x402", "GetPropertyData cam=1 id=0x402"}},
        {"get_PropertyDesc", &tvId, {"GetPropertyDesc cam=1 id=0x406"}},
        {"SetImageDest", &two, {"SetPropertyData cam=1 id=0xB param=0 size=4 value=0x2", "SetCapacity cam=1"}},
        {"MovieSelectSw", &one, {"SendCommand cam=1 cmd=0x107 param=0x0"}},
        {"set_Recording", &zero, {"SetPropertyData cam=1 id=0x510 param=0 size=4 value=0x0"}},
        {"startEVF", nullptr, {"SetPropertyData cam=1 id=0x501 param=0 size=4 value=0x1",
                               "SetPropertyData cam=1 id=0x500 param=0 size=4 value=0x2"}},
        {"focus_Near3", nullptr, {"SendCommand cam=1 cmd=0x103 param=0x3"}},
        {"focus_Near2", nullptr, {"SendCommand cam=1 cmd=0x103 param=0x2"}},
        {"focus_Near1", nullptr, {"SendCommand cam=1 cmd=0x103 param=0x1"}},
        {"focus_Far3", nullptr, {"SendCommand cam=1 cmd=0x103 param=0x8003"}},
        {"focus_Far2", nullptr, {"SendCommand cam=1 cmd=0x103 param=0x8002"}},
        {"focus_Far1", nullptr, {"SendCommand cam=1 cmd=0x103 param=0x8001"}},
        {"focus_Up", &point, {"SetPropertyData cam=1 id=0x508 param=0 size=8 bytes=8"}},
        {"focus_Down", &point, {"SetPropertyData cam=1 id=0x508 param=0 size=8 bytes=8"}},
        {"focus_Left", &point, {"SetPropertyData cam=1 id=0x508 param=0 size=8 bytes=8"}},
        {"focus_Right", &point, {"SetPropertyData cam=1 id=0x508 param=0 size=8 bytes=8"}},
        {"zoom_Fit", nullptr, {"SetPropertyData cam=1 id=0x507 param=0 size=4 value=0x1"}},
        {"zoom_Zoom5", &tv, {"SetPropertyData cam=1 id=0x507 param=0 size=4 value=0x5"}},
        {"zoom_Zoom10", nullptr, {"SetPropertyData cam=1 id=0x507 param=0 size=4 value=0xA"}},
        {"set_EvfAFMode", &one, {"SetPropertyData cam=1 id=0x50E param=0 size=4 value=0x1"}},
        {"evfAFOn", nullptr, {"SendCommand cam=1 cmd=0x102 param=0x1"}},
        {"evfAFOff", nullptr, {"SendCommand cam=1 cmd=0x102 param=0x0"}},
        {"opensession", nullptr, {"OpenSession cam=1"}},
    };
    for (const auto& row : rows) {
        // Set again for each row, so that the outcome does not depend on what an earlier action
        // did to the model.
        model->m_EvfOutputDevice = CamEvfOutput_Pc;
        sim.ClearLog();
        Fire(row.action, row.arg);
        // The action is carried out on the worker, so the log may be read only after the queue has
        // been worked off.
        ASSERT_TRUE(Sync()) << row.action;
        const auto calls = Calls();
        // Checked on its own, so that an action that reached no camera call stops the test with
        // its name.
        ASSERT_FALSE(calls.empty()) << row.action;
        EXPECT_TRUE(InOrder(calls, row.calls)) << row.action;
    }

    // Wrong letter case, an unknown string and the empty string queue nothing.
    sim.ClearLog();
    // The comparison is exact, down to the trailing space in "set_Tv ". A value is passed along,
    // since a value action without one is dropped anyway and would prove nothing about the name.
    for (const char* unknown : {"set_tv", "TAKEPICTURE", "set_Tv ", "", "focus_near1"})
        Fire(unknown, &tv);
    ASSERT_TRUE(Sync());
    EXPECT_TRUE(Calls().empty());

    // These two actions are checked by the events the model sends, in the order fired, rather than
    // by camera calls. Earlier events have to be dropped first.
    events.Clear();
    Fire("shutDown", nullptr);
    Fire("WillSoonShutDown", &one);
    ASSERT_TRUE(Sync());
    const auto names = events.Names();
    EXPECT_EQ(names, (std::vector<std::string>{"shutDown", "WillSoonShutDown"}));
}

// The caller may reuse its variable as soon as the action returns. The worker is not running yet,
// so the command is certain to execute after the variable has changed.
TEST_F(ControllerTest, ValueArgumentsAreCopiedWhenTheActionArrives)
{
    ConnectNewer();
    uint32_t tv = 0x6B;
    Fire("set_Tv", &tv);
    // If the command kept the pointer, the call below would carry 0x10 instead of 0x6B.
    tv = 0x10;
    EXPECT_EQ(controller.m_processor.QueuedCount(), 1u);
    controller.m_processor.Start();
    ASSERT_TRUE(Sync());
    EXPECT_EQ(Calls(), std::vector<std::string>{"10 SetPropertyData cam=1 id=0x406 param=0 size=4 value=0x6B"});
}

// The processor is not started, so commands pile up and the queue length shows which requests were
// accepted: 0 after the refused one, then 1, then 2.
TEST_F(ControllerTest, FocusInformationIsNotAskedForInMovieMode)
{
    ConnectNewer();
    uint32_t focus = CamProp_FocusInfo, iso = CamProp_ISOSpeed;
    model->m_captureSettings.m_bMovieMode = 1;
    Fire("get_Property", &focus);
    EXPECT_EQ(controller.m_processor.QueuedCount(), 0u);
    // Another property is still accepted in movie mode, so the refusal concerns the focus
    // information and not the action.
    Fire("get_Property", &iso);
    EXPECT_EQ(controller.m_processor.QueuedCount(), 1u);
    model->m_captureSettings.m_bMovieMode = 0;
    Fire("get_Property", &focus);
    EXPECT_EQ(controller.m_processor.QueuedCount(), 2u);
}

// Before a generation is set the newer-body flag is -1, and NewerBody must not take that for a
// yes.
TEST_F(ControllerTest, GenerationSetsTheProcessorFlags)
{
    CameraController fresh;
    EXPECT_EQ(fresh.IsDigic4OrNewer(), -1);
    EXPECT_FALSE(fresh.NewerBody());
    EXPECT_EQ(fresh.m_nIsDigic1, 0);
    // Generation 3 sets none of the flags, 4 and 5 share one, and 0 and -1 leave all three at
    // zero.
    const struct { int generation; int32_t d1, d2, d4; } rows[] = {
        {1, 1, 0, 0}, {2, 0, 1, 0}, {3, 0, 0, 0}, {4, 0, 0, 1}, {5, 0, 0, 1}, {0, 0, 0, 0}, {-1, 0, 0, 0}};
    // One controller goes through all the rows, so each call must also clear what the previous one
    // set: going from 1 to 2 drops the first flag, and going from 5 to 0 drops the last.
    for (const auto& row : rows) {
        fresh.SetGeneration(row.generation);
        EXPECT_EQ(fresh.m_nIsDigic1, row.d1) << row.generation;
        EXPECT_EQ(fresh.m_nIsDigic2, row.d2) << row.generation;
        EXPECT_EQ(fresh.m_nIsDigic4OrNewer, row.d4) << row.generation;
    }
}

TEST_F(ControllerTest, RunOpensTheSessionAndCloseDropsTheQueueAndClosesItOnce)
{
    Connect("Canon EOS 60D", 1);
    // Replaces the model's waiting with nothing, so that the test does not spend time in it.
    model->SetWaitFunction([](DWORD) {});
    // The controller gets a plain pointer; the model still belongs to the fixture.
    controller.m_pModel = model.get();
    controller.Run();
    controller.RefreshStatus();
    ASSERT_TRUE(Sync());
    EXPECT_STREQ(model->m_szProductName, "Canon EOS 60D");
    EXPECT_TRUE(model->m_captureSettings.m_bBatteryValid);
    EXPECT_TRUE(model->m_captureSettings.m_bStorageValid);

    // A slow command in front, then five that must never run.
    sim.ClearLog();
    // Holds the worker for 200 ms, so that the five settings are still queued when Close is
    // called. Without it some could run first and the check would depend on timing.
    controller.Post(new CallCommand(model.get(), [] { Sleep(200); }));
    for (uint32_t iso : {0x48u, 0x50u, 0x58u, 0x60u, 0x68u})
        Fire("set_ISOSpeed", &iso);
    controller.Close();
    EXPECT_FALSE(controller.WorkerRunning());
    const auto calls = Calls();
    // 0x402 is the property set_ISOSpeed writes, so no match means that none of the five ran.
    EXPECT_TRUE(Filter(calls, "id=0x402").empty());
    EXPECT_EQ(Filter(calls, "CloseSession cam=1").size(), 1u);
    EXPECT_EQ(sim.State(cam, "session"), 0);
}

// Without a worker there is nothing to wait for, and a Close that waited anyway would hang here.
TEST_F(ControllerTest, CloseOfAControllerNeverStartedReturnsAtOnceWithoutClosingTheSession)
{
    ConnectNewer();
    Fire("set_ISOSpeed", nullptr);  // a value action without its value queues nothing
    EXPECT_EQ(controller.m_processor.QueuedCount(), 0u);
    uint32_t iso = 0x48;
    // Leaves one command in the queue, so that the test also shows Close discarding it: the call
    // log must stay empty.
    Fire("set_ISOSpeed", &iso);
    controller.Close();
    EXPECT_TRUE(Calls().empty());
}

// The worker sits in SendMessage until the thread owning the window handles the message, and that
// thread is the one calling Close. Close must therefore let sent messages through while it waits,
// or both threads would wait for each other.
TEST_F(ControllerTest, CloseLetsAnObserverInsideASentMessageFinish)
{
    ConnectNewer();
    TimerWindow window;  // any window of this thread will do as the target
    // A manual-reset event, initially not set, so it stays set once the observer has been reached.
    HANDLE entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    struct SendingObserver : Observer {
        void OnModelEvent(Observable*, ModelEvent* event) override
        {
            if (event->m_strEvent != "shutDown")
                return;
            // Signalled before the message is sent, because SendMessageA does not return until the
            // test thread answers.
            SetEvent(entered);
            // WM_NULL asks for nothing and is answered with 0, so this records that the call came
            // back.
            answered = SendMessageA(window, WM_NULL, 0, 0) == 0;
        }
        HWND window;
        HANDLE entered;
        bool answered = false;
    } observer;
    observer.window = window.Handle();
    observer.entered = entered;
    model->AddObserver(&observer);
    controller.m_processor.Start();
    Fire("shutDown", nullptr);
    // This wait does not handle sent messages, so the worker is still held up when Close begins.
    // The time limit keeps the test from hanging if the event never arrives.
    ASSERT_EQ(WaitForSingleObject(entered, 5000), WAIT_OBJECT_0);
    controller.Close();  // the worker is inside SendMessage to this very thread
    EXPECT_TRUE(observer.answered);
    EXPECT_FALSE(controller.WorkerRunning());
    // The observer is a local object, so the model must let go of it before the function ends.
    model->RemoveObserver(&observer);
    CloseHandle(entered);
}

// The observer is called on the worker in the middle of a command and fires "closing" from there.
// If that waited for the worker to end, the thread would wait for itself.
TEST_F(ControllerTest, ClosingFiredFromTheWorkerEndsItWithoutWaitingForItself)
{
    ConnectNewer();
    struct ClosingObserver : Observer {
        void OnModelEvent(Observable*, ModelEvent* event) override
        {
            if (event->m_strEvent == "shutDown")
                FireActionTo(controller, "closing", nullptr);
        }
        CameraController* controller;
    } observer;
    observer.controller = &controller;
    model->AddObserver(&observer);
    controller.m_processor.Start();
    Fire("shutDown", nullptr);
    // The waiting is done here, on the test thread. The session must then have been closed exactly
    // once.
    controller.m_processor.Join();
    EXPECT_FALSE(controller.WorkerRunning());
    EXPECT_EQ(Filter(Calls(), "CloseSession cam=1").size(), 1u);
    model->RemoveObserver(&observer);
}

// The shot runs on the worker, but its follow-up timer is set by the thread that owns the window: a
// platform that refuses timers set for another thread's window (as Windows does) still delivers it.
TEST_F(ControllerTest, AShotOnTheWorkerHasItsTimerSetByTheWindowsThread)
{
    ConnectNewer();
    TimerWindow window;
    // Stands in for the platform's refusal: it returns 0, as SetTimer does on failure, when the
    // caller is not the thread that owns the window. A timer set directly from the worker would
    // thus never arrive.
    CSeams::SetTimerService(
        [](HWND target, UINT_PTR id, UINT ms) -> UINT_PTR {
            if (GetWindowThreadProcessId(target, nullptr) != GetCurrentThreadId())
                return 0;
            return ::SetTimer(target, id, ms, nullptr);
        },
        nullptr);
    controller.m_processor.Start();
    // The request is handed over with the action and not deleted here. It asks for timer 11003 on
    // this window after 10 ms.
    Fire("TakePicture", new TimerRequest{window.Handle(), 11003, 10});
    EXPECT_TRUE(window.WaitFor(11003, 5000));
    // Delivery alone is not enough: the thread that set the timer must be this one, not the
    // worker.
    EXPECT_EQ(window.SetterThread(11003), GetCurrentThreadId());
    // The replacement is shared state and would otherwise stay in force for later tests.
    CSeams::Reset();
}

// A command that arrives once the worker has been told to stop never runs and gives back what it holds
// at once: here a download whose camera item would otherwise outlive the session.
TEST_F(ControllerTest, ACommandPostedAfterTheCloseIsRefusedAndReleasesItsItem)
{
    ConnectNewer();
    sim.AddCardFile(cam, "100CANON", "IMG_0001.JPG", "jpeg");
    controller.Run();
    ASSERT_TRUE(Sync());
    controller.Close();
    // Taken after the close and before the first reference is fetched, so that the final
    // comparison covers just the references obtained below.
    const int before = sim.LiveObjects();
    CamSdkRef item = nullptr;
    // The item is reached step by step from the camera through the volume, DCIM and the folder.
    // Each step yields a reference that has to be released.
    CamSdkRef volume = nullptr, dcim = nullptr, folder = nullptr;
    ASSERT_EQ(sdk.GetChildAtIndex(camera, 0, &volume), CamSdkOk);
    ASSERT_EQ(sdk.GetChildAtIndex(volume, 0, &dcim), CamSdkOk);
    ASSERT_EQ(sdk.GetChildAtIndex(dcim, 0, &folder), CamSdkOk);
    ASSERT_EQ(sdk.GetChildAtIndex(folder, 0, &item), CamSdkOk);
    // The parents are given back here, but the item is not: it goes along with the download
    // action, which becomes responsible for it.
    for (CamSdkRef ref : {volume, dcim, folder})
        sdk.Release(ref);
    Fire("download", item);
    EXPECT_EQ(controller.m_processor.QueuedCount(), 0u);
    // An equal count shows that the refused command released the item. A leaked reference would
    // leave the count higher than before.
    EXPECT_EQ(sim.LiveObjects(), before);
}
