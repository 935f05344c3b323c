/*
 * Sends the stored capacity once; a legacy body finishes without a camera call.
 */
#include "SetCapacityCommand.h"
#include "CameraSdk.h"

bool SetCapacityCommand::Execute()
{
    if (IsLegacy())
        return true;
    ReportError(Sdk().SetCapacity(Camera(), m_capacity), "SetCapacityCommand");
    return true;
}
