#pragma once
// WinSock for the life of the object: WSAStartup (version 2.2) in the constructor, WSACleanup in the
// destructor when the start succeeded. A start that gives another version counts as failed and is
// ended again at once.
#include <winsock2.h>

class CSocketLibrary {
public:
    CSocketLibrary();
    ~CSocketLibrary();
    CSocketLibrary(const CSocketLibrary&) = delete;
    CSocketLibrary& operator=(const CSocketLibrary&) = delete;
    bool IsStarted() const { return m_started; }
    int Error() const { return m_error; }

private:
    bool m_started = false;
    int m_error = 0;
};
