#include "ExtendShutDownTimer.h"

bool ExtendShutDownTimer::Execute()
{
    bool locked = false;
    LockIfLegacy(locked);
    CamSdkError code = SendCommand(CamCmd_ExtendShutDownTimer);
    if (locked) {
        const CamSdkError unlock = Unlock();
        if (code == CamSdkOk)
            code = unlock;
    }
    Report(code, "ExtendShutDownTimer");
    return true;
}
