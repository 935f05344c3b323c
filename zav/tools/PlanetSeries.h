#pragma once
// Heliocentric positions of the planets (abridged VSOP87, mean ecliptic and equinox of date) and of
// Pluto (a 43-term periodic series).

namespace Ephemeris {

enum PlanetCoordinate { CoordinateL = 0, CoordinateB = 1, CoordinateR = 2 };

// Planet by body index 1..8 (3 and 0 both mean the Earth). L and B in radians (L in [0, 2 pi)),
// R in AU; 0 for a planet above 8 or a coordinate above 2.
double PlanetSeries(double T, int planet, int coordinate);
void PlanetHeliocentric(double& L, double& B, double& R, double jd, int planet);
// Heliocentric longitude and latitude in radians and the radius in AU.
void PlutoPosition(double& longitude, double& latitude, double& radius, double jd);

}
