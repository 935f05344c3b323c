#pragma once
// Switches the camera into movie mode or back; a busy camera is asked again.
#include "Command.h"

class MovieSelectSwCommand : public Command {
public:
    MovieSelectSwCommand(CameraModel* model, uint32_t on) : Command(model), m_nSwitch(on) {}
    bool Execute() override;

    uint32_t m_nSwitch;
};
