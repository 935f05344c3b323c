/*
 * Drives the shutter cable by calling numbered exports of one of two vendor DLLs. Library loads a
 * DLL on first use, Call looks the ordinal up in it, and the other methods are sequences of such
 * calls. m_Kind picks the DLL, so SetKind comes before Open.
 */
#include "CShutterCable.h"

namespace {

const char* const kLibraryNames[2] = {"ShoestringDSUSB_DLL.dll", "ShoestringDSUSB2_DLL.dll"};

using CableCall = int (*)();

} // namespace

CShutterCable::~CShutterCable()
{
    for (HMODULE library : m_Libraries)
        if (library)
            FreeLibrary(library);
}

HMODULE CShutterCable::Library(int kind)
{
    int index = kind == DSUSB ? 0 : 1;
    // A failed load is remembered too, so a missing DLL is not searched for again on every call.
    if (!m_LoadTried[index]) {
        m_LoadTried[index] = true;
        m_Libraries[index] = LoadLibraryA(kLibraryNames[index]);
    }
    return m_Libraries[index];
}

bool CShutterCable::Call(int kind, Ordinal ordinal)
{
    HMODULE library = Library(kind);
    if (!library)
        return false;
    auto call = reinterpret_cast<CableCall>(
        reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(ordinal))));
    if (!call)
        return false;
    return (call() & 0xFF) != 0;
}

void CShutterCable::SetKind(BYTE kind)
{
    if (m_Kind != None && m_Kind != kind && m_Open) {
        m_Open = false;
        Call(CloseCable);
        Call(ClosedNotice);
        m_Kind = None;
    }
    m_Kind = kind;
}

bool CShutterCable::Open()
{
    bool opened = Call(m_Open ? ReopenCable : OpenCable);
    if (opened) {
        m_Open = true;
        Call(OpenedNotice);
        Call(IdleNotice);
    }
    return opened;
}

bool CShutterCable::Reopen()
{
    return Call(ReopenCable);
}

void CShutterCable::Close()
{
    // Saved because the closing notice goes out after m_Kind is reset; with None, Library would
    // pick the second DLL.
    int kind = m_Kind;
    m_Open = false;
    Call(kind, CloseCable);
    m_Kind = None;
    Call(kind, ClosedNotice);
}

void CShutterCable::Shutdown()
{
    Call(CloseCable);
    Call(ClosedNotice);
}

bool CShutterCable::Press()
{
    bool on = Call(LineOn);
    if (on)
        Call(ExposingNotice);
    return on;
}

bool CShutterCable::Release()
{
    bool off = Call(LineOff);
    if (off)
        Call(IdleNotice);
    return off;
}

bool CShutterCable::Pulse()
{
    // The result is ignored: the line is switched off even when switching on failed.
    Call(LineOn);
    m_Sleeper(kPulseMs);
    return Call(LineOff);
}
