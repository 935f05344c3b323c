#pragma once
// The SDK's property, object and state callbacks. They do no camera work themselves: each turns an SDK
// event into an action fired at the CameraController (their context), whose command then runs on the
// camera worker; only the bulb exposure time goes straight to the model's observers, on the SDK's
// thread.
//
// Threads and lifetimes
// - A callback makes no SDK call: what an object event needs of the SDK (reading an item's name,
//   releasing an item, replacing the model's last item) is queued for the worker (CameraItemCommand).
// - Installing the handlers attaches the controller; removing them detaches it and returns only when
//   no callback is inside it any more. A callback that arrives for a controller that is not attached
//   (the SDK may deliver one that it had already picked up) does nothing but give back its item.
// - Nothing a callback throws unwinds through the SDK's frames: it is caught and the callback answers
//   an error code; otherwise each answers 0.
#include "sdk/CameraSdkAbi.h"

class CameraController;

CamSdkError WINAPI OnSdkPropertyEvent(uint32_t event, uint32_t propertyId, uint32_t param, void* context);
CamSdkError WINAPI OnSdkObjectEvent(uint32_t event, CamSdkRef object, void* context);
CamSdkError WINAPI OnSdkStateEvent(uint32_t event, uint32_t param, void* context);

// What a callback answers when its work threw.
constexpr CamSdkError kCallbackFailed = 2;

// Attaches the controller, then registers the three callbacks for the camera with it as context, in the
// order property, object, state, stopping at the first that fails. Returns the code of that failure,
// else 0.
CamSdkError InstallSdkHandlers(CamSdkRef camera, CameraController* controller);
// Registers the three again with no callback and no context, then detaches the controller (see above).
// Called before the controller is closed; while it waits, messages sent to the calling thread get
// through (a bulb-time observer may be inside one).
void RemoveSdkHandlers(CamSdkRef camera, CameraController* controller);
// Detaches without touching the SDK: the controller's destructor makes sure no callback outlives it.
void DetachSdkCallbacks(CameraController* controller);
