#pragma once
// One simulated camera body: its properties with their allowed values, its memory card, its session,
// its exposure engine and live view. All members run under the world's lock (SimWorld); what the
// camera has to tell its client goes out as SimEvents that the world delivers without the lock.
#include "CameraSdkAbi.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SimCardNode {
    std::string name;
    bool isFolder = false;
    std::vector<uint8_t> bytes;
    std::vector<std::shared_ptr<SimCardNode>> children;    // in creation order: the last is the newest
    SimCardNode* parent = nullptr;
    int camera = 0;
};

struct SimEvent {
    enum Kind { Property, Object, State } kind;
    int camera;
    uint32_t event;
    uint32_t a;                             // property id or state parameter
    int32_t b;                              // property parameter
    std::shared_ptr<SimCardNode> item;      // object events; null gives a null reference
};

struct SimEvfFrame {
    std::vector<uint8_t> jpeg;
    uint32_t zoom;
    CamSdkPoint imagePosition;
    CamSdkRect zoomRect;
    CamSdkSize coordinateSystem;
};

// Scenario switches of one body (defaults are those of a well-behaved camera).
struct SimCameraOptions {
    int evfNotReadyFrames = 2;      // 0xA102 answers after each live-view start
    bool realisticBusy = false;     // property access while exposing answers busy
    bool requireLock = false;       // legacy bodies: commands without the UI lock answer busy
    bool refuseSession = false;
    bool silent = false;            // newer bodies: no event burst after the session opens
    int burstDelayMs = 30;          // newer bodies: real milliseconds from the session's open to the burst
    bool nullCreatedRef = false;    // 0x204 events carry a null reference
    bool bothSendsCreated = false;  // save-to "both" also sends 0x204
    int autoOffSeconds = 0;         // simulated seconds of idleness before shut-down, 0 never
    int noiseReductionSeconds = 0;  // simulated seconds between the shutter's close and the image
    int sensorTemp = 25;
    int tempIndex = 25;
    int rawWidth = 64, rawHeight = 48;
    int jpegWidth = 160, jpegHeight = 106;
    int evfWidth = 320, evfHeight = 213;
    uint64_t capacity = 16ull << 30;
    uint64_t freeSpace = 12ull << 30;
};

class SimCamera {
public:
    SimCamera(int number, const std::string& description, const std::string& port, uint32_t subType);

    int Number() const { return m_number; }
    const std::string& Description() const { return m_description; }
    const std::string& Port() const { return m_port; }
    uint32_t SubType() const { return m_subType; }
    bool IsLegacy() const { return m_subType == 0; }
    SimCameraOptions& Options() { return m_options; }
    std::shared_ptr<SimCardNode> Volume() const { return m_volume; }

    void SetRawProperty(uint32_t id, int32_t param, uint32_t type, const void* bytes, uint32_t size);
    void SetDesc(uint32_t id, const std::vector<int32_t>& codes);
    bool GetU32(uint32_t id, int32_t param, uint32_t& value) const;
    std::shared_ptr<SimCardNode> AddCardFile(const std::string& folder, const std::string& name,
                                             std::vector<uint8_t> bytes);
    std::shared_ptr<SimCardNode> FindCardPath(const std::string& path) const;

    CamSdkError GetPropertySize(uint32_t id, int32_t param, uint32_t& type, uint32_t& size) const;
    CamSdkError GetPropertyData(uint32_t id, int32_t param, uint32_t size, void* data) const;
    CamSdkError SetPropertyData(uint32_t id, int32_t param, uint32_t size, const void* data,
                                std::vector<SimEvent>& events);
    CamSdkError GetPropertyDesc(uint32_t id, CamSdkPropertyDesc& desc) const;
    CamSdkError OpenSession(uint64_t now, std::vector<SimEvent>& events);
    void CloseSession();
    bool SessionOpen() const { return m_sessionOpen; }
    CamSdkError SendCommand(uint32_t command, int32_t param, uint64_t now, std::vector<SimEvent>& events);
    CamSdkError SendStatusCommand(uint32_t command);
    CamSdkError DownloadEvf(SimEvfFrame& frame);
    void ExternalShutter(bool on, uint64_t now, std::vector<SimEvent>& events);
    // Advances the simulated time: ends exposures, reports bulb time, sends delayed bursts, auto-off.
    void Tick(uint64_t now, double timeScale, std::vector<SimEvent>& events);
    void SetTimeScale(double scale) { m_timeScale = scale; }

    bool Exposing() const { return m_exposing; }
    int LockDepth() const { return m_lockDepth; }
    uint32_t LensPosition() const { return m_lensPosition; }
    int SetCapacityCalls() const { return m_setCapacityCalls; }
    void RecordCapacity(const CamSdkCapacity&) { ++m_setCapacityCalls; }
    void ForgetHandlers();

    CamSdkPropertyEventHandler m_propertyHandler = nullptr;
    void* m_propertyContext = nullptr;
    CamSdkObjectEventHandler m_objectHandler = nullptr;
    void* m_objectContext = nullptr;
    CamSdkStateEventHandler m_stateHandler = nullptr;
    void* m_stateContext = nullptr;

private:
    struct Property {
        uint32_t type;
        std::vector<uint8_t> bytes;
    };
    const Property* Find(uint32_t id, int32_t param) const;
    uint32_t U32(uint32_t id, uint32_t fallback = 0) const;
    void PutU32(uint32_t id, uint32_t value);
    void QueueProperty(uint32_t id, std::vector<SimEvent>& events, uint32_t event = CamEvt_PropertyChanged);
    void ApplySideEffects(uint32_t id, uint32_t oldValue, uint32_t newValue, std::vector<SimEvent>& events);
    bool MirrorLockOn() const;
    bool ShutterBlocked() const;
    void StartTimedExposure(uint64_t now);
    void OpenBulb(uint64_t now);
    void CloseShutter(uint64_t now, std::vector<SimEvent>& events);
    void StoreShot(std::vector<SimEvent>& events);
    void StoreFile(const std::string& name, std::vector<uint8_t> bytes, std::vector<SimEvent>& events);
    std::shared_ptr<SimCardNode> CurrentPictureFolder();
    double ShutterSeconds() const;
    uint64_t SimSecondsToMs(double seconds) const;

    int m_number;
    std::string m_description;
    std::string m_port;
    uint32_t m_subType;
    SimCameraOptions m_options;
    std::map<std::pair<uint32_t, int32_t>, Property> m_properties;
    std::map<uint32_t, std::vector<int32_t>> m_descs;
    std::shared_ptr<SimCardNode> m_volume;
    int m_pictureFolderNumber = 100;
    int m_nextFileNumber = 1;
    int m_filesInFolder = 0;

    bool m_sessionOpen = false;
    int m_lockDepth = 0;
    uint32_t m_lensPosition = 0;
    int m_setCapacityCalls = 0;
    double m_timeScale = 0.01;

    bool m_exposing = false;
    bool m_bulb = false;
    bool m_mirrorUp = false;
    uint64_t m_exposureEnd = 0;
    uint64_t m_bulbStart = 0;
    uint64_t m_shotDue = 0;         // the image of a closed shutter, due after the noise-reduction frame
    uint32_t m_bulbSecondsReported = 0;
    int m_evfNotReadyLeft = 0;
    uint32_t m_evfFrameNumber = 0;
    uint64_t m_burstDue = 0;
    uint64_t m_lastActivity = 0;
    bool m_shutdownWarned = false;
    bool m_shutDown = false;
    uint32_t m_aeModeBeforeMovie = 3;
};
