#include <gtest/gtest.h>

#include "Ephemeris.h"
#include "PlanetSeries.h"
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
