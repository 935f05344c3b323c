#include "CViewLinks.h"

#include "CCameraLog.h"

CViewLinks::CViewLinks(const ViewParts& parts)
    : m_View(parts.view), m_Log(parts.log), m_Configuration(parts.configuration), m_Settings(parts.settings),
      m_Instance(parts.instance), m_Minimize(parts.minimize), m_ApiPlan(parts.apiPlan),
      m_ApiPlanCCD(parts.apiPlanCCD), m_Guide(*this), m_Api(*this)
{
}

// The server and the link close their sockets as members; the timers go with the view's window.
CViewLinks::~CViewLinks() = default;

void CViewLinks::Log(const CString& message, int level)
{
    CCameraLog::WriteTo(m_Log, message, level);
}

int CViewLinks::CameraKind() const
{
    return m_Settings.m_CameraType;
}

void CViewLinks::StartTimer(UINT id, UINT milliseconds)
{
    ::SetTimer(m_View, id, milliseconds, nullptr);
}

void CViewLinks::StopTimer(UINT id)
{
    ::KillTimer(m_View, id);
}
