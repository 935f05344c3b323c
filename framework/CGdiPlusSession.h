#pragma once
// GDI+ for the life of the object: started in the constructor, shut down in the destructor. The
// program keeps one from start-up to exit; image helpers (CImage) need one to exist.
#include "WindowsFirst.h"

class CGdiPlusSession {
public:
    CGdiPlusSession();
    ~CGdiPlusSession();
    CGdiPlusSession(const CGdiPlusSession&) = delete;
    CGdiPlusSession& operator=(const CGdiPlusSession&) = delete;
    bool IsStarted() const { return m_token != 0; }

private:
    ULONG_PTR m_token = 0;
};
