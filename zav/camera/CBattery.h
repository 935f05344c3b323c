#pragma once
// The computer's power status for the status lines: AC line, battery flag, remaining lifetime and
// percent from the last successful read. A failed read keeps the previous values.
#include <windows.h>

class CBattery {
public:
    // The system call by default; tests hand in their own reader.
    using PowerStatusReader = BOOL(WINAPI*)(LPSYSTEM_POWER_STATUS);

    explicit CBattery(PowerStatusReader reader = &GetSystemPowerStatus);
    virtual ~CBattery() = default;

    // Reads the status again; the valid flag (1 read, 0 failed).
    int Update();

    int GetACLineStatus() const { return m_ACLineStatus; }
    int GetBatteryFlag() const { return m_BatteryFlag; }
    DWORD GetBatteryLifeTime() const { return m_BatteryLifeTime; }
    BYTE GetBatteryLifePercent() const { return m_BatteryLifePercent; }
    int IsValid() const { return m_Valid; }

private:
    PowerStatusReader m_Reader;
    SYSTEM_POWER_STATUS m_Status{};
    int m_ACLineStatus = 255;
    int m_BatteryFlag = 0xFF;
    DWORD m_BatteryFullLifeTime = static_cast<DWORD>(-1);
    DWORD m_BatteryLifeTime = static_cast<DWORD>(-1);
    BYTE m_BatteryLifePercent = 255;
    int m_Valid = 0;
};
