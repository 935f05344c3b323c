/*
 * Releases the model's references, closes the session, and finishes even on failure.
 */
#include "CloseSessionCommand.h"
#include "CameraModel.h"
#include "CameraSdk.h"

bool CloseSessionCommand::Execute()
{
    m_pModel->ReleaseSdkReferences();
    ReportError(Sdk().CloseSession(Camera()), "CloseSessionCommand");
    return true;
}
