/*
 * Walks the first level below the camera's first volume through the SDK and leaves the matching
 * folder reference with the model, which owns it until the next call. The old reference is
 * released and cleared first, so an early return leaves null and not a stale folder.
 */
#include "DcimFolder.h"
#include "CameraModel.h"
#include "CameraSdk.h"

CamSdkError FindDcimFolder(CameraModel& model)
{
    CameraSdk& sdk = CameraSdk::Instance();
    if (model.m_dcimFolder)
        sdk.Release(model.m_dcimFolder);
    model.m_dcimFolder = nullptr;

    uint32_t volumes = 0;
    CamSdkError code = sdk.GetChildCount(model.m_camera, &volumes);
    if (code != CamSdkOk || volumes == 0)
        return code;
    CamSdkRef volume = nullptr;
    code = sdk.GetChildAtIndex(model.m_camera, 0, &volume);
    if (code != CamSdkOk)
        return code;
    uint32_t items = 0;
    code = sdk.GetChildCount(volume, &items);
    if (code == CamSdkOk && items == 0)
        code = CamSdkErrNoChildren;
    for (uint32_t i = 0; code == CamSdkOk && i < items; ++i) {
        CamSdkRef child = nullptr;
        code = sdk.GetChildAtIndex(volume, static_cast<int32_t>(i), &child);
        if (code != CamSdkOk)
            break;
        CamSdkDirItemInfo info{};
        code = sdk.GetDirectoryItemInfo(child, &info);
        // The null check keeps the first match; later children are released, as is a child whose
        // info could not be read.
        if (code == CamSdkOk && !model.m_dcimFolder && info.isFolder && lstrcmpiA(info.fileName, "DCIM") == 0)
            model.m_dcimFolder = child;
        else
            sdk.Release(child);
    }
    sdk.Release(volume);
    return code;
}
