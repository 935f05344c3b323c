/*
 * Evaluates trigonometric series for the heliocentric longitude, latitude and radius of a planet
 * at a given time. For the eight tabulated planets each coordinate is a polynomial in time whose
 * coefficients are themselves sums of cosines, and a Julian date is first turned into centuries
 * and then evaluated once per coordinate. Pluto takes a separate path: one loop over its own term
 * table builds all three coordinates together, because they share the same arguments. No state is
 * kept between calls.
 */
#include "PlanetSeries.h"

#include "Ephemeris.h"
#include "PlanetSeriesTables.h"

#include <cmath>

namespace Ephemeris {

namespace {

constexpr int SeriesPerCoordinate = 6;

// One row of the Pluto series: multiples of Jupiter's, Saturn's and Pluto's mean longitudes, then the
// sine and cosine coefficients of longitude and latitude (1e-6 degree) and of the radius (1e-7 AU).
struct PlutoTerm {
    // Signed multipliers: {1, 0, -3} stands for the argument J - 3P.
    int j, s, p;
    double longitudeSin, longitudeCos;
    double latitudeSin, latitudeCos;
    double radiusSin, radiusCos;
};

const PlutoTerm PlutoTerms[43] = {
    {0, 0, 1, -19799805, 19850055, -5452852, -14974862, 66865439, 68951812},
    {0, 0, 2, 897144, -4954829, 3527812, 1672790, -11827535, -332538},
    {0, 0, 3, 611149, 1211027, -1050748, 327647, 1593179, -1438890},
    {0, 0, 4, -341243, -189585, 178690, -292153, -18444, 483220},
    {0, 0, 5, 129287, -34992, 18650, 100340, -65977, -85431},
    {0, 0, 6, -38164, 30893, -30697, -25823, 31174, -6032},
    {0, 1, -1, 20442, -9987, 4878, 11248, -5794, 22161},
    {0, 1, 0, -4063, -5071, 226, -64, 4601, 4032},
    {0, 1, 1, -6016, -3336, 2030, -836, -1729, 234},
    {0, 1, 2, -3956, 3039, 69, -604, -415, 702},
    {0, 1, 3, -667, 3572, -247, -567, 239, 723},
    {0, 2, -2, 1276, 501, -57, 1, 67, -67},
    {0, 2, -1, 1152, -917, -122, 175, 1034, -451},
    {0, 2, 0, 630, -1277, -49, -164, -129, 504},
    {1, -1, 0, 2571, -459, -197, 199, 480, -231},
    {1, -1, 1, 899, -1449, -25, 217, 2, -441},
    {1, 0, -3, -1016, 1043, 589, -248, -3359, 265},
    {1, 0, -2, -2343, -1012, -269, 711, 7856, -7832},
    {1, 0, -1, 7042, 788, 185, 193, 36, 45763},
    {1, 0, 0, 1199, -338, 315, 807, 8663, 8547},
    {1, 0, 1, 418, -67, -130, -43, -809, -769},
    {1, 0, 2, 120, -274, 5, 3, 263, -144},
    {1, 0, 3, -60, -159, 2, 17, -126, 32},
    {1, 0, 4, -82, -29, 2, 5, -35, -16},
    {1, 1, -3, -36, -29, 2, 3, -19, -4},
    {1, 1, -2, -40, 7, 3, 1, -15, 8},
    {1, 1, -1, -14, 22, 2, -1, -4, 12},
    {1, 1, 0, 4, 13, 1, -1, 5, 6},
    {1, 1, 1, 5, 2, 0, -1, 3, 1},
    {1, 1, 3, -1, 0, 0, 0, 6, -2},
    {2, 0, -6, 2, 0, 0, -2, 2, 2},
    {2, 0, -5, -4, 5, 2, 2, -2, -2},
    {2, 0, -4, 4, -7, -7, 0, 14, 13},
    {2, 0, -3, 14, 24, 10, -8, -63, 13},
    {2, 0, -2, -49, -34, -3, 20, 136, -236},
    {2, 0, -1, 163, -48, 6, 5, 273, 1065},
    {2, 0, 0, 9, -24, 14, 17, 251, 149},
    {2, 0, 1, -4, 1, -2, 0, -25, -9},
    {2, 0, 2, -3, 1, 0, 0, 9, -2},
    {2, 0, 3, 1, 3, 0, 0, -8, 7},
    {3, 0, -2, -3, -1, 0, 1, 2, -10},
    {3, 0, -1, 5, -3, 0, 0, 19, 35},
    {3, 0, 0, 0, 0, 1, 0, 10, 3},
};

// A count of 0 returns 0 without reading the pointer, so an empty series simply adds nothing to
// its power of tau.
double SeriesSum(const SeriesTerm* terms, int count, double tau)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += terms[i].A * std::cos(terms[i].B + terms[i].C * tau);
    return sum;
}

}

double PlanetSeries(double T, int planet, int coordinate)
{
    // Keeps the table index in range. Pluto (9) and the Moon (10) also end here, and the caller
    // cannot tell this 0 from a computed one.
    if (planet < 0 || planet > 8 || coordinate < CoordinateL || coordinate > CoordinateR)
        return 0.0;
    // The Earth's series sit in the Sun's slot: 3 and 0 both give index 2.
    const PlanetSeriesTable& table = PlanetSeriesTables[planet == 0 ? Sun - 1 : planet - 1];
    // The table frequencies are per millennium, T is in centuries.
    double tau = T / 10.0;
    double value = 0.0;
    // Horner's scheme over S0 + S1 tau + ... + S5 tau^5.
    for (int k = SeriesPerCoordinate - 1; k >= 0; --k) {
        // For B and k = 2 this is 1 * 6 + 2 = 8, the series B2.
        int series = coordinate * SeriesPerCoordinate + k;
        value = value * tau + SeriesSum(table.terms[series], table.counts[series], tau);
    }
    value *= 1e-8;
    // Only the longitude is wrapped; B must keep its sign. fmod keeps the sign of its input, so -1
    // stays -1 and needs the added turn to become 5.283.
    if (coordinate == CoordinateL) {
        value = std::fmod(value, TwoPi);
        if (value < 0.0)
            value += TwoPi;
    }
    return value;
}

void PlanetHeliocentric(double& L, double& B, double& R, double jd, int planet)
{
    double T = CenturiesSinceJ2000(jd);
    L = PlanetSeries(T, planet, CoordinateL);
    B = PlanetSeries(T, planet, CoordinateB);
    R = PlanetSeries(T, planet, CoordinateR);
}

void PlutoPosition(double& longitude, double& latitude, double& radius, double jd)
{
    double T = CenturiesSinceJ2000(jd);
    // Mean longitudes in degrees, each a value at J2000 plus a rate per century.
    double J = 34.35 + 3034.9057 * T;
    double S = 50.08 + 1222.1138 * T;
    double P = 238.96 + 144.96 * T;
    double longitudeSum = 0.0, latitudeSum = 0.0, radiusSum = 0.0;
    for (const PlutoTerm& term : PlutoTerms) {
        // At T = 0 the row {1, 0, -1} gives 34.35 - 238.96 = -204.61 degrees.
        double argument = (term.j * J + term.s * S + term.p * P) * DegreesToRadians;
        double s = std::sin(argument);
        double c = std::cos(argument);
        longitudeSum += term.longitudeSin * s + term.longitudeCos * c;
        latitudeSum += term.latitudeSin * s + term.latitudeCos * c;
        radiusSum += term.radiusSin * s + term.radiusCos * c;
    }
    // Not reduced to one turn: at T = 1 the linear part alone is about 383.9 degrees.
    longitude = (238.956785 + 144.96 * T + longitudeSum * 1e-6) * DegreesToRadians;
    latitude = (-3.908202 + latitudeSum * 1e-6) * DegreesToRadians;
    radius = 40.7247248 + radiusSum * 1e-7;
}

}
