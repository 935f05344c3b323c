#pragma once
// The core as the batch loop's handlers see it: the same interface as Pic17Cpu, with PC and the cycle
// counter held in this short-lived object instead of the Pic17Cpu.
//
// Why: the handlers store bytes into register records, and a byte store may alias any member of the
// Pic17Cpu as far as the compiler knows, so PC and the cycle counter would go through memory on every
// instruction: a load, add and store chain that sets the pace of the whole loop. This object lives in
// the batch loop's frame and its address never escapes, so both stay in registers.
//
// The promise that keeps behaviour identical: whenever code outside the handlers can run (a register
// hook, the stack, a table reader, a log line, the interrupt check) the Pic17Cpu holds the current PC
// and cycle count first (publish), and whatever that code changed is taken back after (reload).
#include "Pic17Cpu.h"

#include <cstdint>

class Pic17BatchCore {
public:
    explicit Pic17BatchCore(Pic17Cpu& cpu)
        : cpu(cpu), log(cpu.log), tableLatch(cpu.tableLatch), pc(cpu.pc), cycles(cpu.cycles)
    {
    }

    void publish()
    {
        cpu.pc = pc;
        cpu.cycles = cycles;
    }
    void reload()
    {
        pc = cpu.pc;
        cycles = cpu.cycles;
    }

    RegisterRecord& fileRecord(uint8_t address) { return cpu.fileRecord(address); }
    uint8_t read(RegisterRecord& record)
    {
        if (record.readHook) {
            publish();
            record.readHook(cpu, record, record.hookContext);
            reload();
        }
        return record.value;
    }
    void write(RegisterRecord& record, uint8_t value)
    {
        record.value = value;
        if (record.writeHook) {
            publish();
            record.writeHook(cpu, record, record.hookContext);
            reload();
        }
    }
    uint8_t readFile(uint8_t address) { return read(fileRecord(address)); }
    void writeFile(uint8_t address, uint8_t value) { write(fileRecord(address), value); }

    uint8_t& reg(uint16_t bankedAddress) { return cpu.reg(bankedAddress); }
    uint8_t& wreg() { return cpu.wreg(); }
    uint8_t& alusta() { return cpu.alusta(); }
    uint8_t bsr() { return cpu.bsr(); }

    void pushStack(uint32_t value)
    {
        publish();
        cpu.pushStack(value);
        reload();
    }
    void popStack()
    {
        publish();
        cpu.popStack();
        reload();
    }
    void requestInterruptCheck() { cpu.requestInterruptCheck(); }
    uint32_t tableAddress() { return cpu.tableAddressAt(pc); }
    uint16_t readTable(uint32_t address)
    {
        publish();
        const uint16_t value = cpu.readTable(address);
        reload();
        return value;
    }
    // The log's line prefix reads the cycle counter: a line about to be written publishes it.
    bool logging(int option)
    {
        if (!cpu.logging(option))
            return false;
        publish();
        return true;
    }

    Pic17Cpu& cpu;
    DebugLog* const log;
    uint16_t& tableLatch;
    uint32_t pc;
    uint32_t cycles;
};
