/*
 * Drives the simulated camera through functions looked up by name in the loaded DLL. Nearly every
 * method is a thin call through Get, which turns a name into a typed function pointer on each use.
 * The simulated world lives in the DLL and not in this object, so constructing a second harness
 * resets what the first one set up. Tests prepare cameras, properties and planned answers, let the
 * code under test call the SDK, and then read the log and the object counters.
 */
#pragma once
// Test access to the simulated camera SDK's control functions (EDSDK.dll beside the test). Resets the
// simulated world on construction: no cameras, manual event delivery, an empty call log.
#include "SimCamControl.h"

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

class SimCamHarness {
public:
    // The library has to be loaded before anything else, since Get looks names up in m_module.
    SimCamHarness()
    {
        m_module = LoadLibraryA("EDSDK.dll");
        Get<SimCam_ResetFn>("SimCam_Reset")();
        SetDelivery(SimCamDeliverManual);
    }
    ~SimCamHarness()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    // A copy would hold the same module handle and free it a second time.
    SimCamHarness(const SimCamHarness&) = delete;
    SimCamHarness& operator=(const SimCamHarness&) = delete;

    int AddCamera(const char* description, uint32_t subType)
    {
        return Get<SimCam_AddCameraFn>("SimCam_AddCamera")(description, "USB", subType);
    }
    void SetDelivery(int mode) { Get<SimCam_SetDeliveryFn>("SimCam_SetDelivery")(mode); }
    void SetOption(int camera, const char* name, int value)
    {
        Get<SimCam_SetOptionFn>("SimCam_SetOption")(camera, name, value);
    }
    // The value is handed over as the address of the local parameter with a size of 4, so it suits
    // 32-bit properties.
    void SetU32(int camera, uint32_t id, int32_t param, uint32_t type, uint32_t value)
    {
        Get<SimCam_SetPropertyFn>("SimCam_SetProperty")(camera, id, param, type, &value, 4);
    }
    void SetDesc(int camera, uint32_t id, int count, const int32_t* codes)
    {
        Get<SimCam_SetDescFn>("SimCam_SetDesc")(camera, id, count, codes);
    }
    // The ordinal names the SDK function and the key narrows it to one command or property. The
    // code is then answered count times.
    void Inject(int camera, uint32_t ordinal, uint32_t key, uint32_t code, int count)
    {
        Get<SimCam_InjectResultFn>("SimCam_InjectResult")(camera, ordinal, key, code, count);
    }
    int Pump() { return Get<SimCam_PumpFn>("SimCam_Pump")(); }
    int PendingEvents() { return Get<SimCam_PendingEventsFn>("SimCam_PendingEvents")(); }
    void FireProperty(int camera, uint32_t event, uint32_t id)
    {
        Get<SimCam_FirePropertyFn>("SimCam_FireProperty")(camera, event, id);
    }
    void FireState(int camera, uint32_t event, uint32_t param)
    {
        Get<SimCam_FireStateFn>("SimCam_FireState")(camera, event, param);
    }
    void FireObject(int camera, uint32_t event, const char* item)
    {
        Get<SimCam_FireObjectFn>("SimCam_FireObject")(camera, event, item);
    }
    // The size is passed along with the data, so file contents may include zero bytes.
    void AddCardFile(int camera, const char* folder, const char* name, const std::string& bytes)
    {
        Get<SimCam_AddCardFileFn>("SimCam_AddCardFile")(camera, folder, name, bytes.data(),
                                                        static_cast<uint32_t>(bytes.size()));
    }
    uint32_t Property(int camera, uint32_t id, int32_t param = 0)
    {
        return Get<SimCam_GetPropertyFn>("SimCam_GetProperty")(camera, id, param);
    }
    int State(int camera, const char* what) { return Get<SimCam_StateFn>("SimCam_State")(camera, what); }
    int LiveObjects() { return Get<SimCam_LiveObjectsFn>("SimCam_LiveObjects")(); }
    int DoubleReleases() { return Get<SimCam_DoubleReleasesFn>("SimCam_DoubleReleases")(); }
    int LeakedAtTerminate() { return Get<SimCam_LeakedAtTerminateFn>("SimCam_LeakedAtTerminate")(); }
    void ClearLog() { Get<SimCam_ClearLogFn>("SimCam_ClearLog")(); }

    // Call-log lines without their time and thread columns ("10 SetPropertyData cam=1 ... -> 0x0").
    std::vector<std::string> Log() { return ReadSimCamLog(Get<SimCam_GetLogFn>("SimCam_GetLog")); }
    // The log lines of SDK calls (events and leak reports left out), each cut before " -> ".
    std::vector<std::string> Calls(bool withResult = true)
    {
        std::vector<std::string> calls;
        for (const std::string& line : Log()) {
            // rfind with position 0 tests the start of the line alone, so a "--" further along
            // does not drop it.
            if (line.rfind("--", 0) == 0)
                continue;
            // With withResult false, "16 SendCommand cam=1 cmd=0x4 param=0x0 -> 0x0" becomes "16
            // SendCommand cam=1 cmd=0x4 param=0x0". A line without the arrow is kept whole, since
            // find then gives npos. By default the result stays on.
            calls.push_back(withResult ? line : line.substr(0, line.find(" -> ")));
        }
        return calls;
    }

private:
    // Fn must be the type that belongs to the name, because the cast cannot check it. The step
    // through void* avoids compiler warnings about unrelated function types.
    template <typename Fn> Fn Get(const char* name)
    {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }

    HMODULE m_module = nullptr;
};
