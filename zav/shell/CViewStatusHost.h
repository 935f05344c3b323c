/*
 * Adapts one CFullScreenView to three host interfaces, so that the status lines, the status strip
 * and the single exposure can be driven without knowing the view's class. Their calls arrive
 * through the base interfaces and are answered on the one view bound at construction. The class
 * keeps no state beyond that reference. Where two interfaces declare the same function, one
 * override answers for both.
 */
#pragma once
// The main view as the host of its status lines, of the status strip's calls and of the single
// exposure: what they ask comes from the view's frames, fields, plan runner, guiding link, cameras,
// camera panels and sensor.
#include "CSingleExposure.h"
#include "CStatusDialog.h"
#include "CStatusLines.h"

// A forward declaration is enough here because only a reference is stored; code that reaches into
// the view needs the full class.
class CFullScreenView;

class CViewStatusHost : public IStatusLinesHost, public IStatusStripHost, public ISingleExposureHost {
public:
    // The CCD exposure item of no row: the single exposure leaves its step's exposure as it was.
    static constexpr int kNoExposureItem = -1000;

    // Only binds the reference and calls nothing on the view, so a view may construct its host
    // while it is itself still under construction.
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
    // One override fills this slot in each base that declares the same signature, so a change made
    // for the status lines also reaches the single exposure.
    const CAppSettings& Settings() override;
    bool SoundsOn() override;
    void PlayAlarm(const char* sound) override;
    bool InformationCovered() override;
    bool CameraConnected() override;
    bool CcdKind() override;
    int CcdLiveViewPhase() override;
    bool LiveViewOn() override;
    int LiveViewFrames(bool reset) override;
    int DarvState() override;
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
    bool CcdCoolerOn() override;
    double CcdCoolerPower() override;
    double ReadCcdTemperature() override;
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
    int QualityRow() override;
    int QualityItem() override;
    int AntiVibrationSeconds() override;
    CString BulbSeconds() override;
    void FocusBulbSeconds() override;
    // A pointer result can be null, unlike the settings, battery and plans, which are handed out
    // by reference.
    CameraModel* Camera() override;
    CString CcdObjectName() override;
    int CcdExposureItem() override;
    CString CcdExposureText() override;
    CString CcdBulbSeconds() override;
    void FocusCcdBulbSeconds() override;
    CString CcdBinning() override;
    double CcdShortestExposure() override;
    void SetCcdShotNames(const CString& prefix, const char* timeFormat, const char* kindTag) override;
    // The reference is not const, so the caller can change the host's plan in place; no ownership
    // passes. The same holds for the CCD plan below.
    CPlan& BulbShootPlan() override;
    CPlanCCD& BulbShootPlanCCD() override;
    bool CanStartBulbCheck() override;
    bool CheckMirrorLockup() override;
    bool StartDSLR() override;
    bool CanStartCcdBulbCheck() override;
    bool StartCCD() override;
    void SetPlanSecondsLeft(int seconds) override;
    void SwitchLiveViewOff() override;
    void LockControls(bool ccd) override;
    void SaveRestoreValues(int qualityRow, int tv, int iso) override;
    void StartShotCountdown(int secondsLeft) override;
    int ApiState() override;
    void SetApiState(int state) override;

private:
    // Not owned: the view must outlive this host, and a reference cannot be bound to another view
    // later.
    CFullScreenView& m_View;
};
