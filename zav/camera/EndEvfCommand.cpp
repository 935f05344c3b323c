/*
 * Switches the camera's live-view output away from the computer and tells observers, who get
 * "ClearImageBox" even when the camera refuses.
 */
#include "EndEvfCommand.h"
#include "CameraModel.h"

bool EndEvfCommand::Execute()
{
    if (!(m_pModel->m_EvfOutputDevice & CamEvfOutput_Pc))
        return true;
    CamSdkError code = CamSdkOk;
    if (m_pModel->m_EvfDepthOfFieldPreview != 0) {
        code = SetU32(CamProp_EvfDepthOfFieldPreview, 0);
        if (code == CamSdkOk)
            Wait(500);
    }
    // Clears one bit, so any other live-view output stays on.
    if (code == CamSdkOk)
        code = SetU32(CamProp_EvfOutputDevice, m_pModel->m_EvfOutputDevice & ~uint32_t(CamEvfOutput_Pc));
    Notify("ClearImageBox");
    if (code == CamSdkOk) {
        Notify("LiveViewEnded");
        return true;
    }
    Report(code, "EndEvfCommand");
    return false;
}
