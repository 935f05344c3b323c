/*
 * Checks how a night is put together: which dates it spans, which moonrise and moonset belong to
 * it, and which stretch of it is dark and moonless. The first tests set event times by hand or
 * call the choosing functions directly; the later ones run the whole computation for real sites
 * with a clock of known zone. Event times are fractions of a local day, with -1 for an event that
 * does not happen, so a time means little without its day number. A time converter has to be set
 * before a night is computed, and a present night keeps state that decides whether the next update
 * recomputes it.
 */
#include <gtest/gtest.h>

#include "CNightEvents.h"
#include "FixedZoneClock.h"

#include <cmath>

using namespace Ephemeris;

namespace {

// Turns a clock time into a fraction of a day, the unit of the event fields: 18:00 becomes 64800 /
// 86400 = 0.75.
double At(int hours, int minutes, int seconds = 0)
{
    return (hours * 3600 + minutes * 60 + seconds) / 86400.0;
}

SiteSettings GreenwichSite()
{
    return SiteSettings{51.4778, -0.0015, 0.0, false};
}

SiteSettings TromsoSite()
{
    return SiteSettings{69.6492, 18.9553, 1.0, false};
}

struct SyntheticNight {
    double moonRise, moonSet, astroDusk, astroDawn;
};

// Fills the record by hand and runs only the dark-window decision, so no ephemeris is involved.
// Day 100 is the night's first date and 101 its second; 0 is passed as the day of a missing event.
CNightEvents WithNight(const SyntheticNight& night, int riseDay = 100, int setDay = 101)
{
    CNightEvents events(GreenwichSite());
    events.m_FirstDayNumber = 100;
    events.m_MoonRise = night.moonRise;
    events.m_MoonSet = night.moonSet;
    events.m_MoonRiseDay = riseDay;
    events.m_MoonSetDay = setDay;
    events.m_AstroDusk = night.astroDusk;
    events.m_AstroDawn = night.astroDawn;
    events.DecideDarkWindow();
    return events;
}

}

TEST(DarkWindow, DecisionTable)
{
    struct Case {
        const char* what;
        SyntheticNight night;
        double start, end, hours;
    };
    // All rows keep the default days 100 and 101, yet a rise at 07:00 and a set at 15:00 count as
    // a Moon that is down all night. With both events present, the times of day therefore decide.
    // When the Moon is up only in the middle of the night, the longer dark part wins: for 23:00 to
    // 03:00 the evening offers 3 hours and the morning 2, so the window is 20:00 to 23:00. Without
    // an astronomical dusk or dawn there is no window.
    const Case cases[] = {
        {"moon up at dusk, sets before dawn", {At(18, 0), At(2, 0), At(20, 0), At(5, 0)},
         At(2, 0), At(5, 0), 3.0},
        {"moon rises in the night, up at dawn", {At(22, 0), At(8, 0), At(20, 0), At(5, 0)},
         At(20, 0), At(22, 0), 2.0},
        {"moon up all night", {At(18, 0), At(8, 0), At(20, 0), At(5, 0)}, -1, -1, 0.0},
        {"rises and sets inside the night, evening longer", {At(23, 0), At(3, 0), At(20, 0), At(5, 0)},
         At(20, 0), At(23, 0), 3.0},
        {"rises and sets inside the night, morning longer", {At(21, 0), At(1, 0), At(20, 0), At(5, 0)},
         At(1, 0), At(5, 0), 4.0},
        {"moon down all night", {At(7, 0), At(15, 0), At(20, 0), At(5, 0)}, At(20, 0), At(5, 0), 9.0},
        {"moon rises after midnight", {At(2, 0), At(14, 0), At(20, 0), At(5, 0)}, At(20, 0), At(2, 0), 6.0},
        {"moon sets in the evening", {At(10, 0), At(21, 0), At(20, 0), At(5, 0)}, At(21, 0), At(5, 0), 8.0},
        {"window 21:00 to 23:00", {At(23, 0), At(8, 0), At(21, 0), At(5, 0)}, At(21, 0), At(23, 0), 2.0},
        {"window 23:00 to 04:30", {At(18, 0), At(23, 0), At(20, 0), At(4, 30)}, At(23, 0), At(4, 30), 5.5},
        {"no astronomical dusk", {At(7, 0), At(15, 0), -1, At(5, 0)}, -1, -1, 0.0},
        {"no astronomical dawn", {At(7, 0), At(15, 0), At(20, 0), -1}, -1, -1, 0.0},
    };
    for (const Case& c : cases) {
        CNightEvents events = WithNight(c.night);
        EXPECT_NEAR(events.m_DsdStart, c.start, 1e-9) << c.what;
        EXPECT_NEAR(events.m_DsdEnd, c.end, 1e-9) << c.what;
        EXPECT_NEAR(events.m_DsdHours, c.hours, 1e-9) << c.what;
    }
}

TEST(DarkWindow, AMissingMoonEventStandsBeyondTheNightsEdge)
{
    struct Case {
        const char* what;
        SyntheticNight night;
        int riseDay, setDay;
        double start, end, hours;
    };
    // A missing rise is taken as before dusk and a missing set as after dawn. With a set at 01:00
    // and no rise, the Moon is up from dusk, which leaves 01:00 to 05:00, or 4 hours. With a rise
    // at 15:00 and no set, it stays up through the night and nothing is left.
    const Case cases[] = {
        {"sets in the night, no rise", {-1, At(1, 0), At(20, 0), At(5, 0)}, 0, 101, At(1, 0), At(5, 0), 4.0},
        {"set before dusk, no rise", {-1, At(16, 0), At(20, 0), At(5, 0)}, 0, 100, At(20, 0), At(5, 0), 9.0},
        {"set after dawn, no rise", {-1, At(9, 0), At(20, 0), At(5, 0)}, 0, 101, -1, -1, 0.0},
        {"rises in the night, no set", {At(23, 0), -1, At(20, 0), At(5, 0)}, 100, 0, At(20, 0), At(23, 0), 3.0},
        {"rose before dusk, no set", {At(15, 0), -1, At(20, 0), At(5, 0)}, 100, 0, -1, -1, 0.0},
        {"rises after dawn, no set", {At(10, 0), -1, At(20, 0), At(5, 0)}, 101, 0, At(20, 0), At(5, 0), 9.0},
    };
    for (const Case& c : cases) {
        CNightEvents events = WithNight(c.night, c.riseDay, c.setDay);
        EXPECT_NEAR(events.m_DsdStart, c.start, 1e-9) << c.what;
        EXPECT_NEAR(events.m_DsdEnd, c.end, 1e-9) << c.what;
        EXPECT_NEAR(events.m_DsdHours, c.hours, 1e-9) << c.what;
        EXPECT_GE(events.m_DsdHours, 0.0) << c.what;
    }
}

TEST(DarkWindow, LengthCountsHoursFromTheNoonBefore)
{
    // Counting from noon keeps a night in rising order across midnight: 21:00 is 9 hours and 04:30
    // is 16.5. Each value carries an extra half minute, which cancels out when one is subtracted
    // from another.
    EXPECT_NEAR(CNightEvents::HoursFromNoon(At(21, 0)), 9.0 + 0.5 / 60, 1e-9);
    EXPECT_NEAR(CNightEvents::HoursFromNoon(At(4, 30)), 16.5 + 0.5 / 60, 1e-9);
    EXPECT_NEAR(CNightEvents::EventHours(At(16, 1)), 16.0 + 1.5 / 60, 1e-9);
}

TEST(MoonChoice, NightOfAGivenDate)
{
    struct Case {
        const char* what;
        RiseSet day, next;
        NightMoon expected;
    };
    // The dates are numbered 1 and 2, so the last two values of a row show which date each event
    // was taken from. In the first row the set at 10:00 comes before the rise at 22:00 and so
    // ended the previous night; the set at 11:00 on date 2 replaces it. In the second row the rise
    // at 08:00 gives way to the one at 09:00 on date 2, while the set at 19:00 stays.
    const Case cases[] = {
        {"rise after set: rise today, set tomorrow", {At(22, 0), At(10, 0)}, {At(22, 50), At(11, 0)},
         {At(22, 0), At(11, 0), 1, 2}},
        {"morning rise before set: that rise was the night before's", {At(8, 0), At(19, 0)},
         {At(9, 0), At(20, 0)}, {At(9, 0), At(19, 0), 2, 1}},
        {"evening rise before set: both today", {At(20, 30), At(23, 0)}, {At(21, 40), -1},
         {At(20, 30), At(23, 0), 1, 1}},
        {"morning rise, none tomorrow: today's stays", {At(0, 10), At(11, 0)}, {-1, At(11, 50)},
         {At(0, 10), At(11, 0), 1, 1}},
        {"no rise today: tomorrow's rise", {-1, At(19, 0)}, {At(0, 30), At(20, 0)},
         {At(0, 30), At(19, 0), 2, 1}},
        {"no set today: rise today, set tomorrow", {At(23, 40), -1}, {-1, At(11, 0)},
         {At(23, 40), At(11, 0), 1, 2}},
    };
    for (const Case& c : cases) {
        NightMoon moon = CNightEvents::ChooseMoonOfDate(1, c.day, 2, c.next);
        EXPECT_EQ(moon.rise, c.expected.rise) << c.what;
        // Exact comparison is right here, because the chosen times are passed on without any
        // arithmetic.
        EXPECT_EQ(moon.set, c.expected.set) << c.what;
        EXPECT_EQ(moon.riseDay, c.expected.riseDay) << c.what;
        EXPECT_EQ(moon.setDay, c.expected.setDay) << c.what;
    }
}

TEST(MoonChoice, PresentNight)
{
    RiseSet upAtMidnight{At(21, 0), At(9, 0)};
    RiseSet downAtMidnight{At(9, 0), At(21, 0)};
    RiseSet next{At(21, 50), At(10, 0)};

    NightMoon began = CNightEvents::ChooseMoonBeganYesterday(1, upAtMidnight, 2, next);
    EXPECT_EQ(began.rise, At(21, 0));
    EXPECT_EQ(began.set, At(10, 0));
    EXPECT_EQ(began.setDay, 2);
    began = CNightEvents::ChooseMoonBeganYesterday(1, RiseSet{At(3, 0), At(15, 0)}, 2, next);
    EXPECT_EQ(began.rise, At(21, 50));   // yesterday morning's rise belonged to the night before
    EXPECT_EQ(began.set, At(15, 0));
    // Differs from the choice for a given date, where a missing rise is filled from the following
    // date.
    began = CNightEvents::ChooseMoonBeganYesterday(1, RiseSet{-1, At(9, 0)}, 2, next);
    EXPECT_EQ(began.rise, -1.0);   // no replacement from today
    EXPECT_EQ(began.set, At(9, 0));

    NightMoon tonight = CNightEvents::ChooseMoonBeginsTonight(1, upAtMidnight, 2, next);
    EXPECT_EQ(tonight.rise, At(21, 0));
    EXPECT_EQ(tonight.set, At(10, 0));
    tonight = CNightEvents::ChooseMoonBeginsTonight(1, downAtMidnight, 2, next);
    EXPECT_EQ(tonight.rise, At(21, 50));   // this morning's rise belonged to last night
    EXPECT_EQ(tonight.riseDay, 2);
    EXPECT_EQ(tonight.set, At(21, 0));
    // Here too the rise comes before the set, but it happens in the evening, so it belongs to
    // tonight and is kept.
    RiseSet eveningOnly{At(18, 0), At(23, 0)};
    tonight = CNightEvents::ChooseMoonBeginsTonight(1, eveningOnly, 2, next);
    EXPECT_EQ(tonight.rise, At(18, 0));
    EXPECT_EQ(tonight.riseDay, 1);
    // With both events missing, only the rise is taken from the next date; the set stays at -1.
    tonight = CNightEvents::ChooseMoonBeginsTonight(1, RiseSet{-1, -1}, 2, next);
    EXPECT_EQ(tonight.rise, At(21, 50));
    EXPECT_EQ(tonight.riseDay, 2);
    EXPECT_EQ(tonight.set, -1.0);
}

// The night's Moon taken from the sky: the rise a night sees is the next one after its dusk. The first
// date's rise, when it comes in the morning before that date's set, happened in the night before; the
// second date's rise, later by the Moon's daily delay, is the one this night sees. On 27 December 2024
// at Greenwich the first date's rise (04:55) would end the darkness more than an hour before the Moon
// comes up (06:11, after the astronomical dawn).
TEST(MoonChoice, AMorningRiseOfTheFirstDateBelongsToTheNightBefore)
{
    FixedZoneClock clock(0.0);
    CNightEvents events(GreenwichSite());
    events.SetLocalTimeConverter(clock);
    // The first flag is false to ask for the night of this date, where the present-night tests
    // pass true.
    ASSERT_TRUE(events.ComputeNightEvents(clock.At(2024, 12, 27, 12), false, false));
    const int day = JulianDayNumber(27, 12, 2024, Gregorian);
    RiseSet sun, astro, naut, moon;
    // Fetches the first date's raw events, to compare them with the ones chosen for the night.
    events.ComputeDay(day, sun, astro, naut, moon);
    // The waning Moon rose before dawn on the 27th and set in the afternoon.
    ASSERT_NE(moon.rise, -1.0);
    ASSERT_LT(moon.rise, moon.set);
    ASSERT_LT(CNightEvents::EventHours(moon.rise), CNightEvents::EventHours(astro.rise));

    // At that time of day in the night's own morning the Moon is still well below the horizon: it
    // rises only after the astronomical dawn, and the whole astronomical night is dark.
    const Site site = events.EphemerisSite();
    EXPECT_LT(Altitude(Moon, events.EventJD(day + 1, moon.rise), site), -5.0 * DegreesToRadians);
    EXPECT_EQ(events.m_MoonRiseDay, day + 1);
    EXPECT_GT(events.m_MoonRise, events.m_AstroDawn);
    // Ten minutes on either side of the stored rise the altitude changes sign, which confirms both
    // its time and its day.
    EXPECT_LT(Altitude(Moon, events.EventJD(day + 1, events.m_MoonRise - At(0, 10)), site), 0.0);
    EXPECT_GT(Altitude(Moon, events.EventJD(day + 1, events.m_MoonRise + At(0, 10)), site), 0.0);
    EXPECT_EQ(events.m_DsdStart, events.m_AstroDusk);
    EXPECT_EQ(events.m_DsdEnd, events.m_AstroDawn);
    // The Moon stays out of the way, so the window runs from dusk to dawn; 0.05 hours allows 3
    // minutes.
    EXPECT_NEAR(events.m_DsdHours, 12.0, 0.05);
}

TEST(UpcomingEvent, WithinAQuarterHourCountingThirtySecondsLate)
{
    FixedZoneClock clock(0.0);
    CNightEvents events(GreenwichSite());
    events.SetLocalTimeConverter(clock);
    // With half a minute added, 16:14 counts as 16:14:30 and lies within the quarter hour after
    // 16:00, while 16:15 counts as 16:15:30 and falls outside.
    events.m_SunSet = At(16, 14);
    std::int64_t now = clock.At(2024, 12, 21, 16, 0, 0);
    int code = 0;
    EXPECT_TRUE(events.FindUpcomingEvent(now, code));
    EXPECT_EQ(code, EventSunSet);

    events.m_SunSet = At(16, 15);
    EXPECT_FALSE(events.FindUpcomingEvent(now, code));

    // 15:59:31 counts as 16:00:01 and is still to come; two seconds earlier it counts as 15:59:59
    // and has passed.
    events.m_SunSet = At(15, 59, 31);
    EXPECT_TRUE(events.FindUpcomingEvent(now, code));
    events.m_SunSet = At(15, 59, 29);
    EXPECT_FALSE(events.FindUpcomingEvent(now, code));

    events.m_SunSet = -1;
    // Moonset at 16:05 is nearer, so a search for the earliest event would give a different code.
    events.m_MoonSet = At(16, 5);
    events.m_NautDusk = At(16, 10);
    EXPECT_TRUE(events.FindUpcomingEvent(now, code));
    EXPECT_EQ(code, EventNauticalDusk);   // dusk comes first in the search order
}

// Gives each test a record for Greenwich and a clock at UT. The clock is declared first, so it is
// destroyed after the record that was handed it.
class PresentNight : public ::testing::Test {
protected:
    FixedZoneClock clock{0.0};
    CNightEvents events{GreenwichSite()};

    void SetUp() override { events.SetLocalTimeConverter(clock); }

    // Turns a stored instant into a day of the month on the test's clock. The zeroed structure
    // would give 0, which is no day of any month, if the conversion filled in nothing.
    int LocalDay(std::int64_t t) const
    {
        std::tm local{};
        clock.ToLocal(t, local);
        return local.tm_mday;
    }
};

TEST_F(PresentNight, BeforeSunriseShowsTheNightThatBeganYesterday)
{
    ASSERT_TRUE(events.ComputeNightEvents(clock.At(2024, 12, 21, 3, 0), true, false));
    EXPECT_EQ(LocalDay(events.m_FirstDay), 20);
    EXPECT_EQ(LocalDay(events.m_SecondDay), 21);
    EXPECT_EQ(events.m_FirstDay, clock.At(2024, 12, 20));
    EXPECT_EQ(FormatClockTime(events.m_SunRise), "08:03");
    // A finished computation clears the flag, so later updates can keep this night until its
    // closing sunrise.
    EXPECT_EQ(events.m_FullCompute, 0);
    int today = JulianDayNumber(21, 12, 2024, Gregorian);
    // The next recomputation is due at the sunrise that ends the night, which falls on the second
    // date.
    EXPECT_NEAR(events.m_RecomputeJD, events.EventJD(today, events.m_SunRise), 1e-9);
}

TEST_F(PresentNight, AfterSunriseShowsTheNightThatBeginsThisEvening)
{
    ASSERT_TRUE(events.ComputeNightEvents(clock.At(2024, 12, 21, 9, 0), true, false));
    EXPECT_EQ(LocalDay(events.m_FirstDay), 21);
    EXPECT_EQ(LocalDay(events.m_SecondDay), 22);
    EXPECT_EQ(FormatClockTime(events.m_SunSet), "15:53");
    EXPECT_EQ(FormatClockTime(events.m_AstroDusk), "17:58");
    EXPECT_EQ(FormatClockTime(events.m_MoonRise), "22:57");
    // Darkness lasts from astronomical dusk at 17:58 until moonrise at 22:57, just under 5 hours.
    EXPECT_NEAR(events.m_DsdHours, 4.99, 0.05);
    EXPECT_GT(events.m_IllumAtMoonRise, 0.5);
    EXPECT_GT(events.m_AgeNow, 0.0);
}

TEST_F(PresentNight, PeriodicUpdateMovesOnOnlyAfterTheClosingSunrise)
{
    ASSERT_TRUE(events.ComputeNightEvents(clock.At(2024, 12, 21, 3, 0), true, false));
    double recompute = events.m_RecomputeJD;
    double illumination = events.m_IllumNow;

    // 07:00 is still before the closing sunrise at 08:03, so without the last flag even the
    // present Moon's values stay exactly as they were.
    ASSERT_TRUE(events.ComputeNightEvents(clock.At(2024, 12, 21, 7, 0), true, false));
    EXPECT_EQ(LocalDay(events.m_FirstDay), 20);
    EXPECT_EQ(events.m_RecomputeJD, recompute);
    EXPECT_EQ(events.m_IllumNow, illumination);

    // The last flag refreshes the present Moon only; the night shown remains the one that began on
    // the 20th.
    ASSERT_TRUE(events.ComputeNightEvents(clock.At(2024, 12, 21, 7, 0), true, true));
    EXPECT_NE(events.m_IllumNow, illumination);   // the present moment moved on four hours
    EXPECT_EQ(LocalDay(events.m_FirstDay), 20);

    // Sunrise has passed, so the update moves on to the coming night and sets a new recompute time
    // about a day later. The margin of 0.9 leaves room for the daily shift of sunrise.
    ASSERT_TRUE(events.ComputeNightEvents(clock.At(2024, 12, 21, 8, 10), true, false));
    EXPECT_EQ(LocalDay(events.m_FirstDay), 21);
    EXPECT_GT(events.m_RecomputeJD, recompute + 0.9);
}

TEST_F(PresentNight, WithoutAClosingSunriseEveryUpdateComputesTheNightAfresh)
{
    FixedZoneClock tromsoClock(1.0);
    CNightEvents midsummer(TromsoSite());
    midsummer.SetLocalTimeConverter(tromsoClock);
    ASSERT_TRUE(midsummer.ComputeNightEvents(tromsoClock.At(2024, 6, 21, 14, 0), true, false));
    EXPECT_EQ(midsummer.m_SunRise, -1.0);
    EXPECT_EQ(midsummer.m_SunSet, -1.0);
    // The closing sunrise's time with no sunrise: a day before the second date's midnight.
    int today = JulianDayNumber(21, 6, 2024, Gregorian);
    // The missing sunrise enters as -1, so the second date's midnight minus one day gives the
    // first date's midnight. At 14:00 that moment is already 14 hours past, which makes every
    // update that day due for a recomputation.
    EXPECT_NEAR(midsummer.m_RecomputeJD, midsummer.MidnightJD(today), 1e-9);

    // An update without asking for the present Moon still refreshes it: the night was recomputed.
    const double illumination = midsummer.m_IllumNow;
    ASSERT_TRUE(midsummer.ComputeNightEvents(tromsoClock.At(2024, 6, 21, 20, 0), true, false));
    EXPECT_EQ(midsummer.m_FullCompute, 0);
    EXPECT_NE(midsummer.m_IllumNow, illumination);

    // The next day's update shows the next day's night.
    ASSERT_TRUE(midsummer.ComputeNightEvents(tromsoClock.At(2024, 6, 22, 12, 1), true, false));
    EXPECT_EQ(midsummer.m_FirstDay, tromsoClock.At(2024, 6, 22));
    EXPECT_NEAR(midsummer.m_RecomputeJD, midsummer.MidnightJD(today + 1), 1e-9);
}

TEST(NightOfDate, SitesWithoutAstronomicalNightHaveNoWindow)
{
    struct Case { const char* what; SiteSettings site; int month; };
    // At Greenwich the midsummer Sun sinks only about 15 degrees below the horizon, short of the
    // 18 that astronomical night needs; at Tromso it does not set at all.
    const Case cases[] = {
        {"Greenwich midsummer", GreenwichSite(), 6},
        {"Tromso midnight sun", TromsoSite(), 6},
    };
    for (const Case& c : cases) {
        // The clock takes the site's own zone, so that calendar dates and event times refer to the
        // same local day.
        FixedZoneClock clock(c.site.TimeZone);
        CNightEvents events(c.site);
        events.SetLocalTimeConverter(clock);
        ASSERT_TRUE(events.ComputeNightEvents(clock.At(2024, c.month, 21, 12), false, false));
        EXPECT_EQ(events.m_AstroDusk, -1.0) << c.what;
        EXPECT_EQ(events.m_AstroDawn, -1.0) << c.what;
        EXPECT_EQ(events.m_DsdStart, -1.0) << c.what;
        EXPECT_EQ(events.m_DsdEnd, -1.0) << c.what;
        EXPECT_EQ(events.m_DsdHours, 0.0) << c.what;
    }
}

// Near the winter solstice the Sun stays about 3 degrees below the horizon at noon, so it neither
// rises nor sets, yet it still crosses the twilight limits. The dark window depends on
// astronomical dusk and dawn and so exists without a sunset.
TEST(NightOfDate, PolarNightHasTwilightButNoSun)
{
    FixedZoneClock clock(1.0);
    CNightEvents events(TromsoSite());
    events.SetLocalTimeConverter(clock);
    ASSERT_TRUE(events.ComputeNightEvents(clock.At(2024, 12, 21, 12), false, false));
    EXPECT_EQ(events.m_SunSet, -1.0);
    EXPECT_EQ(events.m_SunRise, -1.0);
    EXPECT_EQ(FormatClockTime(events.m_NautDusk), "15:38");
    EXPECT_EQ(FormatClockTime(events.m_AstroDusk), "16:56");
    EXPECT_GT(events.m_DsdHours, 0.0);
}

TEST(NightOfDate, DatesStayConsecutiveAcrossADaylightSavingChange)
{
    // Clocks go forward at 01:00 UT on 31 March 2024.
    FixedZoneClock standard(0.0);
    FixedZoneClock clock(0.0, standard.At(2024, 3, 31, 1, 0));
    CNightEvents events(GreenwichSite());
    events.SetLocalTimeConverter(clock);
    // Adding 24 hours to 23:30 would give 00:30 on 1 April by the advanced clock and skip the
    // 31st, so the second date has to come from the calendar.
    ASSERT_TRUE(events.ComputeNightEvents(clock.At(2024, 3, 30, 23, 30), false, false));
    std::tm second{};
    clock.ToLocal(events.m_SecondDay, second);
    EXPECT_EQ(second.tm_mday, 31);
    // Months in std::tm count from 0, so 2 is March.
    EXPECT_EQ(second.tm_mon, 2);

    // 03:30 is before sunrise, so the night that began on the 30th is wanted; stepping back must
    // also cross the 23-hour day correctly.
    ASSERT_TRUE(events.ComputeNightEvents(clock.At(2024, 3, 31, 3, 30), true, false));
    std::tm first{};
    clock.ToLocal(events.m_FirstDay, first);
    clock.ToLocal(events.m_SecondDay, second);
    EXPECT_EQ(first.tm_mday, 30);
    EXPECT_EQ(second.tm_mday, 31);
}

// The date is needed before anything else, so a failed conversion must return false with no field
// touched. The flag stays at 1, and the next successful call still computes the whole night.
TEST(NightOfDate, ATimeWithoutALocalDateLeavesTheRecordAlone)
{
    class NoClock : public CLocalTimeConverter {
    public:
        bool ToLocal(std::int64_t, std::tm&) const override { return false; }
    } noClock;
    CNightEvents events(GreenwichSite());
    events.SetLocalTimeConverter(noClock);
    // A recognisable value, to show that the failed call did not overwrite it.
    events.m_SunSet = 0.7;
    EXPECT_FALSE(events.ComputeNightEvents(0, true, false));
    EXPECT_EQ(events.m_SunSet, 0.7);
    EXPECT_EQ(events.m_FullCompute, 1);
    int code = 0;
    // The search for upcoming events needs the local time as well, and reports none when it cannot
    // get it.
    EXPECT_FALSE(events.FindUpcomingEvent(0, code));
}
