#pragma once
// One night at the configured site: sunset, nautical and astronomical dusk of the first date; the
// dawns and sunrise of the second; the Moon's rise and set chosen for the night with its lit fraction
// and age; and the deep-sky-darkness window, the part of the astronomical night with the Moon down.
//
// Times of the night are fractions of a day after the local midnight of the date on which each event
// was searched, -1 when the event does not occur. The local midnight of the date with day number N is
// the Julian date N - 0.5 - offset, offset = (time zone + daylight saving hour) / 24.
//
// How the present night is kept (the clock's case): the first computation finds the night that is
// under way or begins this evening and remembers the Julian date of the sunrise that closes it; the
// periodic update costs one comparison until that sunrise has passed, then computes the next night.

#include "CLocalTimeConverter.h"
#include "Ephemeris.h"

#include <cstdint>

// The site as the configuration holds it: degrees (longitude positive east) and hours ahead of UT.
struct SiteSettings {
    double Latitude = 51.4778;
    double Longitude = -0.0015;
    double TimeZone = 0.0;
    bool DTS = false;
};

// The Moon's rise and set chosen for a night, each with the day number of the date that gave it.
struct NightMoon {
    double rise = -1.0;
    double set = -1.0;
    int riseDay = 0;
    int setDay = 0;
};

enum NightEventCode {
    EventSunRise = 1, EventNauticalDawn = 2, EventAstronomicalDawn = 3, EventMoonRise = 4,
    EventSunSet = 5, EventNauticalDusk = 6, EventAstronomicalDusk = 7, EventMoonSet = 8
};

class CNightEvents {
public:
    double m_SiteLongitude = 0.0;     // radians, positive east (with the latitude: the ephemeris site)
    double m_SiteLatitude = 0.0;      // radians
    double m_SiteTimeZone = 0.0;      // hours ahead of universal time
    std::uint8_t m_SiteDts = 0;       // daylight saving in effect: one hour more
    std::uint8_t m_FullCompute = 1;   // the next present-night computation starts from scratch
    double m_IllumAtMoonRise = 0.0, m_IllumAtMoonSet = 0.0;   // 0..1, -1 when not computable
    double m_AgeAtMoonRise = 0.0, m_AgeAtMoonSet = 0.0;       // days, -1 when not computable
    double m_RecomputeJD = 0.0;       // once the present time passes it, the next night is computed
    double m_IllumNow = 0.0, m_AgeNow = 0.0;
    double m_DsdHours = 0.0;
    double m_DsdStart = -1.0, m_DsdEnd = -1.0;
    double m_SunRise = -1.0;          // second date
    double m_SunSet = -1.0;           // first date
    double m_MoonRise = -1.0, m_MoonSet = -1.0;
    double m_AstroDawn = -1.0;        // second date
    double m_AstroDusk = -1.0;        // first date
    double m_NautDawn = -1.0;         // second date
    double m_NautDusk = -1.0;         // first date
    std::int64_t m_FirstDay = 0, m_SecondDay = 0;   // time values on the night's two local dates
    int m_FirstDayNumber = 0;         // day number of the date whose evening begins the night
    int m_MoonRiseDay = 0, m_MoonSetDay = 0;   // day numbers of the dates that gave the Moon's events

    CNightEvents();
    explicit CNightEvents(const SiteSettings& site);

    void LoadSite(const SiteSettings& site);
    // The clock reads local dates and times through this converter (borrowed; the C library's by default).
    void SetLocalTimeConverter(const CLocalTimeConverter& converter) { m_LocalTime = &converter; }

    // Offset of the site's civil clock from universal time, days.
    double Offset() const;
    double MidnightJD(int dayNumber) const;
    double EventJD(int dayNumber, double dayFraction) const;
    Ephemeris::Site EphemerisSite() const;

    // The rise/set searches of the date with day number N: Sun, astronomical, nautical and Moon pairs.
    void ComputeDay(int dayNumber, Ephemeris::RiseSet& sun, Ephemeris::RiseSet& astronomical,
                    Ephemeris::RiseSet& nautical, Ephemeris::RiseSet& moon) const;
    // current false: the night that begins on the local date of t (the calculator); true: the present
    // night (the clock), with withMoonNow asking the periodic update for the present lit fraction and
    // age. False, with the record unchanged, when t has no local date.
    bool ComputeNightEvents(std::int64_t t, bool current, bool withMoonNow);
    // True, with the event's code, when an event of the night lies within the next quarter hour.
    bool FindUpcomingEvent(std::int64_t t, int& eventCode) const;

    // Takes the Moon's rise and set for the night with the lit fraction and age at each.
    void SetMoon(const NightMoon& moon);
    // The darkness window from the chosen moon events and the astronomical night.
    void DecideDarkWindow();

    // The Moon choices of the three cases: the night of a given date, the present night when it began
    // yesterday, and the present night when it begins this evening.
    static NightMoon ChooseMoonOfDate(int day, const Ephemeris::RiseSet& moon, int nextDay,
                                      const Ephemeris::RiseSet& nextMoon);
    static NightMoon ChooseMoonBeganYesterday(int yesterday, const Ephemeris::RiseSet& yesterdayMoon,
                                              int today, const Ephemeris::RiseSet& todayMoon);
    static NightMoon ChooseMoonBeginsTonight(int today, const Ephemeris::RiseSet& todayMoon, int tomorrow,
                                             const Ephemeris::RiseSet& tomorrowMoon);

    // Clock hours of a fraction, h = (1440 x + 0.5) / 60: the event time plus 30 seconds, so that a
    // time shown as a minute compares like that minute.
    static double EventHours(double dayFraction);
    // Hours from the noon before: h - 12 after noon, h + 12 in the morning.
    static double HoursFromNoon(double dayFraction);

private:
    const CLocalTimeConverter* m_LocalTime = &CLocalTimeConverter::CLibrary();

    void ComputeNightOfDate(std::int64_t t, int dayNumber);
    void ComputePresentNight(int today, double now, double timeOfDay);
    void SetMoonNow(double now);
    std::int64_t LocalTimeOfDay(int dayNumber, int hour) const;
    void SetWindow(double start, double end, double hours);
    void DecideWithMissingMoonEvent();
    double HoursAfterFirstNoon(int dayNumber, double dayFraction) const;
};
