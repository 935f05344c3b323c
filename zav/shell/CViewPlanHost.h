#pragma once
// The main view as the host of the plan start, stop and end (CPlanStartStop): the log and message
// boxes, the API server's request and state, the DSLR connection's dial and body facts, the DSLR
// panel's choices and controls, the guiding link, the key state and the plan-delay timer.
#include "IPlanStartHost.h"

class CFullScreenView;

class CViewPlanHost : public IPlanStartHost {
public:
    explicit CViewPlanHost(CFullScreenView& view) : m_View(view) {}
    CViewPlanHost(const CViewPlanHost&) = delete;
    CViewPlanHost& operator=(const CViewPlanHost&) = delete;

    void Log(const CString& text, int level) override;
    bool SkinMessageBox(const char* caption, const char* text, int style) override;
    int CameraType() override;
    void StartCcdPlan() override;
    bool ApiStartRequested() override;
    void ClearApiStart() override;
    int ApiState() override;
    void SetApiState(int state) override;
    CameraModel* Camera() override;
    bool ReadDialMode(uint32_t& mode) override;
    bool LongExposuresNeedBulbDial() override;
    bool MirrorLockNoiseRisk() override;
    bool AdvancedFlatBias() override;
    CPlan* SelectedPlan() override;
    CPlan& ApiPlan() override;
    int AntiVibrationSeconds() override;
    int LongExposureChoice() override;
    CString ObjectName() override;
    int QualityRow() override;
    void LockControls(bool lock) override;
    void SetStartCaption(const char* caption) override;
    void SetObjectNamesReadOnly(bool readOnly) override;
    void RestoreCameraSettings(int iso, int tv, int qualityRow) override;
    int GuideProgram() override;
    bool AutoDither() override;
    void ReconnectGuider() override;
    void EndDitherWaits() override;
    bool ShiftHeld() override;
    int PlanDelaySeconds() override;
    void SetViewTimer(UINT_PTR id, UINT ms) override;
    void KillViewTimer(UINT_PTR id) override;
    void PostRestart() override;

private:
    CFullScreenView& m_View;
};
