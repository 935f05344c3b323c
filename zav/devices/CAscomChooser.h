#pragma once
// The ASCOM driver chooser "DriverHelper.Chooser": created in-process, its DeviceType put, then
// Choose called with the current ProgID as the preselection. The answer is the chosen ProgID, empty
// when the user cancelled.
#include <string>

class CAscomChooser {
public:
    enum class Result {
        Unavailable,  // not creatable, or DeviceType or Choose missing or refused
        CallFailed,   // Choose itself failed: nothing was chosen
        Chosen,       // `chosen` holds the answer (empty after a cancel)
    };

    static Result Choose(const char* deviceType, const std::string& preselection, std::string& chosen);
};
