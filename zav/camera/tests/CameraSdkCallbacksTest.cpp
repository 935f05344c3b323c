#include "CameraTestFixture.h"

#include "ActionEvent.h"
#include "ActionSource.h"
#include "CameraController.h"
#include "CameraSdkCallbacks.h"

namespace {

// Records the actions the callbacks fire instead of queueing commands. A "download" reference is the
// receiver's to release, as the download command would.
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
        OpenSession();
        controller.m_pModel = model.get();
        controller.SetGeneration(generation);
        ASSERT_EQ(InstallSdkHandlers(camera, &controller), CamSdkOk);
        baseline = sim.LiveObjects();
    }
    void TearDown() override
    {
        RemoveSdkHandlers(camera);
        CameraTest::TearDown();
    }
    std::vector<std::string> Deliver()
    {
        controller.actions.clear();
        sim.Pump();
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
    RemoveSdkHandlers(camera);
    real.Close();
    model->RemoveObserver(&view);
}
