/*
 * Receives the SDK's events, looks up the controller given as context in a locked registry, and
 * turns the event into an action, a queued item command or an observer notification. Each callback
 * enters the registry through a CallbackScope and leaves it when the scope ends, which gives
 * Detach a count to wait for. An object event also carries an SDK reference, which ObjectEvent
 * hands on to an action or to ItemWork.
 */
#include "CameraSdkCallbacks.h"
#include "ActionSource.h"
#include "CameraController.h"
#include "CameraItemCommand.h"
#include "CameraModel.h"
#include "CameraSdk.h"
#include "ModelEvent.h"

#include <map>
#include <mutex>
#include <new>

namespace {

// The controllers the callbacks may reach, each with the number of callbacks inside it.
class AttachedControllers {
public:
    static AttachedControllers& Instance()
    {
        static AttachedControllers attached;
        return attached;
    }
    void Attach(CameraController* controller)
    {
        std::lock_guard guard(m_lock);
        // emplace leaves an existing entry alone, so attaching twice does not reset the count of
        // callbacks already inside.
        m_inside.emplace(controller, 0);
    }
    // The controller, counted in, or null when it is not attached.
    CameraController* Enter(void* context)
    {
        std::lock_guard guard(m_lock);
        // The context is only compared as a key and not dereferenced, so a late callback for a
        // destroyed controller just gets null.
        auto it = m_inside.find(static_cast<CameraController*>(context));
        if (it == m_inside.end())
            return nullptr;
        ++it->second;
        return it->first;
    }
    void Leave(CameraController* controller)
    {
        std::lock_guard guard(m_lock);
        // Once Detach has moved the count to m_leaving, the callback signs off there instead.
        auto it = m_inside.find(controller);
        if (it != m_inside.end())
            --it->second;
        else
            --m_leaving[controller];
    }
    // Must not be called from inside one of this controller's own callbacks: that callback's count
    // would keep the wait from ending. A later call finds no entry and returns.
    void Detach(CameraController* controller)
    {
        {
            // Released before the wait, since Leave needs the same lock to count down.
            std::lock_guard guard(m_lock);
            auto it = m_inside.find(controller);
            if (it == m_inside.end())
                return;
            // With two callbacks inside, m_leaving starts at 2, each Leave takes one off, and
            // StillInside removes the entry at 0. With none inside there is no entry and the wait
            // ends at once.
            if (it->second > 0)
                m_leaving[controller] = it->second;
            m_inside.erase(it);
        }
        // A callback still inside may be notifying observers that send to this thread.
        while (StillInside(controller)) {
            // Wakes after 1 ms or as soon as a sent message is pending; PeekMessageA then
            // dispatches it, while posted messages stay queued.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_SENDMESSAGE);
            MSG message;
            PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }

private:
    bool StillInside(CameraController* controller)
    {
        std::lock_guard guard(m_lock);
        auto it = m_leaving.find(controller);
        if (it == m_leaving.end())
            return false;
        if (it->second > 0)
            return true;
        m_leaving.erase(it);
        return false;
    }

    std::mutex m_lock;
    std::map<CameraController*, int> m_inside;
    std::map<CameraController*, int> m_leaving;
};

// One callback's stay inside its controller.
class CallbackScope {
public:
    explicit CallbackScope(void* context) : m_controller(AttachedControllers::Instance().Enter(context)) {}
    // Runs on a normal return and when an exception unwinds, so each successful Enter gets its
    // Leave.
    ~CallbackScope()
    {
        if (m_controller)
            AttachedControllers::Instance().Leave(m_controller);
    }
    // A copy would leave twice after entering once.
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
    CameraController* Controller() const { return m_controller; }

private:
    CameraController* m_controller;
};

// Hands the item to the worker; with no controller left to take it, it is given back at once.
void ItemWork(CameraController* controller, CameraItemCommand::Action action, CamSdkRef item)
{
    if (controller && controller->m_pModel) {
        // If the allocation fails, control falls through and the item is released below.
        if (auto* work = new (std::nothrow) CameraItemCommand(controller->m_pModel, controller, action, item)) {
            // The processor deletes a command it refuses, and the command releases its item.
            controller->Post(work);
            return;
        }
    }
    if (item)
        CameraSdk::Instance().Release(item);
}

// Destination "camera only": ZAV only shows the newest picture, and with raw and JPEG both produced
// only one of the two.
void ShowNewItem(CameraController& controller, CamSdkRef item)
{
    CaptureSettings& settings = controller.m_pModel->m_captureSettings;
    if (item) {
        ItemWork(&controller, CameraItemCommand::Action::ShowIfWanted, item);
        return;
    }
    // With both raw and JPEG the toggle starts false: the first event shows nothing and sets it,
    // the second shows the picture and clears it. With either single-format flag set, each event
    // shows.
    if (settings.m_bRawOnly || settings.m_bPreviewToggle || settings.m_bJpegOnly) {
        // The item kept so far is not needed any more: the download looks the newest one up.
        ItemWork(&controller, CameraItemCommand::Action::ForgetLastItem, nullptr);
        FireActionTo(&controller, "ShowLastImage", nullptr);
    }
    if (!settings.m_bJpegOnly)
        settings.m_bPreviewToggle = !settings.m_bPreviewToggle;
}

void ObjectEvent(CameraController* controller, uint32_t event, CamSdkRef object)
{
    // Passing a null controller makes ItemWork release the object on this thread; the action is
    // ignored.
    if (!controller || !controller->m_pModel) {
        ItemWork(nullptr, CameraItemCommand::Action::Release, object);
        return;
    }
    const CaptureSettings& settings = controller->m_pModel->m_captureSettings;
    switch (event) {
    case CamEvt_DirItemRequestTransfer:
    case CamEvt_DirItemRequestTransferDt:
        FireActionTo(controller, "download", object);
        break;
    case CamEvt_DirItemCreated:
        // Destination 1 or 2 downloads on newer bodies and releases on older ones; destination 0
        // goes to ShowNewItem on both.
        if (controller->IsDigic4OrNewer() != 0 && settings.m_nImageDest != 0)
            FireActionTo(controller, "download", object);
        else if (settings.m_nImageDest != 0)
            // Older bodies deliver the file through a transfer request instead.
            ItemWork(controller, CameraItemCommand::Action::Release, object);
        else
            ShowNewItem(*controller, object);
        break;
    default:
        if (object)
            ItemWork(controller, CameraItemCommand::Action::Release, object);
        break;
    }
}

}  // namespace

CamSdkError WINAPI OnSdkPropertyEvent(uint32_t event, uint32_t propertyId, uint32_t, void* context)
{
    try {
        CallbackScope scope(context);
        CameraController* controller = scope.Controller();
        if (!controller)
            return CamSdkOk;
        // The actions get the address of this call's own parameter, which is gone once the
        // callback returns.
        if (event == CamEvt_PropertyChanged)
            FireActionTo(controller, "get_Property", &propertyId);
        else if (event == CamEvt_PropertyDescChanged)
            FireActionTo(controller, "get_PropertyDesc", &propertyId);
        return CamSdkOk;
    } catch (...) {
        return kCallbackFailed;
    }
}

CamSdkError WINAPI OnSdkObjectEvent(uint32_t event, CamSdkRef object, void* context)
{
    try {
        CallbackScope scope(context);
        // Called even with a null controller, because the object still has to be given back.
        ObjectEvent(scope.Controller(), event, object);
        return CamSdkOk;
    } catch (...) {
        return kCallbackFailed;
    }
}

CamSdkError WINAPI OnSdkStateEvent(uint32_t event, uint32_t param, void* context)
{
    try {
        CallbackScope scope(context);
        CameraController* controller = scope.Controller();
        if (!controller || !controller->m_pModel)
            return CamSdkOk;
        switch (event) {
        case CamEvt_Shutdown:
            FireActionTo(controller, "shutDown", nullptr);
            break;
        case CamEvt_WillSoonShutDown:
            FireActionTo(controller, "WillSoonShutDown", &param);
            break;
        case CamEvt_BulbExposureTime:
            if (controller->m_pModel->m_captureSettings.m_bBulbRunning) {
                uint32_t seconds = param;
                ModelEvent bulbTime("BulbExposureTime", &seconds);
                controller->m_pModel->NotifyObservers(&bulbTime);
            }
            break;
        default:
            break;
        }
        return CamSdkOk;
    } catch (...) {
        return kCallbackFailed;
    }
}

CamSdkError InstallSdkHandlers(CamSdkRef camera, CameraController* controller)
{
    // Attached first, so that an event arriving during registration finds its controller. A
    // failure below undoes nothing: the controller stays attached until it is detached.
    AttachedControllers::Instance().Attach(controller);
    CameraSdk& sdk = CameraSdk::Instance();
    CamSdkError code = sdk.SetPropertyEventHandler(camera, CamEvt_PropertyAll, OnSdkPropertyEvent, controller);
    if (code == CamSdkOk)
        code = sdk.SetObjectEventHandler(camera, CamEvt_ObjectAll, OnSdkObjectEvent, controller);
    if (code == CamSdkOk)
        code = sdk.SetCameraStateEventHandler(camera, CamEvt_StateAll, OnSdkStateEvent, controller);
    return code;
}

void RemoveSdkHandlers(CamSdkRef camera, CameraController* controller)
{
    CameraSdk& sdk = CameraSdk::Instance();
    // The codes are ignored so that detaching happens whatever the SDK answers.
    sdk.SetPropertyEventHandler(camera, CamEvt_PropertyAll, nullptr, nullptr);
    sdk.SetObjectEventHandler(camera, CamEvt_ObjectAll, nullptr, nullptr);
    sdk.SetCameraStateEventHandler(camera, CamEvt_StateAll, nullptr, nullptr);
    DetachSdkCallbacks(controller);
}

void DetachSdkCallbacks(CameraController* controller)
{
    AttachedControllers::Instance().Detach(controller);
}
