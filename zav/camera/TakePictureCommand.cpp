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
    if (locked)
        code = Unlock();  // the camera's answer to the whole locked exchange is the unlock's
    StartRequestedTimer(m_pTimer);
    Report(code, "TakePictureCommand");
    return true;
}
