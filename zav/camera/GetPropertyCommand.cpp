/*
 * Reads one property, or the main group, from the camera into the model and announces every
 * successful read. GetProperty first asks for the type and size, then picks the matching reader;
 * the battery, shutter counter, mirror lock and storage figures also go to the capture settings.
 * Execute wraps this in the legacy lock and afterwards wakes a waiting plan action.
 */
#include "GetPropertyCommand.h"
#include "CameraModel.h"
#include "CameraSdk.h"

#include <algorithm>
#include <cstdlib>

namespace {

const uint32_t kMainProperties[] = {CamProp_AEMode, CamProp_Av, CamProp_MeteringMode, CamProp_ExposureCompensation,
                                    CamProp_ImageQuality, CamProp_ISOSpeed, CamProp_Tv};

}  // namespace

bool GetPropertyCommand::Execute()
{
    bool locked = false;
    CamSdkError code = LockIfLegacy(locked);
    if (code == CamSdkOk)
        code = GetProperty(m_propertyId);
    // Released after a failed read too; the unlock's own result is dropped so that the read's code
    // is the one reported.
    if (locked)
        Unlock();
    // Compares the low 16 bits, so a busy code with higher bits set still counts. This return
    // skips the pending plan action below.
    if (code != CamSdkOk && (code & 0xFFFF) == CamSdkErrBusy)
        return Report(code, "GetPropertyCommand", static_cast<int32_t>(m_propertyId), false, 0xFFFF);
    Report(code, "GetPropertyCommand", static_cast<int32_t>(m_propertyId));
    if (m_pModel->m_captureSettings.m_bPendingPlanAction)
        Notify("ExecutePendingPlanAction");
    return true;
}

CamSdkError GetPropertyCommand::GetProperty(uint32_t propertyId)
{
    if (propertyId == CamProp_AllMain) {
        // The first failure ends the group; properties read before it are already stored and
        // announced.
        for (uint32_t id : kMainProperties)
            if (CamSdkError code = GetProperty(id); code != CamSdkOk)
                return code;
        return CamSdkOk;
    }
    CaptureSettings& settings = m_pModel->m_captureSettings;
    int32_t param = 0;
    if (propertyId == CamProp_CustomFunction) {
        // The sign is ignored: -5 and 5 ask for the same function, and 0 means none.
        param = std::abs(settings.m_nMirrorLockFunction);
        if (param == 0) {
            // A body without a mirror lock-up function: nothing to ask the camera.
            settings.m_nMirrorLockValue = -1;
            Notify("PropertyChanged", &propertyId);
            return CamSdkOk;
        }
    }
    uint32_t type = 0, size = 0;
    CamSdkError code = Sdk().GetPropertySize(Camera(), propertyId, param, &type, &size);
    if (code != CamSdkOk) {
        if (propertyId == CamProp_CustomFunction)
            settings.m_nMirrorLockValue = -1;
        // Card figures are refreshed even when the storage name cannot be read; ReadText does the
        // same.
        if (propertyId == CamProp_CurrentStorage)
            ReadVolume();
        return code;
    }
    switch (type) {
    case CamType_UInt32:
        code = ReadU32(propertyId, param);
        break;
    case CamType_Int32:
        code = ReadI32(propertyId);
        break;
    case CamType_Time: {
        CamSdkTime time{};
        // The size reported by the camera is capped to the structure, so a larger answer cannot
        // write past it.
        code = Sdk().GetPropertyData(Camera(), propertyId, 0, std::min<uint32_t>(size, sizeof time), &time);
        if (code == CamSdkOk)
            m_pModel->SetDateTime(propertyId, time);
        break;
    }
    case CamType_String:
        code = ReadText(propertyId, size);
        break;
    case CamType_FocusInfo: {
        CamSdkFocusInfo info{};
        code = Sdk().GetPropertyData(Camera(), propertyId, 0, std::min<uint32_t>(size, sizeof info), &info);
        if (code != CamSdkOk)
            return code;
        m_pModel->SetFocusInfo(info);
        break;
    }
    default:
        break;
    }
    if (code == CamSdkOk)
        Notify("PropertyChanged", &propertyId);
    return code;
}

CamSdkError GetPropertyCommand::ReadU32(uint32_t propertyId, int32_t param)
{
    uint32_t value = 0;
    const CamSdkError code = Sdk().GetPropertyData(Camera(), propertyId, param, sizeof value, &value);
    CaptureSettings& settings = m_pModel->m_captureSettings;
    // Stored before the error return, so a failed read leaves -1 and not the previous value.
    if (propertyId == CamProp_CustomFunction)
        settings.m_nMirrorLockValue = code == CamSdkOk ? static_cast<int32_t>(value) : -1;
    if (code != CamSdkOk)
        return code;
    if (propertyId == CamProp_ShutterCounter)
        settings.m_nShutterCount = static_cast<int32_t>(value);
    m_pModel->SetPropertyValue(propertyId, value);
    return code;
}

CamSdkError GetPropertyCommand::ReadI32(uint32_t propertyId)
{
    int32_t value = 0;
    const CamSdkError code = Sdk().GetPropertyData(Camera(), propertyId, 0, sizeof value, &value);
    if (code != CamSdkOk)
        return code;
    if (propertyId == CamProp_BatteryLevel) {
        m_pModel->m_captureSettings.m_nBatteryLevel = value;
        m_pModel->m_captureSettings.m_bBatteryValid = true;
    }
    // The bit pattern is kept: -1 is stored as 0xFFFFFFFF.
    m_pModel->SetPropertyValue(propertyId, static_cast<uint32_t>(value));
    return code;
}

CamSdkError GetPropertyCommand::ReadText(uint32_t propertyId, uint32_t size)
{
    // Texts up to 255 characters: a longer answer is cut rather than allowed past the buffer.
    char text[256] = {};
    // At most 255 bytes go into the zeroed buffer, so the last byte stays zero and ends the text.
    const CamSdkError code =
        Sdk().GetPropertyData(Camera(), propertyId, 0, std::min<uint32_t>(size, sizeof text - 1), text);
    if (propertyId == CamProp_CurrentStorage)
        ReadVolume();
    if (code == CamSdkOk)
        m_pModel->SetPropertyString(propertyId, text);
    return code;
}

// Takes the figures of the first volume. On any failure the earlier figures and m_bStorageValid
// stay as they were.
void GetPropertyCommand::ReadVolume()
{
    uint32_t volumes = 0;
    if (Sdk().GetChildCount(Camera(), &volumes) != CamSdkOk || volumes < 1)
        return;
    CamSdkRef volume = nullptr;
    if (Sdk().GetChildAtIndex(Camera(), 0, &volume) != CamSdkOk)
        return;
    CamSdkVolumeInfo info{};
    if (Sdk().GetVolumeInfo(volume, &info) == CamSdkOk) {
        CaptureSettings& settings = m_pModel->m_captureSettings;
        settings.m_nMaxCapacity = info.maxCapacity;
        settings.m_nFreeSpace = info.freeSpaceInBytes;
        settings.m_bStorageValid = true;
    }
    Sdk().Release(volume);
}
