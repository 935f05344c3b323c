/*
 * Pins down three conversions between degrees and text in degrees, minutes and seconds. Formatting
 * and parsing undo each other, while normalizing reads typed text by different rules and returns
 * the sign apart.
 */
#include "Sexagesimal.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Sexagesimal, FormatsFlooredDegreesAndMinutesWithUncarriedSeconds)
{
    const struct {
        double degrees;
        const char* text;
    } cases[] = {
        {0.0, "00 00 00.000"},
        {5.5, "05 30 00.000"},
        {-0.5, "-1 30 00.000"},
        {-10.25, "-11 45 00.000"},
        {51.477812417, "51 28 40.125"},
        {10.0 + 59.0 / 60.0 + 59.9996 / 3600.0, "10 59 60.000"},
        {179.999, "179 59 56.400"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSexagesimal(c.degrees), c.text) << c.degrees;
}

// Minutes and seconds are added even after a minus: -10 + 30/60 = -9.5. A text without blanks
// counts as minutes, cut to its whole part: "12.5" gives 12/60 = 0.2.
TEST(Sexagesimal, ParsesSpaceSeparatedFieldsThatAlwaysAdd)
{
    const struct {
        const char* text;
        double degrees;
    } cases[] = {
        {"-1 30 00.000", -0.5},
        {"-10 30 00", -9.5},
        {"-00 30 00", 0.5},
        {"12.5", 0.2},
        {"", 0.0},
        {"51:28:40", 0.85},
        {"51 75 00", 52.25},
        {"51 28", 51.0 + 28.0 / 60.0},
        {"51.9 28.9 30.5", 51.0 + 28.0 / 60.0 + 30.5 / 3600.0},
        {"abc def ghi", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ParseSexagesimal(c.text), c.degrees, 1e-12) << c.text;
}

TEST(Sexagesimal, NormalizesTypedTextAndSplitsTheSign)
{
    const struct {
        const char* text;
        const char* normal;
        int positive;
    } cases[] = {
        {"51.4778", "51 28 40.080", 1},
        {"-0.5", "00 30 00.000", 0},
        {"-33.5", "33 30 00.000", 0},
        {"+12 30", "12 30 00.000", 1},
        {"51 28", "51 28 00.000", 1},
        {"51 28.5 10", "51 28 10.000", 1},
        {"10 75 90", "10 75 90.000", 1},
        {"", "00 00 00.000", 1},
    };
    for (const auto& c : cases) {
        // Neither valid answer, so a sign left unwritten fails.
        int positive = -1;
        EXPECT_EQ(NormalizeSexagesimal(c.text, &positive), c.normal) << c.text;
        EXPECT_EQ(positive, c.positive) << c.text;
    }
}

TEST(Sexagesimal, ParseUndoesFormatWithinHalfAThousandthOfASecond)
{
    // Rounding to three decimals of a second bounds the error at 0.0005.
    double worst = 0.0;
    for (double v = -180.0; v <= 180.0; v += 0.0123457)
        worst = std::max(worst, std::fabs(ParseSexagesimal(FormatSexagesimal(v)) - v));
    EXPECT_LE(worst * 3600.0, 0.0005);
}
