#pragma once
// The controller's 4 x 4 keypad matrix and four direction keys, read by the firmware on port F.
// Host key codes become the row and column levels the firmware's scan expects; a press is reported to
// exactly one scan of its column and ended by the next all-columns scan.
//
// How it works: the host's threads fill the key and arrow queues (each index written by one side);
// the emulator thread takes one event every 20th pacing check (keypadTick), so each press and release
// lasts long enough for the firmware's scan to see it.
#include <atomic>
#include <cstdint>

class Pic17Cpu;
struct RegisterRecord;

class Keypad {
public:
    enum State { kIdle = 0, kPressed = 1, kReleased = 2, kHeld = 3 };

    // Resets the keypad and installs the PORTF read hook and, when `keyHoldAddress` names a RAM byte
    // (fwInfo a11), the hook on that byte.
    void init(Pic17Cpu& cpu, uint32_t keyHoldAddress);

    // fnEmu_key: queues a key press or an arrow event; returns the mapped code, 32 for a space
    // (ignored) and 0 while a key is held.
    int queueKey(int code);
    // fnEmu_keyDown: holds a key until release; returns the mapped code.
    int holdKey(int code);
    // fnEmu_keyRelease.
    void releaseKey();

    void tick();
    State state() const { return m_state.load(); }

    static void keyToMatrix(int code, uint8_t& row, uint8_t& column);

private:
    static int mapCode(int code);
    static bool isArrowEvent(int code);
    void applyArrow(int event);
    void readPortF(Pic17Cpu& cpu, RegisterRecord& portF);
    static void portFRead(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void keyHoldByteWritten(Pic17Cpu& cpu, RegisterRecord& record, void* self);

    static constexpr int kQueueSize = 128;
    uint8_t m_keys[kQueueSize] = {};
    std::atomic<uint32_t> m_keyWrite{0};
    std::atomic<uint32_t> m_keyRead{0};
    uint8_t m_arrows[kQueueSize] = {};
    std::atomic<uint32_t> m_arrowWrite{0};
    std::atomic<uint32_t> m_arrowRead{0};
    std::atomic<int> m_heldKey{0};
    std::atomic<State> m_state{kIdle};
    uint8_t m_row = 0x0F;
    uint8_t m_column = 0xF0;
    uint8_t m_arrowNibble = 0x0F;
    bool m_arrowPending = false;
    int m_countdown = 0;
    RegisterRecord* m_keyHoldByte = nullptr;
};
