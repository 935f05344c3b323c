#pragma once
// Synthetic Bahtinov-mask pictures for tests: a saturated star core and three spikes through it, the
// outer two at +-`spread` degrees from the central one, the central one moved `offset` pixels along
// its normal (positive: below the crossing for a horizontal central spike), on a dim noisy background.
#include "BahtinovPicture.h"

struct BahtinovTestPattern {
    int width = 199;
    int height = 199;
    double centreX = 99;
    double centreY = 99;
    double centralAngle = 0;  // degrees, direction of the central spike
    double spread = 20;       // degrees between the central and each outer spike
    double offset = 0;        // pixels

    GreyPicture Render() const;
    bool Save(const std::string& path) const { return ColourPicture::FromGrey(Render()).Save(path); }
};
