/*
 * Copies the power status into separate members on construction and at each Update.
 */
#include "CBattery.h"

CBattery::CBattery(PowerStatusReader reader) : m_Reader(reader)
{
    Update();
}

int CBattery::Update()
{
    // A null reader counts as a failed read and is checked before the call.
    if (!m_Reader || !m_Reader(&m_Status)) {
        m_Valid = 0;
        return m_Valid;
    }
    m_ACLineStatus = m_Status.ACLineStatus;
    m_BatteryFlag = m_Status.BatteryFlag;
    m_BatteryFullLifeTime = m_Status.BatteryFullLifeTime;
    m_BatteryLifeTime = m_Status.BatteryLifeTime;
    m_BatteryLifePercent = m_Status.BatteryLifePercent;
    m_Valid = 1;
    return m_Valid;
}
