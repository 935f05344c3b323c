// RDingUSB.dll stand-in: one simulated HID climate sensor behind the vendor's report exchange. It
// answers the data report with the scripted words and the calibration report with the scripted offsets,
// and keeps a journal of the calls so a test can see which reports and lengths came in.
#include "TemperScript.h"
#include "sensor/TemperSensorAbi.h"

#include <cstdio>
#include <string>
#include <type_traits>

namespace {

constexpr int kDeviceHandle = 7;
const char* const kVariable = "ZAV_SIM_RDINGUSB";

// Which request the sensor answers next: the last report written decides.
unsigned char g_lastRequest = 0;

std::string HexBytes(const unsigned char* bytes, DWORD count)
{
    std::string text;
    char hex[4];
    for (DWORD i = 0; i < count; ++i) {
        std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", bytes[i]);
        text += hex;
    }
    return text;
}

}  // namespace

extern "C" __declspec(dllexport) int WINAPI OpenUSBDevice(int vendorId, int productId)
{
    TemperScript script(kVariable);
    char ids[32];
    std::snprintf(ids, sizeof ids, "%04X %04X", vendorId, productId);
    script.Record("OpenUSBDevice", ids);
    bool attached = script.Number("device", 1) != 0;
    return attached && vendorId == kTemperVendorId && productId == kTemperProductId ? kDeviceHandle : -1;
}
static_assert(std::is_same_v<decltype(&OpenUSBDevice), TemperOpenUSBDeviceFn>);

extern "C" __declspec(dllexport) void WINAPI CloseUSBDevice(int device)
{
    TemperScript(kVariable).Record("CloseUSBDevice", std::to_string(device));
}
static_assert(std::is_same_v<decltype(&CloseUSBDevice), TemperCloseUSBDeviceFn>);

extern "C" __declspec(dllexport) int WINAPI GetOutputLength(int device)
{
    TemperScript script(kVariable);
    script.Record("GetOutputLength", std::to_string(device));
    return device == kDeviceHandle ? static_cast<int>(script.Number("output-length", kTemperReportSize)) : 0;
}
static_assert(std::is_same_v<decltype(&GetOutputLength), TemperReportLengthFn>);

extern "C" __declspec(dllexport) int WINAPI GetInputLength(int device)
{
    TemperScript script(kVariable);
    script.Record("GetInputLength", std::to_string(device));
    return device == kDeviceHandle ? static_cast<int>(script.Number("input-length", kTemperReportSize)) : 0;
}
static_assert(std::is_same_v<decltype(&GetInputLength), TemperReportLengthFn>);

extern "C" __declspec(dllexport) BOOL WINAPI WriteUSB(int device, const unsigned char* report, DWORD length,
                                                      DWORD* written)
{
    TemperScript script(kVariable);
    script.Record("WriteUSB", std::to_string(length) + " " + HexBytes(report, length));
    if (device != kDeviceHandle || script.Number("write-fails", 0) != 0)
        return FALSE;
    g_lastRequest = length > 2 ? report[2] : 0;
    if (written)
        *written = length;
    return TRUE;
}
static_assert(std::is_same_v<decltype(&WriteUSB), TemperWriteUSBFn>);

extern "C" __declspec(dllexport) BOOL WINAPI ReadUSB(int device, unsigned char* reply, DWORD length, DWORD* read)
{
    TemperScript script(kVariable);
    script.Record("ReadUSB", std::to_string(length));
    if (DWORD delay = static_cast<DWORD>(script.Number("read-delay-ms", 0)))
        Sleep(delay);
    if (device != kDeviceHandle)
        return FALSE;
    // A real input report is as long as GetInputLength says; the caller's length bounds what we write.
    unsigned char answer[kTemperReportSize] = {};
    std::vector<unsigned char> words;
    if (g_lastRequest == 0x82) {
        answer[1] = script.Bytes("calibration-id", {0x82})[0];
        words = script.Bytes("calibration", {0x00, 0x00, 0x00, 0x00});
    } else {
        answer[1] = 0x80;
        words = script.Bytes("data", {0x19, 0x64, 0x05, 0xDC});
    }
    for (size_t i = 0; i < words.size() && i < 4; ++i)
        answer[3 + i] = words[i];
    DWORD count = length < kTemperReportSize ? length : kTemperReportSize;
    for (DWORD i = 0; i < count; ++i)
        reply[i] = answer[i];
    if (read)
        *read = count;
    return TRUE;
}
static_assert(std::is_same_v<decltype(&ReadUSB), TemperReadUSBFn>);
