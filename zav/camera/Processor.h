#pragma once
// The camera command queue and its worker loop.
//
// How it works: any thread queues commands (Enqueue); the worker takes them one at a time in order and
// executes them. A command that asks to be run again sleeps 500 ms on the worker (nothing else reaches
// the camera meanwhile) and goes to the back of the queue, behind what was queued in the meantime; after
// its fourth execution it is deleted whatever it answered, and one that still asked is told first
// (Command::Dropped). Stop (or Clear) ends the loop after the running command; the worker then deletes
// what is still queued, executes the final command once (the camera session's close) and leaves its
// COM apartment. A Processor runs its worker once.
#include "Command.h"
#include "Synchronized.h"
#include "Thread.h"

#include <deque>

class Processor : public Thread {
public:
    static constexpr int kMaxExecutions = 4;
    static constexpr DWORD kRetryPauseMs = 500;

    Processor() = default;
    ~Processor() override;

    // A command that arrives once the worker has been told to stop is refused: deleted at once.
    void Enqueue(Command* command);
    // The next command, or null once the worker is told to stop (even with commands queued). While the
    // queue is empty it waits in 10 ms steps holding the lock between them.
    Command* Take();
    void Stop();
    // Stops and deletes every queued command unexecuted. The final command is left alone.
    void Clear();
    void Run() override;

    // Owned; set by the owner before it stops the worker.
    void SetFinalCommand(Command* command);
    bool IsRunning();
    size_t QueuedCount();

private:
    bool m_bRunning = false;
    // A stop that arrives before the worker has started must still end it: the worker's start would
    // otherwise set m_bRunning again and never leave its loop.
    bool m_bStopRequested = false;
    std::deque<Command*> m_queue;
    Command* m_pFinalCommand = nullptr;
    Synchronized m_lock;
};
