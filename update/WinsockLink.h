#pragma once
// Blocking TCP connections to the controller over WinSock. The link holds the socket library open for
// as long as it lives.
//
// Every send and every receive gives up after the link's time-out (it then fails, as a broken
// connection does): a controller that takes the connection and then stops reading the upload, or never
// answers it, cannot hold the program (whose buttons are disabled meanwhile) for good. The controller
// answers an upload only once it has written its flash, which the dialog tells the user takes 2-10
// minutes, so the program's time-out is well beyond that.
#include "ControllerConnection.h"

// WinSock before windows.h, as the socket headers require.
#include <winsock2.h>

class WinsockLink : public ControllerLink {
public:
    static constexpr DWORD kTimeoutMs = 15 * 60 * 1000;

    explicit WinsockLink(DWORD timeoutMs = kTimeoutMs);
    ~WinsockLink() override;
    WinsockLink(const WinsockLink&) = delete;
    WinsockLink& operator=(const WinsockLink&) = delete;

    std::unique_ptr<ControllerConnection> NewConnection() override;

private:
    bool m_started = false;
    DWORD m_timeoutMs;
};
