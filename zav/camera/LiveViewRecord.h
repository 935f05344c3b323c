#pragma once
// One live-view frame as the argument of "EvfDataChanged": the SDK memory stream with the compressed
// frame (valid only during the notification; the command releases it afterwards) and its geometry.
#include "sdk/CameraSdkAbi.h"

struct LiveViewRecord {
    CamSdkRef stream = nullptr;
    uint32_t zoom = 1;
    CamSdkRect zoomRect{};
    CamSdkPoint imagePosition{};
    CamSdkSize coordinateSystem{};
};
