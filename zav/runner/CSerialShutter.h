#pragma once
// The serial shutter line: a COM port whose RTS line is wired to the camera's remote shutter input.
// Raising RTS opens the shutter, dropping it closes it. The port runs at 1200 baud in binary mode;
// every other setting stays as the port had it.
//
// A bulb exposure keeps the port open from its start to its end; the anti-vibration pulse and the
// release of a camera-timed shot open and close it within one call, blocking the caller for 1000 ms
// and 100 ms.
#include <windows.h>

#include <string>

// The port calls, replaceable in tests (a pseudo-terminal has no modem lines to watch).
class CSerialPortIo {
public:
    virtual ~CSerialPortIo() = default;
    virtual HANDLE Open(const std::string& device);
    virtual bool GetState(HANDLE port, DCB& settings);
    virtual bool SetState(HANDLE port, const DCB& settings);
    virtual void Close(HANDLE port);
    virtual void Wait(DWORD milliseconds);
};

class CSerialShutter {
public:
    static constexpr DWORD kBaudRate = 1200;
    static constexpr DWORD kPulseMs = 1000;
    static constexpr DWORD kReleaseMs = 100;

    // `io` is borrowed; null means the real port calls.
    explicit CSerialShutter(CSerialPortIo* io = nullptr);
    ~CSerialShutter();
    CSerialShutter(const CSerialShutter&) = delete;
    CSerialShutter& operator=(const CSerialShutter&) = delete;

    // Opens `portName` ("COM3") with RTS raised and keeps it open. False when the port cannot be
    // opened or set: nothing is then held open and the caller reports it.
    bool OpenRaised(const std::string& portName);
    // Drops RTS and closes the port kept open; nothing when none is.
    void DropAndClose();
    // Raise, wait 1000 ms, drop, close: the mirror goes up before the anti-vibration pause.
    bool Pulse(const std::string& portName);
    // Raise, wait 100 ms, close: the camera times the exposure itself.
    bool Release(const std::string& portName);

    bool IsOpen() const { return m_Port != INVALID_HANDLE_VALUE; }

private:
    CSerialPortIo m_RealIo;
    CSerialPortIo& m_Io;
    HANDLE m_Port = INVALID_HANDLE_VALUE;
    DCB m_Settings{};
};
