// The main view's side of the camera connection: the connect toggle, the host of the DSLR connection
// and the camera-dependent controls.
#include "CFullScreenView.h"

#include "CCameraDialog.h"
#include "CCameraLog.h"
#include "CDslrConnection.h"
#include "CFullScreenApp.h"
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
// Sound flags of the connect and disconnect sounds: a file, asynchronous, no wait.
constexpr DWORD kCameraSoundFlags = 0x22001;
// Slots of the main screen the camera state shows in.
constexpr int kTitleSlot = 2;
constexpr int kShootSlot = 16;
constexpr int kZoomMinusSlot = 18;
constexpr int kZoomPlusSlot = 19;
constexpr int kLiveViewSlot = 20;
constexpr int kCameraTabSlot = 47;
// The tools tab's "Lens Control".
constexpr int kLensToolSlot = 178;
}  // namespace

void CFullScreenView::OnDeviceArrival()
{
    if (m_ScreenBuilt && !m_CameraConnected && theApp.m_CameraType != -1)
        OnConnectCamera();
}

void CFullScreenView::OnConnectCamera()
{
    if (!m_pDslr)
        return;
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
    if ((GetKeyState(VK_SHIFT) & 0x8000) != 0 || theApp.m_CameraType == -1) {
        const int before = theApp.m_CameraType;
        if (ChooseCameraType() != before)
            ShowCameraKind();
    }
    // The ASCOM camera has its own connection (CFullScreenView_Ccd.cpp); any other kind (also one still
    // not chosen) is the DSLR.
    if (theApp.m_CameraType != 1)
        m_pDslr->Connect(m_Instance);
    else
        ConnectCcdCamera(theApp.m_LastCamera.IsEmpty());
    EnableConnectButton(true);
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
    m_CameraPanelState.SetCameraConnected(connected, description, context);
    m_CameraConnected = connected;
    if (m_pLinks) {
        if (connected)
            m_pLinks->Api().OnCameraConnected();
        else
            m_pLinks->Api().OnCameraDisconnected();
    }
    // A plan cannot outlive its camera; on a connect the runner starts from idle.
    if (m_PlanRunner.IsBusy())
        m_PlanRunner.Stop();
    if (m_CameraPanelState.m_ClearLiveView)
        m_LiveViewOn = false;
    if (!connected)
        m_CameraModelIndex = -1;
    PlayCameraSound(m_CameraPanelState.m_Sound);
    ApplyCameraPanelState();
    if (m_pStatusDialog)
        m_pStatusDialog->SetCameraName(connected ? description.c_str() : "");
    DrawProgressLine();
    DrawBatteryLine();
    DrawCameraLine();
}

void CFullScreenView::PlayCameraSound(const char* sound)
{
    if (sound && theApp.m_SoundsOn)
        theApp.PlayAppSound(sound, nullptr, kCameraSoundFlags);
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
    if (m_pDslrPanel)
        m_pDslrPanel->ApplyState(state);
    // The lens strip drives a DSLR's lens: the tools tab offers it while one is connected.
    if (m_pToolsDialog && m_pToolsDialog->Button(kLensToolSlot).IsWindow())
        m_pToolsDialog->Button(kLensToolSlot).EnableWindow(state.m_LensControlEnabled);
    if (state.m_Connected) {
        m_Frames[kTitleSlot].m_Caption = state.m_Title.c_str();
        m_Frames[kTitleSlot].Repaint();
    }
}

// The tools tab's camera list follows the connected body (item 0 is its heading), with its field of view.
void CFullScreenView::SetCameraModelIndex(int row)
{
    m_CameraModelIndex = row;
    BahtinovCameraChanged();
    if (row < 0 || !m_pToolsDialog)
        return;
    CDropList* list = m_pToolsDialog->m_CameraDrop.GetList();
    if (!list || row + 1 >= list->GetCount())
        return;
    CString entry;
    list->GetText(row + 1, entry);
    m_pToolsDialog->m_CameraDrop.SetWindowText(CString("Camera : ") + entry);
    m_pToolsDialog->m_CameraDrop.Invalidate();
    m_FovCameraRow = row + 1;
    ShowDslrFov(true);
}

void CFullScreenView::PanelChanged()
{
    if (m_pDslrPanel)
        m_pDslrPanel->ApplyState(m_CameraPanelState);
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
    ::SetFocus(window);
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
