/*
 * Opens the session in one pass on the worker: setup word, session, save target, then the first
 * reads, with separate paths for legacy and newer bodies. The reads run property commands directly
 * instead of queueing them.
 */
#include "OpenSessionCommand.h"
#include "CameraModel.h"
#include "CameraSdk.h"
#include "DcimFolder.h"
#include "GetPropertyCommand.h"
#include "GetPropertyDescCommand.h"
#include "SetCapacityCommand.h"

void OpenSessionCommand::ReadInPlace(uint32_t propertyId)
{
    // The answer is dropped, so a read that asks to be repeated is not run again here.
    GetPropertyCommand(m_pModel, propertyId).Execute();
}

bool OpenSessionCommand::Execute()
{
    SetU32(CamProp_SessionSetup, kSetupValue, kSetupParam);
    CamSdkError code = Sdk().OpenSession(Camera());
    // Kept apart because code is overwritten below: if the session opens but the save target is
    // refused, the three reads at the end still take place.
    const CamSdkError openResult = code;
    if (IsLegacy()) {
        if (code == CamSdkOk)
            code = SetU32(CamProp_SaveTo, CamSaveTo_Camera);
        ReadInPlace(CamProp_AllMain);
        GetPropertyDescCommand(m_pModel, CamProp_AllMain).Execute();
        ReadInPlace(CamProp_BatteryLevel);
        FindDcimFolder(*m_pModel);
    } else {
        bool locked = false;
        if (code == CamSdkOk) {
            code = SetU32(CamProp_SaveTo, CamSaveTo_Camera);
            // A refused lock leaves code at CamSdkOk, so the capacity is still sent and only the
            // unlock is skipped.
            if (code == CamSdkOk)
                locked = Sdk().SendStatusCommand(Camera(), CamStatus_UiLock, 0) == CamSdkOk;
        }
        ReadInPlace(CamProp_BatteryLevel);
        ReadInPlace(CamProp_CurrentStorage);
        if (code == CamSdkOk)
            code = Sdk().SetCapacity(Camera(), SetCapacityCommand::kHostCapacity);
        FindDcimFolder(*m_pModel);
        if (locked)
            Unlock();
    }
    if (openResult == CamSdkOk) {
        ReadInPlace(CamProp_ProductName);
        ReadInPlace(CamProp_BodyFirmwareInfo);
        ReadInPlace(CamProp_ShutterCounter);
    }
    ReportError(code, "OpenSessionCommand");
    return true;
}
