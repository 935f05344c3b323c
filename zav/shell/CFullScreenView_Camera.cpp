// The main view's side of the camera connection: the connect toggle, the host of the DSLR connection
// and the camera-dependent controls.
#include "CFullScreenView.h"

#include "CCameraDialog.h"
#include "CCameraLog.h"
#include "CDslrConnection.h"
#include "CEditDialog.h"
#include "CFullScreenApp.h"
#include "CPlanetary.h"
#include "CSeams.h"
#include "CSkinMessage.h"
#include "CStatusDialog.h"
#include "CToolsDialog.h"
#include "CViewLinks.h"
#include "ViewTimers.h"
#include "ZavMessages.h"

static_assert(CDslrConnection::kWatchdogTimer == TIMER_CONNECT_WATCHDOG);
static_assert(CDslrConnection::kDisconnectRetryTimer == TIMER_DISCONNECT_RETRY);

namespace {
// Slots of the main screen the camera state shows in.
constexpr int kTitleSlot = 2;
constexpr int kShootSlot = 16;
constexpr int kZoomMinusSlot = 18;
constexpr int kZoomPlusSlot = 19;
constexpr int kLiveViewSlot = 20;
constexpr int kCameraTabSlot = 47;
// The tools tab's "ZAV Settings" and "Lens Control" buttons.
constexpr int kLensToolSlot = 178;
}  // namespace

void CFullScreenView::OnDeviceArrival()
{
    if (m_ScreenBuilt && !m_CameraConnected && theApp.m_CameraType != -1)
        OnConnectCamera();
}

void CFullScreenView::OnConnectCamera()
{
    // Connect, disconnect and the kind change free or replace the camera: not under a running driver call,
    // the CCD driver settings or another connect (a click, the connect at start-up or a device arrival).
    if (!m_pDslr || DevicesInUse())
        return;
    m_CameraConnecting = true;
    struct Connecting {
        bool& flag;
        ~Connecting() { flag = false; }
    } connecting{m_CameraConnecting};
    ConnectOrDisconnectCamera();
}

void CFullScreenView::ConnectOrDisconnectCamera()
{
    const bool ccd = theApp.m_CameraType == 1;
    EnableConnectButton(false);
    if (m_ConnectTried == 0) {
        m_ConnectTried = 1;
        if ((ccd && theApp.m_LastCamera.IsEmpty()) || theApp.m_CameraType == -1) {
            EnableConnectButton(true);
            return;
        }
    }
    if (m_CameraConnected) {
        DisconnectCamera();
        EnableConnectButton(true);
        return;
    }
    bool kindChosen = false;
    if ((GetKeyState(VK_SHIFT) & 0x8000) != 0 || theApp.m_CameraType == -1) {
        const int before = theApp.m_CameraType;
        kindChosen = true;
        if (ChooseCameraType() != before) {
            ClosePlansEditorOfOldKind();
            ShowCameraKind();
        }
    }
    // The ASCOM camera has its own connection (CFullScreenView_Ccd.cpp); any other kind (also one still
    // not chosen) is the DSLR. Who has just chosen the kind chooses the driver too; without a saved
    // driver there is nothing else to connect.
    if (theApp.m_CameraType != 1)
        m_pDslr->Connect(m_Instance);
    else
        ConnectCcdCamera(kindChosen || theApp.m_LastCamera.IsEmpty());
    EnableConnectButton(true);
}

// The editor's plans are those of the kind it was opened for: it goes without saving, and the controls
// it held back come back.
void CFullScreenView::ClosePlansEditorOfOldKind()
{
    if (!m_pEditDialog)
        return;
    m_pEditDialog.reset();
    ApplyButtonRules();
}

// The camera tab, the tools tab's live-view effects and the status strip follow a new camera kind.
void CFullScreenView::ShowCameraKind()
{
    if (m_SelectedTab == kCameraTab)
        SelectTab(kCameraTab);
    if (m_pToolsDialog) {
        const BOOL dslr = theApp.m_CameraType != 1;
        m_pToolsDialog->Button(185).EnableWindow(dslr);
        m_pToolsDialog->Button(186).EnableWindow(dslr);
    }
    ShowCameraKindFrames(true);
}

void CFullScreenView::DisconnectCamera()
{
    if (theApp.m_CameraType == 1) {
        DisconnectCcdCamera();
        return;
    }
    if (!m_pDslr)
        return;
    m_pDslr->Disconnect();
}

LRESULT CFullScreenView::OnCameraShutDown(WPARAM serial)
{
    if (m_pDslr)
        m_pDslr->OnShutDownDisconnect(static_cast<uint32_t>(serial));
    return 0;
}

void CFullScreenView::SetCameraConnected(bool connected, const std::string& description)
{
    CCameraPanelState::Context context;
    context.instance = m_Instance;
    context.instanceText = m_InstanceText.GetString();
    context.ccdKind = theApp.m_CameraType == 1;
    context.liveViewOn = m_LiveViewOn;
    context.modelIndex = m_CameraModelIndex;
    context.imageDest = m_pConfiguration->m_ImageDst;
    context.imagePreview = m_pConfiguration->m_ImagePreview;
    context.plansEditorOpen = m_pEditDialog != nullptr;
    context.cameraReady = connected && m_pDslr && m_pDslr->IsCameraReady();
    m_CameraPanelState.SetCameraConnected(connected, description, context);
    m_CameraConnected = connected;
    // A new camera, or none, starts without what held Start for the old one's live view.
    m_StartHeld = false;
    ShowApiCameraState();
    ResetRunnerForCamera();
    if (m_CameraPanelState.m_ClearLiveView)
        m_LiveViewOn = false;
    if (!connected)
        m_CameraModelIndex = -1;
    PlayCameraSound(m_CameraPanelState.m_Sound);
    ApplyCameraPanelState();
    // On a connect the strip names the body once the connection has found it in the table
    // (PanelChanged); a disconnect empties it here.
    if (!connected)
        ShowStatusCameraText();
    DrawProgressLine();
    DrawBatteryLine();
    DrawCameraLine();
}

// A connected DSLR that has reported its settings: Shoot and Start come on and the API client may ask
// for frames. Until then they stay as the connect left them (off, "NCC").
void CFullScreenView::CameraReady()
{
    if (!m_CameraConnected || theApp.m_CameraType == 1)
        return;
    CCameraPanelState::Context context;
    context.liveViewOn = m_LiveViewOn;
    context.plansEditorOpen = m_pEditDialog != nullptr;
    context.cameraReady = true;
    m_CameraPanelState.SetCameraReady(context);
    ShowApiCameraState();
    if (!m_ScreenBuilt)
        return;
    m_Buttons[kShootSlot].EnableWindow(m_CameraPanelState.m_ShootEnabled);
    ApplyButtonRules();
}

bool CFullScreenView::IsCameraReady() const
{
    if (!m_CameraConnected)
        return false;
    return theApp.m_CameraType == 1 || (m_pDslr && m_pDslr->IsCameraReady());
}

void CFullScreenView::ShowApiCameraState()
{
    if (!m_pLinks)
        return;
    if (m_CameraPanelState.m_ApiState == 1)
        m_pLinks->Api().OnCameraConnected();
    else
        m_pLinks->Api().OnCameraDisconnected();
}

// A plan cannot outlive its camera, and a new camera starts from an idle runner: the run is dropped
// where it stands, without the stop's log line and without the endless plan's restart, which would
// start the plan again on a camera that is gone. Its timers go with it, and the controls the run
// locked come back; the panel state then sets those that depend on the camera. A start still waiting
// for its delay or for an endless plan's next round was checked against the camera that went: it is
// cancelled the same way.
void CFullScreenView::ResetRunnerForCamera()
{
    m_StatusLines.StartShotCountdown(0);
    m_PlanStartStop.CancelPendingStart();
    if (!m_PlanRunner.IsBusy())
        return;
    m_PlanRunner.DropRun();
    if (theApp.m_CameraType == 1)
        LockCcdControls(false);
    else
        LockPlanControls(false);
    // The run's end makes the object names editable again, however it ended.
    SetObjectNamesReadOnly(false);
}

void CFullScreenView::ShowStatusCameraText()
{
    if (m_pStatusDialog)
        m_pStatusDialog->SetCameraName(m_CameraPanelState.m_StatusCameraText.c_str());
}

void CFullScreenView::PlayCameraSound(const char* sound)
{
    if (sound && theApp.m_SoundsOn)
        theApp.PlayAppSound(sound, nullptr, m_CameraPanelState.m_SoundFlags);
}

// Copies the panel state onto the controls of the main screen; the panels read it themselves.
void CFullScreenView::ApplyCameraPanelState()
{
    if (!m_ScreenBuilt)
        return;
    const CCameraPanelState& state = m_CameraPanelState;
    m_Buttons[kCameraTabSlot].SetWindowText(state.m_CameraLabel.c_str());
    m_Buttons[kShootSlot].EnableWindow(state.m_ShootEnabled);
    m_Buttons[kLiveViewSlot].EnableWindow(state.m_LiveViewEnabled);
    if (!state.m_Connected) {
        m_Buttons[kZoomMinusSlot].EnableWindow(FALSE);
        m_Buttons[kZoomPlusSlot].EnableWindow(FALSE);
    }
    m_ViewLastButton.EnableWindow(state.m_LastImageEnabled);
    // The planetary window records live view only on a DSLR; its movie buttons wait for the camera's
    // movie mode.
    if (CPlanetary* planetary = PlanetaryWindow()) {
        planetary->EnableLiveViewRecordStart(state.m_RecordEnabled && theApp.m_CameraType != 1);
        planetary->EnableVideoStart(false);
        planetary->TuneButton().EnableWindow(FALSE);
    }
    if (m_pDslrPanel)
        m_pDslrPanel->ApplyState(state);
    // The lens strip drives a DSLR's lens: the tools tab offers it while one is connected.
    if (m_pToolsDialog && m_pToolsDialog->Button(kLensToolSlot).IsWindow())
        m_pToolsDialog->Button(kLensToolSlot).EnableWindow(state.m_LensControlEnabled);
    if (state.m_Connected) {
        m_Frames[kTitleSlot].m_Caption = state.m_Title.c_str();
        m_Frames[kTitleSlot].Repaint();
    }
    ApplyButtonRules();
}

// The tools tab's camera list follows the connected body (item 0 is its heading), with its field of view.
void CFullScreenView::SetCameraModelIndex(int row)
{
    m_CameraModelIndex = row;
    BahtinovCameraChanged();
    if (row < 0)
        return;
    if (ShowToolsCamera(row + 1))
        ShowDslrFov(true);
}

// The tools tab's camera drop-down chooses list item `item` and names it in its caption.
bool CFullScreenView::ShowToolsCamera(int item)
{
    CDropList* list = m_pToolsDialog ? m_pToolsDialog->m_CameraDrop.GetList() : nullptr;
    if (!list || item < 0 || item >= list->GetCount())
        return false;
    CString entry;
    list->GetText(item, entry);
    list->SetCurSel(item);
    m_pToolsDialog->m_CameraDrop.SetWindowText(CString("Camera : ") + entry);
    m_pToolsDialog->m_CameraDrop.Invalidate();
    m_FovCameraRow = item;
    return true;
}

void CFullScreenView::PanelChanged()
{
    if (m_pDslrPanel)
        m_pDslrPanel->ApplyState(m_CameraPanelState);
    ApplyButtonRules();
    ShowStatusCameraText();
}

void CFullScreenView::ShowDatedFolder(const std::string& folder)
{
    if (m_pToolsDialog && m_pToolsDialog->m_FolderEdit.m_hWnd)
        m_pToolsDialog->m_FolderEdit.SetWindowText(folder.c_str());
}

void CFullScreenView::Log(const std::string& text, int level)
{
    CCameraLog::WriteTo(m_pCameraLog, text.c_str(), level);
}

void CFullScreenView::ShowError(const char* caption, const char* text)
{
    SkinMessageBox(caption, text, MB_OK);
}

HWND CFullScreenView::FindTopLevelWindow(const char* title)
{
    return ::FindWindowA(nullptr, title);
}

void CFullScreenView::FocusWindow(HWND window)
{
    // The window belongs to another program: SetFocus reaches only this thread's windows, while
    // making it the foreground window activates it and gives it the keyboard.
    ::SetForegroundWindow(window);
}

void CFullScreenView::StartTimer(UINT_PTR id, UINT ms)
{
    if (m_hWnd)
        SetTimer(id, ms);
}

void CFullScreenView::StopTimer(UINT_PTR id)
{
    if (m_hWnd)
        KillTimer(id);
}

void CFullScreenView::PostShutDownDisconnect(uint32_t serial)
{
    if (m_hWnd)
        ::PostMessageA(m_hWnd, WM_ZAV_CAMERA_SHUTDOWN, serial, 0);
}

CDslrCaptureDefaults CFullScreenView::CaptureDefaults()
{
    CDslrCaptureDefaults defaults;
    defaults.instance = m_Instance;
    defaults.imageDest = m_pConfiguration->m_ImageDst;
    defaults.imagePreview = m_pConfiguration->m_ImagePreview;
    defaults.storeTiff = theApp.m_StoreTiff != 0;
    defaults.useExifTemp = theApp.m_UseExifTemp;
    defaults.temperatureUnit = theApp.m_TemperaturesCorF;
    CString root = GetImageFolder();
    root.TrimRight('\\');
    defaults.imageRoot = root.GetString();
    return defaults;
}

void CFullScreenView::EndLiveViewDisplay()
{
    m_LiveViewOn = false;
    SetAidsLiveView(false);
    m_PictureBox.SetFramesAccepted(false);
    m_PictureBox.StopRecording();
    m_LiveView.LiveViewEnded();
    if (!m_ScreenBuilt)
        return;
    CloseLensControl();
    m_PictureBox.ResetPicture(nullptr, false);
    m_Buttons[kZoomMinusSlot].EnableWindow(FALSE);
    m_Buttons[kZoomPlusSlot].EnableWindow(FALSE);
}

void CFullScreenView::EnableConnectButton(bool enabled)
{
    if (theApp.m_CameraType == 1)
        EnableCcdConnectButton(enabled);
    else if (m_pDslrPanel && m_pDslrPanel->m_Connect.m_hWnd)
        m_pDslrPanel->m_Connect.EnableWindow(enabled);
}

time_t CFullScreenView::Now()
{
    return CSeams::Now();
}
