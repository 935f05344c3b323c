/*
 * Tests the worker thread that takes commands from a queue: their order, the retries of a command
 * that returns false, stopping, and a lock that knows its owner. FakeCommand notes each execution
 * in a Journal from the worker's thread and counts its own deletion there, and the tests mostly
 * wait for that count, because deletion is the last thing that happens to a command. The processor
 * owns what is enqueued. A Journal is declared before the processor, so it outlives the worker and
 * the commands that refer to it.
 */
#include <gtest/gtest.h>

#include "Processor.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One execution as a command saw it.
struct Execution {
    int id;
    ULONGLONG tick;
    DWORD thread;
    int attemptsSeen;
};

// Shared by the test and the worker. Executions returns a copy so that callers loop without the
// lock; Ids goes through it and must not lock as well, since std::mutex is not recursive.
class Journal {
public:
    void Add(const Execution& e) { std::lock_guard g(m_lock); m_executions.push_back(e); }
    std::vector<Execution> Executions() { std::lock_guard g(m_lock); return m_executions; }
    std::vector<int> Ids()
    {
        std::vector<int> ids;
        for (const Execution& e : Executions())
            ids.push_back(e.id);
        return ids;
    }
    std::atomic<int> deleted{0};
    std::atomic<int> dropped{0};

private:
    std::mutex m_lock;
    std::vector<Execution> m_executions;
};

class FakeCommand : public Command {
public:
    // The attempt number picks the result and the last one repeats: {false} fails every time,
    // {false, false, false, true} succeeds on the fourth run. The list must not be empty.
    FakeCommand(Journal& journal, int id, std::vector<bool> results = {true}, HANDLE gate = nullptr)
        : Command(nullptr), m_journal(journal), m_id(id), m_results(std::move(results)), m_gate(gate) {}
    ~FakeCommand() override { ++m_journal.deleted; }
    void Dropped() override { ++m_journal.dropped; }
    bool Execute() override
    {
        // Noted before the wait at the gate, so a test can tell that the command has started while
        // it is still held.
        m_journal.Add({m_id, GetTickCount64(), GetCurrentThreadId(), m_nAttempts});
        if (m_gate)
            WaitForSingleObject(m_gate, 5000);
        const size_t i = static_cast<size_t>(m_nAttempts);
        return i < m_results.size() ? m_results[i] : m_results.back();
    }

private:
    Journal& m_journal;
    int m_id;
    std::vector<bool> m_results;
    HANDLE m_gate;
};

// Stops and joins the worker however a test ends.
class Worker {
public:
    // Also runs when a failed ASSERT leaves a test early. Stop comes first because Join waits for
    // the worker to end.
    ~Worker() { processor.Stop(); processor.Join(); }
    Processor processor;
};

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000)
{
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (GetTickCount64() > end)
            return false;
        Sleep(2);
    }
    return true;
}

TEST(Processor, BusyCommandRunsFourTimesAtLeast500msApartWithOthersInBetween)
{
    Journal journal;
    Worker worker;
    // Both are queued before the start, which fixes the order: 1 fails, 2 runs while 1 waits for
    // its retry, then 1 runs three more times.
    worker.processor.Enqueue(new FakeCommand(journal, 1, {false}));
    worker.processor.Enqueue(new FakeCommand(journal, 2));
    ASSERT_TRUE(worker.processor.Start());
    ASSERT_TRUE(WaitUntil([&] { return journal.deleted == 2; }));

    EXPECT_EQ(journal.Ids(), (std::vector<int>{1, 2, 1, 1, 1}));
    // Given up after its fourth execution, and told so; the command that finished is not.
    EXPECT_EQ(journal.dropped, 1);
    std::vector<Execution> busy;
    for (const Execution& e : journal.Executions())
        if (e.id == 1)
            busy.push_back(e);
    ASSERT_EQ(busy.size(), 4u);
    for (size_t i = 0; i < busy.size(); ++i) {
        EXPECT_EQ(busy[i].attemptsSeen, static_cast<int>(i));
        EXPECT_NE(busy[i].thread, GetCurrentThreadId());
        if (i > 0) {
            // Slightly under 500 because GetTickCount64 advances in coarse steps.
            EXPECT_GE(busy[i].tick - busy[i - 1].tick, 495u);
            EXPECT_LT(busy[i].tick - busy[i - 1].tick, 3000u);
        }
    }
}

TEST(Processor, CommandThatSucceedsOnItsFourthExecutionIsNotRunAFifthTime)
{
    Journal journal;
    Worker worker;
    worker.processor.Enqueue(new FakeCommand(journal, 7, {false, false, false, true}));
    worker.processor.Start();
    ASSERT_TRUE(WaitUntil([&] { return journal.deleted == 1; }));
    EXPECT_EQ(journal.Ids().size(), 4u);
    EXPECT_EQ(journal.dropped, 0);
}

TEST(Processor, StopRunsNoQueuedCommandAndTheFinalCommandOnceAfterTheClear)
{
    Journal journal;
    // A local class cannot use its function's automatic variables, and the processor deletes the
    // command, so the results live in statics. They are set again below in case the test is
    // repeated in one process.
    static int finalRuns;
    static int deletedBeforeFinal;
    finalRuns = 0;
    deletedBeforeFinal = -1;
    struct FinalCommand : Command {
        explicit FinalCommand(Journal& j) : Command(nullptr), journal(j) {}
        bool Execute() override
        {
            ++finalRuns;
            deletedBeforeFinal = journal.deleted;
            return false;  // never retried
        }
        Journal& journal;
    };
    Processor processor;
    processor.Start();
    processor.SetFinalCommand(new FinalCommand(journal));
    HANDLE gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    processor.Enqueue(new FakeCommand(journal, 1, {true}, gate));
    // Command 1 must be running and held at the gate before the others are queued; otherwise the
    // worker could reach them before Stop.
    ASSERT_TRUE(WaitUntil([&] { return journal.Ids().size() == 1; }));
    for (int id = 2; id <= 4; ++id)
        processor.Enqueue(new FakeCommand(journal, id));
    processor.Stop();
    SetEvent(gate);
    processor.Join();
    EXPECT_EQ(finalRuns, 1);
    // Three commands cleared from the queue plus the one that was running: all four are gone
    // before the final command runs.
    EXPECT_EQ(deletedBeforeFinal, 4);
    EXPECT_EQ(journal.Ids(), std::vector<int>{1});
    CloseHandle(gate);
}

TEST(Processor, CommandsQueuedBeforeTheStartRunInOrder)
{
    Journal journal;
    Worker worker;
    for (int id = 1; id <= 5; ++id)
        worker.processor.Enqueue(new FakeCommand(journal, id));
    worker.processor.Start();
    ASSERT_TRUE(WaitUntil([&] { return journal.deleted == 5; }));
    EXPECT_EQ(journal.Ids(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(Processor, JoinWithoutWorkerReturnsAndAStopBeforeTheWorkerRunsStillEndsIt)
{
    Processor idle;
    idle.Join();

    Journal journal;
    Processor processor;
    processor.Enqueue(new FakeCommand(journal, 1));
    processor.Start();
    processor.Clear();   // may come before the worker has even set itself running
    processor.Join();
    EXPECT_FALSE(processor.IsActive());
    // Holds whichever thread is first: the command is deleted once, whether it ran or was cleared.
    EXPECT_EQ(journal.deleted, 1);
    EXPECT_TRUE(processor.Take() == nullptr);
}

TEST(Processor, ConcurrentEnqueuersQueueEachCommandExactlyOnce)
{
    Journal journal;
    Worker worker;
    worker.processor.Start();
    // The bases 0 and 1000 keep the two threads' ids apart, 0 to 199 and 1000 to 1199, so an id
    // seen twice means a command that ran twice.
    auto enqueue = [&](int base) {
        for (int i = 0; i < 200; ++i)
            worker.processor.Enqueue(new FakeCommand(journal, base + i));
    };
    std::thread a(enqueue, 0), b(enqueue, 1000);
    a.join();
    b.join();
    ASSERT_TRUE(WaitUntil([&] { return journal.deleted == 400; }, 20000));
    std::vector<int> ids = journal.Ids();
    // The two threads may interleave in any way, so the ids are sorted, which puts duplicates side
    // by side.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(ids.size(), 400u);
}

TEST(Synchronized, KnowsWhetherTheCallingThreadHoldsIt)
{
    Synchronized lock;
    EXPECT_FALSE(lock.IsLocked());
    ASSERT_TRUE(lock.Lock());
    EXPECT_TRUE(lock.IsLocked());
    bool otherSees = true;
    // Asked while this thread holds the lock: the answer concerns the calling thread, not whether
    // anyone has it. The join makes reading the result free of a race.
    std::thread([&] { otherSees = lock.IsLocked(); }).join();
    EXPECT_FALSE(otherSees);
    lock.Unlock();
    EXPECT_FALSE(lock.IsLocked());
    lock.UnlockIfLocked();  // not held: nothing to release
    EXPECT_FALSE(lock.IsLocked());
}

}  // namespace
