/*
 * Treats Link as the connection state, so that the base can disconnect a connected focuser before
 * it creates another driver.
 */
#include "ASCOMFocuser.h"

// Any kind of server first.
ASCOMFocuser::ASCOMFocuser() : ASCOMDriver(CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER) {}

void ASCOMFocuser::Connect()
{
    m_Link.PutBool(true);
}

void ASCOMFocuser::Disconnect()
{
    m_Link.PutBool(false);
}

bool ASCOMFocuser::IsDriverConnected()
{
    return m_Link.GetBool();
}

void ASCOMFocuser::Move(long position)
{
    m_Move.CallWithLong(position);
}
