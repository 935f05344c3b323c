#pragma once
// The main view as the host of its status lines, of the status strip's calls and of the single
// exposure: what they ask comes from the view's frames, fields, plan runner, guiding link, camera and
// sensor. What belongs to parts that have not landed yet answers as "none": no CCD camera controller
// (no cooler, temperature unknown), no CCD live view, no drift-alignment drive, no
// live-view frame count. The DSLR panel's choices come from the connected camera and the profile
// until the panel itself answers them.
#include "CSingleExposure.h"
#include "CStatusDialog.h"
#include "CStatusLines.h"

class CFullScreenView;

class CViewStatusHost : public IStatusLinesHost, public IStatusStripHost, public ISingleExposureHost {
public:
    explicit CViewStatusHost(CFullScreenView& view) : m_View(view) {}
    CViewStatusHost(const CViewStatusHost&) = delete;
    CViewStatusHost& operator=(const CViewStatusHost&) = delete;

    // IStatusLinesHost
    CPanelFrame* StatusFrame(int slot) override;
    CPanelFrame* VisibleStripStateFrame() override;
    void PaintStripState() override;
    void SetRemainingFont(bool liveView) override;
    time_t Now() override;
    void TickDarknessClock(bool secondZero) override;
    const CAppSettings& Settings() override;
    bool SoundsOn() override;
    void PlayAlarm(const char* sound) override;
    bool InformationCovered() override;
    bool CameraConnected() override;
    bool CcdKind() override;
    int CcdLiveViewPhase() override { return 0; }
    bool LiveViewOn() override;
    int LiveViewFrames(bool) override { return 0; }
    int DarvState() override { return -1; }
    bool PlanDelayRunning() override;
    int TickPlanDelaySeconds() override;
    int RunnerState() override;
    int RunnerWait() override;
    int RunnerFramesDone() override;
    int RunnerExposureSecondsLeft() override;
    int PlanFrameTotal() override;
    int TickPhaseSeconds() override;
    int PlanMinutesLeft(bool keep) override;
    int PlanSecondsLeft() override;
    bool GuideConnected() override;
    int PhdDistance() override;
    CBattery& Battery() override;
    bool ReadDslrValues(DslrValues& values) override;
    bool CcdCoolerOn() override { return false; }
    double CcdCoolerPower() override { return -1.0; }
    double ReadCcdTemperature() override { return -250.0; }
    SensorValues Sensor() override;
    void RecomputeDewPoint() override;

    // IStatusStripHost
    void RestoreMainWindow() override;
    void OnKeyboardShoot() override;

    // ISingleExposureHost (Settings, Log's level rule and LiveViewOn shared with the above)
    void ShowError(const char* text) override;
    void Log(const CString& text, int level) override;
    void FireAction(const char* action, void* arg) override;
    CString ObjectName() override;
    CString IsoText() override;
    int ShutterSpeedCode() override;
    CString ExposureText() override;
    int QualityRow() override { return 0; }
    int QualityItem() override { return 0; }
    int AntiVibrationSeconds() override;
    CString BulbSeconds() override;
    void FocusBulbSeconds() override {}
    CameraModel* Camera() override;
    CString CcdObjectName() override;
    int CcdExposureItem() override { return 0; }
    CString CcdExposureText() override { return CString(); }
    CString CcdBulbSeconds() override { return BulbSeconds(); }
    void FocusCcdBulbSeconds() override {}
    CString CcdBinning() override { return "1x1"; }
    double CcdShortestExposure() override { return 0.0; }
    void SetCcdShotNames(const CString&, const char*, const char*) override {}
    CPlan& BulbShootPlan() override;
    CPlanCCD& BulbShootPlanCCD() override;
    bool CanStartBulbCheck() override;
    bool CheckMirrorLockup() override;
    bool StartDSLR() override;
    bool CanStartCcdBulbCheck() override { return false; }
    bool StartCCD() override { return false; }
    void SetPlanSecondsLeft(int seconds) override;
    void SwitchLiveViewOff() override;
    void LockControls(bool ccd) override;
    void SaveRestoreValues(int, int, int) override {}
    void StartShotCountdown(int secondsLeft) override;
    int ApiState() override;
    void SetApiState(int state) override;

private:
    CFullScreenView& m_View;
};
