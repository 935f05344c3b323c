#include "ExtendShutDownTimer.h"

bool ExtendShutDownTimer::Execute()
{
    bool locked = false;
    LockIfLegacy(locked);
    CamSdkError code = SendCommand(CamCmd_ExtendShutDownTimer);
    if (locked)
        code = Unlock();  // the camera's answer to the whole locked exchange is the unlock's
    Report(code, "ExtendShutDownTimer");
    return true;
}
