#include <gtest/gtest.h>

#include "ActionEvent.h"
#include "ActionListener.h"
#include "CDC.h"
#include "CEVFPictureBox.h"
#include "CFile.h"
#include "CGdiPlusSession.h"
#include "CImage.h"
#include "CameraModel.h"
#include "CameraSdk.h"
#include "LiveViewRecord.h"
#include "ModelEvent.h"
#include "PictureTestHost.h"
#include "TempFolder.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr DWORD kWaitMs = 10000;

// A JPEG of w x h whose colour and drawn number tell the frames apart.
std::vector<char> MakeJpeg(const TempFolder& folder, int number, int w, int h)
{
    CImage image;
    image.Create(w, h);
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CDC::Selection selected(dc, static_cast<HBITMAP>(image));
        dc.FillSolidRect(0, 0, w, h, RGB(20 * number % 255, 40, 200));
        dc.TextOut(4, 4, CString("frame ") + std::to_string(number).c_str());
    }
    const CString path = folder.File(("f" + std::to_string(number) + ".jpg").c_str());
    image.Save(path);
    std::vector<char> bytes;
    CFile::ReadAll(path, bytes);
    return bytes;
}

// The camera side of the live-view loop as the controller and the download command run it: each
// "downloadEVF" the box fires queues one frame download; the worker downloads it into an SDK memory
// stream, notifies "EvfDataChanged" and releases the stream afterwards. It records how many requests
// were ever outstanding at once.
class StandInCamera : public ActionListener {
public:
    explicit StandInCamera(std::vector<std::vector<char>> frames) : m_frames(std::move(frames)) {}

    void OnAction(ActionEvent* event) override
    {
        if (event->m_strCommand != "downloadEVF")
            return;
        std::lock_guard guard(m_lock);
        ++m_requests;
        ++m_outstanding;
        m_maxOutstanding = std::max(m_maxOutstanding, m_outstanding);
        m_wake.notify_all();
    }

    // Runs `count` frames on a worker thread while this thread pumps the box's messages.
    void Run(CEVFPictureBox& box, int count)
    {
        model.m_EvfOutputDevice = CamEvfOutput_Pc;
        HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        std::thread worker([&] {
            uint32_t property = CamProp_EvfOutputDevice;
            ModelEvent started("PropertyChanged", &property);
            box.OnModelEvent(&model, &started);
            for (int i = 0; i < count; ++i) {
                if (!WaitForRequest())
                    break;
                DeliverFrame(box, m_frames[i % m_frames.size()]);
            }
            SetEvent(done);
        });
        while (MsgWaitForMultipleObjects(1, &done, FALSE, kWaitMs, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
        }
        worker.join();
        CloseHandle(done);
    }

    int Requests()
    {
        std::lock_guard guard(m_lock);
        return m_requests;
    }
    int MaxOutstanding()
    {
        std::lock_guard guard(m_lock);
        return m_maxOutstanding;
    }
    int Delivered() const { return m_delivered; }

    CameraModel model{nullptr};

private:
    bool WaitForRequest()
    {
        std::unique_lock guard(m_lock);
        if (!m_wake.wait_for(guard, std::chrono::milliseconds(2000), [this] { return m_outstanding > 0; }))
            return false;
        --m_outstanding;
        return true;
    }

    void DeliverFrame(CEVFPictureBox& box, std::vector<char>& jpeg)
    {
        const CameraSdk& sdk = CameraSdk::Instance();
        LiveViewRecord record;
        if (sdk.CreateMemoryStreamFromPointer(jpeg.data(), jpeg.size(), &record.stream) != CamSdkOk)
            return;
        record.coordinateSystem = {5184, 3456};
        ModelEvent event("EvfDataChanged", &record);
        box.OnModelEvent(&model, &event);
        sdk.Release(record.stream);
        ++m_delivered;
    }

    std::vector<std::vector<char>> m_frames;
    std::mutex m_lock;
    std::condition_variable m_wake;
    int m_requests = 0;
    int m_outstanding = 0;
    int m_maxOutstanding = 0;
    int m_delivered = 0;
};

// Whether the collimation cross's left arm shows in `dc`: it runs left of the centre on the centre's row
// (the pen is 1.5 pixels wide, so the row above or below may carry it).
bool CrossArmShows(CDC& dc, CPoint centre, COLORREF overlay)
{
    for (int y = centre.y - 1; y <= centre.y + 1; ++y)
        if (dc.GetPixel(centre.x - 10, y) == overlay)
            return true;
    return false;
}

// One call of the picture box's zoom-frame hook: whether it drew, and whether it moved the frame to
// the middle first.
struct ZoomBoxCall {
    bool drawn;
    bool recentre;
    bool operator==(const ZoomBoxCall&) const = default;
};

void PrintTo(const ZoomBoxCall& call, std::ostream* out)
{
    *out << (call.drawn ? "drawn" : "not drawn") << (call.recentre ? ", recentred" : "");
}

// A white w x h PNG in `folder`.
CString WritePng(const TempFolder& folder, const char* name, int w, int h)
{
    CImage image;
    image.Create(w, h);
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CDC::Selection selected(dc, static_cast<HBITMAP>(image));
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    }
    const CString path = folder.File(name);
    image.Save(path);
    return path;
}

// A memory DC that draws as the box's screen does, holding a bitmap of the box's size (528 x 352).
struct BoxSizedMemory {
    explicit BoxSizedMemory(CWnd& box) : screen(&box)
    {
        dc.CreateCompatibleDC(&screen);
        bitmap.CreateCompatibleBitmap(screen, 528, 352);
        old = dc.SelectObject(bitmap.m_hObject);
    }
    ~BoxSizedMemory() { dc.SelectObject(old); }
    BoxSizedMemory(const BoxSizedMemory&) = delete;
    BoxSizedMemory& operator=(const BoxSizedMemory&) = delete;

    CClientDC screen;
    CDC dc;
    CBitmap bitmap;
    HGDIOBJ old = nullptr;
};

class PictureBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As on the program's user-interface thread: COM runs, so frames decode through the imaging
        // component.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_EQ(CamSdkOk, CameraSdk::Instance().Initialize());
        const CString windowClass = CWnd::RegisterWndClass(0);
        ASSERT_TRUE(parent.CreateEx(0, windowClass, "picture test", WS_POPUP | WS_VISIBLE, 0, 0, 560, 400, nullptr,
                                    nullptr));
        ASSERT_TRUE(box.Create(nullptr, "", 0, CRect(0, 0, 528, 352), &parent, 10016));
        for (int i = 1; i <= 6; ++i)
            frames.push_back(MakeJpeg(folder, i, 320, 213));
        ASSERT_FALSE(frames[0].empty());
    }
    void TearDown() override
    {
        box.DestroyWindow();
        parent.DestroyWindow();
        CameraSdk::Instance().Terminate();
        CoUninitialize();
    }

    CGdiPlusSession gdiplus;
    TempFolder folder;
    PictureTestHost host;
    CWnd parent;
    static constexpr COLORREF kOverlay = RGB(200, 200, 0);
    CEVFPictureBox box{host, RGB(10, 20, 30), kOverlay};
    std::vector<std::vector<char>> frames;
};

}  // namespace

TEST_F(PictureBoxTest, LiveViewKeepsExactlyOneFrameRequestInFlight)
{
    StandInCamera camera(frames);
    box.AddActionListener(&camera);
    box.SetFramesAccepted(true);
    camera.Run(box, 12);
    EXPECT_TRUE(box.LiveViewRunning());
    EXPECT_EQ(12, camera.Delivered());
    EXPECT_EQ(13, camera.Requests()) << "the first request, then one after each drawn frame";
    EXPECT_EQ(1, camera.MaxOutstanding());
    EXPECT_EQ(12, box.FramesDrawn());
    EXPECT_EQ(12, box.TakeFrameCount());
    EXPECT_EQ(0, box.TakeFrameCount());

    // Frames no longer accepted: the next frame is dropped and nothing more is asked for (nothing is
    // sent to the window either, so this thread may deliver it).
    box.SetFramesAccepted(false);
    const CameraSdk& sdk = CameraSdk::Instance();
    LiveViewRecord record;
    ASSERT_EQ(CamSdkOk, sdk.CreateMemoryStreamFromPointer(frames[0].data(), frames[0].size(), &record.stream));
    ModelEvent event("EvfDataChanged", &record);
    box.OnModelEvent(&camera.model, &event);
    sdk.Release(record.stream);
    EXPECT_EQ(13, camera.Requests());
    EXPECT_EQ(12, box.FramesDrawn());

    // Output leaving the computer ends the running state; its return asks for a first frame again.
    camera.model.m_EvfOutputDevice = 0;
    uint32_t property = CamProp_EvfOutputDevice;
    ModelEvent changed("PropertyChanged", &property);
    box.OnModelEvent(&camera.model, &changed);
    EXPECT_FALSE(box.LiveViewRunning());
    box.RemoveActionListener(&camera);
}

TEST_F(PictureBoxTest, RecordsFramesByteForByteAndDrawsOnlyTheFirst)
{
    StandInCamera camera(frames);
    box.AddActionListener(&camera);
    box.SetFramesAccepted(true);
    box.StartRecording(folder.Path().GetString(), 5);
    camera.Run(box, 8);
    EXPECT_EQ(5, box.FramesSaved());
    for (int i = 1; i <= 5; ++i) {
        std::vector<char> saved;
        ASSERT_TRUE(CFile::ReadAll(folder.File(CLiveFrameRecorder::FrameName(i).c_str()), saved)) << i;
        EXPECT_EQ(frames[i - 1], saved) << i;
    }
    EXPECT_FALSE(CFile::Exists(folder.File("LV_000006.jpg")));
    EXPECT_EQ(1, box.FramesDrawn()) << "while recording only every 23rd frame is drawn";
    EXPECT_EQ(9, camera.Requests()) << "skipped and cleared frames still ask for the next";
    box.RemoveActionListener(&camera);
}

TEST_F(PictureBoxTest, PreviewOffShowsNoDownloadButTheBrowserStillShowsFiles)
{
    const CameraSdk& sdk = CameraSdk::Instance();
    CamSdkRef stream = nullptr;
    ASSERT_EQ(CamSdkOk, sdk.CreateMemoryStreamFromPointer(frames[0].data(), frames[0].size(), &stream));
    box.SetPreviewMode(CPictureGeometry::kPreviewOff);
    ModelEvent show("ImageToShow", &stream);
    box.OnModelEvent(nullptr, &show);
    EXPECT_FALSE(box.StillImageShown());

    box.SetPreviewMode(CPictureGeometry::kPreviewOn);
    box.OnModelEvent(nullptr, &show);
    EXPECT_TRUE(box.StillImageShown());
    EXPECT_EQ(320, box.ShownImage().GetWidth());
    sdk.Release(stream);

    // A browsed PNG in preview Off is shown all the same; an unknown file is refused.
    box.SetPreviewMode(CPictureGeometry::kPreviewOff);
    CImage png;
    png.Create(40, 30);
    const CString pngPath = folder.File("small.png");
    ASSERT_EQ(S_OK, png.Save(pngPath));
    EXPECT_TRUE(box.ShowImageFile(pngPath));
    EXPECT_EQ(40, box.ShownImage().GetWidth());
    ASSERT_TRUE(CFile::WriteAll(folder.File("junk.cr2"), "junk", 4));
    EXPECT_FALSE(box.ShowImageFile(folder.File("junk.cr2")));
}

TEST_F(PictureBoxTest, SmallStillImageIsDrawnOneToOneInTheMiddle)
{
    CImage image;
    image.Create(40, 30);
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CDC::Selection selected(dc, static_cast<HBITMAP>(image));
        dc.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
    }
    const CString path = folder.File("white.png");
    ASSERT_EQ(S_OK, image.Save(path));
    ASSERT_TRUE(box.ShowImageFile(path));

    // Render into a memory DC of the box's size: the 40 x 30 picture sits in the middle of 527 x 351.
    BoxSizedMemory canvas(box);
    CDC& memory = canvas.dc;
    box.RenderStillImage(memory, true);
    EXPECT_EQ(CRect(243, 160, 283, 190), box.LastTarget());
    EXPECT_EQ(RGB(255, 255, 255), memory.GetPixel(263, 175));
    EXPECT_EQ(RGB(255, 255, 255), memory.GetPixel(243, 160));
    EXPECT_EQ(RGB(10, 20, 30), memory.GetPixel(242, 175));
    EXPECT_EQ(RGB(10, 20, 30), memory.GetPixel(283, 175));
}

TEST_F(PictureBoxTest, MouseDragsMoveAndTurnTheOverlays)
{
    box.SetCollimationOn(true);
    box.HandleMouseDown(0, 100, 100);
    EXPECT_EQ(CPoint(100, 100), box.CollimationCentre());
    box.OnMouseMove(0, CPoint(150, 120));
    EXPECT_EQ(CPoint(150, 120), box.CollimationCentre());
    box.OnMouseMove(0, CPoint(2, 2));  // outside the area rectangle: ignored
    EXPECT_EQ(CPoint(150, 120), box.CollimationCentre());
    box.OnLButtonUp(0, CPoint(150, 120));
    box.MoveOverlayCentre(-200, 0);
    EXPECT_EQ(0, box.CollimationCentre().x);
    box.HandleDoubleClick(0, 5, 5);
    EXPECT_EQ(CPoint(263, 175), box.CollimationCentre());
    box.SetCollimationOn(false);

    box.SetOverlayMode(CEVFPictureBox::kOverlayFramingCross);
    box.HandleMouseDown(MK_CONTROL, 300, 100);
    box.OnMouseMove(MK_CONTROL, CPoint(250, 100));
    EXPECT_DOUBLE_EQ(10.0, box.FramingAngle());
    box.OnLButtonUp(0, CPoint(250, 100));
    box.HandleMouseDown(MK_SHIFT, 300, 100);
    box.OnMouseMove(MK_SHIFT, CPoint(200, 150));
    EXPECT_EQ(CPoint(200, 150), box.FramingCentre());
    box.OnLButtonUp(0, CPoint(200, 150));
    box.HandleDoubleClick(MK_SHIFT, 0, 0);
    EXPECT_EQ(CPoint(263, 175), box.FramingCentre());
    EXPECT_DOUBLE_EQ(0.0, box.FramingAngle());
}

TEST_F(PictureBoxTest, HistogramsGoToTheWindowOnlyWhileItIsOpenAndCcdFramesCarryTheirMonochromeMark)
{
    CImage image;
    image.Create(40, 30);
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CDC::Selection selected(dc, static_cast<HBITMAP>(image));
        dc.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
    }
    const CString path = folder.File("white.png");
    ASSERT_EQ(S_OK, image.Save(path));
    int handed = 0;
    BitmapHistograms last{};
    box.m_HistogramsDrawn = [&](const BitmapHistograms& block) {
        ++handed;
        last = block;
    };

    ASSERT_TRUE(box.ShowImageFile(path));
    EXPECT_EQ(0, handed);
    EXPECT_FALSE(box.MonochromeShown());

    box.SetHistogramOn(true);
    box.HandOverShownHistograms();
    EXPECT_EQ(1, handed);
    EXPECT_EQ(40u * 30u, last.red[255]);
    EXPECT_EQ(0u, last.red[0]);

    CBitmapEx grey;
    ASSERT_TRUE(grey.Create(64, 48));
    grey.Clear(0);
    box.ShowCcdImage(&grey, false);
    EXPECT_TRUE(box.MonochromeShown());
    EXPECT_GE(handed, 2);
    EXPECT_GT(last.red[0], 0u);
    box.ShowCcdImage(&grey, true);
    EXPECT_FALSE(box.MonochromeShown());
    box.ShowCcdImage(&grey, false);
    ASSERT_TRUE(box.ShowImageFile(path));
    EXPECT_FALSE(box.MonochromeShown());

    box.SetHistogramOn(false);
    const int before = handed;
    box.HandOverShownHistograms();
    EXPECT_EQ(before, handed);
}

TEST_F(PictureBoxTest, TheToolWindowsTakeEachPictureWithItsOverlays)
{
    // What each tool window would copy: whether the collimation cross is in the picture at its feed.
    using Feed = CPictureBoxHost::ToolFeed;
    std::vector<std::pair<Feed, bool>> seen;
    host.onFeed = [&](Feed feed, CDC& dc, const CRect&) {
        seen.push_back({feed, CrossArmShows(dc, box.CollimationCentre(), kOverlay)});
    };
    box.SetCollimationOn(true);
    BoxSizedMemory canvas(box);
    CDC& memory = canvas.dc;
    const std::vector<std::pair<Feed, bool>> cross = {
        {Feed::BahtinovAid, false}, {Feed::StatusBackdrop, true}, {Feed::FocusAid, true}, {Feed::Magnifier, true}};

    // A live frame: the Bahtinov aid takes the plain frame, the others the frame with the overlays.
    box.SetFramesAccepted(true);
    box.RenderLiveFrame(memory, frames[0].data(), frames[0].size(), 0, CRect(0, 0, 528, 352));
    EXPECT_EQ(cross, seen);
    box.SetFramesAccepted(false);

    // A new still picture, and a repaint of it: the magnifier always comes after the circles; the
    // repaint draws the circles after the status strip's backdrop.
    seen.clear();
    ASSERT_TRUE(box.ShowImageFile(WritePng(folder, "big.png", 800, 600)));
    const std::vector<std::pair<Feed, bool>> newPicture = {
        {Feed::BahtinovAid, false}, {Feed::FocusAid, false}, {Feed::StatusBackdrop, true}, {Feed::Magnifier, true}};
    EXPECT_EQ(newPicture, seen);
    seen.clear();
    box.PaintPictureBox();
    const std::vector<std::pair<Feed, bool>> repaint = {
        {Feed::BahtinovAid, false}, {Feed::FocusAid, false}, {Feed::StatusBackdrop, false}, {Feed::Magnifier, true}};
    EXPECT_EQ(repaint, seen);
}

TEST_F(PictureBoxTest, HistogramsAreThoseOfTheScaledStillBeforeTheEffects)
{
    int handed = 0;
    BitmapHistograms last{};
    box.m_HistogramsDrawn = [&](const BitmapHistograms& block) {
        ++handed;
        last = block;
    };
    box.SetHistogramOn(true);
    box.EffectSwitches().negative = true;
    // A white 40 x 30 picture drawn black by the negative: its histograms stay white.
    ASSERT_TRUE(box.ShowImageFile(WritePng(folder, "white.png", 40, 30)));
    EXPECT_EQ(1, handed);
    EXPECT_EQ(40u * 30u, last.red[255]);
    EXPECT_EQ(0u, last.red[0]);

    // Live frames hand over nothing (the still picture goes, so that no repaint of it hands over).
    box.ShowCcdImage(nullptr, false);
    box.SetFramesAccepted(true);
    StandInCamera camera(frames);
    box.AddActionListener(&camera);
    camera.Run(box, 3);
    box.RemoveActionListener(&camera);
    EXPECT_EQ(3, box.FramesDrawn());
    EXPECT_EQ(1, handed);
}

TEST_F(PictureBoxTest, OpeningTheHistogramWindowHandsOverTheWholePictureShown)
{
    int handed = 0;
    BitmapHistograms last{};
    box.m_HistogramsDrawn = [&](const BitmapHistograms& block) {
        ++handed;
        last = block;
    };
    // A white picture larger than the area, drawn black by the negative.
    box.EffectSwitches().negative = true;
    ASSERT_TRUE(box.ShowImageFile(WritePng(folder, "big.png", 800, 600)));
    ASSERT_EQ(0, handed);

    // Opening: the picture as shown, every pixel of it, not the copy scaled to the area.
    box.SetHistogramOn(true);
    box.HandOverShownHistograms();
    ASSERT_EQ(1, handed);
    EXPECT_EQ(800u * 600u, last.red[255]);
    EXPECT_EQ(800u * 600u, last.luminance[255]);
    EXPECT_EQ(0u, last.red[0]);

    // Each picture drawn afterwards hands over its area-scaled copy, as before.
    box.PaintPictureBox();
    ASSERT_EQ(2, handed);
    const CRect t = box.LastTarget();
    EXPECT_EQ(static_cast<uint32_t>(t.Width() * t.Height()), last.red[255]);
    EXPECT_LT(last.red[255], 800u * 600u);
}

TEST_F(PictureBoxTest, AtZoomFiveTheZoomBoxGoesToTheMiddleAlsoUnderTheBahtinovAid)
{
    using Call = ZoomBoxCall;
    std::vector<Call> calls;
    box.m_DrawZoomBox = [&](CDC* dc, const CRect&, bool recentre) { calls.push_back({dc != nullptr, recentre}); };
    const CameraSdk& sdk = CameraSdk::Instance();
    const auto deliver = [&](uint32_t zoom) {
        LiveViewRecord record;
        ASSERT_EQ(CamSdkOk, sdk.CreateMemoryStreamFromPointer(frames[0].data(), frames[0].size(), &record.stream));
        record.zoom = zoom;
        record.coordinateSystem = {5184, 3456};
        box.OnLiveViewFrame(record);
        sdk.Release(record.stream);
    };
    box.SetFramesAccepted(true);
    struct Case {
        uint32_t zoom;
        bool aidOpen;
        std::vector<Call> expected;
    };
    const Case cases[] = {
        {1, false, {{true, false}}},  // drawn at its last centre
        {5, false, {{true, true}}},   // moved to the middle and drawn
        {1, true, {}},                // hidden
        {5, true, {{false, true}}},   // hidden, but still moved to the middle
        {10, false, {}},              // no zoom frame at the largest step
    };
    for (const Case& c : cases) {
        host.bahtinovOpen = c.aidOpen;
        calls.clear();
        deliver(c.zoom);
        EXPECT_EQ(c.expected, calls) << "zoom " << c.zoom << (c.aidOpen ? " with" : " without") << " the aid";
    }
}

TEST_F(PictureBoxTest, ShiftAndCtrlTogetherMoveTheCrossOverAOneToOnePicture)
{
    box.SetPreviewMode(CPictureGeometry::kPreviewOneToOne);
    ASSERT_TRUE(box.ShowImageFile(WritePng(folder, "big.png", 1600, 1200)));
    box.SetOverlayMode(CEVFPictureBox::kOverlayFramingCross);
    const CPoint scroll = box.ScrollCentre();
    // Both drags start; a move moves the cross and leaves the picture where it is.
    box.HandleMouseDown(MK_SHIFT | MK_CONTROL, 300, 100);
    box.OnMouseMove(MK_SHIFT | MK_CONTROL, CPoint(200, 150));
    EXPECT_EQ(CPoint(200, 150), box.FramingCentre());
    EXPECT_EQ(scroll, box.ScrollCentre());
    EXPECT_DOUBLE_EQ(0.0, box.FramingAngle());
    box.OnLButtonUp(0, CPoint(200, 150));

    // Shift alone pans the picture.
    box.HandleMouseDown(MK_SHIFT, 300, 100);
    box.OnMouseMove(MK_SHIFT, CPoint(290, 100));
    EXPECT_EQ(CPoint(scroll.x + 10, scroll.y), box.ScrollCentre());
    box.OnLButtonUp(0, CPoint(290, 100));
}

TEST_F(PictureBoxTest, ClearingAnEmptyPictureBringsTheCornerTextBack)
{
    // The corner text is red over the background; which of its pixels are set is the font's business.
    auto redPixels = [this] {
        CClientDC dc(&box);
        int red = 0;
        for (int y = 20; y < 80; ++y)
            for (int x = 20; x < 350; ++x)
                red += dc.GetPixel(x, y) == RGB(255, 0, 0) ? 1 : 0;
        return red;
    };
    box.ShowCcdImage(nullptr, false);
    EXPECT_GT(redPixels(), 0);
    // While live frames are drawn, a cleared picture is the plain background.
    box.SetFramesAccepted(true);
    box.ResetPicture(nullptr, false);
    EXPECT_EQ(0, redPixels());
}
