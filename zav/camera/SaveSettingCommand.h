#pragma once
// Tells the camera where to save its pictures (property 0xB: 1 camera, 2 computer, 3 both) and, when
// that worked, how much room the computer offers.
#include "Command.h"

class SaveSettingCommand : public Command {
public:
    SaveSettingCommand(CameraModel* model, uint32_t saveTo) : Command(model), m_saveTo(saveTo) {}
    bool Execute() override;

    uint32_t m_saveTo;
};
