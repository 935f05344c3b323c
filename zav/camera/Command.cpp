/*
 * Supplies the helpers commands use to reach the SDK, the camera and the model, and turns SDK
 * codes into model events. A command on a legacy body locks it, sends its operation and unlocks if
 * owed; the result of Report can serve as the answer of Execute, which decides whether the worker
 * runs it again.
 */
#include "Command.h"
#include "CameraModel.h"
#include "CameraSdk.h"
#include "ModelEvent.h"

CameraSdk& Command::Sdk()
{
    return CameraSdk::Instance();
}

CamSdkRef Command::Camera() const
{
    return m_pModel->m_camera;
}

bool Command::IsLegacy() const
{
    return m_pModel->IsLegacy();
}

CamSdkError Command::LockIfLegacy(bool& locked)
{
    locked = false;
    if (!IsLegacy())
        return CamSdkOk;
    const CamSdkError code = Sdk().SendStatusCommand(Camera(), CamStatus_UiLock, 0);
    // Stays false when the lock fails, so the caller sends no unmatched unlock.
    locked = code == CamSdkOk;
    return code;
}

CamSdkError Command::Unlock()
{
    return Sdk().SendStatusCommand(Camera(), CamStatus_UiUnlock, 0);
}

CamSdkError Command::SendCommand(uint32_t command, int32_t param)
{
    return Sdk().SendCommand(Camera(), command, param);
}

CamSdkError Command::SetU32(uint32_t propertyId, uint32_t value, int32_t param)
{
    return Sdk().SetPropertyData(Camera(), propertyId, param, sizeof value, &value);
}

void Command::Notify(const char* event, void* arg)
{
    ModelEvent modelEvent(event, arg);
    m_pModel->NotifyObservers(&modelEvent);
}

void Command::Wait(DWORD ms)
{
    m_pModel->Wait(ms);
}

bool Command::Report(CamSdkError code, const char* source, int32_t param, bool busyResult, uint32_t busyMask,
                     const void* requester)
{
    if (code == CamSdkOk)
        return true;
    // With busyMask 0xFFFF a code of 0x00020081 reduces to 0x81 and counts as busy; with the full
    // mask it is an error.
    const bool busy = (code & busyMask) == CamSdkErrBusy;
    ModelEvent event(busy ? "DeviceBusy" : "error", &code, source, param, m_nAttempts);
    event.m_pRequester = requester;
    m_pModel->NotifyObservers(&event);
    return busy ? busyResult : true;
}

void Command::ReportError(CamSdkError code, const char* source, int32_t param, const void* requester)
{
    if (code == CamSdkOk)
        return;
    // The event points at the parameter code, which lives only during this call.
    ModelEvent event("error", &code, source, param, m_nAttempts);
    event.m_pRequester = requester;
    m_pModel->NotifyObservers(&event);
}
