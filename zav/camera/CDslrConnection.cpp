/*
 * Carries one DSLR session from starting the SDK to giving everything back. Connect opens the
 * camera, wires model, controller and host together, starts the worker and then sets up panel and
 * capture settings from the body's name. Requests to the camera go out as actions fired through
 * m_actions, which the controller hears only while it is registered there. What the camera reports
 * is read back from the model, by the watchdog and by CheckReady. Teardown is the common end of a
 * finished session and copes with one that is only partly built.
 */
#include "CDslrConnection.h"
#include "CCameraPanelState.h"
#include "CameraController.h"
#include "CameraModel.h"
#include "CameraModelTable.h"
#include "CameraSdk.h"
#include "CameraSdkCallbacks.h"
#include "DownloadCommand.h"
#include "ModelEvent.h"

#include <utility>

namespace {

constexpr const char* kCommunicationProblem =
    "Communication problem! Exit ZAV, restart the camera, stop all Canon utilities, start ZAV.";

// The buffer starts as zeros, so a time that localtime_s rejects gives an empty text.
std::string FormatDate(time_t when, const char* format)
{
    tm local{};
    char text[32] = {};
    if (localtime_s(&local, &when) == 0)
        strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace

CDslrConnection::CDslrConnection(CDslrConnectionHost& host) : m_host(host) {}

// Close still calls the host to stop the timers, so the host must outlive this object.
CDslrConnection::~CDslrConnection()
{
    Close();
}

uint32_t CDslrConnection::SaveToFor(int imageDest)
{
    switch (imageDest) {
    case 1: return CamSaveTo_Host;
    case 2: return CamSaveTo_Both;
    default: return CamSaveTo_Camera;
    }
}

bool CDslrConnection::Connect(int instance)
{
    // A controller that is still alive (the camera shut down, a request still on its way) is never
    // overwritten: it goes first, quietly.
    if (m_controller || m_sdkStarted)
        Teardown();
    if (HWND utility = m_host.FindTopLevelWindow("EOS Utility")) {
        m_host.ShowError("Error", "Please stop 'EOS Utility'!");
        m_host.FocusWindow(utility);
        return false;
    }
    CamSdkDeviceInfo info{};
    // OpenCamera can fail at any stage and leaves what it got in m_camera and m_sdkStarted. That
    // is undone here in reverse order: the camera reference goes before the SDK ends.
    if (!OpenCamera(instance, info)) {
        if (m_camera)
            CameraSdk::Instance().Release(m_camera);
        m_camera = nullptr;
        m_host.Log("Cannot detect camera", 1);
        if (m_sdkStarted)
            CameraSdk::Instance().Terminate();
        m_sdkStarted = false;
        return false;
    }

    m_controller = std::make_unique<CameraController>();
    // The controller keeps a plain pointer to the model and does not own it, so the model has to
    // live longer; Teardown deletes the controller first.
    m_controller->m_pModel = m_model.get();
    m_model->AddObserver(this);
    m_host.JoinCamera(*m_controller, *m_model);
    InstallSdkHandlers(m_camera, m_controller.get());
    m_actions.AddActionListener(m_controller.get());
    // The worker starts only after observers, SDK handlers and the action listener are in place,
    // so that its first events find someone to receive them.
    m_controller->Run();
    m_controller->RefreshStatus();

    // The length is bounded by the array, so a description that fills it without a final zero is
    // not read past its end.
    const std::string description(info.description, strnlen(info.description, sizeof info.description));
    m_host.Log("Camera connected - " + description, 2);
    IdentifyBody(description);
    return true;
}

// The SDK, the camera of this instance, its device information and the camera model.
bool CDslrConnection::OpenCamera(int instance, CamSdkDeviceInfo& info)
{
    CameraSdk& sdk = CameraSdk::Instance();
    if (sdk.Initialize() != CamSdkOk)
        return false;
    // Set as soon as the SDK has started, so that a failure further down still makes Connect
    // terminate it.
    m_sdkStarted = true;
    CamSdkRef list = nullptr;
    if (sdk.GetCameraList(&list) != CamSdkOk)
        return false;
    uint32_t count = 0;
    // From here each step runs only while code is still OK, instead of returning early. This way
    // every outcome passes the single release of the list below.
    CamSdkError code = sdk.GetChildCount(list, &count);
    // An empty list is a successful answer of the SDK, so it is turned into an error here.
    if (code == CamSdkOk && count == 0)
        code = CamSdkErrNoCamera;
    // The SDK counts from 0 and instances from 1: instance 1 takes index 0.
    if (code == CamSdkOk)
        code = sdk.GetChildAtIndex(list, instance - 1, &m_camera);
    if (code == CamSdkOk && !m_camera)
        code = CamSdkErrNoCamera;
    if (code == CamSdkOk)
        code = sdk.GetDeviceInfo(m_camera, &info);
    sdk.Release(list);
    if (code != CamSdkOk)
        return false;
    m_model.reset(CreateCameraModel(m_camera, info));
    return m_model != nullptr;
}

// Everything that follows from the body's row in the camera-model table.
void CDslrConnection::IdentifyBody(const std::string& description)
{
    // The table, processor and mirror-lock lookups use the normalized key; the log and the host
    // get the description as the camera gave it.
    const std::string key = NormalizeCameraModelName(description);
    m_modelIndex = FindCameraModel(key);
    // The panel decides about live view from a row index, so the host learns the row before
    // CameraConnected is called.
    m_host.SetCameraModelIndex(m_modelIndex);
    const CameraModelInfo* row = m_modelIndex >= 0 ? &CameraModelTable[m_modelIndex] : nullptr;
    m_liveViewSupported = row && row->liveView != 0;
    if (!m_liveViewSupported)
        m_host.Log("LiveView is not supported by this camera", -1);
    m_host.CameraConnected(true, description);
    m_host.StartTimer(kWatchdogTimer, kWatchdogMs);

    FillWhiteBalanceList(m_modelIndex);
    CCameraPanelState& panel = m_host.Panel();
    // A body the table does not know shows its own description.
    panel.m_ModelText = row ? std::string("EOS ") + row->displayName : description;
    panel.m_StatusCameraText = panel.m_ModelText;
    SetGeneration(GetDigicGeneration(key));

    uint32_t saveTo = SaveToFor(m_host.CaptureDefaults().imageDest);
    m_actions.FireAction("SetImageDest", &saveTo);
    FillCaptureSettings(key);
    SetCameraClock();
    if (m_controller->m_nIsDigic2 == 1) {
        uint32_t customFunctions = CamProp_CustomFunction;
        m_actions.FireAction("get_Property", &customFunctions);
    }
    m_host.PanelChanged();
}

void CDslrConnection::FillWhiteBalanceList(int row)
{
    CCameraPanelState& panel = m_host.Panel();
    panel.m_WhiteBalanceItems = {{"White Balance ", -1}};
    for (const auto& [name, code] : GetWhiteBalanceChoices(row))
        panel.m_WhiteBalanceItems.push_back({name, code});
    // A disconnect switches this list off and SetCameraConnected does not switch it on again, so
    // it is done here, after the rows are filled.
    panel.m_WhiteBalanceEnabled = true;
}

void CDslrConnection::SetGeneration(int generation)
{
    m_controller->SetGeneration(generation);
    // The controller gets the generation unchanged; only the displayed number is narrowed. A
    // generation of 6, for example, is shown as 3, and 1 is logged without filling the processor
    // line.
    const int shown = generation == 1 || generation == 2 || generation == 4 || generation == 5 ? generation : 3;
    m_host.Log("Digic" + std::to_string(shown), 7);
    if (shown != 1)
        m_host.Panel().m_ProcessorText = "Digic " + std::to_string(shown);
}

void CDslrConnection::FillCaptureSettings(const std::string& key)
{
    const CDslrCaptureDefaults defaults = m_host.CaptureDefaults();
    CaptureSettings& settings = m_model->m_captureSettings;
    settings.m_nMirrorLockFunction = GetMirrorLockFunction(key);
    settings.m_nCameraNumber = defaults.instance;
    settings.m_nImageDest = defaults.imageDest;
    settings.m_nImagePreview = defaults.imagePreview;
    settings.m_bStoreTiff = defaults.storeTiff ? 1 : 0;
    settings.m_strImageRoot.Set(defaults.imageRoot);
    settings.m_strNamePrefix.Set("");
    settings.m_bPendingPlanAction = 0;
    settings.m_bPreviewToggle = false;
    settings.m_nTempUnit = defaults.temperatureUnit;
    // The session's date is fixed here, and ApplySettings builds the folder name from it again. A
    // session that runs past midnight so keeps its first day's folder.
    m_model->m_sessionDate = m_host.Now();
    settings.m_strDateFolder.Set(defaults.imageRoot + "\\" + FormatDate(m_model->m_sessionDate, "%Y-%m-%d"));
    m_host.ShowDatedFolder(settings.m_strDateFolder.Get());
    // Set before the early return, so that a body without a table row ends with the raw
    // temperature switched off and no index left from defaults.
    settings.m_nTempIndex = -1;
    settings.m_nUseRawTemp = 0;
    if (m_modelIndex < 0)
        return;
    settings.m_nTempIndex = CameraModelTable[m_modelIndex].rawTempIndex;
    if (settings.m_nTempIndex != -1) {
        m_host.Log("CMOS temperature can be extracted from the RAW files!", -1);
        settings.m_nUseRawTemp = defaults.useExifTemp;
    }
}

void CDslrConnection::ApplySettings(bool folder)
{
    if (!m_model)
        return;
    const CDslrCaptureDefaults defaults = m_host.CaptureDefaults();
    CaptureSettings& settings = m_model->m_captureSettings;
    // Without folder both paths stay as they are, while the TIFF and temperature settings below
    // are still updated.
    if (folder) {
        settings.m_strImageRoot.Set(defaults.imageRoot);
        settings.m_strDateFolder.Set(defaults.imageRoot + "\\" + FormatDate(m_model->m_sessionDate, "%Y-%m-%d"));
    }
    settings.m_bStoreTiff = defaults.storeTiff ? 1 : 0;
    // Only a body whose raw files carry the sensor's temperature uses the mode.
    if (settings.m_nTempIndex != -1)
        settings.m_nUseRawTemp = defaults.useExifTemp;
}

// The camera's clock follows the computer's.
void CDslrConnection::SetCameraClock()
{
    const time_t now = m_host.Now();
    tm local{};
    if (localtime_s(&local, &now) != 0)
        return;
    // tm counts years from 1900 and months from 0, so tm_mon 0 is sent as month 1.
    CamSdkTime time{static_cast<uint32_t>(local.tm_year + 1900), static_cast<uint32_t>(local.tm_mon + 1),
                    static_cast<uint32_t>(local.tm_mday), static_cast<uint32_t>(local.tm_hour),
                    static_cast<uint32_t>(local.tm_min), static_cast<uint32_t>(local.tm_sec), 0};
    m_actions.FireAction("set_Time", &time);
}

// With live view on this takes two passes. The first only asks the camera to end it and arms the
// retry timer; the connection stays alive meanwhile. EndLiveViewDisplay clears the host's flag, so
// the second pass skips that branch and tears down.
void CDslrConnection::Disconnect()
{
    m_host.StopTimer(kWatchdogTimer);
    if (m_host.LiveViewOn()) {
        // The camera ends its live view first; the real disconnect follows on the retry timer.
        m_actions.FireAction("endEVF", nullptr);
        m_host.EndLiveViewDisplay();
        m_host.StartTimer(kDisconnectRetryTimer, kDisconnectRetryMs);
        // Keeps the user from pressing Connect or Disconnect during the wait; the second pass
        // enables the button again.
        m_host.EnableConnectButton(false);
        return;
    }
    m_host.EnableConnectButton(true);
    Teardown();
    m_host.Log("Camera disconnected", 2);
    m_host.CameraConnected(false, "");
}

// May be called repeatedly: once the controller and the SDK are gone, only the timers are stopped.
void CDslrConnection::Close()
{
    m_host.StopTimer(kWatchdogTimer);
    m_host.StopTimer(kDisconnectRetryTimer);
    if (m_controller || m_sdkStarted)
        Teardown();
}

void CDslrConnection::Teardown()
{
    CameraSdk& sdk = CameraSdk::Instance();
    if (m_controller) {
        // The SDK's handlers were given the controller's address, so they are removed while it
        // still exists.
        RemoveSdkHandlers(m_camera, m_controller.get());
        // Detached before the close, so that the close-session command's events reach no one.
        m_host.LeaveCamera(*m_controller, *m_model);
        m_model->RemoveObserver(this);
        m_actions.RemoveActionListener(m_controller.get());
        m_controller->Close();
    }
    // The model's SDK references are given back before the camera is released and the SDK ends,
    // since they are of no use to it afterwards.
    if (m_model)
        m_model->ReleaseSdkReferences();
    if (m_camera)
        sdk.Release(m_camera);
    m_camera = nullptr;
    if (m_sdkStarted)
        sdk.Terminate();
    m_sdkStarted = false;
    m_controller.reset();
    m_model.reset();
    m_modelIndex = -1;
    m_liveViewSupported = false;
    m_readyTold = false;
    // Makes shutdown requests already posted for this connection stale. One posted with serial 3
    // finds 4 and is dropped by OnShutDownDisconnect.
    ++m_serial;
}

void CDslrConnection::OnWatchdog()
{
    m_host.StopTimer(kWatchdogTimer);
    if (!m_model)
        return;
    // The camera reports its allowed shutter speeds and ISO values right after the session opens; when
    // neither arrived it does not talk to us.
    if (m_model->m_TvDesc.numElements == 0 && m_model->m_ISOSpeedDesc.numElements == 0) {
        Disconnect();
        m_host.Log(kCommunicationProblem, 1);
        return;
    }
    // One of the two lists is enough to stay connected. A body that sent shutter speeds but no ISO
    // value comes here and is asked for the ISO again.
    AskForMissingSettings();
}

// A body that answers but has not reported all that a start reads keeps Start off: the user hears
// which of it is missing, and the camera is asked for it once more (a report lost while it was busy
// is not sent again by itself).
void CDslrConnection::AskForMissingSettings()
{
    if (IsCameraReady())
        return;
    std::string missing;
    const auto add = [&missing](const char* what) { missing += (missing.empty() ? "" : ", ") + std::string(what); };
    if (m_model->m_ImageQualityDesc.numElements <= 0)
        add("quality list");
    // One table serves both the message and the requests, so what the user reads matches what is
    // asked. With the quality list and the ISO value absent, the text reads "quality list, ISO".
    const std::pair<uint32_t, const char*> values[] = {
        {CamProp_ImageQuality, "quality"}, {CamProp_ISOSpeed, "ISO"}, {CamProp_Tv, "shutter speed"}};
    for (const auto& [id, name] : values)
        if (!m_model->ValueRead(id))
            add(name);
    m_host.Log("The camera has not reported its " + missing + " yet. ZAV asks for them again.", 2);
    // Lists of allowed values and current values are separate requests: get_PropertyDesc for the
    // list, get_Property for the value.
    if (m_model->m_ImageQualityDesc.numElements <= 0) {
        uint32_t quality = CamProp_ImageQuality;
        m_actions.FireAction("get_PropertyDesc", &quality);
    }
    for (const auto& [id, name] : values) {
        if (!m_model->ValueRead(id)) {
            uint32_t property = id;
            m_actions.FireAction("get_Property", &property);
        }
    }
}

bool CDslrConnection::IsCameraReady() const
{
    const CameraModel* model = m_model.get();
    if (!model)
        return false;
    // Either list counts as an answer, but the quality list and all three values are required on
    // top. An ISO list alone therefore does not make the camera ready.
    const bool answered = model->m_TvDesc.numElements > 0 || model->m_ISOSpeedDesc.numElements > 0;
    return answered && model->m_ImageQualityDesc.numElements > 0 && model->ValueRead(CamProp_ImageQuality) &&
           model->ValueRead(CamProp_ISOSpeed) && model->ValueRead(CamProp_Tv);
}

void CDslrConnection::CheckReady()
{
    if (m_readyTold || !IsCameraReady())
        return;
    // Set before the host is called, so that a nested CheckReady cannot announce the camera twice.
    // Teardown clears it for the next connection.
    m_readyTold = true;
    m_host.Log("Camera ready", 7);
    m_host.CameraReady();
}

void CDslrConnection::OnDisconnectRetry()
{
    m_host.StopTimer(kDisconnectRetryTimer);
    // The connection may have been closed while the timer ran; then there is nothing left to
    // disconnect.
    if (m_controller || m_sdkStarted)
        Disconnect();
}

void CDslrConnection::OnShutDownDisconnect(uint32_t serial)
{
    if (serial != m_serial || !m_controller)
        return;
    // This disconnect completes at once, so a retry still pending from an earlier first pass is
    // cancelled.
    m_host.StopTimer(kDisconnectRetryTimer);
    // The camera is off: there is no live view left to end in it.
    if (m_host.LiveViewOn())
        m_host.EndLiveViewDisplay();
    Disconnect();
}

// Runs on the camera's thread, so it only posts or logs. Disconnecting from here would make the
// controller's close wait for the very thread that called it.
void CDslrConnection::OnModelEvent(Observable*, ModelEvent* event)
{
    if (event->m_strEvent == "shutDown") {
        m_host.PostShutDownDisconnect(m_serial);
    } else if (event->m_strEvent == "StoreFailed" && event->m_pArg) {
        // The argument is untyped; the cast relies on StoreFailed events carrying a StoreFailure.
        const auto* failure = static_cast<const StoreFailure*>(event->m_pArg);
        m_host.Log("Cannot store " + failure->wanted + " - the file stays in " + failure->kept, 1);
    }
}
