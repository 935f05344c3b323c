#pragma once
// One Windows COM port opened for overlapped I/O, served by its own I/O thread at time-critical
// priority. It is the only code that touches the port.
//
// How it works: other threads hand work over through the write buffer and seven events (stop, read
// finished, start read, write finished, start write, line event finished, start line-event wait);
// the I/O thread alone calls ReadFile, WriteFile and WaitCommEvent and reports to the owner through
// one callback: 0 started, 1 stopped (port closed, settings restored), 2 write finished, 3 bytes
// received (valid during the callback), 5 CTS on, 6 CTS off.
//
// When the I/O thread ends on a read or write error rather than on stop(), it logs the error, clears a
// pending write and reports 1 (stopped) with failed() true. The handle is closed under a lock, so RTS
// and CTS calls from other threads before or after that do nothing harmful; writes are refused once
// the thread has ended.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class DebugLog;

class SerialPort {
public:
    enum OpenResult { kOpened = 0, kMaskFailed = 1, kTimeoutsFailed = 2, kSettingsFailed = 4, kNotOpened = 8,
                      kNoName = 16, kNoEvents = 32 };
    enum Callback { kStarted = 0, kStopped = 1, kWriteFinished = 2, kReceived = 3, kCtsOn = 5, kCtsOff = 6 };
    using OwnerCallback = void (*)(SerialPort& port, int code, void* context);

    static constexpr int kBufferSize = 256;

    explicit SerialPort(DebugLog* log = nullptr);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    void setOwnerCallback(OwnerCallback callback, void* context);
    void setReadSize(int bytes);
    // parity 0 none, 1 odd, 2 even; flowType 0 none (1 XON/XOFF, 2 CTS with RTS toggling).
    int open(const std::string& portName, DWORD baud, int parity, int dataBits, int flowType, bool ctsEvents);
    // Refused while a write is pending, for 256 bytes or more, or without bytes.
    bool write(const uint8_t* bytes, int count);
    int receivedCount() const { return static_cast<int>(m_readCount); }
    const uint8_t* receivedBytes() const { return m_readBuffer; }
    void readAgain();
    void raiseRts();
    void dropRts();
    int ctsState();
    void stop();
    // Waits for the I/O thread to end; false on time-out.
    bool waitStopped(DWORD milliseconds);
    bool running() const { return m_running.load(); }
    bool writePending() const { return m_writePending.load(); }
    // The I/O thread ended on an error of its own (not on stop()).
    bool failed() const { return m_failed.load(); }
    // Test seam: the I/O thread's next start of an operation of the given kind (0 read, 1 write)
    // fails with `error`, as a broken line would make it.
    void failNextForTests(int kind, DWORD error);
    // Test seam, before open(): the CTS line reads `state` (0 or 1), and no line events are waited
    // for, as a pseudo-terminal has no modem lines to show or wait on.
    void setCtsForTests(int state) { m_ctsForTests = state; }

private:
    enum EventIndex { kStop, kReadDone, kStartRead, kWriteDone, kStartWrite, kLineDone, kStartLineWait, kEventCount };

    static DWORD WINAPI ioThreadMain(LPVOID self);
    void ioThread();
    bool serveEvent(DWORD index);
    void closeHandle();
    void notify(int code);
    bool injectedFailure(int kind);

    DebugLog* m_log;
    OwnerCallback m_callback = nullptr;
    void* m_callbackContext = nullptr;
    std::atomic<bool> m_running{false};
    std::atomic<DWORD> m_threadId{0};
    HANDLE m_thread = nullptr;
    bool m_ctsEvents = false;
    std::string m_path;
    HANDLE m_events[kEventCount] = {};
    HANDLE m_port = INVALID_HANDLE_VALUE;
    // Guards m_port against its closing while another thread drives a modem line.
    std::mutex m_portLock;
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_ended{false};
    std::atomic<int> m_injectedKind{-1};
    std::atomic<DWORD> m_injectedError{0};
    std::atomic<int> m_ctsForTests{-1};
    DCB m_savedSettings{};
    COMMTIMEOUTS m_savedTimeouts{};
    DWORD m_savedMask = 0;
    OVERLAPPED m_readOverlapped{};
    OVERLAPPED m_writeOverlapped{};
    OVERLAPPED m_lineOverlapped{};
    std::atomic<bool> m_writePending{false};
    bool m_readPending = false;
    bool m_linePending = false;
    uint8_t m_readBuffer[kBufferSize] = {};
    int m_readSize = 1;
    DWORD m_readCount = 0;
    uint8_t m_writeBuffer[kBufferSize] = {};
    DWORD m_writeLength = 0;
    DWORD m_lineMask = 0;
};
