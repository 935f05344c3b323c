#include <gtest/gtest.h>

#include "CAutoFocusRun.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
// A lens whose star is sharpest at `focus` and widens by `slope` pixels a step either side; the focus
// aid's best follows its smallest reading since the run (or a reset) set it.
class FakeFocus : public CAutoFocusHost {
public:
    FakeFocus(int start, int focus, double slope) : position(start), focus(focus), slope(slope) {}

    double Width() const { return 3.0 + slope * std::abs(position - focus); }
    // One frame measured by the aid.
    void Measure()
    {
        fwhm = Width() + (jitter && (++frames % 2) ? 0.5 : 0.0);
        if (best < 0.001 || fwhm < best)
            best = fwhm;
    }

    bool FocusAidOpen() override { return aidOpen; }
    double AidFwhm() override { return fwhm; }
    double AidBest() override { return best; }
    void SetAidBest(double value) override { best = value; }
    void LensStep(bool towardFar) override
    {
        position += towardFar ? 1 : -1;
        steps.push_back(towardFar ? 'F' : 'N');
    }
    void StartWaitTimer(unsigned ms) override { waits.push_back(ms); }
    int FocusAidStackSize() override { return stackSize; }
    void Log(const char* text, int level) override
    {
        logs.push_back(text);
        levels.push_back(level);
    }
    void AutoFocusEnded() override { ++ended; }

    int position;
    int focus;
    double slope;
    double fwhm = 0.0;
    double best = 0.0;
    bool aidOpen = true;
    bool jitter = false;
    int frames = 0;
    int stackSize = 5;
    std::string steps;
    std::vector<unsigned> waits;
    std::vector<std::string> logs;
    std::vector<int> levels;
    int ended = 0;
};

// Frames keep arriving; the wait timer expires before the next frame after a step.
int RunToTheEnd(CAutoFocusRun& run, FakeFocus& lens, int frameLimit = 20000)
{
    int frames = 0;
    while (run.Running() && frames < frameLimit) {
        if (run.Waiting())
            run.EndWait();
        lens.Measure();
        run.OnStep();
        ++frames;
    }
    return frames;
}

int Count(const std::vector<std::string>& logs, const std::string& text)
{
    return static_cast<int>(std::count(logs.begin(), logs.end(), text));
}
}  // namespace

TEST(CAutoFocusRun, VCurveConvergesOnTheSharpestPosition)
{
    FakeFocus lens(0, 14, 0.5);
    CAutoFocusRun run(lens);
    run.Start();
    RunToTheEnd(run, lens);

    ASSERT_FALSE(run.Running());
    EXPECT_EQ(lens.position, lens.focus);
    ASSERT_FALSE(lens.logs.empty());
    EXPECT_EQ(lens.logs.front(), "Starting Auto-focusing. Please be patient and don't move the Focusing Aid panel!");
    EXPECT_EQ(lens.logs.back(), "Auto focusing finished!");
    EXPECT_EQ(Count(lens.logs, "Pass 2"), 1);
    EXPECT_EQ(lens.ended, 1);
    for (int level : lens.levels)
        EXPECT_EQ(level, -1);
    // Far until the star widened, one step back on the turn, then done.
    EXPECT_EQ(lens.steps, std::string(15, 'F') + "N");
    for (unsigned ms : lens.waits)
        EXPECT_EQ(ms, 1500u);
}

TEST(CAutoFocusRun, TheFirstMoveComesWithTheTwelfthMessage)
{
    FakeFocus lens(0, 10, 0.5);
    CAutoFocusRun run(lens);
    run.Start();
    for (int i = 0; i < 11; ++i) {
        lens.Measure();
        run.OnStep();
    }
    EXPECT_TRUE(lens.steps.empty());
    run.OnStep();
    EXPECT_EQ(lens.steps, "F");
    EXPECT_TRUE(lens.waits.empty()) << "no wait after the first move";
    // Each later batch: 11 sums, the 12th evaluates, then the wait swallows messages until it ends.
    for (int i = 0; i < 12; ++i) {
        lens.Measure();
        run.OnStep();
    }
    EXPECT_EQ(lens.steps, "FF");
    ASSERT_TRUE(run.Waiting());
    run.OnStep();
    EXPECT_EQ(lens.steps, "FF");
}

TEST(CAutoFocusRun, AStarThatNeverNarrowsEndsBothPasses)
{
    // Already at focus: every far step widens it, the second pass turns until it gives up or lands.
    FakeFocus lens(10, 10, 0.5);
    CAutoFocusRun run(lens);
    run.Start();
    RunToTheEnd(run, lens);
    EXPECT_FALSE(run.Running());
    EXPECT_EQ(lens.logs.back(), "Auto focusing finished!");
    EXPECT_EQ(Count(lens.logs, "Pass 2"), 1);
}

TEST(CAutoFocusRun, ASecondPassThatNeverSettlesEndsAfterTwelveTurns)
{
    // Every other frame reads half a pixel wider: the average never comes within 0.2 of the best, so
    // the second pass swings about the focus until it has turned twelve times.
    FakeFocus lens(0, 14, 0.5);
    lens.jitter = true;
    CAutoFocusRun run(lens);
    run.Start();
    RunToTheEnd(run, lens);
    EXPECT_FALSE(run.Running());
    EXPECT_EQ(run.Pass(), 1);
    EXPECT_EQ(run.Reversals(), CAutoFocusRun::kMaxReversals + 1);
    EXPECT_EQ(lens.logs.back(), "Auto focusing finished!");
    EXPECT_EQ(lens.ended, 1);
    EXPECT_LE(std::abs(lens.position - lens.focus), 2);
}

TEST(CAutoFocusRun, WaitFollowsTheStackSizeAndStopsWithoutAnAid)
{
    EXPECT_EQ(CAutoFocusRun::WaitMs(5), 1500u);
    EXPECT_EQ(CAutoFocusRun::WaitMs(41), 12300u);
    EXPECT_EQ(CAutoFocusRun::WaitMs(1), 300u);

    FakeFocus lens(0, 10, 0.5);
    lens.aidOpen = false;
    CAutoFocusRun run(lens);
    run.Start();
    for (int i = 0; i < 30; ++i)
        run.OnStep();
    EXPECT_TRUE(lens.steps.empty());

    run.Stop();
    lens.aidOpen = true;
    run.OnStep();
    EXPECT_FALSE(run.Running());
    EXPECT_TRUE(lens.steps.empty());
}
