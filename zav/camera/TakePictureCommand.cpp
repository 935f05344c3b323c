#include "TakePictureCommand.h"
#include "CameraModel.h"

bool TakePictureCommand::Execute()
{
    bool locked = false;
    LockIfLegacy(locked);  // the shot goes out whether the lock worked or not
    CamSdkError code;
    if (m_bNewerBody) {
        SendCommand(CamCmd_PressShutterButton, CamButton_CompletelyNonAf);
        Wait(300);
        code = SendCommand(CamCmd_PressShutterButton, CamButton_Off);
    } else {
        code = SendCommand(CamCmd_TakePicture);
    }
    // The unlock's answer counts only when the shot itself went through: a refused shot stays reported.
    if (locked) {
        const CamSdkError unlock = Unlock();
        if (code == CamSdkOk)
            code = unlock;
    }
    StartRequestedTimer(m_pTimer);
    Report(code, "TakePictureCommand");
    return true;
}
