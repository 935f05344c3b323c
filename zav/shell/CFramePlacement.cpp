/*
 * Each result depends on the arguments alone: FullScreen takes its frame from FullScreenRect,
 * while WindowMode settles the size first and then tests the position with it.
 */
#include "CFramePlacement.h"

namespace {
// Rounds toward zero, as the placement has always done.
int Trunc(double value)
{
    return static_cast<int>(value);
}
}  // namespace

CRect CFramePlacement::FullScreenRect(const CRect& monitor, int fx, int fy)
{
    // For a monitor from 0 to 1920 and fx 3, left is -4.5 cut to -4 and right is -4 + 1920 + 9 =
    // 1925, so the overhang is 4 on the left and 5 on the right.
    const int left = Trunc(monitor.left - 1.5 * fx);
    const int top = Trunc(monitor.top - 1.5 * fy);
    return CRect(left, top, left + monitor.Width() + 3 * fx, top + monitor.Height() + 3 * fy);
}

CFramePlacement::Result CFramePlacement::FullScreen(const CRect& frameMonitor, const CRect& viewBase, int fx, int fy)
{
    Result result;
    result.frame = FullScreenRect(frameMonitor, fx, fy);
    result.view = viewBase;
    result.view.right += fx;
    result.view.bottom += fy;
    return result;
}

CFramePlacement::Result CFramePlacement::WindowMode(int x, int y, int w, int h, const CRect& bounds, int osMajorVersion)
{
    if (w > bounds.Width())
        w = kDefaultWidth;
    if (h > bounds.Height())
        h = kDefaultHeight;
    // Strictly inside: a window ending on the bounds' right or bottom edge counts as outside.
    const bool inside = x >= bounds.left && x + w < bounds.right && y >= bounds.top && y + h < bounds.bottom;
    // One failing edge resets both coordinates: with bounds from 0 to 1920, x 1000 and w 950 end
    // at 1950, so y goes back to the top as well.
    if (!inside) {
        x = bounds.left;
        y = bounds.top;
    }
    Result result;
    result.frame = CRect(x, y, x + w, y + h);
    const int extra = osMajorVersion == 5 ? kOldSystemExtra : 0;
    result.view = CRect(0, 0, w + extra, h + extra);
    return result;
}
