#pragma once
// The 43 per-installation values of the INI profile, section "Zavora", between the profile file and
// the settings record. Save writes all of them in one fixed order; Load reads them with the defaults
// of a fresh installation. The window placement keys of the same section belong to the main frame
// and are never touched here.
//
// Coded keys: TempCal and HUMCal (float offsets of the climate sensor) are stored as
// 10000 + 1000 x value, and a stored 0 reads as 0.0; DARVDriftSec (float seconds) is stored as whole
// seconds. Both are rounded to the nearest integer, so a value saved again and again stays the same.
#include "CAppSettings.h"
#include "CProfile.h"

class CProfileSettings {
public:
    static constexpr const char* kSection = "Zavora";
    static constexpr int kKeyCount = 43;
    // The focus aid's stack of grabs holds 1 to 41 of them.
    static constexpr int kFocusAidStackMin = 1;
    static constexpr int kFocusAidStackMax = 41;

    static void Load(CAppSettings& settings, const CProfile& profile);
    // False when a value could not be written (the others are still written).
    static bool Save(const CAppSettings& settings, const CProfile& profile);

    // The keys in the order Save writes them.
    static const char* KeyName(int index);

    static int EncodeCalibration(float value);
    static float DecodeCalibration(int stored);
    static int EncodeDriftSeconds(float value);
    static float DecodeDriftSeconds(UINT stored);
};
