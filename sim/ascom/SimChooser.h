#pragma once
// The stand-in for the driver chooser "DriverHelper.Chooser". Put DeviceType, then Choose with the
// preselected ProgID: the answer is the knob named after the device type ("Camera=ZAVSim.Camera",
// "FilterWheel=" for a cancelled choice, "Focuser=fail:0x80004005" for a failing call). Without a
// knob the chooser picks our own simulated driver of that type. Journal device name "Chooser".
#include "SimDispatch.h"

class SimChooser : public SimDispatch {
public:
    SimChooser(SimKnobs knobs, std::shared_ptr<SimJournal> journal);

private:
    HRESULT Choose(SimVariant& result) const;

    std::string m_deviceType = "Telescope";
};
