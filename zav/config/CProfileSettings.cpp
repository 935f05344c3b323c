/*
 * Moves the installation's settings between the INI profile and CAppSettings by walking one table,
 * in which a row ties a key to its coding, its default and a member pointer. Load and Save loop
 * over that table and leave the single values to LoadKey and SaveKey, which pick the conversion by
 * the row's coding. The Encode and Decode functions are the two halves of the stored number
 * formats and have to change together, or files already written would read back as other values.
 * No state is kept between calls.
 */
#include "CProfileSettings.h"

#include "Truncation.h"

#include <algorithm>

namespace {
// The coding decides both which member pointer of a row is used and how the number is converted. A
// new coding needs a case in LoadKey and in SaveKey: without one, loading would leave the field as
// it was and saving would report failure.
enum class Coding { Int, Text, Calibration, DriftSeconds };

// One key: how it is stored, its default on reading and the field it mirrors (one of the three
// member pointers, by coding).
struct ProfileKey {
    const char* key;
    Coding coding;
    // The default in its stored form, before decoding: 120 for DARVDriftSec means 120 seconds, and
    // 0 for a calibration key decodes to 0.0.
    int intDefault;
    const char* textDefault;
    // Exactly one of these three is set, the one that fits the coding. LoadKey and SaveKey use it
    // without a null test, so rows should be built through Int, Text and Coded, which keep the
    // pair matched.
    int CAppSettings::*intField;
    CString CAppSettings::*textField;
    float CAppSettings::*floatField;
};

constexpr ProfileKey Int(const char* key, int CAppSettings::*field, int defaultValue)
{
    return {key, Coding::Int, defaultValue, nullptr, field, nullptr, nullptr};
}

constexpr ProfileKey Text(const char* key, CString CAppSettings::*field, const char* defaultValue = "")
{
    return {key, Coding::Text, 0, defaultValue, nullptr, field, nullptr};
}

// The coding is a parameter here because two codings share the float field; passing Int or Text
// would leave the pointer they need null.
constexpr ProfileKey Coded(const char* key, Coding coding, float CAppSettings::*field, int defaultValue)
{
    return {key, coding, defaultValue, nullptr, nullptr, nullptr, field};
}

// In the order the values are written.
const ProfileKey kKeys[] = {
    Text("ImagesPath", &CAppSettings::m_ImagesPath, "C:\\ZAV_Images\\"),
    Int("PlanDelay", &CAppSettings::m_PlanDelay, 0),
    Int("ImageNameSuffix", &CAppSettings::m_ImageNameSuffix, 0),
    Int("ImageNamePrefix", &CAppSettings::m_ImageNamePrefix, 0),
    Int("TemperaturesCorF", &CAppSettings::m_TemperaturesCorF, 0),
    Text("FocalL", &CAppSettings::m_FocalL),
    Text("MainPrefix", &CAppSettings::m_MainPrefix),
    Int("Histogram", &CAppSettings::m_Histogram, 0),
    Int("Window", &CAppSettings::m_Window, 0),
    Int("UseExifTemp", &CAppSettings::m_UseExifTemp, 1),
    Coded("TempCal", Coding::Calibration, &CAppSettings::m_TempCal, 0),
    Coded("HUMCal", Coding::Calibration, &CAppSettings::m_HUMCal, 0),
    Int("ToolTips", &CAppSettings::m_ToolTips, 1),
    Text("COMPort", &CAppSettings::m_COMPort),
    Text("Scope", &CAppSettings::m_Scope),
    Text("Focuser", &CAppSettings::m_Focuser),
    Text("Wheel", &CAppSettings::m_Wheel),
    Coded("DARVDriftSec", Coding::DriftSeconds, &CAppSettings::m_DARVDriftSec, 120),
    Int("LVAutomation", &CAppSettings::m_LVAutomation, 1),
    Int("MLockAutomation", &CAppSettings::m_MLockAutomation, 1),
    Int("LVStackCount", &CAppSettings::m_LVStackCount, 20),
    Int("FontScaleMode", &CAppSettings::m_FontScaleMode, 0),
    Int("Hemisphere", &CAppSettings::m_Hemisphere, 0),
    Int("FilesGrouping", &CAppSettings::m_FilesGrouping, 0),
    Text("FocuserStep", &CAppSettings::m_FocuserStep),
    Text("Diameter", &CAppSettings::m_Diameter),
    Text("Pixel", &CAppSettings::m_Pixel),
    Int("CamBatLimit", &CAppSettings::m_CamBatLimit, 11),
    Int("PCBatLimit", &CAppSettings::m_PCBatLimit, 20),
    Int("CamSpaceLimit", &CAppSettings::m_CamSpaceLimit, 100),
    Int("FocusAidStackSize", &CAppSettings::m_FocusAidStackSize, 5),
    Int("BahtinovAidStackSize", &CAppSettings::m_BahtinovAidStackSize, 5),
    Text("BulbSec", &CAppSettings::m_BulbSec),
    Int("AdvancedFlatBias", &CAppSettings::m_AdvancedFlatBias, 0),
    Int("WheelAdjustFocuser", &CAppSettings::m_WheelAdjustFocuser, 1),
    Int("HideAutoStar", &CAppSettings::m_HideAutoStar, 1),
    Int("HideFocuser", &CAppSettings::m_HideFocuser, 0),
    Int("HideWheel", &CAppSettings::m_HideWheel, 0),
    Int("HideEffects", &CAppSettings::m_HideEffects, 0),
    Int("HideImgBrowser", &CAppSettings::m_HideImgBrowser, 0),
    Int("HideObjCalc", &CAppSettings::m_HideObjCalc, 0),
    Text("PlanetaryLV", &CAppSettings::m_PlanetaryLV, "100"),
    Text("PlanetaryVideo", &CAppSettings::m_PlanetaryVideo, "60"),
};
// A new setting needs its row in kKeys, its index in kReadOrder and a higher kKeyCount; the two
// asserts stop the build when one of the lengths is forgotten.
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == CProfileSettings::kKeyCount);

// The reader takes the same order except that MainPrefix (written 7th) comes after Histogram and
// Window. The order has no effect on the values; it is kept as the program has always read them.
const int kReadOrder[] = {0,  1,  2,  3,  4,  5,  7,  8,  6,  9,  10, 11, 12, 13, 14,
                          15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                          30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42};
// Only the length is checked. Each index from 0 to 42 must appear once, since a repeated one would
// push out another, whose field Load would then never fill.
static_assert(sizeof(kReadOrder) / sizeof(kReadOrder[0]) == CProfileSettings::kKeyCount);

// Added to a stored calibration so that small negative offsets become positive numbers in the
// file: -0.5 is written as 9500.
constexpr int kCalibrationZero = 10000;

void LoadKey(const ProfileKey& key, CAppSettings& settings, const CProfile& profile)
{
    const char* section = CProfileSettings::kSection;
    switch (key.coding) {
    case Coding::Int:
        // The cast turns the profile's unsigned result back into a signed number, so a stored
        // negative value arrives as negative.
        settings.*key.intField = static_cast<int>(profile.GetInt(section, key.key, key.intDefault));
        break;
    case Coding::Text:
        settings.*key.textField = profile.GetString(section, key.key, key.textDefault);
        break;
    case Coding::Calibration:
        settings.*key.floatField = CProfileSettings::DecodeCalibration(
            static_cast<int>(profile.GetInt(section, key.key, key.intDefault)));
        break;
    case Coding::DriftSeconds:
        settings.*key.floatField =
            CProfileSettings::DecodeDriftSeconds(profile.GetInt(section, key.key, key.intDefault));
        break;
    }
}

bool SaveKey(const ProfileKey& key, const CAppSettings& settings, const CProfile& profile)
{
    const char* section = CProfileSettings::kSection;
    switch (key.coding) {
    case Coding::Int:
        return profile.WriteInt(section, key.key, settings.*key.intField);
    case Coding::Text:
        return profile.WriteString(section, key.key, settings.*key.textField);
    case Coding::Calibration:
        return profile.WriteInt(section, key.key, CProfileSettings::EncodeCalibration(settings.*key.floatField));
    case Coding::DriftSeconds:
        return profile.WriteInt(section, key.key, CProfileSettings::EncodeDriftSeconds(settings.*key.floatField));
    }
    // Reached only by a coding without a case above; it counts as a failed write, so Save returns
    // false.
    return false;
}
}  // namespace

// Fields outside the table keep their values. Apart from the stack size limited at the end,
// numbers are taken as the file gives them, with no range check here.
void CProfileSettings::Load(CAppSettings& settings, const CProfile& profile)
{
    for (int index : kReadOrder)
        LoadKey(kKeys[index], settings, profile);
    // The focus aid sizes its frame ring from this value; a stored 0 or a negative number would give
    // it no slot to write into.
    settings.m_FocusAidStackSize = std::clamp(settings.m_FocusAidStackSize, kFocusAidStackMin, kFocusAidStackMax);
}

bool CProfileSettings::Save(const CAppSettings& settings, const CProfile& profile)
{
    bool allWritten = true;
    // SaveKey stands left of && on purpose: with the operands swapped, the first failure would
    // short-circuit the remaining writes.
    for (const ProfileKey& key : kKeys)
        allWritten = SaveKey(key, settings, profile) && allWritten;
    return allWritten;
}

// Counts from 0 in the order of kKeys, so 6 gives "MainPrefix"; a negative index, or 43 and above,
// gives null.
const char* CProfileSettings::KeyName(int index)
{
    return index >= 0 && index < kKeyCount ? kKeys[index].key : nullptr;
}

// 0.7f times 1000 rounds to 700 and is stored as 10700. The sum is formed in long long because
// adding 10000 to a number near the int limit would overflow; ClampToInt then brings it back into
// range.
int CProfileSettings::EncodeCalibration(float value)
{
    // Rounded, not cut: 0.7f is 0.69999999 and must not come back as 0.699.
    return ClampToInt(kCalibrationZero + static_cast<long long>(TruncateToInt(std::round(1000.0 * value))));
}

// The reverse of EncodeCalibration: 10700 gives 0.7 and 9500 gives -0.5. The test for 0 comes
// first because 0 is also the default of a missing key, which the formula would otherwise turn
// into -10.0.
float CProfileSettings::DecodeCalibration(int stored)
{
    return stored == 0 ? 0.0f : static_cast<float>((stored - static_cast<double>(kCalibrationZero)) / 1000.0);
}

// Halves round away from zero: 120.4 is stored as 120 and 120.5 as 121, so fractions of a second
// do not survive a save and load.
int CProfileSettings::EncodeDriftSeconds(float value)
{
    return TruncateToInt(std::round(static_cast<double>(value)));
}

float CProfileSettings::DecodeDriftSeconds(UINT stored)
{
    return static_cast<float>(stored);
}
