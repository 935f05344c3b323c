/*
 * The extracting thread pushes items into a queue, and the thread started by the constructor takes
 * them out in order, writing data or closing a job. Buffers circulate from the free list through
 * an item and back. One mutex guards the queue, the free list and the job results, and one
 * condition variable wakes both sides. FirstFailure reports a job only once its end item has been
 * handled, so each Begin needs an End.
 */
#include "EntryWriter.h"

#include <chrono>

#include "StubFiles.h"
#include "StubSystem.h"

EntryWriter::EntryWriter() : m_storage(kBuffers)
{
    for (std::vector<char>& buffer : m_storage) {
        buffer.resize(kBufferBytes);
        m_free.push_back(buffer.data());
    }
    m_thread = std::thread([this] {
        try {
            Run();
        } catch (...) {
            // Nothing here throws in practice; a thread must not end the process over it.
        }
    });
}

EntryWriter::~EntryWriter()
{
    // The stop item goes in last, so the thread handles everything queued before it and then
    // returns; without it the join would never finish.
    Item stop;
    stop.stop = true;
    Push(std::move(stop));
    m_thread.join();
}

EntryWriter::JobPtr EntryWriter::Begin(const std::string& target, FileHandle file, DWORD dosDateTime,
                                       DWORD openError)
{
    JobPtr job = std::make_shared<Job>();
    job->target = target;
    // A job whose open failed is still ended like the others, which is how FirstFailure comes to
    // report it.
    job->failed = !file.IsOpen();
    job->error = openError;
    job->file = std::move(file);
    job->dosDateTime = dosDateTime;
    m_jobs.push_back(job);
    return job;
}

char* EntryWriter::Acquire()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (m_free.empty())
        WaitPumping(lock);
    char* buffer = m_free.back();
    m_free.pop_back();
    return buffer;
}

void EntryWriter::Submit(const JobPtr& job, char* buffer, size_t offset, size_t size)
{
    Item item;
    item.job = job;
    item.buffer = buffer;
    item.offset = offset;
    item.size = size;
    Push(std::move(item));
}

void EntryWriter::Release(char* buffer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_free.push_back(buffer);
    m_changed.notify_all();
}

void EntryWriter::End(const JobPtr& job, uint64_t dataSize)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        job->dataSize = dataSize;
    }
    Item item;
    item.job = job;
    item.end = true;
    Push(std::move(item));
}

void EntryWriter::Drain()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_queue.empty())
        WaitPumping(lock);
}

EntryWriter::JobPtr EntryWriter::FirstFailure()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (const JobPtr& job : m_jobs)
        if (job->done && job->failed)
            return job;
    // No finished job has failed at this point, so finished ones can be dropped from the front;
    // one still open keeps those behind it in the list.
    while (!m_jobs.empty() && m_jobs.front()->done)
        m_jobs.pop_front();
    return nullptr;
}

bool EntryWriter::IsPending(const std::string& target)
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (const JobPtr& job : m_jobs)
        if (!job->done && lstrcmpiA(job->target.c_str(), target.c_str()) == 0)
            return true;
    return false;
}

void EntryWriter::Push(Item item)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_queue.push_back(std::move(item));
    m_changed.notify_all();
}

// Waits a short while for the writer, with the window kept alive: the extraction runs on the
// user-interface thread, and a slow disk must not freeze it.
void EntryWriter::WaitPumping(std::unique_lock<std::mutex>& lock)
{
    m_changed.wait_for(lock, std::chrono::milliseconds(20));
    // The writer needs this lock to return a buffer or shorten the queue. Callers test their
    // condition again afterwards, since it may have changed.
    lock.unlock();
    ProcessMessages(0);
    lock.lock();
}

void EntryWriter::Run()
{
    for (;;) {
        Item item;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_changed.wait(lock, [this] { return !m_queue.empty(); });
            // The emptied entry stays at the front while the disk work runs without the lock, so
            // Drain keeps waiting until that work is done.
            item = std::move(m_queue.front());
        }
        if (item.stop)
            return;
        if (item.end)
            Close(item);
        else
            Write(item);
        std::lock_guard<std::mutex> lock(m_lock);
        m_queue.pop_front();
        if (item.buffer)
            m_free.push_back(item.buffer);
        m_changed.notify_all();
    }
}

void EntryWriter::Write(const Item& item)
{
    Job& job = *item.job;
    bool failed = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        failed = job.failed;
    }
    // After a failed write the rest of the entry is dropped: the file is already incomplete.
    if (failed || WriteAll(job.file.Get(), item.buffer + item.offset, item.size))
        return;
    // Read before anything else runs, as later calls could overwrite the thread's error code.
    const DWORD error = GetLastError();
    std::lock_guard<std::mutex> lock(m_lock);
    job.failed = true;
    job.error = error;
}

void EntryWriter::Close(const Item& item)
{
    Job& job = *item.job;
    bool failed = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        failed = job.failed;
    }
    if (!failed && job.dosDateTime != 0)
        FileSetDate(job.file.Get(), job.dosDateTime);
    // The handle is closed before done is set, so a target that is no longer pending has no handle
    // open here.
    job.file.Close();
    std::lock_guard<std::mutex> lock(m_lock);
    job.done = true;
}
