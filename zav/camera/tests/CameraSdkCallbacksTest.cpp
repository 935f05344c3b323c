#include "CameraTestFixture.h"

#include "ActionEvent.h"
#include "ActionSource.h"
#include "CameraController.h"
#include "CameraSdkCallbacks.h"

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

// A command that runs a function on the worker: a marker that everything queued before it has run.
class CallCommand : public Command {
public:
    CallCommand(CameraModel* model, std::function<void()> call) : Command(model), m_call(std::move(call)) {}
    bool Execute() override
    {
        m_call();
        return true;
    }

private:
    std::function<void()> m_call;
};

// Records the actions fired at it instead of queueing commands, except a "ShowLastImage" with an item,
// which makes its real command (the item becomes the model's last item on the worker). A "download"
// reference is the receiver's to release, as the download command would. What an object event needs
// of the SDK runs on its worker.
class RecordingController : public CameraController {
public:
    void OnAction(ActionEvent* event) override
    {
        std::string detail;
        if (event->m_strCommand == "get_Property" || event->m_strCommand == "get_PropertyDesc" ||
            event->m_strCommand == "WillSoonShutDown")
            detail = std::to_string(*static_cast<uint32_t*>(event->m_pArg));
        else if (event->m_pArg)
            detail = ItemName(static_cast<CamSdkRef>(event->m_pArg));
        actions.push_back(event->m_strCommand + (detail.empty() ? "" : " " + detail));
        if (event->m_strCommand == "download" && event->m_pArg)
            CameraSdk::Instance().Release(static_cast<CamSdkRef>(event->m_pArg));
        if (event->m_strCommand == "ShowLastImage" && event->m_pArg)
            CameraController::OnAction(event);
    }
    static std::string ItemName(CamSdkRef item)
    {
        CamSdkDirItemInfo info{};
        CameraSdk::Instance().GetDirectoryItemInfo(item, &info);
        return info.fileName;
    }
    std::vector<std::string> actions;
};

class CallbacksTest : public CameraTest {
protected:
    void Setup(uint32_t subType, int generation)
    {
        Connect(subType ? "Canon EOS 60D" : "Canon EOS 400D DIGITAL", subType);
        // Only the events a test fires: no announcement burst after the session opens.
        sim.SetOption(cam, "silent", 1);
        OpenSession();
        controller.m_pModel = model.get();
        controller.SetGeneration(generation);
        model->m_captureSettings.m_nImagePreview = 1;
        ASSERT_EQ(InstallSdkHandlers(camera, &controller), CamSdkOk);
        ASSERT_TRUE(controller.m_processor.Start());
        baseline = sim.LiveObjects();
    }
    void TearDown() override
    {
        RemoveSdkHandlers(camera, &controller);
        controller.m_processor.Stop();
        controller.m_processor.Join();
        CameraTest::TearDown();
    }
    // Delivers the queued events, then waits until the worker has done what they queued (twice: an
    // item shown is handed on from the worker to a command queued behind the first marker).
    std::vector<std::string> Deliver()
    {
        controller.actions.clear();
        sim.Pump();
        for (int round = 0; round < 2; ++round) {
            HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            controller.Post(new CallCommand(model.get(), [done] { SetEvent(done); }));
            EXPECT_EQ(WaitForSingleObject(done, 5000), WAIT_OBJECT_0);
            CloseHandle(done);
        }
        return controller.actions;
    }
    using Actions = std::vector<std::string>;

    RecordingController controller;
    int baseline = 0;
};

}  // namespace

TEST_F(CallbacksTest, PropertyEventsAskForTheValueOrTheList)
{
    Setup(1, 4);
    sim.FireProperty(cam, CamEvt_PropertyChanged, CamProp_ISOSpeed);
    sim.FireProperty(cam, CamEvt_PropertyDescChanged, CamProp_Tv);
    sim.FireProperty(cam, 0x1FF, CamProp_Tv);
    EXPECT_EQ(Deliver(), (Actions{"get_Property 1026", "get_PropertyDesc 1030"}));
}

TEST_F(CallbacksTest, TransferRequestsAlwaysDownload)
{
    Setup(1, 4);
    model->m_captureSettings.m_nImageDest = 0;
    sim.FireObject(cam, CamEvt_DirItemRequestTransfer, "IMG_0001.CR2");
    sim.FireObject(cam, CamEvt_DirItemRequestTransferDt, "IMG_0001.JPG");
    EXPECT_EQ(Deliver(), (Actions{"download IMG_0001.CR2", "download IMG_0001.JPG"}));
    EXPECT_EQ(sim.LiveObjects(), baseline);
}

TEST_F(CallbacksTest, NewItemDownloadsOnNewerBodiesOnlyWhenThePcGetsIt)
{
    Setup(1, 4);
    model->m_captureSettings.m_nImageDest = 2;
    sim.FireObject(cam, CamEvt_DirItemCreated, "IMG_0002.JPG");
    EXPECT_EQ(Deliver(), Actions{"download IMG_0002.JPG"});

    controller.SetGeneration(2);  // an older body delivers through a transfer request instead
    sim.FireObject(cam, CamEvt_DirItemCreated, "IMG_0003.JPG");
    sim.FireObject(cam, 0x20F, "IMG_0004.JPG");  // an event the program does not handle
    EXPECT_TRUE(Deliver().empty());
    EXPECT_EQ(sim.LiveObjects(), baseline);
}

TEST_F(CallbacksTest, CameraOnlyShowsJpegsOrRawWhenThePlanShootsRawOnly)
{
    Setup(1, 4);
    CaptureSettings& settings = model->m_captureSettings;
    settings.m_nImageDest = 0;
    sim.FireObject(cam, CamEvt_DirItemCreated, "IMG_0005.CR2");
    sim.FireObject(cam, CamEvt_DirItemCreated, "IMG_0005.JPG");
    sim.FireObject(cam, CamEvt_DirItemCreated, ".JPG");
    EXPECT_EQ(Deliver(), Actions{"ShowLastImage IMG_0005.JPG"});
    EXPECT_EQ(RecordingController::ItemName(settings.m_lastItem), "IMG_0005.JPG");
    EXPECT_EQ(sim.LiveObjects(), baseline + 1);  // the model keeps the item to show

    settings.m_bRawOnly = true;
    sim.FireObject(cam, CamEvt_DirItemCreated, "IMG_0006.CR2");
    EXPECT_EQ(Deliver(), Actions{"ShowLastImage IMG_0006.CR2"});
    EXPECT_EQ(sim.LiveObjects(), baseline + 1);  // the previous one was released
}

TEST_F(CallbacksTest, ItemsWithoutReferenceShowEverySecondOneWhenBothFilesArrive)
{
    Setup(1, 4);
    CaptureSettings& settings = model->m_captureSettings;
    settings.m_nImageDest = 0;
    sim.FireObject(cam, CamEvt_DirItemCreated, "IMG_0007.JPG");
    Deliver();
    ASSERT_NE(settings.m_lastItem, nullptr);
    sim.FireObject(cam, CamEvt_DirItemCreated, nullptr);
    EXPECT_TRUE(Deliver().empty());
    EXPECT_TRUE(settings.m_bPreviewToggle);
    sim.FireObject(cam, CamEvt_DirItemCreated, nullptr);
    EXPECT_EQ(Deliver(), Actions{"ShowLastImage"});
    EXPECT_FALSE(settings.m_bPreviewToggle);
    EXPECT_EQ(settings.m_lastItem, nullptr);
    EXPECT_EQ(sim.LiveObjects(), baseline);

    settings.m_bJpegOnly = true;  // every JPEG is shown, and the toggle stays
    sim.FireObject(cam, CamEvt_DirItemCreated, nullptr);
    sim.FireObject(cam, CamEvt_DirItemCreated, nullptr);
    EXPECT_EQ(Deliver(), (Actions{"ShowLastImage", "ShowLastImage"}));
    EXPECT_FALSE(settings.m_bPreviewToggle);
}

TEST_F(CallbacksTest, StateEventsBecomeActionsAndBulbTimeGoesStraightToTheObservers)
{
    Setup(0, 2);
    sim.FireState(cam, CamEvt_Shutdown, 0);
    sim.FireState(cam, CamEvt_WillSoonShutDown, 10);
    sim.FireState(cam, CamEvt_BulbExposureTime, 3);
    EXPECT_EQ(Deliver(), (Actions{"shutDown", "WillSoonShutDown 10"}));
    EXPECT_TRUE(events.Names().empty());  // no bulb exposure open: the time report is dropped

    model->m_captureSettings.m_bBulbRunning = true;
    sim.FireState(cam, CamEvt_BulbExposureTime, 4);
    Deliver();
    const auto all = events.Events();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].event, "BulbExposureTime");
    EXPECT_EQ(all[0].value, 4u);
}

TEST_F(CallbacksTest, SoonShutDownKeepsTheCameraAwakeThroughTheRealController)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    CameraController real;
    real.m_pModel = model.get();
    real.SetGeneration(4);
    struct KeepAwake : Observer {
        void OnModelEvent(Observable*, ModelEvent* event) override
        {
            if (event->m_strEvent == "WillSoonShutDown")
                FireActionTo(controller, "ExtendShutDownTimer", nullptr);
        }
        CameraController* controller;
    } view;
    view.controller = &real;
    model->AddObserver(&view);
    ASSERT_EQ(InstallSdkHandlers(camera, &real), CamSdkOk);
    real.m_processor.Start();
    sim.FireState(cam, CamEvt_WillSoonShutDown, 10);
    sim.Pump();
    const ULONGLONG end = GetTickCount64() + 5000;
    while (Filter(Calls(), "cmd=0x1 ").empty() && GetTickCount64() < end)
        Sleep(5);
    EXPECT_EQ(Filter(Calls(), "SendCommand cam=1 cmd=0x1 param=0x0").size(), 1u);
    RemoveSdkHandlers(camera, &real);
    real.Close();
    model->RemoveObserver(&view);
}

// A callback is parked inside the controller (a bulb-time observer on the SDK's thread) when the user
// interface removes the handlers: the removal returns only once the callback has left, so the
// controller can be closed and deleted right after it. A callback that arrives later gives its item back.
TEST_F(CallbacksTest, RemovalWaitsForACallbackInsideTheControllerAndLateOnesDoNothing)
{
    Setup(1, 4);
    model->m_captureSettings.m_bBulbRunning = true;
    struct ParkingObserver : Observer {
        void OnModelEvent(Observable*, ModelEvent* event) override
        {
            if (event->m_strEvent != "BulbExposureTime")
                return;
            SetEvent(entered);
            WaitForSingleObject(release, 10000);
            removedWhileInside = removed.load();
        }
        HANDLE entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        std::atomic<bool> removed{false};
        bool removedWhileInside = true;
    } observer;
    model->AddObserver(&observer);
    sim.FireState(cam, CamEvt_BulbExposureTime, 5);
    std::thread sdkThread([&] { sim.Pump(); });
    ASSERT_EQ(WaitForSingleObject(observer.entered, 5000), WAIT_OBJECT_0);

    HANDLE removedEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread ui([&] {
        RemoveSdkHandlers(camera, &controller);
        observer.removed = true;
        SetEvent(removedEvent);
    });
    // The removal must still be waiting while the callback is parked.
    EXPECT_EQ(WaitForSingleObject(removedEvent, 200), WAIT_TIMEOUT);
    SetEvent(observer.release);
    ui.join();
    sdkThread.join();
    EXPECT_FALSE(observer.removedWhileInside);
    model->RemoveObserver(&observer);

    // The SDK may still deliver an event it had picked up: the detached controller is not reached.
    const int before = sim.LiveObjects();
    sim.AddCardFile(cam, "100CANON", "IMG_0009.JPG", "jpeg");
    CamSdkRef volume = nullptr, dcim = nullptr, folder = nullptr, item = nullptr;
    sdk.GetChildAtIndex(camera, 0, &volume);
    sdk.GetChildAtIndex(volume, 0, &dcim);
    sdk.GetChildAtIndex(dcim, 0, &folder);
    sdk.GetChildAtIndex(folder, 0, &item);
    for (CamSdkRef ref : {volume, dcim, folder})
        sdk.Release(ref);
    controller.actions.clear();
    EXPECT_EQ(OnSdkObjectEvent(CamEvt_DirItemRequestTransfer, item, &controller), CamSdkOk);
    EXPECT_TRUE(controller.actions.empty());
    EXPECT_EQ(sim.LiveObjects(), before);
    CloseHandle(observer.entered);
    CloseHandle(observer.release);
    CloseHandle(removedEvent);
}

// Nothing thrown by what a callback calls unwinds through the SDK's frames: the callback answers an
// error code instead.
TEST_F(CallbacksTest, WhatACallbackCallsThrowsStopsAtTheCallback)
{
    Connect("Canon EOS 60D", 1);
    OpenSession();
    struct ThrowingController : CameraController {
        void OnAction(ActionEvent*) override { throw std::runtime_error("queue failed"); }
    } throwing;
    throwing.m_pModel = model.get();
    ASSERT_EQ(InstallSdkHandlers(camera, &throwing), CamSdkOk);
    EXPECT_EQ(OnSdkPropertyEvent(CamEvt_PropertyChanged, CamProp_ISOSpeed, 0, &throwing), kCallbackFailed);
    EXPECT_EQ(OnSdkStateEvent(CamEvt_Shutdown, 0, &throwing), kCallbackFailed);
    EXPECT_EQ(OnSdkObjectEvent(CamEvt_DirItemRequestTransfer, nullptr, &throwing), kCallbackFailed);
    RemoveSdkHandlers(camera, &throwing);
}
