#pragma once
// A worker thread started on a static entry that calls the virtual Run.
#include <windows.h>

#include <atomic>

class Thread {
public:
    Thread() = default;
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    virtual void Run() = 0;

    // Starts ThreadEntry with this object and the default stack size. False when already started or
    // when the thread cannot be created.
    bool Start();
    // Waits until the thread has ended. While waiting it lets messages that other threads send to the
    // calling thread through, so a worker that is inside a SendMessage to this thread can finish.
    // Returns at once when the thread was never started, and when called on the worker itself.
    void Join();
    bool IsActive() const { return m_bActive; }

    static unsigned __stdcall ThreadEntry(void* parameter);

protected:
    HANDLE m_hThread = nullptr;
    DWORD m_threadId = 0;
    std::atomic<bool> m_bActive{false};
};
