#pragma once
// The simulated focuser ("ZAVSim.Focuser"). Connected through Link. A move takes `MoveMs`, during
// which IsMoving is true and Position runs from the start to the target. Knobs: Absolute (1, or 0
// for a relative focuser whose Position is not implemented), Position (start), MaxStep, MaxIncrement,
// StepSize, Temperature, MoveMs.
#include "SimDispatch.h"

class SimFocuser : public SimDispatch {
public:
    SimFocuser(SimKnobs knobs, std::shared_ptr<SimJournal> journal);

protected:
    bool IsConnected() const override { return m_linked; }

private:
    void AddMembers();
    bool IsAbsolute() const { return Knobs().Flag("Absolute", true); }
    bool IsMoving();
    long CurrentPosition();
    HRESULT Move(long value);
    void Halt();

    bool m_linked = false;
    long m_from;
    long m_to;
    ULONGLONG m_moveStart = 0;
    ULONGLONG m_moveMs = 0;
};
