#pragma once
// The library's log: printf-style messages filtered by option bits, formatted on the caller's thread
// into a ring of fixed slots and written to a file by a writer thread, so that the emulator and serial
// threads never wait for the disk.
//
// How it works: callers fill the slot at the write index under the critical section and advance the
// index; the writer is the only reader and writes every slot below the write index, flushing after
// each. The critical section lives as long as the object, so a writer that ended (or never started)
// cannot leave callers entering a deleted lock: while no writer runs, messages are dropped without
// touching the ring.
//
// The file is a Win32 handle, not a C runtime stream: unloading may end the writer in the middle of a
// write, and a stream would then stay locked for good, so that the host's own exit, which flushes
// every stream, would wait for it forever. A handle has no lock to leave behind, and each write
// reaches the system at once, as a flushed stream's would.
#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <memory>

class DebugLog {
public:
    static constexpr int kSlotCount = 1024;
    static constexpr int kSlotSize = 1024;
    // How long unloading the library waits for the writer to finish its file.
    static constexpr DWORD kUnloadWaitMs = 100;

    // Writes the line prefix into the start of a slot and returns its length.
    using PrefixWriter = int (*)(char* slot, size_t size);

    // How stop() may wait for the writer: joining it needs a thread that does not hold the loader lock.
    enum class StopMode { Join, LoaderLockHeld, ProcessEnding };

    DebugLog();
    ~DebugLog();
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    // Creates (replaces) the file and starts the writer; false when the file cannot be created, in
    // which case every message is dropped.
    bool start(const char* path, PrefixWriter prefixWriter);
    void stop(StopMode mode = StopMode::Join);

    void write(bool withPrefix, int option, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void writeV(bool withPrefix, int option, const char* format, va_list arguments);
    // Writes text that came from outside the library as it stands ("%" is not interpreted).
    void writeText(bool withPrefix, int option, const char* text);
    // Writes `count` bytes as they stand, zero bytes included.
    void writeBytes(bool withPrefix, int option, const char* bytes, size_t count);

    // Switching on returns the option's bit, switching off the remaining mask.
    uint32_t setOption(bool on, int option);
    bool isOn(int option) const { return (m_mask.load(std::memory_order_relaxed) >> (option & 31)) & 1; }
    uint32_t mask() const { return m_mask.load(std::memory_order_relaxed); }
    bool writerRunning() const { return m_writerRunning.load(); }

private:
    template <typename Fill> void put(bool withPrefix, int option, Fill fill);
    bool waitForRoom();
    void drain();
    void closeFile();
    static DWORD WINAPI writerMain(LPVOID self);
    void runWriter();

    std::unique_ptr<char[]> m_slots;
    // The length of each slot's message: a message may hold zero bytes.
    std::unique_ptr<uint16_t[]> m_lengths;
    std::atomic<uint32_t> m_writeIndex{0};
    std::atomic<uint32_t> m_readIndex{0};
    std::atomic<uint32_t> m_mask{1};
    std::atomic<bool> m_writerRunning{false};
    std::atomic<bool> m_writerStarted{false};
    std::atomic<bool> m_parkWhenFinished{false};
    CRITICAL_SECTION m_lock;
    HANDLE m_stopEvent = nullptr;
    HANDLE m_dataEvent = nullptr;
    HANDLE m_finishedEvent = nullptr;
    HANDLE m_parkEvent = nullptr;
    HANDLE m_writer = nullptr;
    std::atomic<HANDLE> m_file{INVALID_HANDLE_VALUE};
    PrefixWriter m_prefixWriter = nullptr;
};
