/*
 * Switches live-view mode on if the model has it off, then requests output to the computer and
 * starts the frame timer.
 */
#include "StartEvfCommand.h"
#include "CameraModel.h"

bool StartEvfCommand::Execute()
{
    CamSdkError code = CamSdkOk;
    if (m_pModel->m_EvfMode == 0)
        code = SetU32(CamProp_EvfMode, 1);
    if (code == CamSdkOk) {
        // The bit is added to the outputs the model records, so those already on stay on.
        code = SetU32(CamProp_EvfOutputDevice, m_pModel->m_EvfOutputDevice | CamEvfOutput_Pc);
        StartRequestedTimer(m_pTimer);
    }
    if (code != CamSdkOk)
        return Report(code, "StartEvfCommand");
    Notify("LiveViewStarted");
    return true;
}
