#pragma once
// ZAV's picture of the connected DSLR: its SDK reference, the last values the camera reported, their
// allowed values, the live-view geometry, the status values and the capture settings. Every result of a
// camera command leaves it as a named ModelEvent to the observers (the view, then the picture box).
//
// The camera worker writes the reported values and the user-interface thread the capture settings
// before each exposure, one field at a time and without a lock; only the text fields are locked.
#include "CaptureSettings.h"
#include "Observable.h"
#include "sdk/CameraSdkAbi.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>

class CameraModel : public Observable {
public:
    explicit CameraModel(CamSdkRef camera);
    ~CameraModel() override = default;

    virtual bool IsLegacy() const { return false; }

    // Stores a reported 32-bit value into the field that has this property id; other ids are ignored.
    void SetPropertyValue(uint32_t propertyId, uint32_t value);
    // Whether the camera has reported the value of ISO, shutter speed or quality since the model was
    // made: until then the field holds 0, which is no value of the camera's (any thread).
    bool ValueRead(uint32_t propertyId) const;
    void SetDateTime(uint32_t propertyId, const CamSdkTime& time);
    void SetPropertyString(uint32_t propertyId, const char* text);
    void SetFocusInfo(const CamSdkFocusInfo& info);
    void SetPropertyDesc(uint32_t propertyId, const CamSdkPropertyDesc& desc);
    void SetEvfZoomRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // The allowed-value list of a property id, or null for ids without one.
    const CamSdkPropertyDesc* GetPropertyDesc(uint32_t propertyId) const;

    // The camera commands' pauses (300, 500, 1000 ms) go through here so that tests need not sleep.
    void Wait(DWORD ms) const { m_wait ? m_wait(ms) : Sleep(ms); }
    void SetWaitFunction(std::function<void(DWORD)> wait) { m_wait = std::move(wait); }
    // Releases the SDK references the model holds (the DCIM folder, the last item). Runs on the worker
    // as part of closing the session, before the SDK is ended.
    void ReleaseSdkReferences();

    CamSdkRef m_camera;
    char m_szProductName[256] = {};
    uint32_t m_AEMode = 0;
    uint32_t m_AFMode = 0;
    uint32_t m_Av = 0;
    uint32_t m_Tv = 0;
    uint32_t m_ISOSpeed = 0;
    uint32_t m_WhiteBalance = 0;
    uint32_t m_MeteringMode = 0;
    uint32_t m_ExposureCompensation = 0;
    uint32_t m_ImageQuality = 0;
    uint32_t m_EvfMode = 0;
    uint32_t m_EvfOutputDevice = 0;
    uint32_t m_EvfDepthOfFieldPreview = 0;
    uint32_t m_EvfViewType = 0;
    uint32_t m_EvfZoom = 1;
    CamSdkPoint m_EvfZoomPosition{};
    CamSdkRect m_EvfZoomRect{};
    uint32_t m_EvfAFMode = 0;
    CamSdkTime m_DateTime{};
    uint32_t m_DriveMode = 0;
    CamSdkFocusInfo m_FocusInfo{};
    CamSdkPropertyDesc m_AEModeDesc{};
    CamSdkPropertyDesc m_AvDesc{};
    CamSdkPropertyDesc m_TvDesc{};
    CamSdkPropertyDesc m_ISOSpeedDesc{};
    CamSdkPropertyDesc m_MeteringModeDesc{};
    CamSdkPropertyDesc m_ExposureCompensationDesc{};
    CamSdkPropertyDesc m_ImageQualityDesc{};
    CamSdkPropertyDesc m_EvfAFModeDesc{};
    CaptureSettings m_captureSettings;
    time_t m_sessionDate = 0;
    CamSdkRef m_dcimFolder = nullptr;
    int32_t m_EvfCoordinateHeight = 0;
    int32_t m_EvfCoordinateWidth = 0;

private:
    CamSdkPropertyDesc* DescFor(uint32_t propertyId);

    std::function<void(DWORD)> m_wait;
    std::atomic<uint32_t> m_valuesRead{0};  // one bit for each property ValueRead knows
};

// A body whose device information gives sub-type 0: most commands lock the camera's own user interface
// around their operation, and the session opens differently.
class CameraModelLegacy : public CameraModel {
public:
    using CameraModel::CameraModel;
    bool IsLegacy() const override { return true; }
};

// A legacy model for sub-type 0, a newer one otherwise; null when it cannot be made.
CameraModel* CreateCameraModel(CamSdkRef camera, const CamSdkDeviceInfo& info);
