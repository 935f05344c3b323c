/*
 * Counts changes of PORTB bits 1 and 0 between polls; poll takes and zeroes each count in one
 * exchange, so a change just after it shows in the next poll.
 */
#include "Lights.h"

void Lights::init(uint8_t portB)
{
    m_previous = portB;
    m_changes1 = 0;
    m_changes0 = 0;
}

void Lights::portBWritten(uint8_t value)
{
    if ((value ^ m_previous) & 0x02)
        ++m_changes1;
    if ((value ^ m_previous) & 0x01)
        ++m_changes0;
    m_previous = value;
}

void Lights::poll(uint8_t portB, int* first, int* second)
{
    const int changed1 = m_changes1.exchange(0);
    const int changed0 = m_changes0.exchange(0);
    if (first)
        *first = changed1 ? 1 : (portB >> 1) & 1;
    if (second)
        *second = changed0 ? 1 : portB & 1;
}
