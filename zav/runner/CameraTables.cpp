/*
 * Holds the camera's value tables and finds rows in them by linear scan. The ISO, shutter and
 * aperture tables close with an end row whose code matches no real row; it stops the scan and is
 * also the result of a failed search, so callers test its code instead of a null. The returned
 * references point into static tables and stay valid. The quality table has no end row and is
 * reached by a checked index.
 */
#include "CameraTables.h"

#include <cmath>
#include <cstring>

// Rows must stay in ascending ISO order, because FindIsoCode stops at the first larger number. The
// end row must stay last, since the scans look no further.
const IsoRow IsoTable[kIsoRows + 1] = {
    {0x00, "Auto", 0},      {0x28, "6", 6},         {0x30, "12", 12},       {0x38, "25", 25},
    {0x40, "50", 50},       {0x48, "100", 100},     {0x4B, "125", 125},     {0x4D, "160", 160},
    {0x50, "200", 200},     {0x53, "250", 250},     {0x55, "320", 320},     {0x58, "400", 400},
    {0x5B, "500", 500},     {0x5D, "640", 640},     {0x60, "800", 800},     {0x63, "1000", 1000},
    {0x65, "1250", 1250},   {0x68, "1600", 1600},   {0x6B, "2000", 2000},   {0x6D, "2500", 2500},
    {0x70, "3200", 3200},   {0x78, "6400", 6400},   {0x80, "12800", 12800}, {0x88, "25600", 25600},
    {-1, "unknown", -1},
};

// Where two codes share a text, each names the other as its twin. A search by text or seconds
// returns the earlier one: 20 seconds gives 0x14, and 0x15 is reached through the twin. Reordering
// such a pair changes which code is found.
const ShutterSpeedRow ShutterSpeedTable[kShutterSpeedRows + 1] = {
    {0x0C, "Bulb", -2, 0, 0},     {0x10, "30\"", 30, 0, 0},     {0x13, "25\"", 25, 0, 0},
    {0x14, "20\"", 20, 0x15, 0},  {0x15, "20\"", 20, 0x14, 0},  {0x18, "15\"", 15, 0, 0},
    {0x1B, "13\"", 13, 0, 0},     {0x1C, "10\"", 10, 0x1D, 0},  {0x1D, "10\"", 10, 0x1C, 0},
    {0x20, "8\"", 8, 0, 0},       {0x23, "6\"", 6, 0x24, 0},    {0x24, "6\"", 6, 0x23, 0},
    {0x25, "5\"", 5, 0, 0},       {0x28, "4\"", 4, 0, 0},       {0x2B, "3\"2", 3.2, 0, 0},
    {0x2C, "3\"", 3, 0, 0},       {0x2D, "2\"5", 2.5, 0, 0},    {0x30, "2\"", 2, 0, 0},
    {0x33, "1\"6", 1.6, 0, 0},    {0x34, "1\"5", 1.5, 0, 0},    {0x35, "1\"3", 1.3, 0, 0},
    {0x38, "1\"", 1, 0, 0},       {0x3B, "0\"8", 0.8, 0, 0},    {0x3C, "0\"7", 0.7, 0, 0},
    {0x3D, "0\"6", 0.6, 0, 0},    {0x40, "0\"5", 0.5, 0, 0},    {0x43, "0\"4", 0.4, 0, 0},
    {0x44, "0\"3", 0.3, 0x45, 0}, {0x45, "0\"3", 0.3, 0x44, 0}, {0x48, "1/4", 0.25, 0, 0},
    {0x4B, "1/5", 0.2, 0, 0},     {0x4C, "1/6", 0.167, 0x4D, 0}, {0x4D, "1/6", 0.167, 0x4C, 0},
    {0x50, "1/8", 0.125, 0, 0},   {0x53, "1/10", 0.1, 0x54, 0}, {0x54, "1/10", 0.1, 0x53, 0},
    {0x55, "1/13", 0.077, 0, 0},  {0x58, "1/15", 0.067, 0, 0},  {0x5B, "1/20", 0.05, 0x5C, 0},
    {0x5C, "1/20", 0.05, 0x5B, 0}, {0x5D, "1/25", 0.04, 0, 0},  {0x60, "1/30", -1, 0, 0},
    {0x63, "1/40", -1, 0, 0},     {0x64, "1/45", -1, 0, 0},     {0x65, "1/50", -1, 0, 0},
    {0x68, "1/60", -1, 0, 0},     {0x6B, "1/80", -1, 0, 0},     {0x6C, "1/90", -1, 0, 0},
    {0x6D, "1/100", -1, 0, 0},    {0x70, "1/125", -1, 0, 0},    {0x73, "1/160", -1, 0, 0},
    {0x74, "1/180", -1, 0, 0},    {0x75, "1/200", -1, 0, 0},    {0x78, "1/250", -1, 0, 0},
    {0x7B, "1/320", -1, 0, 0},    {0x7C, "1/350", -1, 0, 0},    {0x7D, "1/400", -1, 0, 0},
    {0x80, "1/500", -1, 0, 0},    {0x83, "1/640", -1, 0, 0},    {0x84, "1/750", -1, 0, 0},
    {0x85, "1/800", -1, 0, 0},    {0x88, "1/1000", -1, 0, 0},   {0x8B, "1/1250", -1, 0, 0},
    {0x8C, "1/1500", -1, 0, 0},   {0x8D, "1/1600", -1, 0, 0},   {0x90, "1/2000", -1, 0, 0},
    {0x93, "1/2500", -1, 0, 0},   {0x94, "1/3000", -1, 0, 0},   {0x95, "1/3200", -1, 0, 0},
    {0x98, "1/4000", -1, 0, 0},   {0x9B, "1/5000", -1, 0, 0},   {0x9C, "1/6000", -1, 0, 0},
    {0x9D, "1/6400", -1, 0, 0},   {0xA0, "1/8000", -1, 0, 0},   {-1, "unknown", -1, 0, 0},
};

// A row's number is its index plus one, so the order here is part of what stored plan steps mean.
const ImageQualityRow ImageQualityTable[kImageQualityRows] = {
    {1, "R+L", 0x00640013, 0x00240013}, {2, "L", 0x0013FF0F, 0x00130000},
    {3, "M", 0x0113FF0F, 0x01130000},   {4, "S", 0x0213FF0F, 0x02130000},
    {5, "Raw", 0x0064FF0F, 0x00240000}, {6, "R1L", 0x01640013, 0xFFFFFFFF},
    {7, "R2L", 0x02640013, 0xFFFFFFFF},
};

// Some neighbouring codes share a text, such as 0x0C and 0x0D with "1.2", so a text does not
// identify a code.
const ApertureRow ApertureTable[kApertureRows + 1] = {
    {0x08, "1"},   {0x0B, "1.1"}, {0x0C, "1.2"}, {0x0D, "1.2"}, {0x10, "1.4"}, {0x13, "1.6"},
    {0x14, "1.8"}, {0x15, "1.8"}, {0x18, "2"},   {0x1B, "2.2"}, {0x1C, "2.5"}, {0x1D, "2.5"},
    {0x20, "2.8"}, {0x23, "3.2"}, {0x24, "3.5"}, {0x25, "3.5"}, {0x28, "4"},   {0x2B, "4.5"},
    {0x2C, "4.5"}, {0x2D, "5.0"}, {0x30, "5.6"}, {0x33, "6.3"}, {0x34, "6.7"}, {0x35, "7.1"},
    {0x38, "8"},   {0x3B, "9"},   {0x3C, "9.5"}, {0x3D, "10"},  {0x40, "11"},  {0x43, "13"},
    {0x44, "13"},  {0x45, "14"},  {0x48, "16"},  {0x4B, "18"},  {0x4C, "19"},  {0x4D, "20"},
    {0x50, "22"},  {0x53, "25"},  {0x54, "27"},  {0x55, "29"},  {0x58, "32"},  {0x5B, "36"},
    {0x5C, "38"},  {0x5D, "40"},  {0x60, "45"},  {0x63, "51"},  {0x64, "54"},  {0x65, "57"},
    {0x68, "64"},  {0x6B, "72"},  {0x6C, "76"},  {0x6D, "80"},  {0x70, "91"},  {0xFFFFFFFF, "N/A"},
};

// For 300 the scan passes 250 and stops at 320, giving 0x53; for 30000 it runs to the end row and
// gives 0x88. Values from 0 to 5 give the code of "Auto".
int FindIsoCode(int iso)
{
    int code = -1;
    // The end row's ISO of -1 is below any valid input, so the code test is what stops the scan
    // there.
    for (int i = 0; IsoTable[i].code != -1 && IsoTable[i].iso <= iso; ++i)
        code = IsoTable[i].code;
    return code;
}

const IsoRow& IsoRowByCode(int32_t code)
{
    // Code 0 is a real row, "Auto"; only -1 marks the end.
    int i = 0;
    while (IsoTable[i].code != -1 && IsoTable[i].code != code)
        ++i;
    return IsoTable[i];
}

const ShutterSpeedRow& ShutterSpeedRowByCode(int32_t code)
{
    int i = 0;
    while (ShutterSpeedTable[i].code != -1 && ShutterSpeedTable[i].code != code)
        ++i;
    return ShutterSpeedTable[i];
}

const ApertureRow& ApertureRowByCode(uint32_t code)
{
    // The codes are unsigned here, so the end mark is 0xFFFFFFFF instead of -1.
    int i = 0;
    while (ApertureTable[i].code != 0xFFFFFFFF && ApertureTable[i].code != code)
        ++i;
    return ApertureTable[i];
}

const ShutterSpeedRow& ShutterSpeedRowByText(const char* text)
{
    // The text must not be null, as strcmp reads it, and it must use the table's notation: "1/4"
    // is found, "0.25" ends at the end row.
    int i = 0;
    while (ShutterSpeedTable[i].code != -1 && std::strcmp(ShutterSpeedTable[i].text, text) != 0)
        ++i;
    return ShutterSpeedTable[i];
}

const ShutterSpeedRow& ShutterSpeedRowBySeconds(float seconds)
{
    // The first row in tolerance wins, not the nearest: 0.07 gives 1/13 (0.077) although 1/15
    // (0.067) is closer. The markers match as well, so -2 finds Bulb and -1 finds 1/30, the first
    // row that carries it.
    int i = 0;
    // Written as a negated less-than so that a NaN, which fails every comparison, runs on to the
    // end row.
    while (ShutterSpeedTable[i].code != -1 && !(std::fabs(ShutterSpeedTable[i].seconds - seconds) < 0.01))
        ++i;
    return ShutterSpeedTable[i];
}

uint32_t ImageQualityCode(int row, bool legacy)
{
    // An index outside the table falls back to row 0, "R+L".
    if (row < 0 || row >= kImageQualityRows)
        row = 0;
    // The mark for a missing legacy quality is returned as it stands: index 5 with legacy set
    // gives 0xFFFFFFFF, which the caller must not take for a real code.
    return legacy ? ImageQualityTable[row].legacyCode : ImageQualityTable[row].code;
}
