#pragma once
// The main view as the host of the focus aid, the auto-focus run and the drift-alignment analysis and
// runs. What exists answers from the view: the log, the view's timers, the DSLR's fine lens steps, the
// telescope panel's drive and mount buttons, the view's zoom and Live View buttons, the settings.
// Live view starts, stops and zooms out as the view's buttons do. The DARV panels' seams go to the
// open panels: the buttons to both, the prompt, the countdown and the azimuth-or-altitude choice to the
// panel of the run's kind; the panels' own commands come back here (CDarvPanelHost).
#include "CAutoFocusHost.h"
#include "CDarvAnalysisHost.h"
#include "CDarvPanelHost.h"
#include "CDarvRunHost.h"
#include "CFocusAidHost.h"

class CFullScreenView;
class CFocusAid;
class CDarvPanel;

class CViewFocusHost : public CFocusAidHost,
                       public CAutoFocusHost,
                       public CDarvAnalysisHost,
                       public CDarvRunHost,
                       public CDarvPanelHost {
public:
    explicit CViewFocusHost(CFullScreenView& view) : m_View(view) {}
    CViewFocusHost(const CViewFocusHost&) = delete;
    CViewFocusHost& operator=(const CViewFocusHost&) = delete;

    // CFocusAidHost
    HWND PictureWindow() override;
    HWND AutoFocusWindow() override;
    bool AutoFocusRunning() override;
    void StoreFocusAidStackSize(int size) override;
    CString ToolTipText(int slot) override;
    CUiFont* LayoutFont(int index) override;
    void RequestFocusAidClose() override;

    // CAutoFocusHost
    bool FocusAidOpen() override { return Aid() != nullptr; }
    double AidFwhm() override;
    double AidBest() override;
    void SetAidBest(double best) override;
    void LensStep(bool towardFar) override;
    void StartWaitTimer(unsigned ms) override;
    int FocusAidStackSize() override;
    void AutoFocusEnded() override;

    // All three runs.
    void Log(const char* text, int level) override;

    // CDarvAnalysisHost
    void StepAutoDarv() override;

    // CDarvRunHost
    void SetViewTimer(UINT_PTR id, UINT ms) override;
    void KillViewTimer(UINT_PTR id) override;
    bool LiveViewOn() override;
    void StartLiveView() override;
    void StopLiveView() override;
    void ZoomOut() override;
    void EnableCaptureButtons(bool enable) override;
    void EnableZoomButtons(bool zoomIn, bool zoomOut) override;
    void EnableCameraStart(bool enable) override;
    bool CameraConnected() override;
    void EnableMountControls(bool enable) override;
    void DriveWest() override;
    void DriveEast() override;
    void StopDrive() override;
    int Hemisphere() override;
    bool AltitudeChosen() override;
    void EnableDarvPanelButtons(bool running) override;
    void EnableNextButton(bool enable) override;
    void ShowPrompt(const char* text) override;
    void ShowCountdownLine(const char* text) override;

    // CDarvPanelHost (ToolTipText and LayoutFont above)
    void StartDarv(bool manual) override;
    void StopDarv() override;
    void NextDarvStep() override;
    int DarvDriftSeconds() override;
    void SetDarvDriftSeconds(int seconds) override;
    void CloseDarvPanel(bool manual) override;

private:
    CFocusAid* Aid();
    // The open panel of the run's kind, or null.
    CDarvPanel* RunPanel();

    CFullScreenView& m_View;
};
