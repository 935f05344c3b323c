#pragma once
// The simulated camera SDK: the object table behind the opaque references, the simulated cameras,
// the event queue with its delivery, fault injection and the call log.
//
// How it works: every SDK operation takes the one lock, logs itself and works on the object table and
// the cameras. Events the cameras raise are queued; they are delivered to the registered handlers by
// SimCam_Pump (manual), by the simulator thread (thread) or by a hidden window's message loop (ui),
// always without the lock held, because handlers call back into the SDK. The simulator thread also
// advances simulated time (exposures, bulb reports, auto-off). References are never reused, so a
// release of a dead reference is recognised and counted.
#include "CameraSdkAbi.h"
#include "SimCamControl.h"
#include "SimCamera.h"
#include "SimImages.h"

#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SimWorld {
public:
    static SimWorld& Instance();

    CamSdkError Initialize();
    CamSdkError Terminate();
    uint32_t Release(CamSdkRef ref);
    CamSdkError GetChildCount(CamSdkRef ref, uint32_t* count);
    CamSdkError GetChildAtIndex(CamSdkRef ref, int32_t index, CamSdkRef* child);
    CamSdkError GetPropertySize(CamSdkRef ref, uint32_t id, int32_t param, uint32_t* type, uint32_t* size);
    CamSdkError GetPropertyData(CamSdkRef ref, uint32_t id, int32_t param, uint32_t size, void* data);
    CamSdkError SetPropertyData(CamSdkRef ref, uint32_t id, int32_t param, uint32_t size, const void* data);
    CamSdkError GetPropertyDesc(CamSdkRef ref, uint32_t id, CamSdkPropertyDesc* desc);
    CamSdkError GetCameraList(CamSdkRef* list);
    CamSdkError GetDeviceInfo(CamSdkRef camera, CamSdkDeviceInfo* info);
    CamSdkError OpenSession(CamSdkRef camera);
    CamSdkError CloseSession(CamSdkRef camera);
    CamSdkError SendCommand(CamSdkRef camera, uint32_t command, int32_t param);
    CamSdkError SendStatusCommand(CamSdkRef camera, uint32_t command, int32_t param);
    CamSdkError SetCapacity(CamSdkRef camera, const CamSdkCapacity& capacity);
    CamSdkError GetVolumeInfo(CamSdkRef volume, CamSdkVolumeInfo* info);
    CamSdkError GetDirectoryItemInfo(CamSdkRef item, CamSdkDirItemInfo* info);
    CamSdkError DeleteDirectoryItem(CamSdkRef item);
    CamSdkError Download(CamSdkRef item, uint32_t size, CamSdkRef stream);
    CamSdkError DownloadComplete(CamSdkRef item);
    CamSdkError CreateFileStream(const char* path, uint32_t disposition, uint32_t access, CamSdkRef* stream);
    CamSdkError CreateMemoryStream(uint64_t initialSize, CamSdkRef* stream);
    CamSdkError CreateMemoryStreamFromPointer(void* buffer, uint64_t size, CamSdkRef* stream);
    CamSdkError GetPointer(CamSdkRef stream, void** pointer);
    CamSdkError GetLength(CamSdkRef stream, uint64_t* length);
    CamSdkError SetProgressCallback(CamSdkRef ref, CamSdkProgressCallback callback, uint32_t option, void* context);
    CamSdkError CreateImageRef(CamSdkRef stream, CamSdkRef* image);
    CamSdkError GetImageInfo(CamSdkRef image, uint32_t source, CamSdkImageInfo* info);
    CamSdkError GetImage(CamSdkRef image, uint32_t source, uint32_t targetType, CamSdkRect rect, CamSdkSize size,
                         CamSdkRef stream);
    CamSdkError SaveImage(CamSdkRef image, uint32_t targetType, const CamSdkSaveImageSettings& settings,
                          CamSdkRef stream);
    CamSdkError CreateEvfImageRef(CamSdkRef stream, CamSdkRef* evf);
    CamSdkError DownloadEvfImage(CamSdkRef camera, CamSdkRef evf);
    CamSdkError SetPropertyEventHandler(CamSdkRef camera, uint32_t eventClass, CamSdkPropertyEventHandler handler,
                                        void* context);
    CamSdkError SetObjectEventHandler(CamSdkRef camera, uint32_t eventClass, CamSdkObjectEventHandler handler,
                                      void* context);
    CamSdkError SetStateEventHandler(CamSdkRef camera, uint32_t eventClass, CamSdkStateEventHandler handler,
                                     void* context);

    // Test control.
    void Reset();
    bool LoadScenario(const char* path);
    int AddCamera(const char* description, const char* port, uint32_t subType);
    bool SetProperty(int camera, uint32_t id, int32_t param, uint32_t type, const void* bytes, uint32_t size);
    bool SetDesc(int camera, uint32_t id, int count, const int32_t* codes);
    bool SetOption(int camera, const char* name, int value);
    void SetDelivery(int mode);
    void SetTimeScale(double scale);
    bool InjectResult(int camera, uint32_t ordinal, uint32_t key, uint32_t code, int count);
    bool FireEvent(SimEvent::Kind kind, int camera, uint32_t event, uint32_t a, const char* itemPath);
    int Pump();
    int PendingEvents();
    bool AddCardFile(int camera, const char* folder, const char* name, const void* bytes, uint32_t size);
    bool CardFileExists(int camera, const char* path);
    void ExternalShutter(int camera, bool on);
    uint32_t GetLog(char* buffer, uint32_t size);
    void ClearLog();
    int LiveObjects();
    int DoubleReleases();
    int LeakedAtTerminate();
    int Initializations();
    uint32_t GetProperty(int camera, uint32_t id, int32_t param);
    int State(int camera, const char* what);

private:
    enum class Type { CameraList, Camera, Volume, DirItem, FileStream, MemoryStream, Image, EvfImage };
    struct Object {
        Type type;
        bool alive = true;
        int camera = 0;
        std::shared_ptr<SimCardNode> node;
        HANDLE file = INVALID_HANDLE_VALUE;
        std::string path;
        std::vector<uint8_t> memory;
        uint8_t* external = nullptr;
        uint64_t externalSize = 0;
        uint64_t position = 0;
        CamSdkProgressCallback progress = nullptr;
        void* progressContext = nullptr;
        SimRawImage raw;
        uintptr_t stream = 0;
        bool evfValid = false;
        SimEvfFrame evf;
    };
    struct Injection {
        int camera;
        uint32_t ordinal;
        uint32_t key;
        uint32_t code;
        int count;
        int skip = 0;       // matching calls that still work before the first injected answer
        std::string item;   // Download only: the file name it fails on, empty for any
    };

    SimWorld();
    uint64_t Now() const;
    CamSdkRef NewObject(Type type, int camera, std::shared_ptr<SimCardNode> node = nullptr);
    Object* Find(CamSdkRef ref, Type type);
    Object* FindAny(CamSdkRef ref);
    SimCamera* CameraOf(CamSdkRef ref);
    SimCamera* CameraNumber(int number);
    int CameraIndexOf(CamSdkRef ref);
    bool Injected(int camera, uint32_t ordinal, uint32_t key, CamSdkError& code, const std::string& item = {});
    // What the three handler registrations share: each takes one event class only, and `store` puts
    // the handler and its context into the camera.
    template <typename Store>
    CamSdkError SetEventHandler(uint32_t ordinal, const char* name, uint32_t acceptedClass, CamSdkRef ref,
                                uint32_t eventClass, bool handlerSet, Store store);
    CamSdkError Log(uint32_t ordinal, const char* name, const std::string& args, CamSdkError code);
    void LogLine(const std::string& line);
    bool WriteStream(Object& stream, const uint8_t* data, size_t size);
    bool ReadStream(Object& stream, std::vector<uint8_t>& bytes);
    void Queue(std::vector<SimEvent>& events);
    void EnsureWorld();
    void StartDelivery();
    void StopDelivery();
    void SimulatorLoop();
    int DeliverQueued();
    bool DeliverOne();
    static LRESULT CALLBACK UiWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::recursive_mutex m_lock;
    std::map<uintptr_t, std::unique_ptr<Object>> m_objects;
    uintptr_t m_nextHandle = 0x10000;
    int m_doubleReleases = 0;
    int m_leakedAtTerminate = 0;
    std::vector<std::unique_ptr<SimCamera>> m_cameras;
    bool m_configured = false;
    bool m_initialized = false;
    int m_initializations = 0;
    std::deque<SimEvent> m_events;
    std::vector<Injection> m_injections;
    int m_delivery = SimCamDeliverThread;
    double m_timeScale = 0.01;
    uint64_t m_epoch = 0;
    std::thread m_simulator;
    HANDLE m_stop = nullptr;
    HWND m_uiWindow = nullptr;
    bool m_uiPosted = false;
    std::string m_log;
    FILE* m_logFile = nullptr;
};
