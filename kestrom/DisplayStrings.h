#pragma once
// The texts the firmware showed, queued for the host: one producer (the emulator thread) and one
// consumer (a host thread), each index written by one side only. Texts are copied into the slots, so a
// queued text stays valid whatever happens to the text it came from (a tour reload, for example).
#include <atomic>
#include <cstdint>
#include <string>

class DisplayStrings {
public:
    static constexpr int kSlots = 128;
    static constexpr int kSlotSize = 256;

    void clear();
    // Queues `text` when it differs from the last text queued; no check for a full ring.
    bool offer(const char* text);
    bool anyQueued() const { return m_anyQueued.load(); }
    // The oldest unread text, or the last one queued again when all have been read.
    std::string take();

private:
    char m_slots[kSlots][kSlotSize] = {};
    std::atomic<uint32_t> m_write{0};
    std::atomic<uint32_t> m_read{0};
    std::atomic<bool> m_anyQueued{false};
};
