#pragma once
// The one emulator a process can run: plain state shared by the exports and the emulator thread.
// Single integers, bytes and references are written whole by one side and read by the other; the
// display-string and key queues have one producer and one consumer each.
#include "DisplayStrings.h"
#include "FirmwareInfo.h"
#include "Keypad.h"
#include "Lcd.h"
#include "Lights.h"
#include "MountLink.h"
#include "Pic17Cpu.h"
#include "PortG.h"
#include "ProgramMemory.h"
#include "SeepStartPatches.h"
#include "SerialEeprom.h"
#include "TableSpace.h"
#include "Timers.h"
#include "Tours.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

// Exit codes of the emulator thread, which the start call returns.
enum EmulatorExitCode {
    kExitRunning = 0,
    kExitFirmware = 2,
    kExitSeep = 3,
    kExitPortFailed = 4,
    kExitStarting = 5,
    kExitNoScope = 6,
};

class DebugLog;
DebugLog& emulatorLogForState();

struct EmulatorState {
    static constexpr int kPathSize = 1000;

    std::atomic<DWORD> running{0};
    std::atomic<int> stopRequest{0};
    std::atomic<int> exitCode{kExitRunning};
    char firmwarePath[kPathSize] = {};
    char seepPath[kPathSize] = {};
    int modelOverride = 0;
    char portName[16] = {};
    std::atomic<bool> firmwareKnown{false};
    // Set by the first match since the library was loaded; tours need a record to know their addresses.
    std::atomic<bool> anyRecordMatched{false};
    FirmwareInfo info;
    PendingSite pendingSite;
    PendingDeclination pendingDeclination;

    std::atomic<int> priorityIndex{3};
    std::atomic<int> pendingPriority{0};
    std::atomic<const char*> displayString{nullptr};
    DisplayStrings displayStrings;
    std::atomic<double> ratio{0.0};

    ProgramMemory program;
    std::unique_ptr<Pic17Cpu> cpu;
    Tours tours;
    TableSpace tables{program, displayString, &tours};
    SerialEeprom seep;
    Timers timers;
    Keypad keypad;
    Lcd lcd;
    PortG portG;
    Lights lights;
    MountLink link{&emulatorLogForState()};

    // Held by the emulator thread while it starts (it resets the link rings, the display strings and
    // the seep) and by every host call that reads or writes them, so that such a call comes wholly
    // before or after the start.
    std::mutex hostAccess;
    // Test seam: called on the emulator thread during the start, with hostAccess held, just before
    // the seep file is loaded.
    std::atomic<void (*)()> startPauseForTests{nullptr};
};

EmulatorState& emulatorState();

// fnEmu_enable: starting returns the thread's exit code (1 when already running); stopping returns
// 0 when the thread ended, 1 when none ran and 2 when it did not end within 3 s.
int emulatorStart(const char* firmwarePath, const char* seepPath, int model);
int emulatorStop();
// DLL detach: only signals; the loader lock forbids waiting for the thread.
void emulatorSignalStop();

bool emulatorRunning();

// The host's calls on the link rings, the display strings and the seep, each serialised with a start.
int hostTakePcPortByte();
int hostPcPortToHostCount();
int hostPcPortToControllerCount();
int hostSendToPcPort(const uint8_t* bytes, int count);
std::string hostTakeDisplayString();
int hostReadSeep(int address);
int hostWriteSeep(int address, int value);
// The firmware's own tour: tour texts released, the entry count patched back to 200.
void useDefaultTour();
// fnEmu_setTourFile.
int loadTourFile(const char* path);
// A firmware RAM byte named by a fwInfo address (1 to 12) of the matched record; null when not
// running, no record matched or the address is absent.
RegisterRecord* firmwareRamByte(int addressNumber);
