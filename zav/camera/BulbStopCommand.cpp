#include "BulbStopCommand.h"
#include "CameraModel.h"

bool BulbStopCommand::Execute()
{
    bool locked = false;
    LockIfLegacy(locked);
    if (m_bNewerBody)
        SendCommand(CamCmd_PressShutterButton, CamButton_Off);
    CamSdkError code = SendCommand(CamCmd_BulbEnd);
    m_pModel->m_captureSettings.m_bBulbRunning = false;
    if (locked)
        code = Unlock();  // the camera's answer to the whole locked exchange is the unlock's
    Report(code, "BulbStopCommand");
    return true;
}
