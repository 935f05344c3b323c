#pragma once
// One unit of work for the camera worker (Processor): a camera operation, or a short fixed series of
// them, on the camera of its model. Results and failures leave as events of the model.
//
// The common failure rule of the commands: on a legacy body most commands lock the camera's own user
// interface around their operation; a busy answer (0x81) notifies "DeviceBusy" and asks to be run again,
// any other failure notifies "error" and finishes. Both events carry the command's class name, the
// property id (property commands) or 0, the number of earlier executions and a pointer to the code.
#include "sdk/CameraSdkAbi.h"

#include <windows.h>

#include <cstdint>

class CameraModel;
class CameraSdk;

class Command {
public:
    explicit Command(CameraModel* model) : m_pModel(model) {}
    // Commands are deleted through this base (the worker owns them), and some own SDK references or
    // timer requests that their own destructors free.
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // True when finished (the worker deletes the command), false to be run again: the worker re-queues
    // it after 500 ms, at most four executions in all. Runs on the camera worker thread.
    virtual bool Execute() = 0;
    // The worker gives up on a command whose last execution still asked to be run again (the camera
    // stayed busy). Runs on the camera worker thread, right before the command is deleted.
    virtual void Dropped() {}

    CameraModel* m_pModel;
    // Executions so far; the worker adds one after each. Inside Execute it is the number of earlier
    // executions (0 to 3), which failure events report.
    int32_t m_nAttempts = 0;

protected:
    static CameraSdk& Sdk();
    CamSdkRef Camera() const;
    bool IsLegacy() const;
    // Legacy bodies only: locks the camera's user interface. The code of a failed lock, else 0;
    // `locked` tells whether an unlock is owed.
    CamSdkError LockIfLegacy(bool& locked);
    CamSdkError Unlock();
    CamSdkError SendCommand(uint32_t command, int32_t param = 0);
    CamSdkError SetU32(uint32_t propertyId, uint32_t value, int32_t param = 0);
    void Notify(const char* event, void* arg = nullptr);
    void Wait(DWORD ms);
    // The common rule for a finished operation: 0 -> true; busy -> "DeviceBusy" and `busyResult`;
    // any other code -> "error" and true. `busyMask` 0xFFFF tests busy on the low 16 bits only.
    // `requester` goes with the event (ModelEvent::m_pRequester).
    bool Report(CamSdkError code, const char* source, int32_t param = 0, bool busyResult = false,
                uint32_t busyMask = 0xFFFFFFFF, const void* requester = nullptr);
    // Notifies "error" whatever the code (commands that know no busy answer).
    void ReportError(CamSdkError code, const char* source, int32_t param = 0, const void* requester = nullptr);
};
