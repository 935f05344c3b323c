#pragma once
// Reads the allowed values of one property (or, for 0xFFFF, the seven main lists) into the model and
// notifies "PropertyDescChanged" for each list read.
#include "Command.h"

class GetPropertyDescCommand : public Command {
public:
    GetPropertyDescCommand(CameraModel* model, uint32_t propertyId) : Command(model), m_propertyId(propertyId) {}
    bool Execute() override;

    uint32_t m_propertyId;

private:
    CamSdkError GetPropertyDesc(uint32_t propertyId);
};
