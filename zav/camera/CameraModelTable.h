#pragma once
// The built-in table of supported camera bodies (one row per body, row 0 standing for the ASCOM CCD
// camera), the white-balance names and which white balances each body offers, and the lookups by the
// normalised model name.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct CameraModelInfo {
    const char* displayName;
    const char* key;                // normalised model name the body must match
    double sensorWidthMm;
    double sensorHeightMm;
    int32_t widthPixels;
    int32_t heightPixels;
    const char* marketName1;        // other names of the same body, "" when none
    const char* marketName2;
    int32_t generation;             // processor generation 0 to 5
    const char* marketName3;
    int32_t mirrorLockFunction;     // custom function holding mirror lock-up; negative: read only; 0 none
    int32_t rawTempIndex;           // sensor-temperature byte in the raw camera information, -1 none
    int32_t movieDial;              // movie recording needs the dial at M (1), at movie (-1), no check (0)
    int32_t liveView;
    int32_t bDial;                  // long exposures with the mode dial at B
    double pixelSizeUm;
};

constexpr int kCameraModelCount = 38;
extern const CameraModelInfo CameraModelTable[kCameraModelCount];

constexpr int kWhiteBalanceCodes = 22;
// Indexed by the SDK's white-balance code; empty where the code has no name.
extern const char* const WhiteBalanceNames[kWhiteBalanceCodes];

struct WhiteBalanceRow {
    const char* displayName;        // as in CameraModelTable
    uint8_t offered[kWhiteBalanceCodes];
};
constexpr int kWhiteBalanceRows = 33;
extern const WhiteBalanceRow WhiteBalanceTable[kWhiteBalanceRows];

// The key under which a body is searched, from the SDK's device description.
std::string NormalizeCameraModelName(const std::string& description);
// The row whose key matches, then the first, second and third market names in turn; -1 when none.
int FindCameraModel(const std::string& key);
int GetDigicGeneration(const std::string& key);         // -1 when not found
int GetMirrorLockFunction(const std::string& key);      // 0 when not found
// The white balances a body offers, as {name, SDK code}, in code order; empty for a row without an
// entry in WhiteBalanceTable (and for -1).
std::vector<std::pair<std::string, int32_t>> GetWhiteBalanceChoices(int row);
