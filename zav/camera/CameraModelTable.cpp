/*
 * Describes the supported camera bodies and finds them by name. NormalizeCameraModelName reduces a
 * camera's description to a short key, FindCameraModel turns the key into a row of
 * CameraModelTable, and the other lookups read from that row. White-balance choices sit in a
 * second table, joined to the first by display name. All tables are constant, so lookups share no
 * changing state.
 */
#include "CameraModelTable.h"
#include "TextEdits.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// The row number is the body's identity for GetWhiteBalanceChoices, so a number kept by a caller
// stops fitting when rows are moved. Keys are compared whole, so "5d" and "5d ii" do not get in
// each other's way whatever their order.
const CameraModelInfo CameraModelTable[kCameraModelCount] = {
    {"CCD Camera", "CCD", 17.96, 13.52, 3448, 2504, "", "", 0, "", 0, -1, 0, 0, 0, 5.4},
    {"10D", "10d", 22.7, 15.1, 3072, 2048, "", "", 1, "", 0, -1, 0, 0, 1, 7.4},
    {"20Da", "20da", 22.5, 15.0, 3520, 2344, "", "", 2, "", -12, -1, 0, 0, 1, 6.4},
    {"20D", "20d", 22.5, 15.0, 3520, 2344, "", "", 2, "", -12, -1, 0, 0, 1, 6.4},
    {"30D", "30d", 22.5, 15.0, 3504, 2336, "", "", 2, "", -12, -1, 0, 0, 1, 6.4},
    {"40D", "40d", 22.2, 14.8, 3888, 2592, "", "", 3, "", 1551, 24, 0, 1, 1, 5.7},
    {"50D", "50d", 22.3, 14.9, 4752, 3168, "", "", 4, "", 1551, 25, 0, 1, 1, 4.7},
    {"60Da", "60da", 22.3, 14.9, 5184, 3456, "", "", 4, "", 1551, 25, 1, 1, 1, 4.3},
    {"60D", "60d", 22.3, 14.9, 5184, 3456, "", "", 4, "", 1551, 25, 1, 1, 1, 4.3},
    {"100D", "100d", 22.3, 14.9, 5184, 3456, "rebel sl1", "kiss x7", 5, "", 1551, 27, 1, 1, 0, 4.3},
    {"300D", "300d", 22.7, 15.1, 3072, 2048, "rebel", "kiss", 0, "", 0, -1, 0, 0, 0, 7.4},
    {"350D", "350d", 22.2, 14.8, 3456, 2304, "rebel xt", "kiss n", 2, "kiss n rebel xt 350d", -7, -1, 0, 0, 0, 6.4},
    {"400D", "400d", 22.2, 14.8, 3888, 2592, "rebel xti", "kiss x", 2, "", -7, -1, 0, 0, 0, 5.7},
    {"450D", "450d", 22.2, 14.8, 4272, 2848, "rebel xsi", "kiss x2", 3, "", 1551, 24, 0, 1, 0, 5.2},
    {"500D", "500d", 22.3, 14.9, 4752, 3168, "rebel t1i", "kiss x3", 4, "", -1551, 25, -1, 1, 0, 4.7},
    {"550D", "550d", 22.3, 14.9, 5184, 3456, "rebel t2i", "kiss x4", 4, "", 1551, 25, 1, 1, 0, 4.3},
    {"600D", "600d", 22.3, 14.9, 5184, 3456, "rebel t3i", "kiss x5", 4, "", 1551, 25, 1, 1, 0, 4.3},
    {"650D", "650d", 22.3, 14.9, 5184, 3456, "rebel t4i", "kiss x6", 5, "", 1551, 27, 1, 1, 0, 4.3},
    {"700D", "700d", 22.3, 14.9, 5184, 3456, "rebel t5i", "kiss x7i", 5, "", 1551, 27, 1, 1, 0, 4.3},
    {"1000D", "1000d", 22.2, 14.8, 3888, 2592, "rebel xs", "kiss f", 3, "", 1551, 24, 0, 1, 0, 5.7},
    {"1100D", "1100d", 22.2, 14.7, 4272, 2848, "rebel t3", "kiss x50", 4, "", 0, 25, 1, 1, 0, 5.2},
    {"5D Mark III", "5d iii", 36.0, 24.0, 5760, 3840, "", "", 5, "", 0, 27, 1, 1, 1, 6.25},
    {"5D Mark II", "5d ii", 35.8, 23.9, 5616, 3744, "", "", 4, "", 1551, 25, 1, 1, 1, 6.4},
    {"5D", "5d", 35.8, 23.9, 4368, 2912, "", "", 2, "", -12, 23, 0, 0, 1, 8.2},
    {"6D", "6d", 36.0, 24.0, 5472, 3648, "", "", 5, "", 0, 27, 1, 1, 1, 6.25},
    {"7D", "7d", 22.3, 14.9, 5184, 3456, "", "", 4, "", 1551, 25, 1, 1, 1, 4.3},
    {"1Ds Mark III", "1ds iii", 36.0, 24.0, 5616, 3744, "", "", 3, "", 1551, 24, 0, 1, 1, 6.4},
    {"1Ds Mark II", "1ds ii", 36.0, 22.0, 4992, 3328, "", "", 2, "", -12, -1, 0, 0, 1, 7.2},
    {"1Ds", "1ds", 35.8, 23.8, 4064, 2704, "", "", 1, "", -12, -1, 0, 0, 1, 8.8},
    {"1D X", "1d x", 36.0, 24.0, 5184, 3456, "", "", 5, "", 1551, 27, 1, 1, 1, 6.95},
    {"1D C", "1d C", 36.0, 24.0, 5184, 3456, "", "", 5, "", 1551, 27, 1, 1, 1, 6.95},
    {"1D Mark IV", "1d iv", 27.9, 18.6, 4896, 3264, "", "", 4, "", 1551, 25, 1, 1, 1, 5.7},
    {"1D Mark III", "1d iii", 28.1, 18.7, 3888, 2592, "", "", 3, "", 1551, 24, 0, 1, 1, 7.2},
    {"1D Mark II N", "1d ii n", 28.7, 19.1, 3504, 2336, "", "", 2, "", -12, -1, 0, 0, 1, 8.2},
    {"1D Mark II", "1d ii", 28.7, 19.1, 3504, 2336, "", "", 2, "", -12, -1, 0, 0, 1, 8.2},
    {"1D", "1d", 28.7, 19.1, 2464, 1648, "", "", 1, "", -12, -1, 0, 0, 1, 10.8},
    {"D30", "d30", 22.7, 15.1, 2160, 1440, "", "", 0, "", 0, -1, 0, 0, 0, 9.9},
    {"D60", "d60", 22.7, 15.1, 3072, 2048, "", "", 0, "", 0, -1, 0, 0, 0, 7.4},
};

// The position is the white-balance code, so an entry cannot be moved or dropped: "Shade" must
// stay at 8. Codes 7, 13, 14 and 17 are offered by none of the sets below but still need their
// place.
const char* const WhiteBalanceNames[kWhiteBalanceCodes] = {
    "Auto", "Daylight", "Cloudy", "Tungsten", "Fluorescent", "Flash", "Manual", "", "Shade", "Temperature",
    "PC-1", "PC-2", "PC-3", "", "", "Manual 2", "Manual 3", "", "Manual 4", "Manual 5", "PC-4", "PC-5"};

namespace {

// The code sets the bodies share, by white-balance code 0 to 21.
#define WB_BASIC 1, 1, 1, 1, 1, 1, 1
// WB_BASIC fills codes 0 to 6, and the values after it go on from code 7. Codes left out at the
// end become 0, not offered; this set therefore holds 0 to 6 and 9.
constexpr uint8_t kWbBasicTemperature[kWhiteBalanceCodes] = {WB_BASIC, 0, 0, 1};
constexpr uint8_t kWbShadeTemperature[kWhiteBalanceCodes] = {WB_BASIC, 0, 1, 1};
constexpr uint8_t kWbShade[kWhiteBalanceCodes] = {WB_BASIC, 0, 1};
// Offers 0 to 6, 8 to 12, 15, 16 and 18 to 21.
constexpr uint8_t kWbProfessional[kWhiteBalanceCodes] = {WB_BASIC, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 1, 1, 1, 1};
// Like the set above but without the codes 15, 16, 18 and 19.
constexpr uint8_t kWbProfessionalEarly[kWhiteBalanceCodes] = {WB_BASIC, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1};
#undef WB_BASIC

// Taking the array by reference with its size makes a set of another length a compile error. The
// codes are copied one by one because an array cannot initialize an array member.
constexpr WhiteBalanceRow Row(const char* name, const uint8_t (&codes)[kWhiteBalanceCodes])
{
    WhiteBalanceRow row{name, {}};
    for (int i = 0; i < kWhiteBalanceCodes; ++i)
        row.offered[i] = codes[i];
    return row;
}

constexpr uint8_t kWbNone[kWhiteBalanceCodes] = {};

}  // namespace

// Names must equal the displayName of a CameraModelTable row to the letter; a misspelt one is
// never found, and the body then has no choices. Row order does not matter as long as each name
// occurs once.
const WhiteBalanceRow WhiteBalanceTable[kWhiteBalanceRows] = {
    Row("10D", kWbBasicTemperature), Row("300D", kWbBasicTemperature),
    Row("20Da", kWbShadeTemperature), Row("20D", kWbShadeTemperature), Row("30D", kWbShadeTemperature),
    Row("40D", kWbShadeTemperature), Row("50D", kWbShadeTemperature), Row("60D", kWbShadeTemperature),
    Row("5D Mark II", kWbShadeTemperature), Row("5D", kWbShadeTemperature), Row("6D", kWbShadeTemperature),
    Row("7D", kWbShadeTemperature), Row("1Ds Mark II", kWbShadeTemperature), Row("1Ds", kWbShadeTemperature),
    Row("1D Mark II N", kWbShadeTemperature), Row("1D Mark II", kWbShadeTemperature), Row("1D", kWbShadeTemperature),
    Row("350D", kWbShade), Row("400D", kWbShade), Row("450D", kWbShade), Row("500D", kWbShade),
    Row("550D", kWbShade), Row("600D", kWbShade), Row("650D", kWbShade), Row("1000D", kWbShade),
    Row("1100D", kWbShade),
    Row("1Ds Mark III", kWbProfessional), Row("1D X", kWbProfessional), Row("1D C", kWbProfessional),
    Row("1D Mark IV", kWbProfessional),
    Row("1D Mark III", kWbProfessionalEarly),
    Row("D30", kWbNone), Row("D60", kWbNone),
};

namespace {

// The four passes of a lookup: the key column, then the three market-name columns.
const char* Column(const CameraModelInfo& row, int pass)
{
    switch (pass) {
    case 0: return row.key;
    case 1: return row.marketName1;
    case 2: return row.marketName2;
    default: return row.marketName3;
    }
}

}  // namespace

// "Canon EOS 5D Mark III" loses its noise words, leaving "  5d  iii"; joining double spaces and
// trimming the ends gives "5d iii", the key of that body. Text that consists only of noise gives
// an empty string.
std::string NormalizeCameraModelName(const std::string& description)
{
    std::string name = ToLower(description);
    // Underscores become spaces first, so that "5D_Mark_II" ends up with the same single space as
    // "5D Mark II".
    ReplaceAll(name, "_", " ");
    for (const char* noise : {"canon", "digital", "eos", "mk", "mark", "-"})
        ReplaceAll(name, noise, "");
    // Comes after the noise words, because taking one out of the middle leaves the spaces from
    // both its sides.
    ReplaceAll(name, "  ", " ");
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// Goes through all rows for one column before trying the next, so a key match in a late row beats
// a market name in an early one. Within a column the first row wins. "rebel xt" is no key and is
// found through a market name, in the row of the 350D. The comparison is case-sensitive, so
// callers pass a normalized name.
int FindCameraModel(const std::string& key)
{
    for (int pass = 0; pass < 4; ++pass)
        for (int row = 0; row < kCameraModelCount; ++row)
            if (key == Column(CameraModelTable[row], pass))
                return row;
    return -1;
}

// Gives -1 for an unknown key, while 0 is a value the table itself uses.
int GetDigicGeneration(const std::string& key)
{
    const int row = FindCameraModel(key);
    return row < 0 ? -1 : CameraModelTable[row].generation;
}

// An unknown key gives 0 here, not -1, so a negative result is no sign of a miss.
int GetMirrorLockFunction(const std::string& key)
{
    const int row = FindCameraModel(key);
    return row < 0 ? 0 : CameraModelTable[row].mirrorLockFunction;
}

// Returns pairs of name and code in rising code order. The 350D gets eight, from "Auto" with 0 to
// "Flash" and "Manual", then "Shade" with 8. The code has to travel with the name because gaps
// make it differ from the position in the list.
std::vector<std::pair<std::string, int32_t>> GetWhiteBalanceChoices(int row)
{
    std::vector<std::pair<std::string, int32_t>> choices;
    // Covers the -1 of FindCameraModel, so its result can be passed in without a check.
    if (row < 0 || row >= kCameraModelCount)
        return choices;
    // A body without an entry ends the loop with an empty list, the same answer as for D30 and
    // D60, whose set offers nothing.
    for (const WhiteBalanceRow& entry : WhiteBalanceTable) {
        if (strcmp(entry.displayName, CameraModelTable[row].displayName) != 0)
            continue;
        for (int code = 0; code < kWhiteBalanceCodes; ++code)
            if (entry.offered[code])
                choices.emplace_back(WhiteBalanceNames[code], code);
        break;
    }
    return choices;
}
