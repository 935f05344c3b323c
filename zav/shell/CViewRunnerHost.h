#pragma once
// The main view as the plan runner's and the camera-event handler's host: what they ask of the view
// comes from its fields, its log, its window and its timers; what belongs to parts that have not landed
// yet (the camera panel's choices and selectors, the DSLR connection, the shutter triggers, the guiding
// link, the API client) answers as "none": no plan selected, no camera, no cable.
// Those parts replace the answers here when they land.
#include "ICameraEventHost.h"
#include "IPlanRunnerHost.h"

class CFullScreenView;

class CViewRunnerHost : public IPlanRunnerHost, public IShutterTriggers, public ICameraEventHost {
public:
    explicit CViewRunnerHost(CFullScreenView& view) : m_View(view) {}
    CViewRunnerHost(const CViewRunnerHost&) = delete;
    CViewRunnerHost& operator=(const CViewRunnerHost&) = delete;

    // Both hosts.
    void Log(const CString& text, int level) override;
    void FireAction(const char* action, void* arg) override;
    void Sleep(DWORD ms) override;
    CameraModel* Camera() override;
    int ImageDst() override { return m_ImageDst; }
    int ImagePreview() override { return m_ImagePreview; }
    // The API server's state once the server exists (one state for both camera kinds).
    int ApiState() override;
    void SetApiState(int state) override;

    // IPlanRunnerHost
    HWND ViewWindow() override;
    void SetViewTimer(UINT_PTR id, UINT ms) override;
    void KillViewTimer(UINT_PTR id) override;
    bool SkinMessageBox(const char* caption, const char* text, int style) override;
    time_t Now() override;
    const CAppSettings& Settings() override;
    CameraGeneration Generation() override { return {}; }
    bool CameraConnected() override;
    bool CameraHasLiveView() override { return false; }
    uint32_t ReadAEModeDirect() override { return 0; }
    CPlan* SelectedPlan() override { return nullptr; }
    int AntiVibrationSeconds() override { return 0; }
    int LongExposureChoice() override { return 0; }
    int DitherState() override { return 0; }
    bool TakeApiStart() override;
    CPlan& AstroTortillaPlan() override;
    CPlan& BulbShootPlan() override;
    bool SensorTemperature(double&, CString&) override { return false; }
    void RestartPlan() override;
    void SelectCurrentPlanRow() override {}
    void RedrawCurrentPlanRow() override {}
    void StartDither() override {}
    void RunAfterFrameCommand() override {}
    IShutterTriggers& Triggers() override { return *this; }

    // ICcdStepHost (the rest): the view's CCD controller, the telescope panel's filter wheel and focuser,
    // the CCD panel's plan and the view's CCD built-in plans.
    CCameraCCD* CcdCamera() override;
    bool WheelConnected() override;
    int GetFilterCount() override;
    int GetWheelPosition() override;
    CString GetFilterName(int slot) override;
    bool ChangeFilter(int slot, int from) override;
    bool IsFocuserMoving() override;
    CPlanCCD* SelectedPlanCCD() override;
    CPlanCCD& AstroTortillaPlanCCD() override;
    CPlanCCD& BulbShootPlanCCD() override;
    // The API client waiting for this frame gets "DON".
    void OnCcdFrameStored() override;

    // IShutterTriggers: no serial line, audio signal or cable yet.
    void SerialPulse(int, DWORD) override {}
    bool SerialOpenRaised(int) override { return false; }
    void SerialDropAndClose() override {}
    void AudioPulse() override {}
    void StartAudioTrigger() override {}
    void StopAudioTrigger() override {}
    bool CableHasKind() override { return false; }
    bool CableOpen(int) override { return false; }
    void CablePulse() override {}
    void CablePress() override {}
    void CableRelease() override {}
    void CableConnect() override {}
    void CableReopen() override {}

    // ICameraEventHost
    void SendPlanContinue(WPARAM wParam, LPARAM lParam) override;
    int CameraType() override;
    int CameraGenerationNumber() override { return 0; }
    void SetCameraDisconnected() override {}
    void EndLiveViewFromCamera() override {}
    ICameraSelector* Selector(uint32_t) override { return nullptr; }
    IPlanetaryWindow* Planetary() override;
    void EnablePlanetaryButton(bool enable) override;
    void DrawBatteryLine() override;
    void DrawCameraLine() override;
    void SetMirrorLockText(const CString&) override {}
    void SendApiDone() override {}

private:
    // The view's planetary window as the camera events see it, while it is open.
    class PlanetaryLink : public IPlanetaryWindow {
    public:
        explicit PlanetaryLink(CFullScreenView& view) : m_View(view) {}
        int RecordingMode() override;
        void SetRecordingMode(int mode) override;
        void ResetLiveViewOwner() override;
        void EnableVideoStart(bool enable) override;
        void EnableLiveViewRecordStart(bool enable) override;
        void EnableClose(bool enable) override;
        void StartRecordingTimer() override;

    private:
        CFullScreenView& m_View;
    };

    CFullScreenView& m_View;
    PlanetaryLink m_PlanetaryLink{m_View};
    int m_ImageDst = 0;
    int m_ImagePreview = 0;
    int m_ApiState = 1;
};
