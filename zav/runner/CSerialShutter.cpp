/*
 * Turns the RTS line into a shutter switch over a replaceable set of port calls. OpenRaised stores
 * the handle only after the settings have been read, changed and written back, so m_Port holds
 * either a configured port or INVALID_HANDLE_VALUE. Pulse and Release build on it and leave no
 * port open on return.
 */
#include "CSerialShutter.h"

HANDLE CSerialPortIo::Open(const std::string& device)
{
    return CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

bool CSerialPortIo::GetState(HANDLE port, DCB& settings)
{
    settings.DCBlength = sizeof settings;
    return GetCommState(port, &settings) != FALSE;
}

bool CSerialPortIo::SetState(HANDLE port, const DCB& settings)
{
    // SetCommState takes a non-const pointer, hence the copy.
    DCB copy = settings;
    return SetCommState(port, &copy) != FALSE;
}

void CSerialPortIo::Close(HANDLE port)
{
    CloseHandle(port);
}

void CSerialPortIo::Wait(DWORD milliseconds)
{
    Sleep(milliseconds);
}

CSerialShutter::CSerialShutter(CSerialPortIo* io) : m_Io(io ? *io : m_RealIo) {}

CSerialShutter::~CSerialShutter()
{
    DropAndClose();
}

bool CSerialShutter::OpenRaised(const std::string& portName)
{
    // The port is opened without sharing, so one still held here would make opening the same name
    // again fail.
    DropAndClose();
    // The device prefix is what lets CreateFile reach COM10 and above.
    HANDLE port = m_Io.Open("\\\\.\\" + portName);
    if (port == INVALID_HANDLE_VALUE)
        return false;
    DCB settings{};
    if (!m_Io.GetState(port, settings)) {
        m_Io.Close(port);
        return false;
    }
    settings.BaudRate = kBaudRate;
    settings.fBinary = TRUE;
    settings.fRtsControl = RTS_CONTROL_ENABLE;
    if (!m_Io.SetState(port, settings)) {
        m_Io.Close(port);
        return false;
    }
    m_Port = port;
    m_Settings = settings;
    return true;
}

void CSerialShutter::DropAndClose()
{
    if (!IsOpen())
        return;
    DCB settings = m_Settings;
    // If the state can't be read, the RTS change is skipped but the handle is still closed.
    if (m_Io.GetState(m_Port, settings)) {
        settings.fRtsControl = RTS_CONTROL_DISABLE;
        m_Io.SetState(m_Port, settings);
    }
    m_Io.Close(m_Port);
    m_Port = INVALID_HANDLE_VALUE;
}

bool CSerialShutter::Pulse(const std::string& portName)
{
    if (!OpenRaised(portName))
        return false;
    m_Io.Wait(kPulseMs);
    DropAndClose();
    return true;
}

bool CSerialShutter::Release(const std::string& portName)
{
    if (!OpenRaised(portName))
        return false;
    m_Io.Wait(kReleaseMs);
    // The release leaves the line as it was opened; closing the port ends the signal.
    m_Io.Close(m_Port);
    m_Port = INVALID_HANDLE_VALUE;
    return true;
}
