#pragma once
// The abridged VSOP87 series of the eight planets (data only; evaluated by PlanetSeries).

struct SeriesTerm {
    double A;   // amplitude, units of 1e-8 (radians for L and B, AU for R)
    double B;   // phase, radians
    double C;   // frequency, radians per Julian millennium
};

// The 18 series of one planet in the order L0..L5, B0..B5, R0..R5; a series with count 0 is empty.
struct PlanetSeriesTable {
    const SeriesTerm* terms[18];
    int counts[18];
};

// Mercury, Venus, the Earth, Mars, Jupiter, Saturn, Uranus, Neptune.
extern const PlanetSeriesTable PlanetSeriesTables[8];
