#pragma once
// A TCP socket that it owns (closed by Close or the destructor); move-only. Its events can be
// reported to a window as a message (AsyncSelect, i.e. WSAAsyncSelect): wParam is the socket, the low
// word of lParam the event (FD_ACCEPT, FD_READ, FD_CONNECT, FD_CLOSE ...), the high word an error code.
// A socket accepted from a listening socket inherits its selection. The socket library must be
// started (CSocketLibrary). Failures return false; GetLastError() (WSAGetLastError) tells why.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "CString.h"

class CAsyncSocket {
public:
    CAsyncSocket() = default;
    explicit CAsyncSocket(SOCKET socket) : m_hSocket(socket) {}
    virtual ~CAsyncSocket() { Close(); }
    CAsyncSocket(CAsyncSocket&& other) noexcept : m_hSocket(other.Detach()) {}
    CAsyncSocket& operator=(CAsyncSocket&& other) noexcept;
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    SOCKET m_hSocket = INVALID_SOCKET;
    operator SOCKET() const { return m_hSocket; }
    bool IsOpen() const { return m_hSocket != INVALID_SOCKET; }
    SOCKET Detach();
    void Attach(SOCKET socket);

    // An IPv4 stream socket.
    bool Create();
    void Close();
    // Binds to a dotted IPv4 address ("127.0.0.1"; null or empty: any) and port (0: any).
    bool Bind(const char* address, UINT port);
    bool Listen(int backlog = 5);
    // The accepted connection goes into `connection` (closing what it held).
    bool Accept(CAsyncSocket& connection);
    // Connects to a dotted IPv4 address; blocks unless the socket was made non-blocking (by
    // AsyncSelect), when it returns false with WSAEWOULDBLOCK and FD_CONNECT follows.
    bool Connect(const char* address, UINT port);
    // Bytes sent or received, or SOCKET_ERROR; Receive gives 0 when the peer closed.
    int Send(const void* data, int length, int flags = 0);
    int Receive(void* buffer, int length, int flags = 0);
    bool AsyncSelect(HWND window, UINT message, long events = FD_READ | FD_WRITE | FD_ACCEPT | FD_CONNECT | FD_CLOSE);
    // The port this socket is bound to (after Bind or Connect), 0 when unknown.
    UINT GetLocalPort() const;
    bool ShutDown(int how = SD_SEND) { return shutdown(m_hSocket, how) == 0; }

    static int GetLastError() { return WSAGetLastError(); }
    static WORD EventOf(LPARAM lParam) { return WSAGETSELECTEVENT(lParam); }
    static WORD ErrorOf(LPARAM lParam) { return WSAGETSELECTERROR(lParam); }

protected:
    static bool FillAddress(const char* address, UINT port, sockaddr_in& out);
};
