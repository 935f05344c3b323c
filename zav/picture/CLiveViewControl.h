#pragma once
// The view's DSLR live-view commands: start and stop, the live-view zoom, a click in the live image
// that moves the camera's focus frame, the six lens focus steps and the camera's image destination.
// Each command becomes action strings at the camera controller, switches of the picture box and button
// states, all through CLiveViewHost. User-interface thread only.
//
// The zoom level (0, 5, 10) and the zoom frame's centre are kept here; the zoom frame's window follows
// them through the host.
#include "CLiveViewHost.h"

class CLiveViewControl {
public:
    static constexpr int kDialModeBulb = 4;

    explicit CLiveViewControl(CLiveViewHost& host) : m_Host(host) {}

    bool IsOn() const { return m_Host.LiveViewOn(); }
    // The Live View command: starts or stops.
    void Toggle();
    void Start();
    void Stop();
    // Live view ended without the stop command (a disconnect): the zoom goes back to level 0.
    void LiveViewEnded();
    // A left-button release in the view (view co-ordinates).
    void Click(unsigned flags, const CPoint& point);
    void ZoomIn();
    void ZoomOut();
    int ZoomLevel() const { return m_Zoom; }
    bool CanZoomIn() const { return m_Zoom < 10; }
    // step -3..-1 near, 1..3 far.
    void FocusStep(int step);
    // Fires "SetImageDest" with the destination code for the ImageDst setting.
    void SetImageDest();
    // The zoom frame's centre in sensor pixels (truncated).
    CPoint SensorPoint() const;

private:
    void FireFocusFrame();
    void SaveAndSetExposure();
    void RestoreExposure();

    CLiveViewHost& m_Host;
    int m_Zoom = 0;
    CPoint m_ZoomCentre;
    int m_SavedTv = 0;
    int m_SavedIso = 0;
    bool m_ExposureSaved = false;
};
