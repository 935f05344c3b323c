/*
 * Keeps the last values the camera reported, sorted into fields by property id. Setters that take
 * an id ignore one they have no field for, so a caller need not filter first. DescFor maps an id
 * to its allowed-value record for both reading and writing, and m_valuesRead tells a reported
 * value from the initial 0 for three properties. Nothing here notifies the observers; that is left
 * to the callers.
 */
#include "CameraModel.h"
#include "CameraSdk.h"

#include <algorithm>
#include <cstring>
#include <new>

CameraModel::CameraModel(CamSdkRef camera)
    : m_camera(camera)
{
}

namespace {
// The bit of a property in the model's read mask; 0 for the properties nobody asks about.
uint32_t ReadBit(uint32_t propertyId)
{
    switch (propertyId) {
    case CamProp_ISOSpeed: return 1;
    case CamProp_Tv: return 2;
    case CamProp_ImageQuality: return 4;
    default: return 0;
    }
}
}  // namespace

// An id without a bit gives false even after SetPropertyValue has stored its value, so false does
// not mean that the field is unset.
bool CameraModel::ValueRead(uint32_t propertyId) const
{
    const uint32_t bit = ReadBit(propertyId);
    return bit != 0 && (m_valuesRead.load() & bit) != 0;
}

void CameraModel::SetPropertyValue(uint32_t propertyId, uint32_t value)
{
    switch (propertyId) {
    case CamProp_AEMode: m_AEMode = value; break;
    case CamProp_AFMode: m_AFMode = value; break;
    case CamProp_Av: m_Av = value; break;
    case CamProp_Tv: m_Tv = value; break;
    case CamProp_ISOSpeed: m_ISOSpeed = value; break;
    case CamProp_WhiteBalance: m_WhiteBalance = value; break;
    case CamProp_MeteringMode: m_MeteringMode = value; break;
    case CamProp_ExposureCompensation: m_ExposureCompensation = value; break;
    case CamProp_ImageQuality: m_ImageQuality = value; break;
    case CamProp_EvfMode: m_EvfMode = value; break;
    case CamProp_EvfOutputDevice: m_EvfOutputDevice = value; break;
    case CamProp_EvfDepthOfFieldPreview: m_EvfDepthOfFieldPreview = value; break;
    case CamProp_EvfViewType: m_EvfViewType = value; break;
    case CamProp_EvfAFMode: m_EvfAFMode = value; break;
    case CamProp_DriveMode: m_DriveMode = value; break;
    default: break;
    }
    // Set after the field, so that a reader who sees the bit sees the value.
    m_valuesRead.fetch_or(ReadBit(propertyId));
}

void CameraModel::SetDateTime(uint32_t propertyId, const CamSdkTime& time)
{
    if (propertyId == CamProp_DateTime)
        m_DateTime = time;
}

void CameraModel::SetPropertyString(uint32_t propertyId, const char* text)
{
    // lstrcpynA copies at most 255 characters and always adds the terminator, so a longer name is
    // cut, not run over the array.
    if (propertyId == CamProp_ProductName && text)
        lstrcpynA(m_szProductName, text, sizeof m_szProductName);
}

void CameraModel::SetFocusInfo(const CamSdkFocusInfo& info)
{
    m_FocusInfo = info;
}

// A property with an allowed-value list needs its line here and nowhere else: SetPropertyDesc and
// GetPropertyDesc both go through this switch.
CamSdkPropertyDesc* CameraModel::DescFor(uint32_t propertyId)
{
    switch (propertyId) {
    case CamProp_ImageQuality: return &m_ImageQualityDesc;
    case CamProp_ISOSpeed: return &m_ISOSpeedDesc;
    case CamProp_MeteringMode: return &m_MeteringModeDesc;
    case CamProp_Av: return &m_AvDesc;
    case CamProp_Tv: return &m_TvDesc;
    case CamProp_ExposureCompensation: return &m_ExposureCompensationDesc;
    case CamProp_AEMode: return &m_AEModeDesc;
    case CamProp_EvfAFMode: return &m_EvfAFModeDesc;
    default: return nullptr;
    }
}

const CamSdkPropertyDesc* CameraModel::GetPropertyDesc(uint32_t propertyId) const
{
    // The cast lets the const reader share DescFor; the record goes back as const, so callers
    // cannot write through it.
    return const_cast<CameraModel*>(this)->DescFor(propertyId);
}

void CameraModel::SetPropertyDesc(uint32_t propertyId, const CamSdkPropertyDesc& desc)
{
    CamSdkPropertyDesc* target = DescFor(propertyId);
    if (!target)
        return;
    *target = desc;
    // The record has room for 128 codes; a larger count from the camera must not lead readers past it.
    target->numElements = std::clamp(target->numElements, 0, 128);
}

void CameraModel::SetEvfZoomRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_EvfZoomRect = {{x, y}, {width, height}};
}

// Each reference is cleared after its release, so a second call does nothing and no later code
// releases it again. The camera reference m_camera is not released here.
void CameraModel::ReleaseSdkReferences()
{
    CameraSdk& sdk = CameraSdk::Instance();
    if (m_dcimFolder)
        sdk.Release(m_dcimFolder);
    m_dcimFolder = nullptr;
    if (m_captureSettings.m_lastItem)
        sdk.Release(m_captureSettings.m_lastItem);
    m_captureSettings.m_lastItem = nullptr;
}

CameraModel* CreateCameraModel(CamSdkRef camera, const CamSdkDeviceInfo& info)
{
    // The choice is made once, by class: IsLegacy answers for the life of the model. Null means
    // that memory ran out, so the caller must check.
    if (info.subType == 0)
        return new (std::nothrow) CameraModelLegacy(camera);
    return new (std::nothrow) CameraModel(camera);
}
