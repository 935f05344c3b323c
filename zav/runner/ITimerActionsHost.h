#pragma once
// What the view's timer hub calls when a view timer expires: the view's status lines, the camera
// connection, the guiding link, the drift-alignment and auto-focus runs, the filter wheel and focuser,
// the CCD camera and its live view, and the API client. The view implements it; tests use a fake.
#include "CString.h"

#include <windows.h>

class ITimerActionsHost {
public:
    virtual void Log(const CString& text, int level) = 0;
    virtual void SetViewTimer(UINT_PTR id, UINT ms) = 0;
    virtual void KillViewTimer(UINT_PTR id) = 0;
    virtual bool SkinMessageBox(const char* caption, const char* text, int style) = 0;
    virtual int CameraType() = 0;

    // Status strip and the DSLR.
    virtual bool CameraConnected() = 0;
    virtual void RefreshCameraStatus() = 0;
    virtual void DrawBatteryLine() = 0;
    virtual void DrawCameraLine() = 0;
    virtual void ShowClockLine() = 0;
    virtual void DrawSensorLine() = 0;
    // The camera panel's ISO and exposure selectors both have no rows.
    virtual bool CameraListsEmpty() = 0;
    virtual void DisconnectCamera() = 0;
    // Clears the plan-delay flag and its seconds counter.
    virtual void EndPlanDelay() = 0;

    // Guiding link.
    virtual int DitherState() = 0;
    virtual void SetDitherState(int state) = 0;
    virtual bool PhdConnected() = 0;
    // The guide-star distance request (request 4, the byte 10).
    virtual void SendPhdDistanceRequest() = 0;
    virtual int GuideProgram() = 0;
    virtual int DitherTimeMax() = 0;
    // Stops the mount's slew when it is slewing.
    virtual void StopMountSlew() = 0;

    // Auto-focus, drift alignment, exit, settings.
    virtual void EndAutoFocusWait() = 0;
    virtual void StepAutoDarv() = 0;
    virtual void StepManualDarv() = 0;
    virtual void ShowDarvCountdown() = 0;
    virtual void PostCloseToFrame() = 0;
    virtual bool SiteSet() = 0;
    virtual void OnSettings() = 0;

    // Filter wheel and focuser: the wheel's slot, -1 while it moves, -2 on a driver error.
    virtual int WheelPosition() = 0;
    virtual bool FocuserMoving() = 0;

    // CCD camera.
    virtual bool LiveViewOn() = 0;
    virtual void SetCcdLiveViewPhase(int phase) = 0;
    // Adds one to the live-view poll counter and returns it.
    virtual int CountCcdLiveViewPoll() = 0;
    virtual bool CcdImageReady() = 0;
    virtual int CcdCameraState() = 0;
    virtual void NextCcdLiveViewFrame() = 0;
    virtual void StartCcdLiveViewFrame() = 0;
    virtual void EndLiveViewControls() = 0;
    // Saves the finished CCD exposure as a FITS file; false when it could not be written.
    virtual bool SaveCcdImage() = 0;
    virtual void ClearLastFile() = 0;

    // API client.
    virtual int ApiState() = 0;
    virtual void SetApiState(int state) = 0;
    virtual void SendApiDone() = 0;

protected:
    ~ITimerActionsHost() = default;
};
