#pragma once
// The camera value tables the plan runner and the camera panel share: ISO, shutter speed, image quality
// and aperture, each a row per SDK code in the order the lookups scan them, ended by an end row.
#include <cstdint>

struct IsoRow {
    int32_t code;
    const char* text;
    int32_t iso;
};
constexpr int kIsoRows = 24;
extern const IsoRow IsoTable[kIsoRows + 1];

// Texts use the camera's notation: a double quote after digits stands for seconds, between digits
// for the decimal point of seconds. Seconds: -2 Bulb, -1 for 1/30 s and faster. The twin is the
// same speed in the other stop scale (third and half stops), 0 when there is none.
struct ShutterSpeedRow {
    int32_t code;
    const char* text;
    double seconds;
    int32_t twin;
    int32_t unused;
};
constexpr int kShutterSpeedRows = 74;
extern const ShutterSpeedRow ShutterSpeedTable[kShutterSpeedRows + 1];
constexpr int32_t kTvBulb = 0x0C;

// Plan steps store the 1-based row number; the selector carries the 0-based index. A legacy code of
// 0xFFFFFFFF: the quality does not exist on legacy bodies.
struct ImageQualityRow {
    int number;
    const char* label;
    uint32_t code;
    uint32_t legacyCode;
};
constexpr int kImageQualityRows = 7;
extern const ImageQualityRow ImageQualityTable[kImageQualityRows];

struct ApertureRow {
    uint32_t code;
    const char* text;
};
constexpr int kApertureRows = 53;
extern const ApertureRow ApertureTable[kApertureRows + 1];

// The code of the last ISO row whose number is not above `iso`; -1 for a negative value.
int FindIsoCode(int iso);
// The first row with this code; the end row when none has it.
const IsoRow& IsoRowByCode(int32_t code);
const ShutterSpeedRow& ShutterSpeedRowByCode(int32_t code);
const ApertureRow& ApertureRowByCode(uint32_t code);
// The first row whose text is exactly `text`, or the end row.
const ShutterSpeedRow& ShutterSpeedRowByText(const char* text);
// The first row whose seconds lie within 0.01 of `seconds`, or the end row.
const ShutterSpeedRow& ShutterSpeedRowBySeconds(float seconds);
// The code of the 0-based quality row for the body kind.
uint32_t ImageQualityCode(int row, bool legacy);
