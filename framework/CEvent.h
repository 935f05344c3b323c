#pragma once
#include "WindowsFirst.h"

// A kernel event (manual or automatic reset) that owns its handle.
class CEvent {
public:
    explicit CEvent(bool manualReset = true, bool initiallySet = false);
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;
    bool SetEvent() { return ::SetEvent(m_hObject) != FALSE; }
    bool ResetEvent() { return ::ResetEvent(m_hObject) != FALSE; }
    bool Wait(DWORD timeoutMs = INFINITE) { return WaitForSingleObject(m_hObject, timeoutMs) == WAIT_OBJECT_0; }
    HANDLE m_hObject;
};
