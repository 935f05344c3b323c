#include "KestromExports.h"

#include "EmuLog.h"
#include "EmulatorState.h"

#include <cstdio>
#include <cstring>

namespace {

// Texts go to the host as OLE Automation strings that carry the ANSI bytes packed two to a unit.
BSTR ansiBstr(const char* text)
{
    if (!text || !*text)
        return SysAllocStringLen(nullptr, 0);
    const UINT length = static_cast<UINT>(std::strlen(text));
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text), (length + 1) / 2);
}

bool running()
{
    return emulatorState().running != 0;
}

}

int KESTROM_API fnEmu_enable(int on, char*, char*, int)
{
    if (!on) {
        emuLog(false, 0, ">>>emu thread already dead!\r\n");
        return 1;
    }
    return 2;
}

void KESTROM_API fnEmu_serialMode(int) {}

int KESTROM_API fnEmu_setPriority(int index)
{
    return index;
}

void KESTROM_API fnEmu_setLocationInfo(int, int, int, int, int, int, int, int) {}

void KESTROM_API fnEmu_setMagneticDeclination(float) {}

int KESTROM_API fnEmu_debugFilter(int on, int option)
{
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
    emulatorLog().writeText(false, 11, text);
    return 1;
}

int KESTROM_API fnEmu_getVersion(char* buffer)
{
    std::sprintf(buffer, "%d.%d.%d", 1, 7, 0);
    return 0;
}

BSTR KESTROM_API fnEmu_getFwVer()
{
    return ansiBstr(nullptr);
}

BSTR KESTROM_API fnEmu_getDispString()
{
    return ansiBstr(nullptr);
}

int KESTROM_API fnEmu_getLcdDisplay(char*, char*)
{
    return 0;
}

void KESTROM_API fnEmu_getCursorState(int* blink, int* line, int* column)
{
    *blink = 0;
    *line = 0;
    *column = 0;
}

void KESTROM_API fnEmu_getLightControl(int* light1, int* light2)
{
    *light1 = 0;
    *light2 = 0;
}

int KESTROM_API fnEmu_key(int) { return 0; }
int KESTROM_API fnEmu_keyDown(int) { return 0; }
int KESTROM_API fnEmu_keyRelease() { return running() ? 1 : 0; }
int KESTROM_API fnEmu_getRate() { return -1; }
int KESTROM_API fnEmu_setRate(int) { return -1; }
int KESTROM_API fnEmu_getTrackingRate() { return 0; }
int KESTROM_API fnEmu_getTrackingMode() { return 0; }
int KESTROM_API fnEmu_isGotoInProgress() { return 0; }

void KESTROM_API fnEmu_getSlewInfo(int* altSlewDone, int* azmSlewDone, int* altLevelDone)
{
    *altSlewDone = 0;
    *azmSlewDone = 0;
    *altLevelDone = 0;
}

int KESTROM_API fnEmu_getRatio() { return 0; }
int KESTROM_API fnEmu_getBitmapRow(int, int) { return -1; }
int KESTROM_API fnEmu_getCharUnicode(int) { return -1; }
int KESTROM_API fnEmu_getHcSerialChar() { return -1; }
int KESTROM_API fnEmu_getHcSerialCount() { return 0; }
int KESTROM_API fnEmu_getHcSerialRxCount() { return 0; }
int KESTROM_API fnEmu_sendHcSerialChar(int) { return 0; }
int KESTROM_API fnEmu_sendHcSerialData(unsigned char*, int) { return 0; }
int KESTROM_API fnEmu_readSeep(int) { return 0; }
int KESTROM_API fnEmu_writeSeep(int, int) { return -1; }
int KESTROM_API fnEmu_setTourFile(char*) { return 0; }
