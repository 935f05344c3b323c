#include "EmulatorState.h"

#include "EmuLog.h"

DebugLog& emulatorLogForState()
{
    return emulatorLog();
}

EmulatorState& emulatorState()
{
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
    return state.cpu->registers.firmwareByte(state.info.a(addressNumber));
}
