#pragma once
// The ephemeris of the darkness clock and calculator: calendar day numbers, sidereal time, the
// obliquity, where a body stands above a site's horizon, and when on one local day the Sun, the Moon
// and the twilight limits cross their reference altitudes.
//
// Times are Julian dates on the civil clock (universal and dynamical time are not told apart); angles
// are radians unless a name says degrees. Positions are geometric and referred to the mean equinox of
// date: the reference altitudes of the rise/set search stand in for refraction, semi-diameter and the
// Moon's parallax.

#include <string>

namespace Ephemeris {

constexpr double TwoPi = 6.283185307179586;
constexpr double DegreesToRadians = TwoPi / 360.0;
constexpr double J2000 = 2451545.0;
constexpr double DaysPerJulianCentury = 36525.0;
constexpr int HoursPerDay = 24;
constexpr int MinutesPerHour = 60;
constexpr int SecondsPerMinute = 60;

// Reference altitudes, degrees.
constexpr double SunAltitude = -0.83333;
constexpr double MoonAltitude = 0.125;
constexpr double CivilTwilightAltitude = -6.0;
constexpr double NauticalTwilightAltitude = -12.0;
constexpr double AstronomicalTwilightAltitude = -18.0;

// Bodies by index.
enum Body {
    Mercury = 1, Venus = 2, Sun = 3, Mars = 4, Jupiter = 5, Saturn = 6, Uranus = 7, Neptune = 8,
    Pluto = 9, Moon = 10
};

// Event kinds of the rise/set search: the body followed and the altitude whose crossing is sought.
enum EventKind {
    SunRiseSet = 0, MoonRiseSet = 1, CivilTwilight = 2, NauticalTwilight = 3, AstronomicalTwilight = 4
};

enum CalendarFlag { Gregorian = 0, JulianCalendar = 1 };

// A place on the Earth: east longitude (positive east) and latitude, radians.
struct Site {
    double EastLongitude = 0.0;
    double Latitude = 0.0;
};

struct CBodyPosition {
    int body = 0;
    double JD = 0.0;
    double distance = 0.0;        // AU for planets, kilometres for the Moon
    double longitude = 0.0;       // ecliptic, radians
    double latitude = 0.0;
    double ecliptic[3] = {};      // unit vector of longitude and latitude
    double equatorial[3] = {};    // after the obliquity rotation
    double horizon[3] = {};       // x towards the meridian, z towards the zenith: z = sin(altitude)
};

// Rise and set of one day as fractions of a day after the search's start, -1 when absent.
struct RiseSet {
    double rise = -1.0;
    double set = -1.0;
};

// Julian centuries since J2000.
double CenturiesSinceJ2000(double jd);

int CalendarYearStart(int year, int monthLengths[13], int calendarFlag);
int CalendarYearTable(int year, int& start, int& end, int monthLengths[13], int calendarFlag);
int JulianDayNumber(int day, int month, int year, int calendarFlag);
// The Gregorian date of a Julian day number (the inverse of JulianDayNumber for flag 0).
void DayNumberToDate(int dayNumber, int& day, int& month, int& year);

double GreenwichMeanSiderealTime(double jd);
double MeanObliquity(double jd);
double AnglePolynomial(const double coefficients[5], double T);

void SphericalToCartesian(double vector[3], double longitude, double latitude);
void RotateVector(double vector[3], double angle, int axis);
void BodyPosition(CBodyPosition& position, int body, double jd, const Site& site);
double Altitude(int body, double jd, const Site& site);

void RiseSetSearch(RiseSet& result, int kind, double startJD, const Site& site);
// Several kinds from the same start, each body's hourly altitudes sampled once for all its kinds.
void RiseSetSearch(RiseSet* results, const int* kinds, int count, double startJD, const Site& site);

void SplitDayFraction(int& hours, int& minutes, int& seconds, double dayFraction);
std::string FormatClockTime(double dayFraction);

}
