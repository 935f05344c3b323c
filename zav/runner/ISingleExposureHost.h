#pragma once
// What a single exposure needs of the rest of the program: the active camera panel's choices, the
// connected camera, the plan runner's checks and starts with its built-in one-step plans, the view's
// locking of the controls and its message box. The view implements it; tests implement it with fakes.
// Every call comes from the user-interface thread.
#include "CString.h"

class CAppSettings;
class CameraModel;
class CPlan;
class CPlanCCD;

class ISingleExposureHost {
public:
    virtual const CAppSettings& Settings() = 0;
    // SkinMessageBox with OK only.
    virtual void ShowError(const char* text) = 0;
    virtual void Log(const CString& text, int level) = 0;
    virtual void FireAction(const char* action, void* arg) = 0;

    // The DSLR panel: the object name, the ISO row's text, the exposure row's shutter-speed code and
    // text, the quality row (index) and its item data, the anti-vibration seconds and the bulb seconds.
    virtual CString ObjectName() = 0;
    virtual CString IsoText() = 0;
    virtual int ShutterSpeedCode() = 0;
    virtual CString ExposureText() = 0;
    virtual int QualityRow() = 0;
    virtual int QualityItem() = 0;
    virtual int AntiVibrationSeconds() = 0;
    virtual CString BulbSeconds() = 0;
    virtual void FocusBulbSeconds() = 0;
    // The connected DSLR's model, or null.
    virtual CameraModel* Camera() = 0;

    // The CCD panel: object name, the exposure row's item data and text, bulb seconds, binning; the CCD
    // controller's shortest exposure; the controller's name parts for the next file (a null time
    // format keeps the one it has).
    virtual CString CcdObjectName() = 0;
    virtual int CcdExposureItem() = 0;
    virtual CString CcdExposureText() = 0;
    virtual CString CcdBulbSeconds() = 0;
    virtual void FocusCcdBulbSeconds() = 0;
    virtual CString CcdBinning() = 0;
    virtual double CcdShortestExposure() = 0;
    virtual void SetCcdShotNames(const CString& prefix, const char* timeFormat, const char* kindTag) = 0;

    // The plan runner and its built-in plans.
    virtual CPlan& BulbShootPlan() = 0;
    virtual CPlanCCD& BulbShootPlanCCD() = 0;
    virtual bool CanStartBulbCheck() = 0;
    virtual bool CheckMirrorLockup() = 0;
    virtual bool StartDSLR() = 0;
    virtual bool CanStartCcdBulbCheck() = 0;
    virtual bool StartCCD() = 0;
    virtual void SetPlanSecondsLeft(int seconds) = 0;

    // The view: live view, the controls a plan locks, what the end of the run restores, the status
    // strip's countdown and the API state.
    virtual bool LiveViewOn() = 0;
    virtual void SwitchLiveViewOff() = 0;
    virtual void LockControls(bool ccd) = 0;
    virtual void SaveRestoreValues(int qualityRow, int tv, int iso) = 0;
    virtual void StartShotCountdown(int secondsLeft) = 0;
    virtual int ApiState() = 0;
    virtual void SetApiState(int state) = 0;

protected:
    ~ISingleExposureHost() = default;
};
