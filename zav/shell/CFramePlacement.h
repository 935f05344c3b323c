#pragma once
// The main frame's two placements as arithmetic, without a window: full screen (the frame a little
// larger than the monitor, so that its sizing border lies off-screen) and window mode (the remembered
// rectangle, pulled back onto the monitor when it does not fit).
#include "CRect.h"

class CFramePlacement {
public:
    static constexpr int kDefaultWidth = 950;
    static constexpr int kDefaultHeight = 480;
    static constexpr int kMinTrackWidth = 860;
    static constexpr int kMinTrackHeight = 420;
    // The Windows 2000/XP family draws the frame differently: the view is made this much larger.
    static constexpr int kOldSystemExtra = 6;

    struct Result {
        CRect frame;
        CRect view;
    };

    // The full-screen frame for a monitor of `monitor` (screen coordinates) and sizing borders fx, fy.
    static CRect FullScreenRect(const CRect& monitor, int fx, int fy);
    // Full screen: the frame as above; the view as large as `viewBase` plus one border each way.
    static Result FullScreen(const CRect& frameMonitor, const CRect& viewBase, int fx, int fy);
    // Window mode for the remembered x, y, w, h inside `bounds`.
    static Result WindowMode(int x, int y, int w, int h, const CRect& bounds, int osMajorVersion);
};
