/*
 * Turns a grey picture into three fitted lines and one signed distance. Find passes the data down
 * a chain: SpikeWeights drops the background, Hough collects votes for coarse lines, Refine and
 * Oriented turn the peaks into exact lines with a fixed sense, and Cross gives the point the
 * offset is measured from. A step that fails makes Find return early with `found` still false.
 * Calibrate feeds a successful result back as the directions around which later calls of Find
 * search.
 */
#include "BahtinovPatternFinder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kAngleSteps = 360;                // half a turn in half-degree steps
constexpr double kSeparationDegrees = 6.0;      // spikes closer in direction count as one
// Degrees allowed either side of a calibrated direction.
constexpr double kCalibratedWindowDegrees = 5.0;
constexpr double kWeakestSpike = 0.15;          // of the strongest spike's vote
constexpr double kFitBand = 2.0;                // pixels either side of a line

struct Weights {
    int width = 0, height = 0;
    std::vector<float> w;
    float At(int x, int y) const { return w[static_cast<size_t>(y) * width + x]; }
};

// The spikes are the bright structure: what stands out above the background by a third of the way to
// the brightest pixel.
Weights SpikeWeights(const GreyPicture& picture)
{
    Weights weights{picture.width, picture.height, std::vector<float>(picture.grey.size(), 0.0f)};
    double sum = 0;
    int brightest = 0;
    for (uint8_t g : picture.grey) {
        sum += g;
        brightest = std::max<int>(brightest, g);
    }
    const double mean = picture.grey.empty() ? 0 : sum / picture.grey.size();
    // With mean 20 and brightest 200 the threshold is 20 + 180 / 3 = 80: a pixel of 100 weighs 20,
    // one of 80 or less weighs nothing.
    const double threshold = mean + (brightest - mean) / 3.0;
    // In a nearly flat picture the threshold would sit within the noise. The weights stay zero, no
    // cell gets a vote, and Find reports nothing found. An empty picture ends here too.
    if (brightest - mean < 8)
        return weights;
    for (size_t i = 0; i < picture.grey.size(); ++i)
        weights.w[i] = picture.grey[i] > threshold ? static_cast<float>(picture.grey[i] - threshold) : 0.0f;
    return weights;
}

// Lines have no sense of direction, so angles repeat every 180 degrees: 178 and 3 differ by 175,
// which is a gap of 5. The result lies between 0 and 90.
double AngleGap(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 180.0);
    return d > 90.0 ? 180.0 - d : d;
}

// The signed turn from direction a to direction b, in (-90, 90].
double SignedTurn(double from, double to)
{
    // fmod leaves a value between -180 and 180, so one correction is enough: from 170 to 10 is
    // -160, which becomes a turn of +20.
    double d = std::fmod(to - from, 180.0);
    if (d <= -90.0)
        d += 180.0;
    if (d > 90.0)
        d -= 180.0;
    return d;
}

// Angle -1 marks that no cell qualified; Find tests for it before using the peak.
struct HoughPeak {
    int angle = -1;
    int rho = 0;
    double votes = 0;
};

// A vote table with one row per normal angle and one column per whole-pixel distance from the
// picture centre. Distances are signed, which is why half a turn of angles covers every line.
class Hough {
public:
    // No pixel lies farther from the centre than half the diagonal, and one spare column absorbs
    // rounding. For 100 x 100 pixels that is 71 + 1 = 72, so 145 columns per angle. m_reach must
    // stay declared before m_votes, whose size depends on it.
    explicit Hough(const Weights& weights)
        : m_cx(weights.width / 2.0), m_cy(weights.height / 2.0),
          m_reach(static_cast<int>(std::ceil(std::hypot(weights.width, weights.height) / 2.0)) + 1),
          m_votes(static_cast<size_t>(kAngleSteps) * (2 * m_reach + 1), 0.0)
    {
        std::vector<double> cosines(kAngleSteps), sines(kAngleSteps);
        for (int a = 0; a < kAngleSteps; ++a) {
            cosines[a] = std::cos(Theta(a));
            sines[a] = std::sin(Theta(a));
        }
        for (int y = 0; y < weights.height; ++y) {
            for (int x = 0; x < weights.width; ++x) {
                const float w = weights.At(x, y);
                if (w <= 0)
                    continue;
                for (int a = 0; a < kAngleSteps; ++a) {
                    const double rho = (x - m_cx) * cosines[a] + (y - m_cy) * sines[a];
                    // A pixel votes once for each angle, with its weight; pixels on a common line
                    // meet in the same cell and add up there.
                    m_votes[Cell(a, static_cast<int>(std::lround(rho)))] += w;
                }
            }
        }
    }

    static double Theta(int a) { return a * kPi / kAngleSteps; }

    // The strongest cell whose line direction keeps clear of `taken` and, when `near` is given, lies
    // close to it.
    HoughPeak Strongest(const std::vector<double>& taken, const double* near) const
    {
        HoughPeak best;
        for (int a = 0; a < kAngleSteps; ++a) {
            const double direction = DirectionDegrees(a);
            if (near && AngleGap(direction, *near) > kCalibratedWindowDegrees)
                continue;
            bool clear = true;
            for (double t : taken)
                clear = clear && AngleGap(direction, t) >= kSeparationDegrees;
            if (!clear)
                continue;
            for (int r = -m_reach; r <= m_reach; ++r) {
                const double v = m_votes[Cell(a, r)];
                // Strictly greater, so a cell without votes is never chosen and the first of equal
                // cells wins.
                if (v > best.votes)
                    best = {a, r, v};
            }
        }
        return best;
    }

    // The line of a cell: normal at theta, distance rho from the picture centre.
    SpikeLine Line(const HoughPeak& peak) const
    {
        const double theta = Theta(peak.angle);
        SpikeLine line;
        line.x = m_cx + peak.rho * std::cos(theta);
        line.y = m_cy + peak.rho * std::sin(theta);
        line.dx = -std::sin(theta);
        line.dy = std::cos(theta);
        return line;
    }

    // A line runs at right angles to its normal: step 0 has a horizontal normal and gives a
    // vertical line at 90 degrees, step 200 gives 100 + 90 = 190, folded to 10.
    static double DirectionDegrees(int a) { return std::fmod(a * 180.0 / kAngleSteps + 90.0, 180.0); }

private:
    // Adding m_reach shifts distances from -m_reach..m_reach to columns starting at 0.
    size_t Cell(int a, int rho) const { return static_cast<size_t>(a) * (2 * m_reach + 1) + (rho + m_reach); }

    double m_cx, m_cy;
    int m_reach;
    std::vector<double> m_votes;
};

// The weighted principal axis of the bright pixels near `line`.
SpikeLine Refine(const Weights& weights, SpikeLine line)
{
    // The second pass selects its pixels around the line the first one corrected, so the fit
    // depends less on the coarse Hough angle.
    for (int pass = 0; pass < 2; ++pass) {
        double sw = 0, sx = 0, sy = 0;
        std::vector<std::array<double, 3>> points;
        for (int y = 0; y < weights.height; ++y) {
            for (int x = 0; x < weights.width; ++x) {
                const float w = weights.At(x, y);
                if (w <= 0)
                    continue;
                // Distance along the normal (-dy, dx); it is in pixels only because the direction
                // has unit length.
                const double distance = (x - line.x) * -line.dy + (y - line.y) * line.dx;
                if (std::fabs(distance) > kFitBand)
                    continue;
                points.push_back({double(x), double(y), double(w)});
                sw += w;
                sx += w * x;
                sy += w * y;
            }
        }
        // No bright pixel in the band: the line is returned as it stands, which also avoids
        // dividing by zero.
        if (sw <= 0)
            return line;
        const double mx = sx / sw, my = sy / sw;
        double cxx = 0, cxy = 0, cyy = 0;
        for (const auto& p : points) {
            cxx += p[2] * (p[0] - mx) * (p[0] - mx);
            cxy += p[2] * (p[0] - mx) * (p[1] - my);
            cyy += p[2] * (p[1] - my) * (p[1] - my);
        }
        // Angle of the largest spread. Equal cxx and cyy with positive cxy give half of 90, a
        // 45-degree line; a purely vertical spread gives half of 180, so 90.
        const double angle = 0.5 * std::atan2(2 * cxy, cxx - cyy);
        line.x = mx;
        line.y = my;
        line.dx = std::cos(angle);
        line.dy = std::sin(angle);
    }
    return line;
}

// Direction vector pointing right, or down when vertical.
SpikeLine Oriented(SpikeLine line)
{
    // The sign of the offset depends on this sense. The tolerance treats a dx that is only
    // rounding noise as vertical, so its random sign cannot flip the line.
    if (line.dx < -1e-12 || (std::fabs(line.dx) <= 1e-12 && line.dy < 0)) {
        line.dx = -line.dx;
        line.dy = -line.dy;
    }
    return line;
}

bool Cross(const SpikeLine& a, const SpikeLine& b, double& x, double& y)
{
    // For unit directions this is the sine of the angle between the lines. Near zero they are
    // parallel, and x and y are left untouched.
    const double det = a.dx * b.dy - a.dy * b.dx;
    if (std::fabs(det) < 1e-6)
        return false;
    const double t = ((b.x - a.x) * b.dy - (b.y - a.y) * b.dx) / det;
    x = a.x + t * a.dx;
    y = a.y + t * a.dy;
    return true;
}

}  // namespace

double SpikeLine::AngleDegrees() const
{
    // Opposite directions describe the same line, so -45 becomes 135 and exactly 180 becomes 0.
    double a = std::atan2(dy, dx) * 180.0 / kPi;
    if (a < 0)
        a += 180.0;
    return a >= 180.0 ? a - 180.0 : a;
}

SpikePattern BahtinovPatternFinder::Find(const GreyPicture& picture) const
{
    SpikePattern pattern;
    const Weights weights = SpikeWeights(picture);
    const Hough hough(weights);
    std::vector<double> taken;
    std::array<HoughPeak, 3> peaks;
    for (int i = 0; i < 3; ++i) {
        // Each search avoids the directions already taken. With a calibration, search i looks only
        // around the stored angle i.
        peaks[i] = hough.Strongest(taken, m_calibrated ? &m_angles[i] : nullptr);
        if (peaks[i].angle < 0 || peaks[i].votes <= 0)
            return pattern;
        taken.push_back(Hough::DirectionDegrees(peaks[i].angle));
    }
    // Against the strongest line anywhere: a calibrated search must not settle for background.
    const double strongest = hough.Strongest({}, nullptr).votes;
    for (const HoughPeak& peak : peaks) {
        // If the strongest line has 1000 votes, each spike needs at least 150.
        if (peak.votes < kWeakestSpike * strongest)
            return pattern;
    }
    std::array<SpikeLine, 3> lines;
    for (int i = 0; i < 3; ++i)
        lines[i] = Oriented(Refine(weights, hough.Line(peaks[i])));

    // The central spike turns one way to reach one outer spike and the other way to reach the other.
    int central = -1;
    double narrowest = 1e9;
    for (int c = 0; c < 3; ++c) {
        const double a = SignedTurn(lines[c].AngleDegrees(), lines[(c + 1) % 3].AngleDegrees());
        const double b = SignedTurn(lines[c].AngleDegrees(), lines[(c + 2) % 3].AngleDegrees());
        // For 70, 90 and 110 degrees only 90 turns both ways, by -20 and +20. Widely spread lines
        // can all qualify: for 10, 80 and 130 the larger turns are 70, 70 and 60, so 130 is taken.
        if (a * b < 0 && std::max(std::fabs(a), std::fabs(b)) < narrowest) {
            narrowest = std::max(std::fabs(a), std::fabs(b));
            central = c;
        }
    }
    if (central < 0)
        return pattern;
    const SpikeLine& middle = lines[central];
    const SpikeLine& first = lines[(central + 1) % 3];
    const SpikeLine& second = lines[(central + 2) % 3];
    if (!Cross(first, second, pattern.crossX, pattern.crossY))
        return pattern;
    // Calibrate copies the angles in this order, with the central spike in the middle.
    pattern.spikes = {first, middle, second};
    // Normal: the direction turned a quarter clockwise on screen (y grows downwards).
    const double nx = -middle.dy, ny = middle.dx;
    // Any point of the central spike gives the same result, since moving along the line adds
    // nothing along its normal. For a horizontal spike at y = 103 and a crossing at y = 100 the
    // offset is +3.
    pattern.offset = (middle.x - pattern.crossX) * nx + (middle.y - pattern.crossY) * ny;
    pattern.found = true;
    return pattern;
}

void BahtinovPatternFinder::Calibrate(const SpikePattern& pattern)
{
    // A failed measurement leaves an earlier calibration in force.
    if (!pattern.found)
        return;
    for (int i = 0; i < 3; ++i)
        m_angles[i] = pattern.spikes[i].AngleDegrees();
    m_calibrated = true;
}
