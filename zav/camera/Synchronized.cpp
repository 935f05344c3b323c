/*
 * Wraps a Win32 mutex and records its owner and depth, so a thread that locks twice must unlock
 * twice.
 */
#include "Synchronized.h"

Synchronized::Synchronized()
    : m_hMutex(CreateMutexA(nullptr, FALSE, nullptr))
{
}

Synchronized::~Synchronized()
{
    if (!m_hMutex)
        return;
    while (IsLocked())
        Unlock();
    CloseHandle(m_hMutex);
}

bool Synchronized::Lock()
{
    if (!m_hMutex)
        return false;
    const DWORD result = WaitForSingleObject(m_hMutex, INFINITE);
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED)
        return false;
    m_ownerThread = GetCurrentThreadId();
    ++m_depth;
    return true;
}

void Synchronized::Unlock()
{
    if (!m_hMutex || !IsLocked())
        return;
    // The owner is cleared before the release, because afterwards another thread may already have
    // stored its own id. From depth 2 the first unlock leaves the owner in place.
    if (--m_depth == 0)
        m_ownerThread = 0;
    ReleaseMutex(m_hMutex);
}

void Synchronized::Wait(DWORD ms)
{
    Sleep(ms);
    // Only one level is released: a caller at depth 2 still keeps other threads out.
    if (IsLocked())
        Unlock();
    Lock();
}

void Synchronized::UnlockIfLocked()
{
    if (IsLocked())
        Unlock();
}

bool Synchronized::IsLocked() const
{
    return m_hMutex && m_ownerThread == GetCurrentThreadId();
}
