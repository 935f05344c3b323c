#include "DebugLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

DebugLog::DebugLog()
    : m_slots(new char[static_cast<size_t>(kSlotCount) * kSlotSize]), m_lengths(new uint16_t[kSlotCount])
{
    InitializeCriticalSection(&m_lock);
    m_stopEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    m_dataEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    m_finishedEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_parkEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

DebugLog::~DebugLog()
{
    stop(StopMode::Join);
    CloseHandle(m_stopEvent);
    CloseHandle(m_dataEvent);
    CloseHandle(m_finishedEvent);
    CloseHandle(m_parkEvent);
    DeleteCriticalSection(&m_lock);
}

bool DebugLog::start(const char* path, PrefixWriter prefixWriter)
{
    stop(StopMode::Join);
    m_writeIndex = 0;
    m_readIndex = 0;
    m_prefixWriter = prefixWriter;
    // The file is opened here rather than on the writer so that the caller knows at once; the writer
    // counts as running from its creation, so messages logged before it is scheduled (the DLL attach
    // runs under the loader lock, which holds new threads back) wait in the ring.
    m_file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE)
        return false;
    ResetEvent(m_stopEvent);
    ResetEvent(m_finishedEvent);
    m_writerStarted = false;
    m_parkWhenFinished = false;
    m_writerRunning = true;
    m_writer = CreateThread(nullptr, 0, writerMain, this, 0, nullptr);
    if (!m_writer) {
        m_writerRunning = false;
        closeFile();
        return false;
    }
    return true;
}

void DebugLog::stop(StopMode mode)
{
    if (!m_writer)
        return;
    if (mode == StopMode::Join) {
        SetEvent(m_stopEvent);
        if (WaitForSingleObject(m_writer, 1000) != WAIT_OBJECT_0)
            return;
    } else if (mode == StopMode::LoaderLockHeld && m_writerStarted.load()) {
        // The library is being unloaded. A thread cannot finish exiting under the loader lock, and it
        // must not run our code once the module is unmapped, so the writer finishes its file and then
        // parks in a wait, where it is ended. It holds no lock and no file there. Unloading waits for
        // it at most kUnloadWaitMs; a writer still busy then is ended where it stands, losing the
        // lines it had not written yet, and its file is closed here: the handle would otherwise stay
        // open until the host exits, and the host could neither delete nor rename "debug.txt".
        m_parkWhenFinished = true;
        SetEvent(m_stopEvent);
        const bool finished = WaitForSingleObject(m_finishedEvent, kUnloadWaitMs) == WAIT_OBJECT_0;
        TerminateThread(m_writer, 0);
        m_writerRunning = false;
        if (!finished) {
            // Ending a thread is asynchronous: the handle goes only once the writer cannot use it.
            // An ended thread runs no detach code, so the loader lock does not hold it back. A writer
            // that has still not ended could write through a handle value the host has been given
            // since: the file then stays open rather than be closed under it.
            if (WaitForSingleObject(m_writer, kUnloadWaitMs) == WAIT_OBJECT_0)
                closeFile();
        }
    } else {
        // Either the process is ending (its other threads are gone already) or the writer has not
        // begun to run: threads created under the loader lock wait for it before running our code.
        // End it where it stands and finish the file here.
        if (mode == StopMode::LoaderLockHeld)
            TerminateThread(m_writer, 0);
        m_writerRunning = false;
        drain();
        closeFile();
    }
    CloseHandle(m_writer);
    m_writer = nullptr;
}

DWORD WINAPI DebugLog::writerMain(LPVOID self)
{
    static_cast<DebugLog*>(self)->runWriter();
    return 0;
}

void DebugLog::runWriter()
{
    m_writerStarted = true;
    HANDLE events[2] = {m_stopEvent, m_dataEvent};
    for (;;) {
        DWORD woken = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        drain();
        if (woken != WAIT_OBJECT_0 + 1)
            break;
    }
    m_writerRunning = false;
    closeFile();
    SetEvent(m_finishedEvent);
    if (m_parkWhenFinished.load())
        WaitForSingleObject(m_parkEvent, INFINITE);
}

void DebugLog::drain()
{
    uint32_t read = m_readIndex.load();
    while (read != m_writeIndex.load(std::memory_order_acquire)) {
        const char* slot = &m_slots[static_cast<size_t>(read) * kSlotSize];
        DWORD left = m_lengths[read];
        while (left > 0) {
            DWORD written = 0;
            if (!WriteFile(m_file.load(), slot, left, &written, nullptr) || written == 0)
                break;
            slot += written;
            left -= written;
        }
        read = (read + 1) % kSlotCount;
        m_readIndex.store(read, std::memory_order_release);
    }
}

void DebugLog::closeFile()
{
    // Taken before it is closed: the writer and the unloading thread may both get here, and a handle
    // closed twice could close one the host has opened since.
    const HANDLE file = m_file.exchange(INVALID_HANDLE_VALUE);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
}

bool DebugLog::waitForRoom()
{
    for (;;) {
        if (!m_writerRunning.load())
            return false;
        if ((m_writeIndex.load() + 1) % kSlotCount != m_readIndex.load(std::memory_order_acquire))
            return true;
        Sleep(10);
    }
}

template <typename Fill> void DebugLog::put(bool withPrefix, int option, Fill fill)
{
    if (!isOn(option) || !waitForRoom())
        return;
    EnterCriticalSection(&m_lock);
    // Another caller may have taken the last free slot while this one waited for the lock.
    if (m_writerRunning.load() && (m_writeIndex.load() + 1) % kSlotCount != m_readIndex.load()) {
        const uint32_t index = m_writeIndex.load();
        char* slot = &m_slots[static_cast<size_t>(index) * kSlotSize];
        int used = 0;
        slot[0] = '\0';
        if (withPrefix && m_prefixWriter) {
            used = m_prefixWriter(slot, kSlotSize);
            if (used < 0 || used >= kSlotSize)
                used = 0;
            slot[used] = '\0';
        }
        const size_t room = static_cast<size_t>(kSlotSize - used);
        const size_t filled = std::min(fill(slot + used, room), room - 1);
        slot[used + filled] = '\0';
        m_lengths[index] = static_cast<uint16_t>(used + filled);
        m_writeIndex.store((index + 1) % kSlotCount, std::memory_order_release);
    }
    LeaveCriticalSection(&m_lock);
    SetEvent(m_dataEvent);
}

void DebugLog::writeV(bool withPrefix, int option, const char* format, va_list arguments)
{
    put(withPrefix, option, [&](char* out, size_t room) {
        const int length = std::vsnprintf(out, room, format, arguments);
        return length < 0 ? std::strlen(out) : static_cast<size_t>(length);
    });
}

void DebugLog::write(bool withPrefix, int option, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    writeV(withPrefix, option, format, arguments);
    va_end(arguments);
}

void DebugLog::writeText(bool withPrefix, int option, const char* text)
{
    put(withPrefix, option, [&](char* out, size_t room) {
        std::strncpy(out, text ? text : "", room - 1);
        out[room - 1] = '\0';
        return std::strlen(out);
    });
}

void DebugLog::writeBytes(bool withPrefix, int option, const char* bytes, size_t count)
{
    put(withPrefix, option, [&](char* out, size_t room) {
        const size_t taken = std::min(count, room - 1);
        std::memcpy(out, bytes, taken);
        return taken;
    });
}

uint32_t DebugLog::setOption(bool on, int option)
{
    const uint32_t bit = 1u << (option & 31);
    if (on) {
        m_mask |= bit;
        return bit;
    }
    return m_mask &= ~bit;
}
