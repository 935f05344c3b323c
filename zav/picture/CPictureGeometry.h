#pragma once
// The picture box's geometry, kept apart from its window so that it is tested as plain arithmetic:
// where a still image goes for each preview mode, the live-view target at a zoom, the navigation arrows
// of the scroll mode and their hit test, the framing cross's lines, the collimation circles, and the
// clamps the mouse drags use. All integer arithmetic truncates as the drawing code always has.
#include "CRect.h"

#include <array>
#include <vector>

class CPictureGeometry {
public:
    // Preview modes (the ImagePreview setting).
    enum PreviewMode { kPreviewOn = 0, kPreviewOff = 1, kPreviewOneToOne = 2, kPreviewScroll = 3 };

    struct Placement {
        CRect target;
        bool centred = false;   // the image is smaller than the area and drawn 1:1 in its middle
    };
    // Where a w x h still image goes in the picture rectangle `picture`: mode 0 fits it keeping its
    // aspect, modes 0 and 1 never enlarge it, modes 2 and 3 keep the area's size for a 1:1 block copy.
    // `centre` is false for the paint path's call with an empty rectangle, which skips centring.
    static Placement PlaceStill(const CRect& picture, int w, int h, int mode, bool centre = true);

    // The live-view frame's target in the client rectangle: the whole area at zoom 1, else the
    // frame's aspect at full height, centred horizontally (a wider frame overhangs both sides).
    static CRect LiveTarget(const CRect& client, int imageWidth, int imageHeight, int zoom);

    // The eight navigation arrows (triangles, clockwise from the top-left one) and the centre square.
    struct Arrows {
        std::array<std::array<CPoint, 3>, 8> arrow;
        std::array<CPoint, 4> square;
    };
    static Arrows BuildArrows(const CRect& r);
    // Even-odd rule in integer arithmetic.
    static bool PointInPolygon(const CPoint* points, int x, int y, int n);
    // The arrow (0 to 7) or the centre square (8) under a point, -1 for none.
    static int HitArrow(const Arrows& arrows, int x, int y);

    // Moves the scroll centre for a click (jump false: half the picture rectangle) or a double click
    // (jump true: to the image edge) on arrow 0-7 or the centre square (8), and sets which arrows show.
    static void Navigate(int arrow, bool jump, const CSize& picture, const CSize& image, CPoint& centre,
                         std::array<bool, 8>& visible);
    // The scroll centre kept so that the area stays inside the image (lower bound first).
    static CPoint ClampScroll(CPoint centre, const CSize& picture, const CSize& image);

    // The four framing-cross lines (two points each) for the framing rectangle, the centre and the
    // angle in degrees. The lines run between their crossings with the rectangle.
    using Line = std::array<CPoint, 2>;
    static std::array<Line, 4> FramingCross(const CRect& frame, const CPoint& centre, double angle);
    // The middle of a rectangle as the cross uses it (its size halved, not offset).
    static CPoint RectMiddle(const CRect& r) { return CPoint(r.Width() / 2, r.Height() / 2); }
    // The framing angle after a turn drag from lastX to x: 1/5 degree a pixel, kept in [0, 90].
    static double TurnAngle(double angle, int lastX, int x);

    // Diameters of the collimation circles for outer size S, count N and step D.
    static std::vector<double> CollimationDiameters(double size, int count, double step);
    // One coordinate of the collimation centre moved by `delta` and kept in [0, limit].
    static int MoveClamped(int value, int delta, int limit);
};
