/*
 * Sets m_started only after the version check, so the destructor does not repeat the cleanup of a
 * mismatched version.
 */
#include "CSocketLibrary.h"

CSocketLibrary::CSocketLibrary()
{
    WSADATA data{};
    m_error = WSAStartup(MAKEWORD(2, 2), &data);
    if (m_error != 0)
        return;
    if (data.wVersion != MAKEWORD(2, 2)) {
        WSACleanup();
        m_error = WSAVERNOTSUPPORTED;
        return;
    }
    m_started = true;
}

CSocketLibrary::~CSocketLibrary()
{
    if (m_started)
        WSACleanup();
}
