#include "Processor.h"

#include <objbase.h>

namespace {

// No exception may leave the worker: a command that throws counts as finished.
bool ExecuteSafely(Command* command)
{
    try {
        return command->Execute();
    } catch (...) {
        return true;
    }
}

void DropSafely(Command* command)
{
    try {
        command->Dropped();
    } catch (...) {
    }
}

}  // namespace

Processor::~Processor()
{
    // The owner stops and joins the worker first; this only makes sure nobody uses a dead object.
    Stop();
    Join();
    Clear();
    delete m_pFinalCommand;
}

void Processor::Enqueue(Command* command)
{
    if (!command)
        return;
    m_lock.Lock();
    if (m_bStopRequested) {
        // Told to stop: the command would never run. It is deleted (and gives back what it holds)
        // under the lock, so a refusal that comes before the worker picks up its final command is
        // complete before the session closes.
        delete command;
    } else {
        m_queue.push_back(command);
    }
    m_lock.Unlock();
}

Command* Processor::Take()
{
    m_lock.Lock();
    while (m_queue.empty() && m_bRunning)
        m_lock.Wait(10);
    Command* command = nullptr;
    if (m_bRunning && !m_queue.empty()) {
        command = m_queue.front();
        m_queue.pop_front();
    }
    m_lock.Unlock();
    return command;
}

void Processor::Stop()
{
    m_lock.Lock();
    m_bRunning = false;
    m_bStopRequested = true;
    m_lock.Unlock();
}

void Processor::Clear()
{
    m_lock.Lock();
    m_bRunning = false;
    m_bStopRequested = true;
    std::deque<Command*> dropped;
    dropped.swap(m_queue);
    m_lock.Unlock();
    for (Command* command : dropped)
        delete command;
}

void Processor::SetFinalCommand(Command* command)
{
    m_lock.Lock();
    delete m_pFinalCommand;
    m_pFinalCommand = command;
    m_lock.Unlock();
}

bool Processor::IsRunning()
{
    m_lock.Lock();
    const bool running = m_bRunning;
    m_lock.Unlock();
    return running;
}

size_t Processor::QueuedCount()
{
    m_lock.Lock();
    const size_t count = m_queue.size();
    m_lock.Unlock();
    return count;
}

void Processor::Run()
{
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    m_lock.Lock();
    m_bRunning = !m_bStopRequested;
    m_lock.Unlock();
    do {
        Sleep(1);
        Command* command = Take();
        if (!command)
            continue;
        const bool finished = ExecuteSafely(command);
        ++command->m_nAttempts;
        if (!finished && command->m_nAttempts < kMaxExecutions) {
            Sleep(kRetryPauseMs);
            Enqueue(command);
        } else {
            if (!finished)
                DropSafely(command);
            delete command;
        }
    } while (IsRunning());
    Clear();
    m_lock.Lock();
    Command* final = m_pFinalCommand;
    m_pFinalCommand = nullptr;
    m_lock.Unlock();
    if (final) {
        ExecuteSafely(final);
        delete final;
    }
    CoUninitialize();
}
