#pragma once
// The audio shutter trigger: a wave file played in a loop on the computer's audio output holds the
// shutter open for as long as it plays (a cable turns the signal into the shutter line).
#include <windows.h>
#include <mmsystem.h>

class CAudioTrigger {
public:
    static constexpr const char* kSignalFile = "1sLR.wav";
    static constexpr DWORD kPlayFlags = SND_FILENAME | SND_ASYNC | SND_LOOP;
    static constexpr DWORD kPulseMs = 2000;

    // The sound player and the wait, replaceable in tests; null means the real ones.
    using Player = BOOL(WINAPI*)(LPCSTR sound, HMODULE module, DWORD flags);
    using Sleeper = void(WINAPI*)(DWORD milliseconds);
    explicit CAudioTrigger(Player player = nullptr, Sleeper sleeper = nullptr);

    // Starts the looping signal; the player's result does not matter (there is nothing to fall back on).
    bool Start();
    // Stops any sound this program plays.
    void Stop();
    // The signal for two seconds.
    void Pulse();

private:
    Player m_Player;
    Sleeper m_Sleeper;
};
