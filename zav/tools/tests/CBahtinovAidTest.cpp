// The Bahtinov aid against the analysis stand-in registered as on a user's machine: grabs from a
// synthetic mask picture, the server calls it makes, its verdicts, and its inputs.
#include "CAppSettings.h"
#include "CBahtinovAid.h"
#include "CBahtinovFrameRing.h"
#include "ChildProcess.h"
#include "TempFolder.h"
#include "UiTestSupport.h"
#include "ZavMessages.h"

#include "BahtinovTestPattern.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Opening the aid with this class makes the creation of the server fail, which is how the test
// without a server gets its state.
constexpr CLSID kUnregisteredClass = {0x0badc0de, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
// The picture box on screen, and where the aid stands over it.
constexpr RECT kPicture = {100, 100, 500, 500};
// The capture square's pixels start 6 right of and 16 below this point. With 199 pixels a side,
// its centre is 99 further on, at +105 and +115, the offsets PictureCanvas uses.
constexpr POINT kAidOrigin = {150, 120};

// Records what the aid asks of its host. Tests compare `calls` as a whole list, so an extra or
// repeated request fails them as surely as a missing one.
class FakeAidHost : public CBahtinovAidHost {
public:
    CAppSettings& Settings() override { return settings; }
    void SaveProfileSettings() override { calls.push_back("SaveProfileSettings"); }
    // The level is put before the text, so an expected line such as "8 Incorrect ..." checks both
    // at once.
    void Log(const std::string& text, int level) override { logs.push_back(std::to_string(level) + " " + text); }
    CString ToolTipText(int) override { return "tip"; }
    HWND PictureBoxWindow() override { return picture.GetSafeHwnd(); }
    // 0 stands for a camera that reports no pixel size; the aid then falls back to the setting.
    double CameraPixelSize() override { return cameraPixel; }
    void CloseBahtinovAidLater() override { calls.push_back("CloseBahtinovAidLater"); }
    void RedrawPicture() override { calls.push_back("RedrawPicture"); }

    CAppSettings settings;
    CWnd picture;
    double cameraPixel = 0;
    std::vector<std::string> calls;
    std::vector<std::string> logs;
};

// A missing file reads as an empty string, so a journal that was never written counts as no server
// calls.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The picture box's drawing: the synthetic pattern with its centre under the capture square's centre.
class PictureCanvas {
public:
    // Draws the pattern in picture coordinates, so the screen position of the picture is taken
    // off: the centre lands at (150 + 105 - 100, 120 + 115 - 100) = (155, 135). `offset` is the
    // defocus of the pattern, and its sign decides between too close and too far.
    explicit PictureCanvas(double offset)
        : m_canvas(kPicture.right - kPicture.left, kPicture.bottom - kPicture.top, RGB(0, 0, 0))
    {
        BahtinovTestPattern pattern;
        pattern.width = m_canvas.Width();
        pattern.height = m_canvas.Height();
        pattern.centreX = kAidOrigin.x + 105 - kPicture.left;
        pattern.centreY = kAidOrigin.y + 115 - kPicture.top;
        pattern.offset = offset;
        const GreyPicture grey = pattern.Render();
        CBitmapEx bitmap;
        bitmap.Create(grey.width, grey.height);
        uint32_t* pixels = bitmap.GetPixels();
        for (int y = 0; y < grey.height; ++y) {
            for (int x = 0; x < grey.width; ++x) {
                const uint32_t g = grey.At(x, y);
                // The bitmap's rows run bottom-up, so row 0 of the rendered pattern goes into the
                // last row of the buffer. The grey is repeated in all three colour bytes.
                pixels[static_cast<size_t>(grey.height - 1 - y) * grey.width + x] = g << 16 | g << 8 | g;
            }
        }
        bitmap.Draw(m_canvas.Dc(), 0, 0);
    }
    HDC Dc() { return m_canvas.Dc(); }
    COLORREF Px(int x, int y) const { return m_canvas.Px(x, y); }

private:
    MemoryCanvas m_canvas;
};

// Gives each test a fresh host, temporary folder and COM apartment. The aid is not opened here,
// because several tests must change the settings or choose another server class first.
class BahtinovAidTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ChildProcess::RegisterServer(ChildProcess::BesideMe("zavbahtinov.dll")));
    }

    void SetUp() override
    {
        // An apartment that was already initialised also counts as success and still needs the
        // matching CoUninitialize in TearDown.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        m_folder.Enter();
        // Set before the aid is opened, since opening it already makes a GetParams call that the
        // tests expect in the journal.
        SetEnvironmentVariableA("ZAVBAHTINOV_JOURNAL", m_journal.c_str());
        host.settings.m_BahtinovAidStackSize = 5;
        // 100 mm of focal length over 100 mm of diameter is f/1. With pixels of 1 micron the
        // expected focus error depends on the pattern offset alone.
        host.settings.m_FocalL = "100";
        host.settings.m_Diameter = "100";
        host.settings.m_Pixel = "1.0";
        // With this camera type the pixel size comes from m_Pixel and not from the camera.
        host.settings.m_CameraType = 1;
        ASSERT_TRUE(host.picture.CreateEx(0, nullptr, "picture", WS_POPUP, kPicture.left, kPicture.top,
                                          kPicture.right - kPicture.left, kPicture.bottom - kPicture.top, nullptr,
                                          nullptr));
    }

    void TearDown() override
    {
        // The aid goes first, while the host, the picture window and the COM apartment it works
        // with still exist.
        aid.reset();
        host.picture.DestroyWindow();
        CoUninitialize();
        SetEnvironmentVariableA("ZAVBAHTINOV_JOURNAL", nullptr);
        // Environment variables belong to the whole process. Clearing this one here keeps a forced
        // failure from reaching the next test when an assertion leaves the test body early.
        SetEnvironmentVariableA("ZAVBAHTINOV_FAIL", nullptr);
    }

    // The aid stays hidden: no paint grabs from the (empty) picture window, only the frames a test hands it.
    void Open(const CLSID& server = CLSID_BahtinovAnalyzer)
    {
        aid = std::make_unique<CBahtinovAid>(host, server);
        ASSERT_TRUE(aid->Open(nullptr));
        // Places the aid so that its capture square lies over the centre of the pattern. The tests
        // compare pixels, so this position and PictureCanvas must agree.
        aid->SetWindowPos(static_cast<HWND>(nullptr), kAidOrigin.x, kAidOrigin.y, CBahtinovAid::kWidth, CBahtinovAid::kHeight,
                          SWP_NOZORDER | SWP_NOACTIVATE);
        aid->CreateControls();
    }

    // SendMessage returns only after the handler has run, so a test can check the outcome at once
    // without a message loop.
    void Click(UINT id) { aid->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    // Returns the server calls made since the last take and deletes the file, so each expectation
    // covers only the step just before it.
    std::vector<std::string> TakeJournal()
    {
        std::vector<std::string> lines;
        std::istringstream text(ReadFile(m_journal));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        DeleteFileA(m_journal.c_str());
        return lines;
    }

    const CString& Verdict() { return aid->Analysis().m_Verdict; }
    const CString& ErrorText() { return aid->Analysis().m_ErrorText; }

    // The order of these members matters: m_journal is built from m_folder, and `aid`, declared
    // last, is destroyed before the host it refers to.
    TempFolder m_folder;
    std::string m_journal = std::string(m_folder.File("journal.txt"));
    FakeAidHost host;
    std::unique_ptr<CBahtinovAid> aid;
};

using Lines = std::vector<std::string>;

// A pane of the wrong size is not accepted as black, so a pane that was never created fails the
// check. The top byte of each pixel is ignored.
bool AllBlack(const CBitmapEx& pane)
{
    if (pane.GetWidth() != 74 || pane.GetHeight() != 74)
        return false;
    for (int i = 0; i < 74 * 74; ++i) {
        if ((pane.GetPixels()[i] & 0xFFFFFF) != 0)
            return false;
    }
    return true;
}

}  // namespace

// Shows which steps cost a recalibration: the first measurement after "Recalc" runs the long
// sequence with two Analyze calls, later frames only the short one.
TEST_F(BahtinovAidTest, CallsTheServerInTheFixedOrderAfterRecalcAndForLaterFrames)
{
    Open();
    EXPECT_EQ(TakeJournal(), Lines({"GetParams"}));
    PictureCanvas picture(0);
    aid->OnFrame(picture.Dc());
    EXPECT_EQ(TakeJournal(), Lines()) << "cross mode calls no server";

    // The server has analysed nothing yet: "Recalc" checks the inputs and leaves cross mode only.
    Click(CBahtinovAid::RecalcId);
    EXPECT_EQ(TakeJournal(), Lines());
    EXPECT_FALSE(aid->Analysis().m_CrossMode);
    aid->OnFrame(picture.Dc());
    EXPECT_EQ(TakeJournal(), Lines({"SetParams", "Reset", "Analyze", "Recalibrate", "Analyze", "GetParams"}));
    aid->OnFrame(picture.Dc());
    EXPECT_EQ(TakeJournal(), Lines({"SetParams", "Analyze", "GetParams"}));

    // Now the server holds a picture: "Recalc" analyses it again at once, recalibrating.
    Click(CBahtinovAid::RecalcId);
    EXPECT_EQ(TakeJournal(), Lines({"SetParams", "Reset", "Analyze", "Recalibrate", "Analyze", "GetParams"}));
    // The list covers the whole test, so this also proves that the first "Recalc", which had no
    // picture to analyse, asked for no redraw.
    EXPECT_EQ(host.calls, Lines({"RedrawPicture"}));
    EXPECT_FALSE(aid->IsBusy());
    aid->OnFrame(picture.Dc());
    EXPECT_EQ(TakeJournal(), Lines({"SetParams", "Analyze", "GetParams"}));
}

struct DefocusCase {
    double offset;
    const char* verdict;
};

class BahtinovAidVerdictTest : public BahtinovAidTest, public ::testing::WithParamInterface<DefocusCase> {};

// Runs one frame through the whole path, from grab to server to verdict, for each offset. The
// detail panes must hold a drawing here, whereas cross mode leaves them black.
TEST_P(BahtinovAidVerdictTest, JudgesTheFocusFromTheMaskPicture)
{
    Open();
    Click(CBahtinovAid::RecalcId);
    PictureCanvas picture(GetParam().offset);
    aid->OnFrame(picture.Dc());
    EXPECT_STREQ(Verdict(), GetParam().verdict);
    const CBahtinovAnalysis& analysis = aid->Analysis();
    // 32/9 x f/1 x offset x 1 micron, in millimetres.
    EXPECT_NEAR(analysis.Params().FocusError1, 32.0 / 9.0 * GetParam().offset / 1000.0, 0.0015);
    EXPECT_STREQ(ErrorText(), CBahtinovAnalysis::FormatError(analysis.Params().FocusError1));
    EXPECT_EQ(analysis.Params().Status, 0);
    EXPECT_EQ(analysis.m_PaneA.GetWidth(), 74);
    EXPECT_EQ(analysis.m_PaneB.GetWidth(), 74);
    EXPECT_FALSE(AllBlack(analysis.m_PaneA));
    EXPECT_EQ(analysis.m_PaneC.GetWidth(), 199);
    EXPECT_EQ(GetFileAttributesA("BG_1_Data.bmp") != INVALID_FILE_ATTRIBUTES, true);
}

// An offset of 8 gives 32 / 9 * 8 / 1000 = 0.028 mm, well past the 0.009 up to which the focus
// counts as on; -8 gives the same size with the other direction.
INSTANTIATE_TEST_SUITE_P(Defocus, BahtinovAidVerdictTest,
                         ::testing::Values(DefocusCase{0, "ON FOCUS"}, DefocusCase{8, "Focus is CLOSE"},
                                           DefocusCase{-8, "Focus is FAR"}));

// No "Recalc" is clicked, so the aid is still in the cross mode it opens in. A single frame is
// pushed, which makes the average equal to that frame and lets one pixel be compared exactly.
TEST_F(BahtinovAidTest, CrossModeShowsTheRawAverageWithBlackDetailPanes)
{
    Open();
    PictureCanvas picture(3);
    aid->OnFrame(picture.Dc());
    const CBahtinovAnalysis& analysis = aid->Analysis();
    EXPECT_TRUE(AllBlack(analysis.m_PaneA));
    EXPECT_TRUE(AllBlack(analysis.m_PaneB));
    EXPECT_STREQ(ErrorText(), "N/A");
    EXPECT_STREQ(Verdict(), "");
    ASSERT_EQ(analysis.m_PaneC.GetWidth(), 199);
    ASSERT_EQ(analysis.m_PaneC.GetHeight(), 199);
    // Grab pixel (x, y) is the picture's pixel at the square's screen corner + (x + 1, y + 1).
    const COLORREF expected = picture.Px(kAidOrigin.x + 5 - kPicture.left + 1 + 20, kAidOrigin.y + 15 - kPicture.top + 1 + 30);
    // Row 30 from the top is buffer row 198 - 30 = 168, so the index is 168 * 199 + 20 = 33452.
    // The low byte is enough because the pane is grey.
    const uint32_t grey = analysis.m_PaneC.GetPixels()[static_cast<size_t>(198 - 30) * 199 + 20] & 0xFF;
    EXPECT_EQ(grey, GetRValue(expected));
    EXPECT_EQ(TakeJournal(), Lines({"GetParams"}));
}

TEST_F(BahtinovAidTest, OffThePictureClearsTheResultsAndCallsNoServer)
{
    Open();
    Click(CBahtinovAid::RecalcId);
    PictureCanvas picture(0);
    aid->OnFrame(picture.Dc());
    // A valid result has to be there first, otherwise the empty texts below would prove nothing
    // about clearing.
    ASSERT_STREQ(Verdict(), "ON FOCUS");
    TakeJournal();
    // At x = 450 the square covers 456 to 654 while the picture ends at 500, so a partial overlap
    // already counts as off the picture. SWP_NOSIZE makes the two zeros meaningless.
    aid->SetWindowPos(static_cast<HWND>(nullptr), kPicture.right - 50, kAidOrigin.y, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    aid->OnFrame(picture.Dc());
    EXPECT_STREQ(ErrorText(), "N/A");
    EXPECT_STREQ(Verdict(), "");
    EXPECT_EQ(TakeJournal(), Lines());
}

TEST_F(BahtinovAidTest, WithoutAServerWorksInCrossModeAndReportsAProblemWhenMeasuring)
{
    Open(kUnregisteredClass);
    EXPECT_FALSE(aid->Analysis().HasServer());
    ASSERT_EQ(host.logs.size(), 1u);
    // rfind from position 0 tests for a prefix, leaving the rest of the message free to vary.
    EXPECT_EQ(host.logs[0].rfind("8 Bahtinov analysis server not available", 0), 0u) << host.logs[0];
    PictureCanvas picture(0);
    aid->OnFrame(picture.Dc());
    EXPECT_EQ(aid->Analysis().m_PaneC.GetWidth(), 199);

    // Leaving cross mode needs the server, so the problem shows at the click and stays on the next
    // frame. Going back to cross mode below must clear it.
    Click(CBahtinovAid::RecalcId);
    EXPECT_STREQ(Verdict(), "PROBLEM!");
    aid->OnFrame(picture.Dc());
    EXPECT_STREQ(Verdict(), "PROBLEM!");
    EXPECT_STREQ(ErrorText(), "N/A");
    EXPECT_FALSE(aid->IsBusy());
    EXPECT_EQ(host.logs.size(), 1u) << "the missing server is logged once";

    Click(CBahtinovAid::CrossId);
    aid->OnFrame(picture.Dc());
    EXPECT_STREQ(Verdict(), "");
    EXPECT_EQ(aid->Analysis().m_PaneC.GetWidth(), 199);
}

TEST_F(BahtinovAidTest, AFailingServerCallEndsTheAnalysisWithAProblemAndTheNextFrameRecalibrates)
{
    Open();
    Click(CBahtinovAid::RecalcId);
    TakeJournal();
    PictureCanvas picture(8);
    // Names the server method that is to fail; the aid must report that name together with the
    // failure code.
    SetEnvironmentVariableA("ZAVBAHTINOV_FAIL", "Recalibrate");
    aid->OnFrame(picture.Dc());
    EXPECT_STREQ(Verdict(), "PROBLEM!");
    EXPECT_STREQ(ErrorText(), "N/A");
    EXPECT_TRUE(AllBlack(aid->Analysis().m_PaneA));
    ASSERT_FALSE(host.logs.empty());
    EXPECT_EQ(host.logs.back(), "8 Bahtinov analysis failed: Recalibrate returned 0x80004005.");
    // The sequence stops at the failing call: no second Analyze follows, and GetParams is not
    // asked for results.
    EXPECT_EQ(TakeJournal(), Lines({"SetParams", "Reset", "Analyze", "Recalibrate"}));

    SetEnvironmentVariableA("ZAVBAHTINOV_FAIL", nullptr);
    aid->OnFrame(picture.Dc());
    // The optics still count as changed after the failure, so this frame repeats the long sequence
    // from Reset instead of the short one.
    EXPECT_EQ(TakeJournal(), Lines({"SetParams", "Reset", "Analyze", "Recalibrate", "Analyze", "GetParams"}));
    EXPECT_STREQ(Verdict(), "Focus is CLOSE");
}

// Fields are checked in the order focal length, diameter, pixel size, and the result is the number
// of the first bad one or 0. An empty field counts as zero. A negative focal length passes,
// because only closeness to zero is refused.
TEST_F(BahtinovAidTest, TheInputCheckStopsAtTheFirstValueTooCloseToZero)
{
    Open();
    struct Case {
        const char *focal, *diameter, *pixel;
        int result;
        const char* log;
    } cases[] = {
        {"0", "100", "5", 1, "8 Incorrect focal lenght! Can't make the calculations."},
        {"100", "", "5", 2, "8 Incorrect diameter! Can't make the calculations."},
        {"100", "100", "0.0009", 3, "8 Incorrect pixel size! Can't make the calculations."},
        {"-1000", "200", "5.4", 0, nullptr},
    };
    // The valid row must stay last: it shows that an earlier "PROBLEM!" is cleared, and the checks
    // after the loop read the parameters it leaves behind.
    for (const Case& c : cases) {
        host.logs.clear();
        aid->m_FocalEdit.SetWindowText(c.focal);
        aid->m_DiameterEdit.SetWindowText(c.diameter);
        aid->m_PixelEdit.SetWindowText(c.pixel);
        EXPECT_EQ(aid->ValidateOptics(), c.result) << c.focal << " " << c.diameter << " " << c.pixel;
        if (c.log) {
            EXPECT_STREQ(Verdict(), "PROBLEM!");
            EXPECT_EQ(host.logs, Lines({c.log}));
        } else {
            EXPECT_STREQ(Verdict(), "");
            EXPECT_TRUE(host.logs.empty());
        }
    }
    const BahtinovParams& params = aid->Analysis().Params();
    // Focal length and diameter are typed in millimetres and handed over in metres, so -1000
    // becomes -1 and 200 becomes 0.2. The pixel size stays in microns.
    EXPECT_FLOAT_EQ(params.FocalLength, -1.0f);
    EXPECT_FLOAT_EQ(params.Aperture, 0.2f);
    EXPECT_FLOAT_EQ(params.PixelSize, 5.4f);
    EXPECT_TRUE(aid->Analysis().OpticsChanged());
}

TEST_F(BahtinovAidTest, StackButtonsStepWithinOneToFortyAndStoreTheSize)
{
    host.settings.m_BahtinovAidStackSize = 2;
    Open();
    EXPECT_TRUE(aid->m_StackLess.IsWindowEnabled());
    Click(CBahtinovAid::StackLessId);
    EXPECT_EQ(aid->Ring().Size(), 1);
    EXPECT_FALSE(aid->m_StackLess.IsWindowEnabled());
    EXPECT_STREQ(aid->m_StackLabel, "# 1");
    // A sent WM_COMMAND reaches the handler even though the button is disabled, so the limit is
    // tested in the code itself. The single save below shows that this second click stored
    // nothing.
    Click(CBahtinovAid::StackLessId);
    EXPECT_EQ(host.settings.m_BahtinovAidStackSize, 1);
    EXPECT_EQ(host.calls, Lines({"SaveProfileSettings"}));

    // Destroys the first aid before the next one is made; the assignment in Open would otherwise
    // build the new aid while the old one still existed.
    aid.reset();
    host.settings.m_BahtinovAidStackSize = 39;
    Open();
    Click(CBahtinovAid::StackMoreId);
    EXPECT_EQ(host.settings.m_BahtinovAidStackSize, 40);
    EXPECT_FALSE(aid->m_StackMore.IsWindowEnabled());
    EXPECT_STREQ(aid->m_StackLabel, "#40");
    Click(CBahtinovAid::StackMoreId);
    EXPECT_EQ(aid->Ring().Size(), 40);
}

// The clamped size is written back to the settings as well, so a bad stored value is corrected by
// merely opening the aid.
TEST_F(BahtinovAidTest, AStoredStackSizeOutsideTheRangeIsClamped)
{
    for (const auto& [stored, clamped] : {std::pair{0, 1}, std::pair{-3, 1}, std::pair{55, 40}}) {
        host.settings.m_BahtinovAidStackSize = stored;
        Open();
        EXPECT_EQ(aid->Ring().Size(), clamped);
        EXPECT_EQ(host.settings.m_BahtinovAidStackSize, clamped);
        aid.reset();
    }
}

TEST_F(BahtinovAidTest, CommittedFieldsAreStoredAsTheirSettingsWhileTheFieldsKeepTheTypedText)
{
    Open();
    // Each value takes the precision of its setting: 5.44 is stored as 5.4 and 203.7 as 204, while
    // 1200.5 is stored as typed. The message carries the edit's address, which tells the aid which
    // field was committed.
    aid->m_PixelEdit.SetWindowText("5.44");
    aid->m_DiameterEdit.SetWindowText("203.7");
    aid->m_FocalEdit.SetWindowText("1200.5");
    for (CMyEdit* edit : {&aid->m_PixelEdit, &aid->m_DiameterEdit, &aid->m_FocalEdit})
        aid->SendMessage(WM_ZAV_EDIT_COMMITTED, reinterpret_cast<WPARAM>(edit), 0);
    EXPECT_STREQ(host.settings.m_Pixel, "5.4");
    EXPECT_STREQ(host.settings.m_Diameter, "204");
    EXPECT_STREQ(host.settings.m_FocalL, "1200.5");
    EXPECT_STREQ(aid->m_PixelEdit.GetWindowText(), "5.44");
    EXPECT_EQ(host.calls.size(), 3u);
}

// Camera type 0 prefers the size the camera reports, shown with one decimal: 4.29 becomes 4.3.
// When the camera reports 0 the setting is used again.
TEST_F(BahtinovAidTest, ThePixelSizeFieldFollowsTheCameraKind)
{
    host.settings.m_Pixel = "9.0";
    host.cameraPixel = 4.29;
    Open();
    EXPECT_STREQ(aid->m_PixelEdit.GetWindowText(), "9.0") << "a CCD camera uses the setting";
    host.settings.m_CameraType = 0;
    aid->UpdatePixelSize();
    EXPECT_STREQ(aid->m_PixelEdit.GetWindowText(), "4.3");
    host.cameraPixel = 0;
    aid->UpdatePixelSize();
    EXPECT_STREQ(aid->m_PixelEdit.GetWindowText(), "9.0");
}

// Open moves the window, but grabbing is armed only once the posted analysis message is handled.
// The message filter limits the loop to that one message of this window, so nothing else is
// dispatched.
TEST_F(BahtinovAidTest, TheFirstMoveOnlyArmsGrabbingOnMoves)
{
    Open();
    EXPECT_FALSE(aid->IsGrabArmed());
    MSG msg;
    while (PeekMessageA(&msg, aid->GetSafeHwnd(), WM_ZAV_BAHTINOV_ANALYSIS, WM_ZAV_BAHTINOV_ANALYSIS, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_TRUE(aid->IsGrabArmed());
}

// The aid does not close itself inside its own click handler; it only asks the host to do it
// later, and that request is all that may be recorded.
TEST_F(BahtinovAidTest, TheCloseButtonAsksTheViewToToggleTheAid)
{
    Open();
    Click(CBahtinovAid::CloseId);
    EXPECT_EQ(host.calls, Lines({"CloseBahtinovAidLater"}));
}

// The verdict uses the unrounded error: 0.0091 reads "0.01" and is already CLOSE. 0.009f is on
// focus because, widened to double, it lies just below 0.009. Small errors show two decimals and
// larger ones none, so -150.6 reads "-151".
TEST(BahtinovAnalysisTexts, ErrorValueAndVerdictFollowTheFloatsAsWidened)
{
    struct Case {
        float error;
        int direction;
        const char* text;
        const char* verdict;
    } cases[] = {
        {0.0089999f, 1, "0.01", "ON FOCUS"},   {-0.0089999f, 0, "-0.01", "ON FOCUS"},
        {0.009f, 1, "0.01", "ON FOCUS"},       {0.0091f, 1, "0.01", "Focus is CLOSE"},
        {-0.0091f, 0, "-0.01", "Focus is FAR"}, {99.99f, 0, "99.99", "Focus is FAR"},
        {123.4f, 1, "123", "Focus is CLOSE"},  {-150.6f, 0, "-151", "Focus is FAR"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(CBahtinovAnalysis::FormatError(c.error), c.text) << c.error;
        EXPECT_STREQ(CBahtinovAnalysis::VerdictFor(c.error, c.direction), c.verdict) << c.error;
    }
    EXPECT_STREQ(CBahtinovAnalysis::GraphName("BG_1_Data.bmp", "Data", "Data3"), "BG_1_Data3.bmp");
    // The name passed in may already carry a graph number, so the tag to replace is given by the
    // caller.
    EXPECT_STREQ(CBahtinovAnalysis::GraphName("BG_1_Data3.bmp", "Data3", "Data2"), "BG_1_Data2.bmp");
}

namespace {

// Returned as a unique_ptr because the ring takes over the frames pushed into it. Equal colour
// bytes mean that averaging the three channels leaves the grey as it was.
std::unique_ptr<CBitmapEx> Flat(uint8_t grey, int width = 4, int height = 3)
{
    auto frame = std::make_unique<CBitmapEx>();
    frame->Create(width, height);
    frame->Clear(uint32_t(grey) << 16 | uint32_t(grey) << 8 | grey);
    return frame;
}

uint32_t FirstPixel(const CBitmapEx& picture)
{
    return picture.GetPixels()[0];
}

}  // namespace

TEST(BahtinovFrameRing, WithLiveViewAveragesUpToItsSizeDroppingTheOldest)
{
    CBahtinovFrameRing ring(3);
    CBitmapEx work;
    // An empty ring reports failure instead of delivering a picture.
    EXPECT_FALSE(ring.Average(work));
    for (uint8_t grey : {10, 20, 30})
        ring.Push(Flat(grey), true);
    ASSERT_TRUE(ring.Average(work));
    EXPECT_EQ(FirstPixel(work), 0x141414u);
    // The fourth frame pushes out the 10, the oldest one; the count stays at the ring's size.
    ring.Push(Flat(61), true);
    EXPECT_EQ(ring.Count(), 3);
    ASSERT_TRUE(ring.Average(work));
    EXPECT_EQ(FirstPixel(work), 0x252525u) << "(20 + 30 + 61) / 3 = 37, truncated";
}

TEST(BahtinovFrameRing, WithoutLiveViewOnlyTheLatestFrameCounts)
{
    CBahtinovFrameRing ring(5);
    ring.Push(Flat(10), true);
    // Passing false drops what was collected before, so the 10 has no part in the average even
    // though the ring has room for five frames.
    ring.Push(Flat(200), false);
    EXPECT_EQ(ring.Count(), 1);
    CBitmapEx work;
    ASSERT_TRUE(ring.Average(work));
    EXPECT_EQ(FirstPixel(work), 0xC8C8C8u);
}

TEST(BahtinovFrameRing, AveragesRedGreenAndBlueIntoOneGrey)
{
    CBahtinovFrameRing ring(2);
    auto frame = std::make_unique<CBitmapEx>();
    frame->Create(1, 1);
    // Three different channel values show that they are averaged with each other and not only
    // across frames.
    frame->Clear(0x00FF0000 | 0x00000001);
    ring.Push(std::move(frame), true);
    CBitmapEx work;
    ASSERT_TRUE(ring.Average(work));
    EXPECT_EQ(FirstPixel(work), 0x555555u) << "(255 + 0 + 1) / 3 = 85";
    // A size below 1 is raised to 1. Resizing also empties the ring, although the one frame it
    // held would still have fitted.
    ring.Resize(0);
    EXPECT_EQ(ring.Size(), 1);
    EXPECT_EQ(ring.Count(), 0);
}
