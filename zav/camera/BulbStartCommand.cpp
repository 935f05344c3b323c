#include "BulbStartCommand.h"
#include "CameraModel.h"

bool BulbStartCommand::Execute()
{
    bool locked = false;
    LockIfLegacy(locked);
    delete m_pArg;
    m_pArg = nullptr;
    CamSdkError code = m_bNewerBody ? SendCommand(CamCmd_PressShutterButton, CamButton_CompletelyNonAf)
                                    : SendCommand(CamCmd_BulbStart);
    Wait(1000);
    // Set even when the camera refused: the stop that follows must find the exposure "open".
    m_pModel->m_captureSettings.m_bBulbRunning = true;
    if (locked)
        code = Unlock();  // the camera's answer to the whole locked exchange is the unlock's
    if (code != CamSdkErrBulbStarted)
        Report(code, "BulbStartCommand");
    return true;
}
