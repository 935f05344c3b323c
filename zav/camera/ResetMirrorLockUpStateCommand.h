#pragma once
// Lowers a mirror that mirror lock-up left raised.
#include "Command.h"

class ResetMirrorLockUpStateCommand : public Command {
public:
    explicit ResetMirrorLockUpStateCommand(CameraModel* model) : Command(model) {}
    bool Execute() override;

};
