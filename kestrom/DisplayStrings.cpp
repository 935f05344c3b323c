/*
 * A ring of copied texts in which offer advances the write index, take advances the read index,
 * and equal indexes mean nothing is unread.
 */
#include "DisplayStrings.h"

#include <cstring>

void DisplayStrings::clear()
{
    m_write = 0;
    m_read = 0;
    m_anyQueued = false;
}

bool DisplayStrings::offer(const char* text)
{
    const uint32_t write = m_write.load();
    const char* last = m_slots[(write + kSlots - 1) % kSlots];
    // Without the flag, the first text after clear could be dropped for matching a stale slot; at
    // write index 0 the last slot is 127.
    if (m_anyQueued.load() && std::strncmp(last, text, kSlotSize - 1) == 0)
        return false;
    std::strncpy(m_slots[write], text, kSlotSize - 1);
    m_slots[write][kSlotSize - 1] = '\0';
    m_write.store((write + 1) % kSlots, std::memory_order_release);
    m_anyQueued = true;
    return true;
}

std::string DisplayStrings::take()
{
    if (!m_anyQueued.load())
        return std::string();
    const uint32_t read = m_read.load();
    const uint32_t write = m_write.load(std::memory_order_acquire);
    if (read == write)
        return std::string(m_slots[(write + kSlots - 1) % kSlots]);
    std::string text(m_slots[read]);
    m_read.store((read + 1) % kSlots);
    return text;
}
