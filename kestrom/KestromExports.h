#pragma once
// The functions a host program calls. On the 32-bit build they are stdcall and exported under their
// decorated names (_fnEmu_enable@16 ...) through the module definition file; the link refuses a
// function whose convention or argument size does not match its name.
#include <windows.h>
#include <oleauto.h>

#define KESTROM_API __stdcall

extern "C" {
int KESTROM_API fnEmu_enable(int on, char* firmwarePath, char* seepPath, int model);
void KESTROM_API fnEmu_serialMode(int port);
int KESTROM_API fnEmu_setPriority(int index);
void KESTROM_API fnEmu_setLocationInfo(int degrees1, int minutes1, int seconds1, int sign1, int degrees2,
                                       int minutes2, int seconds2, int sign2);
void KESTROM_API fnEmu_setMagneticDeclination(float degrees);
int KESTROM_API fnEmu_debugFilter(int on, int option);
int KESTROM_API fnEmu_sendDebug(char* text);
int KESTROM_API fnEmu_getVersion(char* buffer);
BSTR KESTROM_API fnEmu_getFwVer();
BSTR KESTROM_API fnEmu_getDispString();
int KESTROM_API fnEmu_getLcdDisplay(char* line1, char* line2);
void KESTROM_API fnEmu_getCursorState(int* blink, int* line, int* column);
void KESTROM_API fnEmu_getLightControl(int* light1, int* light2);
int KESTROM_API fnEmu_key(int code);
int KESTROM_API fnEmu_keyDown(int code);
int KESTROM_API fnEmu_keyRelease();
int KESTROM_API fnEmu_getRate();
int KESTROM_API fnEmu_setRate(int value);
int KESTROM_API fnEmu_getTrackingRate();
int KESTROM_API fnEmu_getTrackingMode();
int KESTROM_API fnEmu_isGotoInProgress();
void KESTROM_API fnEmu_getSlewInfo(int* altSlewDone, int* azmSlewDone, int* altLevelDone);
int KESTROM_API fnEmu_getRatio();
int KESTROM_API fnEmu_getBitmapRow(int character, int row);
int KESTROM_API fnEmu_getCharUnicode(int character);
int KESTROM_API fnEmu_getHcSerialChar();
int KESTROM_API fnEmu_getHcSerialCount();
int KESTROM_API fnEmu_getHcSerialRxCount();
int KESTROM_API fnEmu_sendHcSerialChar(int byte);
int KESTROM_API fnEmu_sendHcSerialData(unsigned char* bytes, int count);
int KESTROM_API fnEmu_readSeep(int address);
int KESTROM_API fnEmu_writeSeep(int address, int value);
int KESTROM_API fnEmu_setTourFile(char* path);
}
