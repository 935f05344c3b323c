/*
 * Checks the calendar, sidereal time, obliquity, rotation, altitude, clock text and rise and set
 * functions of Ephemeris against known values. Angles are radians in the library and are turned
 * into degrees for comparison; times are Julian dates, and rise and set come back as fractions of
 * a day after the given start. The search tests add that fraction to the start and feed the sum to
 * Altitude, which ties the two functions together. An event that does not happen is expected as
 * exactly -1.0.
 */
#include <gtest/gtest.h>

#include "Ephemeris.h"

#include <cmath>

using namespace Ephemeris;

namespace {

double Degrees(double radians)
{
    return radians / DegreesToRadians;
}

double ReducedDegrees(double radians)
{
    // fmod keeps the sign of its first argument, so a negative angle needs a full turn added: -30
    // stays -30 and then becomes 330.
    double degrees = std::fmod(Degrees(radians), 360.0);
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

// Longitude comes first and counts positive to the east, then latitude, both in radians.
const Site Greenwich{-0.0015 * DegreesToRadians, 51.4778 * DegreesToRadians};
const Site Tromso{18.9553 * DegreesToRadians, 69.6492 * DegreesToRadians};

double MidnightUT(int day, int month, int year)
{
    // A Julian day begins at noon, so 0h of the date is half a day before its number: 1 January
    // 2000 has 2451545 and its midnight is 2451544.5.
    return JulianDayNumber(day, month, year, Gregorian) - 0.5;
}

}

TEST(Calendar, JulianDayNumbersOfKnownDates)
{
    struct Case { int day, month, year, calendar, expected; };
    // The October 1582 pair checks the seam between the calendars: the 4th in one and the 15th in
    // the other are consecutive days. 1 January 2000 falls 13 days later in the Julian calendar,
    // 2451558 against 2451545.
    const Case cases[] = {
        {1, 1, 2000, Gregorian, 2451545},
        {1, 3, 1900, Gregorian, 2415080},    // 1900 is not a leap year
        {1, 3, 2000, Gregorian, 2451605},    // 2000 is
        {29, 2, 2024, Gregorian, 2460370},
        {31, 12, 2024, Gregorian, 2460676},
        {4, 10, 1582, JulianCalendar, 2299160},
        {15, 10, 1582, Gregorian, 2299161},
        {1, 1, 2000, JulianCalendar, 2451558},
        {1, 1, 2000, 2, 0},                  // no such calendar
    };
    for (const Case& c : cases)
        EXPECT_EQ(JulianDayNumber(c.day, c.month, c.year, c.calendar), c.expected)
            << c.day << "." << c.month << "." << c.year << " calendar " << c.calendar;
}

TEST(Calendar, YearStartAndTableGiveMonthLengths)
{
    int lengths[13];
    EXPECT_EQ(CalendarYearStart(1900, lengths, Gregorian), 2415021);
    EXPECT_EQ(lengths[1], 28);
    EXPECT_EQ(lengths[12], 0);
    EXPECT_EQ(CalendarYearStart(2000, lengths, Gregorian), 2451545);
    EXPECT_EQ(lengths[1], 29);

    int start = 0, end = 0;
    EXPECT_EQ(CalendarYearTable(2024, start, end, lengths, Gregorian), 0);
    EXPECT_EQ(end - start, 366);
    EXPECT_EQ(CalendarYearTable(1900, start, end, lengths, JulianCalendar), 0);
    EXPECT_EQ(end - start, 366);

    // An unknown calendar must clear the table too, which still holds the month lengths of 1900
    // from the call before.
    EXPECT_EQ(CalendarYearTable(2024, start, end, lengths, 7), -1);
    for (int length : lengths)
        EXPECT_EQ(length, 0);
}

TEST(Calendar, DayNumbersTurnBackIntoTheirDates)
{
    for (int dayNumber = 2415021; dayNumber < 2488070; dayNumber += 37) {
        int day, month, year;
        DayNumberToDate(dayNumber, day, month, year);
        ASSERT_EQ(JulianDayNumber(day, month, year, Gregorian), dayNumber);
    }
}

TEST(SiderealTime, MatchesTheWorkedExamples)
{
    EXPECT_NEAR(ReducedDegrees(GreenwichMeanSiderealTime(2446895.5)), 197.693195, 1e-6);
    // This is 0.80625 days later: 0.80625 * 360.985647 adds 291.044678 degrees, and 488.737873
    // less a full turn is 128.737873.
    EXPECT_NEAR(ReducedDegrees(GreenwichMeanSiderealTime(2446896.30625)), 128.7378734, 1e-6);
}

TEST(Obliquity, MatchesTheWorkedExample)
{
    EXPECT_NEAR(Degrees(MeanObliquity(2446895.5)), 23.0 + 26.0 / 60 + 27.407 / 3600, 1e-6);
}

TEST(Frames, RotationTurnsAboutTheGivenAxis)
{
    double v[3];
    SphericalToCartesian(v, 0.0, 0.0);
    RotateVector(v, TwoPi / 4, 2);
    EXPECT_NEAR(v[0], 0.0, 1e-12);
    EXPECT_NEAR(v[1], 1.0, 1e-12);
    RotateVector(v, TwoPi / 4, 0);
    EXPECT_NEAR(v[1], 0.0, 1e-12);
    EXPECT_NEAR(v[2], 1.0, 1e-12);
}

TEST(BodyPosition, TheSunCulminatesAtTheObliquityAtTheSolsticeOnTheEquator)
{
    // Near noon at Greenwich on the June solstice of 2024 the Sun stands at 90 - 23.44 degrees from
    // the zenith for a site on the equator, due north.
    Site equator{0.0, 0.0};
    double best = -1.0;
    // Takes the highest of 60 samples from 11:30 to 12:29 UT, since the Sun does not cross the
    // meridian exactly at 12:00.
    for (int minute = 0; minute < 60; ++minute)
        best = std::max(best, Altitude(Sun, 2460483.0 + (minute - 30) / 1440.0, equator));
    EXPECT_NEAR(Degrees(best), 90.0 - 23.44, 0.02);
}

TEST(FormatClockTime, RoundsToTheMinute)
{
    struct Case { double fraction; const char* text; };
    const double second = 1.0 / 86400.0;
    // Half a minute rounds up and may carry through the hour and the day: 23:59:30 gives 00:00.
    // The -1.0 of a missing event gives N/A, while -0.25 gives midnight and 1.25 keeps just its
    // fraction.
    const Case cases[] = {
        {-1.0, "N/A"},
        {0.5, "12:00"},
        {(23 * 3600 + 59 * 60 + 30) * second, "00:00"},
        {(23 * 3600 + 59 * 60 + 29) * second, "23:59"},
        {-0.25, "00:00"},
        {0.0, "00:00"},
        {(16 * 3600 + 1 * 60 + 29) * second, "16:01"},
        {(16 * 3600 + 1 * 60 + 30) * second, "16:02"},
        {(9 * 3600 + 59 * 60 + 45) * second, "10:00"},
        {1.25, "06:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatClockTime(c.fraction), c.text) << c.fraction;
}

TEST(FormatClockTime, SplitsIntoRoundedSeconds)
{
    int h, m, s;
    SplitDayFraction(h, m, s, (7 * 3600 + 8 * 60 + 9.6) / 86400.0);
    EXPECT_EQ(h, 7);
    EXPECT_EQ(m, 8);
    EXPECT_EQ(s, 10);
    SplitDayFraction(h, m, s, -0.5);
    EXPECT_EQ(h + m + s, 0);
}

TEST(RiseSetSearch, FindsNoSunEventsInTheMidnightSun)
{
    RiseSet result;
    double start = MidnightUT(21, 6, 2024) - 1.0 / 24;
    RiseSetSearch(result, SunRiseSet, start, Tromso);
    EXPECT_EQ(result.rise, -1.0);
    EXPECT_EQ(result.set, -1.0);
    // At 51.48 N the June Sun sinks to about 51.48 + 23.44 - 90 = -15.08 degrees, so it does not
    // get down to -18.
    RiseSetSearch(result, AstronomicalTwilight, MidnightUT(21, 6, 2024), Greenwich);
    EXPECT_EQ(result.rise, -1.0);
    EXPECT_EQ(result.set, -1.0);
}

TEST(RiseSetSearch, FindsACrossingInTheLastHourOfTheDay)
{
    RiseSet day;
    double start = MidnightUT(1, 1, 2000);
    RiseSetSearch(day, SunRiseSet, start, Greenwich);
    ASSERT_GT(day.set, 0.0);
    double sunsetJD = start + day.set;

    RiseSet shifted;
    // Puts the known sunset 23.5 hours into the window, at about 0.979 of the day, where a search
    // that left out the last hour would miss it.
    double lateStart = sunsetJD - 23.5 / 24;
    RiseSetSearch(shifted, SunRiseSet, lateStart, Greenwich);
    EXPECT_NEAR((lateStart + shifted.set - sunsetJD) * 1440.0, 0.0, 0.2);
}

TEST(RiseSetSearch, RefinesToTheReferenceAltitude)
{
    RiseSet result;
    double start = MidnightUT(20, 3, 2024);
    for (int kind : {SunRiseSet, NauticalTwilight, AstronomicalTwilight, MoonRiseSet}) {
        RiseSetSearch(result, kind, start, Greenwich);
        int body = kind == MoonRiseSet ? Moon : Sun;
        double h0 = kind == SunRiseSet ? SunAltitude
                  : kind == NauticalTwilight ? NauticalTwilightAltitude
                  : kind == AstronomicalTwilight ? AstronomicalTwilightAltitude : MoonAltitude;
        for (double x : {result.rise, result.set}) {
            ASSERT_GT(x, 0.0) << "kind " << kind;
            // A quarter of a minute of the Sun's or the Moon's motion at this latitude.
            EXPECT_NEAR(Degrees(Altitude(body, start + x, Greenwich)), h0, 0.04) << "kind " << kind;
        }
    }
}

// At 48.9 N, 87.6 W on 2027-06-03 the Sun gets only to -18.69 degrees: astronomical dusk and dawn
// cross -18 slowly, and the refinement must still land on the altitude, not stop minutes short.
TEST(RiseSetSearch, RefinesSlowCrossingsToTheSecond)
{
    const Site site{-87.6 * DegreesToRadians, 48.9 * DegreesToRadians};
    const double start = MidnightUT(3, 6, 2027) + 6.0 / 24;
    RiseSet result;
    RiseSetSearch(result, AstronomicalTwilight, start, site);
    for (double x : {result.rise, result.set}) {
        ASSERT_GT(x, 0.0);
        // Altitudes 30 seconds either side of the event differ by one minute's motion. Below 0.05
        // degrees a minute, an error of 0.04 degrees would mean more than 48 seconds, so the
        // allowance here is scaled to the speed.
        const double degreesPerMinute = std::fabs(Degrees(Altitude(Sun, start + x + 30.0 / 86400, site) -
                                                          Altitude(Sun, start + x - 30.0 / 86400, site)));
        EXPECT_LT(degreesPerMinute, 0.05) << "a slow crossing";
        // Two seconds of the Sun's motion there.
        EXPECT_NEAR(Degrees(Altitude(Sun, start + x, site)), AstronomicalTwilightAltitude, degreesPerMinute / 30)
            << FormatClockTime(x);
    }
}

TEST(RiseSetSearch, UnknownKindFindsNothing)
{
    // Starts with values that look like events, so the test fails if the search returns without
    // writing to the result.
    RiseSet result{0.3, 0.7};
    RiseSetSearch(result, 5, MidnightUT(1, 1, 2000), Greenwich);
    EXPECT_EQ(result.rise, -1.0);
    EXPECT_EQ(result.set, -1.0);
}
