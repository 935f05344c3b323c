#pragma once
// The main view's handling of the connected DSLR's model events: it keeps the camera panel's
// selectors in step with the camera, logs what the camera reports, and moves the plan runner on.
//
// How it works
// - OnModelEvent runs on the thread that notifies the model (the camera command thread, or the SDK's
//   event callback for "BulbExposureTime"). It touches no window object there: a refilled list, a
//   reported value, the mirror lock-up line and a started movie recording are read from the camera
//   model on that thread and posted as a CCameraViewUpdate, which OnViewUpdate shows on the
//   user-interface thread (where the user may have the list open).
// - Everything that moves the plan runner or answers the API client crosses to the user-interface
//   thread by the synchronous WM_ZAV_PLAN_CONTINUE and runs in OnPlanContinue: a completed transfer,
//   a pending plan action, the bulb-time report (its condition is tested again there) and the end of
//   live view by the camera's movie switch.
// - A "PropertyChanged" for the setting the runner waits for stores a pending action (state, wait,
//   event) and marks the capture settings; the property read that produced it then notifies
//   "ExecutePendingPlanAction" once it has finished, which comes back here and is run on the
//   user-interface thread. A newer report overwrites an action that has not run yet.
#include "ICameraEventHost.h"
#include "Observer.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

class CPlanRunner;
class ModelEvent;
class Observable;

class CCameraEventHandler : public Observer {
public:
    static constexpr int kNoState = 16;
    static constexpr int kNoWait = 16;
    static constexpr int kNoEvent = 10;

    CCameraEventHandler(ICameraEventHost& host, CPlanRunner& runner);
    CCameraEventHandler(const CCameraEventHandler&) = delete;
    CCameraEventHandler& operator=(const CCameraEventHandler&) = delete;

    void OnModelEvent(Observable* source, ModelEvent* event) override;
    // WM_ZAV_PLAN_CONTINUE; always 1.
    LRESULT OnPlanContinue(WPARAM wParam, LPARAM lParam);
    // WM_ZAV_CAMERA_VIEW_UPDATE on the user-interface thread: shows the update and deletes it.
    void OnViewUpdate(CCameraViewUpdate* update);
    void ApplyPendingSettings();

    int PendingState() const { return m_PendingState; }
    int PendingWait() const { return m_PendingWait; }
    int PendingEvent() const { return m_PendingEvent; }

private:
    // The camera thread's side.
    void PostRows(uint32_t propertyId);
    void ShowNewValue(uint32_t propertyId);
    void Post(CCameraViewUpdate* update);
    // The user-interface thread's side.
    void RefillSelector(const CCameraViewUpdate& update);
    void ShowValue(const CCameraViewUpdate& update);
    void ShowQuality(ICameraSelector& selector, const CCameraViewUpdate& update);
    void ShowRecordingStarted();
    void StorePendingAction(int requiredState, int state, int wait, int event);
    void OnTransferCompleted();
    void OnBulbTime(int seconds);
    void LogFailure(const char* name, const ModelEvent& event, uint32_t code);

    ICameraEventHost& m_Host;
    CPlanRunner& m_Runner;
    std::atomic<int> m_PendingState{kNoState};
    std::atomic<int> m_PendingWait{kNoWait};
    std::atomic<int> m_PendingEvent{kNoEvent};
    bool m_ShutterCountLogged = false;
};
