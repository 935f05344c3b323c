#pragma once
// The updater's view of a TCP connection to the controller, and the link that opens such connections.
// The update logic talks only to these two, so tests can stand in a scripted connection (partial sends,
// replies split across segments) without a network, and the program plugs in its real socket.
#include <memory>

class ControllerConnection {
public:
    virtual ~ControllerConnection() = default;
    // Connects to the dotted IPv4 address on `port`; false when the address is invalid or nobody answers.
    virtual bool Connect(const char* address, unsigned short port) = 0;
    // As the socket call: the number of bytes taken (possibly fewer than asked), or -1 on failure.
    virtual int Send(const char* data, int length) = 0;
    // As the socket call: the bytes received, 0 when the peer has closed, or -1 on failure.
    virtual int Receive(char* buffer, int length) = 0;
    virtual void Close() = 0;
};

class ControllerLink {
public:
    virtual ~ControllerLink() = default;
    // A fresh, unconnected connection; every step of an update uses a new one.
    virtual std::unique_ptr<ControllerConnection> NewConnection() = 0;
};
