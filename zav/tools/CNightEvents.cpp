/*
 * Works out the events of one night from rise and set searches on two consecutive dates, then
 * finds the stretch of astronomical night without the Moon. ComputeNightEvents turns the time into
 * a local date and fills the record through ComputeNightOfDate or ComputePresentNight. Both pair
 * one date's evening with the next date's morning and pass a chosen rise and set to SetMoon.
 * DecideDarkWindow must come last because it reads the stored fields. Between calls, m_FullCompute
 * and m_RecomputeJD decide whether the present night is searched again.
 */
#include "CNightEvents.h"

#include "CMoonElements.h"

#include <cmath>

using namespace Ephemeris;

namespace {

constexpr double QuarterHour = 0.25;
constexpr int SecondsPerHour = 3600;

// The member pointer lets FindUpcomingEvent walk the fields in table order on whichever object it
// is called for.
struct EventRef {
    int code;
    double CNightEvents::*field;
};

// The order in which an upcoming event is looked for.
const EventRef UpcomingOrder[] = {
    {EventSunRise, &CNightEvents::m_SunRise},     {EventNauticalDawn, &CNightEvents::m_NautDawn},
    {EventAstronomicalDawn, &CNightEvents::m_AstroDawn}, {EventMoonRise, &CNightEvents::m_MoonRise},
    {EventSunSet, &CNightEvents::m_SunSet},       {EventNauticalDusk, &CNightEvents::m_NautDusk},
    {EventAstronomicalDusk, &CNightEvents::m_AstroDusk}, {EventMoonSet, &CNightEvents::m_MoonSet},
};

// A rise in the morning of the night's first date, followed by that date's set, happened in the night
// before: the rise this night sees is the second date's (when it has one). Taking the first date's
// rise would end the darkness up to an hour and more early and show a moonrise of the day before.
void SkipRiseOfTheNightBefore(NightMoon& chosen, int secondDay, const RiseSet& secondMoon)
{
    // Nothing changes when there is no rise, when the rise is already the second date's, or when
    // the second date has none to offer.
    if (chosen.rise == -1.0 || chosen.riseDay == secondDay || secondMoon.rise == -1.0)
        return;
    // A rise after noon belongs to this evening, and a set before the rise, or missing, means the
    // Moon did not complete its pass that date. A rise at 0.25 with a set at 0.80 does get
    // replaced by the second date's rise.
    if (CNightEvents::EventHours(chosen.rise) > 12.0 || chosen.set < chosen.rise)
        return;
    chosen.rise = secondMoon.rise;
    chosen.riseDay = secondDay;
}

int DayNumberOf(const std::tm& local)
{
    // std::tm counts months from 0 and years from 1900, hence the two corrections; LocalTimeOfDay
    // undoes them.
    return JulianDayNumber(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, Gregorian);
}

double TimeOfDayFraction(const std::tm& local)
{
    return (local.tm_hour + local.tm_min / 60.0 + local.tm_sec / 3600.0) / HoursPerDay;
}

}

CNightEvents::CNightEvents()
{
    // The default settings go through the same conversion to radians as configured ones, replacing
    // the zeros of the field initializers.
    LoadSite(SiteSettings{});
}

CNightEvents::CNightEvents(const SiteSettings& site)
{
    LoadSite(site);
}

void CNightEvents::LoadSite(const SiteSettings& site)
{
    // Only the site fields change here. Events already stored still belong to the previous site
    // until the night is computed again, which for the present night needs m_FullCompute set.
    m_SiteLongitude = site.Longitude * DegreesToRadians;
    m_SiteLatitude = site.Latitude * DegreesToRadians;
    m_SiteTimeZone = site.TimeZone;
    m_SiteDts = site.DTS ? 1 : 0;
}

double CNightEvents::Offset() const
{
    return (m_SiteTimeZone + (m_SiteDts ? 1.0 : 0.0)) / HoursPerDay;
}

double CNightEvents::MidnightJD(int dayNumber) const
{
    // A whole Julian date falls at noon, so the midnight before it is half a day less. A clock
    // ahead of universal time reaches midnight sooner: for N = 2451545 and two hours ahead this
    // gives about 2451544.4167.
    return dayNumber - 0.5 - Offset();
}

double CNightEvents::EventJD(int dayNumber, double dayFraction) const
{
    return MidnightJD(dayNumber) + dayFraction;
}

Site CNightEvents::EphemerisSite() const
{
    return Site{m_SiteLongitude, m_SiteLatitude};
}

void CNightEvents::ComputeDay(int dayNumber, RiseSet& sun, RiseSet& astronomical, RiseSet& nautical,
                              RiseSet& moon) const
{
    // The order here fixes which result goes to which output below, so both must change together.
    static const int Kinds[4] = {SunRiseSet, AstronomicalTwilight, NauticalTwilight, MoonRiseSet};
    RiseSet results[4];
    RiseSetSearch(results, Kinds, 4, MidnightJD(dayNumber), EphemerisSite());
    sun = results[0];
    astronomical = results[1];
    nautical = results[2];
    moon = results[3];
}

NightMoon CNightEvents::ChooseMoonOfDate(int day, const RiseSet& moon, int nextDay, const RiseSet& nextMoon)
{
    NightMoon chosen;
    // A missing event is -1, so this also holds when the Moon rises and has no set that date. A
    // rise at 0.75 and a set at 0.30 keep the rise and take the set from the next date.
    if (moon.rise > moon.set) {
        // Up at the end of the date: it rose that day and sets on the next.
        chosen = {moon.rise, nextMoon.set, day, nextDay};
    } else {
        // A missing event is looked for on the next date, and its day number moves with it,
        // because the fraction means nothing without the right midnight. If that date has none
        // either, -1 remains.
        chosen.rise = moon.rise != -1.0 ? moon.rise : nextMoon.rise;
        chosen.riseDay = moon.rise != -1.0 ? day : nextDay;
        chosen.set = moon.set != -1.0 ? moon.set : nextMoon.set;
        chosen.setDay = moon.set != -1.0 ? day : nextDay;
        SkipRiseOfTheNightBefore(chosen, nextDay, nextMoon);
    }
    return chosen;
}

NightMoon CNightEvents::ChooseMoonBeganYesterday(int yesterday, const RiseSet& yesterdayMoon, int today,
                                                 const RiseSet& todayMoon)
{
    if (yesterdayMoon.rise > yesterdayMoon.set)
        return {yesterdayMoon.rise, todayMoon.set, yesterday, today};
    // A rise or set missing yesterday stays -1 here, which sends DecideDarkWindow to
    // DecideWithMissingMoonEvent.
    NightMoon chosen{yesterdayMoon.rise, yesterdayMoon.set, yesterday, yesterday};
    SkipRiseOfTheNightBefore(chosen, today, todayMoon);
    return chosen;
}

NightMoon CNightEvents::ChooseMoonBeginsTonight(int today, const RiseSet& todayMoon, int tomorrow,
                                                const RiseSet& tomorrowMoon)
{
    if (todayMoon.set < todayMoon.rise)
        return {todayMoon.rise, tomorrowMoon.set, today, tomorrow};
    NightMoon chosen{todayMoon.rise, todayMoon.set, today, today};
    // A set cannot be the lone missing event at this point: a rise without a set has already
    // returned above.
    if (todayMoon.rise == -1.0) {
        chosen.rise = tomorrowMoon.rise;
        chosen.riseDay = tomorrow;
    }
    // Has no effect when the rise was just taken from tomorrow, because its day number already
    // matches.
    SkipRiseOfTheNightBefore(chosen, tomorrow, tomorrowMoon);
    return chosen;
}

double CNightEvents::EventHours(double dayFraction)
{
    // 0.75 gives (1080 + 0.5) / 60, about 18.008 hours. Callers test for -1 first, since it would
    // come out as an ordinary negative number.
    return (1440.0 * dayFraction + 0.5) / 60.0;
}

double CNightEvents::HoursFromNoon(double dayFraction)
{
    double h = EventHours(dayFraction);
    // Puts evening and morning on one rising scale: 22:00 becomes about 10 and 02:00 about 14, so
    // their difference is the 4 hours between them. The added half minute cancels out.
    return h > 12.0 ? h - 12.0 : h + 12.0;
}

bool CNightEvents::ComputeNightEvents(std::int64_t t, bool current, bool withMoonNow)
{
    std::tm local{};
    // Leaving before the first assignment keeps the earlier night intact when the conversion
    // fails.
    if (!m_LocalTime->ToLocal(t, local))
        return false;
    int today = DayNumberOf(local);
    if (!current) {
        ComputeNightOfDate(t, today);
    } else {
        double timeOfDay = TimeOfDayFraction(local);
        double now = MidnightJD(today) + timeOfDay;
        // m_FullCompute starts at 1, so the first present-night call always searches. Later calls
        // do so once the closing sunrise has been reached.
        if (!m_FullCompute && now >= m_RecomputeJD)
            m_FullCompute = 1;
        if (m_FullCompute)
            ComputePresentNight(today, now, timeOfDay);
        else if (withMoonNow)
            SetMoonNow(now);
    }
    // Runs even when no search was made; the same stored events give the same window again.
    DecideDarkWindow();
    return true;
}

void CNightEvents::ComputeNightOfDate(std::int64_t t, int day)
{
    // Dusks and sunset come from the given date, dawns and sunrise from the one after, so the
    // stored fractions count from two different midnights.
    int nextDay = day + 1;
    RiseSet sun, astro, naut, moon, nextSun, nextAstro, nextNaut, nextMoon;
    ComputeDay(day, sun, astro, naut, moon);
    ComputeDay(nextDay, nextSun, nextAstro, nextNaut, nextMoon);
    m_FirstDay = t;
    m_SecondDay = LocalTimeOfDay(nextDay, 12);
    m_FirstDayNumber = day;
    m_SunSet = sun.set;
    m_NautDusk = naut.set;
    m_AstroDusk = astro.set;
    m_SunRise = nextSun.rise;
    m_NautDawn = nextNaut.rise;
    m_AstroDawn = nextAstro.rise;
    SetMoon(ChooseMoonOfDate(day, moon, nextDay, nextMoon));
    m_FullCompute = 0;
}

void CNightEvents::ComputePresentNight(int today, double now, double timeOfDay)
{
    RiseSet sun, astro, naut, moon;
    ComputeDay(today, sun, astro, naut, moon);
    // A missing sunrise is -1 and never exceeds the time of day, so such a date takes the other
    // branch. At 03:00 (0.125) with sunrise at 0.27, the night is the one from yesterday.
    if (sun.rise > timeOfDay) {
        // Before today's sunrise: the night under way began yesterday evening.
        int yesterday = today - 1;
        RiseSet lastSun, lastAstro, lastNaut, lastMoon;
        ComputeDay(yesterday, lastSun, lastAstro, lastNaut, lastMoon);
        m_SunRise = sun.rise;
        m_AstroDawn = astro.rise;
        m_NautDawn = naut.rise;
        m_SunSet = lastSun.set;
        m_AstroDusk = lastAstro.set;
        m_NautDusk = lastNaut.set;
        m_FirstDay = LocalTimeOfDay(yesterday, 0);
        m_SecondDay = LocalTimeOfDay(today, 0);
        m_FirstDayNumber = yesterday;
        // Today's sunrise ends this night, so the first update at or after it moves on to the
        // coming evening.
        m_RecomputeJD = EventJD(today, sun.rise);
        SetMoon(ChooseMoonBeganYesterday(yesterday, lastMoon, today, moon));
    } else {
        int tomorrow = today + 1;
        RiseSet nextSun, nextAstro, nextNaut, nextMoon;
        ComputeDay(tomorrow, nextSun, nextAstro, nextNaut, nextMoon);
        m_SunSet = sun.set;
        m_AstroDusk = astro.set;
        m_NautDusk = naut.set;
        m_SunRise = nextSun.rise;
        m_AstroDawn = nextAstro.rise;
        m_NautDawn = nextNaut.rise;
        m_FirstDay = LocalTimeOfDay(today, 0);
        m_SecondDay = LocalTimeOfDay(tomorrow, 0);
        m_FirstDayNumber = today;
        SetMoon(ChooseMoonBeginsTonight(today, moon, tomorrow, nextMoon));
        // Without a closing sunrise (polar day or night) this lies a day before it, at today's local
        // midnight: every update computes the night afresh, so the night moves on with the date.
        m_RecomputeJD = EventJD(tomorrow, nextSun.rise);
    }
    SetMoonNow(now);
    m_FullCompute = 0;
}

void CNightEvents::SetMoon(const NightMoon& moon)
{
    m_MoonRiseDay = moon.riseDay;
    m_MoonSetDay = moon.setDay;
    m_MoonRise = moon.rise;
    m_MoonSet = moon.set;
    // Cleared first, so an event that does not occur leaves -1 and not the previous night's
    // figures.
    m_AgeAtMoonSet = m_IllumAtMoonSet = m_AgeAtMoonRise = m_IllumAtMoonRise = -1.0;
    CMoonElements record;
    if (moon.set != -1.0) {
        // The fraction must be joined to the midnight of its own date. InitMoonElements resets the
        // record, so one record can serve both events.
        InitMoonElements(record, EventJD(moon.setDay, moon.set));
        m_AgeAtMoonSet = MoonAgeDays(record);
        m_IllumAtMoonSet = MoonIllumination(record);
    }
    if (moon.rise != -1.0) {
        InitMoonElements(record, EventJD(moon.riseDay, moon.rise));
        m_AgeAtMoonRise = MoonAgeDays(record);
        m_IllumAtMoonRise = MoonIllumination(record);
    }
}

void CNightEvents::SetMoonNow(double now)
{
    CMoonElements record;
    InitMoonElements(record, now);
    m_AgeNow = MoonAgeDays(record);
    m_IllumNow = MoonIllumination(record);
}

std::int64_t CNightEvents::LocalTimeOfDay(int dayNumber, int hour) const
{
    std::tm local{};
    int day, month, year;
    DayNumberToDate(dayNumber, day, month, year);
    local.tm_mday = day;
    local.tm_mon = month - 1;
    local.tm_year = year - 1900;
    local.tm_hour = hour;
    // A negative value leaves it to the conversion to find out whether daylight saving applies, as
    // mktime does.
    local.tm_isdst = -1;
    return m_LocalTime->FromLocal(local);
}

bool CNightEvents::FindUpcomingEvent(std::int64_t t, int& eventCode) const
{
    std::tm local{};
    if (!m_LocalTime->ToLocal(t, local))
        return false;
    double hoursNow = local.tm_hour + local.tm_min / 60.0 + local.tm_sec / static_cast<double>(SecondsPerHour);
    // The first match in table order wins, even if another event is nearer. With sunset at 0.75
    // and the clock at 17:50, it is 0.175 hours ahead and is reported.
    for (const EventRef& event : UpcomingOrder) {
        double x = this->*event.field;
        if (x == -1.0)
            continue;
        // The event side carries the extra half minute and the clock side does not, so an event
        // still counts as ahead until 30 seconds after its time.
        double ahead = EventHours(x) - hoursNow;
        if (ahead >= 0.0 && ahead <= QuarterHour) {
            eventCode = event.code;
            return true;
        }
    }
    return false;
}

void CNightEvents::SetWindow(double start, double end, double hours)
{
    m_DsdStart = start;
    m_DsdEnd = end;
    m_DsdHours = hours > 0.0 ? hours : 0.0;
}

void CNightEvents::DecideDarkWindow()
{
    const double MR = m_MoonRise, MS = m_MoonSet, AE = m_AstroDusk, AD = m_AstroDawn;
    // Clearing the window first makes each early return below mean that there is no dark time.
    SetWindow(-1.0, -1.0, 0.0);
    // Without both astronomical dusk and dawn there is no fully dark stretch to measure.
    if (AE == -1.0 || AD == -1.0)
        return;
    if (MR == -1.0 || MS == -1.0) {
        DecideWithMissingMoonEvent();
        return;
    }
    auto window = [this](double start, double end) {
        SetWindow(start, end, HoursFromNoon(end) - HoursFromNoon(start));
    };
    // Fractions are compared directly in the cases below, which works because dusk is compared
    // with the evening event and dawn with the morning one.
    if (EventHours(MR) > EventHours(MS)) {
        // The Moon rises in the evening and sets the next morning.
        if (AE > MR && AD > MS) {
            // Up at dusk, down before dawn. With the set at 0.10 and dawn at 0.20 the window lasts
            // 2.4 hours.
            window(MS, AD);
        } else if (AE < MR && AD < MS) {
            // Down at dusk, then up until after dawn, so the darkness ends at moonrise.
            window(AE, MR);
        } else if (AE < MR && AD > MS) {
            // Rises and sets inside the night: two dark stretches; the longer one is the window.
            double evening = HoursFromNoon(MR) - HoursFromNoon(AE);
            double morning = HoursFromNoon(AD) - HoursFromNoon(MS);
            if (evening >= morning)
                window(AE, MR);
            else
                window(MS, AD);
        }
        // If none of the cases matched, the Moon covers the whole night and the cleared window
        // stands.
        return;
    }
    // Here the rise has the smaller clock time: the Moon sets around the evening and rises around
    // the morning. The four cases ask whether the set comes after dusk and whether the rise comes
    // before dawn, each trimming its end of the night.
    if (AD < MR && AE > MS)
        window(AE, AD);
    else if (AD > MR && AE > MS)
        window(AE, MR);
    else if (AE < MS && AD < MR)
        window(MS, AD);
    else
        window(MS, MR);
}

double CNightEvents::HoursAfterFirstNoon(int dayNumber, double dayFraction) const
{
    // The day number separates the dates, so no guess from morning or evening is needed: 0.80 on
    // the first date gives 7.2 hours and 0.20 on the second gives 16.8.
    return (dayNumber - m_FirstDayNumber + dayFraction) * HoursPerDay - 12.0;
}

// A missing rise or set never enters the comparisons as -1: the Moon's state is placed on the true
// time line of the night instead, with a missing event standing beyond the night's edge.
void CNightEvents::DecideWithMissingMoonEvent()
{
    double dusk = HoursAfterFirstNoon(m_FirstDayNumber, m_AstroDusk);
    double dawn = HoursAfterFirstNoon(m_FirstDayNumber + 1, m_AstroDawn);
    if (m_MoonRise == -1.0 && m_MoonSet == -1.0) {
        // No Moon event at all: the Moon is up or down through the whole night.
        double altitude = Altitude(Moon, EventJD(m_FirstDayNumber, m_AstroDusk), EphemerisSite());
        // With no crossing of the horizon all night, the altitude at dusk holds for the whole
        // night as up or down. If the Moon is up, the window stays empty.
        if (altitude < MoonAltitude * DegreesToRadians)
            SetWindow(m_AstroDusk, m_AstroDawn, dawn - dusk);
        return;
    }
    if (m_MoonRise == -1.0) {
        // The Moon sets and does not rise again before the night ends.
        double set = HoursAfterFirstNoon(m_MoonSetDay, m_MoonSet);
        // A set at or after dawn leaves no dark time. One before dusk leaves the whole night dark;
        // one between starts the window at moonset.
        if (set < dawn) {
            if (set > dusk)
                SetWindow(m_MoonSet, m_AstroDawn, dawn - set);
            else
                SetWindow(m_AstroDusk, m_AstroDawn, dawn - dusk);
        }
        return;
    }
    // The Moon rises and does not set again before the night ends.
    double rise = HoursAfterFirstNoon(m_MoonRiseDay, m_MoonRise);
    // A rise at or before dusk means the Moon is up all night. With dusk at 7.2 hours and the rise
    // at 15.6, the window lasts 8.4 hours.
    if (rise > dusk) {
        if (rise < dawn)
            SetWindow(m_AstroDusk, m_MoonRise, rise - dusk);
        else
            SetWindow(m_AstroDusk, m_AstroDawn, dawn - dusk);
    }
}
