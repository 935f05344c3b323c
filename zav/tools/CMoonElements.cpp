/*
 * Sums periodic series for the Moon's ecliptic position and derives its phase angle, lit fraction
 * and age from the same mean angles. A record must first go through MoonMeanElements or
 * InitMoonElements, which turn a Julian date into angles in radians and mark the record valid. The
 * readers then combine those angles with the term tables and keep their results in the record, in
 * degrees and kilometres. MoonPosition, MoonDirection and MoonAge do the whole sequence on a local
 * record, so nothing is kept between calls.
 */
#include "CMoonElements.h"

#include "Ephemeris.h"
#include "PlanetSeries.h"

#include <cmath>
#include <cstdlib>

namespace Ephemeris {

namespace {

constexpr double SynodicMonthDays = 29.530588861;
constexpr double MeanDistanceKm = 385000.56;
constexpr double RadiansToDegrees = 180.0 / (TwoPi / 2.0);

// Mean elements c0 + c1 T + c2 T^2 + c3 T^3 + c4 T^4, degrees.
constexpr double MeanLongitudeCoefficients[5] = {218.3164591, 481267.88134236, -0.0013268,
                                                 1.85583502e-06, -1.53388349e-08};
constexpr double ElongationCoefficients[5] = {297.8502042, 445267.1115168, -0.00163, 1.83194472e-06,
                                              -8.84447e-09};
constexpr double SunAnomalyCoefficients[5] = {357.5291092, 35999.0502909, -0.0001536, 4.08329931e-08, 0.0};
constexpr double MoonAnomalyCoefficients[5] = {134.9634114, 477198.8676313, 0.008997, 1.43474081e-05,
                                               -6.79717238e-08};
constexpr double LatitudeArgumentCoefficients[5] = {93.2720993, 483202.0175273, -0.0034029,
                                                    -2.83607487e-07, 1.15833246e-09};

// Multiples of D, M, M' and F, then the coefficients of the longitude sine sum (1e-6 degree) and of
// the distance cosine sum (metres).
struct LongitudeDistanceTerm {
    int d, m, mp, f;
    int longitude;
    int distance;
};

// The size is fixed at 60: a dropped row leaves a zero row that adds nothing, while an extra one
// does not compile. A zero coefficient means the term is absent from that sum, as in the last row,
// which affects the distance alone.
const LongitudeDistanceTerm LongitudeDistanceTerms[60] = {
    {0, 0, 1, 0, 6288774, -20905335}, {2, 0, -1, 0, 1274027, -3699111}, {2, 0, 0, 0, 658314, -2955968},
    {0, 0, 2, 0, 213618, -569925},    {0, 1, 0, 0, -185116, 48888},     {0, 0, 0, 2, -114332, -3149},
    {2, 0, -2, 0, 58793, 246158},     {2, -1, -1, 0, 57066, -152138},   {2, 0, 1, 0, 53322, -170733},
    {2, -1, 0, 0, 45758, -204586},    {0, 1, -1, 0, -40923, -129620},   {1, 0, 0, 0, -34720, 108743},
    {0, 1, 1, 0, -30383, 104755},     {2, 0, 0, -2, 15327, 10321},      {0, 0, 1, 2, -12528, 0},
    {0, 0, 1, -2, 10980, 79661},      {4, 0, -1, 0, 10675, -34782},     {0, 0, 3, 0, 10034, -23210},
    {4, 0, -2, 0, 8548, -21636},      {2, 1, -1, 0, -7888, 24208},      {2, 1, 0, 0, -6766, 30824},
    {1, 0, -1, 0, -5163, -8379},      {1, 1, 0, 0, 4987, -16675},       {2, -1, 1, 0, 4036, -12831},
    {2, 0, 2, 0, 3994, -10445},       {4, 0, 0, 0, 3861, -11650},       {2, 0, -3, 0, 3665, 14403},
    {0, 1, -2, 0, -2689, -7003},      {2, 0, -1, 2, -2602, 0},          {2, -1, -2, 0, 2390, 10056},
    {1, 0, 1, 0, -2348, 6322},        {2, -2, 0, 0, 2236, -9884},       {0, 1, 2, 0, -2120, 5751},
    {0, 2, 0, 0, -2069, 0},           {2, -2, -1, 0, 2048, -4950},      {2, 0, 1, -2, -1773, 4130},
    {2, 0, 0, 2, -1595, 0},           {4, -1, -1, 0, 1215, -3958},      {0, 0, 2, 2, -1110, 0},
    {3, 0, -1, 0, -892, 3258},        {2, 1, 1, 0, -810, 2616},         {4, -1, -2, 0, 759, -1897},
    {0, 2, -1, 0, -713, -2117},       {2, 2, -1, 0, -700, 2354},        {2, 1, -2, 0, 691, 0},
    {2, -1, 0, -2, 596, 0},           {4, 0, 1, 0, 549, -1423},         {0, 0, 4, 0, 537, -1117},
    {4, -1, 0, 0, 520, -1571},        {1, 0, -2, 0, -487, -1739},       {2, 1, 0, -2, -399, 0},
    {0, 0, 2, -2, -381, -4421},       {1, 1, 1, 0, 351, 0},             {3, 0, -2, 0, -340, 0},
    {4, 0, -3, 0, 330, 0},            {2, -1, 2, 0, 327, 0},            {0, 2, 1, 0, -323, 1165},
    {1, 1, -1, 0, 299, 0},            {2, 0, 3, 0, 294, 0},             {2, 0, -1, -2, 0, 8752},
};

// Multiples of D, M, M' and F and the coefficient of the latitude sine sum (1e-6 degree).
struct LatitudeTerm {
    int d, m, mp, f;
    int latitude;
};

// The multiple of F is odd in every row, so the table's sum changes sign when F moves by half a
// turn.
const LatitudeTerm LatitudeTerms[60] = {
    {0, 0, 0, 1, 5128122}, {0, 0, 1, 1, 280602}, {0, 0, 1, -1, 277693}, {2, 0, 0, -1, 173237},
    {2, 0, -1, 1, 55413},  {2, 0, -1, -1, 46271}, {2, 0, 0, 1, 32573},  {0, 0, 2, 1, 17198},
    {2, 0, 1, -1, 9266},   {0, 0, 2, -1, 8822},   {2, -1, 0, -1, 8216}, {2, 0, -2, -1, 4324},
    {2, 0, 1, 1, 4200},    {2, 1, 0, -1, -3359},  {2, -1, -1, 1, 2463}, {2, -1, 0, 1, 2211},
    {2, -1, -1, -1, 2065}, {0, 1, -1, -1, -1870}, {4, 0, -1, -1, 1828}, {0, 1, 0, 1, -1794},
    {0, 0, 0, 3, -1749},   {0, 1, -1, 1, -1565},  {1, 0, 0, 1, -1491},  {0, 1, 1, 1, -1475},
    {0, 1, 1, -1, -1410},  {0, 1, 0, -1, -1344},  {1, 0, 0, -1, -1335}, {0, 0, 3, 1, 1107},
    {4, 0, 0, -1, 1021},   {4, 0, -1, 1, 833},    {0, 0, 1, -3, 777},   {4, 0, -2, 1, 671},
    {2, 0, 0, -3, 607},    {2, 0, 2, -1, 596},    {2, -1, 1, -1, 491},  {2, 0, -2, 1, -451},
    {0, 0, 3, -1, 439},    {2, 0, 2, 1, 422},     {2, 0, -3, -1, 421},  {2, 1, -1, 1, -366},
    {2, 1, 0, 1, -351},    {4, 0, 0, 1, 331},     {2, -1, 1, 1, 315},   {2, -2, 0, -1, 302},
    {0, 0, 1, 3, -283},    {2, 1, 1, -1, -229},   {1, 1, 0, -1, 223},   {1, 1, 0, 1, 223},
    {0, 1, -2, -1, -220},  {2, 1, -1, -1, -220},  {1, 0, 1, 1, -185},   {2, -1, -2, -1, 181},
    {0, 1, 2, 1, -177},    {4, 0, -2, -1, 176},   {4, -1, -1, -1, 166}, {1, 0, 1, -1, -164},
    {4, 0, 1, -1, 132},    {1, 0, -1, -1, -119},  {4, -1, 0, -1, 115},  {2, -2, 0, 1, 107},
};

double ReducedRadians(double degrees)
{
    // fmod keeps the sign of its input, so a negative angle needs one more turn: -390 becomes -30,
    // then 330 degrees.
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0.0)
        degrees += 360.0;
    return degrees * DegreesToRadians;
}

// The Earth's orbit is slowly losing eccentricity: terms with the Sun's anomaly shrink by E per multiple.
double EccentricityFactor(const CMoonElements& record, int m)
{
    // At T = 0 the factor is 1; one century later it is 1 - 0.002516 - 0.0000074 = 0.9974766.
    double E = 1.0 - 0.002516 * record.T - 0.0000074 * record.T2;
    // The tables hold negative multiples of M too, and the shrinking depends on their size alone.
    // The default covers terms without M, which stay unscaled.
    switch (std::abs(m)) {
    case 1: return E;
    case 2: return E * E;
    default: return 1.0;
    }
}

double Argument(const CMoonElements& record, int d, int m, int mp, int f)
{
    // The row {2, -1, -1, 0} gives 2D - M - M'. The result may lie outside one turn, which sine
    // and cosine accept.
    return d * record.D + m * record.M + mp * record.Mp + f * record.F;
}

}

void MoonMeanElements(CMoonElements& record, double jd)
{
    double T = CenturiesSinceJ2000(jd);
    record.Lp = AnglePolynomial(MeanLongitudeCoefficients, T);
    record.D = AnglePolynomial(ElongationCoefficients, T);
    record.M = AnglePolynomial(SunAnomalyCoefficients, T);
    record.Mp = AnglePolynomial(MoonAnomalyCoefficients, T);
    record.F = AnglePolynomial(LatitudeArgumentCoefficients, T);
    // These three angles feed the few extra terms added after the table loops, so they are reduced
    // to radians here like the mean elements.
    record.A1 = ReducedRadians(119.75 + 131.849 * T);
    record.A2 = ReducedRadians(53.09 + 479264.29 * T);
    record.A3 = ReducedRadians(313.45 + 481266.484 * T);
    record.T = T;
    record.T2 = T * T;
    record.valid = 1;
    record.JD = jd;
    // Clearing the cached results lets a record be refilled for another date. Otherwise
    // MoonLatitude and MoonAgeDays could reuse values of the earlier one.
    record.longitude = -1.0;
    record.latitude = -1.0;
    record.distance = -1.0;
}

void InitMoonElements(CMoonElements& record, double jd)
{
    record = CMoonElements{};
    MoonMeanElements(record, jd);
}

namespace {

// The longitude (degrees) and, when asked, the distance sum of table 47.A.
double LongitudeAndDistanceSums(const CMoonElements& record, double* distanceSum)
{
    // The distance sum is added to the caller's variable, not set, so it must start at zero. A
    // null pointer leaves the distance out.
    double longitudeSum = 0.0;
    for (const LongitudeDistanceTerm& term : LongitudeDistanceTerms) {
        double argument = Argument(record, term.d, term.m, term.mp, term.f);
        double factor = EccentricityFactor(record, term.m);
        if (term.longitude != 0)
            longitudeSum += term.longitude * std::sin(argument) * factor;
        // Skipping the cosine here is what makes MoonDirection cheaper than MoonPosition.
        if (distanceSum && term.distance != 0)
            *distanceSum += term.distance * std::cos(argument) * factor;
    }
    // These additions have no multiple of M, so the eccentricity factor does not apply. They are
    // in millionths of a degree like the table sum.
    longitudeSum += 3958.0 * std::sin(record.A1) + 1962.0 * std::sin(record.Lp - record.F) +
                    318.0 * std::sin(record.A2);
    // The sum is scaled to degrees before it joins the mean longitude: the first term's 6288774 is
    // at most 6.288774 degrees. Reduction comes last because the correction can cross 0 or 360.
    double longitude = std::fmod(record.Lp * RadiansToDegrees + longitudeSum * 1e-6, 360.0);
    return longitude < 0.0 ? longitude + 360.0 : longitude;
}

}

void MoonLongitudeDistance(CMoonElements& record)
{
    if (!record.valid) {
        record.longitude = -1.0;
        record.distance = -1.0;
        return;
    }
    // Both values are computed afresh on every call; the cache check is left to callers such as
    // MoonAgeDays.
    double distanceSum = 0.0;
    record.longitude = LongitudeAndDistanceSums(record, &distanceSum);
    // The sum is in metres. With M' = 0 the first term alone gives 385000.56 - 20905.335 =
    // 364095.225 km.
    record.distance = MeanDistanceKm + distanceSum / 1000.0;
}

double MoonLatitude(CMoonElements& record)
{
    if (!record.valid)
        return -1.0;
    // Only a value of zero or more counts as cached; a southern latitude is computed again.
    if (record.latitude >= 0.0)
        return record.latitude;
    double sum = 0.0;
    for (const LatitudeTerm& term : LatitudeTerms)
        sum += term.latitude * std::sin(Argument(record, term.d, term.m, term.mp, term.f)) *
               EccentricityFactor(record, term.m);
    // As with the longitude, these extra terms are not scaled by the eccentricity factor.
    sum += -2235.0 * std::sin(record.Lp) + 382.0 * std::sin(record.A3) +
           175.0 * std::sin(record.A1 - record.F) + 175.0 * std::sin(record.A1 + record.F) +
           127.0 * std::sin(record.Lp - record.Mp) - 115.0 * std::sin(record.Lp + record.Mp);
    // The cached value is in degrees, so MoonPosition and MoonDirection convert what they receive.
    record.latitude = sum * 1e-6;
    return record.latitude;
}

void MoonPosition(double& longitude, double& latitude, double& distance, double jd)
{
    CMoonElements record;
    InitMoonElements(record, jd);
    MoonLongitudeDistance(record);
    longitude = record.longitude * DegreesToRadians;
    latitude = MoonLatitude(record) * DegreesToRadians;
    distance = record.distance;
}

void MoonDirection(double& longitude, double& latitude, double jd)
{
    CMoonElements record;
    InitMoonElements(record, jd);
    // Null skips the distance series; the local record's distance stays -1 and is not handed out.
    record.longitude = LongitudeAndDistanceSums(record, nullptr);
    longitude = record.longitude * DegreesToRadians;
    latitude = MoonLatitude(record) * DegreesToRadians;
}

double MoonPhaseAngle(const CMoonElements& record)
{
    if (!record.valid)
        return -1.0;
    // The corrections are in degrees while the sines take radians. With M = M' = 0, D at half a
    // turn gives 0 (full Moon) and D = 0 gives 180 (new Moon).
    double i = 180.0 - record.D * RadiansToDegrees - 6.289 * std::sin(record.Mp) + 2.100 * std::sin(record.M) -
               1.274 * std::sin(2.0 * record.D - record.Mp) - 0.658 * std::sin(2.0 * record.D) -
               0.214 * std::sin(2.0 * record.Mp) - 0.11 * std::sin(record.D);
    // The angle covers a full turn, so a waning Moon can give more than pi. The cosine in
    // MoonIllumination treats both sides of full Moon alike.
    return ReducedRadians(i);
}

double MoonIllumination(const CMoonElements& record)
{
    // Without this check the -1 from MoonPhaseAngle would pass as an angle in radians and give a
    // lit fraction of about 0.77.
    if (!record.valid)
        return -1.0;
    return (1.0 + std::cos(MoonPhaseAngle(record))) / 2.0;
}

double MoonAgeDays(CMoonElements& record)
{
    if (!record.valid)
        return -1.0;
    // A negative longitude means not yet computed, since a computed one is never below zero.
    // Filling it also fills the distance.
    if (record.longitude < 0.0)
        MoonLongitudeDistance(record);
    // The cached Moon longitude is in degrees while the Earth's series give radians.
    double moonLongitude = record.longitude * DegreesToRadians;
    // Half a turn changes the Earth's longitude seen from the Sun into the Sun's longitude seen
    // from the Earth.
    double sunLongitude = PlanetSeries(record.T, Sun, CoordinateL) + TwoPi / 2.0;
    // This is Moon minus Sun, shifted by a turn. With the Sun at 350 and the Moon at 10 degrees it
    // gives 360 - 340 = 20 degrees, an age of about 1.64 days. The half turn added above can carry
    // the Sun past a full turn, so a negative remainder is still possible.
    double elongation = std::fmod(TwoPi - (sunLongitude - moonLongitude), TwoPi);
    if (elongation < 0.0)
        elongation += TwoPi;
    return elongation / TwoPi * SynodicMonthDays;
}

double MoonAge(double jd)
{
    CMoonElements record;
    InitMoonElements(record, jd);
    return MoonAgeDays(record);
}

}
