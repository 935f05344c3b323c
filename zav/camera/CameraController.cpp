/*
 * Turns action strings into commands for the camera worker. OnAction finds the string in kActions,
 * the entry's maker builds a command on the firing thread, and Post puts it in the queue of
 * m_processor. Run starts the worker and opens the session; Closing sets the command that ends the
 * session and waits for the worker. Makers use m_pModel and NewerBody, so the model and the
 * generation must be set before the first action.
 */
#include "CameraController.h"
#include "ActionEvent.h"
#include "BulbStartCommand.h"
#include "BulbStopCommand.h"
#include "CameraModel.h"
#include "CameraSdkCallbacks.h"
#include "CloseSessionCommand.h"
#include "DoEvfAFCommand.h"
#include "DownloadCommand.h"
#include "DownloadEvfCommand.h"
#include "DriveLensCommand.h"
#include "EndEvfCommand.h"
#include "ExtendShutDownTimer.h"
#include "GetPropertyCommand.h"
#include "GetPropertyDescCommand.h"
#include "MovieSelectSwCommand.h"
#include "NotifyCommand.h"
#include "OpenSessionCommand.h"
#include "PressShutterButtonCommand.h"
#include "ResetMirrorLockUpStateCommand.h"
#include "SaveSettingCommand.h"
#include "SetCapacityCommand.h"
#include "SetPropertyCommand.h"
#include "StartEvfCommand.h"
#include "TakePictureCommand.h"

#include <new>

namespace {

using Factory = Command* (*)(CameraController& controller, void* arg);

// A value argument points to a 32-bit value that is read at once; the caller may reuse its storage. Its
// address stays with the command as the requester its failures name.
template <uint32_t PropertyId>
Command* SetValue(CameraController& c, void* arg)
{
    if (!arg)
        return nullptr;
    return new (std::nothrow) SetPropertyCommand<uint32_t>(c.m_pModel, PropertyId, *static_cast<uint32_t*>(arg), arg);
}

// The value is fixed by the table entry and the action's argument is ignored: "zoom_Zoom5" writes
// 5 to CamProp_EvfZoom whatever the caller passes.
template <uint32_t PropertyId, uint32_t Value>
Command* SetFixed(CameraController& c, void*)
{
    return new (std::nothrow) SetPropertyCommand<uint32_t>(c.m_pModel, PropertyId, Value);
}

template <uint32_t State>
Command* Press(CameraController& c, void*)
{
    return new (std::nothrow) PressShutterButtonCommand(c.m_pModel, State);
}

// Steps 1 to 3 move near and 0x8001 to 0x8003 far: as the focus_ entries below show, a far code is
// the near one plus 0x8000.
template <uint32_t Step>
Command* DriveLens(CameraController& c, void*)
{
    return new (std::nothrow) DriveLensCommand(c.m_pModel, Step);
}

template <uint32_t On>
Command* EvfAf(CameraController& c, void*)
{
    return new (std::nothrow) DoEvfAFCommand(c.m_pModel, On);
}

// All four direction actions lead here, since the direction is not part of the command: the caller
// works out the new position and passes it as the point.
Command* MoveZoomPosition(CameraController& c, void* arg)
{
    if (!arg)
        return nullptr;
    return new (std::nothrow)
        SetPropertyCommand<CamSdkPoint>(c.m_pModel, CamProp_EvfZoomPosition, *static_cast<CamSdkPoint*>(arg));
}

// The event text is passed on as a bare pointer. Callers give string literals, which stay valid
// however long the command waits in the queue.
Command* Notification(CameraController& c, const char* event)
{
    return new (std::nothrow) NotifyCommand(c.m_pModel, event);
}

// The id and the movie flag are looked at when the action fires, not when the queued command runs.
Command* GetProperty(CameraController& c, void* arg)
{
    if (!arg)
        return nullptr;
    const uint32_t id = *static_cast<uint32_t*>(arg);
    // Focus information cannot be read in movie mode; its change events are dropped meanwhile.
    if (id == CamProp_FocusInfo && c.m_pModel->m_captureSettings.m_bMovieMode)
        return nullptr;
    return new (std::nothrow) GetPropertyCommand(c.m_pModel, id);
}

// Factory is a plain function pointer, so a lambda used as a maker must not capture anything; what
// it needs comes in through the controller and the argument.
struct ActionEntry {
    const char* action;
    Factory make;
};

// Compared case-sensitively in this order; the first match makes the command.
const ActionEntry kActions[] = {
    {"StopBulb", [](CameraController& c, void*) -> Command* {
         return new (std::nothrow) BulbStopCommand(c.m_pModel, c.NewerBody());
     }},
    {"downloadEVF", [](CameraController& c, void*) -> Command* {
         return new (std::nothrow) DownloadEvfCommand(c.m_pModel);
     }},
    {"TakePicture", [](CameraController& c, void* arg) -> Command* {
         // Unlike the value actions, this hands over the pointer itself: nothing of the request is
         // read here, and a null goes through to the command.
         return new (std::nothrow) TakePictureCommand(c.m_pModel, static_cast<TimerRequest*>(arg), c.NewerBody());
     }},
    {"pressingHalfway", Press<CamButton_Halfway>},
    {"pressingCompletely", Press<CamButton_CompletelyNonAf>},
    {"pressingOff", Press<CamButton_Off>},
    {"StartBulb", [](CameraController& c, void* arg) -> Command* {
         return new (std::nothrow) BulbStartCommand(c.m_pModel, static_cast<TimerRequest*>(arg), c.NewerBody());
     }},
    {"opensession", [](CameraController& c, void*) -> Command* {
         return new (std::nothrow) OpenSessionCommand(c.m_pModel);
     }},
    {"ResetMirrorLockUpState", [](CameraController& c, void*) -> Command* {
         return new (std::nothrow) ResetMirrorLockUpStateCommand(c.m_pModel);
     }},
    {"ExtendShutDownTimer", [](CameraController& c, void*) -> Command* {
         return new (std::nothrow) ExtendShutDownTimer(c.m_pModel);
     }},
    {"set_Evf_ViewType", SetValue<CamProp_EvfViewType>},
    {"set_AEModeMovie", SetValue<CamProp_AEModeMovie>},
    {"set_DriveMode", SetValue<CamProp_DriveMode>},
    {"set_Record", SetValue<CamProp_Record>},
    {"set_AEMode", SetValue<CamProp_AEMode>},
    {"set_AFMode", SetValue<CamProp_AFMode>},
    {"set_MirrorLock", SetValue<CamProp_CustomFunction>},
    {"set_Time", [](CameraController& c, void* arg) -> Command* {
         if (!arg)
             return nullptr;
         return new (std::nothrow)
             SetPropertyCommand<CamSdkTime>(c.m_pModel, CamProp_DateTime, *static_cast<CamSdkTime*>(arg));
     }},
    {"set_Av", SetValue<CamProp_Av>},
    {"set_Tv", SetValue<CamProp_Tv>},
    {"set_ISOSpeed", SetValue<CamProp_ISOSpeed>},
    {"set_MeteringMode", SetValue<CamProp_MeteringMode>},
    {"set_ExposureCompensation", SetValue<CamProp_ExposureCompensation>},
    {"set_ImageQuality", SetValue<CamProp_ImageQuality>},
    {"set_WhiteBalance", SetValue<CamProp_WhiteBalance>},
    {"set_Capacity", [](CameraController& c, void* arg) -> Command* {
         if (!arg)
             return nullptr;
         return new (std::nothrow) SetCapacityCommand(c.m_pModel, *static_cast<CamSdkCapacity*>(arg));
     }},
    {"get_Property", GetProperty},
    {"get_PropertyDesc", [](CameraController& c, void* arg) -> Command* {
         if (!arg)
             return nullptr;
         return new (std::nothrow) GetPropertyDescCommand(c.m_pModel, *static_cast<uint32_t*>(arg));
     }},
    {"SetImageDest", [](CameraController& c, void* arg) -> Command* {
         if (!arg)
             return nullptr;
         return new (std::nothrow) SaveSettingCommand(c.m_pModel, *static_cast<uint32_t*>(arg));
     }},
    {"download", [](CameraController& c, void* arg) -> Command* {
         // Here the argument is the SDK reference itself, not a pointer to one, so it must not be
         // fired with the address of a reference.
         return new (std::nothrow) DownloadCommand(c.m_pModel, static_cast<CamSdkRef>(arg), false, c.NewerBody());
     }},
    {"ShowLastImage", [](CameraController& c, void* arg) -> Command* {
         // Differs from "download" only in the flag. CameraItemCommand fires it with an item it
         // has already given up, so the item belongs to the new command.
         return new (std::nothrow) DownloadCommand(c.m_pModel, static_cast<CamSdkRef>(arg), true, c.NewerBody());
     }},
    {"shutDown", [](CameraController& c, void*) { return Notification(c, "shutDown"); }},
    {"WillSoonShutDown", [](CameraController& c, void*) { return Notification(c, "WillSoonShutDown"); }},
    {"MovieSelectSw", [](CameraController& c, void* arg) -> Command* {
         if (!arg)
             return nullptr;
         return new (std::nothrow) MovieSelectSwCommand(c.m_pModel, *static_cast<uint32_t*>(arg));
     }},
    {"set_Recording", SetValue<CamProp_Record>},
    {"startEVF", [](CameraController& c, void* arg) -> Command* {
         return new (std::nothrow) StartEvfCommand(c.m_pModel, static_cast<TimerRequest*>(arg));
     }},
    {"endEVF", [](CameraController& c, void*) -> Command* { return new (std::nothrow) EndEvfCommand(c.m_pModel); }},
    {"focus_Near3", DriveLens<3>},
    {"focus_Near2", DriveLens<2>},
    {"focus_Near1", DriveLens<1>},
    {"focus_Far3", DriveLens<0x8003>},
    {"focus_Far2", DriveLens<0x8002>},
    {"focus_Far1", DriveLens<0x8001>},
    {"focus_Up", MoveZoomPosition},
    {"focus_Down", MoveZoomPosition},
    {"focus_Left", MoveZoomPosition},
    {"focus_Right", MoveZoomPosition},
    {"zoom_Fit", SetFixed<CamProp_EvfZoom, 1>},
    {"zoom_Zoom5", SetFixed<CamProp_EvfZoom, 5>},
    {"zoom_Zoom10", SetFixed<CamProp_EvfZoom, 10>},
    {"set_EvfAFMode", SetValue<CamProp_EvfAFMode>},
    {"evfAFOn", EvfAf<1>},
    {"evfAFOff", EvfAf<0>},
};

}  // namespace

CameraController::~CameraController()
{
    // The owner removes the SDK handlers and closes first; a controller deleted while a callback or its
    // worker still runs waits for them here rather than leaving them on a dead object.
    DetachSdkCallbacks(this);
    // Stop only asks the worker to end and Join waits until it has; both must come before
    // m_processor is destroyed as a member.
    m_processor.Stop();
    m_processor.Join();
}

// Runs on the thread that fires the event. The event's argument is used before this returns, by
// the maker. The match is exact, so "takepicture" finds nothing, and an unknown string is ignored
// without a sign to the caller.
void CameraController::OnAction(ActionEvent* event)
{
    if (!event || !m_pModel)
        return;
    // Handled ahead of the table because it ends the worker instead of queueing work. It takes the
    // Stop branch of Closing, whereas Close takes the Clear branch and drops what is queued.
    if (event->m_strCommand == "closing") {
        Closing(false);
        return;
    }
    for (const ActionEntry& entry : kActions) {
        if (event->m_strCommand == entry.action) {
            Post(entry.make(*this, event->m_pArg));
            return;
        }
    }
}

// Needs m_pModel set. If the worker does not start, nothing is queued. The session command goes in
// first because reading the product name needs an open session.
void CameraController::Run()
{
    if (!m_processor.Start())
        return;
    Post(new (std::nothrow) OpenSessionCommand(m_pModel));
    Post(new (std::nothrow) GetPropertyCommand(m_pModel, CamProp_ProductName));
}

// Returns as soon as both reads are queued; the new values arrive later through the model.
void CameraController::RefreshStatus()
{
    Post(new (std::nothrow) GetPropertyCommand(m_pModel, CamProp_BatteryLevel));
    Post(new (std::nothrow) GetPropertyCommand(m_pModel, CamProp_CurrentStorage));
}

void CameraController::Post(Command* command)
{
    m_processor.Enqueue(command);
}

void CameraController::Close()
{
    Closing(true);
}

// Without a model there is no session to close, so no final command is set, but the worker is
// still stopped and waited for.
void CameraController::Closing(bool clearQueue)
{
    // The final command is in place before the worker is told to stop, so the worker always finds it.
    if (m_pModel)
        m_processor.SetFinalCommand(new (std::nothrow) CloseSessionCommand(m_pModel));
    if (clearQueue)
        m_processor.Clear();
    else
        m_processor.Stop();
    // From the worker itself (an observer firing "closing") there is nothing to wait for: Join returns.
    m_processor.Join();
}

// NewerBody compares with exactly 1, so the initial -1 counts as not newer. Generation 3 and the
// -1 that GetDigicGeneration gives for an unknown body clear all three flags.
void CameraController::SetGeneration(int generation)
{
    m_nIsDigic1 = generation == 1 ? 1 : 0;
    m_nIsDigic2 = generation == 2 ? 1 : 0;
    m_nIsDigic4OrNewer = generation == 4 || generation == 5 ? 1 : 0;
}
