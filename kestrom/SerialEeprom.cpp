/*
 * Plays the part of the EEPROM chip as a state machine fed by two paths: the SSPBUF hooks pass
 * whole bytes to command() and readByte(), while writeBit() and readBit() assemble and split bytes
 * for the bit-banged one. A write runs from Idle through both address bytes to Data; a read starts
 * at whatever address the previous transfer left. Reads are served from the image in memory, and
 * bytes stored by command() or hostWrite() are saved at once. init() has to come first, since
 * save() refuses to work before it.
 */
#include "SerialEeprom.h"

#include "DebugLog.h"
#include "Pic17Cpu.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
SerialEeprom& self(void* context)
{
    return *static_cast<SerialEeprom*>(context);
}
}

SerialEeprom::SerialEeprom()
{
    std::memset(m_image, 0xFF, sizeof m_image);
    InitializeCriticalSection(&m_fileLock);
}

SerialEeprom::~SerialEeprom()
{
    DeleteCriticalSection(&m_fileLock);
}

void SerialEeprom::log(int option, const char* format, ...)
{
    if (!m_log || !m_log->isOn(option))
        return;
    va_list arguments;
    va_start(arguments, format);
    m_log->writeV(false, option, format, arguments);
    va_end(arguments);
}

int SerialEeprom::init(Pic17Cpu* cpu, const char* path, DebugLog* log)
{
    m_log = log;
    m_path = path ? path : "";
    // Must be set before the save() below, which would otherwise return -1.
    m_initialised = true;
    m_state = State::Idle;
    m_address = 0;
    m_writeCounter = 7;
    m_writeBuffer = 0;
    m_readCounter = 0;
    // Writing back what was just loaded leaves the content as it was, but shows at start whether
    // the file can be written.
    if (loadFile()) {
        if (save() != 0)
            return -1;
    } else {
        this->log(0, "Error loading seep file %s.  Creating a blank one.\n", m_path.c_str());
        if (!createBlankFile())
            return -1;
    }
    if (cpu) {
        cpu->installHooks(Reg::SSPCON2, sspcon2Read, sspcon2Written, this);
        cpu->installHooks(Reg::SSPBUF, sspbufRead, sspbufWritten, this);
    }
    return 0;
}

bool SerialEeprom::loadFile()
{
    FILE* file = std::fopen(m_path.c_str(), "rb");
    if (!file)
        return false;
    // Read into a local buffer first, so a short file leaves the image untouched. A longer file is
    // accepted, and the next save drops what lies beyond 8192 bytes.
    uint8_t content[kSize];
    const size_t read = std::fread(content, 1, kSize, file);
    std::fclose(file);
    if (read != kSize)
        return false;
    std::memcpy(m_image, content, kSize);
    return true;
}

bool SerialEeprom::createBlankFile()
{
    std::memset(m_image, 0xFF, sizeof m_image);
    return writeFile(true) == 0;
}

int SerialEeprom::save()
{
    if (!m_initialised)
        return -1;
    return writeFile(false);
}

// Writes a temporary file beside the seep file and swaps it in, so that the file on disk is always
// a whole image: the old one or the new one. The blank file of the start reports its failures in
// texts of its own.
int SerialEeprom::writeFile(bool blank)
{
    // All saves use the same temporary name, so the lock covers the whole sequence from opening it
    // to swapping it in.
    EnterCriticalSection(&m_fileLock);
    int result = 0;
    const std::string temporary = m_path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        if (blank)
            log(0, "Error opening seep file %s for writing.\n", m_path.c_str());
        else
            log(0, "Error opening seep file %s for writing.\r\n", m_path.c_str());
        result = -1;
    } else {
        const bool written = std::fwrite(m_image, 1, kSize, file) == kSize;
        // Buffered data may reach the disk only when the file closes, so a failed close counts as
        // a failed write and the old file stays in place.
        const bool closed = std::fclose(file) == 0;
        const bool replaced = written && closed &&
                              MoveFileExA(temporary.c_str(), m_path.c_str(),
                                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!replaced) {
            // Taken before DeleteFileA, which can overwrite the error code.
            const DWORD replaceError = GetLastError();
            DeleteFileA(temporary.c_str());
            result = -1;
            if (blank)
                log(0, "Error writing seep file %s.\n", m_path.c_str());
            else if (!written || !closed)
                log(0, "Error writing seep file %s\r\n", m_path.c_str());
            else
                log(0, "Error writing seep file %s (replace failed: %lu)\r\n", m_path.c_str(), replaceError);
        }
    }
    LeaveCriticalSection(&m_fileLock);
    return result;
}

void SerialEeprom::command(uint8_t byte)
{
    switch (m_state) {
    case State::Idle:
        // 0xA0 opens a write, whose next two bytes are the address. 0xA1 opens a read at the
        // current address; the counter of 8 makes readBit() spend one call before the first data
        // bit.
        if (byte == 0xA0) {
            m_state = State::AddressHigh;
        } else if (byte == 0xA1) {
            m_state = State::Read;
            m_readCounter = 8;
        } else {
            log(5, "unknown seep command <0x%02x>!\r\n", byte);
        }
        break;
    case State::Read:
        log(5, "Error: seep write after read is invalid!\n");
        m_state = State::Idle;
        break;
    case State::AddressHigh:
        // Five high bits and eight low bits make the 13 bits that 8192 bytes need: 0x3F followed
        // by 0x10 gives 0x1F10.
        m_address = static_cast<uint16_t>((byte & 0x1F) << 8);
        m_state = State::AddressLow;
        break;
    case State::AddressLow:
        m_address = static_cast<uint16_t>(m_address | byte);
        m_state = State::Data;
        break;
    case State::Data:
        log(5, "seep write of 0x%02x to address 0x%04x\n", byte, m_address);
        // The state stays at Data, so further bytes go to the following addresses, wrapping from
        // 0x1FFF to 0.
        m_image[m_address] = byte;
        save();
        m_address = (m_address + 1) & (kSize - 1);
        break;
    }
}

bool SerialEeprom::readByte(uint8_t& byte)
{
    // A read in the wrong state also abandons a write that was under way.
    if (m_state != State::Read) {
        log(5, "Error: seep read when not in read state!\r\n");
        m_state = State::Idle;
        return false;
    }
    byte = m_image[m_address];
    log(5, "Seep read of 0x%02x from address 0x%04x\r\n", byte, m_address);
    m_address = (m_address + 1) & (kSize - 1);
    return true;
}

void SerialEeprom::writeBit(int bit)
{
    // Bits arrive from 7 down to 0, and the eighth passes the byte to command(). The counter then
    // goes negative and later bits are ignored until readBit() or bitReset() sets it back to 7.
    if (m_writeCounter >= 0) {
        m_writeBuffer = static_cast<uint8_t>(m_writeBuffer | ((bit & 1) << m_writeCounter));
        if (m_writeCounter == 0)
            command(m_writeBuffer);
    }
    --m_writeCounter;
}

int SerialEeprom::readBit()
{
    int bit = 0;
    // After 0xA1 the first call returns 0 and moves the counter from 8 to 7. The next call fetches
    // the byte and returns bit 7, and seven more calls return the rest. Then the counter stays at
    // -1 and the result is 0 until another 0xA1.
    if (m_state == State::Read) {
        if (m_readCounter == 7 && !readByte(m_readByte))
            m_readByte = 0;
        if (m_readCounter >= 0 && m_readCounter <= 7)
            bit = (m_readByte >> m_readCounter) & 1;
        if (m_readCounter >= 0)
            --m_readCounter;
    }
    // Any read call also discards a partly received byte, so the next writeBit() starts at bit 7.
    m_writeCounter = 7;
    m_writeBuffer = 0;
    return bit;
}

void SerialEeprom::bitReset()
{
    m_writeCounter = 7;
    m_writeBuffer = 0;
    m_state = State::Idle;
}

int SerialEeprom::hostRead(int address) const
{
    if (address < 0 || address >= kSize)
        return -1;
    return m_image[address];
}

int SerialEeprom::hostWrite(int address, int value)
{
    if (address < 0 || address >= kSize || !m_initialised)
        return -1;
    m_image[address] = static_cast<uint8_t>(value);
    // If the save fails the result is -1, but the image keeps the new value.
    return save();
}

void SerialEeprom::sspcon2Read(Pic17Cpu&, RegisterRecord& record, void*)
{
    // Clears the low five bits, which request bus operations, so firmware polling them sees each
    // operation as already finished.
    record.value &= 0xE0;
}

void SerialEeprom::sspcon2Written(Pic17Cpu&, RegisterRecord& record, void* context)
{
    // A start, repeated start or stop ends the transfer but keeps m_address. This lets the
    // firmware send an address after 0xA0, restart, and read from it with 0xA1.
    if (record.value & 0x07)
        self(context).m_state = State::Idle;
}

void SerialEeprom::sspbufRead(Pic17Cpu&, RegisterRecord& record, void* context)
{
    uint8_t byte = 0;
    // When the read is refused, the register keeps its old value.
    if (self(context).readByte(byte))
        record.value = byte;
}

void SerialEeprom::sspbufWritten(Pic17Cpu&, RegisterRecord& record, void* context)
{
    self(context).command(record.value);
}
