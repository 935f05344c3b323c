#pragma once
// The emulated PIC17C756A core: program counter, cycle counter, table latch, call stack, interrupt
// entry and the file registers. All state lives in this object (no globals), so tests can run many
// cores side by side and step them one instruction at a time.
#include "DecodeTable.h"
#include "Pic17Registers.h"
#include "ProgramMemory.h"
#include "RegisterFile.h"

#include <atomic>
#include <cstdint>

class DebugLog;

class Pic17Cpu {
public:
    static constexpr int kStackDepth = 64;
    static constexpr uint32_t kPcMask = ProgramMemory::kAddressMask;
    static constexpr uint16_t kTimer0Vector = 0x0010;
    static constexpr uint16_t kPeripheralVector = 0x0020;

    // Answers a table read (tablrd) of the 22-bit table address; null reads program memory.
    using TableReader = uint16_t (*)(void* context, uint32_t address);

    Pic17Cpu(ProgramMemory& program, DebugLog* log = nullptr);

    // Builds the register file afresh (reset values, the CPU's own hooks) and zeroes the CPU state:
    // the firmware starts at PC 0 in bank 0 with an interrupt check pending.
    void reset();

    // Executes the instruction at PC and returns the cycles it took.
    uint32_t step()
    {
        const uint32_t before = cycles;
        execute();
        return cycles - before;
    }

    // Runs `count` instructions with the interrupt check between them when flagged; stops early after
    // a stack dump when `stopOnStackDump`. Returns the cycles taken. The object is large (the bank
    // table is inline): keep it on the heap.
    uint32_t runBatch(int count, bool stopOnStackDump);

    void checkInterrupts();
    // Runs a row's handler through the batch loop's dispatch (for the test that it matches the table).
    void executeRowForTest(uint8_t row, uint16_t word);
    // Any thread may ask; the request is never lost to a check that is running at the same moment.
    void requestInterruptCheck() { interruptCheck.store(true, std::memory_order_release); }
    void pushStack(uint32_t value);
    void popStack();
    // Re-reads the program-memory bank from PORTG bits 1-0 and PORTB bit 3 and moves the PC there.
    void updateProgramBank();

    // File-register access as instructions do it: read hook before a read, write hook after a write.
    uint8_t readFile(uint8_t address)
    {
        RegisterRecord& record = registers.at(bsr(), address);
        if (record.readHook)
            record.readHook(*this, record, record.hookContext);
        return record.value;
    }
    void writeFile(uint8_t address, uint8_t value)
    {
        RegisterRecord& record = registers.at(bsr(), address);
        record.value = value;
        if (record.writeHook)
            record.writeHook(*this, record, record.hookContext);
    }

    // The same, split for read-modify-write instructions: one bank lookup serves the read and the
    // write (no hook changes BSR, so the record cannot change in between).
    RegisterRecord& fileRecord(uint8_t address) { return registers.at(bsr(), address); }
    uint8_t read(RegisterRecord& record)
    {
        if (record.readHook)
            record.readHook(*this, record, record.hookContext);
        return record.value;
    }
    void write(RegisterRecord& record, uint8_t value)
    {
        record.value = value;
        if (record.writeHook)
            record.writeHook(*this, record, record.hookContext);
    }

    uint8_t& reg(uint16_t bankedAddress) { return registers.sfr(bankedAddress).value; }
    uint8_t& wreg() { return registers.special(Reg::WREG).value; }
    uint8_t& alusta() { return registers.special(Reg::ALUSTA).value; }
    uint8_t bsr() { return registers.special(Reg::BSR).value; }
    uint32_t pcBank() const { return pc >> 16; }
    // The table address of tablrd/tablwt: the PC's bank with TBLPTRH:TBLPTRL.
    uint32_t tableAddress() { return tableAddressAt(pc); }
    uint32_t tableAddressAt(uint32_t programCounter)
    {
        return (programCounter & 0x70000) | (static_cast<uint32_t>(reg(Reg::TBLPTRH)) << 8) | reg(Reg::TBLPTRL);
    }
    // Whether a line under this log option would be written.
    bool logging(int option) const;
    uint16_t readTable(uint32_t address)
    {
        return tableReader ? tableReader(tableContext, address) : program[address];
    }
    void installHooks(uint16_t bankedAddress, RegisterHook readHook, RegisterHook writeHook, void* context);

    ProgramMemory& program;
    DebugLog* log;
    const DecodeTable& decode;
    RegisterFile registers;
    TableReader tableReader = nullptr;
    void* tableContext = nullptr;

    uint32_t pc = 0;
    uint32_t cycles = 0;
    uint16_t tableLatch = 0;
    uint8_t programBank = 0;
    std::atomic<bool> interruptCheck{true};
    uint32_t stack[kStackDepth] = {};
    uint32_t stackPointer = 0;
    bool stackOverflow = false;
    bool stackDumped = false;

private:
    void execute()
    {
        const uint16_t word = program[pc];
        const DecodedWord& decoded = decode.dispatch()[word];
        pc = (pc + 1) & kPcMask;
        cycles += decoded.cycles;
        decoded.execute(*this, word);
    }
    void installCoreHooks();
    void adjustFsr(uint16_t fsr, int shift);
    static void readIndf(Pic17Cpu& cpu, RegisterRecord& record, void* context);
    static void writeIndf(Pic17Cpu& cpu, RegisterRecord& record, void* context);
    static void readPcl(Pic17Cpu& cpu, RegisterRecord& record, void* context);
    static void writePcl(Pic17Cpu& cpu, RegisterRecord& record, void* context);
    static void interruptSourceWritten(Pic17Cpu& cpu, RegisterRecord& record, void* context);
    static void bankPortWritten(Pic17Cpu& cpu, RegisterRecord& record, void* context);
};
