#pragma once
// Closes a bulb exposure: releases the shutter button on a newer body, then the bulb-end command.
#include "Command.h"

class BulbStopCommand : public Command {
public:
    BulbStopCommand(CameraModel* model, bool newerBody) : Command(model), m_bNewerBody(newerBody) {}
    bool Execute() override;

    bool m_bNewerBody;
};
