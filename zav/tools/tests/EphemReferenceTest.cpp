// Our night's events against PyEphem's, computed by tools/ephem/ephem_ref.py from the same definitions
// (geometric altitudes, the same reference altitudes). The budget of the method: nutation, aberration
// and the difference of universal and dynamical time are left out, the series are abridged and the
// search refines to a second. Grazing crossings move by minutes for a tiny change of altitude, and
// hourly sampling can miss two crossings inside one hour: their presence is not pinned. Slow crossings
// short of that, where the Sun only just reaches the altitude, are pinned to the minute.

#include <gtest/gtest.h>

#include "CNightEvents.h"
#include "DarknessReference.h"
#include "EphemReference.h"
#include "SlowCrossingReference.h"
#include "FixedZoneClock.h"
#include "ReferenceCsv.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

using namespace Ephemeris;

namespace {

constexpr double Minute = 1.0 / 1440.0;

struct Place {
    SiteSettings site;
    int day, month, year;
};

Place PlaceOf(const std::vector<std::string>& row)
{
    Place place;
    place.site.Latitude = std::atof(row[1].c_str());
    place.site.Longitude = std::atof(row[2].c_str());
    place.site.TimeZone = std::atof(row[3].c_str());
    place.site.DTS = std::atoi(row[4].c_str()) != 0;
    std::sscanf(row[5].c_str(), "%d-%d-%d", &place.year, &place.month, &place.day);
    return place;
}

double ToleranceDays(int kind, bool grazing)
{
    if (grazing)
        return 5 * Minute;
    return kind == MoonRiseSet ? 2 * Minute : 1 * Minute;
}

void ExpectEvent(double ours, double theirs, int kind, bool grazing, const std::string& what)
{
    if (grazing && (ours == -1.0) != (theirs == -1.0))
        return;
    if (theirs == -1.0) {
        EXPECT_EQ(ours, -1.0) << what << ": reference has no event";
        return;
    }
    ASSERT_NE(ours, -1.0) << what << ": reference has " << FormatClockTime(theirs);
    EXPECT_NEAR(ours, theirs, ToleranceDays(kind, grazing))
        << what << ": ours " << FormatClockTime(ours) << ", reference " << FormatClockTime(theirs);
}

// Clock times of fractions that may belong to consecutive dates.
double ClockDifferenceDays(double a, double b)
{
    double d = std::fabs(a - b);
    d -= std::floor(d);
    return std::min(d, 1.0 - d);
}

}

TEST(EphemReference, DayEventsAgreeWithPyEphem)
{
    auto rows = ParseCsv(EphemReferenceCsv);
    ASSERT_GT(rows.size(), 300u);
    std::map<std::string, RiseSet> computed;   // kind results of one site and date
    for (const auto& row : rows) {
        Place place = PlaceOf(row);
        CNightEvents events(place.site);
        int dayNumber = JulianDayNumber(place.day, place.month, place.year, Gregorian);
        RiseSet sun, astronomical, nautical, moon;
        std::string key = row[0] + " " + row[5];
        if (!computed.count(key + " 0")) {
            events.ComputeDay(dayNumber, sun, astronomical, nautical, moon);
            computed[key + " 0"] = sun;
            computed[key + " 1"] = moon;
            computed[key + " 3"] = nautical;
            computed[key + " 4"] = astronomical;
        }
        int kind = std::atoi(row[6].c_str());
        const RiseSet& ours = computed[key + " " + row[6]];
        std::string what = key + " kind " + row[6];
        ExpectEvent(ours.rise, std::atof(row[7].c_str()), kind, row[9] == "1", what + " rise");
        ExpectEvent(ours.set, std::atof(row[8].c_str()), kind, row[10] == "1", what + " set");
    }
}

TEST(EphemReference, DarknessWindowAgreesWithAnIndependentCount)
{
    auto rows = ParseCsv(DarknessReferenceCsv);
    ASSERT_GT(rows.size(), 50u);
    for (const auto& row : rows) {
        Place place = PlaceOf(row);
        FixedZoneClock clock(place.site.TimeZone + (place.site.DTS ? 1.0 : 0.0));
        CNightEvents events(place.site);
        events.SetLocalTimeConverter(clock);
        ASSERT_TRUE(events.ComputeNightEvents(clock.At(place.year, place.month, place.day, 12), false, false));
        std::string what = row[0] + " night of " + row[5];
        double start = std::atof(row[8].c_str());
        double end = std::atof(row[9].c_str());
        double hours = std::atof(row[10].c_str());
        if (start == -1.0) {
            EXPECT_EQ(events.m_DsdStart, -1.0) << what;
            EXPECT_EQ(events.m_DsdEnd, -1.0) << what;
            EXPECT_EQ(events.m_DsdHours, 0.0) << what;
            continue;
        }
        EXPECT_NEAR(events.m_DsdHours, hours, 0.05) << what;
        EXPECT_LT(ClockDifferenceDays(events.m_DsdStart, start), 2 * Minute)
            << what << ": start " << FormatClockTime(events.m_DsdStart) << ", reference " << FormatClockTime(start);
        EXPECT_LT(ClockDifferenceDays(events.m_DsdEnd, end), 2 * Minute)
            << what << ": end " << FormatClockTime(events.m_DsdEnd) << ", reference " << FormatClockTime(end);
    }
}

// Where the Sun only just reaches the altitude (-18.69 degrees at its lowest over Lake Superior on
// 2027-06-03) it crosses at a few hundredths of a degree a minute: a refinement that stops early is
// minutes off, though the hourly samples bracket the crossing well.
TEST(EphemReference, SlowCrossingsAgreeWithPyEphemToTheMinute)
{
    auto rows = ParseCsv(SlowCrossingReferenceCsv);
    ASSERT_GE(rows.size(), 3u);
    for (const auto& row : rows) {
        Place place = PlaceOf(row);
        CNightEvents events(place.site);
        RiseSet sun, astronomical, nautical, moon;
        events.ComputeDay(JulianDayNumber(place.day, place.month, place.year, Gregorian), sun, astronomical,
                          nautical, moon);
        const RiseSet& ours = std::atoi(row[6].c_str()) == AstronomicalTwilight ? astronomical : nautical;
        const std::string what = row[0] + " " + row[5] + " kind " + row[6];
        ExpectEvent(ours.rise, std::atof(row[7].c_str()), SunRiseSet, false, what + " rise");
        ExpectEvent(ours.set, std::atof(row[8].c_str()), SunRiseSet, false, what + " set");
    }
}
