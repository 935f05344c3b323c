/*
 * Connecting, disconnecting and the connection test all go through the one Connected accessor, so
 * the driver itself holds the state and no copy is kept here.
 */
#include "ASCOMTelescope.h"

// Any kind of server first.
ASCOMTelescope::ASCOMTelescope() : ASCOMDriver(CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER) {}

void ASCOMTelescope::Connect()
{
    m_Connected.PutBool(true);
}

void ASCOMTelescope::Disconnect()
{
    m_Connected.PutBool(false);
}

bool ASCOMTelescope::IsDriverConnected()
{
    return m_Connected.GetBool();
}

void ASCOMTelescope::SendCommandBlind(const std::string& command)
{
    m_CommandBlind.CallWithCommand(command);
}
