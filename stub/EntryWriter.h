#pragma once
// Writes extracted entries to their files on a thread of its own, so that inflating the next piece
// and writing the last one overlap. How it works:
//  - the extracting thread opens each target itself (it then knows at once whether the file was new
//    and whether it opened) and Begin()s a job for it;
//  - it fills buffers taken with Acquire() and hands them over with Submit(); the writer gives each
//    buffer back once written. There are only a few buffers: Acquire() waits, dispatching messages,
//    while all of them are in flight, which bounds the memory whatever the size of an entry;
//  - End() queues the job's close: the writer sets the file's date and time and closes it;
//  - Drain() waits until everything queued is written; FirstFailure() names a job whose write failed.
// Buffers are written in the order they were submitted, so entries of one name append in package
// order; a target still being written is drained before it is opened again.
#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FileHandle.h"

class EntryWriter {
public:
    static const size_t kBufferBytes = 1 << 20;
    static const int kBuffers = 4;

    struct Job {
        std::string target;
        FileHandle file;
        DWORD dosDateTime = 0;
        uint64_t dataSize = 0;  // set by End()
        bool failed = false;    // the open or a write failed; `error` holds the system's code
        DWORD error = 0;
        bool done = false;      // closed by the writer
    };
    using JobPtr = std::shared_ptr<Job>;

    EntryWriter();
    ~EntryWriter();  // writes what is queued, then stops the thread
    EntryWriter(const EntryWriter&) = delete;
    EntryWriter& operator=(const EntryWriter&) = delete;

    // `file` is open for appending, or not open when the open failed with `openError`.
    JobPtr Begin(const std::string& target, FileHandle file, DWORD dosDateTime, DWORD openError);
    char* Acquire();
    void Submit(const JobPtr& job, char* buffer, size_t offset, size_t size);
    void Release(char* buffer);
    void End(const JobPtr& job, uint64_t dataSize);
    void Drain();
    // A finished job whose open or write failed, or null.
    JobPtr FirstFailure();
    bool IsPending(const std::string& target);

private:
    struct Item {
        JobPtr job;
        char* buffer = nullptr;
        size_t offset = 0;
        size_t size = 0;
        bool end = false;
        bool stop = false;
    };

    void Push(Item item);
    void Run();
    void Write(const Item& item);
    void Close(const Item& item);
    void WaitPumping(std::unique_lock<std::mutex>& lock);

    std::vector<std::vector<char>> m_storage;
    std::vector<char*> m_free;
    std::deque<Item> m_queue;
    std::deque<JobPtr> m_jobs;  // begun and not yet found done and sound; extracting thread only
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::thread m_thread;
};
