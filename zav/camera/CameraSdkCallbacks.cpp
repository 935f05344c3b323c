#include "CameraSdkCallbacks.h"
#include "ActionSource.h"
#include "CameraController.h"
#include "CameraModel.h"
#include "CameraSdk.h"
#include "ModelEvent.h"
#include "TextEdits.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

void ReleaseIfSet(CamSdkRef item)
{
    if (item)
        CameraSdk::Instance().Release(item);
}

// The lower-case file name of a camera item; empty when it cannot be read.
std::string LowerCaseName(CamSdkRef item)
{
    CamSdkDirItemInfo info{};
    if (CameraSdk::Instance().GetDirectoryItemInfo(item, &info) != CamSdkOk)
        return "";
    return ToLower(std::string(info.fileName, strnlen(info.fileName, sizeof info.fileName)));
}

// Destination "camera only": ZAV only shows the newest picture, and with raw and JPEG both produced
// only one of the two.
void ShowNewItem(CameraController& controller, CamSdkRef item)
{
    CaptureSettings& settings = controller.m_pModel->m_captureSettings;
    if (!item) {
        if (settings.m_bRawOnly || settings.m_bPreviewToggle || settings.m_bJpegOnly) {
            // The item kept so far is not needed any more: the download looks the newest one up.
            ReleaseIfSet(settings.m_lastItem);
            settings.m_lastItem = nullptr;
            FireActionTo(&controller, "ShowLastImage", nullptr);
        }
        if (!settings.m_bJpegOnly)
            settings.m_bPreviewToggle = !settings.m_bPreviewToggle;
        return;
    }
    const std::string name = LowerCaseName(item);
    const size_t jpg = name.find(".jpg");
    if ((jpg != std::string::npos && jpg > 0) || (jpg == std::string::npos && settings.m_bRawOnly)) {
        ReleaseIfSet(settings.m_lastItem);
        settings.m_lastItem = item;
        FireActionTo(&controller, "ShowLastImage", item);
    } else {
        ReleaseIfSet(item);
    }
}

}  // namespace

CamSdkError WINAPI OnSdkPropertyEvent(uint32_t event, uint32_t propertyId, uint32_t, void* context)
{
    auto* controller = static_cast<CameraController*>(context);
    if (!controller)
        return CamSdkOk;
    if (event == CamEvt_PropertyChanged)
        FireActionTo(controller, "get_Property", &propertyId);
    else if (event == CamEvt_PropertyDescChanged)
        FireActionTo(controller, "get_PropertyDesc", &propertyId);
    return CamSdkOk;
}

CamSdkError WINAPI OnSdkObjectEvent(uint32_t event, CamSdkRef object, void* context)
{
    auto* controller = static_cast<CameraController*>(context);
    if (!controller || !controller->m_pModel) {
        ReleaseIfSet(object);
        return CamSdkOk;
    }
    const CaptureSettings& settings = controller->m_pModel->m_captureSettings;
    switch (event) {
    case CamEvt_DirItemRequestTransfer:
    case CamEvt_DirItemRequestTransferDt:
        FireActionTo(controller, "download", object);
        break;
    case CamEvt_DirItemCreated:
        if (controller->IsDigic4OrNewer() != 0 && settings.m_nImageDest != 0)
            FireActionTo(controller, "download", object);
        else if (settings.m_nImageDest != 0)
            ReleaseIfSet(object);  // older bodies deliver the file through a transfer request instead
        else
            ShowNewItem(*controller, object);
        break;
    default:
        ReleaseIfSet(object);
        break;
    }
    return CamSdkOk;
}

CamSdkError WINAPI OnSdkStateEvent(uint32_t event, uint32_t param, void* context)
{
    auto* controller = static_cast<CameraController*>(context);
    if (!controller || !controller->m_pModel)
        return CamSdkOk;
    switch (event) {
    case CamEvt_Shutdown:
        FireActionTo(controller, "shutDown", nullptr);
        break;
    case CamEvt_WillSoonShutDown:
        FireActionTo(controller, "WillSoonShutDown", &param);
        break;
    case CamEvt_BulbExposureTime:
        if (controller->m_pModel->m_captureSettings.m_bBulbRunning) {
            uint32_t seconds = param;
            ModelEvent bulbTime("BulbExposureTime", &seconds);
            controller->m_pModel->NotifyObservers(&bulbTime);
        }
        break;
    default:
        break;
    }
    return CamSdkOk;
}

CamSdkError InstallSdkHandlers(CamSdkRef camera, CameraController* controller)
{
    CameraSdk& sdk = CameraSdk::Instance();
    CamSdkError code = sdk.SetPropertyEventHandler(camera, CamEvt_PropertyAll, OnSdkPropertyEvent, controller);
    if (code == CamSdkOk)
        code = sdk.SetObjectEventHandler(camera, CamEvt_ObjectAll, OnSdkObjectEvent, controller);
    if (code == CamSdkOk)
        code = sdk.SetCameraStateEventHandler(camera, CamEvt_StateAll, OnSdkStateEvent, controller);
    return code;
}

void RemoveSdkHandlers(CamSdkRef camera)
{
    CameraSdk& sdk = CameraSdk::Instance();
    sdk.SetPropertyEventHandler(camera, CamEvt_PropertyAll, nullptr, nullptr);
    sdk.SetObjectEventHandler(camera, CamEvt_ObjectAll, nullptr, nullptr);
    sdk.SetCameraStateEventHandler(camera, CamEvt_StateAll, nullptr, nullptr);
}
