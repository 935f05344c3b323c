// The test-control side of the simulated SDK: scenario, injection, pumping and counters.
#include "SimWorld.h"

#include <cstring>

namespace {

// Reads a whole number of the scenario file; hex with a 0x prefix is allowed.
long ReadNumber(const char* path, const char* section, const char* key, long fallback)
{
    // A missing key and a key with nothing after the equals sign both come back as an empty
    // string, and both give the fallback.
    char text[64];
    GetPrivateProfileStringA(section, key, "", text, sizeof text, path);
    if (!*text)
        return fallback;
    // Base 0 lets strtol choose by prefix, so "0x29" reads as 41 and "23" as 23, but a leading
    // zero means octal and "010" reads as 8.
    return strtol(text, nullptr, 0);
}

// Returns the value as a string of at most 255 characters; longer text is cut. The fallback is
// used only when the key is missing, so a key that is present but empty gives an empty string.
std::string ReadText(const char* path, const char* section, const char* key, const char* fallback)
{
    char text[256];
    GetPrivateProfileStringA(section, key, fallback, text, sizeof text, path);
    return text;
}

}  // namespace

// Brings the world back to an empty, uninitialised state between tests. m_nextHandle is left as it
// is, so a reference kept from before a reset never equals one handed out later.
void SimWorld::Reset()
{
    // This comes before the lock is taken. The simulator thread needs the same lock for its work,
    // so waiting for it with the lock held could wait for ever.
    StopDelivery();
    std::lock_guard guard(m_lock);
    // Object keeps a bare HANDLE and has no destructor to close it, so files still open must be
    // closed before the table is cleared.
    for (auto& [handle, object] : m_objects)
        if (object->file != INVALID_HANDLE_VALUE)
            CloseHandle(object->file);
    m_objects.clear();
    m_cameras.clear();
    m_events.clear();
    m_injections.clear();
    m_doubleReleases = 0;
    m_leakedAtTerminate = 0;
    m_initializations = 0;
    m_initialized = false;
    // The world counts as configured from here on, even though it has no cameras until AddCamera
    // or LoadScenario adds some.
    m_configured = true;
    m_delivery = SimCamDeliverThread;
    m_timeScale = 0.01;
    m_log.clear();
}

// Scenario file (INI, full path):
//   [world]    delivery=manual|thread|ui  timeScale=0.01  cameras=N
//   [cameraK]  description= port= subType= productName= battery= quality= tv= iso= aeMode= saveTo=
//              evfNotReady= realisticBusy= requireLock= refuseSession= silent= burstDelayMs= nullCreatedRef=
//              bothSendsCreated= autoOffSeconds= sensorTemp= tempIndex= jpegWidth= jpegHeight=
//              noiseReduction= (simulated seconds between a shutter's close and its image)
//              cardCapacity= cardFree=
//   [injectK]  camera=0 ordinal= key=0 code= count=1 skip=0 item=  (as SimCam_InjectResult; skip lets
//              the first matching calls work, item names the one file a Download fails on), K = 1, 2 ...
//              while the section names an ordinal
bool SimWorld::LoadScenario(const char* path)
{
    // The profile functions answer a missing file with the fallbacks, which would look like a
    // valid scenario with one default camera. The check turns that into a false result and leaves
    // the world untouched.
    if (!path || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return false;
    std::lock_guard guard(m_lock);
    m_configured = true;
    // The cameras are replaced, while the injections read further down are added to those already
    // in the list.
    m_cameras.clear();
    const std::string delivery = ReadText(path, "world", "delivery", "thread");
    // The comparison is exact and case-sensitive. Everything except "manual" and "ui", including a
    // missing key, selects the simulator thread.
    m_delivery = delivery == "manual" ? SimCamDeliverManual : delivery == "ui" ? SimCamDeliverUi : SimCamDeliverThread;
    m_timeScale = atof(ReadText(path, "world", "timeScale", "0.01").c_str());
    const long count = ReadNumber(path, "world", "cameras", 1);
    // A camera is made for each number up to the count, even if its section is missing, because
    // each key has a fallback. With no [world] section the count is 1, and above 16 the rest are
    // ignored.
    for (long k = 1; k <= count && k <= 16; ++k) {
        char section[16];
        snprintf(section, sizeof section, "camera%ld", k);
        const std::string description = ReadText(path, section, "description", "Canon EOS 60D");
        // AddCamera takes m_lock again, which works because the mutex is recursive. It returns a
        // number that starts at 1, hence the -1 when indexing m_cameras.
        const int number = AddCamera(description.c_str(), ReadText(path, section, "port", "USB").c_str(),
                                     static_cast<uint32_t>(ReadNumber(path, section, "subType", 1)));
        SimCamera& camera = *m_cameras[number - 1];
        const std::string product = ReadText(path, section, "productName", description.c_str());
        // The size includes the terminating zero, so "Canon EOS 60D" with its 13 characters is
        // stored as 14 bytes.
        camera.SetRawProperty(CamProp_ProductName, 0, CamType_String, product.c_str(),
                              static_cast<uint32_t>(product.size() + 1));
        const int32_t battery = static_cast<int32_t>(ReadNumber(path, section, "battery", 75));
        camera.SetRawProperty(CamProp_BatteryLevel, 0, CamType_Int32, &battery, 4);
        const std::pair<const char*, uint32_t> values[] = {{"quality", CamProp_ImageQuality},
                                                           {"tv", CamProp_Tv},
                                                           {"iso", CamProp_ISOSpeed},
                                                           {"aeMode", CamProp_AEMode},
                                                           {"saveTo", CamProp_SaveTo}};
        for (auto& [key, id] : values) {
            // Here -1 stands for an absent key, so these properties keep the camera's own value
            // unless the file names another one.
            const long value = ReadNumber(path, section, key, -1);
            if (value != -1) {
                const uint32_t v = static_cast<uint32_t>(value);
                camera.SetRawProperty(id, 0, CamType_UInt32, &v, 4);
            }
        }
        for (const char* option : {"evfNotReady", "realisticBusy", "requireLock", "refuseSession", "silent",
                                   "burstDelayMs", "nullCreatedRef", "bothSendsCreated", "autoOffSeconds", "sensorTemp",
                                   "tempIndex", "jpegWidth", "jpegHeight", "noiseReduction"}) {
            // Options may sensibly be 0 or negative, a sensor temperature for example, so the
            // marker for an absent key is LONG_MIN instead of -1.
            const long value = ReadNumber(path, section, option, LONG_MIN);
            if (value != LONG_MIN)
                SetOption(number, option, static_cast<int>(value));
        }
        // Card sizes in bytes, beyond a long's range on a 4 GB card.
        const std::string capacity = ReadText(path, section, "cardCapacity", "");
        // An empty text leaves the size the camera was built with. The field is set directly
        // because SetOption takes an int, too narrow for these sizes.
        if (!capacity.empty())
            camera.Options().capacity = _strtoui64(capacity.c_str(), nullptr, 0);
        const std::string free = ReadText(path, section, "cardFree", "");
        if (!free.empty())
            camera.Options().freeSpace = _strtoui64(free.c_str(), nullptr, 0);
    }
    // The sections must be numbered without a gap. With inject1 and inject3 in the file, the loop
    // stops at inject2 and inject3 is not read.
    for (int k = 1;; ++k) {
        char section[16];
        snprintf(section, sizeof section, "inject%d", k);
        const long ordinal = ReadNumber(path, section, "ordinal", -1);
        if (ordinal < 0)
            break;
        // The values follow the field order of Injection: camera, ordinal, key, code, count, then
        // skip and item, which are filled in below.
        Injection injection{static_cast<int>(ReadNumber(path, section, "camera", 0)), static_cast<uint32_t>(ordinal),
                            static_cast<uint32_t>(ReadNumber(path, section, "key", 0)),
                            static_cast<uint32_t>(ReadNumber(path, section, "code", 0)),
                            static_cast<int>(ReadNumber(path, section, "count", 1)), 0, {}};
        injection.skip = static_cast<int>(ReadNumber(path, section, "skip", 0));
        injection.item = ReadText(path, section, "item", "");
        // A count of 0 would inject nothing, so it is dropped here just as InjectResult refuses
        // it. The loop still goes on to the next section.
        if (injection.count != 0)
            m_injections.push_back(injection);
    }
    return true;
}

// Appends a camera and returns its number, which is its position in m_cameras plus one. Null texts
// become empty strings.
int SimWorld::AddCamera(const char* description, const char* port, uint32_t subType)
{
    std::lock_guard guard(m_lock);
    m_configured = true;
    const int number = static_cast<int>(m_cameras.size()) + 1;
    m_cameras.push_back(std::make_unique<SimCamera>(number, description ? description : "", port ? port : "",
                                                    subType));
    return number;
}

// Writes straight into the camera through SetRawProperty and queues no event, so a test can
// prepare a state that the handlers hear nothing about.
bool SimWorld::SetProperty(int number, uint32_t id, int32_t param, uint32_t type, const void* bytes, uint32_t size)
{
    std::lock_guard guard(m_lock);
    SimCamera* camera = CameraNumber(number);
    if (!camera || !bytes)
        return false;
    camera->SetRawProperty(id, param, type, bytes, size);
    return true;
}

bool SimWorld::SetDesc(int number, uint32_t id, int count, const int32_t* codes)
{
    std::lock_guard guard(m_lock);
    SimCamera* camera = CameraNumber(number);
    // A null list is accepted only together with a count of 0, and the camera then gets an empty
    // list of allowed values.
    if (!camera || count < 0 || (count > 0 && !codes))
        return false;
    camera->SetDesc(id, std::vector<int32_t>(codes, codes + count));
    return true;
}

// Sets one option by its exact, case-sensitive name. Switches treat every non-zero value as on,
// the other options take the number as given, and an unknown name changes nothing and returns
// false.
bool SimWorld::SetOption(int number, const char* name, int value)
{
    std::lock_guard guard(m_lock);
    SimCamera* camera = CameraNumber(number);
    if (!camera || !name)
        return false;
    SimCameraOptions& o = camera->Options();
    const std::string option = name;
    if (option == "evfNotReady") o.evfNotReadyFrames = value;
    else if (option == "realisticBusy") o.realisticBusy = value != 0;
    else if (option == "requireLock") o.requireLock = value != 0;
    else if (option == "refuseSession") o.refuseSession = value != 0;
    else if (option == "silent") o.silent = value != 0;
    else if (option == "burstDelayMs") o.burstDelayMs = value;
    else if (option == "nullCreatedRef") o.nullCreatedRef = value != 0;
    else if (option == "bothSendsCreated") o.bothSendsCreated = value != 0;
    else if (option == "autoOffSeconds") o.autoOffSeconds = value;
    else if (option == "noiseReduction") o.noiseReductionSeconds = value;
    else if (option == "sensorTemp") o.sensorTemp = value;
    else if (option == "tempIndex") o.tempIndex = value;
    else if (option == "rawWidth") o.rawWidth = value;
    else if (option == "rawHeight") o.rawHeight = value;
    else if (option == "jpegWidth") o.jpegWidth = value;
    else if (option == "jpegHeight") o.jpegHeight = value;
    else return false;
    return true;
}

// Only stores the mode and starts or stops nothing, so it belongs before Initialize, where the
// tests call it.
void SimWorld::SetDelivery(int mode)
{
    std::lock_guard guard(m_lock);
    m_delivery = mode;
}

void SimWorld::SetTimeScale(double scale)
{
    std::lock_guard guard(m_lock);
    // Zero, a negative scale and NaN all fail the comparison and fall back to 0.01, so simulated
    // time cannot stand still or run backwards.
    m_timeScale = scale > 0 ? scale : 0.01;
}

// Adds an injection that takes effect from the first matching call and for any file, because skip
// is 0 and item is empty. A scenario file can set those two as well.
bool SimWorld::InjectResult(int camera, uint32_t ordinal, uint32_t key, uint32_t code, int count)
{
    std::lock_guard guard(m_lock);
    if (count == 0)
        return false;
    m_injections.push_back({camera, ordinal, key, code, count, 0, {}});
    return true;
}

// Puts an event in the queue as if the camera had raised it. No handler runs here; the event waits
// for the current delivery mode, in manual mode for Pump.
bool SimWorld::FireEvent(SimEvent::Kind kind, int number, uint32_t event, uint32_t a, const char* itemPath)
{
    std::lock_guard guard(m_lock);
    SimCamera* camera = CameraNumber(number);
    if (!camera)
        return false;
    SimEvent e{kind, number, event, a, 0, nullptr};
    // The path matters for object events only; for other kinds it is ignored and the event carries
    // no item.
    if (kind == SimEvent::Object && itemPath) {
        e.item = camera->FindCardPath(itemPath);
        if (!e.item) {
            // Not on the card: an item that exists only for this event, like a host-only transfer.
            const char* slash = strrchr(itemPath, '/');
            // Only the part after the last slash becomes the name, so "DCIM/100CANON/IMG_0007.JPG"
            // gives "IMG_0007.JPG", and a path without a slash is used whole. The shared pointer
            // keeps the node alive although no card holds it.
            e.item = std::make_shared<SimCardNode>();
            e.item->name = slash ? slash + 1 : itemPath;
            e.item->bytes = SimImages::MovieBytes(1);
            e.item->camera = number;
        }
    }
    m_events.push_back(std::move(e));
    return true;
}

int SimWorld::Pump()
{
    // No lock is taken here, unlike in the neighbouring methods, because a guard in this scope
    // would stay held while the handlers run.
    return DeliverQueued();
}

int SimWorld::PendingEvents()
{
    std::lock_guard guard(m_lock);
    return static_cast<int>(m_events.size());
}

// Copies the bytes into a new card file. A size of 0 may come with a null pointer and gives an
// empty file.
bool SimWorld::AddCardFile(int number, const char* folder, const char* name, const void* bytes, uint32_t size)
{
    std::lock_guard guard(m_lock);
    SimCamera* camera = CameraNumber(number);
    if (!camera || !folder || !name || (size > 0 && !bytes))
        return false;
    const auto* b = static_cast<const uint8_t*>(bytes);
    camera->AddCardFile(folder, name, std::vector<uint8_t>(b, b + size));
    return true;
}

bool SimWorld::CardFileExists(int number, const char* path)
{
    std::lock_guard guard(m_lock);
    SimCamera* camera = CameraNumber(number);
    return camera && path && camera->FindCardPath(path) != nullptr;
}

void SimWorld::ExternalShutter(int number, bool on)
{
    std::lock_guard guard(m_lock);
    if (SimCamera* camera = CameraNumber(number)) {
        // The camera writes its events into a local list, and Queue then hands them over for later
        // delivery. An unknown camera number is ignored without a sign.
        std::vector<SimEvent> events;
        camera->ExternalShutter(on, Now(), events);
        Queue(events);
    }
}

// Returns the size needed for the whole log including the terminating zero, whatever was copied. A
// caller can ask with a null buffer first and then call again; if the log has grown in between,
// the copy is cut but still terminated.
uint32_t SimWorld::GetLog(char* buffer, uint32_t size)
{
    std::lock_guard guard(m_lock);
    if (buffer && size > 0)
        lstrcpynA(buffer, m_log.c_str(), static_cast<int>(size));
    return static_cast<uint32_t>(m_log.size() + 1);
}

void SimWorld::ClearLog()
{
    std::lock_guard guard(m_lock);
    m_log.clear();
}

int SimWorld::LiveObjects()
{
    std::lock_guard guard(m_lock);
    int live = 0;
    // Dead objects can stay in the table so that a second release is recognised, which is why the
    // alive flag is counted and not the size of the map.
    for (auto& [handle, object] : m_objects)
        live += object->alive ? 1 : 0;
    return live;
}

int SimWorld::DoubleReleases()
{
    std::lock_guard guard(m_lock);
    return m_doubleReleases;
}

int SimWorld::LeakedAtTerminate()
{
    std::lock_guard guard(m_lock);
    return m_leakedAtTerminate;
}

int SimWorld::Initializations()
{
    std::lock_guard guard(m_lock);
    return m_initializations;
}

uint32_t SimWorld::GetProperty(int number, uint32_t id, int32_t param)
{
    std::lock_guard guard(m_lock);
    SimCamera* camera = CameraNumber(number);
    // This value is returned for an unknown camera and whenever GetU32 writes nothing. A property
    // that really holds 0xFFFFFFFF looks the same to the caller.
    uint32_t value = 0xFFFFFFFF;
    if (camera)
        camera->GetU32(id, param, value);
    return value;
}

// Small state questions for tests: "exposing", "lockDepth", "lens", "session", "capacityCalls".
int SimWorld::State(int number, const char* what)
{
    std::lock_guard guard(m_lock);
    SimCamera* camera = CameraNumber(number);
    // The answer is -1 for an unknown camera or a null question, and also for a question not
    // listed below.
    if (!camera || !what)
        return -1;
    const std::string q = what;
    if (q == "exposing") return camera->Exposing() ? 1 : 0;
    if (q == "lockDepth") return camera->LockDepth();
    if (q == "lens") return static_cast<int>(camera->LensPosition());
    if (q == "session") return camera->SessionOpen() ? 1 : 0;
    if (q == "capacityCalls") return camera->SetCapacityCalls();
    return -1;
}
