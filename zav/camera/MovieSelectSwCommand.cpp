/*
 * Sends the movie switch under the legacy lock and, once accepted, pauses, updates the model's
 * movie flag and notifies.
 */
#include "MovieSelectSwCommand.h"
#include "CameraModel.h"

bool MovieSelectSwCommand::Execute()
{
    bool locked = false;
    CamSdkError code = LockIfLegacy(locked);
    if (code == CamSdkOk)
        code = SendCommand(m_nSwitch ? CamCmd_MovieSelectSwOn : CamCmd_MovieSelectSwOff);
    if (locked)
        Unlock();
    if (code != CamSdkOk)
        return Report(code, "MovieSelectSwCommand");
    CaptureSettings& settings = m_pModel->m_captureSettings;
    if (m_nSwitch) {
        Wait(300);
        settings.m_bMovieMode = 1;
        Notify("MovieSelectSwON");
    } else {
        Wait(500);
        // Notified before the flag is cleared, whereas switching on sets it first, so observers of
        // either event run before any reset to 0.
        Notify("MovieSelectSwOFF");
        settings.m_bMovieMode = 0;
    }
    return true;
}
