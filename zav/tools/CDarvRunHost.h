#pragma once
// What the drift-alignment runs ask of the view: live view, the capture and zoom buttons, the camera
// panel's "Start", the telescope panel's mount buttons and drive, the view's timers and log, and the
// DARV panels' prompt, countdown line and buttons. The view implements it; tests use a fake.
#include <windows.h>

class CDarvRunHost {
public:
    virtual void Log(const char* text, int level) = 0;
    virtual void SetViewTimer(UINT_PTR id, UINT ms) = 0;
    virtual void KillViewTimer(UINT_PTR id) = 0;

    virtual bool LiveViewOn() = 0;
    virtual void StartLiveView() = 0;
    virtual void StopLiveView() = 0;
    virtual void ZoomOut() = 0;
    virtual void EnableCaptureButtons(bool enable) = 0;
    virtual void EnableZoomButtons(bool zoomIn, bool zoomOut) = 0;
    virtual void EnableCameraStart(bool enable) = 0;
    // Both camera-connected flags of the view.
    virtual bool CameraConnected() = 0;

    // The telescope panel (CAscom).
    virtual void EnableMountControls(bool enable) = 0;
    virtual void DriveWest() = 0;
    virtual void DriveEast() = 0;
    virtual void StopDrive() = 0;
    // The `Hemisphere` setting: 1 south.
    virtual int Hemisphere() = 0;

    // The DARV panels: the automatic one's azimuth-or-altitude choice, both panels' buttons (running:
    // set-up off, stop on), the manual one's "next" button, prompt and countdown line.
    virtual bool AltitudeChosen() = 0;
    virtual void EnableDarvPanelButtons(bool running) = 0;
    virtual void EnableNextButton(bool enable) = 0;
    virtual void ShowPrompt(const char* text) = 0;
    virtual void ShowCountdownLine(const char* text) = 0;

protected:
    ~CDarvRunHost() = default;
};
