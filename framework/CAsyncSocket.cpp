/*
 * Wraps one Winsock stream socket handle and keeps it under a single owner. Create, Attach and
 * move assignment first close the handle held so far, and Detach gives it up without closing. A
 * server runs Create, Bind, Listen and then Accept, which hands each new handle to another object,
 * while a client runs Create and Connect. Bind and Connect share FillAddress to turn text and port
 * into a socket address.
 */
#include "CAsyncSocket.h"

CAsyncSocket& CAsyncSocket::operator=(CAsyncSocket&& other) noexcept
{
    // Without this test, assigning an object to itself would close its own socket before Detach
    // could take it.
    if (this != &other) {
        Close();
        m_hSocket = other.Detach();
    }
    return *this;
}

SOCKET CAsyncSocket::Detach()
{
    // The member is reset before returning, so this object's destructor leaves the socket open and
    // closing it becomes the caller's duty.
    SOCKET socket = m_hSocket;
    m_hSocket = INVALID_SOCKET;
    return socket;
}

void CAsyncSocket::Attach(SOCKET socket)
{
    Close();
    m_hSocket = socket;
}

bool CAsyncSocket::Create()
{
    Close();
    m_hSocket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    return IsOpen();
}

void CAsyncSocket::Close()
{
    if (IsOpen()) {
        closesocket(m_hSocket);
        // Resetting the handle makes a second Close a no-op; otherwise the destructor could close
        // a number the system has since reused.
        m_hSocket = INVALID_SOCKET;
    }
}

bool CAsyncSocket::FillAddress(const char* address, UINT port, sockaddr_in& out)
{
    out = sockaddr_in{};
    out.sin_family = AF_INET;
    out.sin_port = htons(static_cast<u_short>(port));
    if (!address || !*address) {
        out.sin_addr.s_addr = htonl(INADDR_ANY);
        return true;
    }
    if (inet_pton(AF_INET, address, &out.sin_addr) != 1) {
        // inet_pton returns 0 for malformed text without setting an error code, so one is set here
        // for GetLastError.
        WSASetLastError(WSAEINVAL);
        return false;
    }
    return port <= 0xFFFF;
}

bool CAsyncSocket::Bind(const char* address, UINT port)
{
    sockaddr_in local;
    return FillAddress(address, port, local) &&
           bind(m_hSocket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0;
}

bool CAsyncSocket::Listen(int backlog)
{
    return listen(m_hSocket, backlog) == 0;
}

bool CAsyncSocket::Accept(CAsyncSocket& connection)
{
    SOCKET accepted = accept(m_hSocket, nullptr, nullptr);
    if (accepted == INVALID_SOCKET)
        return false;
    // Attach runs only after a successful accept, so a failed call leaves the connection object as
    // it was.
    connection.Attach(accepted);
    return true;
}

bool CAsyncSocket::Connect(const char* address, UINT port)
{
    sockaddr_in remote;
    return FillAddress(address, port, remote) &&
           connect(m_hSocket, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) == 0;
}

int CAsyncSocket::Send(const void* data, int length, int flags)
{
    // The count sent may be smaller than the length asked for; the caller has to send the rest.
    return send(m_hSocket, static_cast<const char*>(data), length, flags);
}

int CAsyncSocket::Receive(void* buffer, int length, int flags)
{
    return recv(m_hSocket, static_cast<char*>(buffer), length, flags);
}

bool CAsyncSocket::AsyncSelect(HWND window, UINT message, long events)
{
    // This also makes the socket non-blocking, and a new call replaces the events selected before.
    return WSAAsyncSelect(m_hSocket, window, message, events) == 0;
}

UINT CAsyncSocket::GetLocalPort() const
{
    // After binding to port 0 this is how to learn the port the system picked; ntohs restores host
    // byte order.
    sockaddr_in local{};
    int size = sizeof(local);
    if (getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return 0;
    return ntohs(local.sin_port);
}
