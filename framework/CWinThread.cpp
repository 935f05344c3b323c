/*
 * Runs a function object on a new thread and lets the owner wait for it while its own windows stay
 * responsive. Begin stores the body in a heap object and starts the thread, Run calls the body
 * through that object, and Wait alternates between waiting on the handle and dispatching messages.
 * The object has to outlive the thread, so the destructor waits before it closes the handle.
 */
#include "CWinThread.h"

#include "CException.h"

CWinThread::~CWinThread()
{
    if (m_hThread) {
        Wait();
        CloseHandle(m_hThread);
    }
}

std::unique_ptr<CWinThread> CWinThread::Begin(Entry entry, void* param)
{
    return Begin([entry, param] { return entry(param); });
}

std::unique_ptr<CWinThread> CWinThread::Begin(std::function<UINT()> body)
{
    std::unique_ptr<CWinThread> thread(new CWinThread());
    // Stored before CreateThread, because Run may read the body before that call returns.
    thread->m_body = std::move(body);
    thread->m_hThread = CreateThread(nullptr, 0, &Run, thread.get(), 0, &thread->m_nThreadID);
    if (!thread->m_hThread)
        return nullptr;
    return thread;
}

DWORD WINAPI CWinThread::Run(void* self)
{
    // No exception may leave a thread's entry: it would end the process.
    try {
        return static_cast<CWinThread*>(self)->m_body();
    } catch (CException* error) {
        error->Delete();
    } catch (...) {
    }
    OutputDebugStringA("worker thread ended by an exception");
    return static_cast<DWORD>(-1);
}

bool CWinThread::Wait(DWORD timeoutMs)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        DWORD left = INFINITE;
        if (timeoutMs != INFINITE) {
            // Each round waits only for what is left, so messages do not lengthen the time-out: of
            // 500 ms with 200 gone, 300 remain.
            const ULONGLONG elapsed = GetTickCount64() - start;
            if (elapsed >= timeoutMs)
                return WaitForSingleObject(m_hThread, 0) == WAIT_OBJECT_0;
            left = static_cast<DWORD>(timeoutMs - elapsed);
        }
        DWORD result = MsgWaitForMultipleObjects(1, &m_hThread, FALSE, left, QS_SENDMESSAGE | QS_POSTMESSAGE);
        if (result == WAIT_OBJECT_0)
            return true;
        if (result != WAIT_OBJECT_0 + 1)
            return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

DWORD CWinThread::GetExitCode() const
{
    DWORD code = STILL_ACTIVE;
    GetExitCodeThread(m_hThread, &code);
    return code;
}
