#pragma once
// The test-control functions of the simulated camera SDK (EDSDK.dll). They are exported by name with
// the prefix SimCam_ (the SDK operations themselves are exported by ordinal only) and use the C calling
// convention. Tests resolve them with GetProcAddress on the loaded EDSDK.dll.
//
// Cameras are numbered from 1 in the order they were added. Delivery modes of the camera's events:
// manual (queued until SimCam_Pump), thread (a simulator thread calls the handlers) and ui (a hidden
// window created by Initialise on the calling thread delivers them through its message loop).
//
// SimCam_InjectResult(camera, ordinal, key, code, count): the next `count` calls of that operation whose
// key matches answer `code` instead of working (count -1: every call). The key is the property id for the
// property operations (8, 9, 10, 11), the command code for 16 and 17, and 0 for "any". For Download (23)
// the key is the number of bytes written before the failure. Camera 0 matches calls on every camera and
// calls that belong to none (streams, lists).
//
// The call log holds one line a call: "<ms> <thread> <ordinal> <Name> <args> -> 0x<code>".
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

enum SimCamDelivery { SimCamDeliverManual = 0, SimCamDeliverThread = 1, SimCamDeliverUi = 2 };

typedef void (*SimCam_ResetFn)();
typedef int (*SimCam_LoadScenarioFn)(const char* iniPath);
typedef int (*SimCam_AddCameraFn)(const char* description, const char* port, uint32_t subType);
typedef int (*SimCam_SetPropertyFn)(int camera, uint32_t id, int32_t param, uint32_t type, const void* bytes,
                                    uint32_t size);
typedef int (*SimCam_SetDescFn)(int camera, uint32_t id, int count, const int32_t* codes);
typedef int (*SimCam_SetOptionFn)(int camera, const char* name, int value);
typedef void (*SimCam_SetDeliveryFn)(int mode);
typedef void (*SimCam_SetTimeScaleFn)(double scale);
typedef int (*SimCam_InjectResultFn)(int camera, uint32_t ordinal, uint32_t key, uint32_t code, int count);
typedef int (*SimCam_FirePropertyFn)(int camera, uint32_t event, uint32_t propertyId);
typedef int (*SimCam_FireStateFn)(int camera, uint32_t event, uint32_t param);
typedef int (*SimCam_FireObjectFn)(int camera, uint32_t event, const char* itemPathOrNull);
typedef int (*SimCam_PumpFn)();
typedef int (*SimCam_PendingEventsFn)();
typedef int (*SimCam_AddCardFileFn)(int camera, const char* folder, const char* name, const void* bytes,
                                    uint32_t size);
typedef int (*SimCam_CardFileExistsFn)(int camera, const char* path);
typedef void (*SimCam_ExternalShutterFn)(int camera, int on);
typedef uint32_t (*SimCam_GetLogFn)(char* buffer, uint32_t size);
typedef void (*SimCam_ClearLogFn)();
typedef int (*SimCam_LiveObjectsFn)();
typedef int (*SimCam_DoubleReleasesFn)();
typedef int (*SimCam_LeakedAtTerminateFn)();
typedef int (*SimCam_InitializationsFn)();
typedef uint32_t (*SimCam_GetPropertyFn)(int camera, uint32_t id, int32_t param);
typedef int (*SimCam_StateFn)(int camera, const char* what);

// The call log as SimCam_GetLog gives it, a line an entry, without the time and thread columns
// ("10 SetPropertyData cam=1 ... -> 0x0").
inline std::vector<std::string> ReadSimCamLog(SimCam_GetLogFn getLog)
{
    std::string text(getLog(nullptr, 0), '\0');
    getLog(text.data(), static_cast<uint32_t>(text.size()));
    std::vector<std::string> lines;
    std::istringstream in(text.c_str());
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string time, thread, rest;
        fields >> time >> thread;
        std::getline(fields, rest);
        const size_t start = rest.find_first_not_of(' ');
        lines.push_back(start == std::string::npos ? "" : rest.substr(start));
    }
    return lines;
}
