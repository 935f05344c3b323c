#pragma once
// The controller's two-line character LCD: an HD44780-type controller fed command and data bytes.
// Line 1 is display memory 0-15, line 2 is 64-79. The emulator thread writes the image; hosts copy it
// without a lock (a copy may mix two successive images).
#include <atomic>
#include <cstdint>

class DebugLog;

class Lcd {
public:
    static constexpr int kMemory = 128;
    static constexpr int kLineLength = 16;
    static constexpr int kLine2 = 64;

    void init(DebugLog* log);
    void clear();
    // Register select set: a data byte; clear: a command byte.
    void write(bool data, uint8_t byte);
    // Shows the fatal stop of a firmware whose call stack overflowed.
    void showFatalError();

    void copyLines(char* line1, char* line2) const;
    bool blink() const { return m_blink; }
    int cursorLine() const { return m_address >= kLine2 ? 1 : 0; }
    int cursorColumn() const { return m_address & 0x3F; }

private:
    void command(uint8_t byte);
    void shiftLines(bool right);
    void logImage();

    DebugLog* m_log = nullptr;
    volatile char m_memory[kMemory] = {};
    std::atomic<int> m_address{0};
    bool m_characterGenerator = false;
    int m_displayShift = 0;
    int m_entryShift = 0;
    bool m_displayOn = true;
    bool m_cursorOn = false;
    std::atomic<bool> m_blink{false};
};
