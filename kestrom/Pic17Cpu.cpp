/*
 * Runs the processor: fetches words from program memory, hands them to the instruction handlers,
 * and turns register side effects into calls on the core. Special registers carry hooks that reset
 * installs; through them a plain register write can move the PC, switch the program bank or ask
 * for an interrupt check. Interrupts are taken between instructions: whatever changes their state
 * raises one atomic flag, and the batch loop does no more than test it until it is set. While a
 * batch runs, PC and cycle count sit in a batch core, so they are published before code that works
 * on the members and reloaded after it.
 */
#include "Pic17Cpu.h"

#include "DebugLog.h"
#include "Pic17BatchCore.h"
#include "Pic17Instructions.h"

// Keeps references to the program memory and the shared decode table, so the program must outlive
// the core. The log may be null; each use in this class tests it first.
Pic17Cpu::Pic17Cpu(ProgramMemory& program, DebugLog* log)
    : program(program), log(log), decode(DecodeTable::standard())
{
    reset();
}

void Pic17Cpu::reset()
{
    // The register records hold the hooks, so they are built before installCoreHooks fills them in
    // at the end. The table reader and its context are left as they were.
    registers.build();
    pc = 0;
    cycles = 0;
    tableLatch = 0;
    programBank = 0;
    interruptCheck = true;
    for (uint32_t& entry : stack)
        entry = 0;
    stackPointer = 0;
    stackOverflow = false;
    stackDumped = false;
    installCoreHooks();
}

void Pic17Cpu::installHooks(uint16_t bankedAddress, RegisterHook readHook, RegisterHook writeHook, void* context)
{
    // Replaces both hooks of the register at once, and null means no hook on that side. One
    // context pointer serves the read and the write hook.
    RegisterRecord& record = registers.sfr(bankedAddress);
    record.readHook = readHook;
    record.writeHook = writeHook;
    record.hookContext = context;
}

void Pic17Cpu::installCoreHooks()
{
    installHooks(Reg::INDF0, readIndf, writeIndf, nullptr);
    installHooks(Reg::INDF1, readIndf, writeIndf, nullptr);
    installHooks(Reg::PCL, readPcl, writePcl, nullptr);
    // These registers are the inputs of checkInterrupts, so a write by an instruction has to
    // request a new check. Code that changes them through reg() runs no hook and must make the
    // request itself.
    for (uint16_t source : {Reg::CPUSTA, Reg::INTSTA, Reg::PIR1, Reg::PIE1, Reg::PIR2, Reg::PIE2})
        installHooks(source, nullptr, interruptSourceWritten, nullptr);
    // Peripherals that take PORTG or PORTB over call updateProgramBank from their own hooks.
    installHooks(Reg::PORTG, nullptr, bankPortWritten, nullptr);
    installHooks(Reg::PORTB, nullptr, bankPortWritten, nullptr);
}

namespace {

// The batch loop's dispatch: a jump table over the instruction table's rows, with the handlers
// inlined, so that an instruction costs no call. The rows are listed in the table's order; the
// decode-table test checks that each case runs its row's handler.
__attribute__((always_inline)) inline void executeRow(Pic17BatchCore& cpu, uint8_t row, uint16_t word)
{
    // The case numbers are row positions in the decode table, so inserting or moving a row there
    // means renumbering here. Rows 21, 44 and 55 share the no-operation handler.
    switch (row) {
        case 0: pic17::opAddwf(cpu, word); break;
        case 1: pic17::opAddwfc(cpu, word); break;
        case 2: pic17::opAndwf(cpu, word); break;
        case 3: pic17::opClrf(cpu, word); break;
        case 4: pic17::opComf(cpu, word); break;
        case 5: pic17::opCpfseq(cpu, word); break;
        case 6: pic17::opCpfsgt(cpu, word); break;
        case 7: pic17::opCpfslt(cpu, word); break;
        case 8: pic17::opDaw(cpu, word); break;
        case 9: pic17::opDecf(cpu, word); break;
        case 10: pic17::opDecfsz(cpu, word); break;
        case 11: pic17::opDcfsnz(cpu, word); break;
        case 12: pic17::opIncf(cpu, word); break;
        case 13: pic17::opIncfsz(cpu, word); break;
        case 14: pic17::opInfsnz(cpu, word); break;
        case 15: pic17::opIorwf(cpu, word); break;
        case 16: pic17::opMovfp(cpu, word); break;
        case 17: pic17::opMovpf(cpu, word); break;
        case 18: pic17::opMovwf(cpu, word); break;
        case 19: pic17::opMulwf(cpu, word); break;
        case 20: pic17::opNegw(cpu, word); break;
        case 21: pic17::opNop(cpu, word); break;
        case 22: pic17::opRlcf(cpu, word); break;
        case 23: pic17::opRlncf(cpu, word); break;
        case 24: pic17::opRrcf(cpu, word); break;
        case 25: pic17::opRrncf(cpu, word); break;
        case 26: pic17::opSetf(cpu, word); break;
        case 27: pic17::opSubwf(cpu, word); break;
        case 28: pic17::opSubwfb(cpu, word); break;
        case 29: pic17::opSwapf(cpu, word); break;
        case 30: pic17::opTablrd(cpu, word); break;
        case 31: pic17::opTablwt(cpu, word); break;
        case 32: pic17::opTlrd(cpu, word); break;
        case 33: pic17::opTlwt(cpu, word); break;
        case 34: pic17::opTstfsz(cpu, word); break;
        case 35: pic17::opXorwf(cpu, word); break;
        case 36: pic17::opBcf(cpu, word); break;
        case 37: pic17::opBsf(cpu, word); break;
        case 38: pic17::opBtfsc(cpu, word); break;
        case 39: pic17::opBtfss(cpu, word); break;
        case 40: pic17::opBtg(cpu, word); break;
        case 41: pic17::opAddlw(cpu, word); break;
        case 42: pic17::opAndlw(cpu, word); break;
        case 43: pic17::opCall(cpu, word); break;
        case 44: pic17::opNop(cpu, word); break;
        case 45: pic17::opGoto(cpu, word); break;
        case 46: pic17::opIorlw(cpu, word); break;
        case 47: pic17::opLcall(cpu, word); break;
        case 48: pic17::opMovlb(cpu, word); break;
        case 49: pic17::opMovlr(cpu, word); break;
        case 50: pic17::opMovlw(cpu, word); break;
        case 51: pic17::opMullw(cpu, word); break;
        case 52: pic17::opRetfie(cpu, word); break;
        case 53: pic17::opRetlw(cpu, word); break;
        case 54: pic17::opReturn(cpu, word); break;
        case 55: pic17::opNop(cpu, word); break;
        case 56: pic17::opSublw(cpu, word); break;
        case 57: pic17::opXorlw(cpu, word); break;
        case DecodeTable::kRowCount: break;  // a word that matches no row: a one-cycle no-operation
        default: __builtin_unreachable();   // the decode table holds no other row: no range check
    }
}

}

uint32_t Pic17Cpu::runBatch(int count, bool stopOnStackDump)
{
    // Locals, because every handler could change members as far as the compiler knows; PC and the
    // cycle count live in the batch core for the same reason, and go back to the members at the end.
    const uint32_t before = cycles;
    const uint16_t* words = program.words.data();
    const DecodedWord* dispatch = decode.dispatch();
    Pic17BatchCore core(*this);
    for (int i = 0; i < count; ++i) {
        // The index is not tested here: it relies on PC staying within kPcMask and on the program
        // holding a word for each such address.
        const uint16_t word = words[core.pc];
        const DecodedWord& decoded = dispatch[word];
        // PC moves on before the handler runs, so handlers see the address of the next
        // instruction: a call pushes it as it is, and a goto subtracts 1 to find its own.
        core.pc = (core.pc + 1) & kPcMask;
        core.cycles += decoded.cycles;
        executeRow(core, decoded.row, word);
        // A relaxed load keeps the test cheap for each instruction. The acquire fence in
        // checkInterrupts supplies the ordering with the release store of requestInterruptCheck.
        if (interruptCheck.load(std::memory_order_relaxed)) {
            // checkInterrupts pushes and replaces the member PC, so the core's copy must go out
            // first and the vector must be read back afterwards.
            core.publish();
            checkInterrupts();
            core.reload();
            if (stackDumped && stopOnStackDump)
                break;
        }
    }
    core.publish();
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x00000010 gives
    // 0x20 cycles.
    return cycles - before;
}

// Runs the handler alone: no fetch, no PC advance and no base cycles from the table. A caller that
// compares with a normal step must account for these.
void Pic17Cpu::executeRowForTest(uint8_t row, uint16_t word)
{
    Pic17BatchCore core(*this);
    executeRow(core, row, word);
    core.publish();
}

bool Pic17Cpu::logging(int option) const
{
    return log && log->isOn(option);
}

void Pic17Cpu::pushStack(uint32_t value)
{
    // The new entry is stored before the dump below, so the dump includes it. From an empty stack,
    // the 16th push brings the pointer to 16 and sets stackOverflow; the 17th lands in stack[16]
    // and writes out entries 0 to 16.
    stack[stackPointer] = value;
    stackPointer = (stackPointer + 1) % kStackDepth;
    if (stackOverflow && !stackDumped) {
        stackDumped = true;
        // Routes the batch loop to its one flag test, where a dump can stop the firmware.
        interruptCheck = true;
        if (log) {
            for (int i = 0; i <= 16; ++i)
                log->write(false, 0, "%04x\r\n", stack[i]);
        }
    }
    if (stackPointer >= 16) {
        reg(Reg::CPUSTA) &= static_cast<uint8_t>(~Bit::STKAV);
        stackOverflow = true;
    }
}

void Pic17Cpu::popStack()
{
    // Adding kStackDepth before subtracting keeps the ring index in range: a pop at 0 goes to 63.
    stackPointer = (stackPointer + kStackDepth - 1) % kStackDepth;
    // Any pop withdraws the overflow mark, so a dump needs two pushes in a row, the first of them
    // leaving the pointer at 16 or more.
    stackOverflow = false;
    // A new dump becomes possible only once the stack has been emptied, which gives one dump per
    // overrun instead of one per push.
    if (stackDumped && stackPointer == 0)
        stackDumped = false;
    // Only the low 16 bits come from the entry; the bank is the current one. With PC 0x21234 and
    // entry 0x00456 the result is 0x20456.
    pc = (pc & 0x70000) | (stack[stackPointer] & 0xFFFF);
}

void Pic17Cpu::checkInterrupts()
{
    // Cleared first: a request made while this check runs stays for the next one.
    interruptCheck.store(false, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    uint8_t& intsta = reg(Reg::INTSTA);
    // A source counts only when the same bit is set in its flag register and its enable register.
    const bool peripheralPending = (reg(Reg::PIR1) & reg(Reg::PIE1)) || (reg(Reg::PIR2) & reg(Reg::PIE2));
    // PEIF is derived afresh on each check, before the global disable is looked at, so firmware
    // that polls INTSTA with interrupts off still sees it rise and fall.
    intsta = static_cast<uint8_t>(peripheralPending ? (intsta | Bit::PEIF) : (intsta & ~Bit::PEIF));
    if (reg(Reg::CPUSTA) & Bit::GLINTD)
        return;
    // Timer 0 is tested first and returns, so it wins when both are pending. Entry clears its
    // flag, while a peripheral's flag stays set for the firmware to clear.
    if ((intsta & Bit::T0IE) && (intsta & Bit::T0IF)) {
        if (log && log->isOn(3))
            log->write(true, 3, "timer0 int\r\n");
        // The return address must be saved before the vector overwrites PC. Setting GLINTD then
        // blocks further entries until retfie or a register write clears it.
        pushStack(pc);
        pc = (pc & 0x70000) | kTimer0Vector;
        reg(Reg::CPUSTA) |= Bit::GLINTD;
        intsta &= static_cast<uint8_t>(~Bit::T0IF);
        // The check stays requested: timer 0 keeps raising its flag once it has run over.
        interruptCheck.store(true, std::memory_order_relaxed);
        return;
    }
    if ((intsta & Bit::PEIE) && (intsta & Bit::PEIF)) {
        if (log && log->isOn(3))
            log->write(true, 3, "peripheral int\r\n");
        pushStack(pc);
        pc = (pc & 0x70000) | kPeripheralVector;
        reg(Reg::CPUSTA) |= Bit::GLINTD;
    }
}

void Pic17Cpu::updateProgramBank()
{
    // PORTG bits 1-0 become bank bits 1-0 and PORTB bit 3 moves down to bank bit 2, giving 0 to 7.
    // PORTG 0x02 with PORTB 0x08 gives bank 6, so PC 0x01234 becomes 0x61234.
    const uint8_t bank = static_cast<uint8_t>((reg(Reg::PORTG) & 0x03) | ((reg(Reg::PORTB) & 0x08) >> 1));
    if (bank == programBank)
        return;
    programBank = bank;
    pc = (static_cast<uint32_t>(bank) << 16) | (pc & 0xFFFF);
    if (log && log->isOn(2))
        log->write(true, 2, "pc_bank = %d\r\n", bank);
}

// FSR0 moves by ALUSTA bits 5:4, FSR1 by bits 7:6: 00 decrement, 01 increment, 1x unchanged.
void Pic17Cpu::adjustFsr(uint16_t fsr, int shift)
{
    // With ALUSTA 0x10, shift 4 yields 1 and FSR0 counts up, while shift 6 yields 0 and FSR1
    // counts down. The FSR is one byte and wraps between 0xFF and 0x00; no hook runs for it.
    const int mode = (alusta() >> shift) & 0x03;
    if (mode == 0)
        --reg(fsr);
    else if (mode == 1)
        ++reg(fsr);
}

namespace {

// Ties an indirect register to its pointer register and to the place of that pointer's mode bits
// in ALUSTA.
struct IndirectPair {
    uint16_t fsr;
    int alustaShift;
};

IndirectPair indirectPairOf(Pic17Cpu& cpu, const RegisterRecord& record)
{
    // One hook serves both registers and tells them apart by the record's address.
    // installCoreHooks puts it on INDF0 and INDF1 alone, so what is not INDF0 is INDF1.
    if (&record == &cpu.registers.special(Reg::INDF0))
        return {Reg::FSR0, 4};
    return {Reg::FSR1, 6};
}

// FSR values 0 and 8 name INDF0 and INDF1 themselves: such accesses read 0 and store nothing.
bool pointsAtIndf(uint8_t fsrValue)
{
    return fsrValue == 0 || fsrValue == 8;
}

}

void Pic17Cpu::readIndf(Pic17Cpu& cpu, RegisterRecord& record, void*)
{
    const IndirectPair pair = indirectPairOf(cpu, record);
    const uint8_t target = cpu.reg(pair.fsr);
    // Without this test, FSR0 holding 0 would reach INDF0 again and the hook would call itself
    // without end.
    if (pointsAtIndf(target)) {
        record.value = 0;
    } else {
        RegisterRecord& reached = cpu.registers.at(cpu.bsr(), target);
        // The reached register's own hook runs too, so an indirect read has the same side effects
        // as a direct one. The result is left in record.value, which the caller returns after the
        // hook.
        if (reached.readHook)
            reached.readHook(cpu, reached, reached.hookContext);
        record.value = reached.value;
    }
    cpu.adjustFsr(pair.fsr, pair.alustaShift);
}

void Pic17Cpu::writeIndf(Pic17Cpu& cpu, RegisterRecord& record, void*)
{
    const IndirectPair pair = indirectPairOf(cpu, record);
    const uint8_t target = cpu.reg(pair.fsr);
    if (!pointsAtIndf(target)) {
        RegisterRecord& reached = cpu.registers.at(cpu.bsr(), target);
        reached.value = record.value;
        if (reached.writeHook)
            reached.writeHook(cpu, reached, reached.hookContext);
    }
    // The pointer moves after the access, and also when the access was dropped because it named an
    // indirect register.
    cpu.adjustFsr(pair.fsr, pair.alustaShift);
}

void Pic17Cpu::readPcl(Pic17Cpu& cpu, RegisterRecord& record, void*)
{
    // PC is already past the reading instruction, so this is the low byte of the next address. The
    // high byte is latched into PCLATH at the same moment, so the two halves belong together.
    record.value = static_cast<uint8_t>(cpu.pc);
    cpu.reg(Reg::PCLATH) = static_cast<uint8_t>(cpu.pc >> 8);
}

void Pic17Cpu::writePcl(Pic17Cpu& cpu, RegisterRecord& record, void*)
{
    // The write is a jump, so PCLATH must be loaded first. PC 0x30007, PCLATH 0x12 and a written
    // 0x34 give 0x31234; the bank stays.
    cpu.pc = (cpu.pc & 0x70000) | (static_cast<uint32_t>(cpu.reg(Reg::PCLATH)) << 8) | record.value;
}

void Pic17Cpu::interruptSourceWritten(Pic17Cpu& cpu, RegisterRecord&, void*)
{
    // Only flags the request. The check waits until the handler has finished, since it may push
    // and replace PC.
    cpu.requestInterruptCheck();
}

void Pic17Cpu::bankPortWritten(Pic17Cpu& cpu, RegisterRecord&, void*)
{
    // The write hook runs after the value is stored, so the bank is computed from the new port
    // contents.
    cpu.updateProgramBank();
}
