/*
 * Drives the focus aid window over a real picture window, with a fake host standing in for the
 * rest of the program. The fixture places the aid on the picture, a test paints a star into a
 * memory canvas and hands over its device context, and the results are read from the captions, the
 * aid's stack and the messages counted by the picture window. The host's autoFocus flag decides
 * whether a measured star is also announced as an auto-focus step. The aid's position matters
 * throughout, because it selects the part of the canvas that is measured.
 */
#include <gtest/gtest.h>

#include "CFocusAid.h"
#include "UiTestSupport.h"
#include "ZavMessages.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
// Answers the aid's questions from plain fields that a test can change at any time, and records
// its requests instead of acting on them.
class FakeAidHost : public CFocusAidHost {
public:
    HWND PictureWindow() override { return picture; }
    HWND AutoFocusWindow() override { return view; }
    bool AutoFocusRunning() override { return autoFocus; }
    void StoreFocusAidStackSize(int size) override { stored.push_back(size); }
    CString ToolTipText(int) override { return CString(); }
    CUiFont* LayoutFont(int) override { return nullptr; }
    void RequestFocusAidClose() override { ++closeRequests; }

    HWND picture = nullptr;
    HWND view = nullptr;
    bool autoFocus = false;
    std::vector<int> stored;
    int closeRequests = 0;
};

class FocusAidWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Picture.CreateTopLevel(400, 300));
        m_Picture.GetWindowRect(&m_PictureRect);
        m_Host.picture = m_Picture.m_hWnd;
        // The picture also serves as the auto-focus window, so step messages can be counted on
        // m_Picture.
        m_Host.view = m_Picture.m_hWnd;
        ASSERT_TRUE(m_Aid.Create(CFocusAid::kTemplateId, &m_Picture));
        m_Aid.CreateControls();
        PlaceAid(100, 50);
    }
    // The aid's top-left corner relative to the picture window's.
    void PlaceAid(int x, int y)
    {
        // The window is placed in screen coordinates, hence the picture's own corner is added. A
        // move also resets the aid's best width.
        m_Aid.SetWindowPos(HWND_TOP, m_PictureRect.left + x, m_PictureRect.top + y, CFocusAid::kWidth,
                           CFocusAid::kHeight, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    }
    // A Gaussian star on the picture, centred under the middle of the aid's graph square at (100, 50).
    void PaintStar(MemoryCanvas& canvas, double sigma)
    {
        // Gives (143, 103): the aid's corner, the offset of the square's inside, and half its side
        // of 74.
        const double cx = 100 + 5 + 1 + 37, cy = 50 + 15 + 1 + 37;
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x) {
                const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                const int v = static_cast<int>(std::lround(230.0 * std::exp(-r2 / (2 * sigma * sigma))));
                // Pixels that round to 0 are skipped and keep the canvas colour; with sigma 2.0
                // that is everything more than about 7 pixels from the centre.
                if (v)
                    SetPixel(canvas.Dc().GetSafeHdc(), x, y, RGB(v, v, v));
            }
    }
    std::string Caption(CFocusAid::Frame frame) const { return std::string(m_Aid.FrameAt(frame).m_Caption); }

    RecordingHost m_Ui;
    TestParent m_Picture;
    CRect m_PictureRect;
    FakeAidHost m_Host;
    // Declared last, so the aid is destroyed before the host and the picture window it uses.
    CFocusAid m_Aid{m_Host, 5, nullptr};
};
}  // namespace

TEST(CFocusAid, MarkerOriginFollowsTheTestPoint)
{
    const RECT picture = {100, 100, 500, 400};
    POINT origin{};
    EXPECT_TRUE(CFocusAid::MarkerOrigin({150, 120, 450, 275}, picture, origin));
    // The origin is relative to the picture: 150 - 100 + 5 = 55 across and 120 - 100 + 15 = 35
    // down.
    EXPECT_EQ(origin.x, 55);
    EXPECT_EQ(origin.y, 35);
    // A left edge at 63 lies 37 pixels outside the picture and is still accepted; at 62 the answer
    // is false and both coordinates become -1.
    EXPECT_TRUE(CFocusAid::MarkerOrigin({63, 63, 363, 218}, picture, origin));
    EXPECT_FALSE(CFocusAid::MarkerOrigin({62, 63, 362, 218}, picture, origin));
    EXPECT_EQ(origin.x, -1);
    EXPECT_EQ(origin.y, -1);
}

TEST_F(FocusAidWindow, MeasuresTheStarUnderItsSquareAndTellsARunningAutoFocus)
{
    MemoryCanvas canvas(400, 300, RGB(0, 0, 0));
    PaintStar(canvas, 2.0);
    m_Aid.AddFocusFrame(canvas.Dc().GetSafeHdc());
    EXPECT_EQ(Caption(CFocusAid::FramePeak), "230");
    EXPECT_EQ(Caption(CFocusAid::FrameSat), "1");
    EXPECT_NEAR(std::stod(Caption(CFocusAid::FrameFwhm)), 4.71, 0.5);
    EXPECT_EQ(Caption(CFocusAid::FrameBest), Caption(CFocusAid::FrameFwhm));
    EXPECT_EQ(m_Picture.Count(WM_ZAV_AUTOFOCUS_STEP), 0);

    m_Host.autoFocus = true;
    m_Aid.AddFocusFrame(canvas.Dc().GetSafeHdc());
    EXPECT_EQ(m_Picture.Count(WM_ZAV_AUTOFOCUS_STEP), 1);
    MemoryCanvas dark(400, 300, RGB(0, 0, 0));
    // A frame without a star clears the width but sends no message, so the count stays at 1.
    m_Aid.AddFocusFrame(dark.Dc().GetSafeHdc());
    EXPECT_EQ(m_Picture.Count(WM_ZAV_AUTOFOCUS_STEP), 1) << "no star, no step";
    EXPECT_EQ(Caption(CFocusAid::FrameFwhm), "0.00");
}

TEST_F(FocusAidWindow, OffThePictureTheReadoutsStay)
{
    MemoryCanvas canvas(400, 300, RGB(0, 0, 0));
    PaintStar(canvas, 2.0);
    m_Aid.AddFocusFrame(canvas.Dc().GetSafeHdc());
    const std::string fwhm = Caption(CFocusAid::FrameFwhm);
    // The picture is 400 wide, so at 500 the square lies wholly beside it and the next frame must
    // leave the captions alone.
    PlaceAid(500, 50);
    m_Aid.AddFocusFrame(canvas.Dc().GetSafeHdc());
    EXPECT_EQ(Caption(CFocusAid::FrameFwhm), fwhm);
    EXPECT_EQ(m_Aid.Stack().Best(), 0.0) << "moving resets the best";
}

TEST_F(FocusAidWindow, StackButtonsStepTheSizeWithinOneToFortyOne)
{
    for (int i = 0; i < 4; ++i)
        m_Aid.SendMessage(WM_COMMAND, CFocusAid::IdPlus, 0);
    EXPECT_EQ(Caption(CFocusAid::FrameStack), "# 9");
    m_Aid.SendMessage(WM_COMMAND, CFocusAid::IdPlus, 0);
    EXPECT_EQ(Caption(CFocusAid::FrameStack), "#10");
    // The host is told of each step, not just of the final size.
    EXPECT_EQ(m_Host.stored, (std::vector<int>{6, 7, 8, 9, 10}));

    // Nine steps lead from 10 down to 1; the remaining three must leave it there.
    for (int i = 0; i < 12; ++i)
        m_Aid.SendMessage(WM_COMMAND, CFocusAid::IdMinus, 0);
    EXPECT_EQ(m_Aid.Stack().StackSize(), 1);
    EXPECT_FALSE(m_Aid.Button(CFocusAid::IdMinus).IsWindowEnabled());
    EXPECT_TRUE(m_Aid.Button(CFocusAid::IdPlus).IsWindowEnabled());

    m_Aid.SendMessage(WM_COMMAND, CFocusAid::IdClose, 0);
    EXPECT_EQ(m_Host.closeRequests, 1);
}
