/*
 * Computes positions and sizes for a picture area from the arguments alone, keeping no state
 * between calls. The scroll functions are tied together by one arrow numbering: BuildArrows lays
 * the shapes out in that order, HitArrow turns a point into a number, and Navigate moves the
 * centre by that number and decides which arrows stay visible. The direction tables use the same
 * order, so a change to one of these has to be made in all of them. Still and live placement and
 * the framing cross stand apart from this and can be called in any order.
 */
#include "CPictureGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Each arrow's direction on the two axes, in arrow order (top-left clockwise to left).
constexpr int kArrowDx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int kArrowDy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
// Follows directly after arrows 0 to 7, so one int can carry any hit.
constexpr int kCentreSquare = 8;
constexpr double kDegreesPerRadian = 57.29578;

// An aspect as the placement compares them: rounded up to thousandths.
double ThousandthsUp(double ratio) { return std::ceil(ratio * 1000.0) / 1000.0; }

// Shows each arrow unless its direction points at an edge the centre has reached (a corner arrow
// hides only when both of its edges are reached).
void ShowArrowsFor(const CPoint& centre, const CSize& picture, const CSize& image, std::array<bool, 8>& visible)
{
    // The centre can come no closer to an image edge than half the picture, so reaching that
    // distance counts as reaching the edge.
    const bool atLeft = centre.x <= picture.cx / 2;
    const bool atRight = centre.x >= image.cx - picture.cx / 2;
    const bool atTop = centre.y <= picture.cy / 2;
    const bool atBottom = centre.y >= image.cy - picture.cy / 2;
    for (int i = 0; i < 8; ++i) {
        const bool xReached = (kArrowDx[i] < 0 && atLeft) || (kArrowDx[i] > 0 && atRight);
        const bool yReached = (kArrowDy[i] < 0 && atTop) || (kArrowDy[i] > 0 && atBottom);
        const bool corner = kArrowDx[i] != 0 && kArrowDy[i] != 0;
        // With the centre in the top-left corner, arrows 0, 1 and 7 hide, while 2 and 6 stay
        // because each still has one free axis. A side arrow has no direction on its other axis,
        // so one reached edge is enough to hide it.
        visible[i] = corner ? !(xReached && yReached) : !(xReached || yReached);
    }
}

// The part of the infinite line through (px, py) with direction (dx, dy) that lies inside r, its end
// coordinates rounded up.
CPictureGeometry::Line ClipLine(const CRect& r, double px, double py, double dx, double dy)
{
    // The line is the point plus t times the direction. Each axis narrows the range of t, starting
    // from the whole line. For a 100 x 100 rectangle at the origin, point (50, 50) and direction
    // (0.6, 0.8), x allows about -83.3 to 83.3 and y allows -62.5 to 62.5, so y decides and x runs
    // from 13 to 88.
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    auto limit = [&](double p, double d, double from, double to) {
        // A line parallel to this axis's edges never crosses them; skipping it avoids a division
        // by almost zero and leaves the bounds to the other axis.
        if (std::fabs(d) < 1e-12)
            return;
        double a = (from - p) / d, b = (to - p) / d;
        // A negative direction meets the far edge first, so the two crossings are put in order
        // before they narrow the range.
        if (a > b)
            std::swap(a, b);
        low = std::max(low, a);
        high = std::min(high, b);
    };
    limit(px, dx, r.left, r.right);
    limit(py, dy, r.top, r.bottom);
    if (low > high)
        return {CPoint(), CPoint()};
    auto at = [&](double t) {
        return CPoint(static_cast<int>(std::ceil(px + t * dx)), static_cast<int>(std::ceil(py + t * dy)));
    };
    return {at(low), at(high)};
}

}  // namespace

CPictureGeometry::Placement CPictureGeometry::PlaceStill(const CRect& picture, int w, int h, int mode, bool centre)
{
    Placement placement;
    CRect& t = placement.target;
    t = picture;
    // Without a usable image size the target stays the whole picture, and the aspect division
    // below is never reached.
    if (w <= 0 || h <= 0)
        return placement;
    const CRect& r = picture;
    if (mode == kPreviewOn && r.Width() > 0 && r.Height() > 0) {
        const double q = static_cast<double>(h) / w;
        // Aspects that agree to the thousandth leave the target filling the area, so a rounding
        // difference of a pixel does not cause a refit. A 300 x 200 area and a 3000 x 2000 image
        // both give 0.667.
        if (ThousandthsUp(static_cast<double>(r.Height()) / r.Width()) != ThousandthsUp(q)) {
            // The longer image side takes the full area and the other follows from the aspect: a
            // 3008 x 2000 image in a 300 x 200 area keeps width 300 and gets height 199.
            if (w >= h)
                t.bottom = t.top + static_cast<int>(r.Width() * q);
            else
                t.right = t.left + static_cast<int>(r.Height() / q);
            if (t.Height() > r.Height()) {
                t.bottom = r.bottom;
                t.right = static_cast<int>(r.Height() / q);
            }
        }
    }
    if (!centre)
        return placement;
    // The test uses the image's own width, not the fitted one, so a small image keeps its pixels:
    // 100 wide in an area of 400 starts 150 from the left. Each axis is judged separately, and
    // either one sets the centred flag.
    if (r.Width() > w) {
        t.left += r.Width() / 2 - w / 2;
        t.right = t.left + w;
        placement.centred = true;
    } else if (t.Width() < r.Width()) {
        t.OffsetRect(r.Width() / 2 - t.Width() / 2, 0);
    }
    if (r.Height() > h) {
        t.top += r.Height() / 2 - h / 2;
        t.bottom = t.top + h;
        placement.centred = true;
    } else if (t.Height() < r.Height()) {
        t.OffsetRect(0, r.Height() / 2 - t.Height() / 2);
    }
    return placement;
}

CRect CPictureGeometry::LiveTarget(const CRect& client, int imageWidth, int imageHeight, int zoom)
{
    CRect t = client;
    if (zoom > 1 && imageWidth > 0 && imageHeight > 0) {
        // Width follows from the full height and the frame's aspect. An 800 x 400 frame in a 1000
        // x 600 client gives 1200, so the target runs from -100 to 1100 relative to the client's
        // left edge.
        const int width = static_cast<int>(t.Height() / (static_cast<double>(imageHeight) / imageWidth));
        t.left = client.left + static_cast<int>((client.Width() - width) / 2.0);
        t.right = t.left + width;
    }
    return t;
}

CPictureGeometry::Arrows CPictureGeometry::BuildArrows(const CRect& rect)
{
    // Right and bottom are used as they stand while the middle is half the size, so the layout
    // expects a rectangle that starts at (0, 0).
    const int r = rect.right, b = rect.bottom;
    const int cx = (rect.right - rect.left) / 2, cy = (rect.bottom - rect.top) / 2;
    // Comes to 14. Side arrows are 28 wide and 14 deep, which matches the corner triangles, whose
    // 20-pixel legs have a long side of about 28.
    const int a = static_cast<int>(std::sqrt(2.0) * 21 * 0.5);
    Arrows arrows;
    arrows.arrow[0] = {CPoint(2, 2), CPoint(2, 22), CPoint(22, 2)};
    arrows.arrow[1] = {CPoint(cx, 2), CPoint(cx + a, a + 2), CPoint(cx - a, a + 2)};
    arrows.arrow[2] = {CPoint(r - 4, 2), CPoint(r - 4, 22), CPoint(r - 24, 2)};
    arrows.arrow[3] = {CPoint(r - 4, cy), CPoint(r - a - 4, cy + a), CPoint(r - a - 4, cy - a)};
    arrows.arrow[4] = {CPoint(r - 4, b - 4), CPoint(r - 4, b - 24), CPoint(r - 24, b - 4)};
    arrows.arrow[5] = {CPoint(cx, b - 4), CPoint(cx - a, b - a - 4), CPoint(cx + a, b - a - 4)};
    arrows.arrow[6] = {CPoint(2, b - 4), CPoint(2, b - 24), CPoint(22, b - 4)};
    arrows.arrow[7] = {CPoint(2, cy), CPoint(a + 2, cy - a), CPoint(a + 2, cy + a)};
    arrows.square = {CPoint(cx - 10, cy - 10), CPoint(cx + 10, cy - 10), CPoint(cx + 10, cy + 10),
                     CPoint(cx - 10, cy + 10)};
    return arrows;
}

bool CPictureGeometry::PointInPolygon(const CPoint* p, int x, int y, int n)
{
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        // Each edge includes its upper end but not its lower one, so a ray through a shared vertex
        // is not counted twice. Horizontal edges never qualify, which also keeps the division
        // below from dividing by zero.
        const bool spans = (p[i].y <= y && y < p[j].y) || (p[j].y <= y && y < p[i].y);
        if (spans && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            inside = !inside;
    }
    return inside;
}

int CPictureGeometry::HitArrow(const Arrows& arrows, int x, int y)
{
    // The first match wins, so arrows come before the square where they overlap. Visibility plays
    // no part here.
    for (int i = 0; i < 8; ++i)
        if (PointInPolygon(arrows.arrow[i].data(), x, y, 3))
            return i;
    return PointInPolygon(arrows.square.data(), x, y, 4) ? kCentreSquare : -1;
}

void CPictureGeometry::Navigate(int arrow, bool jump, const CSize& picture, const CSize& image, CPoint& centre,
                                std::array<bool, 8>& visible)
{
    // Returning to the middle shows all arrows without checking the edges, whatever the image
    // size.
    if (arrow == kCentreSquare) {
        centre = CPoint(image.cx / 2, image.cy / 2);
        visible.fill(true);
        return;
    }
    // HitArrow's -1 ends here with the centre and the visible arrows unchanged.
    if (arrow < 0 || arrow > 7)
        return;
    const int halfW = picture.cx / 2, halfH = picture.cy / 2;
    // The upper bound is applied last and so wins when the image is smaller than the picture.
    auto clampAxis = [](int v, int half, int size) { return std::min(std::max(v, half), size - half); };
    if (kArrowDx[arrow] != 0) {
        // With a picture 400 wide and the centre at 300, a click to the left asks for 100 and is
        // clamped to 200. A jump goes straight to that limit.
        const int x = jump ? (kArrowDx[arrow] < 0 ? halfW : image.cx - halfW) : centre.x + kArrowDx[arrow] * halfW;
        centre.x = clampAxis(x, halfW, image.cx);
    }
    if (kArrowDy[arrow] != 0) {
        const int y = jump ? (kArrowDy[arrow] < 0 ? halfH : image.cy - halfH) : centre.y + kArrowDy[arrow] * halfH;
        centre.y = clampAxis(y, halfH, image.cy);
    }
    ShowArrowsFor(centre, picture, image, visible);
}

CPoint CPictureGeometry::ClampScroll(CPoint centre, const CSize& picture, const CSize& image)
{
    centre.x = std::max<int>(centre.x, picture.cx / 2);
    centre.x = std::min<int>(centre.x, image.cx - picture.cx / 2);
    centre.y = std::max<int>(centre.y, picture.cy / 2);
    centre.y = std::min<int>(centre.y, image.cy - picture.cy / 2);
    return centre;
}

std::array<CPictureGeometry::Line, 4> CPictureGeometry::FramingCross(const CRect& f, const CPoint& centre,
                                                                     double angle)
{
    const int cx = centre.x, cy = centre.y;
    // Unturned lines need no clipping: they stand 4 pixels either side of the centre and start one
    // pixel inside the frame.
    if (angle == 0.0) {
        return {Line{CPoint(cx - 4, f.top + 1), CPoint(cx - 4, f.bottom - 1)},
                Line{CPoint(cx + 4, f.top + 1), CPoint(cx + 4, f.bottom - 1)},
                Line{CPoint(f.left + 1, cy - 4), CPoint(f.right, cy - 4)},
                Line{CPoint(f.left + 1, cy + 4), CPoint(f.right, cy + 4)}};
    }
    const double radians = angle / kDegreesPerRadian;
    const double dx = std::cos(radians), dy = std::sin(radians);
    // The second pair runs at right angles to the first. Because the offsets are diagonal, the gap
    // between paired lines is 8 times (cos + sin): 8 pixels near 0 degrees and about 11.3 at 45.
    return {ClipLine(f, cx - 4, cy + 4, dx, dy), ClipLine(f, cx + 4, cy - 4, dx, dy),
            ClipLine(f, cx - 4, cy - 4, -dy, dx), ClipLine(f, cx + 4, cy + 4, -dy, dx)};
}

double CPictureGeometry::TurnAngle(double angle, int lastX, int x)
{
    // Dragging left increases the angle. From 89 degrees, a 10-pixel move left gives 91, which
    // wraps to 1; the cross looks the same after a quarter turn. One correction is enough for
    // moves of up to 450 pixels.
    angle += (lastX - x) / 5.0;
    if (angle > 90.0)
        angle -= 90.0;
    if (angle < 0.0)
        angle += 90.0;
    return angle;
}

std::vector<double> CPictureGeometry::CollimationDiameters(double size, int count, double step)
{
    std::vector<double> diameters;
    // A count of N yields at most N - 1 circles: size 100, count 5 and step 15 give 100, 85, 70
    // and 55. The countdown ends the loop even when the step is zero.
    for (double d = size; d > 5.0 && count >= 2; --count, d -= step)
        diameters.push_back(d);
    return diameters;
}

int CPictureGeometry::MoveClamped(int value, int delta, int limit)
{
    return std::min(std::max(value + delta, 0), limit);
}
