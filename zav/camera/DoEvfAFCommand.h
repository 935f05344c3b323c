#pragma once
// Starts (1) or stops (0) autofocus in live view.
#include "Command.h"

class DoEvfAFCommand : public Command {
public:
    DoEvfAFCommand(CameraModel* model, uint32_t on) : Command(model), m_nOn(on) {}
    bool Execute() override;

    uint32_t m_nOn;
};
