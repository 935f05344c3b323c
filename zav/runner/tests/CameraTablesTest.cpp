/*
 * Pins down the lookup rules of the camera code tables, then the runner's shutter speed search and
 * its two second counters. The table tests call the lookups directly. The runner tests build a
 * FakeRunnerHost, set the runner's public fields by hand, call one method and check both its
 * result and the fields it changed. No plan is started, so nothing else moves those fields between
 * the steps.
 */
#include <gtest/gtest.h>

#include "CameraTables.h"
#include "RunnerFakes.h"

TEST(CameraTables, FindsTheLastIsoRowNotAboveTheValue)
{
    // 399 still falls on the row of 320 (0x55) and 99999 on the last row (0x88); -1 lies below the
    // first row and finds none.
    const struct {
        int iso;
        int code;
    } cases[] = {{0, 0x00}, {6, 0x28}, {7, 0x28}, {320, 0x55}, {399, 0x55}, {25600, 0x88}, {99999, 0x88}, {-1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(FindIsoCode(c.iso), c.code) << c.iso;
}

TEST(CameraTables, TablesEndWithTheirEndRowsAndKeepTheCameraNotation)
{
    // The end row sits at index kIsoRows, one past the counted rows, so a loop over the count does
    // not meet it.
    EXPECT_EQ(IsoTable[kIsoRows].code, -1);
    EXPECT_STREQ(IsoTable[kIsoRows].text, "unknown");
    EXPECT_EQ(ShutterSpeedTable[kShutterSpeedRows].code, -1);
    EXPECT_EQ(ShutterSpeedTable[kShutterSpeedRows - 1].code, 0xA0);
    EXPECT_EQ(IsoTable[kIsoRows - 1].code, 0x88);
    EXPECT_EQ(ApertureTable[kApertureRows - 1].code, 0x70u);
    EXPECT_EQ(ApertureTable[kApertureRows].code, 0xFFFFFFFFu);
    EXPECT_STREQ(ShutterSpeedRowByCode(0x2B).text, "3\"2");
    EXPECT_STREQ(ShutterSpeedRowByCode(0x10).text, "30\"");
    EXPECT_EQ(ShutterSpeedRowByCode(0x14).twin, 0x15);
    EXPECT_STREQ(ApertureRowByCode(0x2D).text, "5.0");
    // An unknown code gives a row with a text, not a null, so callers can read .text unchecked.
    EXPECT_STREQ(ApertureRowByCode(0x99).text, "N/A");
    EXPECT_EQ(ImageQualityCode(4, false), 0x0064FF0Fu);
    EXPECT_EQ(ImageQualityCode(6, true), 0xFFFFFFFFu);
    EXPECT_EQ(ImageQualityCode(9, true), 0x00240013u);
}

struct ShutterCase {
    const char* text;
    bool digic4;
    uint32_t aeMode;
    int code;
    int twin;
    int secondsLeft;
};

TEST(CPlanRunner, FindsShutterSpeedsByNumberTextAndBodyNotation)
{
    // In secondsLeft, -1 goes with a fraction, -2 with Bulb, and 99 means the search failed and
    // left the field alone. Whole seconds are cut off: "2.5" leaves 2.
    const ShutterCase cases[] = {
        {"0.3", false, 3, 0x44, 0x45, 0},
        {"1/100", false, 3, 0x6D, 0, -1},
        {"30", false, 3, -1, -1, 99},
        {"Bulb", false, 3, 0x0C, 0, -2},
        {".5", false, 3, -1, -1, 99},
        {"2.5", false, 3, 0x2D, 0, 2},
        {"2", true, 3, 0x30, 0, 2},
        {"3", true, 3, 0x2B, 0, 3},
        {"1", true, 3, 0x38, 0, 1},
        {"5", true, 3, -1, -1, 99},
        {"2", true, 4, -1, -1, 99},     // at the bulb dial position the texts are taken as they are
        {"2", false, 3, -1, -1, 99},
    };
    for (const ShutterCase& c : cases) {
        FakeRunnerHost host;
        host.generation.digic4OrNewer = c.digic4;
        host.camera.m_AEMode = c.aeMode;
        host.runner.m_ExposureSecondsLeft = 99;
        int twin = -1;
        EXPECT_EQ(host.runner.FindShutterSpeed(c.text, &twin), c.code) << c.text;
        EXPECT_EQ(twin, c.twin) << c.text;
        EXPECT_EQ(host.runner.m_ExposureSecondsLeft, c.secondsLeft) << c.text;
    }
}

TEST(CPlanRunner, PlanMinutesLeftRoundsAndClamps)
{
    FakeRunnerHost host;
    const struct {
        int seconds;
        bool keep;
        int minutes;
        int after;
    } cases[] = {{59, true, 0, 59}, {60, true, 1, 60}, {89, true, 1, 89}, {90, true, 2, 90}, {91, false, 2, 90},
                 {0, false, 0, 0}, {-5, true, 0, 0}};
    // Half a minute rounds up: 89 gives 1, 90 gives 2. Without keep one second is taken first, so
    // 91 becomes 90; negative seconds are stored back as 0.
    for (const auto& c : cases) {
        host.runner.m_PlanSecondsLeft = c.seconds;
        EXPECT_EQ(host.runner.PlanMinutesLeft(c.keep), c.minutes) << c.seconds;
        EXPECT_EQ(host.runner.m_PlanSecondsLeft, c.after) << c.seconds;
    }
}

TEST(CPlanRunner, PhaseTickCountsDownOnlyDuringACameraTimedExposure)
{
    FakeRunnerHost host;
    host.runner.m_State = 11;
    host.runner.m_ExposureSecondsLeft = 10;
    EXPECT_EQ(host.runner.TickPhaseSeconds(), 1);
    EXPECT_EQ(host.runner.m_ExposureSecondsLeft, 9);
    // Leaving state 11 clears the exposure counter at the next tick, while the returned count runs
    // on from 1 to 2.
    host.runner.m_State = 5;
    EXPECT_EQ(host.runner.TickPhaseSeconds(), 2);
    EXPECT_EQ(host.runner.m_ExposureSecondsLeft, 0);
}
