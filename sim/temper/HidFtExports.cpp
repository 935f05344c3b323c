// HidFTDll.dll stand-in: a simulated sensor that the library reads itself, a temperature model or (with
// a probe of -100 or less) a temperature and humidity model, as the script says.
#include "TemperScript.h"
#include "sensor/TemperSensorAbi.h"

#include <cstdio>
#include <string>
#include <type_traits>

namespace {
// Every export builds its own TemperScript from this name, so this file carries no state from one
// call to the next.
const char* const kVariable = "ZAV_SIM_HIDFT";
}

// Any nonzero "device" number counts as attached: 5 is returned as 1, and only 0 gives 0.
extern "C" __declspec(dllexport) int WINAPI EMyDetectDevice(LONG_PTR reserved)
{
    TemperScript script(kVariable);
    script.Record("EMyDetectDevice", std::to_string(reserved));
    return script.Number("device", 1) != 0 ? 1 : 0;
}
// Compares the whole pointer type, so a changed return type or parameter that no longer matches
// the ABI header stops the build.
static_assert(std::is_same_v<decltype(&EMyDetectDevice), TemperDetectDeviceFn>);

extern "C" __declspec(dllexport) void WINAPI EMySetCurrentDev(int index)
{
    TemperScript(kVariable).Record("EMySetCurrentDev", std::to_string(index));
}
static_assert(std::is_same_v<decltype(&EMySetCurrentDev), TemperSetCurrentDevFn>);

// The flag is only recorded; it does not change what the later reads return.
extern "C" __declspec(dllexport) void WINAPI EMyInitConfig(BOOL humidity)
{
    TemperScript(kVariable).Record("EMyInitConfig", std::to_string(humidity));
}
static_assert(std::is_same_v<decltype(&EMyInitConfig), TemperInitConfigFn>);

// Both values of the flag yield the same "read-temp" number.
extern "C" __declspec(dllexport) double WINAPI EMyReadTemp(BOOL humidity)
{
    TemperScript script(kVariable);
    script.Record("EMyReadTemp", std::to_string(humidity));
    return script.Number("read-temp", 20.0);
}
static_assert(std::is_same_v<decltype(&EMyReadTemp), TemperReadTempFn>);

// Either pointer may be null and is then skipped; the call is recorded even when both are.
extern "C" __declspec(dllexport) void WINAPI EMyReadHUM(double* temperature, double* humidity)
{
    TemperScript script(kVariable);
    script.Record("EMyReadHUM", std::string());
    if (temperature)
        *temperature = script.Number("hum-temp", 25.0);
    if (humidity)
        *humidity = script.Number("hum-humidity", 50.45);
}
static_assert(std::is_same_v<decltype(&EMyReadHUM), TemperReadHumFn>);

// Nothing is released or marked closed, so a read after this still answers.
extern "C" __declspec(dllexport) void WINAPI EMyCloseDevice()
{
    TemperScript(kVariable).Record("EMyCloseDevice", std::string());
}
static_assert(std::is_same_v<decltype(&EMyCloseDevice), TemperCloseDeviceFn>);
