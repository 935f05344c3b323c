#include "Ephemeris.h"

#include "CMoonElements.h"
#include "PlanetSeries.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace Ephemeris {

namespace {

constexpr int CalendarDayNumberOffset = 1721061;
constexpr int MonthLengths[13] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0};
constexpr int SampleCount = HoursPerDay + 1;
// Enough for any crossing: even halving the hour every step would get below the tolerance in twelve.
constexpr int MaxRefinementSteps = 30;
// Refinement ends with a step below two seconds; far finer than the minute the clock shows.
constexpr double RefinementTolerance = 2.0 / (HoursPerDay * MinutesPerHour * SecondsPerMinute);
constexpr double HalfTurn = TwoPi / 2.0;

bool IsLeapYear(int year, int calendarFlag)
{
    if (year % 4 != 0)
        return false;
    if (calendarFlag == Gregorian && year % 100 == 0 && year % 400 != 0)
        return false;
    return true;
}

// Days from the calendar's origin to 1 January of the year, before the leap correction.
int DaysBeforeYear(int year, int calendarFlag)
{
    if (year >= 0) {
        int centuries = calendarFlag == Gregorian ? -year / 100 + year / 400 : -2;
        return 365 * year + year / 4 + centuries;
    }
    int centuries = calendarFlag == Gregorian ? (year - 399) / 400 - (year - 99) / 100 : -2;
    return 365 * year + (year - 3) / 4 + centuries;
}

bool IsSunKind(int kind)
{
    return kind == SunRiseSet || kind == CivilTwilight || kind == NauticalTwilight ||
           kind == AstronomicalTwilight;
}

double ReferenceAltitudeDegrees(int kind)
{
    switch (kind) {
    case SunRiseSet: return SunAltitude;
    case MoonRiseSet: return MoonAltitude;
    case CivilTwilight: return CivilTwilightAltitude;
    case NauticalTwilight: return NauticalTwilightAltitude;
    default: return AstronomicalTwilightAltitude;
    }
}

// Hours after `hour` at which the parabola through that hour's samples and one neighbour's crosses
// zero (the samples have opposite signs, so exactly one crossing lies within the hour); the straight
// line's crossing when the parabola is flat. The Sun's and the Moon's altitudes curve little within
// a few hours, so this lands within seconds of the crossing and one secant step confirms it.
double FirstGuess(int hour, const std::array<double, SampleCount>& f)
{
    const double y0 = f[hour], y1 = f[hour + 1];
    const double linear = y0 / (y0 - y1);
    const int third = hour + 2 < SampleCount ? 2 : -1;
    const double y2 = f[hour + third];
    const double slope = y1 - y0;
    const double curve = (y2 - y0 - slope * third) / (third * (third - 1));
    // curve u^2 + (slope - curve) u + y0 = 0, solved without cancellation.
    const double B = slope - curve;
    const double discriminant = B * B - 4.0 * curve * y0;
    if (std::fabs(curve) < 1e-12 || discriminant < 0.0)
        return linear;
    const double q = -0.5 * (B + std::copysign(std::sqrt(discriminant), B));
    for (double u : {q / curve, q != 0.0 ? y0 / q : -1.0}) {
        if (u >= 0.0 && u <= 1.0)
            return u;
    }
    return linear;
}

// The crossing inside the sampled hour: secant steps through the two latest points, kept inside the
// part of the hour still known to bracket the crossing (a step that would leave it halves it
// instead). It ends when a step is below the tolerance; the steps shrink faster than linearly near the
// crossing, so the time is then known to about a second. A step of fixed slope would stop minutes
// short where the body barely reaches the altitude and its curve is flat.
double RefineCrossing(int hour, const std::array<double, SampleCount>& f, int body, double h0, double startJD,
                      const Site& site)
{
    double a = static_cast<double>(hour) / HoursPerDay, fa = f[hour];
    double b = static_cast<double>(hour + 1) / HoursPerDay;
    double previous = a, fPrevious = fa;
    double latest = b, fLatest = f[hour + 1];
    double x = a + FirstGuess(hour, f) / HoursPerDay;
    for (int n = 0; n < MaxRefinementSteps; ++n) {
        const double fx = Altitude(body, startJD + x, site) - h0;
        if (fx == 0.0)
            return x;
        if ((fx > 0.0) == (fa > 0.0)) {
            a = x;
            fa = fx;
        } else {
            b = x;
        }
        previous = latest;
        fPrevious = fLatest;
        latest = x;
        fLatest = fx;
        double next = fLatest != fPrevious ? latest - fLatest * (latest - previous) / (fLatest - fPrevious)
                                           : (a + b) / 2;
        if (!(next > a && next < b))
            next = (a + b) / 2;
        if (std::fabs(next - latest) <= RefinementTolerance)
            return next;
        x = next;
    }
    return x;
}

}

double CenturiesSinceJ2000(double jd)
{
    return (jd - J2000) / DaysPerJulianCentury;
}

int CalendarYearStart(int year, int monthLengths[13], int calendarFlag)
{
    for (int i = 0; i < 13; ++i)
        monthLengths[i] = calendarFlag == Gregorian || calendarFlag == JulianCalendar ? MonthLengths[i] : 0;
    if (calendarFlag != Gregorian && calendarFlag != JulianCalendar)
        return 0;
    int count = DaysBeforeYear(year, calendarFlag);
    if (IsLeapYear(year, calendarFlag)) {
        monthLengths[1] = 29;
        count -= 1;
    }
    return count + CalendarDayNumberOffset;
}

int CalendarYearTable(int year, int& start, int& end, int monthLengths[13], int calendarFlag)
{
    start = CalendarYearStart(year, monthLengths, calendarFlag);
    if (calendarFlag != Gregorian && calendarFlag != JulianCalendar) {
        end = 0;
        return -1;
    }
    end = start;
    for (int i = 0; i < 13; ++i)
        end += monthLengths[i];
    return 0;
}

int JulianDayNumber(int day, int month, int year, int calendarFlag)
{
    int monthLengths[13];
    int start = CalendarYearStart(year, monthLengths, calendarFlag);
    if (start == 0)
        return 0;
    int dayNumber = start + day - 1;
    for (int m = 1; m < month && m <= 12; ++m)
        dayNumber += monthLengths[m - 1];
    return dayNumber;
}

void DayNumberToDate(int dayNumber, int& day, int& month, int& year)
{
    // Richards' inversion of the Gregorian day count (valid for day numbers from 0 on).
    long long f = dayNumber + 1401LL + (((4LL * dayNumber + 274277) / 146097) * 3) / 4 - 38;
    long long e = 4 * f + 3;
    long long g = (e % 1461) / 4;
    long long h = 5 * g + 2;
    day = static_cast<int>((h % 153) / 5 + 1);
    month = static_cast<int>((h / 153 + 2) % 12 + 1);
    year = static_cast<int>(e / 1461 - 4716 + (12 + 2 - month) / 12);
}

double GreenwichMeanSiderealTime(double jd)
{
    // The whole days are multiplied by the excess over a full turn only, so the large product of the
    // day count with 360.98564736629 is never formed and no digits are lost.
    double x = jd - J2000;
    double T = x / DaysPerJulianCentury;
    double wholeDays = std::floor(x);
    double degrees = 280.46061837 + 360.98564736629 * (x - wholeDays) + 0.98564736629 * wholeDays +
                     T * T * (0.000387933 - T / 38710000.0);
    return degrees * DegreesToRadians;
}

double MeanObliquity(double jd)
{
    static const double Coefficients[11] = {
        3600.0 * 23 + 60.0 * 26 + 21.448, -4680.93, -1.55, 1999.25, -51.38, -249.67,
        -39.05, 7.12, 27.87, 5.79, 2.45};
    double U = CenturiesSinceJ2000(jd) / 100.0;
    double arcSeconds = 0.0;
    for (int i = 10; i >= 0; --i)
        arcSeconds = arcSeconds * U + Coefficients[i];
    return arcSeconds / 3600.0 * DegreesToRadians;
}

double AnglePolynomial(const double c[5], double T)
{
    double degrees = c[0] + T * (c[1] + T * (c[2] + T * (c[3] + T * c[4])));
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0.0)
        degrees += 360.0;
    return degrees * DegreesToRadians;
}

void SphericalToCartesian(double vector[3], double longitude, double latitude)
{
    vector[0] = std::cos(latitude) * std::cos(longitude);
    vector[1] = std::cos(latitude) * std::sin(longitude);
    vector[2] = std::sin(latitude);
}

void RotateVector(double vector[3], double angle, int axis)
{
    int i = (axis + 1) % 3;
    int j = (axis + 2) % 3;
    double c = std::cos(angle);
    double s = std::sin(angle);
    double vi = vector[i];
    double vj = vector[j];
    vector[i] = vi * c - vj * s;
    vector[j] = vi * s + vj * c;
}

// The ecliptic direction of a body (and, when asked, its distance): the geocentric Sun from the
// Earth's series seen the other way round.
void BodyDirection(int body, double jd, double& longitude, double& latitude, double* distance)
{
    double ignored = 0.0;
    double& radius = distance ? *distance : ignored;
    if (body == Moon) {
        if (distance)
            MoonPosition(longitude, latitude, radius, jd);
        else
            MoonDirection(longitude, latitude, jd);
    } else if (body == Pluto) {
        PlutoPosition(longitude, latitude, radius, jd);
    } else if (distance) {
        PlanetHeliocentric(longitude, latitude, radius, jd, body);
    } else {
        // The altitude needs no radius: its series are a third of the Sun's terms.
        double T = CenturiesSinceJ2000(jd);
        longitude = PlanetSeries(T, body, CoordinateL);
        latitude = PlanetSeries(T, body, CoordinateB);
    }
    if (body == Sun) {
        longitude += HalfTurn;
        latitude = -latitude;
    }
}

void HorizonVector(double horizon[3], double equatorial[3], const double ecliptic[3], double jd, const Site& site)
{
    for (int i = 0; i < 3; ++i)
        equatorial[i] = ecliptic[i];
    RotateVector(equatorial, MeanObliquity(jd), 0);
    for (int i = 0; i < 3; ++i)
        horizon[i] = equatorial[i];
    RotateVector(horizon, -(GreenwichMeanSiderealTime(jd) + site.EastLongitude), 2);
    RotateVector(horizon, site.Latitude - HalfTurn / 2.0, 1);
}

void BodyPosition(CBodyPosition& position, int body, double jd, const Site& site)
{
    position = CBodyPosition{};
    position.body = body;
    position.JD = jd;
    BodyDirection(body, jd, position.longitude, position.latitude, &position.distance);
    SphericalToCartesian(position.ecliptic, position.longitude, position.latitude);
    HorizonVector(position.horizon, position.equatorial, position.ecliptic, jd, site);
}

double Altitude(int body, double jd, const Site& site)
{
    double longitude, latitude, ecliptic[3], equatorial[3], horizon[3];
    BodyDirection(body, jd, longitude, latitude, nullptr);
    SphericalToCartesian(ecliptic, longitude, latitude);
    HorizonVector(horizon, equatorial, ecliptic, jd, site);
    return std::asin(horizon[2]);
}

void RiseSetSearch(RiseSet* results, const int* kinds, int count, double startJD, const Site& site)
{
    // The altitudes of a body are sampled once for all the kinds that follow it.
    std::array<double, SampleCount> sunAltitudes, moonAltitudes;
    bool sunSampled = false, moonSampled = false;
    for (int k = 0; k < count; ++k) {
        RiseSet& result = results[k];
        int kind = kinds[k];
        result = RiseSet{};
        if (kind < SunRiseSet || kind > AstronomicalTwilight)
            continue;
        int body = IsSunKind(kind) ? Sun : Moon;
        bool& sampled = body == Sun ? sunSampled : moonSampled;
        std::array<double, SampleCount>& altitudes = body == Sun ? sunAltitudes : moonAltitudes;
        if (!sampled) {
            for (int i = 0; i < SampleCount; ++i)
                altitudes[i] = Altitude(body, startJD + static_cast<double>(i) / HoursPerDay, site);
            sampled = true;
        }
        double h0 = ReferenceAltitudeDegrees(kind) * DegreesToRadians;
        std::array<double, SampleCount> f;
        for (int i = 0; i < SampleCount; ++i)
            f[i] = altitudes[i] - h0;
        // A later crossing of the same sense overwrites an earlier one: the day's last rise and set.
        for (int i = 0; i < HoursPerDay; ++i) {
            if (f[i] <= 0.0 && f[i + 1] > 0.0)
                result.rise = RefineCrossing(i, f, body, h0, startJD, site);
            else if (f[i] > 0.0 && f[i + 1] <= 0.0)
                result.set = RefineCrossing(i, f, body, h0, startJD, site);
        }
    }
}

void RiseSetSearch(RiseSet& result, int kind, double startJD, const Site& site)
{
    RiseSetSearch(&result, &kind, 1, startJD, site);
}

void SplitDayFraction(int& hours, int& minutes, int& seconds, double dayFraction)
{
    hours = minutes = seconds = 0;
    if (dayFraction < 0.0)
        return;
    double r = (dayFraction - std::floor(dayFraction)) * HoursPerDay;
    hours = static_cast<int>(r);
    r = (r - hours) * MinutesPerHour;
    minutes = static_cast<int>(r);
    seconds = static_cast<int>((r - minutes) * SecondsPerMinute + 0.5);
}

std::string FormatClockTime(double dayFraction)
{
    if (dayFraction == -1.0)
        return "N/A";
    int hours, minutes, seconds;
    SplitDayFraction(hours, minutes, seconds, dayFraction);
    if (seconds >= SecondsPerMinute / 2)
        ++minutes;
    if (minutes == MinutesPerHour) {
        minutes = 0;
        ++hours;
    }
    if (hours == HoursPerDay)
        hours = 0;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", hours, minutes);
    return text;
}

}
