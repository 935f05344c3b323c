/*
 * Wraps an unnamed kernel mutex, created with no owner, and turns the system's results into
 * success flags.
 */
#include "CMutex.h"

CMutex::CMutex() : m_handle(CreateMutexA(nullptr, FALSE, nullptr)) {}

CMutex::~CMutex()
{
    if (m_handle)
        CloseHandle(m_handle);
}

bool CMutex::Lock(DWORD timeoutMs)
{
    DWORD result = WaitForSingleObject(m_handle, timeoutMs);
    // WAIT_ABANDONED also grants ownership: the last owner thread ended without releasing.
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

bool CMutex::Unlock()
{
    return ReleaseMutex(m_handle) != FALSE;
}
