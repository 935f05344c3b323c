#pragma once
// A CCD step host's filter-wheel answers from the driver of the registered simulated filter wheel:
// `Host` is the host the test builds on, this adds the wheel to it.
#include "ASCOMWheel.h"
#include "CString.h"

template <class Host>
class SimulatedWheelHost : public Host {
public:
    // Connects the simulated wheel; false when it did not connect.
    bool ConnectWheel()
    {
        wheel.ConnectProgId("ZAVSim.FilterWheel");
        wheel.Connect();
        wheelConnected = wheel.m_Connected.GetBool();
        return wheelConnected;
    }

    bool WheelConnected() override { return wheelConnected; }
    int GetFilterCount() override { return static_cast<int>(wheel.m_Names.GetStringArray()->size()); }
    int GetWheelPosition() override { return wheel.m_Position.GetShort(); }
    CString GetFilterName(int slot) override
    {
        const auto names = wheel.m_Names.GetStringArray();
        if (slot < 0)
            slot = GetWheelPosition();
        return slot >= 0 && slot < static_cast<int>(names->size()) ? CString((*names)[slot]) : CString();
    }
    bool ChangeFilter(int slot, int) override
    {
        wheel.m_Position.PutShort(static_cast<short>(slot));
        return wheel.TakeError().empty();
    }

    ASCOMWheel wheel;
    bool wheelConnected = false;
};
