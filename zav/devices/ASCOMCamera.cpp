/*
 * Lets the base disconnect a connected old driver before replacing it, by reading and writing the
 * one Connected member.
 */
#include "ASCOMCamera.h"

// Any kind of server first.
ASCOMCamera::ASCOMCamera() : ASCOMDriver(CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER) {}

void ASCOMCamera::Connect()
{
    m_Connected.PutBool(true);
}

void ASCOMCamera::Disconnect()
{
    m_Connected.PutBool(false);
}

bool ASCOMCamera::IsDriverConnected()
{
    return m_Connected.GetBool();
}
