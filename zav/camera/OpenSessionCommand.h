#pragma once
// Opens the camera session and reads what the program needs first: on a legacy body all main values,
// all main lists and the battery; on a newer body the battery and the storage (its lists come as camera
// events); then the DCIM folder, and once the session is open the product name, the firmware word and
// the shutter counter. Never asks to be repeated.
#include "Command.h"

class OpenSessionCommand : public Command {
public:
    // The camera-specific word written to property 0x01000000 before the session opens.
    static constexpr int32_t kSetupParam = 0;
    static constexpr uint32_t kSetupValue = 1;

    explicit OpenSessionCommand(CameraModel* model) : Command(model) {}
    bool Execute() override;

private:
    void ReadInPlace(uint32_t propertyId);
};
