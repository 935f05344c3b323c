#pragma once
// Presses or releases the shutter button (0 released, 1 half way, 0x10003 fully without autofocus).
#include "Command.h"

class PressShutterButtonCommand : public Command {
public:
    PressShutterButtonCommand(CameraModel* model, uint32_t state) : Command(model), m_nState(state) {}
    bool Execute() override;

    uint32_t m_nState;
};
