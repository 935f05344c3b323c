#include "CTimerHub.h"

void CTimerHub::Register(UINT_PTR id, Handler handler)
{
    if (handler)
        m_Handlers[id] = std::move(handler);
    else
        m_Handlers.erase(id);
}

bool CTimerHub::Dispatch(UINT_PTR id) const
{
    const auto found = m_Handlers.find(id);
    if (found == m_Handlers.end())
        return false;
    // A copy: the handler may register or remove handlers, its own included.
    const Handler handler = found->second;
    handler(id);
    return true;
}
