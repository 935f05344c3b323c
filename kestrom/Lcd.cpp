#include "Lcd.h"

#include "DebugLog.h"

#include <cstring>
#include <string>

void Lcd::init(DebugLog* log)
{
    m_log = log;
    m_displayShift = 0;
    m_address = 0;
    m_characterGenerator = false;
    m_displayOn = true;
    m_entryShift = 0;
    m_cursorOn = false;
    m_blink = false;
    clear();
}

void Lcd::clear()
{
    for (volatile char& cell : m_memory)
        cell = ' ';
    m_address = 0;
    m_characterGenerator = false;
    logImage();
}

void Lcd::write(bool data, uint8_t byte)
{
    if (!data) {
        command(byte);
        return;
    }
    if (m_characterGenerator)
        return;
    const int address = m_address.load();
    m_memory[address] = static_cast<char>(byte);
    // The address counter wraps inside display memory.
    m_address = (address + 1) % kMemory;
    logImage();
}

void Lcd::command(uint8_t byte)
{
    if (byte & 0x80) {
        m_address = byte & 0x7F;
        m_characterGenerator = false;
    } else if (byte & 0x40) {
        m_characterGenerator = true;
    } else if (byte & 0x20) {
        // Function set: nothing to model.
    } else if (byte & 0x10) {
        // Bit 3 selects a display shift (0x18-0x1F): the image moves, which firmware uses to scroll
        // text (0x1C right, 0x18 left). The others only count.
        if (byte & 0x08)
            shiftLines((byte & 0x04) != 0);
        else
            m_displayShift = (m_displayShift + ((byte & 0x04) ? 1 : -1) + kMemory) % kMemory;
    } else if (byte & 0x08) {
        m_displayOn = (byte & 0x04) != 0;
        m_cursorOn = (byte & 0x02) != 0;
        m_blink = (byte & 0x01) != 0;
    } else if (byte & 0x04) {
        m_entryShift = (byte & 0x01) ? ((byte & 0x02) ? 1 : -1) : 0;
    } else if (byte & 0x02) {
        m_address = 0;
        m_entryShift = 0;
        m_characterGenerator = false;
    } else if (byte & 0x01) {
        clear();
    }
}

void Lcd::shiftLines(bool right)
{
    for (int start : {0, kLine2}) {
        if (right) {
            for (int i = kLineLength - 1; i > 0; --i)
                m_memory[start + i] = m_memory[start + i - 1];
            m_memory[start] = ' ';
        } else {
            for (int i = 0; i < kLineLength - 1; ++i)
                m_memory[start + i] = m_memory[start + i + 1];
            m_memory[start + kLineLength - 1] = ' ';
        }
    }
    logImage();
}

void Lcd::showFatalError()
{
    clear();
    const char* text = "FATAL ERROR     ";
    for (int i = 0; i < kLineLength; ++i)
        m_memory[i] = text[i];
    logImage();
}

void Lcd::copyLines(char* line1, char* line2) const
{
    for (int i = 0; i < kLineLength; ++i) {
        if (line1)
            line1[i] = m_memory[i];
        if (line2)
            line2[i] = m_memory[kLine2 + i];
    }
}

void Lcd::logImage()
{
    if (!m_log || !m_log->isOn(1))
        return;
    // All sixteen characters of each line, also those after a character 0 (a glyph of the
    // character generator), so the log shows the whole image.
    char line1[kLineLength];
    char line2[kLineLength];
    copyLines(line1, line2);
    std::string text = "LCD1:[";
    text.append(line1, kLineLength);
    text += "]\r\nLCD2:[";
    text.append(line2, kLineLength);
    text += "]\r\n";
    m_log->writeBytes(false, 1, text.data(), text.size());
}
