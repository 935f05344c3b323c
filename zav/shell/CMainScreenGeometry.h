#pragma once
// The arithmetic of the main screen, kept apart from its windows: the camera instance number and what
// follows from it (the API port, the status strip's place), the narrow-screen test, the size of the
// picture for a screen, and where each tool window opens beside the picture frame.
#include "CRect.h"

class CMainScreenGeometry {
public:
    // The API server listens on this port plus the instance number.
    static constexpr int kApiBasePort = 21700;

    // The integer value of the first command-line argument as the C library's atoi reads its leading
    // digits; 0 when there is none. The status strip's caption takes this raw value.
    static int RawInstanceArgument(const char* commandLine);
    // The instance number the program runs as: the raw value, but never below 1 (a missing, zero,
    // negative or non-numeric argument is the first camera).
    static int InstanceNumber(int rawArgument);
    // The API port of an instance; 0 when it would pass 65535 (then the program runs without the API).
    static int ApiPort(int instance);

    // The status strip: "ZAV [n]" for n of 1 and more, "ZAV" otherwise; its left edge 500 for n below
    // 2, else 350 + 150 n.
    static const char* StripCaptionFormat(int rawArgument) { return rawArgument >= 1 ? "ZAV [%d]" : "ZAV"; }
    static int StripLeft(int rawArgument) { return rawArgument < 2 ? 500 : 350 + 150 * rawArgument; }

    // A 4:3 screen or a narrower one.
    static bool IsNarrowScreen(int width, int height);

    // The picture's width w and height h, and the height a its frame takes (the picture is 3:2).
    struct Picture {
        int width;
        int height;
        int frameHeight;
    };
    // At start-up: g the font-size step, s the narrow flag, W and H the screen's right and bottom, t the
    // bottom of the title row's second line.
    static Picture StartupPicture(int g, bool narrow, int screenRight, int screenBottom, int titleBottom);
    // After a size change (the same rule with a wider margin for the panel column).
    static Picture RelayoutPicture(int g, bool narrow, int containerRight, int containerBottom, int titleBottom);

    // The container a relayout works in. `given` null: full screen takes `desktop`, window mode
    // `viewWindow` less 3.5 frames at the right and the bottom.
    static CRect RelayoutContainer(bool fullScreen, const CRect* given, const CRect& desktop, const CRect& viewWindow,
                                   int frameX, int frameY, int osMajorVersion);

    // Tool windows and where they open, relative to the picture frame (slot 15) in client coordinates.
    enum ToolWindow {
        kFocusAid, kMagnifier, kCollimationAid, kHistogram, kPlanetary, kLensControl, kBahtinovAid, kToolWindowCount
    };
    struct ToolWindowShape {
        UINT templateId;
        int width;
        int height;
        BYTE alpha;  // 255: opaque
    };
    static ToolWindowShape ToolWindowShapeOf(ToolWindow window, int g);
    // `status` is slot 21's rectangle, used by the histogram on a wide screen.
    static CPoint ToolWindowOrigin(ToolWindow window, const CRect& pictureFrame, const CRect& status, int g,
                                   bool narrow);

private:
    static Picture FitPicture(int width, int available);
};
