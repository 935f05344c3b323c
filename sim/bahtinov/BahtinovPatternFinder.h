#pragma once
// Finds the three diffraction spikes of a Bahtinov mask in a grey picture and measures how far the
// central spike passes from the crossing point of the two outer ones.
//
// How it works: pixels well above the background become weights; a Hough transform over half a turn
// (half-degree steps, one-pixel distance steps) finds the three strongest lines of distinct direction;
// each line is then refined by a weighted principal-axis fit of the bright pixels within two pixels of
// it. The central spike is the one whose direction lies between the other two. The offset is signed
// along the central spike's normal, that normal taken with its direction vector pointing right (down
// when vertical) and turned a quarter clockwise on screen: a central spike below or left of the
// crossing is positive.
//
// Calibration keeps the three directions of one measurement; later searches look only near them, so a
// bright object elsewhere in the square cannot take a spike's place.
#include "BahtinovPicture.h"

#include <array>

struct SpikeLine {
    double x = 0, y = 0;    // a point on the line
    double dx = 1, dy = 0;  // unit direction
    double AngleDegrees() const;  // of the direction, 0 to 180
};

struct SpikePattern {
    bool found = false;
    std::array<SpikeLine, 3> spikes;  // outer, central, outer
    double crossX = 0, crossY = 0;    // where the outer spikes cross
    double offset = 0;                // pixels, signed as described above
};

class BahtinovPatternFinder {
public:
    SpikePattern Find(const GreyPicture& picture) const;

    void Calibrate(const SpikePattern& pattern);
    void ForgetCalibration() { m_calibrated = false; }
    bool IsCalibrated() const { return m_calibrated; }

private:
    bool m_calibrated = false;
    std::array<double, 3> m_angles{};
};
