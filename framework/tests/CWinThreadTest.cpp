/*
 * Checks worker threads and mutexes by running real threads. A worker reports to a window of the
 * test's thread, which must handle sent messages while it waits, or both would block each other.
 * Results come back as exit codes, and each wait has a time limit so that a fault cannot hang the
 * run.
 */
#include "CEvent.h"
#include "CMutex.h"
#include "CWinThread.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

TEST(CWinThread, RunsAndWaitsWhileLettingSentMessagesThrough)
{
    RecordingWindow window;
    ASSERT_TRUE(window.CreateTopLevel());
    CEvent stop;
    auto worker = CWinThread::Begin([&]() -> UINT {
        // Blocks until the owner's thread delivers it: Wait must let it through.
        window.SendMessage(WM_COMMAND, 42);
        stop.Wait(5000);
        return 7;
    });
    ASSERT_NE(worker, nullptr);
    // Waiting lets the worker's message through although the worker is not done yet.
    const ULONGLONG deadline = GetTickCount64() + 10000;
    // The vector is filled on this thread, inside Wait, so it needs no lock.
    while (window.commands.empty() && GetTickCount64() < deadline)
        EXPECT_FALSE(worker->Wait(20));
    EXPECT_EQ(window.commands, std::vector<UINT>{42});
    stop.SetEvent();
    EXPECT_TRUE(worker->Wait(5000));
    EXPECT_EQ(worker->GetExitCode(), 7u);

    auto plain = CWinThread::Begin([](void* value) -> UINT { return *static_cast<UINT*>(value) + 1; },
                                   new UINT(1));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->Wait(5000));
    EXPECT_EQ(plain->GetExitCode(), 2u);
}

TEST(CMutex, SerialisesThreads)
{
    CMutex mutex;
    int counter = 0;
    auto add = [&]() -> UINT {
        for (int i = 0; i < 2000; ++i) {
            // The lock spans the read and the write. Without it, the Sleep(0) between them would
            // let the other thread's additions get lost and the total fall below 2 × 2000.
            CSingleLock lock(mutex);
            int read = counter;
            if (i % 100 == 0)
                Sleep(0);
            counter = read + 1;
        }
        return 0;
    };
    auto first = CWinThread::Begin(add);
    auto second = CWinThread::Begin(add);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->Wait(10000));
    EXPECT_TRUE(second->Wait(10000));
    EXPECT_EQ(counter, 4000);

    CSingleLock held(mutex);
    // The attempt needs a second thread, because a Windows mutex admits the thread that already
    // owns it again.
    auto blocked = CWinThread::Begin([&]() -> UINT { return mutex.Lock(50) ? 1 : 0; });
    ASSERT_NE(blocked, nullptr);
    EXPECT_TRUE(blocked->Wait(5000));
    EXPECT_EQ(blocked->GetExitCode(), 0u);  // timed out while held here
}
