// The camera layer's threads together: the simulated SDK delivers object and property events on its own
// thread while the camera worker runs their commands and the user-interface thread (this one) keeps
// closing and reopening the session. Every SDK reference must be released exactly once.
#include "CameraTestFixture.h"

#include "CameraController.h"
#include "CameraSdkCallbacks.h"

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

class LifetimeStress : public CameraTest {
protected:
    std::unique_ptr<CameraController> Open()
    {
        auto controller = std::make_unique<CameraController>();
        controller->m_pModel = model.get();
        controller->SetGeneration(4);
        EXPECT_EQ(InstallSdkHandlers(camera, controller.get()), CamSdkOk);
        controller->Run();
        return controller;
    }
    void CloseAndDelete(std::unique_ptr<CameraController>& controller)
    {
        RemoveSdkHandlers(camera, controller.get());
        controller->Close();
        controller.reset();
    }
};

}  // namespace

TEST_F(LifetimeStress, ThousandShortFramesWhileTheSessionClosesAndReopens)
{
    constexpr int kFrames = 1000;
    constexpr int kFramesPerSession = 50;
    Connect("Canon EOS 60D", 1);
    model->SetWaitFunction([](DWORD) {});
    CaptureSettings& settings = model->m_captureSettings;
    settings.m_nImageDest = 0;      // camera only: the program shows the newest picture
    settings.m_nImagePreview = 0;
    settings.m_bJpegOnly = true;
    sim.AddCardFile(cam, "100CANON", "IMG_0000.JPG", "jpeg");
    const int baseline = sim.LiveObjects();
    struct ShownCounter : Observer {
        void OnModelEvent(Observable*, ModelEvent* event) override
        {
            if (event->m_strEvent == "ImageToShow")
                ++shown;
            else if (event->m_strEvent == "error" && event->m_strSource == "DownloadCommand 1")
                ++unreadable;
        }
        std::atomic<int> shown{0};
        std::atomic<int> unreadable{0};
    } counter;
    model->AddObserver(&counter);
    sim.SetDelivery(SimCamDeliverThread);

    std::unique_ptr<CameraController> controller = Open();
    for (int frame = 1; frame <= kFrames; ++frame) {
        char name[32];
        snprintf(name, sizeof name, "IMG_%04d.JPG", frame);
        // A shown JPEG replaces the model's last item; an item without reference looks the newest
        // picture up; a raw file is given back; a property change is read.
        sim.FireObject(cam, CamEvt_DirItemCreated, name);
        if (frame % 3 == 0)
            sim.FireObject(cam, CamEvt_DirItemCreated, nullptr);
        if (frame % 5 == 0)
            sim.FireObject(cam, CamEvt_DirItemCreated, "IMG_RAW.CR2");
        if (frame % 7 == 0)
            sim.FireProperty(cam, CamEvt_PropertyChanged, CamProp_ISOSpeed);
        // Now and then, let the SDK's thread deliver and the worker catch up; the frames between
        // (among them every last frame of a session) are still in flight when the next one comes.
        const ULONGLONG end = GetTickCount64() + 1000;
        while (frame % 25 == 1 && (sim.PendingEvents() > 0 || controller->m_processor.QueuedCount() > 0) &&
               GetTickCount64() < end)
            Sleep(0);
        if (frame % kFramesPerSession == 0) {
            CloseAndDelete(controller);
            EXPECT_EQ(sim.State(cam, "session"), 0);
            controller = Open();
        }
    }
    CloseAndDelete(controller);
    sim.SetDelivery(SimCamDeliverManual);

    model->RemoveObserver(&counter);
    // Many pictures were shown: the events really ran through the worker while sessions came and went.
    EXPECT_GT(counter.shown.load(), kFrames / 10);
    // No picture was read through a reference that another thread had already released.
    EXPECT_EQ(counter.unreadable.load(), 0);
    EXPECT_EQ(sim.DoubleReleases(), 0);
    EXPECT_EQ(settings.m_lastItem, nullptr);
    EXPECT_EQ(model->m_dcimFolder, nullptr);
    EXPECT_EQ(sim.LiveObjects(), baseline);
}
