// Interpreter benchmark: runs a tight firmware loop unpaced, in batches of 64 instructions as the
// emulator does, and prints instructions per second and the speed relative to the real controller
// (4,000,000 instruction cycles a second). Usage: kestrom_bench [firmware image] [seconds]
#include "FirmwareImage.h"
#include "Pic17Cpu.h"
#include "Timing.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

static std::string besideMe(const char* name)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + name;
}

struct Measurement {
    uint64_t instructions = 0;
    uint64_t cycles = 0;
    double seconds = 0;
    double cpuSeconds = 0;  // the thread's own run time: on a shared, busy machine the fairer figure
};

static double threadCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return (ticks(kernel) + ticks(user)) / 1e7;
}

static Measurement measure(ProgramMemory& program, double seconds, bool batches)
{
    auto core = std::make_unique<Pic17Cpu>(program);
    Pic17Cpu& cpu = *core;
    Measurement result;
    const uint64_t frequency = performanceFrequency();
    const uint64_t start = performanceCounter();
    const double cpuStart = threadCpuSeconds();
    const uint64_t end = start + static_cast<uint64_t>(seconds * frequency);
    uint64_t now = start;
    while (now < end) {
        for (int batch = 0; batch < 1000; ++batch) {
            if (batches) {
                result.cycles += cpu.runBatch(64, false);
            } else {
                for (int i = 0; i < 64; ++i)
                    result.cycles += cpu.step();
            }
            result.instructions += 64;
        }
        now = performanceCounter();
    }
    result.seconds = static_cast<double>(now - start) / frequency;
    result.cpuSeconds = threadCpuSeconds() - cpuStart;
    return result;
}

static void report(const char* title, const Measurement& m)
{
    std::printf("%s\n", title);
    std::printf("  instructions: %llu in %.3f s\n", static_cast<unsigned long long>(m.instructions), m.seconds);
    std::printf("  instructions per second: %.0f\n", m.instructions / m.seconds);
    std::printf("  ratio to real time: %.1f (goal: at least 100)\n", m.cycles / m.seconds / 4000000.0);
    if (m.cpuSeconds > 0)
        std::printf("  ratio per second of CPU time: %.1f (%.0f%% of the wall time was ours)\n",
                    m.cycles / m.cpuSeconds / 4000000.0, 100.0 * m.cpuSeconds / m.seconds);
}

int main(int argc, char** argv)
{
    const std::string image = argc > 1 ? argv[1] : besideMe("kestrom_bench.fw");
    const double seconds = argc > 2 ? std::atof(argv[2]) : 2.0;
    initTiming();

    ProgramMemory program;
    if (loadFirmware(program, image.c_str()) != kFirmwareLoaded) {
        std::fprintf(stderr, "cannot load %s\n", image.c_str());
        return 1;
    }
    // The batch loop (what the emulator runs) against single steps through the handler table, so
    // that both figures come from the same machine load.
    const Measurement batch = measure(program, seconds, true);
    const Measurement single = measure(program, seconds, false);
    report("batches of 64 (jump-table dispatch)", batch);
    report("single steps (handler table)", single);
    return 0;
}
