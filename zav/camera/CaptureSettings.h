#pragma once
// The part of the camera model that whoever starts an exposure fills before the camera is told to shoot
// (name parts, frame kind, grouping, destination) and that the download reads when the file arrives,
// plus the status values the camera reported. Every field has a safe value from construction on, since
// the first camera events can arrive before the connection code has filled the block.
#include "LockedString.h"
#include "sdk/CameraSdkAbi.h"

#include <cstdint>

class CaptureSettings {
public:
    CaptureSettings() = default;

    bool m_bBatteryValid = false;
    bool m_bStorageValid = false;
    int32_t m_nCameraNumber = 1;
    int32_t m_nImageDest = 0;           // 0 camera only, 1 PC, 2 camera and PC
    int32_t m_nImagePreview = 0;        // 0 on, 1 off, 2 on at 1:1, 3 on at 1:1 with scrolling
    int32_t m_nMirrorLockFunction = 0;  // custom-function number of mirror lock-up, 0 none
    int32_t m_nTempIndex = -1;
    int32_t m_nSensorTemp = -200;       // -200: no raw temperature read
    int32_t m_nUseRawTemp = 0;
    int32_t m_nTempUnit = 0;            // 0 Celsius, 1 Fahrenheit
    bool m_bRawOnly = false;
    bool m_bJpegOnly = false;
    bool m_bStopped = false;
    int32_t m_nFrameKind = 0;           // 1 light, 2 dark, 3 flat, 4 bias
    int32_t m_nGrouping = 0;
    int32_t m_bMovieMode = 0;
    int32_t m_bStoreTiff = 0;
    int32_t m_bFocusing = 0;
    volatile bool m_bBulbRunning = false;
    LockedString m_strImageRoot;
    LockedString m_strDateFolder;
    LockedString m_strNamePrefix;
    LockedString m_strKindTag;
    LockedString m_strTimeFormat;
    LockedString m_strSuffix;
    LockedString m_strLastFile;
    volatile int32_t m_bPendingPlanAction = 0;
    bool m_bPreviewToggle = false;
    int32_t m_nBatteryLevel = 0;
    int32_t m_nShutterCount = 0;
    int32_t m_nMirrorLockValue = -1;    // -1: not read
    uint64_t m_nMaxCapacity = 0;
    uint64_t m_nFreeSpace = 0;
    CamSdkRef m_lastItem = nullptr;     // camera item for the next "ShowLastImage"
};
