/*
 * Translates the host's plain C calls into operations on the shared emulator state. Settings are
 * stored directly or left with a pending flag for the emulator side, while key, LCD text and glyph
 * calls first test that the emulator runs and return a fixed value when it does not. Firmware
 * variables are reached through numbered addresses of the matched record, and serial and seep
 * calls go through the locked wrappers. Texts returned as BSTR are new allocations that the host
 * must free.
 */
#include "KestromExports.h"

#include "EmuLog.h"
#include "EmulatorState.h"
#include "LcdGlyphs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Texts go to the host as OLE Automation strings that carry the ANSI bytes packed two to a unit.
BSTR ansiBstr(const char* text)
{
    // Null and empty text both give an allocated BSTR of length 0, not a null pointer.
    if (!text || !*text)
        return SysAllocStringLen(nullptr, 0);
    const UINT length = static_cast<UINT>(std::strlen(text));
    std::string padded(text, length);
    padded.push_back('\0');
    // The length is rounded up to whole units, and the added zero fills the second half of the
    // last one: "ABC" has 3 bytes and gives (3 + 1) / 2 = 2 units, "AB" gives 1.
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(padded.data()), (length + 1) / 2);
}

int ramByteOr(int addressNumber, int fallback)
{
    const RegisterRecord* byte = firmwareRamByte(addressNumber);
    return byte ? byte->value : fallback;
}

void setOutput(int* output, int value)
{
    if (output)
        *output = value;
}

}

int KESTROM_API fnEmu_enable(int on, char* firmwarePath, char* seepPath, int model)
{
    // The paths and the model matter only for a start; a stop ignores them.
    if (on)
        return emulatorStart(firmwarePath, seepPath, model);
    return emulatorStop();
}

void KESTROM_API fnEmu_serialMode(int port)
{
    char* name = emulatorState().portName;
    if (port != 0)
        std::snprintf(name, sizeof emulatorState().portName, "COM%d", port);
    else
        name[0] = '\0';
}

int KESTROM_API fnEmu_setPriority(int index)
{
    // The index is returned whether or not it was accepted, so the result does not tell the host
    // that a value outside 1 to 4 was dropped. While the emulator runs the value goes to
    // pendingPriority, whose initial 0 lies outside the accepted range; otherwise it is set at
    // once.
    if (index < 1 || index > 4)
        return index;
    EmulatorState& state = emulatorState();
    if (emulatorRunning())
        state.pendingPriority = index;
    else
        state.priorityIndex = index;
    return index;
}

void KESTROM_API fnEmu_setLocationInfo(int degrees1, int minutes1, int seconds1, int sign1, int degrees2,
                                       int minutes2, int seconds2, int sign2)
{
    PendingSite& site = emulatorState().pendingSite;
    const int values[8] = {degrees1, minutes1, seconds1, sign1, degrees2, minutes2, seconds2, sign2};
    std::copy(std::begin(values), std::end(values), site.values);
    // Raised after all eight values are stored; raised earlier, it would announce a site that is
    // only partly filled in.
    site.pending = true;
}

void KESTROM_API fnEmu_setMagneticDeclination(float degrees)
{
    PendingDeclination& declination = emulatorState().pendingDeclination;
    declination.radians = declinationRadians(degrees);
    // Set after the angle for the same reason as the site's flag.
    declination.pending = true;
}

int KESTROM_API fnEmu_debugFilter(int on, int option)
{
    // Static because displayString keeps only the pointer, which must stay valid after the return.
    // The next call overwrites the text in place.
    static char text[32];
    if (option == 0)
        option = 10;
    emuLog(false, 0, "%s debug option %d\r\n", on ? "Enabling" : "Disabling", option);
    std::snprintf(text, sizeof text, "debug %d %s", option, on ? "on" : "off");
    emulatorState().displayString = text;
    return static_cast<int>(emulatorLog().setOption(on != 0, option));
}

int KESTROM_API fnEmu_sendDebug(char* text)
{
    // A null text is skipped, yet the call still returns 1.
    if (text)
        emulatorLog().writeText(false, 11, text);
    return 1;
}

int KESTROM_API fnEmu_getVersion(char* buffer)
{
    // The buffer needs room for 6 bytes, "1.7.0" and its terminator.
    if (buffer)
        std::sprintf(buffer, "%d.%d.%d", 1, 7, 0);
    return 0;
}

BSTR KESTROM_API fnEmu_getFwVer()
{
    EmulatorState& state = emulatorState();
    if (!emulatorRunning() || !state.firmwareKnown.load())
        return ansiBstr(nullptr);
    return ansiBstr(state.info.version.c_str());
}

BSTR KESTROM_API fnEmu_getDispString()
{
    if (!emulatorRunning())
        return ansiBstr(nullptr);
    // The temporary string lives until the end of the full expression, so its characters are still
    // valid while ansiBstr copies them.
    return ansiBstr(hostTakeDisplayString().c_str());
}

int KESTROM_API fnEmu_getLcdDisplay(char* line1, char* line2)
{
    if (!emulatorRunning())
        return 0;
    emulatorState().lcd.copyLines(line1, line2);
    // Callers only test the result; on the 64-bit build the address does not fit, so any nonzero
    // value stands for it.
    const int address = static_cast<int>(reinterpret_cast<intptr_t>(line2));
    // An address whose low 32 bits are all zero becomes 1, which keeps 0 for "not running".
    return address != 0 ? address : 1;
}

void KESTROM_API fnEmu_getCursorState(int* blink, int* line, int* column)
{
    const Lcd& lcd = emulatorState().lcd;
    setOutput(blink, lcd.blink() ? 1 : 0);
    setOutput(line, lcd.cursorLine());
    setOutput(column, lcd.cursorColumn());
}

void KESTROM_API fnEmu_getLightControl(int* light1, int* light2)
{
    EmulatorState& state = emulatorState();
    // Before a CPU exists port B counts as 0. The poll writes to locals, so the host may pass null
    // for either light.
    const uint8_t portB = state.cpu ? state.cpu->reg(Reg::PORTB) : 0;
    int first = 0;
    int second = 0;
    state.lights.poll(portB, &first, &second);
    setOutput(light1, first);
    setOutput(light2, second);
}

int KESTROM_API fnEmu_key(int code)
{
    if (!emulatorRunning())
        return 0;
    // The result is the mapped code, or 0 also when a held key blocks the queue.
    return emulatorState().keypad.queueKey(code);
}

int KESTROM_API fnEmu_keyDown(int code)
{
    if (!emulatorRunning())
        return 0;
    return emulatorState().keypad.holdKey(code);
}

int KESTROM_API fnEmu_keyRelease()
{
    if (!emulatorRunning())
        return 0;
    emulatorState().keypad.releaseKey();
    return 1;
}

int KESTROM_API fnEmu_getRate()
{
    // -1 lies outside the range of a byte, so the host can tell a missing value from a rate of 0.
    return ramByteOr(10, -1);
}

int KESTROM_API fnEmu_setRate(int value)
{
    RegisterRecord* byte = firmwareRamByte(10);
    if (!byte)
        return -1;
    // Only the low 8 bits are kept: 300 is stored as 44. The assignment goes straight to the
    // record and does not call its write hook.
    byte->value = static_cast<uint8_t>(value);
    return 1;
}

int KESTROM_API fnEmu_getTrackingRate()
{
    return ramByteOr(7, 0);
}

int KESTROM_API fnEmu_getTrackingMode()
{
    const RegisterRecord* byte = firmwareRamByte(6);
    if (!byte)
        return 0;
    const int raw = byte->value;
    const FirmwareInfo& info = emulatorState().info;
    // The raw mode is renumbered by family. With the plus-one flag 0 stays 0 and 1 becomes 2; this
    // flag wins if both are set. In the older family, values from 2 up swap in pairs: 2 becomes 3
    // and 3 becomes 2.
    if (info.hasFlag(kFlagTrackingPlusOne))
        return raw == 0 ? 0 : raw + 1;
    if (info.hasFlag(kFlagOlderFamily) && raw >= 2)
        return raw ^ 1;
    return raw;
}

int KESTROM_API fnEmu_isGotoInProgress()
{
    return ramByteOr(1, 0);
}

void KESTROM_API fnEmu_getSlewInfo(int* altSlewDone, int* azmSlewDone, int* altLevelDone)
{
    EmulatorState& state = emulatorState();
    const bool known = state.firmwareKnown.load();
    const bool derivedFromGoto = (known && state.info.hasFlag(kFlagOlderFamily)) || state.info.hasFlag(kFlagVarnProbing);
    if (derivedFromGoto) {
        // Both axes report done (255) when the goto byte is 0, which is also the fallback when
        // that byte cannot be read.
        const int slewDone = fnEmu_isGotoInProgress() == 0 ? 255 : 0;
        setOutput(altSlewDone, slewDone);
        setOutput(azmSlewDone, slewDone);
        setOutput(altLevelDone, 0);
        return;
    }
    setOutput(altSlewDone, state.link.altSlewDone());
    setOutput(azmSlewDone, state.link.azmSlewDone());
    setOutput(altLevelDone, state.link.altLevelDone());
}

int KESTROM_API fnEmu_getRatio()
{
    // The cast cuts towards zero: a ratio of 0.756 gives 75.
    return static_cast<int>(emulatorState().ratio.load() * 100.0);
}

int KESTROM_API fnEmu_getBitmapRow(int character, int row)
{
    if (!emulatorRunning())
        return -1;
    EmulatorState& state = emulatorState();
    // The older-family flag is passed on because the glyph lookup depends on the firmware family.
    return glyphRow(state.program, state.info.hasFlag(kFlagOlderFamily), character, row);
}

int KESTROM_API fnEmu_getCharUnicode(int character)
{
    if (!emulatorRunning())
        return -1;
    EmulatorState& state = emulatorState();
    return glyphCodePoint(state.program, state.info.hasFlag(kFlagOlderFamily), character);
}

int KESTROM_API fnEmu_getHcSerialChar()
{
    return hostTakePcPortByte();
}

int KESTROM_API fnEmu_getHcSerialCount()
{
    return hostPcPortToHostCount();
}

int KESTROM_API fnEmu_getHcSerialRxCount()
{
    return hostPcPortToControllerCount();
}

int KESTROM_API fnEmu_sendHcSerialChar(int byte)
{
    // Only the low 8 bits are sent, as a block of one byte.
    const uint8_t value = static_cast<uint8_t>(byte);
    return hostSendToPcPort(&value, 1);
}

int KESTROM_API fnEmu_sendHcSerialData(unsigned char* bytes, int count)
{
    // Null is refused only with a positive count; other calls go on to the link, which decides the
    // result.
    if (!bytes && count > 0)
        return 0;
    return hostSendToPcPort(bytes, count);
}
int KESTROM_API fnEmu_readSeep(int address)
{
    // Seep access has no running test, unlike the key calls, because the seep is part of the state
    // and not of the thread.
    return hostReadSeep(address);
}

int KESTROM_API fnEmu_writeSeep(int address, int value)
{
    return hostWriteSeep(address, value);
}

int KESTROM_API fnEmu_setTourFile(char* path)
{
    return loadTourFile(path);
}
