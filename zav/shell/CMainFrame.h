#pragma once
// The main frame: it carries the one view and places it, either full screen (the frame slightly
// larger than the monitor, no caption, so that no border shows) or in window mode (the rectangle
// remembered in the profile keys WindowX, WindowY, WindowW, WindowH of section "Zavora"). It has no
// menu. While in window mode it keeps those keys current as the user moves and sizes it.
#include "CFrameWnd.h"
#include "CFramePlacement.h"
#include "CGdiObject.h"

class CFullScreenView;

class CMainFrame : public CFrameWnd {
public:
    static constexpr const char* kSection = "Zavora";

    CMainFrame();

    // Creates the frame; its caption is the frame title, the first part of the document string.
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;

    // Switches between the two placements (it always toggles). With `relayout`, entering full screen
    // also lays the view out again; window mode is laid out by OnSize, which the move triggers.
    void PlaceWindow(bool relayout);

    void OnGetMinMaxInfo(MINMAXINFO* info) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnActivateApp(BOOL active, DWORD threadId) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnWindowPosChanging(WINDOWPOS* pos) override;
    // The close box, Alt+F4, the taskbar and the exit command all close here; the view may refuse.
    void OnClose() override;
    // Device changes and power reports are broadcast to top-level windows only: the frame hands a
    // device's arrival (the view connects the camera when none is connected) and the power report (the
    // view redraws the battery line) to the view.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CRect m_FullScreenRect;
    CRect m_WindowRect;
    int m_bFullScreen = 0;

private:
    struct ScreenMetrics {
        int width;
        int height;
        int frameX;
        int frameY;
        int osMajorVersion;
    };
    static ScreenMetrics ReadScreenMetrics();
    CFramePlacement::Result EnterWindowMode(const ScreenMetrics& metrics);
    CFramePlacement::Result EnterFullScreen(const ScreenMetrics& metrics);
    // The monitor nearest to the frame, when there are several; else the desktop window's rectangle.
    CRect PlacementBounds() const;
    CFullScreenView* FullScreenView() const;
    // True when size and position changes are to be remembered in the profile.
    bool RemembersPlacement() const;

    CBrush m_BackgroundBrush;
};
