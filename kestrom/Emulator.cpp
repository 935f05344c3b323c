// The emulator thread: start-up sequence with its exit codes, the main loop with batches of
// instructions, timers and pacing to real time, and the stop protocol.
//
// How it works: fnEmu_enable(1) stores the start values, starts emuMain and waits up to 15 s for an
// exit code other than "starting". emuMain builds everything afresh, sets the code to 0 and runs
// until the stop request is set; fnEmu_enable(0) sets the request and waits up to 3 s for the thread
// to clear it. The thread holds a reference on the module it runs in, so that a host unloading the
// library without stopping it cannot pull the code from under it.
#include "EmuLog.h"
#include "EmulatorState.h"
#include "FirmwareImage.h"
#include "Timing.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kCyclesPerSecond = 4000000;
// At 4,000,000 cycles a second this is 0.5 ms of emulated time, the shortest interval between two
// rounds of pacing and host work.
constexpr uint32_t kPacingCycles = 2000;
constexpr int kBatch = 64;

struct PriorityEntry {
    const char* name;
    int threadPriority;
};

// Indexed directly by priorityIndex and pendingPriority, so both must stay within 0 to 4. A
// pending value of 0 means no request, so row 0 cannot be chosen that way.
const PriorityEntry kPriorities[5] = {
    {"Invalid", THREAD_PRIORITY_NORMAL},
    {"Low Priority", THREAD_PRIORITY_BELOW_NORMAL},
    {"Normal Priority", THREAD_PRIORITY_NORMAL},
    {"Above Normal Priority", THREAD_PRIORITY_ABOVE_NORMAL},
    {"High Priority", THREAD_PRIORITY_HIGHEST},
};

// Turns a null source into an empty path and cuts a long one to kPathSize - 1 characters, always
// leaving a terminator.
void copyPath(char* target, const char* source)
{
    std::snprintf(target, EmulatorState::kPathSize, "%s", source ? source : "");
}

// The a12 byte of firmware with flag 0x40 always reads with bit 0 set.
void forceBit0(Pic17Cpu&, RegisterRecord& record, void*)
{
    record.value |= 0x01;
}

bool loadAndIdentifyFirmware(EmulatorState& state)
{
    if (loadFirmware(state.program, state.firmwarePath) != kFirmwareLoaded) {
        emuLog(false, 0, "error loading firmware: %s!\r\n", state.firmwarePath);
        return false;
    }
    const uint32_t id = firmwareImageId(state.program);
    emuLog(false, 0, ">>>emuMain firmware loaded (0x%08x)\r\n", id);
    // The second path is tried only when the first lookup fails, and the start fails when neither
    // gives a record for this id.
    if (!readFwInfo("fwInfo.dat", id, state.modelOverride, state.info) &&
        !readFwInfo("../Quillard/fwInfo.dat", id, state.modelOverride, state.info)) {
        emuLog(false, 0, ">>>firmware version is ???\r\n");
        return false;
    }
    state.firmwareKnown = true;
    state.anyRecordMatched = true;
    emuLog(false, 0, ">>>firmware version is %s\r\n", state.info.version.c_str());
    // The decode table reads 0xB03E as a movlw. The word is written after the id was computed, so
    // the patch does not affect the record lookup.
    if (state.info.hasFlag(kFlagPatchMovlw))
        state.program[0x1B8D] = 0xB03E;
    return true;
}

void buildRegisterFile(EmulatorState& state)
{
    // The core is created once and reset on later starts, so its address, and that of the cycle
    // counter handed to the log, stays the same from run to run.
    if (!state.cpu)
        state.cpu = std::make_unique<Pic17Cpu>(state.program, &emulatorLog());
    Pic17Cpu& cpu = *state.cpu;
    cpu.reset();
    setLogCycleSource(&cpu.cycles);
    state.tables.attach(cpu, &state.info);
    if (state.info.hasFlag(kFlagForceBit0)) {
        if (RegisterRecord* byte = cpu.registers.firmwareByte(state.info.a(12)))
            byte->readHook = forceBit0;
    }
}

void initPeripherals(EmulatorState& state)
{
    Pic17Cpu& cpu = *state.cpu;
    state.portG.init(cpu, state.lcd);
    emuLog(false, 0, ">>>emuMain port G initialized\r\n");
    state.lcd.init(&emulatorLog());
    emuLog(false, 0, ">>>emuMain lcd initialized\r\n");
    state.keypad.init(cpu, state.info.a(11));
    emuLog(false, 0, ">>>emuMain keypad initialized\r\n");
    state.lights.init(cpu.reg(Reg::PORTB));
}

// Runs on the emulator thread with hostAccess held and returns the exit code. It undoes nothing on
// failure: emuMain takes the same closing steps whatever the code is.
int startUp(EmulatorState& state)
{
    // applyPendingPriority stores the index, so a priority chosen during one run is still used by
    // the next start.
    const int index = state.priorityIndex.load();
    const BOOL prioritySet = SetThreadPriority(GetCurrentThread(), kPriorities[index].threadPriority);
    state.displayString = nullptr;
    state.displayStrings.clear();
    state.pendingPriority = 0;
    state.ratio = 0.0;
    emuLog(false, 0, ">>>emuMain DLL %s start %d\r\n", "1, 7, 0, 0", prioritySet);
    DWORD adjustment = 0, increment = 0;
    BOOL disabled = FALSE;
    GetSystemTimeAdjustment(&adjustment, &increment, &disabled);
    emuLog(false, 0, ">>>%d, %d, %d\n", static_cast<int>(adjustment), static_cast<int>(increment), disabled);
    emuLog(false, 0, ">>>Timer freq = %I64u\r\n", static_cast<unsigned long long>(performanceFrequency()));

    if (!loadAndIdentifyFirmware(state))
        return kExitFirmware;
    // Has to follow the firmware load, because it writes the tour count into program memory and
    // does so only once firmwareKnown is set.
    useDefaultTour();
    buildRegisterFile(state);
    if (void (*pause)() = state.startPauseForTests.load())
        pause();
    if (state.seep.init(state.cpu.get(), state.seepPath, &emulatorLog()) != 0) {
        emuLog(false, 0, "error initializing seep: %s!\r\n", state.seepPath);
        return kExitSeep;
    }
    emuLog(false, 0, ">>>emuMain seep initialized\r\n");
    initPeripherals(state);
    state.link.startPacketThread();
    const int linked = state.link.serialInit(*state.cpu, state.portName, state.info, state.info.model, &state.seep,
                                             &state.lights);
    // Only -1 means that the port failed; any other nonzero result is reported as no scope found.
    if (linked == -1) {
        emuLog(false, 0, ">>>emuMain serial init failed!\r\n");
        return kExitPortFailed;
    }
    if (linked != 0) {
        emuLog(false, 0, ">>>emuMain serial: no scope detected!\r\n");
        return kExitNoScope;
    }
    emuLog(false, 0, ">>>emuMain serial initialized (%s)\r\n", state.portName);
    state.timers.init(*state.cpu);
    emuLog(false, 0, ">>>emuMain timers initialized\r\n");
    emuLog(false, 0, ">>>emuMain instruction engine initialized\r\n");
    applySeepStartPatches(state.seep, state.info.flags, state.pendingSite, state.pendingDeclination,
                          readHostClock(), &emulatorLog());
    return kExitRunning;
}

// Runs the core in short batches. The second serial port and the timers are served after each
// batch, while priority, display, keypad, the first serial port and pacing wait until more than
// kPacingCycles have passed.
class MainLoop {
public:
    explicit MainLoop(EmulatorState& state) : m_state(state), m_cpu(*state.cpu) {}

    void run()
    {
        const bool fatalOnOverflow = m_state.info.hasFlag(kFlagFatalStackOverflow);
        m_start = performanceCounter();
        m_lastCheck = m_cpu.cycles;
        while (m_state.stopRequest.load() == 0) {
            m_cpu.runBatch(kBatch, fatalOnOverflow);
            m_state.link.usart2Poll();
            if (fatalOnOverflow && m_cpu.stackDumped) {
                m_state.lcd.showFatalError();
                // After a fatal stack overflow no more instructions run, but the thread stays
                // alive with the error on the display until a stop is requested.
                while (m_state.stopRequest.load() == 0)
                    Sleep(100);
                return;
            }
            m_state.timers.tick(m_cpu);
            // Unsigned subtraction stays right when the 32-bit counter wraps, about every 18
            // minutes: from 0xFFFFFF00 to 0x00000700 gives 0x800, or 2048 cycles.
            const uint32_t since = m_cpu.cycles - m_lastCheck;
            if (since > kPacingCycles)
                pacingCheck(since);
        }
    }

private:
    void pacingCheck(uint32_t since)
    {
        // A 64-bit total is kept because the core's own counter wraps, while pace needs the cycles
        // since the start of the run.
        m_total += since;
        applyPendingPriority();
        queueDisplayString();
        m_state.keypad.tick();
        m_state.link.usart1Poll();
        reportLostLink();
        pace();
        m_lastCheck = m_cpu.cycles;
    }

    // The serial I/O thread ended on an error: the firmware goes on without its mount, and the
    // emulator's result says that the port failed.
    void reportLostLink()
    {
        if (m_linkLossReported || !m_state.link.linkLost())
            return;
        // Latched so that the loss is logged once; the loop itself goes on.
        m_linkLossReported = true;
        m_state.exitCode = kExitPortFailed;
        emuLog(false, 0, ">>>emuMain serial link lost\r\n");
    }

    void applyPendingPriority()
    {
        const int pending = m_state.pendingPriority.load();
        if (pending == 0)
            return;
        // Set before queueDisplayString runs in the same round, so the priority's name reaches the
        // host like a text shown by the firmware.
        m_state.displayString = kPriorities[pending].name;
        SetThreadPriority(GetCurrentThread(), kPriorities[pending].threadPriority);
        m_state.priorityIndex = pending;
        m_state.pendingPriority = 0;
    }

    void queueDisplayString()
    {
        const char* text = m_state.displayString.load();
        // A text is held back, not lost, while a key is held: the pointer stays set and is offered
        // again in the next round. offer refuses repeats, so polling an unchanged text queues it
        // once.
        if (!text || m_state.keypad.state() == Keypad::kHeld)
            return;
        if (m_state.displayStrings.offer(text))
            emuLog(false, 7, "<%s>\r\n", text);
    }

    void pace()
    {
        // Both times count from the start of the run, so an oversleep in one round shortens later
        // sleeps. With 4,000,000 cycles done and 990 ms elapsed, emulatedMs is 1000 and the sleep
        // is 11 ms. An emulator that has fallen behind runs without sleeping until it catches up.
        const uint64_t emulatedMs = m_total * 1000 / kCyclesPerSecond;
        const uint64_t frequency = performanceFrequency();
        const uint64_t realMs = (performanceCounter() - m_start) * 1000 / frequency;
        // Host bytes for the controller are served at full speed.
        if (emulatedMs > realMs && m_state.link.hostToControllerCount() == 0)
            Sleep(static_cast<DWORD>(emulatedMs - realMs + 1));
        // Above 1 the emulator is ahead of real time, below 1 behind it; 0 stands for a first
        // millisecond not yet over, which also avoids dividing by zero.
        m_state.ratio = realMs == 0 ? 0.0 : static_cast<double>(emulatedMs) / static_cast<double>(realMs);
    }

    EmulatorState& m_state;
    Pic17Cpu& m_cpu;
    uint64_t m_start = 0;
    uint64_t m_total = 0;
    uint32_t m_lastCheck = 0;
    bool m_linkLossReported = false;
};

DWORD WINAPI emuMain(LPVOID module)
{
    EmulatorState& state = emulatorState();
    int code;
    {
        // Host calls on the rings, the display strings and the seep wait for the start to finish.
        std::lock_guard<std::mutex> guard(state.hostAccess);
        // The lock covers the start only; holding it through the main loop would shut host calls
        // out for the whole run.
        code = startUp(state);
        state.exitCode = code;
    }
    if (code == kExitRunning)
        MainLoop(state).run();
    emuLog(false, 0, ">>>thread killing itself\r\n");
    // These two calls also run when startUp failed before it reached the packet thread or the
    // port, so both must accept having nothing to stop.
    state.link.stopPacketThread();
    state.link.closeSerial();
    emuLog(false, 0, ">>>serial dead\r\n");
    // Cleared only after the serial side is closed, since this is what emulatorStop waits for: its
    // return value 0 therefore means the port has been let go.
    state.stopRequest = 0;
    state.running = 0;
    emuLog(false, 0, ">>>endthread\r\n");
    // Drops the module reference and ends the thread in one system call. After a plain FreeLibrary
    // the module could be unmapped and the thread would return into code that is gone.
    FreeLibraryAndExitThread(static_cast<HMODULE>(module), 0);
    return 0;
}

// Looking the module up by an address inside it also raises its reference count, which emuMain or
// a failed CreateThread gives back. The result is null when the lookup fails.
HMODULE pinOwnModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&emuMain), &module);
    return module;
}

}

namespace {

// Keeps the firmware's own tour count in step with the installed tour by writing count plus offset
// to the program word at a2: 20 records with an a3 of 5 store 25. Without known firmware or an a2
// it does nothing.
void patchTourCount(int count)
{
    EmulatorState& state = emulatorState();
    if (!state.firmwareKnown.load() || !state.info.has(2))
        return;
    // An absent a3 adds nothing.
    const uint32_t offset = state.info.has(3) ? state.info.a(3) : 0;
    state.program[state.info.a(2)] = static_cast<uint16_t>(count + offset);
}

}

void useDefaultTour()
{
    emulatorState().tours.useDefault();
    patchTourCount(TourData::kRecords);
    emuLog(false, 0, ">>>using default tour\r\n");
}

// Every outcome but a successful parse ends with the default tour, replacing one loaded earlier. A
// null or empty path does this on purpose and still returns kTourLoaded, provided a record matched
// and the emulator runs.
int loadTourFile(const char* path)
{
    EmulatorState& state = emulatorState();
    int result = kTourLoaded;
    if (!state.anyRecordMatched.load()) {
        result = kTourNoRecord;
    } else if (!emulatorRunning()) {
        result = kTourNotRunning;
    } else if (path && *path) {
        emuLog(false, 0, ">>>parsing tour file: %s\r\n", path);
        // The file is parsed into a separate tour, so a bad file never leaves a half-filled one
        // installed.
        std::unique_ptr<TourData> tour = state.tours.startNewTour();
        result = Tours::parseFile(path, state.info.a(9), *tour, &emulatorLog());
        if (result == kTourLoaded) {
            // The count is read before the move, which leaves the pointer null.
            patchTourCount(tour->count);
            state.tours.install(std::move(tour));
            return kTourLoaded;
        }
    }
    useDefaultTour();
    return result;
}

// Returns 1 when already running, otherwise the exit code of the start. A start that outlasts the
// 15 s wait returns kExitStarting while its thread carries on.
int emulatorStart(const char* firmwarePath, const char* seepPath, int model)
{
    EmulatorState& state = emulatorState();
    if (emulatorRunning())
        return 1;
    state.modelOverride = model;
    state.firmwareKnown = false;
    copyPath(state.firmwarePath, firmwarePath);
    copyPath(state.seepPath, seepPath);
    // Both fields are reset before the thread exists: a code left from the last run would end the
    // wait below at once, and an old stop request would end the main loop before its first batch.
    state.exitCode = kExitStarting;
    state.stopRequest = 0;
    emuLog(false, 0, ">>>starting emulator\r\n");

    HMODULE module = pinOwnModule();
    DWORD threadId = 0;
    // Created suspended so that the running field is set before the thread can clear it.
    HANDLE thread = CreateThread(nullptr, 0, emuMain, module, CREATE_SUSPENDED, &threadId);
    if (!thread) {
        emuLog(false, 0, ">>>CreateThread failed: %lu\r\n", GetLastError());
        // No thread took over the module reference, so it is released here; otherwise the library
        // could never be unloaded.
        if (module)
            FreeLibrary(module);
        state.exitCode = kExitFirmware;
        return kExitFirmware;
    }
    state.running = threadId;
    ResumeThread(thread);
    // Closing the handle does not end the thread; later control goes through the shared state
    // alone.
    CloseHandle(thread);

    waitFor(15000, [&] { return state.exitCode.load() != kExitStarting; });
    const int code = state.exitCode.load();
    // A failed start-up runs its exit steps right after publishing the code; let them finish, so that
    // the caller sees the library not running.
    if (code != kExitRunning && code != kExitStarting)
        waitFor(1000, [&] { return !emulatorRunning(); });
    emuLog(false, 0, ">>>threadExitCode=%d\r\n", code);
    return code;
}

// Returns 0 once the thread has cleared the request, 1 when none was running, and 2 after 3 s
// without an answer. In the last case the request stays set, so the thread still stops when it
// next checks.
int emulatorStop()
{
    EmulatorState& state = emulatorState();
    if (!emulatorRunning()) {
        emuLog(false, 0, ">>>emu thread already dead!\r\n");
        return 1;
    }
    state.stopRequest = 1;
    waitFor(3000, [&] { return state.stopRequest.load() != 1; });
    if (state.stopRequest.load() == 1) {
        emuLog(false, 0, ">>>emu thread did not die!\r\n");
        return 2;
    }
    emuLog(false, 0, ">>>emu thread successfully killed!\r\n");
    return 0;
}

// Sets the request without waiting, because the detach code calls it under the loader lock, where
// a wait for the thread to exit could not succeed.
void emulatorSignalStop()
{
    if (emulatorRunning())
        emulatorState().stopRequest = 1;
}
