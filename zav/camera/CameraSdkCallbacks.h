#pragma once
// The SDK's property, object and state callbacks. They do no camera work themselves: each turns an SDK
// event into an action fired at the CameraController (their context), whose command then runs on the
// camera worker; only the bulb exposure time goes straight to the model's observers, on the SDK's
// thread. Each returns 0 to the SDK.
#include "sdk/CameraSdkAbi.h"

class CameraController;

CamSdkError WINAPI OnSdkPropertyEvent(uint32_t event, uint32_t propertyId, uint32_t param, void* context);
CamSdkError WINAPI OnSdkObjectEvent(uint32_t event, CamSdkRef object, void* context);
CamSdkError WINAPI OnSdkStateEvent(uint32_t event, uint32_t param, void* context);

// Registers the three callbacks for the camera with the controller as context, in the order property,
// object, state, stopping at the first that fails. Returns the code of that failure, else 0.
CamSdkError InstallSdkHandlers(CamSdkRef camera, CameraController* controller);
// Registers the three again with no callback and no context.
void RemoveSdkHandlers(CamSdkRef camera);
