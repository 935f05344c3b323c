#pragma once
// A Win32 mutex with lock, unlock and a "sleep while holding, then let others in" wait: the one lock of
// the camera command layer (it guards the command queue).
#include <windows.h>

class Synchronized {
public:
    Synchronized();
    virtual ~Synchronized();
    Synchronized(const Synchronized&) = delete;
    Synchronized& operator=(const Synchronized&) = delete;

    // Waits without time limit. An abandoned mutex (its owner ended while holding it) counts as taken.
    virtual bool Lock();
    virtual void Unlock();
    // Sleeps `ms` while still holding the mutex, then releases it and takes it again: other threads get
    // in only in the short gap between the two.
    virtual void Wait(DWORD ms);
    virtual void UnlockIfLocked();
    // True when the calling thread holds the mutex.
    virtual bool IsLocked() const;

private:
    HANDLE m_hMutex;
    // Owner and depth are only changed by the owning thread while it holds the mutex, so they need no
    // lock of their own; other threads read them only to learn that they are not the owner.
    volatile DWORD m_ownerThread = 0;
    int m_depth = 0;
};
