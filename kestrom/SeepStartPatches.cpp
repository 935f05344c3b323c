/*
 * Converts the host's clock, site and declination into bytes and stores them in the EEPROM image
 * at offsets that depend on the firmware flags. applySeepStartPatches() picks the layout, writes
 * site and declination only when they are pending, and writes the clock on every call. The helpers
 * change the image in memory through seep.at() and report what they stored to the log.
 */
#include "SeepStartPatches.h"

#include "DebugLog.h"
#include "FirmwareInfo.h"
#include "SerialEeprom.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

namespace {

// Offsets into the image for the two layouts outside the older family, whose offsets stand
// directly in the functions that use them.
struct Layout {
    int declination;  // first of four bytes, or -1
    int secondSite;   // first of four bytes; the first group follows it
    int zone;
    int daylight;
    int time;         // hour, minute, second, month, day, year
};

// In layout A the clock takes 325 to 330, just before zone and daylight; the second site group
// takes 337 to 340 and the first 341 to 344.
const Layout kLayoutA = {122, 337, 331, 332, 325};
const Layout kLayoutB = {17, 160, 154, 155, 148};

void log(DebugLog* log, const char* format, ...) __attribute__((format(printf, 2, 3)));
void log(DebugLog* log, const char* format, ...)
{
    if (!log || !log->isOn(0))
        return;
    va_list arguments;
    va_start(arguments, format);
    log->writeV(false, 0, format, arguments);
    va_end(arguments);
}

void writeFour(SerialEeprom& seep, int first, const uint8_t bytes[4], DebugLog* logger)
{
    for (int i = 0; i < 4; ++i)
        seep.at(first + i) = bytes[i];
    log(logger, ">>>overriding [%d-%d] with 0x%02x, 0x%02x, 0x%02x, 0x%02x\r\n", first, first + 3, bytes[0],
        bytes[1], bytes[2], bytes[3]);
}

// Scales an angle so that a full turn is 65536: 30 degrees 15 minutes gives 30.25 / 360 * 65536 =
// 5506.8, cut to 5506. The fraction is cut before the sign is applied, so both signs have the same
// magnitude. 180 degrees gives 32768, which becomes -32768 with either sign.
int16_t familySiteValue(int degrees, int minutes, bool negate)
{
    const int value = static_cast<int>((degrees + minutes / 60.0) / 360.0 * 65536.0);
    return static_cast<int16_t>(negate ? -value : value);
}

void writeFamilySite(SerialEeprom& seep, const PendingSite& site, DebugLog* logger)
{
    // The two sign flags work in opposite senses: the first group is negated when its flag is set,
    // the second when its flag is clear. Seconds are not used, and one step of the result is about
    // 20 arc seconds.
    const int* v = site.values;
    const int16_t first = familySiteValue(v[0], v[1], v[3] != 0);
    const int16_t second = familySiteValue(v[4], v[5], v[7] == 0);
    // High byte first: -5506 is 0xEA7E, so 0xE2 gets 0xEA and 0xE3 gets 0x7E.
    seep.at(0xE2) = static_cast<uint8_t>(static_cast<uint16_t>(first) >> 8);
    seep.at(0xE3) = static_cast<uint8_t>(first);
    log(logger, ">>>overriding 0xe2/0xe3 with 0x%02x/0x%02x\r\n", seep.at(0xE2), seep.at(0xE3));
    seep.at(0xE0) = static_cast<uint8_t>(static_cast<uint16_t>(second) >> 8);
    seep.at(0xE1) = static_cast<uint8_t>(second);
    log(logger, ">>>overriding 0xe0/0xe1 with 0x%02x/0x%02x\r\n", seep.at(0xE0), seep.at(0xE1));
}

void writeLayoutSite(SerialEeprom& seep, const Layout& layout, const PendingSite& site, DebugLog* logger)
{
    const int* v = site.values;
    // Each group is sign flag, degrees, minutes, seconds; the second group takes the lower offsets.
    const uint8_t first[4] = {uint8_t(v[3]), uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2])};
    const uint8_t second[4] = {uint8_t(v[7]), uint8_t(v[4]), uint8_t(v[5]), uint8_t(v[6])};
    writeFour(seep, layout.secondSite + 4, first, logger);
    writeFour(seep, layout.secondSite, second, logger);
}

void writeDeclination(SerialEeprom& seep, const Layout& layout, float radians, DebugLog* logger)
{
    // The bit pattern of the float is split by shifts, so the most significant byte comes first
    // whatever the host's byte order: 1.0 becomes 3F 80 00 00.
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof radians);
    std::memcpy(&bits, &radians, sizeof bits);
    const uint8_t bytes[4] = {uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits)};
    writeFour(seep, layout.declination, bytes, logger);
}

void writeClock(SerialEeprom& seep, bool family, const Layout& layout, const HostClock& clock, DebugLog* logger)
{
    // The bias counts west as positive and is cut to whole hours. A bias of 300 gives 5 for the
    // older family and -5, stored as 0xFB, for the others; a bias of -60 gives 23 and 1.
    const int hours = clock.biasMinutes / 60;
    const uint8_t zone = family ? static_cast<uint8_t>(hours < 0 ? hours + 24 : hours) : static_cast<uint8_t>(-hours);
    const uint8_t daylight = clock.daylight ? 1 : 0;
    seep.at(family ? 0xD3 : layout.zone) = zone;
    seep.at(family ? 0xD2 : layout.daylight) = daylight;
    log(logger, ">>>dst=%d, tz=0x%02x %d\r\n", daylight, zone, hours);

    const SYSTEMTIME& t = clock.utc;
    const int year = t.wYear - 2000;
    const uint8_t values[6] = {uint8_t(t.wHour), uint8_t(t.wMinute), uint8_t(t.wSecond), uint8_t(t.wMonth),
                               uint8_t(t.wDay), uint8_t(year)};
    if (family) {
        // The older family keeps the date before the time, so hour, minute and second go to 0xCB
        // to 0xCD and month, day and year to 0xC8 to 0xCA.
        const int offsets[6] = {0xCB, 0xCC, 0xCD, 0xC8, 0xC9, 0xCA};
        for (int i = 0; i < 6; ++i)
            seep.at(offsets[i]) = values[i];
    } else {
        for (int i = 0; i < 6; ++i)
            seep.at(layout.time + i) = values[i];
    }
    log(logger, ">>>h=%d, m=%d, s=%d, yr=%d,mth=%d,day=%d\r\n", t.wHour, t.wMinute, t.wSecond, year, t.wMonth,
        t.wDay);
}

}

HostClock readHostClock()
{
    HostClock clock;
    GetSystemTime(&clock.utc);
    TIME_ZONE_INFORMATION zone;
    const DWORD kind = GetTimeZoneInformation(&zone);
    // If the query fails, the defaults stay: no offset from UTC and no daylight time. Bias leaves
    // out the summer shift, which the daylight flag reports separately.
    if (kind != TIME_ZONE_ID_INVALID) {
        clock.biasMinutes = zone.Bias;
        clock.daylight = kind == TIME_ZONE_ID_DAYLIGHT;
    }
    return clock;
}

float declinationRadians(float degrees)
{
    return static_cast<float>(static_cast<double>(degrees) * 2.0 * 3.14159265358979323846 / 360.0);
}

void applySeepStartPatches(SerialEeprom& seep, int firmwareFlags, PendingSite& site,
                           PendingDeclination& declination, const HostClock& clock, DebugLog* log)
{
    const bool family = (firmwareFlags & kFlagOlderFamily) != 0;
    const Layout& layout = (firmwareFlags & kFlagSecondSeepLayout) ? kLayoutB : kLayoutA;
    // For the older family the declination stays pending, so a later start with another layout can
    // still write it.
    if (declination.pending && !family) {
        writeDeclination(seep, layout, declination.radians, log);
        declination.pending = false;
    }
    if (site.pending) {
        if (family)
            writeFamilySite(seep, site, log);
        else
            writeLayoutSite(seep, layout, site, log);
        site.pending = false;
    }
    writeClock(seep, family, layout, clock, log);
}
