#pragma once
// A blocking TCP socket whose waits keep the thread's windows alive: while Connect, Send or Receive
// wait, the thread's messages are dispatched (through the pre-translate chain), as the callers'
// framework does. A wait has no time limit unless SetTimeout gives one; on time-out the call fails
// with WSAETIMEDOUT. Callers disable what must not start twice while a call waits.
#include "CAsyncSocket.h"

class CSocket : public CAsyncSocket {
public:
    using CAsyncSocket::CAsyncSocket;

    bool Create();
    bool Connect(const char* address, UINT port);
    // Sends all `length` bytes (in as many pieces as the network takes); the count, or SOCKET_ERROR.
    int Send(const void* data, int length, int flags = 0);
    // What one receive gives (at most `length` bytes); 0 when the peer closed, SOCKET_ERROR on failure.
    int Receive(void* buffer, int length, int flags = 0);
    void SetTimeout(DWORD milliseconds) { m_timeoutMs = milliseconds; }

private:
    // Waits until the socket is readable/writable (or has failed), dispatching messages meanwhile.
    bool WaitFor(bool forWrite);

    DWORD m_timeoutMs = INFINITE;
};
