/*
 * Sends the button state once; Report's answer is ignored, so the worker never repeats it.
 */
#include "PressShutterButtonCommand.h"

bool PressShutterButtonCommand::Execute()
{
    Report(SendCommand(CamCmd_PressShutterButton, static_cast<int32_t>(m_nState)), "PressShutterButtonCommand");
    return true;
}
