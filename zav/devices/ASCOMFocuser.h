#pragma once
// The focuser's ASCOM driver, driven only by late binding: the driver object created by ProgID, 13
// named members (accessors, in the order below, which is also the order they are bound in), the
// result of the last COM call and the error text accumulated since the last successful one. The
// focuser connects through Link, not Connected.
#include "ASCOMDriver.h"
#include "COMAccessorF.h"

#include <string>

class ASCOMFocuser : public ASCOMDriver {
public:
    ASCOMFocuser();

    // Write true (Connect) or false (Disconnect) to Link; the outcome is in the error text.
    void Connect() override;
    void Disconnect() override;
    // An absolute focuser's target position, or a relative focuser's signed step count.
    void Move(long position);

    COMAccessorF m_Link{m_Accessors, "Link"};
    COMAccessorF m_SetupDialog{m_Accessors, "SetupDialog"};
    COMAccessorF m_Absolute{m_Accessors, "Absolute"};
    COMAccessorF m_IsMoving{m_Accessors, "IsMoving"};
    COMAccessorF m_MaxIncrement{m_Accessors, "MaxIncrement"};
    COMAccessorF m_MaxStep{m_Accessors, "MaxStep"};
    COMAccessorF m_Position{m_Accessors, "Position"};
    COMAccessorF m_StepSize{m_Accessors, "StepSize"};
    COMAccessorF m_Temperature{m_Accessors, "Temperature"};
    COMAccessorF m_Name{m_Accessors, "Name"};
    COMAccessorF m_Move{m_Accessors, "Move"};
    COMAccessorF m_Halt{m_Accessors, "Halt"};
    COMAccessorF m_CommandBlind{m_Accessors, "CommandBlind"};

private:
    bool IsDriverConnected() override;
};
