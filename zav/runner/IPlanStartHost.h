#pragma once
// What the plan start, the stop command and the plan end (CPlanStartStop) need of the main view: its
// log and message boxes, the API client's request and state, the camera's dial and settings, the DSLR
// panel's choices and controls, the guiding link, the key state and the plan-delay timer. The view
// implements it; tests use a fake. Everything runs on the user-interface thread.
#include "CString.h"

#include <windows.h>

#include <cstdint>

class CameraModel;
class CPlan;

class IPlanStartHost {
public:
    virtual void Log(const CString& text, int level) = 0;
    // SkinMessageBox: style 0 OK only, 1 OK and Cancel; true when closed with OK.
    virtual bool SkinMessageBox(const char* caption, const char* text, int style) = 0;
    // 1 for the ASCOM (CCD) camera kind.
    virtual int CameraType() = 0;
    // The CCD camera's own start.
    virtual void StartCcdPlan() = 0;

    // The API client: whether the next start is its request (read, not consumed), and its state.
    virtual bool ApiStartRequested() = 0;
    virtual void ClearApiStart() = 0;
    virtual int ApiState() = 0;
    virtual void SetApiState(int state) = 0;

    // The connected DSLR's model, or null; its dial mode read straight from the camera (false when it
    // cannot be read).
    virtual CameraModel* Camera() = 0;
    virtual bool ReadDialMode(uint32_t& mode) = 0;
    // The body's long exposures need the B dial position (its camera-model table row says so).
    virtual bool LongExposuresNeedBulbDial() = 0;
    // The processor line says "Digic 3", or the body is of the fourth generation or newer without a
    // mirror lock-up custom function.
    virtual bool MirrorLockNoiseRisk() = 0;
    virtual bool AdvancedFlatBias() = 0;

    // The DSLR panel: the chosen plan (null when none), the anti-vibration seconds, the long-exposure
    // control, the object name, the quality selector's chosen row.
    virtual CPlan* SelectedPlan() = 0;
    virtual CPlan& ApiPlan() = 0;
    virtual int AntiVibrationSeconds() = 0;
    virtual int LongExposureChoice() = 0;
    virtual CString ObjectName() = 0;
    virtual int QualityRow() = 0;
    // Locks (true) or unlocks the controls a running plan must not change, and sets the Start caption.
    virtual void LockControls(bool lock) = 0;
    virtual void SetStartCaption(const char* caption) = 0;
    virtual void SetObjectNamesReadOnly(bool readOnly) = 0;
    // Brings the camera back to the ISO and Tv codes and the quality row it had before the plan.
    virtual void RestoreCameraSettings(int iso, int tv, int qualityRow) = 0;

    // The guiding link.
    virtual int GuideProgram() = 0;
    virtual bool AutoDither() = 0;
    virtual void ReconnectGuider() = 0;
    // Ends the guiding link's waits for a dither (the view's dither timers and state).
    virtual void EndDitherWaits() = 0;

    virtual bool ShiftHeld() = 0;
    virtual int PlanDelaySeconds() = 0;
    virtual void SetViewTimer(UINT_PTR id, UINT ms) = 0;
    virtual void KillViewTimer(UINT_PTR id) = 0;
    // Has the view run RestartPlan again later (a posted message), so that endless rounds never nest.
    virtual void PostRestart() = 0;

protected:
    ~IPlanStartHost() = default;
};
