#pragma once
// The one main view and the composition root of ZAV: it owns every per-camera object (the status strip,
// the camera log, the configuration, the panels, the tool windows, the picture box, the layout of the
// main screen, the guiding link and the API server), builds the main screen in its initial update, and
// receives every command, timer and private message of the main screen. Its handlers decode and
// dispatch; the logic of each feature lives in a class of its own (CMainScreenGeometry, CImageFolder,
// CTargetText, CTimerHub ...).
//
// How the parts meet:
// - the plan runner and the camera-event handler are members with the view as their host
//   (CViewRunnerHost answers them from the panels, the camera and the configuration);
// - the mount panel, the sensor reader, the guiding link and the API server (CViewLinks) are owned
//   members created in OnInitialUpdate;
// - window timers register with m_TimerHub (ViewTimers.h has the ids); OnTimer only forwards;
// - socket notifications arrive at OnApiSocket / OnPhdSocket (ZavMessages.h has every private message);
// - a panel or tool window that cannot be made is reported in the camera log and its slot stays empty.
//
// Tear-down: OnDestroy deletes the camera log first (its End banner is the file's last line), then the
// windows in the order the program has always used, then closes the links' sockets and ends the socket
// library; embedded members go with the object.
#include "CAscomHost.h"
#include "CBahtinovAidHost.h"
#include "CBattery.h"
#include "CBuiltInPlans.h"
#include "CCameraCCD.h"
#include "CCcdLiveView.h"
#include "CCameraDialogHost.h"
#include "CCameraEventHandler.h"
#include "CCameraPanelState.h"
#include "CDslrConnectionHost.h"
#include "CDropSelector.h"
#include "CConfiguration.h"
#include "CCollimationAidHost.h"
#include "CDarknessClock.h"
#include "CGdiObject.h"
#include "CHistogramHost.h"
#include "CImageEffects.h"
#include "CLayoutTable.h"
#include "CLensControl.h"
#include "CMagnifierHost.h"
#include "CMainScreenGeometry.h"
#include "CObjectBrowser.h"
#include "CObjectNameSync.h"
#include "CPPToolTip.h"
#include "CPanelFrame.h"
#include "CPlanetaryHost.h"
#include "CPlansEditorHost.h"
#include "CEVFPictureBox.h"
#include "CLiveViewControl.h"
#include "CMaskEllipse.h"
#include "CZoomBox.h"
#include "CPlanButtonRules.h"
#include "CPlanRunner.h"
#include "CPlanStartStop.h"
#include "CRect.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"
#include "CScoreLabel.h"
#include "CSettingsHost.h"
#include "CSingleExposure.h"
#include "CSkinListCtrl.h"
#include "CStatusLines.h"
#include "CString.h"
#include "CTemper.h"
#include "CTimerHub.h"
#include "CToolsHost.h"
#include "CUiFont.h"
#include "CView.h"
#include "CViewCcdHost.h"
#include "CViewCcdLiveHost.h"
#include "CViewPlanHost.h"
#include "CViewRunnerHost.h"
#include "CViewStatusHost.h"
#include "CAutoFocusRun.h"
#include "CDarvPanel.h"
#include "CDarvRun.h"
#include "CViewFocusHost.h"

#include <array>
#include <memory>

class CAscom;
class CCameraCCDDialog;
class CCameraDialog;
class CCameraLog;
class CDialogSK;
class CEditDialog;
class CPlanetary;
class CProfileSelector;
class CDslrConnection;
class CFocusAid;
class CSocketLibrary;
class CStatusDialog;
class CToolsDialog;
class CBahtinovAid;
class CViewLinks;
struct FovOutline;

class CFullScreenView : public CView, public CPanelFrameOwner, public CToolsHost, public CTemperHost,
                        public CDarknessClockHost, public CSettingsHost,
                        public CPlansEditorHost, public CAscomHost,
                        public CObjectBrowserHost, private CDslrConnectionHost,
                        public CHistogramHost, public CMagnifierHost, public CCollimationAidHost,
                        public CBahtinovAidHost, public CLensControlHost, public CPlanetaryHost,
                        private IObjectNameHost, private CPictureBoxHost, private CLiveViewHost,
                        public CCameraDialogHost {
public:
    // Commands of the main screen and of the panels that reach the view.
    enum Command : UINT {
        kCmdMinimize = 10001,
        kCmdExit = 10002,
        kCmdConnect = 10008,
        kCmdGuide = 10009,
        kCmdPlansEditor = 10007,
        kCmdObjectBrowser = 10027,
        kCmdSettings = 10028,
        kCmdShoot = 10015,
        kCmdLensControl = 10036,
        kCmdInfoTab = 10038,
        kCmdFocusAid = 10046,
        kCmdHistogram = 10047,
        kCmdUserGuide = 10048,
        kCmdWindowMode = 10054,
        kCmdCameraTab = 10055,
        kCmdTelescopeTab = 10056,
        kCmdToolsTab = 10057,
        kDarknessClockId = 10058,
    };
    enum Tab { kCameraTab, kTelescopeTab, kToolsTab };

    CFullScreenView();
    ~CFullScreenView() override;

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void OnInitialUpdate() override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    // The skin's colours for the view's static and edit children and its cursor over the whole screen.
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnDraw(CDC* dc) override;
    void OnTimer(UINT_PTR id) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    // A click on the darkness clock (a static that leaves its clicks to us) opens or closes its calculator.
    void OnLButtonUp(UINT flags, CPoint point) override;
    // The wheel does nothing on the main screen.
    BOOL OnMouseWheel(UINT, short, CPoint) override { return FALSE; }
    bool OnCommandId(UINT id) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // Lays the main screen out for a new client area (called by the frame).
    void Relayout(bool fullScreen, const CRect& area);
    // Toggles between full screen and window mode and remembers the choice in the profile.
    void OnWindowMode();
    void OnMinimize();
    // The plans editor, the settings and the guide settings while they exist (null where not).
    std::array<CWnd*, 3> OwnedDialogs() const;
    // The status strip replaces the main window while it is minimised.
    bool IsStatusStripVisible() const;

    // Something on the window thread's stack still uses a device: a call into any device's driver (which
    // may let ZAV's messages through), the CCD driver settings or a camera connect (its kind chooser).
    // Meanwhile no device is connected, disconnected or freed, the camera kind stays and ZAV does not
    // close.
    bool DevicesInUse() const;
    // The frame's close and the exit command ask this: true (and a line in the camera log saying why)
    // when ZAV may not close now.
    bool RefuseCloseWhileDevicesInUse();

    // Commands (the message map in the .cpp says which id calls which).
    void OnExit();
    void OnCameraTab() { SelectTab(kCameraTab); }
    void OnTelescopeTab() { SelectTab(kTelescopeTab); }
    void OnToolsTab() { SelectTab(kToolsTab); }
    void OnFocusAid() override;
    void OnHistogram() override;
    void ToggleMagnifier() override { ToggleToolWindow(CMainScreenGeometry::kMagnifier); }
    void ToggleCollimationAid() override;
    void TogglePlanetary() override { ToggleToolWindow(CMainScreenGeometry::kPlanetary); }
    void ToggleBahtinovAid() override;
    void OnLensControl() override;
    // Switches the information area between the status lines ("Information") and the image-effect
    // buttons ("Image Effects").
    void OnInfoTab();
    void OnUserGuide();
    void OnSettings() override;
    // The result of the settings dialog (wParam 1 OK, 0 cancel).
    LRESULT OnSettingsClosed(WPARAM ok);
    // The plans editor for the camera kind in use (command 10007): opened modeless with working copies,
    // showing `chosenPlan` (the live plan chosen in the camera panel, or null); an open editor is only
    // activated.
    void OnPlansEditor() override;
    void OpenPlansEditor(const void* chosenPlan);
    // The editor's closing message: after OK (wParam not 0) the configuration is saved.
    LRESULT OnPlansEditorClosed(WPARAM plan);
    CEditDialog* PlansEditor() const { return m_pEditDialog.get(); }
    // What the plans editor needs of the view (ToolTipText serves the tools tab too).
    CConfiguration& Configuration() override { return *m_pConfiguration; }
    bool AdvancedFlatBias() override;
    CRoundButtonLook* CheckLook() override;
    // The object browser's end of a visit (wParam 0 cancelled, 1 deep-sky object, 2 star, 3 sky map).
    LRESULT OnObjectSelected(WPARAM kind);
    // The telescope panel's GoTo fields from the browser's coordinates, when the panel exists.
    void FillGoToFields(const CString& ra, const CString& dec);
    // Start and Edit of the camera panels, the tools tab's "ZAV Settings" and Objects, the telescope
    // panel's Guide and Objects, as CPlanButtonRules decides from the camera, live view, the plan and
    // the windows open now. Every path that may turn one of them on goes through here.
    void ApplyButtonRules();
    bool ObjectBrowserOpen() const;
    // Asks for the camera kind (EOS or ASCOM) and saves it; the kind after the dialog. An open histogram
    // closes for the dialog and opens again in the variant of the new kind.
    int ChooseCameraType();
    // The Guide button: the guiding program's window, or with Shift the guide settings.
    void OnGuide() override;
    LRESULT OnGuideSettingsClosed(WPARAM ok);
    // What the settings dialogs ask of the view (Settings, ToolTipText and ChooseFolder are the tools
    // tab's too, Configuration the plans editor's).
    CViewEffectState EffectState() override;
    HWND NotifyWindow() override { return m_hWnd; }
    // Socket notifications of the API server's sockets and of the guiding link's.
    LRESULT OnApiSocket(WPARAM socket, LPARAM event);
    LRESULT OnPhdSocket(WPARAM socket, LPARAM event);

    // The tools tab's side (CFullScreenView_Tools.cpp): display effects, field of view, the object
    // calculator's camera choice, and what the tab asks of the view.
    void OnLvPlus() override;
    void OnLvStack() override;
    void OnSharpen() override;
    void OnFlipHorizontal() override;
    void OnFlipVertical() override;
    void OnNegative() override;
    void StepGamma() override;
    void ResetGamma() override;
    void StepBrightness() override;
    void ResetBrightness() override;
    void StepRotation() override;
    void ResetRotation() override;
    void OnFov() override;
    void OnObjectBrowser() override;
    void OnDropListSelect(UINT controlId, int index) override;
    // The field of view of the chosen camera; with `show` its lines go to the on-screen log.
    void ShowDslrFov(bool show);
    // Lights the tools tab's effect buttons and writes their captions from the remembered effects.
    void ShowEffectCaptions();
    CLayoutTable& Layout() override { return m_Layout; }
    CAppSettings& Settings() override;
    const CTypedPtrArray<CPtrArray, CFocalLengthProfile*>& FocalLengthProfiles() override;
    CString ToolTipText(int slot) override;
    void SaveProfileSettings() override;
    void SaveConfiguration() override;
    void RelayoutMain() override;
    void LogScreen(const char* text) override;
    void ShowImageFile(const CString& path) override;
    void FocalLengthChosen(const CString& length) override;
    void OpenFocalLengthProfiles(const CRect& editRect) override;
    bool ChooseFolder(const char* title, CString& folder) override;
    CWnd* CameraChoiceBlocker() override;
    CToolsDialog* ToolsTab() const { return m_pToolsDialog.get(); }
    // What the telescope panel asks of the view besides the above (CFullScreenView_Ascom.cpp).
    void Write(CString message, int level) override;
    void SetTelescopeTabCaption(const char* caption) override;
    void OnFocuserConnection(bool hasTemperature) override;
    bool SoundsOn() override;
    int DitherDistance() override { return m_pConfiguration->m_DitherCommand; }
    int Instance() override { return m_Instance; }
    int GuideProgram() override { return m_pConfiguration->m_GuideProgram; }
    int AutoCancel() override { return m_pConfiguration->m_AutoCancel; }
    int AutoDither() override { return m_pConfiguration->m_AutoDither; }
    CRoundButtonLook& SharedButtonLook(int index) override;
    void ActivateMainWindow() override;
    // The mount, focuser and wheel panel; null only when its window could not be made.
    CAscom* Ascom() const { return m_pAscom.get(); }
    const CImageEffects& Effects() const { return m_Effects; }
    // The connect toggle of the Connect command and button, and of the start-up: disconnects a connected
    // camera, else connects the camera of the chosen kind.
    void OnConnectCamera();
    void ConnectOrDisconnectCamera();
    // A device arrived: the camera is connected when none is (every other device change is left alone,
    // so that a USB event never disconnects a camera or asks for the camera kind again and again).
    void OnDeviceArrival();
    void DisconnectCamera();
    // Brings the camera-dependent controls into the state of a (dis)connected DSLR.
    void SetCameraConnected(bool connected, const std::string& description);
    // A camera is connected and has reported what a start reads (CDslrConnection::IsCameraReady; the
    // ASCOM camera once connected): what may enable Start and Shoot.
    bool IsCameraReady() const;
    // The API state that the panel state computed for the camera: idle with a ready camera, else none.
    void ShowApiCameraState();
    // The camera announced it shuts down (posted from the camera's thread; wParam the connection's
    // serial number).
    LRESULT OnCameraShutDown(WPARAM serial);
    CDslrConnection* Dslr() const { return m_pDslr.get(); }

    // The status lines, the status strip, the single exposure and the view's input and visibility
    // (CFullScreenView_Status.cpp).
    // No shot starts on a CCD camera whose driver's setup dialog is up.
    void OnShoot()
    {
        if (!CcdDriverSettingsOpen())
            m_SingleExposure.OnShoot();
    }
    void DrawProgressLine() { m_StatusLines.DrawProgressLine(); }
    void DrawBatteryLine() { m_StatusLines.DrawBatteryLine(); }
    void DrawCameraLine() { m_StatusLines.DrawCameraLine(); }
    // A power report (the frame forwards it: it is broadcast to top-level windows only).
    LRESULT OnPowerBroadcast();
    // An edit of a panel committed its text (WM_ZAV_EDIT_COMMITTED); the object name is the view's.
    LRESULT OnEditCommitted(WPARAM edit);
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnShowWindow(BOOL show, UINT status) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    CStatusDialog* StatusStrip() const { return m_pStatusDialog.get(); }
    const CStatusLines& StatusLines() const { return m_StatusLines; }
    const CCameraPanelState& CameraPanelState() const { return m_CameraPanelState; }

    // What the histograms, the magnifier and the collimation aid ask of the view
    // (CFullScreenView_PictureTools.cpp); Settings, SaveConfiguration, ToolTipText and LayoutFont are the
    // tools tab's and the darkness clock's too.
    bool PictureIsMonochrome() override;
    CImageCCD* CurrentCcdFrame() override;
    void ShowCcdImage(CImageCCD& frame) override;
    HWND PictureBoxWindow() override;
    void CloseMagnifier() override;
    bool DslrLiveViewRunning() override;
    void PaintPictureBox() override;
    void MoveOverlayCentre(int dx, int dy) override;
    void CloseCollimationAid() override;
    // A tool window's "X" (wParam its CMainScreenGeometry::ToolWindow): closed through its toggle.
    LRESULT OnToolWindowClose(WPARAM window);

    // The lens steps, the lens strip's and the planetary window's side (CFullScreenView_Lens.cpp).
    void OnFocusNear3() override;
    void OnFocusNear2() override;
    void OnFocusNear1() override;
    void OnFocusFar1() override;
    void OnFocusFar2() override;
    void OnFocusFar3() override;
    // The configured image destination sent to the camera again.
    void SetImageDest() override;
    // The planetary window while it is open, else null.
    CPlanetary* PlanetaryWindow() const;
    CString PlanetaryFramesSetting() override;
    CString PlanetarySecondsSetting() override;
    int CameraKind() override;
    bool SkinMessageBox(const char* caption, const char* text, int style) override;
    void StartLiveView() override;
    void StopLiveView() override;
    bool LiveViewButtonEnabled() override;
    void EnableLiveViewButton(bool enable) override;
    void EnablePlanetaryButton(bool enable) override;
    void StartRecording(const CString& folder, int frames) override;
    int RecordedFrames() override;
    void StopRecording() override;
    CString ImageRoot() override;
    uint32_t CameraAEMode() override;
    uint32_t CameraEvfViewType() override;
    int CameraImageDest() override;
    int MovieDial() override;
    void FireCameraAction(const char* action, uint32_t value) override;
    int ImageNamePrefix() override;
    CString ObjectName() override;
    void SetMovieNameParts(const CString& prefix, const char* timeFormat, const CString& suffix) override;
    void SetSavedEvfViewType(uint32_t viewType) override { m_SavedEvfViewType = viewType; }
    uint32_t SavedEvfViewType() override { return m_SavedEvfViewType; }
    // The camera's live-view view type, kept while the planetary window records a movie.
    uint32_t m_SavedEvfViewType = 0;

    // The root folder of this camera's images, created when missing.
    CString GetImageFolder() override;
    // The window of an open tool window, null when it is closed.
    CWnd* ToolWindow(CMainScreenGeometry::ToolWindow window) const;

    // The Bahtinov aid (CFullScreenView_Bahtinov.cpp): the rest of its host (Settings, Log,
    // ToolTipText, SaveProfileSettings, PictureBoxWindow and RedrawPicture serve other hosts too) and
    // what the view tells an open aid.
    double CameraPixelSize() override;
    void CloseBahtinovAidLater() override;
    CBahtinovAid* BahtinovAid() const;
    // The picture box hands every frame it has drawn to an open aid.
    void FeedBahtinovAid(HDC pictureDC);
    // A camera connected or a DSLR model was chosen in the tools tab: the aid's pixel size follows.
    void BahtinovCameraChanged();
    // The aid made, sized and filled, still hidden (ToggleToolWindow places and shows it).
    std::unique_ptr<CDialogSK> MakeBahtinovAid();
    CWnd* Panel(Tab tab) const;
    CSkinListCtrl& LogList() { return m_LogList; }

    // What the panel frames paint on: a view DC with the status colours, font and brush.
    HDC GetStatusDC() override;
    int ReleaseStatusDC(HDC dc) override;

    // What the climate sensor asks of the view. The focuser is the telescope panel's.
    HWND StatusWindow() const override { return m_hWnd; }
    bool FocuserConnected() const override;
    bool ReadFocuserTemperature(double& celsius) override;
    // What the darkness clock asks of the view.
    SiteSettings Site() const override;
    CRect PictureRect() override;
    CUiFont* LayoutFont(int index) override { return m_Layout.FontOrNone(index); }

    // The camera instance number from the first command-line argument (never below 1).
    static int InstanceFromCommandLine(const char* commandLine);

    // The picture box and the live-view commands (CFullScreenView_Picture.cpp).
    void OnLiveView();
    // The camera left movie mode ("MovieSelectSwOFF"): live view ends as the Live View command ends
    // it, and the command is usable again.
    void EndLiveViewFromCamera();
    void OnZoomIn() { m_LiveView.ZoomIn(); }
    void OnZoomOut() { m_LiveView.ZoomOut(); }
    void OnFramingCross();
    CEVFPictureBox& PictureBox() { return m_PictureBox; }

    // The climate sensor reader, found while the view is constructed; declared first, so it goes last.
    CTemper m_Temper;
    CCameraLog* m_pCameraLog = nullptr;
    int m_Instance = 0;
    bool m_CameraConnected = false;
    int m_CameraModelIndex = -1;
    int m_ConnectTried = 0;
    // A camera connect is on the stack: its kind chooser and driver calls let messages through, and a
    // device arrival meanwhile must not start a second one.
    bool m_CameraConnecting = false;
    // The CCD panel's Connect as it was when the driver settings opened: it comes back so.
    bool m_CcdConnectWasEnabled = true;
    CString m_InstanceText;
    bool m_LiveViewOn = false;
    UINT m_MgRemoteDither = 0;
    // Set the first time the frame enters window mode; until then size changes are not remembered.
    BYTE m_WindowModeEntered = 0;
    CRect m_ScreenRect;
    bool m_NarrowScreen = false;
    bool m_LensControlOpen = false;
    bool m_EffectsTabShown = false;
    // The single exposure's and the API exposure command's one-step plans.
    CPlan m_BulbShootPlan;
    CPlanCCD m_BulbShootPlanCCD;
    CPlan m_AstroTortillaPlan;
    CPlanCCD m_AstroTortillaPlanCCD;
    // The plan runner and the handling of the camera's events, with the view as their host. The
    // camera-event handler is the connected DSLR's model observer; WM_ZAV_PLAN_CONTINUE goes to it.
    CViewRunnerHost m_RunnerHost{*this};
    CPlanRunner m_PlanRunner{m_RunnerHost};
    CCameraEventHandler m_CameraEvents{m_RunnerHost, m_PlanRunner};

    // The focus aid, the auto-focus run and the drift-alignment analysis and runs, with the view as
    // their host (CFullScreenView_Focus.cpp). The picture box feeds the aid each drawn picture
    // (FeedToolWindow) and the analysis each live frame of a run (DarvFrame); SetAidsLiveView tells
    // the aid when live view starts and ends.
    LRESULT OnAutoFocus();
    void FeedFocusAid(HDC pictureDc);
    void FeedDarvAnalysis(const CBitmapEx& frame);
    void StartAutoFocus() { m_AutoFocus.Start(); }
    void StartDarv(bool manual);
    // The open focus aid, or null.
    CFocusAid* FocusAid() const;
    // The picture box measures the focus score while the aid is open; its label then covers the
    // information area's status lines (unless the image effects are shown there).
    bool FocusScoreShown() const;
    void ShowScoreLabel();
    CScoreLabel m_ScoreLabel;
    CViewFocusHost m_FocusHost{*this};
    CAutoFocusRun m_AutoFocus{m_FocusHost};
    CDarvAnalysis m_DarvAnalysis{m_FocusHost, DarvDriftSetting()};
    CDarvRun m_DarvRun{m_FocusHost, m_DarvAnalysis};
    // The picture box has written this run's "DARVRes.bmp".
    bool m_DarvResultSaved = false;

    // ---- The drift-alignment panels (CFullScreenView_Darv.cpp): opened and closed from the telescope
    // panel; closing the panel of a run in progress stops the run, a mount drive included.
    void ToggleDarvPanel(bool manual) override;
    // The open panel of the kind, or null.
    CDarvPanel* DarvPanel(bool manual) const { return m_pDarvPanels[manual ? 1 : 0].get(); }
    LRESULT OnDarvPanelClose(WPARAM manual);
    // TIMER_MANUAL_DARV_COUNTDOWN: the manual panel's countdown ticks while it is open.
    void OnDarvCountdownTimer();
    bool DarvRunInProgress() const;
    std::unique_ptr<CDarvPanel> m_pDarvPanels[2];
    // A panel closes from inside its own "X": its window goes at once, the object at the next toggle.
    std::unique_ptr<CDarvPanel> m_pClosedDarvPanel;

    // ---- The CCD camera (CFullScreenView_Ccd.cpp): its controller and panel, its connection, the CCD
    // plan start and stop, and the API client's capture start for it.
    CCameraCCD* CcdCamera() const { return m_pCameraCCD.get(); }
    // A CCD frame (null clears) into the picture box, in colour or grey as it was rendered.
    void ShowCcdFrame(CImageCCD* frame);
    // The CCD panel in slot 72; null when its window could not be made.
    CCameraCCDDialog* CcdPanel() const;
    // The ASCOM camera's connect (the saved driver, or the chooser with `choose`) and disconnect.
    void ConnectCcdCamera(bool choose);
    void DisconnectCcdCamera();
    // Brings the CCD panel and the camera-dependent controls into the state of a (dis)connected camera.
    void SetCcdCameraConnected(bool connected);
    // The CCD Start button (and the Start command with the CCD kind): starts, pauses or resumes.
    void StartCcdPlan();
    // The CCD Stop button: ends the running exposure the fastest way the camera allows.
    void StopCcdPlan();
    // The CCD plan of the panel's chosen row, null without one.
    CPlanCCD* SelectedPlanCCD();
    // The CCD panel's driver settings are open: its warning box, then the driver's own setup dialog. Until
    // they close, nothing starts on the CCD camera, whose settings the dialog's end reads anew.
    bool CcdDriverSettingsOpen() const;
    // The panel reports the driver settings opening and closing: the controls that would free the camera
    // or start on it go off and come back.
    void OnCcdDriverSettingsOpen(bool open);
    // Row `index` of the CCD panel's plan choice was picked (-1: the row already chosen).
    void OnCcdPlanChosen(int index = -1);
    CViewLinks* Links() const { return m_pLinks.get(); }
    int m_LastPlanType = 1;

    // ---- CCD live view (CFullScreenView_CcdLive.cpp): short exposures one after the other on the
    // view's timers. The CCD exposure and image-poll timers are its own while live view is on, the
    // plan runner's otherwise; the stop wait is its own. A disconnect and the exit end it with
    // m_CcdLiveView.End(), which leaves no timer and no exposure behind.
    void JoinCcdLiveView();
    CViewCcdLiveHost m_CcdLiveHost{*this};
    CCcdLiveView m_CcdLiveView{m_CcdLiveHost};


    // The DSLR panel and its plans (CFullScreenView_Plans.cpp): plan start, stop and end, the plan
    // list, the choices of the panel's drop-downs, and what the panel asks of the view.
    CViewPlanHost m_PlanHost{*this};
    CPlanStartStop m_PlanStartStop{m_PlanHost, m_PlanRunner};
    CPlan* m_pSelectedPlan = nullptr;   // the panel's chosen plan, one of the configuration's
    void OnStartPlan() override;
    void OnStop() override;
    void RestartPlan();
    // WM_ZAV_PLAN_RESTART: an endless plan's next round.
    void OnRestartPosted();
    void SelectCurrentPlanRow() override;
    // Refills the DSLR panel's plan list and chooses `plan` in it (null: none).
    void FillPlanList(CPlan* plan);
    void FillPlanList() override { FillPlanList(nullptr); }
    // The panel's drop-down of a camera property (ISO, Tv, quality, aperture, white balance), or null.
    ICameraSelector* DslrSelector(uint32_t propertyId);
    // The API client's state, kept by the API server (0 no camera while it has none).
    int ApiState() const;
    void SetApiState(int state);
    CCameraDialog* DslrPanel() const { return m_pDslrPanel; }
    CString ToolTipText(const char* key) override;
    void SplashText(const char* text) override;
    int AntiVibrationSetting() override;
    int ImageDestSetting() override;
    int PreviewSetting() override;
    CString LongExposureSetting() override;
    CString BulbSecondsSetting() override;
    CString ObjectNameSetting() override;
    void SetStatusExpanded(bool expanded) override;
    void ObjectNameCommitted(const CString& text) override;
    void BulbSecondsCommitted(const CString& text) override;
    bool RunnerIdle() override { return !m_PlanRunner.IsBusy(); }
    bool RunningStepFrames(int& done, int& count) override;
    // Locks (true) or unlocks the controls a running plan must not change.
    void LockPlanControls(bool lock);
    // The "Object Name : " edits of both camera panels, read-only while a plan runs.
    void SetObjectNamesReadOnly(bool readOnly);
    // The Live View button, and the planetary window's capture buttons while it is open.
    void EnableCaptureButtons(bool on);
    void RestoreCameraSettings(int iso, int tv, int qualityRow);

private:
    friend class CViewRunnerHost;
    friend class CViewPlanHost;
    friend class CViewFocusHost;
    friend class CViewCcdLiveHost;
    friend class CViewLinks;
    static float DarvDriftSetting();
    std::unique_ptr<CDialogSK> CreateFocusAid();
    void RegisterFocusTimers();
    static constexpr int kViewSlotLimit = 51;
    static constexpr int kViewFontCount = 8;

    // Initial update, in steps (CFullScreenView_Layout.cpp builds the screen).
    void SetTitleAndLayout(int rawInstance);
    void OpenApiSocket();
    void BuildTitleRow(CDC& dc);
    void BuildSensorSlots(CDC& dc);
    void BuildPictureArea();
    void BuildCaptureButtons();
    void BuildStatusLines(CDC& dc);
    void BuildLogList();
    void BuildPanels();
    void BuildTelescopePanel(int width, int height);
    // The CCD panel in slot 72, its plan list filled (CFullScreenView_Ccd.cpp).
    void BuildCcdPanel(int width, int height);
    // A panel or tool window whose window could not be made: its slot stays empty and the log says so.
    void ReportWindowNotBuilt(const char* name);
    void FillCcdPlanList(CPlanCCD* select = nullptr);
    // The CCD panel's step list: the steps of `plan` (null: none), one row each.
    void ShowCcdPlanSteps(CPlanCCD* plan);
    // The CCD road's timers and the API client's capture start, joined once the screen is built.
    void JoinCcdCamera();
    void LockCcdControls(bool locked);
    // The CCD panel's Settings and Cooler: enabled (`enable`) while a camera is connected; locked while
    // a CCD plan or CCD live view runs.
    void EnableCcdDriverControls(bool enable);
    void ApplyCcdPanelState();
    void EnableCcdConnectButton(bool enabled);
    // The mount, the focuser and the filter wheel whose automatic connection is configured.
    void ConnectTelescopeDevices();
    void BuildViewLastButton();
    void BuildDarknessClock();
    // The sensor's temperature in its status field (after each reading and every 20 s).
    void ShowSensorValues();
    void ShowCameraKindFrames(bool paint);

    void AddButton(int slot, const char* caption, UINT id, int look, int width, int height, bool enabled);
    void AddGlyphFrame(int slot, CDC& dc, char glyph, int font);

    void SelectTab(Tab tab);
    void ToggleToolWindow(CMainScreenGeometry::ToolWindow window);
    // The window of a tool-window kind other than the focus aid; `tool` stays null when it could not be
    // made. The CCD histogram has a size and place of its own.
    void MakeToolWindow(CMainScreenGeometry::ToolWindow window, std::unique_ptr<CDialogSK>& tool, CSize& size,
                        CPoint& origin);
    // The lens strip and the planetary window (CFullScreenView_Lens.cpp), as MakeToolWindow.
    void MakeCameraToolWindow(CMainScreenGeometry::ToolWindow window, std::unique_ptr<CDialogSK>& tool);
    void ShowClockLine();
    void OnSiteReminder();
    void OnExitDelay();
    // Ends what runs before the devices disconnect: the guiding link, a plan (and a delayed start), a
    // drift-alignment drive and the auto-focus run. Every way of closing runs it: the exit command,
    // and OnDestroy for the others (close box, Alt+F4, the taskbar's Close, SC_CLOSE). Running it twice
    // does no harm.
    void StopRunningWork();
    void PostCloseToFrame(bool wait);
    void BuildToolsTab(int width, int height, COLORREF background);
    void RedrawPicture();
    // The tools tab's button of a tool window, lit while the window is open; -1 for none.
    void LightToolButton(CMainScreenGeometry::ToolWindow window, bool on);
    void ShowEffectButton(int slot, bool on, const char* caption = nullptr);
    // After an effect changed: the remembered value saved, the picture redrawn when live view is off.
    void EffectChanged(CImageEffects::Key key, int stored);
    void ToggleEffect(CImageEffects::Key key, int slot);
    void ShowSteppedEffect(CImageEffects::Key key, int slot, const CImageEffects::Step& step);
    void ToggleLiveViewEffect(CImageEffects::Key key, int slot, const char* refusal);

    // What the DSLR connection asks of the view (CFullScreenView_Camera.cpp).
    void Log(const std::string& text, int level) override;
    void ShowError(const char* caption, const char* text) override;
    HWND FindTopLevelWindow(const char* title) override;
    void FocusWindow(HWND window) override;
    void StartTimer(UINT_PTR id, UINT ms) override;
    void StopTimer(UINT_PTR id) override;
    void PostShutDownDisconnect(uint32_t serial) override;
    CDslrCaptureDefaults CaptureDefaults() override;
    bool LiveViewOn() override { return m_LiveViewOn; }
    void EndLiveViewDisplay() override;
    void EnableConnectButton(bool enabled) override;
    CCameraPanelState& Panel() override { return m_CameraPanelState; }
    void PanelChanged() override;
    void SetCameraModelIndex(int row) override;
    void CameraConnected(bool connected, const std::string& description) override
    {
        SetCameraConnected(connected, description);
    }
    void CameraReady() override;
    void JoinCamera(CameraController& controller, CameraModel& model) override;
    void LeaveCamera(CameraController& controller, CameraModel& model) override;
    time_t Now() override;
    void ShowDatedFolder(const std::string& folder) override;
    void ApplyCameraPanelState();
    void ShowCameraKind();
    void PlayCameraSound(const char* sound);
    void ResetRunnerForCamera();
    void ClosePlansEditorOfOldKind();
    // The status strip's camera text from the panel state.
    void ShowStatusCameraText();
    // The tools tab's camera drop-down on list item `item`; false when it has no such item.
    bool ShowToolsCamera(int item);

    // What the picture box and the live-view commands ask of the view (CFullScreenView_Picture.cpp).
    bool DslrCamera() override;
    int LvStackCount() override;
    void Collimation(int& size, int& count, int& step) override;
    HFONT TextFont() override;
    int DarvState() override;
    void DarvFrame(const CBitmapEx& frame) override;
    bool DarvResult(DarvResultLines& lines) override;
    bool TakeDarvResultPath(CString& path) override;
    bool BahtinovOpen() override;
    void FeedToolWindow(ToolFeed feed, CDC& dc, const CRect& target) override;
    bool ShowFitsFile(const CString& path) override;
    // The FITS file last browsed, while the picture box shows it.
    std::unique_ptr<CImageCCD> m_pBrowsedFits;
    bool EnsureCameraSdk() override;
    void FireCameraAction(const std::string& action, void* arg) override;
    bool NewerBody() override;
    int DialMode() override;
    int CurrentTv() override;
    int CurrentIso() override;
    CSize SensorSize() override;
    bool ThirtySecondsTv(int& code) override;
    bool HighestIso(int& code) override;
    bool LvAutomation() override;
    int ImagePreview() override;
    int ImageDest() override;
    bool DarvActive() override;
    void SetPictureLiveView(bool on) override;
    void RestartStacking() override { m_PictureBox.RestartStacking(); }
    void EndRecording() override { m_PictureBox.StopRecording(); }
    void ClickPicture(unsigned flags, const CPoint& boxPoint) override;
    CPoint ToPictureBox(const CPoint& viewPoint) override;
    void ShowLiveViewButton(bool pressed) override;
    void EnableZoomIn(bool enable) override;
    void EnableZoomOut(bool enable) override;
    void EnableStart(bool enable) override;
    void EnableViewLast(bool enable) override;
    void CloseLensControl() override;
    void SetAidsLiveView(bool on) override;
    void PlaceZoomBox(const CPoint& centre) override;
    void ZoomBoxLevel(int level) override;
    void ShowMessage(const char* caption, const char* text) override;
    // What the picture box draws or hands over for the view: the live-view zoom frame, the object-size
    // outline the field of view computes and the histograms for the histogram window.
    void JoinPictureHooks();
    void SizeZoomBox(const CRect& area);
    void SetObjectOutline(const FovOutline& outline);
    CZoomBox m_ZoomBox;
    CMaskEllipse m_ObjectOutline;
    // The tools tab's effects into the picture box's switches and tables.
    void SyncPictureEffects();
    bool m_BrowserSdkStarted = false;

    void LoadConfiguration();
    void CheckImagesPath();
    void RegisterTimers();
    // The DSLR panel's side (CFullScreenView_Plans.cpp).
    void BuildCameraPanel(int width, int height);
    void RegisterPlanTimers();
    void OnDslrChoice(UINT id, int index);
    void OnPlanChosen();
    void OnLongExposureChosen(bool stored);
    void OnImageDestChosen();
    void OnPreviewChosen();
    void ShowPlanSteps(CPlan* plan);
    void AfterPlansEditor(WPARAM plan);
    // Whether the camera in use may take a plan now: the one question of the camera for the buttons.
    bool IsCameraUsable() const;
    CPlanButtonRules::Inputs ButtonRuleInputs() const;
    // Set while the plans editor or the object browser is being opened: its buttons are off before it
    // shows.
    bool m_PlansEditorOpening = false;
    bool m_ObjectBrowserOpening = false;
    // A live-view or drift-alignment run asked for Start to stay off.
    bool m_StartHeld = false;
    // LockPlanControls / LockCcdControls: a plan or a single shot holds the controls.
    bool m_PlanControlsLocked = false;
    // A plan runs, or a start is between its checks and the runner (its boxes, its delay).
    bool PlanRunOrStartInProgress() const;
    void UpdateViewLastButton();

    std::unique_ptr<CConfiguration> m_pConfiguration;
    CCameraPanelState m_CameraPanelState;
    // The DSLR's connection: controller, model and SDK. Torn down in OnDestroy, before any window goes,
    // so that no camera event reaches a view that is being destroyed.
    std::unique_ptr<CDslrConnection> m_pDslr;
    std::unique_ptr<CStatusDialog> m_pStatusDialog;
    std::unique_ptr<CSocketLibrary> m_pSocketLibrary;
    // The guiding link and the API server, with their host.
    std::unique_ptr<CViewLinks> m_pLinks;
    // The panels of the three tabs; the Camera tab shows the panel of the camera kind.
    std::unique_ptr<CDialogSK> m_pCameraDialog;
    std::unique_ptr<CDialogSK> m_pCameraCCDDialog;
    // The DSLR panel (owned by m_pCameraDialog) and its camera selectors for the camera-event handler.
    CCameraDialog* m_pDslrPanel = nullptr;
    std::unique_ptr<CDropSelector> m_DslrSelectors[5];
    std::unique_ptr<CToolsDialog> m_pToolsDialog;
    // The tools tab's focal-length profile popup last opened.
    std::unique_ptr<CProfileSelector> m_pFocalProfileSelector;
    std::unique_ptr<CAscom> m_pAscom;
    // The CCD camera's host and controller; the controller is made at each CCD connect.
    CViewCcdHost m_CcdHost{*this};
    std::unique_ptr<CCameraCCD> m_pCameraCCD;
    std::unique_ptr<CDialogSK> m_pSettings;
    std::unique_ptr<CDialogSK> m_pGuideSettings;
    // A dialog closes from inside its own OK or Cancel handler: its window goes at once, the object
    // here, until the next dialog closes or the view goes.
    std::unique_ptr<CDialogSK> m_pClosedDialog;
    std::unique_ptr<CEditDialog> m_pEditDialog;
    // A closed editor: it sends its closing message from inside its own OK or Cancel handler, so it
    // is deleted at the next opening or with the view rather than under its own feet.
    std::unique_ptr<CEditDialog> m_pClosedEditor;
    std::unique_ptr<CObjectBrowser> m_pObjectBrowser;
    std::array<std::unique_ptr<CDialogSK>, CMainScreenGeometry::kToolWindowCount> m_ToolWindows;
    // A tool window closes from inside its own "X": its window goes at once, the object here, at the
    // next toggle or with the view.
    std::unique_ptr<CDialogSK> m_pClosedToolWindow;
    Tab m_SelectedTab = kCameraTab;
    CImageEffects m_Effects;
    // The tools tab's chosen camera row (the drop-down's row index), -1 before the first choice.
    int m_FovCameraRow = -1;

    CTimerHub m_TimerHub;
    CLayoutTable m_Layout;
    CRoundButtonLook m_Looks[3];
    std::array<CPanelFrame, kViewSlotLimit> m_Frames;
    std::array<CRoundButton2, kViewSlotLimit> m_Buttons;
    CRoundButton2 m_ViewLastButton;
    CSkinListCtrl m_LogList;
    CEVFPictureBox m_PictureBox;
    CLiveViewControl m_LiveView{*this};
    CUiFont m_ViewFonts[kViewFontCount];
    COLORREF m_BackgroundColour;
    COLORREF m_TextColour;
    CBrush m_BackgroundBrush;
    CDarknessClock m_DarknessClock;
    bool m_ScreenBuilt = false;
    // Whether the last layout was for the full screen (window mode otherwise).
    bool m_FullScreen = true;

    // The status lines, the strip's calls and the single exposure, with the view as their host.
    friend class CViewStatusHost;
    CEdit* ObjectNameEdit(bool ccd) override;
    void SetMainPrefix(const CString& name) override;
    void BuildToolTip();
    void ShowOwnedWindows(bool show);
    CBattery m_Battery;
    CPPToolTip m_ToolTip;
    CViewStatusHost m_StatusHost{*this};
    CStatusLines m_StatusLines{m_StatusHost};
    CSingleExposure m_SingleExposure{m_StatusHost};
};
