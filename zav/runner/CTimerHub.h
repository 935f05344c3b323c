#pragma once
// The main view's WM_TIMER dispatch for the timer block 11000 to 11027 (ViewTimers.h): the view
// forwards every expiry here and then to default processing. The hub keeps no state of its own; it
// calls the plan runner and, through its host, the view and its neighbours.
#include "ITimerHubHost.h"

#include <windows.h>

class CPlanRunner;

class CTimerHub {
public:
    static constexpr const char* kSiteReminderText =
        "The site location coordinates are not set. Please use the Settings dialog to set them. Currently the "
        "'Darkness Clock' and 'Deep Sky Darkness (DSD) Calculator' are using the coordinates of Greenwich "
        "Observatory!\n\nDo you want to set the coordinates now?";
    static constexpr const char* kCommunicationProblem =
        "Communication problem! Exit ZAV, restart the camera, stop all Canon utilities, start ZAV.";

    CTimerHub(ITimerHubHost& host, CPlanRunner& runner) : m_Host(host), m_Runner(runner) {}

    // False for an id outside the block.
    bool OnTimer(UINT_PTR id);

private:
    void OnStatusRefresh();
    void OnConnectWatchdog();
    void OnDitherSettled();
    void OnDitherTimeout();
    void OnSiteReminder();
    void OnFilterWait(UINT_PTR id, int waitingState, const char* tick, const char* unstopped);
    void OnCcdExposure();
    void OnCcdImagePoll();
    void OnCcdLiveViewStop();
    void StepRunner(int event);

    ITimerHubHost& m_Host;
    CPlanRunner& m_Runner;
};
