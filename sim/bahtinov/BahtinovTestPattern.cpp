/*
 * Draws a star with three spikes by adding up, for each pixel, background noise, the light of each
 * spike and the star core, then limiting the sum to a grey byte.
 */
#include "BahtinovTestPattern.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Brightness of a spike at perpendicular distance `d` and distance `along` from the star.
double Spike(double d, double along)
{
    // Gaussian across the spike and exponential along it: on the axis 140 pixels out, 190 has
    // dropped to about 70.
    return 190.0 * std::exp(-d * d / (2 * 1.1 * 1.1)) * std::exp(-std::fabs(along) / 140.0);
}

}  // namespace

GreyPicture BahtinovTestPattern::Render() const
{
    GreyPicture picture;
    picture.width = width;
    picture.height = height;
    picture.grey.resize(static_cast<size_t>(width) * height);
    const double angles[3] = {centralAngle - spread, centralAngle, centralAngle + spread};
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The fixed seed gives the same noise on every run. The top four bits add 0 to 15, so
            // the background lies between 12 and 27.
            noise = noise * 1664525u + 1013904223u;
            double value = 12.0 + (noise >> 28);
            for (int i = 0; i < 3; ++i) {
                const double a = angles[i] * kPi / 180.0;
                const double dx = std::cos(a), dy = std::sin(a);
                // The central spike is shifted along the normal (the direction turned clockwise on screen).
                const double shift = i == 1 ? offset : 0.0;
                // At angle 0 with offset 5, the central spike passes through (99, 104), five rows
                // below the star.
                const double px = x - (centreX - dy * shift), py = y - (centreY + dx * shift);
                // The cross product with the unit direction gives the distance from the spike's
                // axis, the dot product the distance along it.
                value += Spike(-px * dy + py * dx, px * dx + py * dy);
            }
            const double r = std::hypot(x - centreX, y - centreY);
            value += 255.0 * std::exp(-r * r / (2 * 3.0 * 3.0));
            // Near the star the sum exceeds 255 and must be limited before the conversion to a
            // byte.
            picture.grey[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
        }
    }
    return picture;
}
