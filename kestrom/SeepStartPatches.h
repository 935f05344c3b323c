#pragma once
// At every start the PC's clock, time zone, site and magnetic declination are written into the
// EEPROM image, so that the firmware starts with the host's values. Three layouts exist: the older
// family (firmware flag 1), layout A (neither flag 1 nor 8) and layout B (flag 8).
#include <windows.h>

#include <cstdint>

class DebugLog;
class SerialEeprom;

struct PendingSite {
    // Two groups of degrees, minutes, seconds and sign flag, as the host passed them.
    int values[8] = {};
    bool pending = false;
};

struct PendingDeclination {
    float radians = 0.0f;
    bool pending = false;
};

struct HostClock {
    SYSTEMTIME utc{};
    int biasMinutes = 0;  // minutes west of UTC
    bool daylight = false;
};

HostClock readHostClock();

// The declination the host gives in degrees, as the firmware keeps it: radians in single precision,
// computed in double and rounded once.
float declinationRadians(float degrees);

// Writes the values into the image (the file follows at its next rewrite) and consumes the pending
// site always and the pending declination where the layout has room for it.
void applySeepStartPatches(SerialEeprom& seep, int firmwareFlags, PendingSite& site,
                           PendingDeclination& declination, const HostClock& clock, DebugLog* log);
