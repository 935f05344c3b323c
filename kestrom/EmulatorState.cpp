#include "EmulatorState.h"

EmulatorState& emulatorState()
{
    static EmulatorState state;
    return state;
}
