#pragma once
// The controller's 8 KB serial EEPROM, kept in the "seep" file. The firmware reaches it through the
// synchronous serial port (SSPCON2/SSPBUF, byte by byte) or bit-banged on port B; every byte written
// rewrites the whole file, replaced in one step so that a crash leaves the old or the new content.
#include <windows.h>

#include <cstdint>
#include <string>

class DebugLog;
class Pic17Cpu;
struct RegisterRecord;

class SerialEeprom {
public:
    static constexpr int kSize = 8192;

    SerialEeprom();
    ~SerialEeprom();
    SerialEeprom(const SerialEeprom&) = delete;
    SerialEeprom& operator=(const SerialEeprom&) = delete;

    // Loads the file (a missing or short one becomes a blank file of 0xFF) and installs the port hooks.
    // 0, or -1 when the file cannot be written.
    int init(Pic17Cpu* cpu, const char* path, DebugLog* log);
    int save();

    void command(uint8_t byte);
    // The next byte for the firmware; false outside the read state.
    bool readByte(uint8_t& byte);
    void writeBit(int bit);
    int readBit();
    void bitReset();

    // Host access (fnEmu_readSeep / fnEmu_writeSeep): -1 outside the image or before the first start.
    int hostRead(int address) const;
    int hostWrite(int address, int value);

    uint8_t& at(int address) { return m_image[address & (kSize - 1)]; }
    uint16_t address() const { return m_address; }

private:
    enum class State { Idle, Read, AddressHigh, AddressLow, Data };

    bool loadFile();
    bool createBlankFile();
    int writeFile(bool blank);
    void log(int option, const char* format, ...) __attribute__((format(printf, 3, 4)));
    static void sspcon2Read(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void sspcon2Written(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void sspbufRead(Pic17Cpu& cpu, RegisterRecord& record, void* self);
    static void sspbufWritten(Pic17Cpu& cpu, RegisterRecord& record, void* self);

    uint8_t m_image[kSize];
    std::string m_path;
    bool m_initialised = false;
    CRITICAL_SECTION m_fileLock;
    DebugLog* m_log = nullptr;
    State m_state = State::Idle;
    uint16_t m_address = 0;
    int m_writeCounter = 7;
    uint8_t m_writeBuffer = 0;
    int m_readCounter = 0;
    uint8_t m_readByte = 0;
};
