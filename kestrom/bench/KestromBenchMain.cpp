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
    auto core = std::make_unique<Pic17Cpu>(program);
    Pic17Cpu& cpu = *core;
    const uint64_t frequency = performanceFrequency();
    const uint64_t start = performanceCounter();
    const uint64_t end = start + static_cast<uint64_t>(seconds * frequency);
    uint64_t instructions = 0;
    uint64_t cycles = 0;
    uint64_t now = start;
    while (now < end) {
        for (int batch = 0; batch < 1000; ++batch) {
            cycles += cpu.runBatch(64, false);
            instructions += 64;
        }
        now = performanceCounter();
    }
    const double elapsed = static_cast<double>(now - start) / frequency;
    const double perSecond = instructions / elapsed;
    const double ratio = cycles / elapsed / 4000000.0;
    std::printf("instructions: %llu in %.3f s\n", static_cast<unsigned long long>(instructions), elapsed);
    std::printf("instructions per second: %.0f\n", perSecond);
    std::printf("cycles per second: %.0f\n", cycles / elapsed);
    std::printf("ratio to real time: %.1f (goal: at least 100)\n", ratio);
    return 0;
}
