#pragma once
// Moves the lens focus one step in live view (1, 2, 3 toward near; 0x8001 to 0x8003 toward far).
#include "Command.h"

class DriveLensCommand : public Command {
public:
    DriveLensCommand(CameraModel* model, uint32_t step) : Command(model), m_nStep(step) {}
    bool Execute() override;

    uint32_t m_nStep;
};
