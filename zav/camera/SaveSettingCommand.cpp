/*
 * Writes the save target and then announces the host capacity, both within one legacy lock.
 */
#include "SaveSettingCommand.h"
#include "CameraSdk.h"
#include "SetCapacityCommand.h"

bool SaveSettingCommand::Execute()
{
    bool locked = false;
    CamSdkError code = LockIfLegacy(locked);
    if (code == CamSdkOk) {
        code = SetU32(CamProp_SaveTo, m_saveTo);
        // The capacity result is not kept, so Report sees only the lock's or the save target's
        // failure.
        if (code == CamSdkOk)
            Sdk().SetCapacity(Camera(), SetCapacityCommand::kHostCapacity);
    }
    if (locked)
        Unlock();
    return Report(code, "SaveSettingCommand");
}
