#pragma once
// The filter wheel's ASCOM driver, driven only by late binding: the driver object created by ProgID,
// 6 named members (accessors, in the order below, which is also the order they are bound in), the
// result of the last COM call and the error text accumulated since the last successful one.
#include "ASCOMDriver.h"
#include "COMAccessorW.h"

#include <string>

class ASCOMWheel : public ASCOMDriver {
public:
    ASCOMWheel();

    // Write true (Connect) or false (Disconnect) to Connected; the outcome is in the error text.
    void Connect() override;
    void Disconnect() override;
    std::string GetName() { return m_Name.GetString(); }

    COMAccessorW m_Connected{m_Accessors, "Connected"};
    COMAccessorW m_SetupDialog{m_Accessors, "SetupDialog"};
    COMAccessorW m_Name{m_Accessors, "Name"};
    COMAccessorW m_Position{m_Accessors, "Position"};
    COMAccessorW m_Names{m_Accessors, "Names"};
    COMAccessorW m_FocusOffsets{m_Accessors, "FocusOffsets"};

private:
    bool IsDriverConnected() override;
};
