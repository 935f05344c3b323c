/*
 * WinsockLink keeps the socket library started and hands out connections that each wrap one
 * socket. A connection is used in the order Connect, Send, Receive, Close, and must be gone before
 * its link is destroyed. If the library did not start, no socket can be created, so the failure
 * surfaces as a Connect that returns false.
 */
#include "WinsockLink.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <string>

namespace {
class WinsockConnection : public ControllerConnection {
public:
    explicit WinsockConnection(DWORD timeoutMs) : m_timeoutMs(timeoutMs) {}
    ~WinsockConnection() override { Close(); }

    bool Connect(const char* address, unsigned short port) override
    {
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(port);
        // Only a dotted IPv4 address is accepted, with no name lookup. A bad one is refused before
        // a socket exists.
        if (inet_pton(AF_INET, address, &peer.sin_addr) != 1)
            return false;
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (m_socket == INVALID_SOCKET)
            return false;
        const char* timeout = reinterpret_cast<const char*>(&m_timeoutMs);
        // These limits apply to send and recv, not to connect. A failure here leaves the socket
        // open until Close.
        if (setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, timeout, sizeof(m_timeoutMs)) != 0 ||
            setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, timeout, sizeof(m_timeoutMs)) != 0)
            return false;
        return connect(m_socket, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) == 0;
    }

    int Send(const char* data, int length) override
    {
        const int sent = send(m_socket, data, length, 0);
        return sent == SOCKET_ERROR ? -1 : sent;
    }

    int Receive(char* buffer, int length) override
    {
        const int received = recv(m_socket, buffer, length, 0);
        // Zero means that the peer closed its side; it is passed on as it is.
        return received == SOCKET_ERROR ? -1 : received;
    }

    void Close() override
    {
        if (m_socket != INVALID_SOCKET)
            closesocket(m_socket);
        // The mark makes a second Close do nothing, as when the destructor follows an explicit
        // Close.
        m_socket = INVALID_SOCKET;
    }

private:
    DWORD m_timeoutMs;
    SOCKET m_socket = INVALID_SOCKET;
};
}  // namespace

WinsockLink::WinsockLink(DWORD timeoutMs) : m_timeoutMs(timeoutMs)
{
    WSADATA data{};
    const int error = WSAStartup(MAKEWORD(2, 2), &data);
    m_started = error == 0;
    if (!m_started)
        OutputDebugStringA(("update: WSAStartup(2.2) failed with " + std::to_string(error) + "\n").c_str());
}

WinsockLink::~WinsockLink()
{
    if (m_started)
        WSACleanup();
}

std::unique_ptr<ControllerConnection> WinsockLink::NewConnection()
{
    return std::make_unique<WinsockConnection>(m_timeoutMs);
}
