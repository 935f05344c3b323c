#pragma once
#include "WindowsFirst.h"

// A mutual-exclusion lock between threads (a kernel mutex: it may be waited for with a time-out).
class CMutex {
public:
    CMutex();
    ~CMutex();
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;
    bool Lock(DWORD timeoutMs = INFINITE);
    bool Unlock();

private:
    HANDLE m_handle;
};

// Holds a CMutex for a scope.
class CSingleLock {
public:
    explicit CSingleLock(CMutex& mutex, bool lockNow = true) : m_mutex(mutex)
    {
        if (lockNow)
            Lock();
    }
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;
    bool Lock(DWORD timeoutMs = INFINITE)
    {
        if (!m_locked)
            m_locked = m_mutex.Lock(timeoutMs);
        return m_locked;
    }
    void Unlock()
    {
        if (m_locked)
            m_mutex.Unlock();
        m_locked = false;
    }
    bool IsLocked() const { return m_locked; }

private:
    CMutex& m_mutex;
    bool m_locked = false;
};
