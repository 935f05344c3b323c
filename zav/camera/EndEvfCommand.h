#pragma once
// Ends live view to the computer (depth-of-field preview off first). Asked again on every failure.
#include "Command.h"

class EndEvfCommand : public Command {
public:
    explicit EndEvfCommand(CameraModel* model) : Command(model) {}
    bool Execute() override;

};
