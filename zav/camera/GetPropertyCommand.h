#pragma once
// Reads one property (or, for 0xFFFF, the seven main ones) into the model and notifies
// "PropertyChanged" for each one read. While a plan action waits for a property read it also notifies
// "ExecutePendingPlanAction" after every execution that did not end busy.
#include "Command.h"

class GetPropertyCommand : public Command {
public:
    GetPropertyCommand(CameraModel* model, uint32_t propertyId) : Command(model), m_propertyId(propertyId) {}
    bool Execute() override;

    uint32_t m_propertyId;

private:
    CamSdkError GetProperty(uint32_t propertyId);
    CamSdkError ReadU32(uint32_t propertyId, int32_t param);
    CamSdkError ReadI32(uint32_t propertyId);
    CamSdkError ReadText(uint32_t propertyId, uint32_t size);
    void ReadVolume();
};
