#pragma once
// The main view as the host of the plan runner and the camera-event handler: what
// they ask of the view comes from its fields, its log, its window and timers, the DSLR connection, the
// DSLR panel's choices and selectors, the guiding link and the API server. The shutter triggers the
// program drives itself (serial line, audio signal, USB cable) live here.
// Sockets come through the application header in the .cpp: winsock2.h goes ahead of windows.h.
#include "WindowsFirst.h"

#include "CAfterFrameCommand.h"
#include "CAudioTrigger.h"
#include "CSerialShutter.h"
#include "CShutterCable.h"
#include "ICameraEventHost.h"
#include "IPlanRunnerHost.h"

class CFullScreenView;

class CViewRunnerHost : public IPlanRunnerHost, public IShutterTriggers, public ICameraEventHost,
                        private CAfterFrameValues {
public:
    // The cable starts closed: whatever a previous run left open in the library is closed (with no
    // kind chosen yet, that is the second library's close and closed notice).
    explicit CViewRunnerHost(CFullScreenView& view) : m_View(view) { m_Cable.Close(); }
    CViewRunnerHost(const CViewRunnerHost&) = delete;
    CViewRunnerHost& operator=(const CViewRunnerHost&) = delete;

    CShutterCable& Cable() { return m_Cable; }
    // At the view's tear-down: an open cable is closed (close and closed notices), then the cable
    // library of the kind left (the second one after a close) is shut down.
    void ShutCable();

    // All hosts.
    void Log(const CString& text, int level) override;
    void FireAction(const char* action, void* arg) override;
    void Sleep(DWORD ms) override;
    CameraModel* Camera() override;
    int ImageDst() override;
    int ImagePreview() override;
    int ApiState() override;
    void SetApiState(int state) override;
    void SetViewTimer(UINT_PTR id, UINT ms) override;
    void KillViewTimer(UINT_PTR id) override;
    bool SkinMessageBox(const char* caption, const char* text, int style) override;
    int DitherState() override;
    bool CameraConnected() override;
    bool CameraReady() override;
    // From the camera command thread too: the view draws its lines on its own thread.
    void DrawBatteryLine() override;
    void DrawCameraLine() override;
    int CameraType() override;
    void SendApiDone() override;

    // IPlanRunnerHost
    HWND ViewWindow() override;
    time_t Now() override;
    const CAppSettings& Settings() override;
    CameraGeneration Generation() override;
    bool CameraHasLiveView() override;
    uint32_t ReadAEModeDirect() override;
    CPlan* SelectedPlan() override;
    int AntiVibrationSeconds() override;
    int LongExposureChoice() override;
    bool TakeApiStart() override;
    CPlan& AstroTortillaPlan() override;
    CPlan& BulbShootPlan() override;
    bool SensorTemperature(double& value, CString& unit) override;
    void RestartPlan() override;
    void SelectCurrentPlanRow() override;
    void RedrawCurrentPlanRow() override;
    void StartDither() override;
    bool RunAfterFrameCommand() override;
    // TIMER_AFTER_COMMAND: the waited-for command's process is polled; its end lets the plan go on.
    void OnAfterFrameCommandPoll();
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

    // IShutterTriggers: port n is the long-exposure control's chosen port, stored by its name.
    void SerialPulse(int port, DWORD ms) override;
    bool SerialOpenRaised(int port) override;
    void SerialDropAndClose() override { m_Serial.DropAndClose(); }
    void AudioPulse() override { m_Audio.Pulse(); }
    void StartAudioTrigger() override { m_Audio.Start(); }
    void StopAudioTrigger() override { m_Audio.Stop(); }
    bool CableHasKind() override { return m_Cable.GetKind() != CShutterCable::None; }
    bool CableOpen(int kind) override;
    void CablePulse() override { m_Cable.Pulse(); }
    void CablePress() override { m_Cable.Press(); }
    void CableRelease() override { m_Cable.Release(); }
    void CableConnect() override { m_Cable.Connect(); }
    void CableReopen() override { m_Cable.Reopen(); }

    // ICameraEventHost
    void SendPlanContinue(WPARAM wParam, LPARAM lParam) override;
    int CameraGenerationNumber() override;
    // Deliberately empty: the DSLR connection observes the same "shutDown" event and posts a full
    // disconnect to the window thread (CDslrConnection::OnShutDownDisconnect), which drops the run,
    // cancels a waiting start and unlocks the panel. Acting here too, on the camera thread, would
    // disconnect twice and touch the view off its own thread.
    void SetCameraDisconnected() override {}
    void EndLiveViewFromCamera() override;
    ICameraSelector* Selector(uint32_t propertyId) override;
    IPlanetaryWindow* Planetary() override;
    void EnablePlanetaryButton(bool enable) override;
    void SetMirrorLockText(const CString& text) override;
    bool PostViewUpdate(CCameraViewUpdate* update) override;

    // A CCD frame that could not be stored leaves no path for the API client.
    void ClearLastFile();

private:
    static constexpr UINT kCommandPollMs = 100;

    bool StartAfterFrameCommand(const std::string& commandLine, bool wait);

    // CAfterFrameValues: what the after-frame command's macros stand for.
    std::string LastFile() override;
    int FramesDone() override;
    int PlanFrameTotal() override;
    std::string RemainingTimeLine() override;
    std::string ComputerBatteryLine() override;
    std::string CameraBatteryLine() override;
    std::string CardSpaceLine() override;
    bool SensorTemperature(std::string& text) override;
    bool StatusTemperature(std::string& text) override;
    bool StatusHumidity(std::string& text) override;
    bool StatusDewPoint(std::string& text) override;
    bool MountRightAscension(std::string& text) override;
    bool MountDeclination(std::string& text) override;
    std::string ObjectName() override;
    std::string FocalLength() override;
    bool FilterPosition(int& position) override;
    bool FocuserPosition(std::string& text) override;
    int ImageHeight() override;
    int ImageWidth() override;
    double PixelSize() override;

    std::string StatusLine(int slot);
    bool CcdKind() const;

    const struct CameraModelInfo* ModelRow();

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
    CSerialShutter m_Serial;
    CAudioTrigger m_Audio;
    CShutterCable m_Cable;
    // The after-frame command the plan waits for, polled without blocking the window thread.
    CAfterFrameProcess m_CommandProcess;
};
