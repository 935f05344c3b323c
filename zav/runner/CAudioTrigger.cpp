/*
 * Starts and ends the signal with one player call each; Pulse blocks its caller in the sleeper
 * between them, because playback is asynchronous.
 */
#include "CAudioTrigger.h"


CAudioTrigger::CAudioTrigger(Player player, Sleeper sleeper)
    : m_Player(player ? player : &PlaySoundA), m_Sleeper(sleeper ? sleeper : &Sleep)
{
}

bool CAudioTrigger::Start()
{
    m_Player(kSignalFile, nullptr, kPlayFlags);
    return true;
}

void CAudioTrigger::Stop()
{
    m_Player(nullptr, nullptr, kPlayFlags);
}

void CAudioTrigger::Pulse()
{
    Start();
    m_Sleeper(kPulseMs);
    Stop();
}
