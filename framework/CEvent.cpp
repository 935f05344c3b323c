/*
 * Wraps creation and closing of an unnamed kernel event with default security.
 */
#include "CEvent.h"

CEvent::CEvent(bool manualReset, bool initiallySet)
    : m_hObject(CreateEventA(nullptr, manualReset, initiallySet, nullptr))
{
}

CEvent::~CEvent()
{
    if (m_hObject)
        CloseHandle(m_hObject);
}
