#pragma once
// The simulated filter wheel ("ZAVSim.FilterWheel"). Writing Position starts a move of `WheelMs`
// during which Position reads -1. Knobs: Names (comma list; default five filters, one with a blank
// and one with a character that file names cannot hold), FocusOffsets (comma list of steps),
// Position (start), WheelMs.
#include "SimDispatch.h"

class SimFilterWheel : public SimDispatch {
public:
    SimFilterWheel(SimKnobs knobs, std::shared_ptr<SimJournal> journal);

protected:
    bool IsConnected() const override { return m_connected; }

private:
    void AddMembers();
    std::vector<std::string> Names() const;
    std::vector<long> FocusOffsets() const;
    HRESULT MoveTo(short slot);

    bool m_connected = false;
    short m_slot;
    ULONGLONG m_moveEnd = 0;
};
