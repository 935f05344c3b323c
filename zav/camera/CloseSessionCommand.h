#pragma once
// Closes the camera session; the worker's final command. It first gives back the SDK references the
// model still holds, so that nothing is left when the SDK is ended after the worker.
#include "Command.h"

class CloseSessionCommand : public Command {
public:
    explicit CloseSessionCommand(CameraModel* model) : Command(model) {}
    bool Execute() override;
};
