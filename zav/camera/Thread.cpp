#include "Thread.h"

#include <process.h>

Thread::~Thread()
{
    Join();
}

bool Thread::Start()
{
    if (m_hThread)
        return false;
    unsigned id = 0;
    const uintptr_t handle = _beginthreadex(nullptr, 0, &Thread::ThreadEntry, this, 0, &id);
    if (handle == 0)
        return false;
    m_hThread = reinterpret_cast<HANDLE>(handle);
    m_threadId = id;
    return true;
}

void Thread::Join()
{
    if (!m_hThread || GetCurrentThreadId() == m_threadId)
        return;
    for (;;) {
        const DWORD result = MsgWaitForMultipleObjects(1, &m_hThread, FALSE, INFINITE, QS_SENDMESSAGE);
        if (result != WAIT_OBJECT_0 + 1)
            break;
        // Only sent messages are handled here (PeekMessage delivers them); posted and input messages
        // stay queued for the caller's own loop.
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_threadId = 0;
}

unsigned __stdcall Thread::ThreadEntry(void* parameter)
{
    auto* thread = static_cast<Thread*>(parameter);
    if (!thread)
        return 0;
    thread->m_bActive = true;
    // No exception may leave a thread entry.
    try {
        thread->Run();
    } catch (...) {
    }
    thread->m_bActive = false;
    return 0;
}
