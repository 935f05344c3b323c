/*
 * Feeds synthetic one-star frames to CDarvAnalysis and checks the points, the half angle and the
 * lines derived from them. The tests set m_State by hand to a gathering state such as 1, 7, 12 or
 * 17, hand over twelve frames and read the results from the analysis members. The twelfth frame
 * closes the batch: the state rises by 2 and the analysis calls back into FakeRun, which notes the
 * state it finds. A finished batch also writes a bitmap, so the tests that complete one enter a
 * temporary folder first.
 */
#include <gtest/gtest.h>

#include "CDarvAnalysis.h"
#include "TempFolder.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kWidth = 64;
constexpr int kHeight = 48;

class FakeRun : public CDarvAnalysisHost {
public:
    void Log(const char* text, int level) override
    {
        logs.push_back(text);
        levels.push_back(level);
    }
    // The state is read inside the callback, so the recorded value proves that the analysis had
    // moved on before it called. Tests that leave `analysis` null just record 0.
    void StepAutoDarv() override { steps.push_back(analysis ? analysis->m_State : 0); }

    CDarvAnalysis* analysis = nullptr;
    std::vector<std::string> logs;
    std::vector<int> levels;
    std::vector<int> steps;
};

// A dark frame with one star; `point` is where the analysis reports it: (column, height - memory row).
std::unique_ptr<CBitmapEx> StarFrame(CDarvAnalysis::Point point, uint32_t colour = 0x00C8C8C8, int width = kWidth,
                                     int height = kHeight)
{
    auto frame = std::make_unique<CBitmapEx>();
    frame->Create(width, height);
    frame->Clear(0);
    // Valid y runs from 1 (last memory row) to height (first row); 0 would index past the buffer.
    // For {10, 30} in a 64 x 48 frame the index is (48 - 30) * 64 + 10 = 1162.
    frame->GetPixels()[(height - point.y) * width + point.x] = colour;
    return frame;
}

void Feed(CDarvAnalysis& analysis, const CBitmapEx& frame, int count)
{
    for (int i = 0; i < count; ++i)
        analysis.OnFrame(frame);
}

bool FileExists(const CString& path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}
}  // namespace

TEST(CDarvAnalysis, FourBatchesGiveTheFourPointsAndTheAngle)
{
    TempFolder folder;
    folder.Enter();
    FakeRun run;
    CDarvAnalysis analysis(run, 120.9f);
    run.analysis = &analysis;
    // The fraction of a second is cut off, not rounded.
    EXPECT_EQ(analysis.m_DriftSec, 120);

    // A V with legs at right angles: down-right from P1 to P2, up-right to P3.
    const CDarvAnalysis::Point points[] = {{10, 30}, {20, 20}, {30, 30}, {34, 26}};
    const int gathering[] = {1, 7, 12, 17};
    for (int i = 0; i < 4; ++i) {
        analysis.m_State = gathering[i];
        Feed(analysis, *StarFrame(points[i]), 11);
        EXPECT_EQ(analysis.FrameCount(), 11);
        EXPECT_TRUE(run.steps.size() == static_cast<size_t>(i));
        // Its star sits elsewhere, at (0, 1), so the expected points show that the result does not
        // come from this last frame alone.
        analysis.OnFrame(*StarFrame({0, 1}));   // the 12th analyses and is not counted
        ASSERT_EQ(run.steps.size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(run.steps.back(), gathering[i] + 2);
        EXPECT_EQ(analysis.FrameCount(), 0);
    }
    EXPECT_EQ(analysis.m_P1.x, 10);
    EXPECT_EQ(analysis.m_P1.y, 30);
    EXPECT_EQ(analysis.m_P2.x, 20);
    EXPECT_EQ(analysis.m_P3.y, 30);
    EXPECT_EQ(analysis.m_P4.x, 34);
    EXPECT_EQ(analysis.m_State, 19);

    const std::vector<std::string> expected = {
        "DARV Size - H:48, W:64", "DARV P1 - X:10, Y:30", "DARV P2 - X:20, Y:20",
        "DARV P3 - X:30, Y:30",   "DARV Angle - 45.00000", "DARV P4 - X:34, Y:26"};
    EXPECT_EQ(run.logs, expected);
    for (int level : run.levels)
        EXPECT_EQ(level, 7);
    for (const char* name : {"Darv1.bmp", "Darv2.bmp", "Darv3.bmp", "Darv4.bmp"})
        EXPECT_TRUE(FileExists(folder.File(name))) << name;
    CBitmapEx saved;
    ASSERT_TRUE(saved.Load(folder.File("Darv2.bmp")));
    EXPECT_EQ(saved.GetWidth(), kWidth);

    // The bisector of a right-angled V is level; the target lies on P4's side at P4's distance from P3.
    EXPECT_NEAR(analysis.m_BisectorSlope, 0.0, 1e-12);
    // At slope 0 both lines keep their height at x = 50: 20 is the y of P2, 30 the y of P3.
    EXPECT_NEAR(analysis.FirstLineY(50), 20.0, 1e-12);
    EXPECT_NEAR(analysis.SecondLineY(50), 30.0, 1e-12);
    EXPECT_NEAR(analysis.LineEndX(), 30.0 + std::sqrt(32.0), 1e-9);
    // P4 is now left of P3 (25 < 30), so its distance is subtracted: sqrt(5 * 5 + 10 * 10) is
    // about 11.18 and the line ends near x = 18.82.
    analysis.m_P4 = {25, 40};
    EXPECT_NEAR(analysis.LineEndX(), 30.0 - std::sqrt(25.0 + 100.0), 1e-9);
}

// The expected degrees are half of atan((m2 - m1) / (1 + m1 * m2)) for leg slopes m1 and m2.
// Slopes 1/3 and 1 give atan(0.5) / 2 = 13.28; slopes -10 and 1 give atan(-11 / 9) / 2 = -25.36.
TEST(CDarvAnalysis, AnglesOfLegsTakenInDouble)
{
    const struct {
        CDarvAnalysis::Point p1, p2, p3;
        double degrees;
        int p1x, p3x;
    } cases[] = {
        {{10, 30}, {20, 20}, {30, 30}, 45.0, 10, 30},      // right angle, turning up
        {{10, 10}, {20, 20}, {30, 10}, -45.0, 10, 30},     // right angle, turning down
        {{20, 30}, {20, 20}, {30, 30}, -25.355297, 19, 30}, // vertical first leg: P1 moves left, slope -10
        {{0, 0}, {3, 1}, {6, 4}, 13.28252558853899, 0, 6}, // slopes 1/3 and 1: integer division would give 0
        {{10, 30}, {20, 20}, {20, 30}, -19.644703, 10, 19}, // vertical second leg: P3 moves left, slope -10
    };
    FakeRun run;
    for (const auto& c : cases) {
        CDarvAnalysis analysis(run, 120.0f);
        analysis.m_P1 = c.p1;
        analysis.m_P2 = c.p2;
        analysis.m_P3 = c.p3;
        analysis.ComputeAngle();
        EXPECT_NEAR(analysis.m_HalfAngle * 57.2957795131, c.degrees, 1e-5) << c.p1.x << "," << c.p1.y;
        // ComputeAngle writes the one-pixel shift of a vertical leg back into the point itself, so
        // it changes its own input.
        EXPECT_EQ(analysis.m_P1.x, c.p1x);
        EXPECT_EQ(analysis.m_P3.x, c.p3x);
    }
}

TEST(CDarvAnalysis, FirstBrightestWinsAndOtherStatesAndSizesAreIgnored)
{
    TempFolder folder;
    folder.Enter();
    FakeRun run;
    CDarvAnalysis analysis(run, 60.0f);
    for (int state : {-1, 0, 2, 3, 5, 19})
    {
        analysis.m_State = state;
        analysis.OnFrame(*StarFrame({5, 5}));
        EXPECT_EQ(analysis.FrameCount(), 0) << state;
    }
    analysis.m_State = 7;
    auto twoStars = StarFrame({40, 10});
    twoStars->GetPixels()[(kHeight - 30) * kWidth + 3] = 0x00C8C8C8;   // met first: its memory row is lower
    // Both stars are equally bright. y = 30 lies in memory row 48 - 30 = 18 and y = 10 in row 38,
    // so the scan reaches the star at x = 3 first and keeps it.
    analysis.OnFrame(*twoStars);
    analysis.OnFrame(*StarFrame({1, 1}, 0x00FFFFFF, 32, 24));          // another size: dropped
    EXPECT_EQ(analysis.FrameCount(), 1);
    Feed(analysis, *twoStars, 10);
    analysis.OnFrame(*twoStars);
    EXPECT_EQ(analysis.m_P2.x, 3);
    EXPECT_EQ(analysis.m_P2.y, 30);
    EXPECT_EQ(analysis.m_State, 9);
    EXPECT_TRUE(run.logs.empty() || run.logs.front() != "DARV Size - H:48, W:64") << "size is logged in state 1 only";

    analysis.m_State = 12;
    // One frame leaves a batch half gathered, which FreeFrames must be able to discard.
    analysis.OnFrame(*twoStars);
    analysis.FreeFrames();
    EXPECT_EQ(analysis.FrameCount(), 0);
}
