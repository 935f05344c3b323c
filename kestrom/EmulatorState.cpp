/*
 * Gives access to the one process-wide emulator state and wraps the operations that must not
 * overlap a start. The host calls hold hostAccess for one operation on the link, the display
 * strings or the seep and hand back its result. The running test and the RAM byte lookup take no
 * lock and test atomic flags instead.
 */
#include "EmulatorState.h"

#include "EmuLog.h"

DebugLog& emulatorLogForState()
{
    // Lets the state's link member take the log's address although the header only forward
    // declares DebugLog.
    return emulatorLog();
}

EmulatorState& emulatorState()
{
    // Constructed on the first call; C++ runs this initialisation once even when two threads
    // arrive together.
    static EmulatorState state;
    return state;
}

bool emulatorRunning()
{
    return emulatorState().running.load() != 0;
}

RegisterRecord* firmwareRamByte(int addressNumber)
{
    EmulatorState& state = emulatorState();
    if (!emulatorRunning() || !state.firmwareKnown.load() || !state.cpu)
        return nullptr;
    // a() indexes with number - 1 and does not check it, so the number must be 1 to 12.
    return state.cpu->registers.firmwareByte(state.info.a(addressNumber));
}

int hostTakePcPortByte()
{
    EmulatorState& state = emulatorState();
    std::lock_guard<std::mutex> guard(state.hostAccess);
    return state.link.takeHostByte();
}

int hostPcPortToHostCount()
{
    EmulatorState& state = emulatorState();
    std::lock_guard<std::mutex> guard(state.hostAccess);
    return state.link.controllerToHostCount();
}

int hostPcPortToControllerCount()
{
    EmulatorState& state = emulatorState();
    std::lock_guard<std::mutex> guard(state.hostAccess);
    return state.link.hostToControllerCount();
}

int hostSendToPcPort(const uint8_t* bytes, int count)
{
    EmulatorState& state = emulatorState();
    std::lock_guard<std::mutex> guard(state.hostAccess);
    return state.link.sendFromHost(bytes, count);
}

std::string hostTakeDisplayString()
{
    EmulatorState& state = emulatorState();
    std::lock_guard<std::mutex> guard(state.hostAccess);
    return state.displayStrings.take();
}

int hostReadSeep(int address)
{
    EmulatorState& state = emulatorState();
    std::lock_guard<std::mutex> guard(state.hostAccess);
    return state.seep.hostRead(address);
}

int hostWriteSeep(int address, int value)
{
    EmulatorState& state = emulatorState();
    std::lock_guard<std::mutex> guard(state.hostAccess);
    return state.seep.hostWrite(address, value);
}
