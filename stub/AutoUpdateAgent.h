#pragma once
// The auto-update agent's run-time values that the main window's messages steer, and its tick.
#include <windows.h>

struct AgentRuntime {
    int stopCountdown = -1;  // ticks until the agent quits; 0 = at the next tick, -1 = never
    bool forceShot = false;
    int timerCount = -3;     // negative: ticks still to wait before the first cycle
    int forceMode = 0;
    bool justDownloadInfoRequest = false;
    bool busy = false;
};
AgentRuntime& Agent();

// One tick of the agent, from the main window's timer; re-entry while a tick runs is ignored.
void AgentCycle(HWND window);
