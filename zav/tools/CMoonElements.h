#pragma once
// The Moon: its mean elements for one date, its geocentric longitude, latitude and distance
// (periodic series of 60 terms each), its phase angle, lit fraction and age.

#include <cstdint>

namespace Ephemeris {

// The Moon's record for one Julian date. Every reader returns -1 for a record that is not valid.
struct CMoonElements {
    double Lp = 0.0;     // mean longitude L', radians in [0, 2 pi)
    double D = 0.0;      // mean elongation
    double M = 0.0;      // the Sun's mean anomaly
    double Mp = 0.0;     // the Moon's mean anomaly M'
    double F = 0.0;      // argument of latitude
    double A1 = 0.0, A2 = 0.0, A3 = 0.0;
    double T = 0.0;      // Julian centuries since J2000
    double T2 = 0.0;
    std::uint8_t valid = 0;
    double JD = 0.0;
    double longitude = -1.0;   // cached geocentric longitude, degrees; -1 until computed
    double latitude = -1.0;    // cached latitude, degrees; only a value >= 0 is reused
    double distance = -1.0;    // cached distance, kilometres
};

void MoonMeanElements(CMoonElements& record, double jd);
void InitMoonElements(CMoonElements& record, double jd);
void MoonLongitudeDistance(CMoonElements& record);
double MoonLatitude(CMoonElements& record);
// Geocentric ecliptic longitude and latitude in radians and the distance in kilometres.
void MoonPosition(double& longitude, double& latitude, double& distance, double jd);
// The same direction without the distance, for the altitude searches.
void MoonDirection(double& longitude, double& latitude, double jd);
double MoonPhaseAngle(const CMoonElements& record);
double MoonIllumination(const CMoonElements& record);
// The mean "elongation age": the Moon's elongation from the Sun as a fraction of a synodic month.
double MoonAgeDays(CMoonElements& record);
double MoonAge(double jd);

}
