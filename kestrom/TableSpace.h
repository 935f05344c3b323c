#pragma once
// What the firmware's table reads (tablrd) see: program memory, except where the library intercepts
// the table space. Reads inside the firmware's display-text range also tell the library which text the
// firmware is showing (the display string a host polls).
#include "FirmwareInfo.h"
#include "ProgramMemory.h"
#include "Tours.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_set>

class Pic17Cpu;

class TableSpace {
public:
    TableSpace(ProgramMemory& program, std::atomic<const char*>& displayString, Tours* tours = nullptr);

    // Makes `cpu` read its table space here. `info` is the matched fwInfo record, or null.
    void attach(Pic17Cpu& cpu, const FirmwareInfo* info);

    uint16_t read(uint32_t address);

    // The zero-terminated text stored from program word `firstWord` on, two characters a word, low
    // byte first; a text that runs into the end of program memory ends there.
    std::string textAt(uint32_t firstWord) const;

    bool captureSuppressed() const { return m_suppressed; }

private:
    static uint16_t readThunk(void* self, uint32_t address);
    void captureDisplayText(uint32_t address, uint16_t word);
    const char* intern(std::string text);

    ProgramMemory& m_program;
    std::atomic<const char*>& m_displayString;
    Tours* m_tours;
    Pic17Cpu* m_cpu = nullptr;
    const FirmwareInfo* m_info = nullptr;
    bool m_suppressed = false;
    // Texts handed out as display strings stay readable for the life of the library: a host may take
    // a queued reference long after the firmware moved on. Firmware texts are few, so this stays small.
    std::unordered_set<std::string> m_texts;
};
