/*
 * Sends the reset once and reports a failure as an error, without a repeat.
 */
#include "ResetMirrorLockUpStateCommand.h"

bool ResetMirrorLockUpStateCommand::Execute()
{
    ReportError(SendCommand(CamCmd_ResetMirrorLockUp), "ResetMirrorLockUpStateCommand");
    return true;
}
