#pragma once
// Keeps the camera awake: restarts its automatic power-off countdown.
#include "Command.h"

class ExtendShutDownTimer : public Command {
public:
    explicit ExtendShutDownTimer(CameraModel* model) : Command(model) {}
    bool Execute() override;

};
