#pragma once
// The file registers: 88 special-function records, one shared "invalid" byte and four banks of
// general-purpose RAM, reached through a bank table indexed by BSR x 256 + address, so that an access
// is one lookup and no bank arithmetic happens per instruction.
#include <cstdint>
#include <memory>

class Pic17Cpu;
struct RegisterRecord;

// A read hook runs before an instruction reads the value (to refresh it), a write hook after an
// instruction stored a new one. The context is the hook owner's (a peripheral, or null for the CPU's).
using RegisterHook = void (*)(Pic17Cpu& cpu, RegisterRecord& record, void* context);

struct RegisterRecord {
    uint8_t value = 0;
    uint8_t resetValue = 0;
    RegisterHook readHook = nullptr;
    RegisterHook writeHook = nullptr;
    void* hookContext = nullptr;
    char name[10] = {};
};

class RegisterFile {
public:
    static constexpr int kSpecialCount = 88;
    static constexpr int kGprBanks = 4;
    static constexpr int kGprPerBank = 224;

    RegisterFile();

    // Every special register back to its reset value, RAM cleared, hooks removed, bank table built.
    void build();

    RegisterRecord& at(uint8_t bsr, uint8_t address) { return *m_bankTable[(static_cast<uint32_t>(bsr) << 8) | address]; }
    // A special-function register by its firmware address (bank in the high byte for 0x10 to 0x17).
    // Inline: the handlers name their registers by constants, which then cost no arithmetic at all.
    RegisterRecord& sfr(uint16_t bankedAddress) { return m_special[specialIndex(bankedAddress)]; }
    RegisterRecord& invalid() { return m_invalid; }
    RegisterRecord& special(int index) { return m_special[index]; }
    // A general-purpose byte by its 16-bit firmware address (bank 0 to 3 high, 0x20 to 0xFF low);
    // null for anything else, including the "absent" address of fwInfo.dat.
    RegisterRecord* firmwareByte(uint32_t address);

private:
    static int specialIndex(uint16_t bankedAddress)
    {
        const int address = bankedAddress & 0xFF;
        const int bank = (bankedAddress >> 8) & 0x07;
        if (address < 0x10)
            return address;
        if (address < 0x18)
            return 16 + bank * 8 + (address - 0x10);
        return 80 + (address - 0x18);
    }
    void buildBankTable();

    RegisterRecord m_special[kSpecialCount];
    RegisterRecord m_invalid;
    RegisterRecord m_gpr[kGprBanks][kGprPerBank];
    // Inline rather than allocated: one dependent load less on every register access.
    RegisterRecord* m_bankTable[65536];
};
