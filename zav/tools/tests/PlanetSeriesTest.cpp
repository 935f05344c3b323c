#include <gtest/gtest.h>

#include "Ephemeris.h"
#include "PlanetSeries.h"
#include "PlanetSeriesTables.h"
#include "PlanetReference.h"
#include "ReferenceCsv.h"

#include <cmath>
#include <cstdlib>

using namespace Ephemeris;

namespace {

double Degrees(double radians)
{
    return radians / DegreesToRadians;
}

double AngleDifferenceDegrees(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0)
        d -= 360.0;
    if (d < -180.0)
        d += 360.0;
    return d;
}

}

// The term counts of the published abridged tables, L0..L5, B0..B5, R0..R5 of each planet. A series
// left empty by mistake costs so little precision that no comparison of positions would show it.
TEST(PlanetSeries, EverySeriesHasTheTermsOfThePublishedTable)
{
    const int counts[8][18] = {
        {38, 16, 10, 8, 6, 1, 14, 11, 9, 7, 2, 0, 13, 8, 7, 5, 0, 0},          // Mercury
        {24, 12, 8, 3, 3, 1, 9, 4, 4, 4, 1, 0, 12, 3, 3, 1, 1, 0},             // Venus
        {64, 34, 20, 7, 3, 1, 5, 2, 0, 0, 0, 0, 40, 10, 6, 2, 1, 0},           // Earth
        {69, 46, 33, 12, 8, 2, 16, 9, 7, 4, 3, 0, 45, 27, 11, 6, 4, 0},        // Mars
        {64, 61, 57, 39, 19, 5, 26, 22, 14, 9, 6, 1, 46, 43, 36, 28, 15, 7},   // Jupiter
        {90, 79, 63, 48, 27, 12, 34, 32, 29, 21, 12, 2, 44, 38, 32, 28, 23, 18}, // Saturn
        {91, 57, 35, 18, 4, 0, 28, 20, 11, 4, 1, 0, 59, 35, 18, 10, 2, 0},     // Uranus
        {38, 18, 7, 4, 1, 0, 17, 13, 6, 4, 1, 0, 32, 15, 5, 1, 0, 0},          // Neptune
    };
    for (int planet = 0; planet < 8; ++planet) {
        for (int series = 0; series < 18; ++series) {
            const PlanetSeriesTable& table = PlanetSeriesTables[planet];
            EXPECT_EQ(table.counts[series], counts[planet][series]) << "planet " << planet << " series " << series;
            EXPECT_EQ(table.terms[series] != nullptr, counts[planet][series] > 0) << "planet " << planet << " series " << series;
        }
    }
    // Neptune's B4: one term, 6e-8 at Neptune's own frequency.
    const SeriesTerm& b4 = PlanetSeriesTables[7].terms[10][0];
    EXPECT_EQ(b4.A, 6);
    EXPECT_NEAR(b4.B, 2.6687269, 1e-7);
    EXPECT_NEAR(b4.C, 38.133035638, 1e-9);
}

TEST(PlanetSeries, EarthMatchesTheWorkedExample)
{
    double L, B, R;
    PlanetHeliocentric(L, B, R, 2448908.5, Sun);
    EXPECT_NEAR(Degrees(L), 19.907372, 3e-4);
    EXPECT_NEAR(Degrees(B), -0.000179, 3e-4);
    EXPECT_NEAR(R, 0.99760775, 2e-6);
}

TEST(PlanetSeries, VenusMatchesTheWorkedExample)
{
    double L, B, R;
    PlanetHeliocentric(L, B, R, 2448976.5, Venus);
    EXPECT_NEAR(Degrees(L), 26.11428, 1e-4);
    EXPECT_NEAR(Degrees(B), -2.62070, 1e-4);
    EXPECT_NEAR(R, 0.724603, 2e-6);
}

TEST(PlanetSeries, PlanetZeroIsTheEarthAndOutOfRangeGivesZero)
{
    double T = 0.123;
    EXPECT_EQ(PlanetSeries(T, 0, CoordinateL), PlanetSeries(T, Sun, CoordinateL));
    EXPECT_EQ(PlanetSeries(T, 9, CoordinateL), 0.0);
    EXPECT_EQ(PlanetSeries(T, 2, 3), 0.0);
    double L = PlanetSeries(-1.5, Mercury, CoordinateL);
    EXPECT_GE(L, 0.0);
    EXPECT_LT(L, TwoPi);
}

// PyEphem's heliocentric positions differ from the abridged series by the light time and the
// truncation: a small fraction of a degree.
TEST(PlanetSeries, AgreesWithTheIndependentEphemeris)
{
    auto rows = ParseCsv(PlanetReferenceCsv);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        int year, month, day, hour, minute;
        ASSERT_EQ(std::sscanf(row[0].c_str(), "%d-%d-%d %d:%d", &year, &month, &day, &hour, &minute), 5);
        double jd = JulianDayNumber(day, month, year, Gregorian) - 0.5 + (hour + minute / 60.0) / 24.0;
        int body = std::atoi(row[1].c_str());
        double L, B, R;
        if (body == Pluto) {
            // Pluto's series are referred to the equinox of J2000: carry them to the date by the
            // general precession in longitude.
            PlutoPosition(L, B, R, jd);
            double T = CenturiesSinceJ2000(jd);
            L += (5029.0966 * T + 1.11 * T * T) / 3600.0 * DegreesToRadians;
        } else
            PlanetHeliocentric(L, B, R, jd, body);
        std::string where = row[0] + " body " + row[1];
        double allowance = body == Mercury ? 0.03 : body == Venus || body == Mars ? 0.015 : 0.01;
        EXPECT_NEAR(AngleDifferenceDegrees(Degrees(L), std::atof(row[2].c_str())), 0.0, allowance) << where;
        EXPECT_NEAR(Degrees(B), std::atof(row[3].c_str()), 0.01) << where;
        EXPECT_NEAR(R, std::atof(row[4].c_str()), 1e-4 * R) << where;
    }
}
