#pragma once
// Tells a newer body how much room the computer offers for pictures saved to it; nothing on legacy
// bodies. Any failure is an error (never repeated).
#include "Command.h"

class SetCapacityCommand : public Command {
public:
    // What the open-session and save-setting commands announce: plenty of room.
    static constexpr CamSdkCapacity kHostCapacity{0x7FFFFFFF, 0x1000, 1};

    SetCapacityCommand(CameraModel* model, const CamSdkCapacity& capacity) : Command(model), m_capacity(capacity) {}
    bool Execute() override;

    CamSdkCapacity m_capacity;
};
