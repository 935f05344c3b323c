#pragma once
// The PIC17 instruction table as data (value/mask rows with mnemonic, operand format, class and
// cycles) and the 65,536-entry decode table that maps every instruction word to its row, so that
// dispatch is one array lookup.
#include <cstdint>
#include <memory>

class Pic17Cpu;

// Handlers use the System V convention on x86_64: it leaves more registers free to the callee and
// needs no shadow space, which is worth a good part of the dispatch cost of a short instruction.
#if defined(__x86_64__)
#define HANDLER_CALL __attribute__((sysv_abi))
#else
#define HANDLER_CALL
#endif

// Carries out an instruction whose word has been fetched; PC and the row's cycles are already counted.
using InstructionHandler = void (HANDLER_CALL *)(Pic17Cpu& cpu, uint16_t word);

struct InstructionRow {
    uint16_t value;
    uint16_t mask;
    uint8_t format;     // operand layout for listings: 0 k/f, 1 f,d, 2 f,p, 3 p,f, 4 t,i,f, 5 t,f, 6 f,b, 7 target, 8 none
    uint8_t classCode;  // listing class, no effect on execution
    uint8_t cycles;     // base cycles; skips and tablrd to PCL add their own
    const char* mnemonic;
    InstructionHandler execute;
};

// What the interpreter needs per word, kept inline so that dispatch is one load away.
struct DecodedWord {
    InstructionHandler execute;
    uint16_t cycles;
    uint8_t row;  // index into the instruction table; kRowCount for a word that matches no row
};

class DecodeTable {
public:
    static constexpr int kRowCount = 58;

    DecodeTable();

    const InstructionRow& operator[](uint16_t word) const { return *m_rows[word]; }
    const DecodedWord* dispatch() const { return m_dispatch.get(); }
    // Null for a word that matches no row (it runs as a one-cycle no-operation).
    const char* mnemonic(uint16_t word) const;

    static const InstructionRow* rows();
    static const InstructionRow& undefinedRow();
    // The table every core uses: it never changes, so one copy is shared.
    static const DecodeTable& standard();

private:
    std::unique_ptr<const InstructionRow*[]> m_rows;
    std::unique_ptr<DecodedWord[]> m_dispatch;
};
