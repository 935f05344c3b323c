#pragma once
// What an expiry of each of the main view's timers 11000 to 11027 (ViewTimers.h) does, as one table
// behind a host: the view's timer hub routes the ids here whose owners have landed. It keeps no state
// of its own; the plan runner's own timers go to CPlanRunner::OnTimer, everything else to the host.
#include "ITimerActionsHost.h"

#include <windows.h>

class CPlanRunner;

class CTimerActions {
public:
    static constexpr const char* kSiteReminderText =
        "The site location coordinates are not set. Please use the Settings dialog to set them. Currently the "
        "'Darkness Clock' and 'Deep Sky Darkness (DSD) Calculator' are using the coordinates of Greenwich "
        "Observatory!\n\nDo you want to set the coordinates now?";
    static constexpr const char* kCommunicationProblem =
        "Communication problem! Exit ZAV, restart the camera, stop all Canon utilities, start ZAV.";

    CTimerActions(ITimerActionsHost& host, CPlanRunner& runner) : m_Host(host), m_Runner(runner) {}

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

    ITimerActionsHost& m_Host;
    CPlanRunner& m_Runner;
};
