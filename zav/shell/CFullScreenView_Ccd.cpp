// The main view's side of the CCD camera: its panel in slot 72, the ASCOM camera's connection, the CCD
// plan start, stop and end, and the API client's capture start on the CCD camera. The plan itself runs
// in the plan runner's CCD step machine; the view only locks and unlocks its controls around it.
#include "CFullScreenView.h"

#include "CCameraCCDDialog.h"
#include "CCameraLog.h"
#include "CFullScreenApp.h"
#include "CPlanChoices.h"
#include "CPlanStepCCD.h"
#include "CSkinMessage.h"
#include "CToolsDialog.h"
#include "CViewLinks.h"
#include "CameraModel.h"
#include "ViewTimers.h"

static_assert(CCcdStepMachine::TIMER_FRAME_PAUSE == TIMER_FRAME_PAUSE);
static_assert(CCcdStepMachine::TIMER_FILTER_WAIT == TIMER_FILTER_WAIT);
static_assert(CCcdStepMachine::TIMER_CCD_EXPOSURE == TIMER_CCD_EXPOSURE);
static_assert(CCcdStepMachine::TIMER_CCD_IMAGE_POLL == TIMER_CCD_IMAGE_POLL);
static_assert(CCcdStepMachine::TIMER_FILTER_WAIT2 == TIMER_FILTER_WAIT2);

namespace {
constexpr int kShootSlot = 16;
constexpr int kLiveViewSlot = 20;

void FillDropList(CDropButton& button, const std::vector<CPanelItem>& items, int selected, const COLORREF* colours)
{
    CDropList* list = button.GetList();
    if (!list)
        return;
    list->ResetDropItems();
    for (const CPanelItem& item : items) {
        const int row = list->AddDropItem(item.text.c_str(), 0, colours[2], colours[5]);
        if (row >= 0)
            list->SetItemData(row, static_cast<DWORD_PTR>(static_cast<LONG_PTR>(item.data)));
    }
    if (selected > 0)
        list->SetCurSel(selected);
}

bool ShiftHeld()
{
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}
}  // namespace

// ---- The panel ----

CCameraCCDDialog* CFullScreenView::CcdPanel() const
{
    return dynamic_cast<CCameraCCDDialog*>(m_pCameraCCDDialog.get());
}

void CFullScreenView::BuildCcdPanel(int width, int height)
{
    auto panel = std::make_unique<CCameraCCDDialog>(m_CcdHost);
    if (!panel->CreatePanel(this)) {
        ReportWindowNotBuilt("CCD Camera");
        return;
    }
    m_Layout.SetAnchors(CCameraCCDDialog::kPanelSlot, 46, 0, 0, -1, -1, -1, -1);
    m_Layout.AddExistingWindow(CCameraCCDDialog::kPanelSlot, panel.get(), width, height, 0);
    // Named as the camera tab's other panels are, so that a window list tells them apart.
    panel->SetWindowText("CCD Camera");
    m_pCameraCCDDialog = std::move(panel);
    CcdPanel()->CreateControls();
    FillCcdPlanList();
}

// The CCD plans of the configuration under the five type headings; each row holds its plan, a heading
// -1. The plan to select (null for none) is chosen and shown as a choice of the user's would be.
void CFullScreenView::FillCcdPlanList(CPlanCCD* select)
{
    CCameraCCDDialog* panel = CcdPanel();
    CDropList* list = panel ? panel->m_PlanChoice.GetList() : nullptr;
    if (!list || !m_pConfiguration)
        return;
    list->ResetDropItems();
    list->SetCurSel(-1);
    panel->m_PlanChoice.SetWindowText("Plan : No selected plan!");
    const COLORREF row = theApp.m_Palette.Colour(40);
    const COLORREF heading = theApp.m_Palette.Colour(41);
    int headings = 0;
    bool selected = false;
    for (const CPlanChoices::PlanRowCCD& entry : CPlanChoices::PlanRowsCCD(*m_pConfiguration)) {
        const bool isHeading = entry.plan == nullptr;
        const int index = list->AddDropItem(entry.text.c_str(), isHeading ? headings++ : 0,
                                            isHeading ? heading : row, heading);
        if (index < 0)
            continue;
        list->SetItemData(index, isHeading ? static_cast<DWORD_PTR>(-1) : reinterpret_cast<DWORD_PTR>(entry.plan));
        if (select && entry.plan == select) {
            list->SetCurSel(index);
            panel->m_PlanChoice.SetWindowText(CString("Plan : ") + entry.text.c_str());
            selected = true;
        }
    }
    ShowCcdPlanSteps(nullptr);
    if (selected)
        OnCcdPlanChosen();
}

CPlanCCD* CFullScreenView::SelectedPlanCCD()
{
    CCameraCCDDialog* panel = CcdPanel();
    CDropList* list = panel ? panel->m_PlanChoice.GetList() : nullptr;
    if (!list || list->GetCurSel() < 0 || list->IsHeader(list->GetCurSel()))
        return nullptr;
    const DWORD_PTR data = list->GetItemData(list->GetCurSel());
    return data == static_cast<DWORD_PTR>(-1) ? nullptr : reinterpret_cast<CPlanCCD*>(data);
}

void CFullScreenView::OnCcdPlanChosen(int index)
{
    // The drop-down reports the row it chose, as on the DSLR panel; -1 keeps the row chosen.
    CCameraCCDDialog* panel = CcdPanel();
    CDropList* list = panel ? panel->m_PlanChoice.GetList() : nullptr;
    if (list && index >= 0 && index < list->GetCount())
        list->SetCurSel(index);
    CPlanCCD* plan = SelectedPlanCCD();
    // A heading chooses nothing.
    if (!plan)
        return;
    panel->m_PlanChoice.SetWindowText(CString("Plan : ") + plan->m_Name);
    ShowCcdPlanSteps(plan);
    CCameraLog::WriteTo(m_pCameraLog, CPlanChoices::DurationLine(*plan), 2);
    ApplyButtonRules();
}

void CFullScreenView::ShowCcdPlanSteps(CPlanCCD* plan)
{
    CCameraCCDDialog* panel = CcdPanel();
    if (!panel || !panel->m_PlanSteps.m_hWnd)
        return;
    CSkinListCtrl& steps = panel->m_PlanSteps;
    steps.SetRedraw(FALSE);
    steps.DeleteAllItems();
    for (int i = 0; plan && i < plan->m_Steps.GetSize(); ++i) {
        const std::array<CString, 6> cells = CPlanChoices::StepCellsCCD(*plan->m_Steps.GetAt(i));
        const int row = steps.InsertItem(i, cells[0]);
        for (int column = 1; column < 6; ++column)
            steps.SetItemText(row, column, cells[column]);
    }
    steps.SetRedraw(TRUE);
    steps.Invalidate();
}

void CFullScreenView::JoinCcdCamera()
{
    // The frame pause is shared with the DSLR: the runner hands it on by the camera kind.
    for (UINT_PTR id : {TIMER_FILTER_WAIT, TIMER_FILTER_WAIT2})
        m_TimerHub.Register(id, [this](UINT_PTR expired) { m_PlanRunner.OnTimer(expired); });
    // The CCD exposure and image-poll timers are shared with CCD live view.
    JoinCcdLiveView();
    if (!m_pLinks)
        return;
    CViewLinks::PlanStart start;
    // A user's start still in its boxes or its delay counts as a running plan; so does the CCD driver's
    // Settings box or setup dialog, whose end disconnects and rereads the camera.
    start.busy = [this] { return PlanRunOrStartInProgress() || CcdDriverSettingsOpen(); };
    start.canStart = [this] {
        return theApp.m_CameraType == 1 ? m_PlanRunner.CanStartCcdCheck() : m_PlanRunner.CanStartCheck();
    };
    // The DSLR's start hands the CCD kind on to StartCcdPlan.
    start.start = [this] { OnStartPlan(); };
    start.lastFile = [this] {
        if (theApp.m_CameraType == 1)
            return m_pCameraCCD ? m_pCameraCCD->m_LastFile : CString();
        CameraModel* camera = m_RunnerHost.Camera();
        return camera ? CString(camera->m_captureSettings.m_strLastFile.Get().c_str()) : CString();
    };
    start.clearLastFile = [this] {
        if (theApp.m_CameraType != 1)
            m_RunnerHost.ClearLastFile();
        else if (m_pCameraCCD)
            m_pCameraCCD->m_LastFile.Empty();
    };
    m_pLinks->SetPlanStart(std::move(start));
}

// ---- The connection ----

void CFullScreenView::ConnectCcdCamera(bool choose)
{
    m_pCameraCCD.reset();
    m_pCameraCCD = std::make_unique<CCameraCCD>(&m_CcdHost);
    const bool connected = m_pCameraCCD->ConnectCamera(true, choose);
    CCameraCCDDialog* panel = CcdPanel();
    if (connected) {
        SetCcdCameraConnected(true);
        if (panel) {
            CDropList* cooler = panel->m_Cooler.GetList();
            if (cooler)
                cooler->SetCurSel(m_pCameraCCD->m_CoolerOn ? 1 : 2);
            panel->m_Cooler.SetWindowText(m_pCameraCCD->m_CoolerOn ? "Cooler : On" : "Cooler : Off");
        }
        // Item 1 of the tools tab's camera list is the "CCD Camera" row.
        ShowToolsCamera(1);
    }
    if (panel)
        panel->m_CameraCaption.Repaint();
}

bool CFullScreenView::CcdDriverSettingsOpen() const
{
    const CCameraCCDDialog* panel = CcdPanel();
    return panel && panel->SettingsOpen();
}

void CFullScreenView::OnCcdDriverSettingsOpen(bool open)
{
    // Settings opens only while nothing runs on the camera: Shoot and Live View come back as an idle,
    // connected camera has them, Connect as it was when the settings opened.
    if (CCameraCCDDialog* panel = CcdPanel()) {
        if (open)
            m_CcdConnectWasEnabled = panel->m_Connect.IsWindowEnabled() != FALSE;
        panel->m_Connect.EnableWindow(!open && m_CcdConnectWasEnabled);
    }
    if (m_ScreenBuilt) {
        m_Buttons[kShootSlot].EnableWindow(!open && m_CameraPanelState.m_ShootEnabled);
        m_Buttons[kLiveViewSlot].EnableWindow(!open && m_CameraPanelState.m_LiveViewEnabled);
    }
    ApplyButtonRules();
}

void CFullScreenView::EnableCcdConnectButton(bool enabled)
{
    if (CCameraCCDDialog* panel = CcdPanel())
        panel->m_Connect.EnableWindow(enabled);
}

void CFullScreenView::DisconnectCcdCamera()
{
    // The connect toggle enables the button again.
    EnableCcdConnectButton(false);
    // Live view ends while the camera can still stop its exposure.
    if (m_LiveViewOn)
        m_CcdLiveView.End();
    if (m_pCameraCCD)
        m_pCameraCCD->ConnectCamera(false, false);
    SetCcdCameraConnected(false);
}

void CFullScreenView::SetCcdCameraConnected(bool connected)
{
    CCcdCameraFacts facts;
    if (const CCameraCCD* camera = m_pCameraCCD.get()) {
        facts.name = camera->m_CameraName.GetString();
        facts.interfaceVersion = camera->m_InterfaceVersion;
        facts.sensorType = camera->m_SensorType;
        facts.coolerOn = camera->m_CoolerOn;
        facts.canSetTemperature = camera->m_CanSetCCDTemperature;
        facts.canAsymmetricBin = camera->m_CanAsymmetricBin;
        facts.maxBinX = camera->m_MaxBinX;
        facts.maxBinY = camera->m_MaxBinY;
        facts.binX = camera->m_BinX;
        facts.binY = camera->m_BinY;
        facts.exposureMin = camera->m_ExposureMin;
        facts.exposureMax = camera->m_ExposureMax;
        facts.setPoint = camera->m_SetCCDTemperature;
    }
    CCameraPanelState::Context context;
    context.instance = m_Instance;
    context.instanceText = m_InstanceText.GetString();
    context.ccdKind = true;
    context.liveViewOn = m_LiveViewOn;
    context.imageDest = m_pConfiguration->m_ImageDst;
    context.imagePreview = m_pConfiguration->m_ImagePreview;
    context.plansEditorOpen = m_pEditDialog != nullptr;
    CCameraPanelState::CcdSettings settings;
    settings.setTempTenths = theApp.m_CCDSetTemp;
    settings.fahrenheit = theApp.m_TemperaturesCorF != 0;
    settings.lastExposure = theApp.m_LastCCDExp.GetString();
    m_CameraPanelState.SetCcdCameraConnected(connected, facts, context, settings);
    // The exposure start of the list's shortest row reads it from the camera.
    if (connected && m_pCameraCCD)
        m_pCameraCCD->m_ShortestExposure = m_CameraPanelState.m_CcdShortestExposure;
    if (settings.changed) {
        theApp.m_CCDSetTemp = settings.setTempTenths;
        theApp.m_LastCCDExp = settings.lastExposure.c_str();
        SaveConfiguration();
    }
    m_CameraConnected = connected;
    // As for the DSLR: a new camera, or none, starts without what held Start for the old one's live view.
    m_StartHeld = false;
    if (m_pLinks) {
        if (connected)
            m_pLinks->Api().OnCameraConnected();
        else
            m_pLinks->Api().OnCameraDisconnected();
    }
    ResetRunnerForCamera();
    // No CCD timer may poll a camera that is gone.
    if (!connected && m_hWnd) {
        for (UINT_PTR id : {TIMER_FRAME_PAUSE, TIMER_FILTER_WAIT, TIMER_CCD_EXPOSURE, TIMER_CCD_IMAGE_POLL,
                            TIMER_FILTER_WAIT2})
            KillTimer(id);
    }
    if (m_CameraPanelState.m_ClearLiveView)
        m_LiveViewOn = false;
    m_CameraModelIndex = -1;
    if (m_CameraPanelState.m_Sound && theApp.m_SoundsOn)
        theApp.PlayAppSound(m_CameraPanelState.m_Sound, nullptr, m_CameraPanelState.m_SoundFlags);
    ApplyCameraPanelState();
    ApplyCcdPanelState();
    ShowStatusCameraText();
    DrawProgressLine();
    DrawBatteryLine();
    DrawCameraLine();
}

// Copies the panel state onto the CCD panel's own controls.
void CFullScreenView::ApplyCcdPanelState()
{
    CCameraCCDDialog* panel = CcdPanel();
    if (!panel)
        return;
    const CCameraPanelState& state = m_CameraPanelState;
    const COLORREF* colours = m_Layout.m_DropColours;
    panel->m_Connect.SetWindowText(state.m_ConnectCaption.c_str());
    panel->m_Start.EnableWindow(state.m_StartEnabled);
    panel->m_Stop.EnableWindow(state.m_StopEnabled);
    FillDropList(panel->m_Binning, state.m_BinningItems, state.m_BinningSelected, colours);
    panel->m_Binning.SetWindowText(state.m_BinningCaption.c_str());
    FillDropList(panel->m_Exposure, state.m_CcdExposureItems, state.m_CcdExposureSelected, colours);
    panel->m_Exposure.SetWindowText(state.m_CcdExposureCaption.c_str());
    if (!state.m_Connected)
        panel->m_Cooler.SetWindowText(state.m_CoolerCaption.c_str());
    for (CWnd* control : {static_cast<CWnd*>(&panel->m_Binning), static_cast<CWnd*>(&panel->m_Exposure),
                          static_cast<CWnd*>(&panel->m_Cooler), static_cast<CWnd*>(&panel->m_Settings)})
        control->EnableWindow(state.m_SelectorsEnabled);
    panel->m_Set.EnableWindow(state.m_SetPointEnabled);
    panel->m_TargetTemperature.EnableWindow(state.m_SetPointEnabled);
    panel->m_TargetTemperature.SetWindowText(state.m_SetPointText.c_str());
    panel->m_CameraCaption.m_Caption = state.m_CcdCameraLine.c_str();
    panel->m_CameraCaption.Repaint();
    ApplyButtonRules();
}

// ---- Plan start, stop and end ----

void CFullScreenView::StartCcdPlan()
{
    // Start is off while the driver's settings are open, but a click already on its way, or the Start
    // command of the other panel, still arrives here.
    if (CcdDriverSettingsOpen())
        return;
    CCameraCCDDialog* panel = CcdPanel();
    CPlanRunner& runner = m_PlanRunner;
    if (runner.IsBusy()) {
        // The Start button pauses and resumes a running plan.
        if (runner.m_HoldRequested) {
            runner.m_HoldRequested = false;
            if (panel)
                panel->m_Start.SetWindowText("Pause");
            if (runner.m_State == 18) {
                runner.m_Resumed = true;
                runner.m_State = 15;
                runner.StepDSLR(CCcdStepMachine::kEventExposureStart);
            }
        } else {
            runner.m_HoldRequested = true;
            if (panel)
                panel->m_Start.SetWindowText("Resume");
        }
        return;
    }
    const bool api = m_pLinks && m_pLinks->Api().IsApiStart();
    CCameraLog::WriteTo(m_pCameraLog, api ? "Sys:AT" : "Start Clicked", 7);
    if (!runner.CanStartCcdCheck()) {
        if (panel)
            panel->m_Start.SetWindowText("Start");
        return;
    }
    CCameraLog::WriteTo(m_pCameraLog, "SP 1", 7);
    const CPlanCCD* plan = api ? &m_AstroTortillaPlanCCD : SelectedPlanCCD();
    CCameraLog::WriteTo(m_pCameraLog, "SP 2", 7);
    if (!plan)
        return;
    const int type = plan->m_PlanType;
    if (!api) {
        const bool darkOrBias = type == 2 || type == 4;
        if ((m_LastPlanType == 1 || m_LastPlanType == 3 || m_LastPlanType == 5) && darkOrBias)
            SkinMessageBox("Reminder", "Don't forget to Cover the telescope :)", MB_OK);
        if ((m_LastPlanType == 2 || m_LastPlanType == 4) && !darkOrBias)
            SkinMessageBox("Reminder", "Don't forget to Uncover the telescope :)", MB_OK);
        if (type == 5 && !SkinMessageBox("Warning",
                                         "This is a Focusing plan! ZAV will not store usable images!!! Do you "
                                         "want to continue?",
                                         MB_OKCANCEL))
            return;
        // After a light plan the guiding link comes up again for the dithers of this one.
        if (m_pLinks && m_LastPlanType == 1 && m_pConfiguration->m_GuideProgram == CGuideLink::PROGRAM_PHD &&
            m_pConfiguration->m_AutoDither && !m_pLinks->Guide().IsConnected() && !m_pLinks->Guide().IsConnecting())
            m_pLinks->Guide().Connect();
    }
    // The boxes let messages through: the camera may have gone, or a single shot started, since the
    // checks above.
    if (runner.IsBusy() || !m_CameraConnected || (!api && SelectedPlanCCD() != plan))
        return;
    CCameraLog::WriteTo(m_pCameraLog, "SP 3", 7);
    m_LastPlanType = type;
    LockCcdControls(true);
    CCameraLog::WriteTo(m_pCameraLog, "SP 4", 7);
    CCameraLog::WriteTo(m_pCameraLog, "SP 5", 7);
    // The name part and the kind tag of the frames are set by the plan start from the object name.
    CCameraLog::WriteTo(m_pCameraLog, "SP 6", 7);
    CCameraLog::WriteTo(m_pCameraLog, "SP 7", 7);
    // Rounds of an endless plan start from the message loop; a failed start unlocks the panel.
    m_PlanStartStop.StartCcdRun(!api && ShiftHeld());
}

void CFullScreenView::LockCcdControls(bool locked)
{
    const BOOL enable = locked ? FALSE : TRUE;
    if (CCameraCCDDialog* panel = CcdPanel()) {
        panel->m_Stop.EnableWindow(locked);
        panel->m_Start.SetWindowText(locked ? "Pause" : "Start");
        panel->m_Connect.EnableWindow(enable);
        panel->m_Exposure.EnableWindow(enable);
        panel->m_Binning.EnableWindow(enable);
        panel->m_PlanChoice.EnableWindow(enable);
    }
    SetObjectNamesReadOnly(locked);
    EnableCcdDriverControls(!locked);
    m_PlanControlsLocked = locked;
    ApplyButtonRules();
    if (locked)
        EnableCaptureButtons(false);
    if (m_ScreenBuilt) {
        m_Buttons[kShootSlot].EnableWindow(enable);
        if (!locked)
            m_Buttons[kLiveViewSlot].EnableWindow(m_CameraPanelState.m_LiveViewEnabled);
    }
}

void CFullScreenView::EnableCcdDriverControls(bool enable)
{
    // The driver's setup dialog disconnects the camera and its answers reset the controller's
    // capabilities; neither may happen under a running exposure.
    CCameraCCDDialog* panel = CcdPanel();
    if (!panel)
        return;
    const BOOL enabled = enable && m_CameraPanelState.m_SelectorsEnabled ? TRUE : FALSE;
    panel->m_Settings.EnableWindow(enabled);
    panel->m_Cooler.EnableWindow(enabled);
}

void CFullScreenView::StopCcdPlan()
{
    m_PlanStartStop.LeaveEndlessMode();
    if (CCameraCCDDialog* panel = CcdPanel())
        panel->m_Start.SetWindowText("Start");
    CCameraLog::WriteTo(m_pCameraLog, "Stopping...", 2);
    // The guiding waits end: a plan stopped while it waits for a dither stops at once.
    if (m_pLinks)
        m_pLinks->Guide().CancelDither();
    // A start still waiting for its delay is cancelled and the controls unlock.
    if (m_PlanStartStop.CancelDelayedStart())
        return;
    m_PlanRunner.RequestStopCCD();
}
