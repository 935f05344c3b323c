#include "ASCOMWheel.h"

// A local server first; in-process drivers are found by the second attempt.
ASCOMWheel::ASCOMWheel() : ASCOMDriver(CLSCTX_LOCAL_SERVER) {}

void ASCOMWheel::Connect()
{
    m_Connected.PutBool(true);
}

void ASCOMWheel::Disconnect()
{
    m_Connected.PutBool(false);
}

bool ASCOMWheel::IsDriverConnected()
{
    return m_Connected.GetBool();
}
