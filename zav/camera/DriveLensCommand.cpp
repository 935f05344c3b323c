/*
 * Passes m_nStep on unchanged and returns true even when refused.
 */
#include "DriveLensCommand.h"

bool DriveLensCommand::Execute()
{
    Report(SendCommand(CamCmd_DriveLensEvf, static_cast<int32_t>(m_nStep)), "DriveLensCommand");
    return true;
}
