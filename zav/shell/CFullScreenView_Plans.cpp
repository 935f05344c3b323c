// The main view's side of the DSLR panel and its plans: the panel's creation and what it asks of the
// view, the start, stop and end of a plan (CPlanStartStop decides), the plan list and step list, the
// choices of the panel's drop-downs, and the plans editor's hand-off.
#include "CFullScreenView.h"

#include "CCameraCCDDialog.h"
#include "CCameraDialog.h"
#include "CCameraLog.h"
#include "CDropSelector.h"
#include "CDslrConnection.h"
#include "CEditDialog.h"
#include "CFullScreenApp.h"
#include "CObjectNameSync.h"
#include "CPlanChoices.h"
#include "CPlanetary.h"
#include "CStatusDialog.h"
#include "CToolsDialog.h"
#include "CViewLinks.h"
#include "CameraModel.h"
#include "CameraModelTable.h"
#include "CameraTables.h"
#include "ViewTimers.h"

#include <string>

namespace {
// Slots of the main screen the plan locks.
constexpr int kShootSlot = 16;
constexpr int kLiveViewSlot = 20;
constexpr UINT kPlanChoice = 10004;
constexpr UINT kCcdPlanChoice = 15004;
constexpr UINT kCcdPreview = 15020;

// The camera properties whose drop-downs the camera-event handler keeps, in DslrSelector's order.
constexpr uint32_t kSelectorProperties[] = {0x402, 0x406, 0x100, 0x405, 0x106};

// The drop-down reports the row it chose; a panel applying a stored choice sends -1 and has chosen
// the row itself.
void TakeRow(CDropButton& button, int index)
{
    CDropList* list = button.GetList();
    if (list && index >= 0 && index < list->GetCount())
        list->SetCurSel(index);
}

// The panel's drop-down of a control id (the object name's edit shares the image destination's id).
CDropButton* DropOf(CCameraDialog& panel, UINT id)
{
    switch (id) {
    case kPlanChoice: return &panel.m_PlanChoice;
    case CCameraDialog::kIdAntiVibration: return &panel.m_AntiVibration;
    case CCameraDialog::kIdLongExposure: return &panel.m_LongExposure;
    // Both panels show the same preview choice: the CCD panel's choice takes the same row here.
    case CCameraDialog::kIdPreview:
    case kCcdPreview: return &panel.m_Preview;
    case CCameraDialog::kIdImageDest: return &panel.m_ImageDest;
    case CCameraDialog::kIdExposure: return &panel.m_Exposure;
    case CCameraDialog::kIdIso: return &panel.m_Iso;
    case CCameraDialog::kIdQuality: return &panel.m_Quality;
    case CCameraDialog::kIdWhiteBalance: return &panel.m_WhiteBalance;
    case CCameraDialog::kIdAperture: return &panel.m_Aperture;
    default: return nullptr;
    }
}

CString ChosenText(CDropButton& button)
{
    CString text;
    CDropList* list = button.GetList();
    if (list && list->GetCurSel() >= 0)
        list->GetText(list->GetCurSel(), text);
    return text;
}
}  // namespace

// ---- building ----

void CFullScreenView::BuildCameraPanel(int width, int height)
{
    auto panel = std::make_unique<CCameraDialog>(static_cast<CCameraDialogHost&>(*this));
    if (!panel->CreatePanel(this)) {
        ReportWindowNotBuilt("Camera");
        return;
    }
    m_Layout.SetAnchors(CCameraDialog::kPanelSlot, 46, 0, 0, -1, -1, -1, -1);
    m_Layout.AddExistingWindow(CCameraDialog::kPanelSlot, panel.get(), width, height, 0);
    panel->SetBackgroundColor(theApp.m_Palette.Colour(1));
    panel->SetTransparent(255);
    m_pDslrPanel = panel.get();
    m_pCameraDialog = std::move(panel);
    m_pDslrPanel->BuildControls();
    m_pDslrPanel->ApplyState(m_CameraPanelState);
}

void CFullScreenView::RegisterPlanTimers()
{
    // The delayed start unlocks the controls again when the plan cannot start. A run that ends inside
    // its own start (its first exposure refused) unlocks while the start is still in progress: the
    // buttons are decided again once it is through, as after a user's Start.
    m_TimerHub.Register(TIMER_PLAN_START, [this](UINT_PTR) {
        m_PlanStartStop.OnPlanStartTimer();
        ApplyButtonRules();
    });
    m_TimerHub.Register(TIMER_AFTER_COMMAND, [this](UINT_PTR) { m_RunnerHost.OnAfterFrameCommandPoll(); });
}

// ---- start, stop, end ----

void CFullScreenView::OnStartPlan()
{
    m_PlanStartStop.OnStartPlan();
    // A start refused inside its checks unlocked while it was still starting.
    ApplyButtonRules();
}

// An endless plan's next round is a start of its own: a round that ends inside it leaves the buttons to
// be decided once it is through, as the delayed start does.
void CFullScreenView::OnRestartPosted()
{
    m_PlanStartStop.OnRestartPosted();
    ApplyButtonRules();
}

void CFullScreenView::OnStop()
{
    if (theApp.m_CameraType == 1)
        StopCcdPlan();
    else
        m_PlanStartStop.OnStop();
}

void CFullScreenView::RestartPlan()
{
    m_PlanStartStop.RestartPlan();
}

int CFullScreenView::ApiState() const
{
    return m_pLinks ? m_pLinks->Api().State() : 0;
}

void CFullScreenView::SetApiState(int state)
{
    if (m_pLinks)
        m_pLinks->Api().SetState(state);
}

void CFullScreenView::LockPlanControls(bool lock)
{
    CCameraDialog* panel = m_pDslrPanel;
    const BOOL enable = lock ? FALSE : TRUE;
    if (panel) {
        panel->m_Stop.EnableWindow(lock);
        panel->m_Start.SetWindowText(lock ? "Pause" : "Start");
        for (CWnd* control : std::initializer_list<CWnd*>{&panel->m_Connect, &panel->m_AntiVibration,
                                                          &panel->m_LongExposure, &panel->m_Exposure, &panel->m_Iso,
                                                          &panel->m_Quality, &panel->m_WhiteBalance,
                                                          &panel->m_ImageDest, &panel->m_PlanChoice})
            control->EnableWindow(enable);
        // The aperture may change during a plan; it is enabled again with the others at the end.
        if (!lock)
            panel->m_Aperture.EnableWindow(TRUE);
    }
    m_PlanControlsLocked = lock;
    ApplyButtonRules();
    if (!m_ScreenBuilt)
        return;
    m_Buttons[kShootSlot].EnableWindow(enable);
    const int row = m_CameraModelIndex;
    const bool liveView = row >= 0 && row < kCameraModelCount && CameraModelTable[row].liveView != 0;
    if (lock || liveView)
        EnableCaptureButtons(!lock);
    else
        m_Buttons[kLiveViewSlot].EnableWindow(FALSE);
    // After a run the last picture may be shown unless the pictures went to the PC only.
    if (!lock)
        m_ViewLastButton.EnableWindow(m_pConfiguration->m_ImageDst != 1);
}

void CFullScreenView::SetObjectNamesReadOnly(bool readOnly)
{
    // A running plan names its files after the object it started with, whichever panel shows it.
    for (bool ccd : {false, true}) {
        if (CEdit* edit = ObjectNameEdit(ccd))
            edit->SendMessage(EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
    }
}

void CFullScreenView::EnableCaptureButtons(bool on)
{
    if (m_ScreenBuilt)
        m_Buttons[kLiveViewSlot].EnableWindow(on ? TRUE : FALSE);
    // The planetary window records from the DSLR's live view only.
    if (CPlanetary* planetary = PlanetaryWindow()) {
        planetary->EnableLiveViewRecordStart(on && theApp.m_CameraType != 1);
        planetary->EnableVideoStart(false);
        planetary->TuneButton().EnableWindow(FALSE);
    }
}

void CFullScreenView::UpdateViewLastButton()
{
    const int dest = m_pConfiguration->m_ImageDst;
    const int preview = m_pConfiguration->m_ImagePreview;
    m_ViewLastButton.EnableWindow(m_CameraConnected && (preview != 1 || m_LiveViewOn) && dest != 1);
}

void CFullScreenView::RestoreCameraSettings(int iso, int tv, int qualityRow)
{
    uint32_t value = static_cast<uint32_t>(iso);
    m_RunnerHost.FireAction("set_ISOSpeed", &value);
    value = static_cast<uint32_t>(tv);
    m_RunnerHost.FireAction("set_Tv", &value);
    if (!m_pDslrPanel)
        return;
    CDropList* list = m_pDslrPanel->m_Quality.GetList();
    if (!list || qualityRow < 0 || qualityRow >= list->GetCount())
        return;
    CameraModel* camera = m_RunnerHost.Camera();
    if (!CPlanChoices::ActionValue(10029, static_cast<LONG_PTR>(list->GetItemData(qualityRow)),
                                   camera && camera->IsLegacy(), value))
        return;
    m_RunnerHost.FireAction("set_ImageQuality", &value);
    CString text;
    list->GetText(qualityRow, text);
    m_pDslrPanel->m_Quality.SetWindowText("Qlty: " + text);
}

// ---- the plan list and the step list ----

void CFullScreenView::FillPlanList(CPlan* plan)
{
    m_pSelectedPlan = nullptr;
    if (!m_pDslrPanel)
        return;
    CDropButton& choice = m_pDslrPanel->m_PlanChoice;
    CDropList* list = choice.GetList();
    if (!list)
        return;
    list->ResetDropItems();
    list->SetCurSel(-1);
    choice.SetWindowText("Plan : No selected plan!");
    const COLORREF row = theApp.m_Palette.Colour(40);
    const COLORREF heading = theApp.m_Palette.Colour(41);
    int headings = 0;
    for (const CPlanChoices::PlanRow& entry : CPlanChoices::PlanRows(*m_pConfiguration)) {
        const bool isHeading = entry.plan == nullptr;
        const int index = list->AddDropItem(entry.text.c_str(), isHeading ? headings++ : 0,
                                            isHeading ? heading : row, heading);
        if (index < 0)
            continue;
        list->SetItemData(index, isHeading ? static_cast<DWORD_PTR>(-1) : reinterpret_cast<DWORD_PTR>(entry.plan));
        if (plan && entry.plan == plan) {
            list->SetCurSel(index);
            choice.SetWindowText(CString("Plan : ") + entry.text.c_str());
        }
    }
    ShowPlanSteps(nullptr);
    if (plan)
        OnDslrChoice(kPlanChoice, -1);
}

void CFullScreenView::ShowPlanSteps(CPlan* plan)
{
    if (!m_pDslrPanel || !m_pDslrPanel->m_PlanSteps.m_hWnd)
        return;
    CSkinListCtrl& steps = m_pDslrPanel->m_PlanSteps;
    steps.SetRedraw(FALSE);
    steps.DeleteAllItems();
    for (int i = 0; plan && i < plan->m_Steps.GetSize(); ++i) {
        const std::array<CString, 6> cells =
            CPlanChoices::StepCells(*plan->m_Steps.GetAt(i), plan->m_PlanType, theApp.m_AdvancedFlatBias != 0);
        const int row = steps.InsertItem(i, cells[0]);
        for (int column = 1; column < 6; ++column)
            steps.SetItemText(row, column, cells[column]);
    }
    steps.SetRedraw(TRUE);
    steps.Invalidate();
}

void CFullScreenView::SelectCurrentPlanRow()
{
    // The step list of the panel of the camera kind in use.
    CSkinListCtrl* list = nullptr;
    if (theApp.m_CameraType == 1)
        list = CcdPanel() ? &CcdPanel()->m_PlanSteps : nullptr;
    else
        list = m_pDslrPanel ? &m_pDslrPanel->m_PlanSteps : nullptr;
    if (!list || !list->m_hWnd)
        return;
    CSkinListCtrl& steps = *list;
    const int row = m_PlanRunner.m_Step;
    if (row < 0 || row >= steps.GetItemCount())
        return;
    steps.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    steps.EnsureVisible(row, FALSE);
    steps.Invalidate();
}

bool CFullScreenView::RunningStepFrames(int& done, int& count)
{
    const CPlan* plan = m_PlanRunner.m_pPlan;
    const int step = m_PlanRunner.m_Step;
    if (!plan || step < 0 || step >= plan->m_Steps.GetSize())
        return false;
    done = m_PlanRunner.m_Frame + 1;
    count = plan->m_Steps.GetAt(step)->m_Count;
    return true;
}

bool CFullScreenView::PlanRunOrStartInProgress() const
{
    return m_PlanRunner.IsBusy() || m_PlanStartStop.StartInProgress();
}

void CFullScreenView::OnPlansEditor()
{
    // The editor's OK replaces every plan of its kind. The Edit buttons are locked while a plan runs,
    // but a double click on a panel's step list asks for the editor whatever the button's state.
    if (!m_pEditDialog && PlanRunOrStartInProgress())
        return;
    const bool dslr = theApp.m_CameraType != 1;
    // Start goes off before the editor shows; an editor that could not open gives it back.
    m_PlansEditorOpening = true;
    ApplyButtonRules();
    // The editor opens on the plan chosen in the panel of the camera kind in use.
    OpenPlansEditor(dslr ? static_cast<const void*>(m_pSelectedPlan) : SelectedPlanCCD());
    m_PlansEditorOpening = false;
    ApplyButtonRules();
}

void CFullScreenView::AfterPlansEditor(WPARAM plan)
{
    // The editor's OK replaced the plans: the chosen plan is chosen anew from the new ones.
    if (plan != 0 && theApp.m_CameraType != 1 && m_pDslrPanel)
        FillPlanList(plan == static_cast<WPARAM>(-1) ? nullptr : reinterpret_cast<CPlan*>(plan));
    ApplyButtonRules();
}

// ---- the drop-downs' choices ----

void CFullScreenView::OnDslrChoice(UINT id, int index)
{
    if ((id > kCcdPlanChoice && id != kCcdPreview) || id == kCcdPlanChoice || !m_pDslrPanel)
        return;
    if (CDropButton* button = DropOf(*m_pDslrPanel, id))
        TakeRow(*button, index);
    switch (id) {
    case kPlanChoice: OnPlanChosen(); return;
    case CCameraDialog::kIdAntiVibration: {
        const LONG_PTR seconds = CCameraDialog::ChosenData(m_pDslrPanel->m_AntiVibration, -1);
        if (seconds < 0)
            return;
        m_pDslrPanel->m_AntiVibration.SetWindowText("Anti Vibration Pause : " + ChosenText(m_pDslrPanel->m_AntiVibration));
        m_pConfiguration->m_AntiVibration = static_cast<int>(seconds);
        if (m_pSelectedPlan)
            CCameraLog::WriteTo(m_pCameraLog, CPlanChoices::DurationLine(*m_pSelectedPlan, static_cast<int>(seconds), false), 2);
        SaveConfiguration();
        return;
    }
    case CCameraDialog::kIdLongExposure: OnLongExposureChosen(index == -1); return;
    case CCameraDialog::kIdPreview:
    case kCcdPreview: OnPreviewChosen(); return;
    case CCameraDialog::kIdImageDest: OnImageDestChosen(); return;
    default: break;
    }
    const CPlanChoices::SettingChoice* setting = CPlanChoices::FindSettingChoice(id);
    CDropButton* button = DropOf(*m_pDslrPanel, id);
    if (!setting || !button)
        return;
    CameraModel* camera = m_RunnerHost.Camera();
    uint32_t value = 0;
    if (!CPlanChoices::ActionValue(id, CCameraDialog::ChosenData(*button, -1), camera && camera->IsLegacy(), value))
        return;
    m_RunnerHost.FireAction(setting->action, &value);
    button->SetWindowText(CString(setting->caption) + ChosenText(*button));
}

void CFullScreenView::OnPlanChosen()
{
    CDropList* list = m_pDslrPanel->m_PlanChoice.GetList();
    // A heading chooses nothing.
    if (!list || list->GetCurSel() < 0 || list->IsHeader(list->GetCurSel()))
        return;
    CPlan* plan = reinterpret_cast<CPlan*>(list->GetItemData(list->GetCurSel()));
    if (!plan || reinterpret_cast<DWORD_PTR>(plan) == static_cast<DWORD_PTR>(-1))
        return;
    m_pSelectedPlan = plan;
    m_pDslrPanel->m_PlanChoice.SetWindowText("Plan : " + ChosenText(m_pDslrPanel->m_PlanChoice));
    ShowPlanSteps(plan);
    const LONG_PTR av = CCameraDialog::ChosenData(m_pDslrPanel->m_AntiVibration, 0);
    CCameraLog::WriteTo(m_pCameraLog, CPlanChoices::DurationLine(*plan, static_cast<int>(av), true), 2);
    ApplyButtonRules();
}

void CFullScreenView::OnLongExposureChosen(bool stored)
{
    CDropButton& button = m_pDslrPanel->m_LongExposure;
    CDropList* list = button.GetList();
    if (!list || list->GetCurSel() < 0 || list->IsHeader(list->GetCurSel()))
        return;
    const CString text = ChosenText(button);
    button.SetWindowText("Long Exp. Control : " + text);
    theApp.m_SoundVolume = 0.0;
    const LONG_PTR choice = CCameraDialog::ChosenData(button, 0);
    if (choice == -1 || choice == -2) {
        if (!stored)
            CCameraLog::WriteTo(m_pCameraLog,
                                choice == -1 ? "Connecting to DSUSB device. Please wait."
                                             : "Connecting to DSUSB2 device. Please wait.",
                                2);
        if (m_RunnerHost.CableOpen(choice == -1 ? 0 : 1)) {
            CCameraLog::WriteTo(m_pCameraLog, "Connected to " + text, 2);
        } else {
            CCameraLog::WriteTo(m_pCameraLog, "Can not detect " + text, 1);
            ::MessageBeep(MB_ICONHAND);
            list->SetCurSel(1);
            button.SetWindowText("Long Exp. Control : " + ChosenText(button));
        }
    } else if (choice == -3) {
        // The signal is the shutter: the program's own sounds stay silent while it is chosen.
        theApp.m_SoundVolume = 1.0;
    }
    theApp.m_COMPort = ChosenText(button);
    SaveProfileSettings();
}

void CFullScreenView::OnImageDestChosen()
{
    CDropButton& button = m_pDslrPanel->m_ImageDest;
    const LONG_PTR dest = CCameraDialog::ChosenData(button, -1);
    if (dest < 0)
        return;
    button.SetWindowText("Image Dest : " + ChosenText(button));
    m_pConfiguration->m_ImageDst = static_cast<int>(dest);
    if (CameraModel* camera = m_RunnerHost.Camera()) {
        camera->m_captureSettings.m_nImageDest = static_cast<int32_t>(dest);
        uint32_t saveTo = CDslrConnection::SaveToFor(static_cast<int>(dest));
        m_RunnerHost.FireAction("SetImageDest", &saveTo);
    }
    SaveConfiguration();
    UpdateViewLastButton();
}

void CFullScreenView::OnPreviewChosen()
{
    CDropButton& button = m_pDslrPanel->m_Preview;
    const LONG_PTR mode = CCameraDialog::ChosenData(button, -1);
    if (mode < 0)
        return;
    // Both panels always show the same choice, whichever of them made it.
    const CString caption = "Image Preview : " + ChosenText(button);
    button.SetWindowText(caption);
    if (CCameraCCDDialog* ccd = CcdPanel()) {
        if (CDropList* list = button.GetList())
            TakeRow(ccd->m_Preview, list->GetCurSel());
        ccd->m_Preview.SetWindowText(caption);
    }
    m_pConfiguration->m_ImagePreview = static_cast<int>(mode);
    m_PictureBox.SetPreviewMode(static_cast<int>(mode));
    if (CameraModel* camera = m_RunnerHost.Camera())
        camera->m_captureSettings.m_nImagePreview = static_cast<int32_t>(mode);
    SaveConfiguration();
    // The destination has a say for the CCD kind only: a DSLR's preview choice leaves it aside.
    const bool destinationAllows = m_pConfiguration->m_ImageDst != 1 || theApp.m_CameraType != 1;
    m_ViewLastButton.EnableWindow(m_CameraConnected && (mode != 1 || m_LiveViewOn) && destinationAllows);
    if (m_PictureBox.m_hWnd)
        m_PictureBox.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    SetStatusExpanded(mode != 1);
}

ICameraSelector* CFullScreenView::DslrSelector(uint32_t propertyId)
{
    if (!m_pDslrPanel)
        return nullptr;
    CDropButton* buttons[] = {&m_pDslrPanel->m_Iso, &m_pDslrPanel->m_Exposure, &m_pDslrPanel->m_Quality,
                              &m_pDslrPanel->m_Aperture, &m_pDslrPanel->m_WhiteBalance};
    for (int i = 0; i < 5; ++i) {
        if (kSelectorProperties[i] != propertyId)
            continue;
        if (!m_DslrSelectors[i])
            m_DslrSelectors[i] = std::make_unique<CDropSelector>(*buttons[i], theApp.m_Palette.Colour(40),
                                                                 theApp.m_Palette.Colour(41));
        return m_DslrSelectors[i].get();
    }
    return nullptr;
}

// ---- what the panel asks of the view ----

CString CFullScreenView::ToolTipText(const char* key)
{
    // A panel key that is no key of the tooltip texts gets no tooltip.
    return theApp.m_ToolTipTexts.TextOf(key);
}

void CFullScreenView::SplashText(const char* text)
{
    std::wstring wide;
    for (const char* c = text; *c; ++c)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    theApp.m_Splash.SetProgressText(11, wide.c_str());
}

int CFullScreenView::AntiVibrationSetting()
{
    return m_pConfiguration->m_AntiVibration;
}

int CFullScreenView::ImageDestSetting()
{
    return m_pConfiguration->m_ImageDst;
}

int CFullScreenView::PreviewSetting()
{
    return m_pConfiguration->m_ImagePreview;
}

CString CFullScreenView::LongExposureSetting()
{
    return theApp.m_COMPort;
}

CString CFullScreenView::BulbSecondsSetting()
{
    return theApp.m_BulbSec;
}

CString CFullScreenView::ObjectNameSetting()
{
    return theApp.m_MainPrefix;
}

void CFullScreenView::SetStatusExpanded(bool expanded)
{
    if (m_pStatusDialog)
        m_pStatusDialog->SetExpanded(expanded);
}

void CFullScreenView::ObjectNameCommitted(const CString&)
{
    // Stored, and shown by the CCD panel's edit too.
    if (m_pDslrPanel)
        CObjectNameSync::Commit(*this, &m_pDslrPanel->m_ObjectName);
}

void CFullScreenView::BulbSecondsCommitted(const CString& text)
{
    // Stored, and shown by the CCD panel's field too.
    theApp.m_BulbSec = text;
    SaveProfileSettings();
    if (CCameraCCDDialog* ccd = CcdPanel(); ccd && ccd->m_BulbSeconds.m_hWnd)
        ccd->m_BulbSeconds.SetWindowText(text);
}
