#pragma once
// Blocking TCP connections to the controller over WinSock. The link holds the socket library open for
// as long as it lives.
#include "ControllerConnection.h"

class WinsockLink : public ControllerLink {
public:
    WinsockLink();
    ~WinsockLink() override;
    WinsockLink(const WinsockLink&) = delete;
    WinsockLink& operator=(const WinsockLink&) = delete;

    std::unique_ptr<ControllerConnection> NewConnection() override;

private:
    bool m_started = false;
};
