#pragma once
// The telescope mount's ASCOM driver, driven only by late binding: the driver object created by
// ProgID, 24 named members (accessors, in the order below, which is also the order they are bound
// in), the result of the last COM call and the error text accumulated since the last successful one.
// Every LX200 command string goes to the mount through SendCommandBlind.
#include "ASCOMDriver.h"
#include "COMAccessor.h"

#include <string>

class ASCOMTelescope : public ASCOMDriver {
public:
    ASCOMTelescope();

    // Write true (Connect) or false (Disconnect) to Connected; the outcome is in the error text.
    void Connect() override;
    void Disconnect() override;
    std::string GetName() { return m_Name.GetString(); }
    // The command string as it stands, with the raw flag 1 (the driver adds no framing).
    void SendCommandBlind(const std::string& command);

    COMAccessor m_Connected{m_Accessors, "Connected"};
    COMAccessor m_RightAscension{m_Accessors, "RightAscension"};
    COMAccessor m_Declination{m_Accessors, "Declination"};
    COMAccessor m_Altitude{m_Accessors, "Altitude"};
    COMAccessor m_Azimuth{m_Accessors, "Azimuth"};
    COMAccessor m_SetupDialog{m_Accessors, "SetupDialog"};
    COMAccessor m_CanSlew{m_Accessors, "CanSlew"};
    COMAccessor m_CanSlewAsync{m_Accessors, "CanSlewAsync"};
    COMAccessor m_DriverInfo{m_Accessors, "DriverInfo"};
    COMAccessor m_DriverVersion{m_Accessors, "DriverVersion"};
    COMAccessor m_Name{m_Accessors, "Name"};
    COMAccessor m_SiderealTime{m_Accessors, "SiderealTime"};
    COMAccessor m_Slewing{m_Accessors, "Slewing"};
    COMAccessor m_UTCDate{m_Accessors, "UTCDate"};
    COMAccessor m_SlewToCoordinates{m_Accessors, "SlewToCoordinates"};
    COMAccessor m_SlewToCoordinatesAsync{m_Accessors, "SlewToCoordinatesAsync"};
    COMAccessor m_SyncToCoordinates{m_Accessors, "SyncToCoordinates"};
    COMAccessor m_MoveAxis{m_Accessors, "MoveAxis"};
    COMAccessor m_AxisRates{m_Accessors, "AxisRates"};
    COMAccessor m_CommandString{m_Accessors, "CommandString"};
    COMAccessor m_CommandBlind{m_Accessors, "CommandBlind"};
    COMAccessor m_CanMoveAxis{m_Accessors, "CanMoveAxis"};
    COMAccessor m_AbortSlew{m_Accessors, "AbortSlew"};
    COMAccessor m_Tracking{m_Accessors, "Tracking"};

private:
    bool IsDriverConnected() override;
};
