/*
 * Holds the register records and a table of pointers that leads from a BSR value and an address
 * byte straight to one of them. The constructor copies names and reset values from a static list
 * and then calls build(), which puts the records back to their reset state and fills the pointer
 * table. Several table entries can point to the same record, so a value stored under one BSR also
 * shows under the others that map to it.
 */
#include "RegisterFile.h"

#include <cstdio>
#include <cstring>

namespace {

// The position in the list below is the index into m_special, so entries must not move: bank 5,
// address 0x13 gives 16 + 5 * 8 + 3 = 59, which is PORTG.
struct SpecialRegister {
    const char* name;
    uint8_t resetValue;
};

// Unbanked 0x00-0x0F, then banks 0-7 of 0x10-0x17, then 0x18-0x1F.
const SpecialRegister kSpecialRegisters[RegisterFile::kSpecialCount] = {
    {"INDF0", 0}, {"FSR0", 0}, {"PCL", 0}, {"PCLATH", 0}, {"ALUSTA", 0xF0}, {"T0STA", 0}, {"CPUSTA", 0x3C},
    {"INTSTA", 0}, {"INDF1", 0}, {"FSR1", 0}, {"WREG", 0}, {"TMR0L", 0}, {"TMR0H", 0}, {"TBLPTRL", 0},
    {"TBLPTRH", 0}, {"BSR", 0},
    {"PORTA", 0x0C}, {"DDRB", 0xFF}, {"PORTB", 0}, {"RCSTA1", 0}, {"RCREG1", 0}, {"TXSTA1", 0x02},
    {"TXREG1", 0}, {"SPBRG1", 0},
    {"DDRC", 0xFF}, {"PORTC", 0}, {"DDRD", 0xFF}, {"PORTD", 0}, {"DDRE", 0x0F}, {"PORTE", 0},
    {"PIR1", 0x02}, {"PIE1", 0},
    {"TMR1", 0}, {"TMR2", 0}, {"TMR3L", 0}, {"TMR3H", 0}, {"PR1", 0}, {"PR2", 0}, {"PR3LCA1L", 0},
    {"PR3HCA1H", 0},
    {"PW1DCL", 0}, {"PW2DCL", 0}, {"PW1DCH", 0}, {"PW2DCH", 0}, {"CA2L", 0}, {"CA2H", 0}, {"TCON1", 0},
    {"TCON2", 0},
    {"PIR2", 0x02}, {"PIE2", 0}, {"UNIMP01", 0}, {"RCSTA2", 0}, {"RCREG2", 0}, {"TXSTA2", 0x02},
    {"TXREG2", 0}, {"SPBRG2", 0},
    {"DDRF", 0xFF}, {"PORTF", 0}, {"DDRG", 0xFF}, {"PORTG", 0}, {"ADCON0", 0}, {"ADCON1", 0}, {"ADRESL", 0},
    {"ADRESH", 0},
    {"SSPADD", 0}, {"SSPCON1", 0}, {"SSPCON2", 0}, {"SSPSTAT", 0}, {"SSPBUF", 0}, {"UNIMP02", 0},
    {"UNIMP03", 0}, {"UNIMP04", 0},
    {"PW3DCL", 0}, {"PW3DCH", 0}, {"CA3L", 0}, {"CA3H", 0}, {"CA4L", 0}, {"CA4H", 0}, {"TCON3", 0},
    {"UNIMP05", 0},
    {"PRODL", 0}, {"PRODH", 0}, {"0x01a", 0}, {"0x01b", 0}, {"0x01c", 0}, {"0x01d", 0}, {"0x01e", 0},
    {"0x01f", 0},
};

}

RegisterFile::RegisterFile()
{
    for (int i = 0; i < kSpecialCount; ++i) {
        std::snprintf(m_special[i].name, sizeof m_special[i].name, "%s", kSpecialRegisters[i].name);
        m_special[i].resetValue = kSpecialRegisters[i].resetValue;
    }
    std::snprintf(m_invalid.name, sizeof m_invalid.name, "invalid");
    for (int bank = 0; bank < kGprBanks; ++bank) {
        for (int i = 0; i < kGprPerBank; ++i)
            std::snprintf(m_gpr[bank][i].name, sizeof m_gpr[bank][i].name, "0x%03x", bank * 256 + 0x20 + i);
    }
    build();
}

void RegisterFile::build()
{
    // The hooks are dropped as well, so whoever needs them must install them again after each
    // build().
    auto clear = [](RegisterRecord& record) {
        record.value = record.resetValue;
        record.readHook = nullptr;
        record.writeHook = nullptr;
        record.hookContext = nullptr;
    };
    for (RegisterRecord& record : m_special)
        clear(record);
    clear(m_invalid);
    for (auto& bank : m_gpr) {
        for (RegisterRecord& record : bank)
            clear(record);
    }
    buildBankTable();
}

void RegisterFile::buildBankTable()
{
    for (uint32_t bsr = 0; bsr < 256; ++bsr) {
        // The low half of BSR selects the special-register bank, with 8 to 15 treated as 7, and
        // the high half selects the RAM bank. BSR 0x25 therefore reaches PORTG at address 0x13
        // and, at address 0x40, the RAM byte named 0x240.
        const uint32_t lowBank = (bsr & 0x0F) > 7 ? 7 : (bsr & 0x0F);
        const uint32_t highBank = bsr >> 4;
        for (uint32_t address = 0; address < 256; ++address) {
            RegisterRecord* record;
            if (address < 0x10)
                record = &m_special[address];
            else if (address < 0x18)
                record = &m_special[16 + lowBank * 8 + (address - 0x10)];
            else if (address < 0x20)
                record = &m_special[80 + (address - 0x18)];
            else if (highBank < kGprBanks)
                record = &m_gpr[highBank][address - 0x20];
            else
                record = &m_invalid;
            m_bankTable[(bsr << 8) | address] = record;
        }
    }
}

RegisterRecord* RegisterFile::firmwareByte(uint32_t address)
{
    // The bank is not masked, so an address of more than 16 bits fails the range test instead of
    // wrapping into RAM; 0x120 gives m_gpr[1][0].
    const uint32_t bank = address >> 8;
    const uint32_t low = address & 0xFF;
    if (bank >= kGprBanks || low < 0x20)
        return nullptr;
    return &m_gpr[bank][low - 0x20];
}
