/*
 * Remembers the device type a client puts and turns it into a ProgID, or a failure code, when
 * Choose is called.
 */
#include "SimChooser.h"

SimChooser::SimChooser(SimKnobs knobs, std::shared_ptr<SimJournal> journal)
    : SimDispatch("Chooser", std::move(knobs), std::move(journal))
{
    AddProperty("DeviceType", VT_BSTR,
        [this](SimVariant& answer) { answer = SimVariant::Text(m_deviceType); return S_OK; },
        [this](const SimVariant& value) { m_deviceType = value.AsText(); return S_OK; });
    // The preselected ProgID is required but has no influence on the answer.
    AddMethod("Choose", {VT_BSTR}, [this](const std::vector<SimVariant>&, SimVariant& result) {
        return Choose(result);
    });
}

HRESULT SimChooser::Choose(SimVariant& result) const
{
    static const char* const kOwnDrivers[] = {"Telescope", "Focuser", "FilterWheel", "Camera"};
    std::string answer;
    for (const char* type : kOwnDrivers) {
        if (lstrcmpiA(type, m_deviceType.c_str()) == 0)
            answer = std::string("ZAVSim.") + type;
    }
    // A knob for this type replaces the built-in choice; an unknown type without a knob gives an
    // empty answer.
    answer = Knobs().Text(m_deviceType, answer);
    if (answer.rfind("fail:", 0) == 0) {
        // A temporary knob set parses the code.
        SimKnobs failure;
        failure.Set("hr", answer.substr(5));
        return static_cast<HRESULT>(failure.Integer("hr", E_FAIL));
    }
    result = SimVariant::Text(answer);
    return S_OK;
}
