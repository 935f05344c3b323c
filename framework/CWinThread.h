#pragma once
// A worker thread that it owns: Begin starts `entry(param)` (or a function object) on a new thread;
// the destructor waits for the thread to end, so the owner stops it first (signal, then Wait).
// Workers reach windows only through messages (PostMessage/SendMessage); a worker that sends to a
// window needs that window's thread to keep dispatching while the owner waits (Wait pumps).
#include "WindowsFirst.h"

#include <functional>
#include <memory>

class CWinThread {
public:
    using Entry = UINT (*)(void* param);

    ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Null when the thread could not be started.
    static std::unique_ptr<CWinThread> Begin(Entry entry, void* param);
    static std::unique_ptr<CWinThread> Begin(std::function<UINT()> body);

    // Waits for the end; while waiting, this thread's sent messages are delivered and its posted
    // messages dispatched, so a worker blocked in SendMessage to our windows can finish. False on
    // time-out.
    bool Wait(DWORD timeoutMs = INFINITE);
    bool IsRunning() const { return WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT; }
    DWORD GetExitCode() const;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;

private:
    CWinThread() = default;
    static DWORD WINAPI Run(void* self);

    std::function<UINT()> m_body;
};
