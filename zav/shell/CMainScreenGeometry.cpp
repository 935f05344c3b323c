/*
 * Pure arithmetic: nothing is stored and no window is touched, so results depend on the arguments
 * alone. StartupPicture and RelayoutPicture subtract margins that depend on g and the narrow flag,
 * then leave the 3:2 fit to FitPicture. ToolWindowOrigin repeats sizes from ToolWindowShapeOf as
 * plain numbers, so a size changed in one must be changed in the other.
 */
#include "CMainScreenGeometry.h"

#include "CWinApp.h"

#include <cstdlib>

int CMainScreenGeometry::RawInstanceArgument(const char* commandLine)
{
    const std::vector<CString> arguments = CCommandLineInfo::Split(commandLine);
    return arguments.empty() ? 0 : atoi(arguments.front());
}

int CMainScreenGeometry::InstanceNumber(int rawArgument)
{
    return rawArgument > 1 ? rawArgument : 1;
}

int CMainScreenGeometry::ApiPort(int instance)
{
    // The sum is made in long long because a huge instance number would overflow an int. Instance
    // 43835 gives 65535, the last port accepted.
    const long long port = static_cast<long long>(kApiBasePort) + instance;
    return port > 65535 ? 0 : static_cast<int>(port);
}

bool CMainScreenGeometry::IsNarrowScreen(int width, int height)
{
    // 1280 by 1024 (1.25) is narrow and 1920 by 1080 (1.78) is not. The 0.001 keeps an exact 4:3
    // screen narrow despite rounding, and a height of 0 gives false without dividing.
    return height > 0 && static_cast<double>(width) / height - 4.0 / 3.0 < 0.001;
}

CMainScreenGeometry::Picture CMainScreenGeometry::FitPicture(int width, int available)
{
    // trunc: toward zero, as the C conversion of a double to int does.
    if (static_cast<int>(width / 1.5) <= available) {
        // Width is the limit here: 1212 with 900 available gives a picture of 1200 by 800 in a
        // frame 818 high.
        width -= 12;
        const int height = static_cast<int>(width / 1.5);
        return {width, height, height + 18};
    }
    // Height is the limit here: 618 available gives a picture of 900 by 600, and the frame takes
    // all 618.
    const int height = available - 18;
    return {static_cast<int>(1.5 * height), height, available};
}

CMainScreenGeometry::Picture CMainScreenGeometry::StartupPicture(int g, bool narrow, int screenRight, int screenBottom,
                                                                 int titleBottom)
{
    const int s = narrow ? 1 : 0;
    // A narrow screen gives up height (60) instead of the 80g + 171 of width. With g 1, a wide
    // 1920 by 1080 screen and titleBottom 50, width is 1920 - 360 - 251 = 1309 and 900 is
    // available, so the picture is 1297 by 864.
    const int width = screenRight - 12 * (s + 5 * g + 25) - (1 - s) * (80 * g + 171);
    return FitPicture(width, screenBottom - 60 * s - titleBottom - 130);
}

CMainScreenGeometry::Picture CMainScreenGeometry::RelayoutPicture(int g, bool narrow, int containerRight,
                                                                  int containerBottom, int titleBottom)
{
    const int s = narrow ? 1 : 0;
    // On a wide screen this margin equals StartupPicture's, 60g + 300; on a narrow one it grows by
    // 20 instead of 12.
    const int width = containerRight - 20 * (s + 3 * g + 15) - (1 - s) * (80 * g + 171);
    return FitPicture(width, containerBottom - 60 * s - titleBottom - 130);
}

CRect CMainScreenGeometry::RelayoutContainer(bool fullScreen, const CRect* given, const CRect& desktop,
                                             const CRect& viewWindow, int frameX, int frameY, int osMajorVersion)
{
    if (!given) {
        if (fullScreen)
            return desktop;
        CRect r = viewWindow;
        r.right -= static_cast<int>(3.5 * frameX);
        r.bottom -= static_cast<int>(3.5 * frameY);
        return r;
    }
    CRect r = *given;
    if (fullScreen) {
        r.right -= frameX;
        r.bottom -= frameY;
    } else if (osMajorVersion == 5) {
        // Products are truncated: a frameX of 5 takes off 17 here and 12 in the branch below,
        // which also serves an unknown version 0.
        r.right -= static_cast<int>(3.5 * frameX);
        r.bottom -= 4 * frameY;
    } else {
        r.right -= static_cast<int>(2.5 * frameX);
        r.bottom -= static_cast<int>(2.5 * frameY);
    }
    return r;
}

CMainScreenGeometry::ToolWindowShape CMainScreenGeometry::ToolWindowShapeOf(ToolWindow window, int g)
{
    switch (window) {
    case kFocusAid:
        return {109, 300, 155, 254};
    case kMagnifier:
        return {141, 317, 254, 254};
    case kCollimationAid:
        return {110, 248, 176, 230};
    case kHistogram:
        return {108, 134, 180, 230};
    case kPlanetary:
        return {141, 80 * g + 210, 10 * g + 241, 255};
    case kBahtinovAid:
        return {150, 292, 330, 254};
    case kLensControl:
    // A value outside the enumeration gets the lens control's shape, and its origin in
    // ToolWindowOrigin as well.
    default:
        return {114, 600, 50, 255};
    }
}

CPoint CMainScreenGeometry::ToolWindowOrigin(ToolWindow window, const CRect& f, const CRect& status, int g,
                                             bool narrow)
{
    switch (window) {
    case kFocusAid:
        // Centred with the shape's width of 300; its height of 155 leaves 21 pixels below.
        return CPoint(f.left + (f.right - f.left - 300) / 2, f.bottom - 176);
    case kMagnifier:
        return CPoint(f.left + 21, f.top + 21);
    case kCollimationAid:
        return CPoint(f.right - 255, f.bottom - 183);
    case kHistogram:
        // On a wide screen the 134 by 180 window ends 2 pixels inside the right and bottom of
        // status.
        return narrow ? CPoint(f.right - 134, f.top + 1) : CPoint(status.right - 136, status.bottom - 182);
    case kPlanetary:
        // Both offsets follow the shape as g grows, which keeps a gap of 7 pixels at the right and
        // the bottom.
        return CPoint(f.right - 80 * g - 217, f.bottom - 10 * g - 248);
    case kBahtinovAid:
        return CPoint(f.left + (f.right - f.left - 292) / 2, f.bottom - 351);
    case kLensControl:
    default:
        return CPoint(f.left + 21, f.bottom - 71);
    }
}
