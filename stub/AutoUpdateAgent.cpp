#include "AutoUpdateAgent.h"

AgentRuntime& Agent()
{
    static AgentRuntime agent;
    return agent;
}

void AgentCycle(HWND)
{
    AgentRuntime& agent = Agent();
    if (agent.busy)
        return;
    agent.busy = true;
    if (agent.stopCountdown == 0)
        PostQuitMessage(0);
    else if (agent.stopCountdown > 0)
        --agent.stopCountdown;
    ++agent.timerCount;
    agent.busy = false;
}
