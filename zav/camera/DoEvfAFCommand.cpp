/*
 * Sends m_nOn once and returns true even when the camera refuses.
 */
#include "DoEvfAFCommand.h"

bool DoEvfAFCommand::Execute()
{
    Report(SendCommand(CamCmd_DoEvfAf, static_cast<int32_t>(m_nOn)), "DoEvfAFCommand");
    return true;
}
