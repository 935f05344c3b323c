/*
 * Checks the Moon's position, lit fraction and age against known values and against the regularity
 * of the lunar month. Positions are tested both through the direct function, which returns angles
 * in radians, and through a record whose readers give degrees. A record must be initialised with a
 * Julian date before any reader is called; until then the readers answer -1.0.
 */
#include <gtest/gtest.h>

#include "CMoonElements.h"
#include "Ephemeris.h"

#include <cmath>

using namespace Ephemeris;

namespace {

constexpr double SynodicMonth = 29.530588861;

double Degrees(double radians)
{
    return radians / DegreesToRadians;
}

double JulianDate(int day, int month, int year, double hoursUT)
{
    // A Julian day number belongs to noon, so half a day is taken off to reach 0h UT: 1 January
    // 2000 has number 2451545 and starts at 2451544.5.
    return JulianDayNumber(day, month, year, Gregorian) - 0.5 + hoursUT / 24.0;
}

}

TEST(MoonPosition, MatchesTheWorkedExample)
{
    double longitude, latitude, distance;
    MoonPosition(longitude, latitude, distance, 2448724.5);
    EXPECT_NEAR(Degrees(longitude), 133.162655, 1e-4);
    EXPECT_NEAR(Degrees(latitude), -3.229126, 1e-4);
    EXPECT_NEAR(distance, 368409.7, 0.5);
}

TEST(MoonElements, ReadersCacheLongitudeDistanceAndLatitude)
{
    CMoonElements record;
    InitMoonElements(record, 2448724.5);
    EXPECT_EQ(record.valid, 1);
    // Initialising only stores what the readers need; the longitude stays at -1.0 until it is
    // asked for.
    EXPECT_EQ(record.longitude, -1.0);
    MoonLongitudeDistance(record);
    EXPECT_NEAR(record.longitude, 133.162655, 1e-4);
    EXPECT_NEAR(record.distance, 368409.7, 0.5);
    EXPECT_NEAR(MoonLatitude(record), -3.229126, 1e-4);
}

TEST(MoonElements, EveryReaderRefusesARecordNotFilled)
{
    CMoonElements record;
    MoonLongitudeDistance(record);
    EXPECT_EQ(record.longitude, -1.0);
    EXPECT_EQ(record.distance, -1.0);
    EXPECT_EQ(MoonLatitude(record), -1.0);
    EXPECT_EQ(MoonPhaseAngle(record), -1.0);
    EXPECT_EQ(MoonIllumination(record), -1.0);
    EXPECT_EQ(MoonAgeDays(record), -1.0);
}

TEST(MoonPhase, LitFractionAndAgeAtKnownMoments)
{
    struct Case { const char* moment; double jd, age, lit; };
    const Case cases[] = {
        {"worked example", 2448724.5, -1.0, 0.679},
        {"full Moon 2024-03-25", JulianDate(25, 3, 2024, 7.0), 14.765, 1.0},
        {"2000-01-01 0h", JulianDate(1, 1, 2000, 0.0), 24.398, 0.272},
    };
    for (const Case& c : cases) {
        CMoonElements record;
        InitMoonElements(record, c.jd);
        EXPECT_NEAR(MoonIllumination(record), c.lit, c.lit == 1.0 ? 0.01 : 0.005) << c.moment;
        if (c.age >= 0.0) {
            EXPECT_NEAR(MoonAgeDays(record), c.age, 0.05) << c.moment;
        }
    }
}

TEST(MoonPhase, NewMoonAgeIsNearZeroOrAFullMonth)
{
    double jd = JulianDate(8, 4, 2024, 18.35);
    double age = MoonAge(jd);
    // Just before new Moon the age is close to a full month, so the nearer end counts: 29.50 is
    // 0.03 days away, not 29.50.
    double fromNew = std::min(age, SynodicMonth - age);
    EXPECT_NEAR(fromNew, 0.0, 0.05);
    CMoonElements record;
    InitMoonElements(record, jd);
    EXPECT_NEAR(MoonIllumination(record), 0.0, 0.01);
}

TEST(MoonPhase, AgeRepeatsAfterASynodicMonthAndLitFractionStaysInRange)
{
    double start = JulianDate(1, 1, 2024, 0.0);
    for (double day = 0.0; day < 60.0; day += 0.7) {
        double age = MoonAge(start + day);
        double later = MoonAge(start + day + SynodicMonth);
        double difference = std::fabs(later - age);
        // Real lunations differ from the mean month, so up to a day of drift is allowed. Folding
        // handles the wrap: ages 29.3 and 0.2 differ by 29.1, which becomes 0.43.
        EXPECT_LT(std::min(difference, SynodicMonth - difference), 1.0) << day;
        CMoonElements record;
        InitMoonElements(record, start + day);
        double lit = MoonIllumination(record);
        EXPECT_GE(lit, 0.0);
        EXPECT_LE(lit, 1.0);
        // Half a synodic month is about 14.77 days, so these ages lie around full Moon.
        if (std::fabs(age - 14.8) < 0.3) {
            EXPECT_GT(lit, 0.98) << day;
        }
    }
}
