/*
 * Matches each 16-bit word against the instruction rows once, while the table is built, so that
 * running code needs no search. The constructor fills two arrays indexed by the word: row
 * pointers, which back mnemonic and operator[], and compact DecodedWord copies for dispatch. Words
 * without a row share one undefined row, so a row pointer is never null. Nothing changes after
 * construction, which lets all cores share the copy that standard returns.
 */
#include "DecodeTable.h"

#include "DebugLog.h"
#include "Pic17Cpu.h"

#include "Pic17Instructions.h"

namespace {

using namespace pic17;

// Must hold exactly kRowCount full rows: a missing one would be zero-filled, and mask 0 with value
// 0 matches any word that got past the earlier rows, giving it a null handler.
const InstructionRow kRows[DecodeTable::kRowCount] = {
    {0x0E00, 0xFE00, 1, 11, 1, "addwf", opAddwf<Pic17Cpu>},
    {0x1000, 0xFE00, 1, 11, 1, "addwfc", opAddwfc<Pic17Cpu>},
    {0x0A00, 0xFE00, 1, 11, 1, "andwf", opAndwf<Pic17Cpu>},
    {0x2800, 0xFE00, 1, 3, 1, "clrf", opClrf<Pic17Cpu>},
    {0x1200, 0xFE00, 1, 11, 1, "comf", opComf<Pic17Cpu>},
    {0x3100, 0xFF00, 0, 3, 1, "cpfseq", opCpfseq<Pic17Cpu>},
    {0x3200, 0xFF00, 0, 3, 1, "cpfsgt", opCpfsgt<Pic17Cpu>},
    {0x3000, 0xFF00, 0, 3, 1, "cpfslt", opCpfslt<Pic17Cpu>},
    {0x2E00, 0xFE00, 1, 11, 1, "daw", opDaw<Pic17Cpu>},
    {0x0600, 0xFE00, 1, 10, 1, "decf", opDecf<Pic17Cpu>},
    {0x1600, 0xFE00, 1, 10, 1, "decfsz", opDecfsz<Pic17Cpu>},
    {0x2600, 0xFE00, 1, 10, 1, "dcfsnz", opDcfsnz<Pic17Cpu>},
    {0x1400, 0xFE00, 1, 10, 1, "incf", opIncf<Pic17Cpu>},
    {0x1E00, 0xFE00, 1, 10, 1, "incfsz", opIncfsz<Pic17Cpu>},
    {0x2400, 0xFE00, 1, 10, 1, "infsnz", opInfsnz<Pic17Cpu>},
    {0x0800, 0xFE00, 1, 11, 1, "iorwf", opIorwf<Pic17Cpu>},
    {0x6000, 0xE000, 2, 6, 1, "movfp", opMovfp<Pic17Cpu>},
    {0x4000, 0xE000, 3, 14, 1, "movpf", opMovpf<Pic17Cpu>},
    {0x0100, 0xFF00, 0, 3, 1, "movwf", opMovwf<Pic17Cpu>},
    {0x3400, 0xFF00, 0, 3, 1, "mulwf", opMulwf<Pic17Cpu>},
    {0x2C00, 0xFE00, 1, 11, 1, "negw", opNegw<Pic17Cpu>},
    {0x0000, 0xFFFF, 8, 0, 1, "nop", opNop<Pic17Cpu>},
    {0x1A00, 0xFE00, 1, 10, 1, "rlcf", opRlcf<Pic17Cpu>},
    {0x2200, 0xFE00, 1, 10, 1, "rlncf", opRlncf<Pic17Cpu>},
    {0x1800, 0xFE00, 1, 10, 1, "rrcf", opRrcf<Pic17Cpu>},
    {0x2000, 0xFE00, 1, 10, 1, "rrncf", opRrncf<Pic17Cpu>},
    {0x2A00, 0xFE00, 1, 3, 1, "setf", opSetf<Pic17Cpu>},
    {0x0400, 0xFE00, 1, 11, 1, "subwf", opSubwf<Pic17Cpu>},
    {0x0200, 0xFE00, 1, 11, 1, "subwfb", opSubwfb<Pic17Cpu>},
    {0x1C00, 0xFE00, 1, 3, 1, "swapf", opSwapf<Pic17Cpu>},
    {0xA800, 0xFC00, 4, 2, 2, "tablrd", opTablrd<Pic17Cpu>},
    {0xAC00, 0xFC00, 4, 2, 2, "tablwt", opTablwt<Pic17Cpu>},
    {0xA000, 0xFC00, 5, 2, 1, "tlrd", opTlrd<Pic17Cpu>},
    {0xA400, 0xFC00, 5, 2, 1, "tlwt", opTlwt<Pic17Cpu>},
    {0x3300, 0xFF00, 0, 2, 1, "tstfsz", opTstfsz<Pic17Cpu>},
    {0x0C00, 0xFE00, 1, 11, 1, "xorwf", opXorwf<Pic17Cpu>},
    {0x8800, 0xF800, 6, 2, 1, "bcf", opBcf<Pic17Cpu>},
    {0x8000, 0xF800, 6, 2, 1, "bsf", opBsf<Pic17Cpu>},
    {0x9800, 0xF800, 6, 2, 1, "btfsc", opBtfsc<Pic17Cpu>},
    {0x9000, 0xF800, 6, 2, 1, "btfss", opBtfss<Pic17Cpu>},
    {0x3800, 0xF800, 6, 2, 1, "btg", opBtg<Pic17Cpu>},
    {0xB100, 0xFF00, 0, 9, 1, "addlw", opAddlw<Pic17Cpu>},
    {0xB500, 0xFF00, 0, 9, 1, "andlw", opAndlw<Pic17Cpu>},
    {0xE000, 0xE000, 7, 0, 2, "call", opCall<Pic17Cpu>},
    {0x0004, 0xFFFF, 8, 0, 1, "clrwdt", opNop<Pic17Cpu>},
    {0xC000, 0xE000, 7, 0, 2, "goto", opGoto<Pic17Cpu>},
    {0xB300, 0xFF00, 0, 9, 1, "iorlw", opIorlw<Pic17Cpu>},
    {0xB700, 0xFF00, 0, 0, 2, "lcall", opLcall<Pic17Cpu>},
    {0xB800, 0xFF00, 0, 0, 1, "movlb", opMovlb<Pic17Cpu>},
    {0xBA00, 0xFE00, 0, 0, 1, "movlr", opMovlr<Pic17Cpu>},
    {0xB000, 0xFF00, 0, 1, 1, "movlw", opMovlw<Pic17Cpu>},
    {0xBC00, 0xFF00, 0, 1, 1, "mullw", opMullw<Pic17Cpu>},
    {0x0005, 0xFFFF, 8, 0, 2, "retfie", opRetfie<Pic17Cpu>},
    {0xB600, 0xFF00, 0, 1, 2, "retlw", opRetlw<Pic17Cpu>},
    {0x0002, 0xFFFF, 8, 0, 2, "return", opReturn<Pic17Cpu>},
    {0x0003, 0xFFFF, 8, 0, 1, "sleep", opNop<Pic17Cpu>},
    {0xB200, 0xFF00, 0, 9, 1, "sublw", opSublw<Pic17Cpu>},
    {0xB400, 0xFF00, 0, 9, 1, "xorlw", opXorlw<Pic17Cpu>},
};

// Words that match no row are skipped in one cycle.
const InstructionRow kUndefinedRow = {0, 0, 8, 0, 1, nullptr, opNop<Pic17Cpu>};

}

DecodeTable::DecodeTable()
    : m_rows(new const InstructionRow*[65536]), m_dispatch(new DecodedWord[65536])
{
    // The counter is wider than 16 bits because a uint16_t would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (uint32_t word = 0; word <= 0xFFFF; ++word) {
        m_rows[word] = &kUndefinedRow;
        for (const InstructionRow& row : kRows) {
            // The mask keeps the opcode bits and drops the operands: 0x0F20 & 0xFE00 is 0x0E00, so
            // the word is an addwf. The first matching row wins.
            if ((word & row.mask) == row.value) {
                m_rows[word] = &row;
                break;
            }
        }
        // The undefined row lies outside kRows, so it is tested by address first: subtracting
        // pointers is defined only within one array. 0xB03E matches movlw and gets 50; an
        // unmatched word gets 58.
        const long row = m_rows[word] == &kUndefinedRow ? kRowCount : m_rows[word] - kRows;
        m_dispatch[word] = {m_rows[word]->execute, m_rows[word]->cycles, static_cast<uint8_t>(row)};
    }
}

const char* DecodeTable::mnemonic(uint16_t word) const
{
    return m_rows[word]->mnemonic;
}

const InstructionRow* DecodeTable::rows()
{
    return kRows;
}

const InstructionRow& DecodeTable::undefinedRow()
{
    return kUndefinedRow;
}

// Built on the first call, which pays for the whole search; C++ guarantees that threads calling at
// the same time get one finished table.
const DecodeTable& DecodeTable::standard()
{
    static const DecodeTable table;
    return table;
}
