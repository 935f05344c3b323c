/*
 * Gives non-blocking calls blocking behaviour. Connect, Send and Receive try the operation at once
 * and turn to WaitFor only on WSAEWOULDBLOCK; Send and Receive then try again, while Connect reads
 * the outcome from the socket. WaitFor alternates short selects with message dispatch, so handlers
 * can run in the middle of a call. The reason for a failure is left in WSAGetLastError.
 */
#include "CSocket.h"

#include "CWinApp.h"

bool CSocket::Create()
{
    if (!CAsyncSocket::Create())
        return false;
    // Non-blocking underneath, so a wait can dispatch messages between short selects.
    u_long nonBlocking = 1;
    return ioctlsocket(m_hSocket, FIONBIO, &nonBlocking) == 0;
}

bool CSocket::WaitFor(bool forWrite)
{
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        fd_set ready, failed;
        FD_ZERO(&ready);
        FD_ZERO(&failed);
        FD_SET(m_hSocket, &ready);
        FD_SET(m_hSocket, &failed);
        // 20000 microseconds: queued messages wait at most about 20 ms for their turn.
        timeval slice{0, 20000};
        // WinSock reports a failed connect in the third set, not as writable, so without `failed`
        // a refused connection would wait on.
        int count = select(0, forWrite ? nullptr : &ready, forWrite ? &ready : nullptr, &failed, &slice);
        if (count == SOCKET_ERROR)
            return false;
        if (count > 0)
            return true;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // PM_REMOVE took the quit message off the queue, so it is posted again for the
                // outer message loop to find.
                PostQuitMessage(static_cast<int>(msg.wParam));
                WSASetLastError(WSAEINTR);
                return false;
            }
            if (!CWinApp::PreTranslateChain(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        // Tested once a round, so slow handlers can stretch the wait. Each WaitFor starts its own
        // clock: a Send in several pieces may take longer in total.
        if (m_timeoutMs != INFINITE && GetTickCount64() - start >= m_timeoutMs) {
            WSASetLastError(WSAETIMEDOUT);
            return false;
        }
    }
}

bool CSocket::Connect(const char* address, UINT port)
{
    if (CAsyncSocket::Connect(address, port))
        return true;
    if (WSAGetLastError() != WSAEWOULDBLOCK || !WaitFor(true))
        return false;
    // Writable means connected, unless the attempt failed: the socket's error says which.
    int error = 0;
    int size = sizeof(error);
    getsockopt(m_hSocket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
    if (error != 0) {
        WSASetLastError(error);
        return false;
    }
    return true;
}

int CSocket::Send(const void* data, int length, int flags)
{
    const char* bytes = static_cast<const char*>(data);
    int sent = 0;
    while (sent < length) {
        // If 6000 of 10000 bytes are taken, the next call starts at offset 6000 with 4000 left.
        int count = CAsyncSocket::Send(bytes + sent, length - sent, flags);
        if (count == SOCKET_ERROR) {
            if (WSAGetLastError() != WSAEWOULDBLOCK || !WaitFor(true))
                return SOCKET_ERROR;
            continue;
        }
        sent += count;
    }
    return sent;
}

int CSocket::Receive(void* buffer, int length, int flags)
{
    for (;;) {
        int count = CAsyncSocket::Receive(buffer, length, flags);
        if (count != SOCKET_ERROR || WSAGetLastError() != WSAEWOULDBLOCK)
            return count;
        if (!WaitFor(false))
            return SOCKET_ERROR;
    }
}
