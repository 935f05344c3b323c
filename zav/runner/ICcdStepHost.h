#pragma once
// What the CCD step machine needs of the rest of the program: the view's log, timers, settings and
// state, the CCD panel's plan choice and step rows, the CCD camera controller and the filter wheel
// of the telescope panel. The view implements it; tests implement it with fakes. Every call comes
// from the user-interface thread.
#include "CString.h"

#include <windows.h>

#include <ctime>

class CAppSettings;
class CCameraCCD;
class CPlanCCD;

class ICcdStepHost {
public:
    virtual void Log(const CString& text, int level) = 0;
    virtual void SetViewTimer(UINT_PTR id, UINT ms) = 0;
    virtual void KillViewTimer(UINT_PTR id) = 0;
    virtual time_t Now() = 0;
    virtual const CAppSettings& Settings() = 0;

    // The CCD camera controller (null before the first connect) and the view's CCD-connected flag.
    virtual CCameraCCD* CcdCamera() = 0;
    virtual bool CameraConnected() = 0;

    // The filter wheel (the telescope panel's): position -1 while it turns; a slot of -1 names the
    // current one; ChangeFilter(slot, -2) reads the current position itself.
    virtual bool WheelConnected() = 0;
    virtual int GetFilterCount() = 0;
    virtual int GetWheelPosition() = 0;
    virtual CString GetFilterName(int slot) = 0;
    virtual bool ChangeFilter(int slot, int from) = 0;
    virtual bool IsFocuserMoving() = 0;

    // The CCD panel: the plan of the chosen row (null without a row or a plan), its step rows.
    virtual CPlanCCD* SelectedPlanCCD() = 0;
    virtual void SelectCurrentPlanRow() = 0;
    virtual void RedrawCurrentPlanRow() = 0;

    // The view's state and operations.
    virtual int DitherState() = 0;
    virtual int ApiState() = 0;
    virtual void SetApiState(int state) = 0;
    // Whether the API client asked for this start; the request is consumed.
    virtual bool TakeApiStart() = 0;
    virtual CPlanCCD& AstroTortillaPlanCCD() = 0;
    virtual CPlanCCD& BulbShootPlanCCD() = 0;
    // A frame was stored (or not) while an API client waits: it gets its answer.
    virtual void OnCcdFrameStored() = 0;
    virtual void RestartPlan() = 0;
    virtual void StartDither() = 0;
    // Runs the running step's after-frame command; true when it runs on with Wait set: the plan then
    // waits for CPlanRunner::OnAfterFrameCommandEnded.
    virtual bool RunAfterFrameCommand() = 0;

protected:
    ~ICcdStepHost() = default;
};
