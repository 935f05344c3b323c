/*
 * Runs a serial port with overlapped I/O on a thread of its own. open() configures the port and
 * starts the thread, which waits on a set of events and handles one at a time: start events issue
 * an operation, done events collect its result and tell the owner through the callback. Reads
 * start again by themselves, while a write needs write() to fill the buffer first. stop() only
 * asks the thread to end; waitStopped() or the destructor then waits for it and releases its
 * handle.
 */
#include "SerialPort.h"

#include "DebugLog.h"

#include <cstring>

SerialPort::SerialPort(DebugLog* log)
    : m_log(log)
{
    // TRUE makes an event that stays set until ResetEvent, FALSE one that clears when a wait
    // returns for it. The order is that of the event indices, which also act as priorities,
    // because the wait reports the lowest one that is set.
    const BOOL manual[kEventCount] = {FALSE, TRUE, FALSE, TRUE, FALSE, TRUE, FALSE};
    for (int i = 0; i < kEventCount; ++i)
        m_events[i] = CreateEventA(nullptr, manual[i], FALSE, nullptr);
}

SerialPort::~SerialPort()
{
    // The thread uses both the port and the events, so it is given up to ten seconds to end before
    // they are closed.
    if (m_thread) {
        stop();
        WaitForSingleObject(m_thread, 10000);
        CloseHandle(m_thread);
    }
    closeHandle();
    for (HANDLE event : m_events) {
        if (event)
            CloseHandle(event);
    }
}

void SerialPort::setOwnerCallback(OwnerCallback callback, void* context)
{
    m_callback = callback;
    m_callbackContext = context;
}

void SerialPort::setReadSize(int bytes)
{
    // A new size applies from the next ReadFile; a read already under way keeps its old one.
    m_readSize = bytes < 1 ? 1 : (bytes > kBufferSize ? kBufferSize : bytes);
}

void SerialPort::closeHandle()
{
    // The lock keeps raiseRts(), dropRts() and ctsState() from using the handle while it is being
    // closed.
    std::lock_guard<std::mutex> guard(m_portLock);
    if (m_port != INVALID_HANDLE_VALUE) {
        CloseHandle(m_port);
        m_port = INVALID_HANDLE_VALUE;
    }
}

int SerialPort::open(const std::string& portName, DWORD baud, int parity, int dataBits, int flowType, bool ctsEvents)
{
    closeHandle();
    if (portName.empty())
        return kNoName;
    // Windows needs this device prefix for port names from COM10 upwards.
    m_path = "\\\\.\\" + portName;
    // When a test supplies the CTS state, real line changes are not watched.
    m_ctsEvents = ctsEvents && m_ctsForTests.load() < 0;
    m_readOverlapped = OVERLAPPED{};
    m_writeOverlapped = OVERLAPPED{};
    m_lineOverlapped = OVERLAPPED{};
    m_readOverlapped.hEvent = m_events[kReadDone];
    m_writeOverlapped.hEvent = m_events[kWriteDone];
    m_lineOverlapped.hEvent = m_events[kLineDone];

    // "Access denied" means another program holds the port for a moment: try again briefly.
    for (int attempt = 1; attempt <= 11; ++attempt) {
        HANDLE port = CreateFileA(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OVERLAPPED, nullptr);
        if (port != INVALID_HANDLE_VALUE) {
            std::lock_guard<std::mutex> guard(m_portLock);
            m_port = port;
            break;
        }
        const DWORD error = GetLastError();
        if (m_log)
            m_log->write(false, 0, "Error opening serial: %d\r\n", static_cast<int>(error));
        // Any other error gives up at once. Eleven attempts with ten pauses of 10 ms wait about
        // 100 ms in all.
        if (error != ERROR_ACCESS_DENIED || attempt == 11)
            return kNotOpened;
        Sleep(10);
    }

    // The settings found here are put back by the I/O thread when it ends.
    m_savedSettings = DCB{};
    m_savedSettings.DCBlength = sizeof(DCB);
    GetCommState(m_port, &m_savedSettings);
    GetCommTimeouts(m_port, &m_savedTimeouts);
    GetCommMask(m_port, &m_savedMask);
    PurgeComm(m_port, PURGE_RXCLEAR | PURGE_TXCLEAR);

    DCB settings = m_savedSettings;
    settings.DCBlength = sizeof(DCB);
    settings.BaudRate = baud;
    settings.fBinary = TRUE;
    settings.fParity = parity != 0;
    settings.Parity = static_cast<BYTE>(parity == 1 ? ODDPARITY : parity == 2 ? EVENPARITY : NOPARITY);
    settings.ByteSize = static_cast<BYTE>(dataBits);
    settings.StopBits = ONESTOPBIT;
    settings.fDtrControl = DTR_CONTROL_ENABLE;
    // RTS is under program control and starts low ("off"): the bus is only asked for when a packet waits.
    settings.fRtsControl = flowType == 2 ? RTS_CONTROL_TOGGLE : RTS_CONTROL_DISABLE;
    settings.fOutxCtsFlow = flowType == 2;
    settings.fOutxDsrFlow = FALSE;
    settings.fDsrSensitivity = FALSE;
    // Flow type 1 is XON/XOFF, type 2 is RTS/CTS, and any other value means no flow control.
    settings.fOutX = settings.fInX = flowType == 1;
    settings.fErrorChar = FALSE;
    settings.fNull = FALSE;
    settings.fAbortOnError = FALSE;
    settings.XonLim = 80;
    settings.XoffLim = 200;
    settings.XonChar = 0x11;
    settings.XoffChar = 0x13;

    const bool maskSet = SetCommMask(m_port, m_ctsEvents ? EV_CTS : 0) != 0;
    COMMTIMEOUTS timeouts{};
    // On Windows a read ends once 10 ms pass without a further byte after the first one, so a
    // burst arrives as one block. With no total limit, a read on a silent line simply keeps
    // waiting. Writes may take five seconds.
    timeouts.ReadIntervalTimeout = 10;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutConstant = 5000;
    const bool timeoutsSet = SetCommTimeouts(m_port, &timeouts) != 0;
    const bool settingsSet = SetCommState(m_port, &settings) != 0;

    // The first failure in this order decides the result; a missing event is reported only when
    // nothing else went wrong.
    int result = kOpened;
    if (!settingsSet)
        result = kSettingsFailed;
    else if (!timeoutsSet)
        result = kTimeoutsFailed;
    else if (!maskSet)
        result = kMaskFailed;
    for (HANDLE event : m_events) {
        if (!event)
            result = result ? result : kNoEvents;
    }
    if (result != kOpened) {
        closeHandle();
        return result;
    }
    // A stop still set from an earlier session would end the new thread at its first wait.
    ResetEvent(m_events[kStop]);
    m_failed = false;
    m_stopRequested = false;
    m_ended = false;
    DWORD id = 0;
    // Created suspended, so that m_thread and m_threadId are stored before the thread can run and
    // call the owner back.
    m_thread = CreateThread(nullptr, 0, ioThreadMain, this, CREATE_SUSPENDED, &id);
    if (!m_thread) {
        closeHandle();
        return kNoEvents;
    }
    m_threadId = id;
    m_running = true;
    ResumeThread(m_thread);
    return kOpened;
}

// Takes one write at a time and copies the bytes, so the caller may reuse its buffer at once. True
// means handed to the I/O thread, not sent; kWriteFinished reports the end.
bool SerialPort::write(const uint8_t* bytes, int count)
{
    // Once the I/O thread has ended nothing would ever finish the write.
    if (m_ended.load() || m_writePending.load() || count >= kBufferSize || count <= 0 || !bytes)
        return false;
    std::memcpy(m_writeBuffer, bytes, static_cast<size_t>(count));
    m_writeLength = static_cast<DWORD>(count);
    // Set before the event: otherwise the thread could finish the write first, and its clearing of
    // the flag would be overwritten here.
    m_writePending = true;
    SetEvent(m_events[kStartWrite]);
    return true;
}

void SerialPort::readAgain()
{
    // Has no effect while a read is already pending.
    SetEvent(m_events[kStartRead]);
}

void SerialPort::raiseRts()
{
    std::lock_guard<std::mutex> guard(m_portLock);
    if (m_port != INVALID_HANDLE_VALUE)
        EscapeCommFunction(m_port, SETRTS);
}

void SerialPort::dropRts()
{
    std::lock_guard<std::mutex> guard(m_portLock);
    if (m_port != INVALID_HANDLE_VALUE)
        EscapeCommFunction(m_port, CLRRTS);
}

int SerialPort::ctsState()
{
    if (m_ctsForTests.load() >= 0)
        return m_ctsForTests.load();
    std::lock_guard<std::mutex> guard(m_portLock);
    DWORD status = 0;
    if (m_port == INVALID_HANDLE_VALUE || !GetCommModemStatus(m_port, &status))
        return 0;
    return (status & MS_CTS_ON) ? 1 : 0;
}

void SerialPort::stop()
{
    // Set before the event wakes the thread, which would otherwise treat the end as a failure.
    m_stopRequested = true;
    m_running = false;
    SetEvent(m_events[kStop]);
}

void SerialPort::failNextForTests(int kind, DWORD error)
{
    // The error goes first, because storing the kind is what arms the failure.
    m_injectedError = error;
    m_injectedKind = kind;
}

bool SerialPort::injectedFailure(int kind)
{
    int expected = kind;
    // Works once for each injection: the exchange succeeds only for the matching kind, 0 for
    // starting a read and 1 for starting a write, and disarms it in the same step.
    if (!m_injectedKind.compare_exchange_strong(expected, -1))
        return false;
    SetLastError(m_injectedError.load());
    return true;
}

// On a time-out the handle is kept, so the call can be repeated. Called from the callback on the
// I/O thread, it would be waiting for itself.
bool SerialPort::waitStopped(DWORD milliseconds)
{
    if (!m_thread)
        return true;
    if (WaitForSingleObject(m_thread, milliseconds) != WAIT_OBJECT_0)
        return false;
    CloseHandle(m_thread);
    m_thread = nullptr;
    return true;
}

void SerialPort::notify(int code)
{
    if (m_callback)
        m_callback(*this, code, m_callbackContext);
}

DWORD WINAPI SerialPort::ioThreadMain(LPVOID self)
{
    static_cast<SerialPort*>(self)->ioThread();
    return 0;
}

// Reads, writes and line waits are all issued on this thread. The cleanup depends on that, since
// CancelIo cancels only operations started by the calling thread.
void SerialPort::ioThread()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    m_running = true;
    m_writePending = false;
    m_readPending = false;
    m_linePending = false;
    notify(kStarted);
    SetEvent(m_events[kStartRead]);
    if (m_ctsEvents)
        SetEvent(m_events[kStartLineWait]);
    DWORD error = 0;
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(kEventCount, m_events, FALSE, INFINITE);
        if (woken >= WAIT_OBJECT_0 + kEventCount || !serveEvent(woken - WAIT_OBJECT_0)) {
            // Read at once, before another call can replace the error that ended serveEvent().
            error = GetLastError();
            break;
        }
    }
    m_running = false;
    if (!m_stopRequested.load()) {
        m_failed = true;
        if (m_log)
            m_log->write(false, 0, "Serial I/O ended on error %lu.\r\n", static_cast<unsigned long>(error));
    }
    // A write that was under way will never finish: it must not refuse every later one.
    m_ended = true;
    m_writePending = false;
    // Stop pending operations before the settings go back and the handle closes.
    CancelIo(m_port);
    SetCommState(m_port, &m_savedSettings);
    SetCommTimeouts(m_port, &m_savedTimeouts);
    SetCommMask(m_port, m_savedMask);
    closeHandle();
    notify(kStopped);
    m_threadId = 0;
}

// One event of the I/O thread; false ends the thread.
bool SerialPort::serveEvent(DWORD index)
{
    DWORD transferred = 0;
    switch (index) {
    case kStop:
        return false;
    case kReadDone:
        if (GetOverlappedResult(m_port, &m_readOverlapped, &transferred, FALSE)) {
            ResetEvent(m_events[kReadDone]);
            // The callback runs before the next ReadFile is issued, so m_readBuffer and
            // m_readCount keep this block's data until it returns.
            m_readCount = transferred;
            m_readPending = false;
            if (transferred > 0)
                notify(kReceived);
            SetEvent(m_events[kStartRead]);
            return true;
        }
        // The operation is still running, so the thread goes on waiting.
        if (GetLastError() == ERROR_IO_INCOMPLETE)
            return true;
        // Wine reports an interval time-out without data as an error rather than a read of 0 bytes.
        if (GetLastError() == ERROR_TIMEOUT) {
            ResetEvent(m_events[kReadDone]);
            m_readPending = false;
            SetEvent(m_events[kStartRead]);
            return true;
        }
        return false;
    case kStartRead:
        if (injectedFailure(0))
            return false;
        if (!m_readPending) {
            m_readPending = true;
            // A read that completes immediately also sets its done event, so its bytes are
            // collected under kReadDone and not here.
            if (ReadFile(m_port, m_readBuffer, static_cast<DWORD>(m_readSize), nullptr, &m_readOverlapped)) {
                if (m_log && m_log->isOn(0))
                    m_log->write(false, 0, "got rx char 0x%02x\n", m_readBuffer[0]);
            } else if (GetLastError() != ERROR_IO_PENDING) {
                return false;
            }
        }
        return true;
    case kWriteDone:
        if (GetOverlappedResult(m_port, &m_writeOverlapped, &transferred, FALSE)) {
            ResetEvent(m_events[kWriteDone]);
            // Cleared before the callback, so that the owner can call write() again from inside
            // it.
            m_writePending = false;
            notify(kWriteFinished);
            return true;
        }
        return GetLastError() == ERROR_IO_INCOMPLETE;
    case kStartWrite:
        if (injectedFailure(1))
            return false;
        if (!WriteFile(m_port, m_writeBuffer, m_writeLength, nullptr, &m_writeOverlapped) &&
            GetLastError() != ERROR_IO_PENDING)
            return false;
        return true;
    case kLineDone:
        if (GetOverlappedResult(m_port, &m_lineOverlapped, &transferred, FALSE)) {
            ResetEvent(m_events[kLineDone]);
            m_linePending = false;
            // EV_CTS says only that the line changed, so its present level is queried for the
            // notification.
            if (m_lineMask & EV_CTS)
                notify(ctsState() ? kCtsOn : kCtsOff);
            SetEvent(m_events[kStartLineWait]);
            return true;
        }
        return GetLastError() == ERROR_IO_INCOMPLETE;
    case kStartLineWait:
        // The pending flag keeps a second wait from reusing m_lineOverlapped while the first is
        // under way.
        if (m_ctsEvents && !m_linePending) {
            m_linePending = true;
            if (!WaitCommEvent(m_port, &m_lineMask, &m_lineOverlapped) && GetLastError() != ERROR_IO_PENDING)
                return false;
        }
        return true;
    default:
        return false;
    }
}
