#include "CFullScreenView.h"

#include "CAscom.h"
#include "CCameraCCDDialog.h"
#include "CCameraDialog.h"
#include "CCameraLog.h"
#include "CConfigurationFile.h"
#include "CDslrConnection.h"
#include "CDC.h"
#include "CDialogSK.h"
#include "CDriverCall.h"
#include "CEditDialog.h"
#include "CFullScreenApp.h"
#include "CGuideSettings.h"
#include "CImageCCD.h"
#include "CImageFolder.h"
#include "CMainFrame.h"
#include "CProfileSelector.h"
#include "CSeams.h"
#include "CSettings.h"
#include "CSkinMessage.h"
#include "CSocketLibrary.h"
#include "CameraController.h"
#include "CToolsDialog.h"
#include "CStatusDialog.h"
#include "CViewLinks.h"
#include "CWinApp.h"
#include "TimerRequest.h"
#include "ViewTimers.h"
#include "ZavMessages.h"

#include <ctime>
#include <shellapi.h>

namespace {
const char kDefaultImagesPath[] = "C:\\ZAV_Images\\";
// The telescope panel's Guide and Objects buttons, and the tools tab's Objects and "ZAV Settings".
constexpr int kGuideButtonSlot = 94;
constexpr int kScopeObjectsSlot = 108;
constexpr int kToolsObjectsSlot = 212;
constexpr int kToolsSettingsSlot = 171;
// How long "Clear skies !" stays on the splash screen before it closes.
constexpr DWORD kLastSplashTextMs = 700;

struct FontShape {
    const char* face;
    int height;
};
// Small text, status, and six symbol fonts.
constexpr FontShape kViewFonts[] = {{"Verdana", 12},   {"Verdana", 24},     {"Wingdings", 24}, {"Wingdings", 23},
                                    {"Wingdings", 28}, {"Wingdings 2", 24}, {"Webdings", 23},  {"Webdings", 28}};

const char kSiteReminder[] =
    "The site location coordinates are not set. Please use the Settings dialog to set them. Currently the "
    "'Darkness Clock' and 'Deep Sky Darkness (DSD) Calculator' are using the coordinates of Greenwich "
    "Observatory!\n\nDo you want to set the coordinates now?";

// The commands of the main screen and the handler each calls.
struct CommandEntry {
    UINT id;
    void (CFullScreenView::*handler)();
};
constexpr CommandEntry kCommands[] = {
    {CFullScreenView::kCmdMinimize, &CFullScreenView::OnMinimize},
    {CFullScreenView::kCmdExit, &CFullScreenView::OnExit},
    {CFullScreenView::kCmdConnect, &CFullScreenView::OnConnectCamera},
    {CFullScreenView::kCmdGuide, &CFullScreenView::OnGuide},
    {CFullScreenView::kCmdPlansEditor, &CFullScreenView::OnPlansEditor},
    {CFullScreenView::kCmdObjectBrowser, &CFullScreenView::OnObjectBrowser},
    {CFullScreenView::kCmdSettings, &CFullScreenView::OnSettings},
    {CFullScreenView::kCmdLensControl, &CFullScreenView::OnLensControl},
    {CFullScreenView::kCmdInfoTab, &CFullScreenView::OnInfoTab},
    {CFullScreenView::kCmdFocusAid, &CFullScreenView::OnFocusAid},
    {CFullScreenView::kCmdHistogram, &CFullScreenView::OnHistogram},
    {CFullScreenView::kCmdUserGuide, &CFullScreenView::OnUserGuide},
    {CFullScreenView::kCmdWindowMode, &CFullScreenView::OnWindowMode},
    {CFullScreenView::kCmdCameraTab, &CFullScreenView::OnCameraTab},
    {CFullScreenView::kCmdTelescopeTab, &CFullScreenView::OnTelescopeTab},
    {CFullScreenView::kCmdToolsTab, &CFullScreenView::OnToolsTab},
    {CFullScreenView::kCmdShoot, &CFullScreenView::OnShoot},
    {10012, &CFullScreenView::OnLiveView},
    {10013, &CFullScreenView::OnZoomIn},
    {10014, &CFullScreenView::OnZoomOut},
    {10022, &CFullScreenView::OnFramingCross},
    {10030, &CFullScreenView::OnFocusNear3},
    {10031, &CFullScreenView::OnFocusNear2},
    {10032, &CFullScreenView::OnFocusNear1},
    {10033, &CFullScreenView::OnFocusFar1},
    {10034, &CFullScreenView::OnFocusFar2},
    {10035, &CFullScreenView::OnFocusFar3},
};
}  // namespace

CFullScreenView::CFullScreenView()
    : m_Temper(theApp),
      m_pConfiguration(std::make_unique<CConfiguration>()),
      m_PictureBox(*this, theApp.m_Palette.Colour(47), theApp.m_Palette.Colour(48)),
      m_BackgroundColour(theApp.m_Palette.Colour(1)),
      m_TextColour(theApp.m_Palette.Colour(3)),
      m_BackgroundBrush(m_BackgroundColour)
{
    m_pDslr = std::make_unique<CDslrConnection>(static_cast<CDslrConnectionHost&>(*this));
    for (int i = 0; i < 3; ++i) {
        CRoundButtonLook::Style style;
        theApp.m_ButtonLooks[i].GetLook(&style);
        if (i == 1) {
            style.m_Radius = 5.5;
            style.m_RimFraction = 0.85;
        }
        m_Looks[i].SetLook(&style);
    }
    for (int i = 0; i < kViewFontCount; ++i)
        m_ViewFonts[i].Create(kViewFonts[i].height, false, kViewFonts[i].face);
    for (CPanelFrame& frame : m_Frames)
        frame.m_pOwner = this;
    m_MgRemoteDither = RegisterWindowMessageA("MG_RemoteDither");
    JoinPictureHooks();
    CBuiltInPlans::Fill(m_BulbShootPlan, "Bulb Shoot", 1, "0");
    CBuiltInPlans::Fill(m_AstroTortillaPlan, "Sys:AstroTortilla", 1, "");
    CBuiltInPlans::Fill(m_AstroTortillaPlanCCD, "Sys:AstroTortillaCCD", 1, "");
    CBuiltInPlans::Fill(m_BulbShootPlanCCD, "Bulb Shoot", 0, "0");
    // The plan runner lives as long as the view, and so do its timers.
    for (UINT_PTR id : {TIMER_AV_PAUSE, TIMER_FRAME_PAUSE, TIMER_EXPOSURE_END})
        m_TimerHub.Register(id, [this](UINT_PTR expired) { m_PlanRunner.OnTimer(expired); });
}

CFullScreenView::~CFullScreenView()
{
    m_pDslr.reset();
    CCameraLog::DeleteLog(m_pCameraLog);
}

int CFullScreenView::InstanceFromCommandLine(const char* commandLine)
{
    return CMainScreenGeometry::InstanceNumber(CMainScreenGeometry::RawInstanceArgument(commandLine));
}

BOOL CFullScreenView::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.style &= ~WS_BORDER;
    // The view paints its frames around its child windows, never over them.
    cs.style |= WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

void CFullScreenView::OnInitialUpdate()
{
    theApp.m_Splash.SetProgressText(10, L"Initializing User Interface...");
    CView::OnInitialUpdate();

    const int rawInstance = CMainScreenGeometry::RawInstanceArgument(theApp.m_lpCmdLine);
    m_Instance = CMainScreenGeometry::InstanceNumber(rawInstance);
    m_InstanceText.Format("%d", m_Instance);
    SetTitleAndLayout(rawInstance);
    m_pCameraLog = new CCameraLog(m_Instance);
    ::GetWindowRect(::GetDesktopWindow(), &m_ScreenRect);

    theApp.m_Splash.SetProgressText(10, L"Loading Configuration...");
    LoadConfiguration();
    // "Don't remember Object Name": the session starts without one, in the panels and in the file
    // names of both camera kinds alike.
    if (theApp.m_DontKeepObjectName)
        theApp.m_MainPrefix.Empty();
    m_pSocketLibrary = std::make_unique<CSocketLibrary>();
    if (!m_pSocketLibrary->IsStarted())
        CCameraLog::WriteTo(m_pCameraLog, "Can't init sockets.", 7);
    m_pLinks = std::make_unique<CViewLinks>(CViewLinks::ViewParts{m_hWnd, m_pCameraLog, *m_pConfiguration, theApp,
                                                                  m_Instance, m_AstroTortillaPlan,
                                                                  m_AstroTortillaPlanCCD, [this] { OnMinimize(); },
                                                                  *this});
    OpenApiSocket();

    theApp.m_Splash.SetProgressText(11, L"Initializing User Interface....");
    m_NarrowScreen = CMainScreenGeometry::IsNarrowScreen(m_ScreenRect.right, m_ScreenRect.bottom);
    m_Layout.m_Container = m_ScreenRect;
    {
        CClientDC dc(this);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(m_TextColour);
        BuildTitleRow(dc);
        // The climate sensor's reader starts its thread and lays out its fields here.
        BuildSensorSlots(dc);
        theApp.m_Splash.SetProgressText(11, L"Initializing User Interface.....");
        BuildPictureArea();
        BuildCaptureButtons();
        BuildStatusLines(dc);
    }
    // The darkness clock takes slot 42 here and the battery line is drawn once.
    BuildDarknessClock();
    DrawBatteryLine();
    SetTimer(TIMER_STATUS_REFRESH, kStatusRefreshPeriodMs);
    DrawCameraLine();
    BuildLogList();
    RegisterTimers();
    if (m_Temper.m_Present) {
        SetTimer(TIMER_STATUS_VALUES, kStatusValuesPeriodMs);
        ShowSensorValues();
    }
    ShowClockLine();
    SetTimer(TIMER_CLOCK, kClockPeriodMs);
    BuildPanels();
    JoinCcdCamera();
    BuildViewLastButton();
    BuildToolTip();
    m_ScreenBuilt = true;

    // After the log list exists: a connect that fails at once is shown there, not only in the file.
    if (m_pConfiguration->m_GuideProgram == CGuideLink::PROGRAM_PHD) {
        theApp.m_Splash.SetProgressText(10, L"Connecting to PHD...");
        m_pLinks->Guide().Connect();
    }
    theApp.m_Splash.SetProgressText(10, L"Loading catalogs...");
    // The browser's pages read the catalogues and charts beside the program now; its window comes on
    // first use.
    m_pObjectBrowser = std::make_unique<CObjectBrowser>(theApp.m_ProgramFolder);
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParent()))
        frame->PlaceWindow(false);
    CheckImagesPath();
    theApp.m_Splash.SetProgressText(10, L"Connecting to camera...");
    OnConnectCamera();
    // The mount, the focuser and the filter wheel whose automatic connection is configured connect here.
    ConnectTelescopeDevices();

    theApp.m_Splash.SetProgressText(11, L"Clear skies !");
    CSeams::Sleep(kLastSplashTextMs);
    theApp.m_Splash.Stop();
    if (m_pAscom)
        m_pAscom->ApplySectionVisibility();

    if (m_pToolsDialog)
        m_pToolsDialog->ApplySectionStates();
    SelectTab(kCameraTab);
    if (theApp.m_Window)
        OnWindowMode();
    if (theApp.m_Histogram)
        OnHistogram();
    ShowEffectCaptions();
    SetTimer(TIMER_SITE_REMINDER, kSiteReminderPeriodMs);
}

void CFullScreenView::SetTitleAndLayout(int rawInstance)
{
    m_pStatusDialog = std::make_unique<CStatusDialog>();
    if (!m_pStatusDialog->CreateStrip(this, &m_StatusHost, rawInstance, theApp.m_Palette.Colour(1),
                                      theApp.m_Palette.Colour(3)))
        m_pStatusDialog.reset();
}

void CFullScreenView::OpenApiSocket()
{
    const int port = CMainScreenGeometry::ApiPort(m_Instance);
    if (port == 0) {
        CString message;
        message.Format("Camera instance %d has no API port; the API server is off.", m_Instance);
        CCameraLog::WriteTo(m_pCameraLog, message, 1);
        return;
    }
    m_pLinks->Api().Open(m_Instance);
}

LRESULT CFullScreenView::OnApiSocket(WPARAM socket, LPARAM event)
{
    if (m_pLinks)
        m_pLinks->Api().OnSocketNotify(socket, event);
    return 1;
}

LRESULT CFullScreenView::OnPhdSocket(WPARAM socket, LPARAM event)
{
    if (m_pLinks)
        m_pLinks->Guide().OnSocketNotify(socket, event);
    return 1;
}

void CFullScreenView::RegisterTimers()
{
    m_TimerHub.Register(TIMER_CLOCK, [this](UINT_PTR) { ShowClockLine(); });
    m_TimerHub.Register(TIMER_STATUS_REFRESH, [this](UINT_PTR) {
        // An idle DSLR is asked for its battery and card again; the lines then show the last answers.
        CameraController* controller = m_pDslr ? m_pDslr->Controller() : nullptr;
        if (controller && m_CameraConnected && !m_PlanRunner.IsBusy() && theApp.m_CameraType == 0)
            controller->RefreshStatus();
        DrawBatteryLine();
        DrawCameraLine();
    });
    // Also posted by the sensor's thread after each reading.
    m_TimerHub.Register(TIMER_STATUS_VALUES, [this](UINT_PTR) { ShowSensorValues(); });
    m_TimerHub.Register(TIMER_SITE_REMINDER, [this](UINT_PTR) { OnSiteReminder(); });
    m_TimerHub.Register(TIMER_EXIT_DELAY, [this](UINT_PTR) { OnExitDelay(); });
    for (UINT id : CViewLinks::kGuideTimers)
        m_TimerHub.Register(id, [this](UINT_PTR timer) { m_pLinks->Guide().OnTimer(static_cast<UINT>(timer)); });
    m_TimerHub.Register(TIMER_CONNECT_WATCHDOG, [this](UINT_PTR) { m_pDslr->OnWatchdog(); });
    m_TimerHub.Register(TIMER_DISCONNECT_RETRY, [this](UINT_PTR) { m_pDslr->OnDisconnectRetry(); });
    RegisterFocusTimers();
    RegisterPlanTimers();
}

void CFullScreenView::OnTimer(UINT_PTR id)
{
    m_TimerHub.Dispatch(id);
}

void CFullScreenView::ShowClockLine()
{
    m_StatusLines.ShowClockLine();
}

void CFullScreenView::OnSiteReminder()
{
    KillTimer(TIMER_SITE_REMINDER);
    if (theApp.m_SiteSet)
        return;
    if (SkinMessageBox("Reminder", kSiteReminder, MB_OKCANCEL))
        OnSettings();
}

bool CFullScreenView::OnCommandId(UINT id)
{
    for (const CommandEntry& entry : kCommands) {
        if (entry.id == id) {
            (this->*entry.handler)();
            return true;
        }
    }
    return CView::OnCommandId(id);
}

bool CFullScreenView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_ZAV_API_SOCKET:
        result = OnApiSocket(wParam, lParam);
        return true;
    case WM_ZAV_PHD_SOCKET:
        result = OnPhdSocket(wParam, lParam);
        return true;
    case WM_ZAV_CAMERA_SHUTDOWN:
        result = OnCameraShutDown(wParam);
        return true;
    case WM_ZAV_SETTINGS_CLOSED:
        result = OnSettingsClosed(wParam);
        return true;
    case WM_ZAV_PLANS_EDITED:
        result = OnPlansEditorClosed(wParam);
        return true;
    case WM_ZAV_TARGET_CHOSEN:
        result = OnObjectSelected(wParam);
        return true;
    case WM_ZAV_AUTOFOCUS_STEP:
        result = OnAutoFocus();
        return true;
    case WM_ZAV_SET_TIMER:
        // A camera command's follow-up timer, set on the view's own thread.
        SetRequestedTimer(m_hWnd, message, wParam, lParam);
        result = 0;
        return true;
    case WM_ZAV_GUIDE_SETTINGS_CLOSED:
        result = OnGuideSettingsClosed(wParam);
        return true;
    case WM_ZAV_PLAN_CONTINUE:
        result = m_CameraEvents.OnPlanContinue(wParam, lParam);
        return true;
    case WM_ZAV_CAMERA_VIEW_UPDATE:
        m_CameraEvents.OnViewUpdate(reinterpret_cast<CCameraViewUpdate*>(lParam));
        // Each report the camera's thread hands over may be the one that completes what a start needs.
        if (m_pDslr)
            m_pDslr->CheckReady();
        result = 0;
        return true;
    case WM_ZAV_TOOL_WINDOW_CLOSE:
        result = OnToolWindowClose(wParam);
        return true;
    case WM_ZAV_DARV_PANEL_CLOSE:
        result = OnDarvPanelClose(wParam);
        return true;
    case WM_ZAV_EDIT_COMMITTED:
        result = OnEditCommitted(wParam);
        return true;
    case WM_ZAV_STATUS_REDRAW:
        DrawBatteryLine();
        DrawCameraLine();
        result = 0;
        return true;
    case WM_ZAV_PLAN_RESTART:
        OnRestartPosted();
        result = 0;
        return true;
    default:
        return CView::OnMessage(message, wParam, lParam, result);
    }
}

bool CFullScreenView::DevicesInUse() const
{
    return CDriverCall::UnderWay() || CcdDriverSettingsOpen() || m_CameraConnecting;
}

bool CFullScreenView::RefuseCloseWhileDevicesInUse()
{
    if (!DevicesInUse())
        return false;
    Log("ZAV cannot close while a device driver is still at work. Please close ZAV again when it has finished.", 1);
    return true;
}

void CFullScreenView::OnExit()
{
    // The frame refuses to close while a device is in use (CMainFrame::OnClose); nothing is stopped for a
    // close that would not happen. The box lets messages through: asked again after it.
    if (RefuseCloseWhileDevicesInUse() ||
        !SkinMessageBox("Confirmation", "Are you sure that want to close ZAV?", MB_OKCANCEL) ||
        RefuseCloseWhileDevicesInUse())
        return;
    StopRunningWork();
    // The DSLR goes now, so that no camera event reaches a view that is going; with live view on, the
    // camera first ends it and the frame closes a second later (OnDestroy then finishes the disconnect).
    if (theApp.m_CameraType != 1 && m_pDslr->IsConnected()) {
        if (m_LiveViewOn)
            m_pDslr->Actions().FireAction("endEVF", nullptr);
        else
            m_pDslr->Disconnect();
    }
    if (m_LiveViewOn) {
        m_LiveViewOn = false;
        if (theApp.m_CameraType == 1) {
            // No live-view exposure may run on after ZAV has gone.
            m_CcdLiveView.End();
        } else {
            // The camera gets a second to end its live view ("endEVF") before the frame closes.
            SetTimer(TIMER_EXIT_DELAY, kExitDelayMs);
            return;
        }
    }
    PostCloseToFrame(true);
}

void CFullScreenView::StopRunningWork()
{
    if (m_pLinks)
        m_pLinks->Guide().Close();
    // A start waiting for its delay would otherwise start a plan on a closing window.
    m_PlanStartStop.CancelDelayedStart();
    if (m_PlanRunner.IsBusy() && m_PlanRunner.CcdKind())
        m_PlanRunner.StopCcdForClose();
    else if (m_PlanRunner.IsBusy())
        m_PlanRunner.RequestStop();
    // A drift-alignment drive must not keep the mount slewing after ZAV has gone.
    m_DarvRun.Abort();
    m_AutoFocus.Stop();
}

void CFullScreenView::OnExitDelay()
{
    // The user has confirmed and the work has stopped: a driver call still under way holds the close
    // until a later tick, not for good.
    if (DevicesInUse())
        return;
    KillTimer(TIMER_EXIT_DELAY);
    PostCloseToFrame(false);
}

void CFullScreenView::PostCloseToFrame(bool wait)
{
    CWnd* frame = GetParent();
    if (!frame)
        return;
    if (wait)
        frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    else
        frame->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void CFullScreenView::OnSettings()
{
    if (m_pSettings) {
        m_pSettings->ShowWindow(SW_SHOW);
        m_pSettings->SetForegroundWindow();
        return;
    }
    auto settings = std::make_unique<CSettings>(*this, &theApp.m_ButtonLooks[0]);
    if (!settings->CreatePopup(this))
        return;
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    settings->BuildControls();
    settings->SetWindowPos(HWND_TOP, desktop.left + (desktop.Width() - CSettings::kWidth) / 2,
                           desktop.top + (desktop.Height() - CSettings::kHeight) / 2, CSettings::kWidth,
                           CSettings::kHeight, SWP_SHOWWINDOW);
    settings->SetForegroundWindow();
    m_pSettings = std::move(settings);
    ApplyButtonRules();
}

LRESULT CFullScreenView::OnSettingsClosed(WPARAM ok)
{
    // The dialog goes once its results are in use, so that a closed dialog means a saved configuration.
    if (ok == 1) {
        SaveConfiguration();
        // The folder is made now, whoever uses it next; a DSLR downloads there from its next picture,
        // except within a live-view session or a plan, whose files stay together.
        GetImageFolder();
        if (theApp.m_CameraType != 1 && m_pDslr->IsConnected())
            m_pDslr->ApplySettings(!m_LiveViewOn && !m_PlanRunner.IsBusy());
        if (m_pToolsDialog)
            m_pToolsDialog->m_FocalEdit.SetWindowText(theApp.m_FocalL);
        m_Temper.SetFahrenheit(theApp.m_TemperaturesCorF != 0);
        m_Temper.m_Tick = CTemper::kTicksPerReading - 1;
        ShowSensorValues();
        DrawCameraLine();
        m_DarknessClock.UpdateTonight();
        Invalidate();
    }
    if (m_pSettings) {
        m_pSettings->DestroyWindow();
        m_pClosedDialog = std::move(m_pSettings);
    }
    ApplyButtonRules();
    return 1;
}

void CFullScreenView::OnGuide()
{
    if (!m_pLinks)
        return;
    if (GetKeyState(VK_SHIFT) >= 0) {
        m_pLinks->Guide().ShowGuiderWindow();
        return;
    }
    CGuideLink& guide = m_pLinks->Guide();
    if (m_pConfiguration->m_GuideProgram == CGuideLink::PROGRAM_PHD && !guide.IsConnected() && !guide.IsConnecting())
        guide.Connect();
    if (m_pGuideSettings) {
        m_pGuideSettings->ShowWindow(SW_SHOW);
        m_pGuideSettings->SetForegroundWindow();
        return;
    }
    auto dialog = std::make_unique<CGuideSettings>(*this);
    if (!dialog->CreatePopup(this))
        return;
    // Centred across and an eighth down the desktop, in the frame's client co-ordinates.
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    CPoint place((desktop.right - 540) / 2, desktop.bottom / 4 / 2);
    if (CWnd* frame = GetParent())
        frame->ClientToScreen(&place);
    dialog->BuildControls();
    // The buttons the dialog holds go off before it shows.
    m_pGuideSettings = std::move(dialog);
    ApplyButtonRules();
    m_pGuideSettings->SetWindowPos(HWND_TOP, place.x, place.y, CGuideSettings::kWidth, CGuideSettings::kHeight,
                                   SWP_SHOWWINDOW);
}

LRESULT CFullScreenView::OnGuideSettingsClosed(WPARAM ok)
{
    if (ok == 1) {
        SaveConfiguration();
        if (m_pAscom) {
            if (CRoundButton2* button = m_pAscom->Button(kGuideButtonSlot))
                button->SetWindowText(CGuideLink::GuideButtonCaption(*m_pConfiguration));
        }
        if (m_pLinks)
            m_pLinks->Guide().FollowProgram();
    }
    if (m_pGuideSettings) {
        m_pGuideSettings->DestroyWindow();
        m_pClosedDialog = std::move(m_pGuideSettings);
    }
    ApplyButtonRules();
    return 1;
}

// A DSLR counts once it has reported the lists and values a start reads (a CCD camera at connect).
bool CFullScreenView::IsCameraUsable() const
{
    return IsCameraReady();
}

CPlanButtonRules::Inputs CFullScreenView::ButtonRuleInputs() const
{
    CPlanButtonRules::Inputs in;
    const bool ccd = theApp.m_CameraType == 1;
    in.cameraUsable = IsCameraUsable();
    in.liveViewOn = m_LiveViewOn;
    in.startHeld = m_StartHeld;
    in.planBusy = m_PlanControlsLocked || PlanRunOrStartInProgress();
    // The CCD panel starts its chosen plan or refuses quietly; the DSLR panel's Start waits for a plan.
    in.planChosen = ccd || m_pSelectedPlan != nullptr;
    in.plansEditorOpen = m_pEditDialog != nullptr || m_PlansEditorOpening;
    in.settingsOpen = m_pSettings != nullptr;
    in.guideSettingsOpen = m_pGuideSettings != nullptr;
    in.objectBrowserShown = ObjectBrowserOpen() || m_ObjectBrowserOpening;
    in.laterInstance = m_Instance > 1;
    in.driverSettingsOpen = CcdDriverSettingsOpen();
    return in;
}

void CFullScreenView::ApplyButtonRules()
{
    const CPlanButtonRules::Result rules = CPlanButtonRules::Decide(ButtonRuleInputs());
    const bool ccd = theApp.m_CameraType == 1;
    CCameraPanel* active = ccd ? static_cast<CCameraPanel*>(CcdPanel()) : static_cast<CCameraPanel*>(m_pDslrPanel);
    CCameraPanel* hidden = ccd ? static_cast<CCameraPanel*>(m_pDslrPanel) : static_cast<CCameraPanel*>(CcdPanel());
    // The panel state answers for the camera; these rules have the last word on Start.
    m_CameraPanelState.m_StartEnabled = rules.start;
    if (active && active->m_Start.GetSafeHwnd())
        active->m_Start.EnableWindow(rules.start);
    // The other kind's panel has no camera to start; its Edit follows the same windows, so that a kind
    // change finds it as the windows leave it.
    if (hidden && hidden->m_Start.GetSafeHwnd())
        hidden->m_Start.EnableWindow(FALSE);
    for (CCameraPanel* panel : {active, hidden}) {
        if (panel && panel->m_Edit.GetSafeHwnd())
            panel->m_Edit.EnableWindow(rules.edit);
    }
    if (m_pToolsDialog) {
        m_pToolsDialog->Button(kToolsSettingsSlot).EnableWindow(rules.settings);
        m_pToolsDialog->Button(kToolsObjectsSlot).EnableWindow(rules.objects);
    }
    if (m_pAscom) {
        if (CRoundButton2* button = m_pAscom->Button(kScopeObjectsSlot))
            button->EnableWindow(rules.objects);
        if (CRoundButton2* button = m_pAscom->Button(kGuideButtonSlot))
            button->EnableWindow(rules.guide);
    }
}

void CFullScreenView::ShowSensorValues()
{
    m_StatusLines.DrawSensorLine();
}

void CFullScreenView::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_DarknessClock.m_hWnd) {
        CRect clock;
        m_DarknessClock.GetWindowRect(&clock);
        ScreenToClient(&clock);
        if (clock.PtInRect(point))
            m_DarknessClock.OnLButtonUp(flags, point);
    }
    // In live view a click moves the camera's focus frame; otherwise it goes to the picture box.
    m_LiveView.Click(flags, point);
    CView::OnLButtonUp(flags, point);
}

SiteSettings CFullScreenView::Site() const
{
    return SiteSettings{theApp.m_Latitude, theApp.m_Longitude, theApp.m_TimeZone, theApp.m_DTS != 0};
}

CRect CFullScreenView::PictureRect()
{
    return m_Layout.Slot(15).Rect();
}

CViewEffectState CFullScreenView::EffectState()
{
    CViewEffectState state;
    state.lvPlus = m_Effects.IsOn(CImageEffects::LvPlus);
    state.lvStack = m_Effects.IsOn(CImageEffects::LvStack);
    state.sharp = m_Effects.IsOn(CImageEffects::Sharp);
    state.flipHorizontal = m_Effects.IsOn(CImageEffects::FlipHor);
    state.flipVertical = m_Effects.IsOn(CImageEffects::FlipVert);
    state.negative = m_Effects.IsOn(CImageEffects::Negative);
    state.gamma = m_Effects.GammaValue();
    state.brightness = m_Effects.BrightnessValue();
    state.rotation = m_Effects.RotationDegrees();
    return state;
}

CString CFullScreenView::GetImageFolder()
{
    return CImageFolder::Resolve(theApp.m_ImagesPath, theApp.m_CameraType == 1, m_Instance);
}

void CFullScreenView::OnDestroy()
{
    // Closed by the frame's close box, Alt+F4 or the taskbar as much as by the exit command: what runs
    // stops here, while the camera, the mount and the panels are still there to be told.
    StopRunningWork();
    // The camera goes before anything else: its worker and the SDK's threads stop here, so no late
    // camera event can reach the windows below.
    m_pDslr->Close();
    // A frame closed without the exit command: CCD live view leaves no exposure running either.
    if (m_LiveViewOn && theApp.m_CameraType == 1)
        m_CcdLiveView.End();
    // The log goes first: its End banner is the file's last line, and nothing is logged after it.
    CCameraLog::DeleteLog(m_pCameraLog);
    KillTimer(TIMER_CLOCK);
    KillTimer(TIMER_STATUS_VALUES);
    KillTimer(TIMER_STATUS_REFRESH);
    KillTimer(TIMER_SITE_REMINDER);
    KillTimer(TIMER_EXIT_DELAY);
    m_pStatusDialog.reset();
    m_ToolWindows[CMainScreenGeometry::kFocusAid].reset();
    m_ToolWindows[CMainScreenGeometry::kMagnifier].reset();
    m_ToolWindows[CMainScreenGeometry::kPlanetary].reset();
    m_ToolWindows[CMainScreenGeometry::kCollimationAid].reset();
    m_pAscom.reset();
    m_pCameraDialog.reset();
    m_pCameraCCDDialog.reset();
    m_pCameraCCD.reset();
    m_RunnerHost.ShutCable();
    m_pFocalProfileSelector.reset();
    m_pToolsDialog.reset();
    m_ToolWindows[CMainScreenGeometry::kHistogram].reset();
    m_ToolWindows[CMainScreenGeometry::kLensControl].reset();
    m_ToolWindows[CMainScreenGeometry::kBahtinovAid].reset();
    m_pSettings.reset();
    m_pGuideSettings.reset();
    m_pClosedDialog.reset();
    m_pEditDialog.reset();
    m_pClosedEditor.reset();
    m_pLinks.reset();
    m_pSocketLibrary.reset();
    CView::OnDestroy();
}

void CFullScreenView::LoadConfiguration()
{
    if (!m_pCameraLog)
        return;
    const CProfile profile(theApp.GetProfilePath());
    CConfigurationFile(*m_pConfiguration, theApp, profile, *m_pCameraLog).LoadConfiguration();
}

void CFullScreenView::SaveConfiguration()
{
    if (!m_pCameraLog)
        return;
    const CProfile profile(theApp.GetProfilePath());
    CConfigurationFile(*m_pConfiguration, theApp, profile, *m_pCameraLog).SaveConfiguration();
}

void CFullScreenView::SaveProfileSettings()
{
    if (!m_pCameraLog)
        return;
    const CProfile profile(theApp.GetProfilePath());
    CConfigurationFile(*m_pConfiguration, theApp, profile, *m_pCameraLog).SaveProfileSettings();
}

void CFullScreenView::CheckImagesPath()
{
    if (theApp.m_ImagesPath.IsEmpty())
        theApp.m_ImagesPath = kDefaultImagesPath;
    if (theApp.m_ImagesPath == kDefaultImagesPath)
        CCameraLog::WriteTo(m_pCameraLog, "The images path is C:\\ZAV_Images\\Camera_1", -1);
}
