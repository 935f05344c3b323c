/*
 * Answers the simulated SDK's calls on a table of numbered handles and a list of simulated
 * cameras. A call typically takes m_lock, lets Injected replace its answer by a scripted error,
 * does its work on the object or camera and returns through Log. Events that the cameras produce
 * go by way of Queue into m_events; the simulator thread advances the cameras and either delivers
 * the events itself or wakes a window to do it. Handlers and progress callbacks run without the
 * lock, so they may call back in. Initialize has to precede GetCameraList and delivery; Terminate
 * stops the thread first and then invalidates what is still open.
 */
#include "SimWorld.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr CamSdkError kFileError = 0x2A;
constexpr UINT kDeliverMessage = WM_APP + 1;
const char kUiWindowClass[] = "ZavSimCameraEvents";

// The attribute lets the compiler check the arguments against the format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // Longer text is cut to 511 characters, which keeps a long path from overrunning the buffer.
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string Hex(uintptr_t value)
{
    // The cast matches the format's 64-bit argument whether pointers have 32 or 64 bits.
    return Format("0x%llX", static_cast<unsigned long long>(value));
}

std::string Ref(CamSdkRef ref)
{
    return Hex(reinterpret_cast<uintptr_t>(ref));
}

// Decodes a property value for the log: 32-bit values in hex, anything else by its size.
std::string Value(uint32_t size, const void* data)
{
    if (!data)
        return "value=null";
    // Size alone decides, not the property's type: the bytes 01 00 00 00 are logged as value=0x1,
    // while eight bytes are logged only as bytes=8.
    if (size == 4) {
        uint32_t v;
        memcpy(&v, data, 4);
        return "value=" + Hex(v);
    }
    return Format("bytes=%u", size);
}

}  // namespace

SimWorld& SimWorld::Instance()
{
    // Never destroyed: the simulator thread must not be joined from DllMain at process exit.
    static SimWorld* world = new SimWorld();
    return *world;
}

SimWorld::SimWorld()
{
    // Simulated times and log stamps count from here, so they start near zero.
    m_epoch = GetTickCount64();
    // An empty variable counts as not set. Append mode keeps the lines of earlier runs.
    if (const char* path = getenv("ZAVSIM_LOG"); path && *path)
        m_logFile = fopen(path, "a");
}

// Milliseconds since the world was made. The system counter advances in steps of several
// milliseconds, so consecutive simulator rounds can see the same time.
uint64_t SimWorld::Now() const
{
    return GetTickCount64() - m_epoch;
}

// The caller holds m_lock, which keeps lines from different threads whole and in order.
void SimWorld::LogLine(const std::string& line)
{
    m_log += line;
    m_log += '\n';
    if (m_logFile) {
        fputs(line.c_str(), m_logFile);
        fputc('\n', m_logFile);
        // Flushed after each line so that the log is complete up to the last call even if the
        // process dies.
        fflush(m_logFile);
    }
}

// Hands the code back so that a call can log and return in one statement. Callers often hold
// m_lock already, so the lock must be one that its owner may take again.
CamSdkError SimWorld::Log(uint32_t ordinal, const char* name, const std::string& args, CamSdkError code)
{
    std::lock_guard guard(m_lock);
    LogLine(Format("%6llu %5lu %2u %s %s -> 0x%X", static_cast<unsigned long long>(Now()), GetCurrentThreadId(),
                   ordinal, name, args.c_str(), code));
    return code;
}

// Each call makes a separate handle, even for a card item that already has one; such handles share
// the node but are released one by one. Camera 0 means that the object belongs to no camera. The
// caller holds the lock.
CamSdkRef SimWorld::NewObject(Type type, int camera, std::shared_ptr<SimCardNode> node)
{
    auto object = std::make_unique<Object>();
    object->type = type;
    object->camera = camera;
    object->node = std::move(node);
    const uintptr_t handle = m_nextHandle;
    // Numbers only go up, so a released handle is not given out again and its late use can be told
    // apart from that of a new object.
    m_nextHandle += 0x10;
    m_objects[handle] = std::move(object);
    return reinterpret_cast<CamSdkRef>(handle);
}

// Treats released handles like unknown ones. The pointer is to be used only while m_lock is held,
// since another thread could release the object afterwards.
SimWorld::Object* SimWorld::FindAny(CamSdkRef ref)
{
    auto it = m_objects.find(reinterpret_cast<uintptr_t>(ref));
    if (it == m_objects.end() || !it->second->alive)
        return nullptr;
    return it->second.get();
}

SimWorld::Object* SimWorld::Find(CamSdkRef ref, Type type)
{
    Object* object = FindAny(ref);
    return object && object->type == type ? object : nullptr;
}

// Camera numbers start at 1: number 1 is the element at index 0, and number 0 gives null.
SimCamera* SimWorld::CameraNumber(int number)
{
    if (number < 1 || number > static_cast<int>(m_cameras.size()))
        return nullptr;
    return m_cameras[number - 1].get();
}

SimCamera* SimWorld::CameraOf(CamSdkRef ref)
{
    Object* object = Find(ref, Type::Camera);
    return object ? CameraNumber(object->camera) : nullptr;
}

// For logging and for matching injections. The result is 0 for dead or unknown handles and also
// for streams and images, which are created without a camera.
int SimWorld::CameraIndexOf(CamSdkRef ref)
{
    Object* object = FindAny(ref);
    return object ? object->camera : 0;
}

// Searches the scripted errors in order, and the first match decides. With skip 2 and count 1 the
// first two matching calls pass, the third gets the error and the fourth passes again. The code is
// written only when the result is true. The caller holds the lock.
bool SimWorld::Injected(int camera, uint32_t ordinal, uint32_t key, CamSdkError& code, const std::string& item)
{
    for (auto it = m_injections.begin(); it != m_injections.end(); ++it) {
        // Camera 0 in a rule matches every camera, just as an empty item or a key of 0 sets no
        // condition.
        if (it->ordinal != ordinal || (it->camera != 0 && it->camera != camera))
            continue;
        if (!it->item.empty() && it->item != item)
            continue;
        // For downloads the key is the number of bytes after which the transfer breaks off, so it
        // must not be used to filter.
        if (it->key != 0 && it->key != key && ordinal != CamSdkOrd_Download)
            continue;
        // A rule that is still skipping ends the search, so a later rule for the same call is not
        // consulted this time.
        if (it->skip > 0) {
            --it->skip;
            return false;
        }
        code = it->code;
        // A count of 0 or below keeps the rule for good. Erasing invalidates the iterator, which
        // is why the function returns right after.
        if (it->count > 0 && --it->count == 0)
            m_injections.erase(it);
        return true;
    }
    return false;
}

// Appends in the order the camera produced them and empties the vector for reuse. The caller holds
// the lock; no handler is called here.
void SimWorld::Queue(std::vector<SimEvent>& events)
{
    for (SimEvent& e : events)
        m_events.push_back(std::move(e));
    events.clear();
}

void SimWorld::EnsureWorld()
{
    if (m_configured)
        return;
    // Set before the scenario is loaded, so a scenario that fails to load is not tried again and
    // the default camera is used instead.
    m_configured = true;
    if (const char* path = getenv("ZAVSIM_SCENARIO"); path && *path && LoadScenario(path))
        return;
    // Subtype 1 makes it a newer body; IsLegacy is true only for 0.
    AddCamera("Canon EOS 60D", "USB", 1);
}

// ---- Initialise, terminate, release -------------------------------------------------------------

CamSdkError SimWorld::Initialize()
{
    {
        // The block releases the lock before StartDelivery. The world is configured on the first
        // call, before any scripted error is looked up, because the scenario may supply it.
        std::lock_guard guard(m_lock);
        EnsureWorld();
        // Counts repeated calls and calls that get a scripted error as well.
        ++m_initializations;
        // Initialisation is not nested: a second call changes nothing more, and a single Terminate
        // ends it.
        if (m_initialized)
            return Log(CamSdkOrd_Initialize, "Initialize", "again", CamSdkOk);
        CamSdkError injected;
        // A scripted failure leaves m_initialized false, so the client can try again.
        if (Injected(0, CamSdkOrd_Initialize, 0, injected))
            return Log(CamSdkOrd_Initialize, "Initialize", "", injected);
        m_initialized = true;
        Log(CamSdkOrd_Initialize, "Initialize", Format("cameras=%u", static_cast<unsigned>(m_cameras.size())), CamSdkOk);
    }
    StartDelivery();
    return CamSdkOk;
}

CamSdkError SimWorld::Terminate()
{
    // Must come before the lock is taken: the simulator thread needs m_lock to finish its round,
    // and joining it while holding the lock would block both.
    StopDelivery();
    std::lock_guard guard(m_lock);
    if (!m_initialized)
        return Log(CamSdkOrd_Terminate, "Terminate", "not initialised", CamSdkOk);
    m_initialized = false;
    int leaks = 0;
    // Whatever the client has not released is logged and counted as a leak. The entries stay in
    // the table as dead, so releasing one of them later is recognised as a release too many.
    for (auto& [handle, object] : m_objects) {
        if (!object->alive)
            continue;
        ++leaks;
        LogLine(Format("%6llu %5lu -- leak: %s type %d camera %d %s", static_cast<unsigned long long>(Now()),
                       GetCurrentThreadId(), Hex(handle).c_str(), static_cast<int>(object->type), object->camera,
                       object->node ? object->node->name.c_str() : ""));
        if (object->file != INVALID_HANDLE_VALUE)
            CloseHandle(object->file);
        object->file = INVALID_HANDLE_VALUE;
        object->alive = false;
    }
    m_leakedAtTerminate = leaks;
    // The cameras themselves survive with their cards and properties; only the session and the
    // handlers end, so no handler of the old client is called after the next Initialize.
    for (auto& camera : m_cameras) {
        camera->CloseSession();
        camera->ForgetHandlers();
    }
    // Events not yet delivered are dropped, otherwise they would reach the handlers of the next
    // initialisation.
    m_events.clear();
    return Log(CamSdkOrd_Terminate, "Terminate", Format("leaks=%d", leaks), CamSdkOk);
}

// Every handle counts as one reference, so success returns 0 and the object's contents go at once.
// The entry remains, which separates a second release from a handle that was never given out.
uint32_t SimWorld::Release(CamSdkRef ref)
{
    std::lock_guard guard(m_lock);
    auto it = m_objects.find(reinterpret_cast<uintptr_t>(ref));
    if (it == m_objects.end())
        return Log(CamSdkOrd_Release, "Release", Ref(ref) + " unknown", CamSdkErrInvalidHandle);
    Object& object = *it->second;
    if (!object.alive) {
        // Only handles that once existed are counted here; unknown ones are just logged.
        ++m_doubleReleases;
        return Log(CamSdkOrd_Release, "Release", Ref(ref) + " dead", CamSdkErrInvalidHandle);
    }
    object.alive = false;
    if (object.file != INVALID_HANDLE_VALUE)
        CloseHandle(object.file);
    object.file = INVALID_HANDLE_VALUE;
    object.memory = {};
    // Gives up this handle's share of the node; a file that is still on the card lives on through
    // its folder.
    object.node.reset();
    object.raw = {};
    object.evf = {};
    Log(CamSdkOrd_Release, "Release", Ref(ref), 0);
    return 0;  // the new reference count
}

// ---- Object tree -------------------------------------------------------------------------------

CamSdkError SimWorld::GetChildCount(CamSdkRef ref, uint32_t* count)
{
    std::lock_guard guard(m_lock);
    Object* object = FindAny(ref);
    // Taken before the checks so that refused calls show up in the log with their handle too.
    const std::string args = Ref(ref);
    CamSdkError injected;
    // The scripted error comes before the validity check, so it is returned even for a dead
    // handle, then matched as camera 0.
    if (Injected(object ? object->camera : 0, CamSdkOrd_GetChildCount, 0, injected))
        return Log(CamSdkOrd_GetChildCount, "GetChildCount", args, injected);
    if (!object || !count)
        return Log(CamSdkOrd_GetChildCount, "GetChildCount", args, CamSdkErrInvalidHandle);
    // The tree has a fixed shape: list, cameras, one card per camera, then folders and files. A
    // file has no children and reports 0.
    switch (object->type) {
    case Type::CameraList: *count = static_cast<uint32_t>(m_cameras.size()); break;
    case Type::Camera: *count = 1; break;
    case Type::Volume:
    case Type::DirItem: *count = static_cast<uint32_t>(object->node->children.size()); break;
    default: return Log(CamSdkOrd_GetChildCount, "GetChildCount", args, CamSdkErrNotSupported);
    }
    return Log(CamSdkOrd_GetChildCount, "GetChildCount", args + Format(" count=%u", *count), CamSdkOk);
}

// Creates a new handle for the child on each call, and the client has to release every one of
// them. An error from the switch leaves the child null.
CamSdkError SimWorld::GetChildAtIndex(CamSdkRef ref, int32_t index, CamSdkRef* child)
{
    std::lock_guard guard(m_lock);
    Object* object = FindAny(ref);
    const std::string args = Ref(ref) + Format(" index=%d", index);
    CamSdkError injected;
    if (Injected(object ? object->camera : 0, CamSdkOrd_GetChildAtIndex, 0, injected))
        return Log(CamSdkOrd_GetChildAtIndex, "GetChildAtIndex", args, injected);
    if (!object || !child)
        return Log(CamSdkOrd_GetChildAtIndex, "GetChildAtIndex", args, CamSdkErrInvalidHandle);
    *child = nullptr;
    switch (object->type) {
    case Type::CameraList:
        // Index 0 leads to camera number 1, and an index equal to the count is already out of
        // range.
        if (index < 0 || index >= static_cast<int32_t>(m_cameras.size()))
            return Log(CamSdkOrd_GetChildAtIndex, "GetChildAtIndex", args, CamSdkErrOutOfRange);
        *child = NewObject(Type::Camera, index + 1);
        break;
    case Type::Camera:
        if (index != 0)
            return Log(CamSdkOrd_GetChildAtIndex, "GetChildAtIndex", args, CamSdkErrOutOfRange);
        *child = NewObject(Type::Volume, object->camera, CameraNumber(object->camera)->Volume());
        break;
    case Type::Volume:
    case Type::DirItem: {
        auto& children = object->node->children;
        // Children are in creation order, so the last index is the newest item. Indices shift when
        // an earlier sibling is deleted.
        if (index < 0 || index >= static_cast<int32_t>(children.size()))
            return Log(CamSdkOrd_GetChildAtIndex, "GetChildAtIndex", args, CamSdkErrOutOfRange);
        *child = NewObject(Type::DirItem, object->camera, children[index]);
        break;
    }
    default:
        return Log(CamSdkOrd_GetChildAtIndex, "GetChildAtIndex", args, CamSdkErrNotSupported);
    }
    return Log(CamSdkOrd_GetChildAtIndex, "GetChildAtIndex", args + " child=" + Ref(*child), CamSdkOk);
}

CamSdkError SimWorld::GetCameraList(CamSdkRef* list)
{
    std::lock_guard guard(m_lock);
    CamSdkError injected;
    if (Injected(0, CamSdkOrd_GetCameraList, 0, injected))
        return Log(CamSdkOrd_GetCameraList, "GetCameraList", "", injected);
    // The one call of the tree that asks for initialisation; without a list the client has no way
    // down to the cameras.
    if (!m_initialized || !list)
        return Log(CamSdkOrd_GetCameraList, "GetCameraList", "", CamSdkErrInvalidParameter);
    *list = NewObject(Type::CameraList, 0);
    return Log(CamSdkOrd_GetCameraList, "GetCameraList", "list=" + Ref(*list), CamSdkOk);
}

CamSdkError SimWorld::GetDeviceInfo(CamSdkRef ref, CamSdkDeviceInfo* info)
{
    std::lock_guard guard(m_lock);
    const int number = CameraIndexOf(ref);
    CamSdkError injected;
    if (Injected(number, CamSdkOrd_GetDeviceInfo, 0, injected))
        return Log(CamSdkOrd_GetDeviceInfo, "GetDeviceInfo", Format("cam=%d", number), injected);
    SimCamera* camera = CameraOf(ref);
    if (!camera || !info)
        return Log(CamSdkOrd_GetDeviceInfo, "GetDeviceInfo", Ref(ref), CamSdkErrInvalidHandle);
    // Clears the whole structure so that unused fields and the tails of the strings hold no
    // leftovers.
    memset(info, 0, sizeof *info);
    // The copy is cut to the field and always ends in a zero, so a long port or description loses
    // its end.
    lstrcpynA(info->portName, camera->Port().c_str(), sizeof info->portName);
    lstrcpynA(info->description, camera->Description().c_str(), sizeof info->description);
    info->subType = camera->SubType();
    return Log(CamSdkOrd_GetDeviceInfo, "GetDeviceInfo", Format("cam=%d", number), CamSdkOk);
}

// ---- Properties ------------------------------------------------------------------------------------

CamSdkError SimWorld::GetPropertySize(CamSdkRef ref, uint32_t id, int32_t param, uint32_t* type, uint32_t* size)
{
    std::lock_guard guard(m_lock);
    const int number = CameraIndexOf(ref);
    // Built from the camera number rather than the handle, so lines for different handles of one
    // camera can be compared.
    const std::string args = Format("cam=%d id=0x%X param=%d", number, id, param);
    CamSdkError code;
    if (Injected(number, CamSdkOrd_GetPropertySize, id, code))
        return Log(CamSdkOrd_GetPropertySize, "GetPropertySize", args, code);
    if (!type || !size)
        return Log(CamSdkOrd_GetPropertySize, "GetPropertySize", args, CamSdkErrInvalidParameter);
    // Live-view properties belong to the downloaded frame, so they are answered from the image
    // object and not from the camera.
    if (Object* evf = Find(ref, Type::EvfImage)) {
        static const std::map<uint32_t, std::pair<uint32_t, uint32_t>> evfProperties = {
            {CamProp_EvfZoom, {CamType_UInt32, 4}},
            {CamProp_EvfImagePosition, {CamType_Point, 8}},
            {CamProp_EvfZoomRect, {CamType_Rect, 16}},
            {CamProp_EvfCoordinateSystem, {CamType_Size, 8}}};
        auto it = evfProperties.find(id);
        // Until DownloadEvfImage has succeeded once on this object there is no frame, and even
        // known properties answer as not supported.
        code = it == evfProperties.end() || !evf->evfValid ? CamSdkErrNotSupported : CamSdkOk;
        if (code == CamSdkOk) {
            *type = it->second.first;
            *size = it->second.second;
        }
        return Log(CamSdkOrd_GetPropertySize, "GetPropertySize", args, code);
    }
    SimCamera* camera = CameraOf(ref);
    code = camera ? camera->GetPropertySize(id, param, *type, *size) : CamSdkErrInvalidHandle;
    return Log(CamSdkOrd_GetPropertySize, "GetPropertySize",
               args + (code == CamSdkOk ? Format(" type=%u size=%u", *type, *size) : ""), code);
}

CamSdkError SimWorld::GetPropertyData(CamSdkRef ref, uint32_t id, int32_t param, uint32_t size, void* data)
{
    std::lock_guard guard(m_lock);
    const int number = CameraIndexOf(ref);
    const std::string args = Format("cam=%d id=0x%X param=%d size=%u", number, id, param, size);
    CamSdkError code;
    // The property id is the key, so a scenario can make a single property fail while others work.
    if (Injected(number, CamSdkOrd_GetPropertyData, id, code))
        return Log(CamSdkOrd_GetPropertyData, "GetPropertyData", args, code);
    if (Object* evf = Find(ref, Type::EvfImage)) {
        const void* source = nullptr;
        uint32_t actual = 0;
        switch (id) {
        case CamProp_EvfZoom: source = &evf->evf.zoom; actual = 4; break;
        case CamProp_EvfImagePosition: source = &evf->evf.imagePosition; actual = 8; break;
        case CamProp_EvfZoomRect: source = &evf->evf.zoomRect; actual = 16; break;
        case CamProp_EvfCoordinateSystem: source = &evf->evf.coordinateSystem; actual = 8; break;
        default: break;
        }
        // A null buffer gets the same answer as an unknown property or a missing frame.
        if (!source || !evf->evfValid || !data)
            return Log(CamSdkOrd_GetPropertyData, "GetPropertyData", args, CamSdkErrNotSupported);
        // Copies the smaller of the two sizes: a request for 4 bytes of the zoom rectangle gets
        // its first four, and a larger buffer keeps its remaining bytes unchanged.
        memcpy(data, source, std::min(size, actual));
        return Log(CamSdkOrd_GetPropertyData, "GetPropertyData", args + " " + Value(size, data), CamSdkOk);
    }
    SimCamera* camera = CameraOf(ref);
    code = camera ? camera->GetPropertyData(id, param, size, data) : CamSdkErrInvalidHandle;
    return Log(CamSdkOrd_GetPropertyData, "GetPropertyData",
               args + (code == CamSdkOk ? " " + Value(size, data) : ""), code);
}

CamSdkError SimWorld::SetPropertyData(CamSdkRef ref, uint32_t id, int32_t param, uint32_t size, const void* data)
{
    std::lock_guard guard(m_lock);
    const int number = CameraIndexOf(ref);
    // The value is decoded before the call, so the log shows what the client asked for even when
    // the camera refuses.
    const std::string args = Format("cam=%d id=0x%X param=%d size=%u ", number, id, param, size) + Value(size, data);
    CamSdkError code;
    if (Injected(number, CamSdkOrd_SetPropertyData, id, code))
        return Log(CamSdkOrd_SetPropertyData, "SetPropertyData", args, code);
    SimCamera* camera = CameraOf(ref);
    // The camera only collects its events here. They reach the handlers in a later delivery, so
    // the client's handler does not run inside this call.
    std::vector<SimEvent> events;
    code = camera ? camera->SetPropertyData(id, param, size, data, events) : CamSdkErrInvalidHandle;
    Queue(events);
    return Log(CamSdkOrd_SetPropertyData, "SetPropertyData", args, code);
}

CamSdkError SimWorld::GetPropertyDesc(CamSdkRef ref, uint32_t id, CamSdkPropertyDesc* desc)
{
    std::lock_guard guard(m_lock);
    const int number = CameraIndexOf(ref);
    const std::string args = Format("cam=%d id=0x%X", number, id);
    CamSdkError code;
    if (Injected(number, CamSdkOrd_GetPropertyDesc, id, code))
        return Log(CamSdkOrd_GetPropertyDesc, "GetPropertyDesc", args, code);
    SimCamera* camera = CameraOf(ref);
    // A null description is reported like a bad handle, and the log line reads numElements only
    // after success.
    code = camera && desc ? camera->GetPropertyDesc(id, *desc) : CamSdkErrInvalidHandle;
    return Log(CamSdkOrd_GetPropertyDesc, "GetPropertyDesc",
               args + (code == CamSdkOk ? Format(" count=%d", desc->numElements) : ""), code);
}

// ---- Session and commands ------------------------------------------------------------------------

CamSdkError SimWorld::OpenSession(CamSdkRef ref)
{
    std::lock_guard guard(m_lock);
    const int number = CameraIndexOf(ref);
    const std::string args = Format("cam=%d", number);
    CamSdkError code;
    if (Injected(number, CamSdkOrd_OpenSession, 0, code))
        return Log(CamSdkOrd_OpenSession, "OpenSession", args, code);
    SimCamera* camera = CameraOf(ref);
    std::vector<SimEvent> events;
    // The current time goes along because the camera plans what follows the opening in simulator
    // time and Tick compares against it.
    code = camera ? camera->OpenSession(Now(), events) : CamSdkErrInvalidHandle;
    Queue(events);
    return Log(CamSdkOrd_OpenSession, "OpenSession", args, code);
}

CamSdkError SimWorld::CloseSession(CamSdkRef ref)
{
    std::lock_guard guard(m_lock);
    const int number = CameraIndexOf(ref);
    const std::string args = Format("cam=%d", number);
    CamSdkError code;
    if (Injected(number, CamSdkOrd_CloseSession, 0, code))
        return Log(CamSdkOrd_CloseSession, "CloseSession", args, code);
    SimCamera* camera = CameraOf(ref);
    if (!camera)
        return Log(CamSdkOrd_CloseSession, "CloseSession", args, CamSdkErrInvalidHandle);
    // Has to be read before closing, which would make every call look as if no session had been
    // open.
    code = camera->SessionOpen() ? CamSdkOk : CamSdkErrNoSession;
    camera->CloseSession();
    return Log(CamSdkOrd_CloseSession, "CloseSession", args, code);
}

CamSdkError SimWorld::SendCommand(CamSdkRef ref, uint32_t command, int32_t param)
{
    std::lock_guard guard(m_lock);
    const int number = CameraIndexOf(ref);
    // The parameter is logged as unsigned hex, so a negative one appears with its high bits set.
    const std::string args = Format("cam=%d cmd=0x%X param=0x%X", number, command, static_cast<uint32_t>(param));
    CamSdkError code;
    // The command is the key, so a scenario can refuse one command and let the others through.
    if (Injected(number, CamSdkOrd_SendCommand, command, code))
        return Log(CamSdkOrd_SendCommand, "SendCommand", args, code);
    SimCamera* camera = CameraOf(ref);
    std::vector<SimEvent> events;
    // Time-dependent effects start from this moment; the simulator thread carries them on through
    // Tick.
    code = camera ? camera->SendCommand(command, param, Now(), events) : CamSdkErrInvalidHandle;
    Queue(events);
    return Log(CamSdkOrd_SendCommand, "SendCommand", args, code);
}

CamSdkError SimWorld::SendStatusCommand(CamSdkRef ref, uint32_t command, int32_t param)
{
    std::lock_guard guard(m_lock);
    const int number = CameraIndexOf(ref);
    const std::string args = Format("cam=%d cmd=0x%X param=%d", number, command, param);
    CamSdkError code;
    if (Injected(number, CamSdkOrd_SendStatusCommand, command, code))
        return Log(CamSdkOrd_SendStatusCommand, "SendStatusCommand", args, code);
    SimCamera* camera = CameraOf(ref);
    // The parameter is only logged; the camera receives just the command.
    code = camera ? camera->SendStatusCommand(command) : CamSdkErrInvalidHandle;
    return Log(CamSdkOrd_SendStatusCommand, "SendStatusCommand", args, code);
}

CamSdkError SimWorld::SetCapacity(CamSdkRef ref, const CamSdkCapacity& capacity)
{
    std::lock_guard guard(m_lock);
    const int number = CameraIndexOf(ref);
    const std::string args = Format("cam=%d clusters=0x%X bytesPerSector=0x%X reset=%d", number,
                                    capacity.numberOfFreeClusters, capacity.bytesPerSector, capacity.reset);
    CamSdkError code;
    if (Injected(number, CamSdkOrd_SetCapacity, 0, code))
        return Log(CamSdkOrd_SetCapacity, "SetCapacity", args, code);
    SimCamera* camera = CameraOf(ref);
    // The values have no effect on the simulated card. They appear in the log, and the camera
    // counts the call.
    if (camera)
        camera->RecordCapacity(capacity);
    return Log(CamSdkOrd_SetCapacity, "SetCapacity", args, camera ? CamSdkOk : CamSdkErrInvalidHandle);
}

CamSdkError SimWorld::GetVolumeInfo(CamSdkRef ref, CamSdkVolumeInfo* info)
{
    std::lock_guard guard(m_lock);
    const int number = CameraIndexOf(ref);
    const std::string args = Format("cam=%d", number);
    CamSdkError code;
    if (Injected(number, CamSdkOrd_GetVolumeInfo, 0, code))
        return Log(CamSdkOrd_GetVolumeInfo, "GetVolumeInfo", args, code);
    Object* volume = Find(ref, Type::Volume);
    if (!volume || !info)
        return Log(CamSdkOrd_GetVolumeInfo, "GetVolumeInfo", args, CamSdkErrInvalidHandle);
    // Cannot be null: a volume handle is made only from a camera handle that belongs to an
    // existing camera.
    SimCamera* camera = CameraNumber(volume->camera);
    memset(info, 0, sizeof *info);
    info->storageType = 2;
    info->access = CamAccess_ReadWrite;
    // Both figures come from the camera's options; deleting a file raises the free space there.
    info->maxCapacity = camera->Options().capacity;
    info->freeSpaceInBytes = camera->Options().freeSpace;
    lstrcpynA(info->volumeLabel, "SD", sizeof info->volumeLabel);
    return Log(CamSdkOrd_GetVolumeInfo, "GetVolumeInfo", args, CamSdkOk);
}

// ---- Directory items and downloads ---------------------------------------------------------------

CamSdkError SimWorld::GetDirectoryItemInfo(CamSdkRef ref, CamSdkDirItemInfo* info)
{
    std::lock_guard guard(m_lock);
    // The root of the card is accepted as well, so a client can ask for the name of the volume
    // like that of a folder.
    Object* item = Find(ref, Type::DirItem);
    if (!item)
        item = Find(ref, Type::Volume);
    const std::string args = Ref(ref) + (item ? " " + item->node->name : "");
    CamSdkError code;
    if (Injected(item ? item->camera : 0, CamSdkOrd_GetDirectoryItemInfo, 0, code))
        return Log(CamSdkOrd_GetDirectoryItemInfo, "GetDirectoryItemInfo", args, code);
    if (!item || !info)
        return Log(CamSdkOrd_GetDirectoryItemInfo, "GetDirectoryItemInfo", args, CamSdkErrInvalidHandle);
    memset(info, 0, sizeof *info);
    // The size is that of the stored bytes, so a folder reports the length of its own byte vector
    // and not that of its contents.
    info->size = static_cast<uint32_t>(item->node->bytes.size());
    info->isFolder = item->node->isFolder ? 1 : 0;
    lstrcpynA(info->fileName, item->node->name.c_str(), sizeof info->fileName);
    return Log(CamSdkOrd_GetDirectoryItemInfo, "GetDirectoryItemInfo", args, CamSdkOk);
}

// Takes the item out of its folder and gives its space back. The handle stays valid and still has
// to be released; through it the item's bytes remain readable.
CamSdkError SimWorld::DeleteDirectoryItem(CamSdkRef ref)
{
    std::lock_guard guard(m_lock);
    Object* item = Find(ref, Type::DirItem);
    const std::string args = Ref(ref) + (item ? " " + item->node->name : "");
    CamSdkError code;
    if (Injected(item ? item->camera : 0, CamSdkOrd_DeleteDirectoryItem, 0, code))
        return Log(CamSdkOrd_DeleteDirectoryItem, "DeleteDirectoryItem", args, code);
    if (!item)
        return Log(CamSdkOrd_DeleteDirectoryItem, "DeleteDirectoryItem", args, CamSdkErrInvalidHandle);
    // An item without a parent was already taken off the card, for example through another handle.
    // The call then succeeds without crediting its space twice.
    if (SimCardNode* parent = item->node->parent) {
        auto& siblings = parent->children;
        // Compares the shared pointers, not the names, so a sibling with the same name stays.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), item->node), siblings.end());
        item->node->parent = nullptr;
        if (SimCamera* camera = CameraNumber(item->camera)) {
            SimCameraOptions& options = camera->Options();
            // The sum is capped so that the free space cannot exceed the card's capacity.
            options.freeSpace = std::min<uint64_t>(options.capacity, options.freeSpace + item->node->bytes.size());
        }
    }
    return Log(CamSdkOrd_DeleteDirectoryItem, "DeleteDirectoryItem", args, CamSdkOk);
}

// Writes at the stream's current position and moves it on, so successive calls append. False means
// a failed or partial file write, or a stream that cannot be written. The caller holds the lock.
bool SimWorld::WriteStream(Object& stream, const uint8_t* data, size_t size)
{
    if (stream.type == Type::FileStream) {
        DWORD written = 0;
        return WriteFile(stream.file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
    }
    // A stream over the client's own buffer refuses writes, since it cannot grow.
    if (stream.type != Type::MemoryStream || stream.external)
        return false;
    // Grows only when the data passes the end: 5 bytes at position 10 need a size of 15.
    if (stream.position + size > stream.memory.size())
        stream.memory.resize(static_cast<size_t>(stream.position + size));
    memcpy(stream.memory.data() + stream.position, data, size);
    stream.position += size;
    return true;
}

// Copies the whole content, wherever the stream's position is, so a stream that was just written
// can be read without rewinding.
bool SimWorld::ReadStream(Object& stream, std::vector<uint8_t>& bytes)
{
    if (stream.type == Type::MemoryStream) {
        if (stream.external)
            bytes.assign(stream.external, stream.external + stream.externalSize);
        else
            bytes = stream.memory;
        return true;
    }
    if (stream.type != Type::FileStream)
        return false;
    LARGE_INTEGER size{}, zero{};
    // The limit of 256 MiB also keeps the length within the 32-bit count that ReadFile takes.
    if (!GetFileSizeEx(stream.file, &size) || size.QuadPart > (256ll << 20))
        return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    SetFilePointerEx(stream.file, zero, nullptr, FILE_BEGIN);
    const bool ok = ReadFile(stream.file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                    read == bytes.size();
    // Back to the end, so that a later write appends and does not overwrite the start.
    SetFilePointerEx(stream.file, zero, nullptr, FILE_END);
    return ok;
}

// Takes what it needs in one locked step, then writes in portions, with the progress callback
// running between them without the lock. A scripted failure stops after a given number of bytes,
// as a broken transfer would.
CamSdkError SimWorld::Download(CamSdkRef itemRef, uint32_t size, CamSdkRef streamRef)
{
    std::vector<uint8_t> bytes;
    uint32_t failAfter = UINT32_MAX;
    CamSdkError failure = CamSdkOk;
    CamSdkProgressCallback progress = nullptr;
    void* context = nullptr;
    {
        std::lock_guard guard(m_lock);
        Object* item = Find(itemRef, Type::DirItem);
        Object* stream = FindAny(streamRef);
        const std::string args = Ref(itemRef) + (item ? " " + item->node->name : "") + Format(" size=%u", size);
        if (!item || !stream || (stream->type != Type::FileStream && stream->type != Type::MemoryStream))
            return Log(CamSdkOrd_Download, "Download", args, CamSdkErrInvalidHandle);
        // A smaller size is allowed and fetches just the beginning of the file.
        if (size > item->node->bytes.size())
            return Log(CamSdkOrd_Download, "Download", args, CamSdkErrInvalidParameter);
        for (const Injection& injection : m_injections)
            if (injection.ordinal == CamSdkOrd_Download && (injection.camera == 0 || injection.camera == item->camera) &&
                (injection.item.empty() || injection.item == item->node->name))
                failAfter = injection.key;
        // Injected does the counting here. If the rule is still skipping, failure stays Ok and
        // failAfter has no effect below.
        if (failAfter != UINT32_MAX)
            Injected(item->camera, CamSdkOrd_Download, 0, failure, item->node->name);
        // A private copy lets the transfer go on even if the item is deleted or its handle
        // released from a callback.
        bytes.assign(item->node->bytes.begin(), item->node->bytes.begin() + size);
        progress = stream->progress;
        context = stream->progressContext;
        // Logged as successful at the start; a later failure or cancellation adds a second line,
        // while a completed download adds none.
        Log(CamSdkOrd_Download, "Download", args, CamSdkOk);
    }
    // Four portions, each followed by a progress report without the lock: the client's callback may
    // call back into the SDK.
    const size_t portion = std::max<size_t>(1, (bytes.size() + 3) / 4);
    // Ten bytes make portions of 3, 3, 3 and 1 and report 30, 60, 90 and 100 percent. An empty
    // file still passes through the loop once and reports 100.
    size_t done = 0;
    do {
        const size_t n = std::min(portion, bytes.size() - done);
        {
            std::lock_guard guard(m_lock);
            // Looked up again for each portion because the stream may have been released while the
            // lock was free.
            Object* stream = FindAny(streamRef);
            // With ten bytes and a failure after 5, the first portion of 3 is written whole; the
            // second would reach 6, so only 2 bytes of it are written before the error returns.
            if (failure != CamSdkOk && done + n > failAfter) {
                if (stream && failAfter > done)
                    WriteStream(*stream, bytes.data() + done, failAfter - done);
                return Log(CamSdkOrd_Download, "Download", Format("failed after %u bytes", failAfter), failure);
            }
            if (!stream || !WriteStream(*stream, bytes.data() + done, n))
                return Log(CamSdkOrd_Download, "Download", "stream write failed", kFileError);
        }
        done += n;
        if (progress) {
            BOOL cancel = FALSE;
            progress(static_cast<uint32_t>(bytes.empty() ? 100 : done * 100 / bytes.size()), context, &cancel);
            // The bytes written so far stay in the stream; clearing them up is left to the client.
            if (cancel)
                return Log(CamSdkOrd_Download, "Download", "cancelled", CamSdkErrInvalidParameter);
        }
    } while (done < bytes.size());
    // Reached when the failure point lies at or behind the end: the data is complete, yet the call
    // still reports the error.
    if (failure != CamSdkOk)
        return Log(CamSdkOrd_Download, "Download", "failed at the end", failure);
    return CamSdkOk;
}

CamSdkError SimWorld::DownloadComplete(CamSdkRef ref)
{
    std::lock_guard guard(m_lock);
    // Only the handle is checked. Neither the item nor the camera changes, so the log line is the
    // whole effect.
    Object* item = Find(ref, Type::DirItem);
    CamSdkError code;
    if (Injected(item ? item->camera : 0, CamSdkOrd_DownloadComplete, 0, code))
        return Log(CamSdkOrd_DownloadComplete, "DownloadComplete", Ref(ref), code);
    return Log(CamSdkOrd_DownloadComplete, "DownloadComplete", Ref(ref), item ? CamSdkOk : CamSdkErrInvalidHandle);
}

// ---- Streams -------------------------------------------------------------------------------------

CamSdkError SimWorld::CreateFileStream(const char* path, uint32_t disposition, uint32_t access, CamSdkRef* stream)
{
    std::lock_guard guard(m_lock);
    const std::string args = Format("path=%s disposition=%u access=%u", path ? path : "(null)", disposition, access);
    CamSdkError code;
    // Checked before the file is opened, so a scripted failure neither creates nor truncates
    // anything on disk.
    if (Injected(0, CamSdkOrd_CreateFileStream, 0, code))
        return Log(CamSdkOrd_CreateFileStream, "CreateFileStream", args, code);
    if (!path || !stream)
        return Log(CamSdkOrd_CreateFileStream, "CreateFileStream", args, CamSdkErrInvalidParameter);
    // Values other than plain read or plain write open the file for both.
    const DWORD desiredAccess = access == CamAccess_Read    ? GENERIC_READ
                                : access == CamAccess_Write ? GENERIC_WRITE
                                                            : GENERIC_READ | GENERIC_WRITE;
    // Anything but create-always needs an existing file.
    const DWORD creation = disposition == CamFile_CreateAlways ? CREATE_ALWAYS : OPEN_EXISTING;
    // Other openers may read the file but not write it while the stream lives. Release or
    // Terminate closes the handle.
    HANDLE file = CreateFileA(path, desiredAccess, FILE_SHARE_READ, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Log(CamSdkOrd_CreateFileStream, "CreateFileStream", args + Format(" error=%lu", GetLastError()),
                   kFileError);
    *stream = NewObject(Type::FileStream, 0);
    // The fresh handle is certain to be found, so the result needs no check.
    Object* object = FindAny(*stream);
    object->file = file;
    object->path = path;
    return Log(CamSdkOrd_CreateFileStream, "CreateFileStream", args + " stream=" + Ref(*stream), CamSdkOk);
}

CamSdkError SimWorld::CreateMemoryStream(uint64_t initialSize, CamSdkRef* stream)
{
    std::lock_guard guard(m_lock);
    const std::string args = Format("size=%llu", static_cast<unsigned long long>(initialSize));
    CamSdkError code;
    if (Injected(0, CamSdkOrd_CreateMemoryStream, 0, code))
        return Log(CamSdkOrd_CreateMemoryStream, "CreateMemoryStream", args, code);
    // The size comes from the client, and the limit keeps it from reserving more than 512 MiB.
    if (!stream || initialSize > (512ull << 20))
        return Log(CamSdkOrd_CreateMemoryStream, "CreateMemoryStream", args, CamSdkErrInvalidParameter);
    *stream = NewObject(Type::MemoryStream, 0);
    // Only reserves room: the length stays 0 until something is written, and a stream may outgrow
    // the size given here.
    FindAny(*stream)->memory.reserve(static_cast<size_t>(initialSize));
    return Log(CamSdkOrd_CreateMemoryStream, "CreateMemoryStream", args + " stream=" + Ref(*stream), CamSdkOk);
}

// Wraps memory that remains the client's: it is neither copied nor freed here, so it has to
// outlive the stream. Such a stream can be read but not written.
CamSdkError SimWorld::CreateMemoryStreamFromPointer(void* buffer, uint64_t size, CamSdkRef* stream)
{
    std::lock_guard guard(m_lock);
    const std::string args = Format("size=%llu", static_cast<unsigned long long>(size));
    CamSdkError code;
    if (Injected(0, CamSdkOrd_CreateMemoryStreamFromPointer, 0, code))
        return Log(CamSdkOrd_CreateMemoryStreamFromPointer, "CreateMemoryStreamFromPointer", args, code);
    if (!buffer || !stream)
        return Log(CamSdkOrd_CreateMemoryStreamFromPointer, "CreateMemoryStreamFromPointer", args,
                   CamSdkErrInvalidParameter);
    *stream = NewObject(Type::MemoryStream, 0);
    Object* object = FindAny(*stream);
    object->external = static_cast<uint8_t*>(buffer);
    object->externalSize = size;
    return Log(CamSdkOrd_CreateMemoryStreamFromPointer, "CreateMemoryStreamFromPointer",
               args + " stream=" + Ref(*stream), CamSdkOk);
}

// For an owned stream the address points into its vector. It holds only until a write makes the
// vector grow or the stream is released, so clients should fetch it again after each download.
CamSdkError SimWorld::GetPointer(CamSdkRef ref, void** pointer)
{
    std::lock_guard guard(m_lock);
    Object* stream = Find(ref, Type::MemoryStream);
    if (!stream || !pointer)
        return Log(CamSdkOrd_GetPointer, "GetPointer", Ref(ref), CamSdkErrInvalidHandle);
    *pointer = stream->external ? stream->external : stream->memory.data();
    return Log(CamSdkOrd_GetPointer, "GetPointer", Ref(ref), CamSdkOk);
}

// For streams only; other live objects answer as not supported. A memory stream reports what has
// been written, not what was reserved.
CamSdkError SimWorld::GetLength(CamSdkRef ref, uint64_t* length)
{
    std::lock_guard guard(m_lock);
    Object* stream = FindAny(ref);
    if (!stream || !length)
        return Log(CamSdkOrd_GetLength, "GetLength", Ref(ref), CamSdkErrInvalidHandle);
    if (stream->type == Type::MemoryStream) {
        *length = stream->external ? stream->externalSize : stream->memory.size();
    } else if (stream->type == Type::FileStream) {
        LARGE_INTEGER size{};
        GetFileSizeEx(stream->file, &size);
        *length = static_cast<uint64_t>(size.QuadPart);
    } else {
        return Log(CamSdkOrd_GetLength, "GetLength", Ref(ref), CamSdkErrNotSupported);
    }
    return Log(CamSdkOrd_GetLength, "GetLength",
               Ref(ref) + Format(" length=%llu", static_cast<unsigned long long>(*length)), CamSdkOk);
}

CamSdkError SimWorld::SetProgressCallback(CamSdkRef ref, CamSdkProgressCallback callback, uint32_t option,
                                          void* context)
{
    std::lock_guard guard(m_lock);
    Object* object = FindAny(ref);
    if (!object)
        return Log(CamSdkOrd_SetProgressCallback, "SetProgressCallback", Ref(ref), CamSdkErrInvalidHandle);
    // Download reads both values once at its start, so a change made during a transfer counts from
    // the next one. Null switches the reports off.
    object->progress = callback;
    object->progressContext = context;
    return Log(CamSdkOrd_SetProgressCallback, "SetProgressCallback", Ref(ref) + Format(" option=%u", option),
               CamSdkOk);
}

// ---- Images and live view --------------------------------------------------------------------------

CamSdkError SimWorld::CreateImageRef(CamSdkRef streamRef, CamSdkRef* image)
{
    std::lock_guard guard(m_lock);
    Object* stream = FindAny(streamRef);
    std::vector<uint8_t> bytes;
    // The content is copied out and decoded at once, so the image does not depend on the stream
    // afterwards.
    if (!stream || !image || !ReadStream(*stream, bytes))
        return Log(CamSdkOrd_CreateImageRef, "CreateImageRef", Ref(streamRef), CamSdkErrInvalidHandle);
    SimRawImage raw;
    // Only the simulator's own raw format passes; a JPEG from the same card is answered as not
    // supported.
    if (!SimImages::ParseFakeRaw(bytes.data(), bytes.size(), raw))
        return Log(CamSdkOrd_CreateImageRef, "CreateImageRef", Ref(streamRef), CamSdkErrNotSupported);
    *image = NewObject(Type::Image, 0);
    FindAny(*image)->raw = std::move(raw);
    return Log(CamSdkOrd_CreateImageRef, "CreateImageRef", Ref(streamRef) + " image=" + Ref(*image), CamSdkOk);
}

CamSdkError SimWorld::GetImageInfo(CamSdkRef ref, uint32_t source, CamSdkImageInfo* info)
{
    std::lock_guard guard(m_lock);
    Object* image = Find(ref, Type::Image);
    // Thumbnail and full view are both accepted and report the same dimensions, those of the raw
    // picture.
    if (!image || !info || (source != CamImageSrc_Thumbnail && source != CamImageSrc_FullView))
        return Log(CamSdkOrd_GetImageInfo, "GetImageInfo", Ref(ref), CamSdkErrInvalidParameter);
    memset(info, 0, sizeof *info);
    info->width = image->raw.width;
    info->height = image->raw.height;
    info->numOfComponents = 3;
    info->componentDepth = 8;
    info->effectiveRect = {{0, 0}, {static_cast<int32_t>(info->width), static_cast<int32_t>(info->height)}};
    return Log(CamSdkOrd_GetImageInfo, "GetImageInfo", Ref(ref) + Format(" source=%u", source), CamSdkOk);
}

CamSdkError SimWorld::GetImage(CamSdkRef ref, uint32_t source, uint32_t targetType, CamSdkRect rect, CamSdkSize size,
                               CamSdkRef streamRef)
{
    std::lock_guard guard(m_lock);
    Object* image = Find(ref, Type::Image);
    Object* stream = FindAny(streamRef);
    const std::string args = Ref(ref) + Format(" source=%u type=%u %dx%d", source, targetType, size.width, size.height);
    if (!image || !stream)
        return Log(CamSdkOrd_GetImage, "GetImage", args, CamSdkErrInvalidHandle);
    const auto w = static_cast<int32_t>(image->raw.width), h = static_cast<int32_t>(image->raw.height);
    // No cropping or scaling is done: the rectangle and the target size must both equal the full
    // picture, for instance 64 by 48 at the default raw size.
    if (source != CamImageSrc_FullView || targetType != CamTarget_Rgb || rect.point.x != 0 || rect.point.y != 0 ||
        rect.size.width != w || rect.size.height != h || size.width != w || size.height != h)
        return Log(CamSdkOrd_GetImage, "GetImage", args, CamSdkErrNotSupported);
    // The rows go out without padding, so 64 by 48 pixels give exactly 9216 bytes, placed at the
    // stream's current position.
    const bool ok = WriteStream(*stream, image->raw.rgb.data(), image->raw.rgb.size());
    return Log(CamSdkOrd_GetImage, "GetImage", args, ok ? CamSdkOk : kFileError);
}

CamSdkError SimWorld::SaveImage(CamSdkRef ref, uint32_t targetType, const CamSdkSaveImageSettings& settings,
                                CamSdkRef streamRef)
{
    std::lock_guard guard(m_lock);
    Object* image = Find(ref, Type::Image);
    Object* stream = FindAny(streamRef);
    const std::string args = Ref(ref) + Format(" type=%u quality=%u", targetType, settings.jpegQuality);
    if (!image || !stream)
        return Log(CamSdkOrd_SaveImage, "SaveImage", args, CamSdkErrInvalidHandle);
    // The only supported target; the JPEG quality in the settings is logged and otherwise ignored.
    if (targetType != CamTarget_Tiff16)
        return Log(CamSdkOrd_SaveImage, "SaveImage", args, CamSdkErrNotSupported);
    std::vector<uint8_t> tiff = SimImages::Tiff16(image->raw);
    const bool ok = WriteStream(*stream, tiff.data(), tiff.size());
    return Log(CamSdkOrd_SaveImage, "SaveImage", args, ok ? CamSdkOk : kFileError);
}

CamSdkError SimWorld::CreateEvfImageRef(CamSdkRef streamRef, CamSdkRef* evf)
{
    std::lock_guard guard(m_lock);
    if (!Find(streamRef, Type::MemoryStream) || !evf)
        return Log(CamSdkOrd_CreateEvfImageRef, "CreateEvfImageRef", Ref(streamRef), CamSdkErrInvalidHandle);
    *evf = NewObject(Type::EvfImage, 0);
    // Keeps the handle's number and not a pointer, so a stream released in the meantime is noticed
    // when the next frame is fetched.
    FindAny(*evf)->stream = reinterpret_cast<uintptr_t>(streamRef);
    return Log(CamSdkOrd_CreateEvfImageRef, "CreateEvfImageRef", Ref(streamRef) + " evf=" + Ref(*evf), CamSdkOk);
}

// Fetches a frame from the camera and splits it: the JPEG goes into the stream tied to the image
// object, the zoom data into the object itself, where the property calls find it. If the camera
// refuses, the previous frame stays in both.
CamSdkError SimWorld::DownloadEvfImage(CamSdkRef cameraRef, CamSdkRef evfRef)
{
    std::lock_guard guard(m_lock);
    const int number = CameraIndexOf(cameraRef);
    const std::string args = Format("cam=%d evf=", number) + Ref(evfRef);
    CamSdkError code;
    if (Injected(number, CamSdkOrd_DownloadEvfImage, 0, code))
        return Log(CamSdkOrd_DownloadEvfImage, "DownloadEvfImage", args, code);
    SimCamera* camera = CameraOf(cameraRef);
    Object* evf = Find(evfRef, Type::EvfImage);
    Object* stream = evf ? Find(reinterpret_cast<CamSdkRef>(evf->stream), Type::MemoryStream) : nullptr;
    if (!camera || !stream)
        return Log(CamSdkOrd_DownloadEvfImage, "DownloadEvfImage", args, CamSdkErrInvalidHandle);
    SimEvfFrame frame;
    code = camera->DownloadEvf(frame);
    if (code == CamSdkOk) {
        // Each frame replaces the one before it. Without resetting the position, the new picture
        // would be written behind the space of the old one.
        stream->memory.clear();
        stream->position = 0;
        WriteStream(*stream, frame.jpeg.data(), frame.jpeg.size());
        // Emptied before the copy so that the picture is not held a second time in the image
        // object.
        frame.jpeg.clear();
        evf->evf = frame;
        evf->evfValid = true;
    }
    return Log(CamSdkOrd_DownloadEvfImage, "DownloadEvfImage", args, code);
}

// ---- Event handlers --------------------------------------------------------------------------------

template <typename Store>
CamSdkError SimWorld::SetEventHandler(uint32_t ordinal, const char* name, uint32_t acceptedClass, CamSdkRef ref,
                                      uint32_t eventClass, bool handlerSet, Store store)
{
    // Common part of the three setters below, which pass in the one accepted event class and a
    // function that stores their handler. That function runs under the lock, so delivery sees
    // handler and context change together.
    std::lock_guard guard(m_lock);
    const int number = CameraIndexOf(ref);
    const std::string args = Format("cam=%d class=0x%X handler=%s", number, eventClass, handlerSet ? "set" : "null");
    CamSdkError code;
    if (Injected(number, ordinal, 0, code))
        return Log(ordinal, name, args, code);
    SimCamera* camera = CameraOf(ref);
    if (!camera || eventClass != acceptedClass)
        return Log(ordinal, name, args, CamSdkErrInvalidParameter);
    store(*camera);
    return Log(ordinal, name, args, CamSdkOk);
}

CamSdkError SimWorld::SetPropertyEventHandler(CamSdkRef ref, uint32_t eventClass, CamSdkPropertyEventHandler handler,
                                              void* context)
{
    // A null handler removes the current one and its context as well. Property events still
    // waiting are then taken from the queue without a call.
    return SetEventHandler(CamSdkOrd_SetPropertyEventHandler, "SetPropertyEventHandler", CamEvt_PropertyAll, ref,
                           eventClass, handler != nullptr, [&](SimCamera& camera) {
                               camera.m_propertyHandler = handler;
                               camera.m_propertyContext = handler ? context : nullptr;
                           });
}

CamSdkError SimWorld::SetObjectEventHandler(CamSdkRef ref, uint32_t eventClass, CamSdkObjectEventHandler handler,
                                            void* context)
{
    // Each camera has one object handler, so a new one replaces the old. It becomes the owner of
    // every item reference it receives.
    return SetEventHandler(CamSdkOrd_SetObjectEventHandler, "SetObjectEventHandler", CamEvt_ObjectAll, ref, eventClass,
                           handler != nullptr, [&](SimCamera& camera) {
                               camera.m_objectHandler = handler;
                               camera.m_objectContext = handler ? context : nullptr;
                           });
}

CamSdkError SimWorld::SetStateEventHandler(CamSdkRef ref, uint32_t eventClass, CamSdkStateEventHandler handler,
                                           void* context)
{
    // Handlers belong to the camera and not to the handle, so they stay in place when this
    // reference is released.
    return SetEventHandler(CamSdkOrd_SetCameraStateEventHandler, "SetCameraStateEventHandler", CamEvt_StateAll, ref,
                           eventClass, handler != nullptr, [&](SimCamera& camera) {
                               camera.m_stateHandler = handler;
                               camera.m_stateContext = handler ? context : nullptr;
                           });
}

// ---- Event delivery --------------------------------------------------------------------------------

void SimWorld::StartDelivery()
{
    std::lock_guard guard(m_lock);
    // A running thread means that delivery is already set up, so a second one is not started.
    if (m_simulator.joinable())
        return;
    // The window belongs to the thread that runs this, and its messages arrive only while that
    // thread runs a message loop. Handlers are then called on that thread.
    if (m_delivery == SimCamDeliverUi) {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = UiWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kUiWindowClass;
        // On a second start the class is already registered; this call then fails without effect
        // and the window uses the existing class.
        RegisterClassA(&windowClass);
        m_uiWindow = CreateWindowExA(0, kUiWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     windowClass.hInstance, nullptr);
        m_uiPosted = false;
    }
    // A manual-reset event stays signalled, so the loop sees the stop request even if it is busy
    // when the request comes.
    m_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_simulator = std::thread([this] { SimulatorLoop(); });
}

void SimWorld::StopDelivery()
{
    // The thread object is moved out under the lock but joined without it, because the loop takes
    // m_lock in each round and could not finish otherwise.
    std::thread simulator;
    {
        std::lock_guard guard(m_lock);
        if (!m_simulator.joinable())
            return;
        SetEvent(m_stop);
        simulator = std::move(m_simulator);
    }
    simulator.join();
    std::lock_guard guard(m_lock);
    CloseHandle(m_stop);
    m_stop = nullptr;
    if (m_uiWindow) {
        // Windows lets only the creating thread destroy a window, so with window delivery this has
        // to run on the thread that ran StartDelivery.
        DestroyWindow(m_uiWindow);
        m_uiWindow = nullptr;
    }
}

// One round about every 2 milliseconds until m_stop is signalled: advance the cameras, queue their
// events, then deliver them or wake the window. In a mode that is neither of the two, the events
// stay queued.
void SimWorld::SimulatorLoop()
{
    while (WaitForSingleObject(m_stop, 2) == WAIT_TIMEOUT) {
        int delivery;
        bool pending;
        {
            std::lock_guard guard(m_lock);
            std::vector<SimEvent> events;
            const uint64_t now = Now();
            for (auto& camera : m_cameras)
                camera->Tick(now, m_timeScale, events);
            Queue(events);
            delivery = m_delivery;
            pending = !m_events.empty();
            // At most one message is under way, since a single one empties the queue; otherwise a
            // busy window would collect one every round. If posting fails, the flag stays false
            // and the next round tries again.
            if (delivery == SimCamDeliverUi && pending && !m_uiPosted && m_uiWindow)
                m_uiPosted = PostMessageA(m_uiWindow, kDeliverMessage, 0, 0) != FALSE;
        }
        // Outside the block above, so that the handlers run without the lock.
        if (delivery == SimCamDeliverThread && pending)
            DeliverQueued();
    }
}

LRESULT CALLBACK SimWorld::UiWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kDeliverMessage)
        return DefWindowProcA(window, message, wParam, lParam);
    SimWorld& world = Instance();
    {
        std::lock_guard guard(world.m_lock);
        // Cleared before delivering: an event that arrives too late for this round can then still
        // post a new message.
        world.m_uiPosted = false;
    }
    world.DeliverQueued();
    return 0;
}

// Returns how many events were taken from the queue, including those without a handler. After
// 10000 the rest waits for the next call.
int SimWorld::DeliverQueued()
{
    int delivered = 0;
    // A handler may cause new events (a property set from inside a callback); they are delivered in
    // this same round, but a runaway feedback loop must not keep the caller here forever.
    while (delivered < 10000 && DeliverOne())
        ++delivered;
    return delivered;
}

// Takes one event from the queue, copies the matching handler and its context under the lock, and
// calls it after the lock is released. False means that nothing is waiting or the SDK is not
// initialised.
bool SimWorld::DeliverOne()
{
    SimEvent event;
    CamSdkPropertyEventHandler propertyHandler = nullptr;
    CamSdkObjectEventHandler objectHandler = nullptr;
    CamSdkStateEventHandler stateHandler = nullptr;
    void* context = nullptr;
    CamSdkRef item = nullptr;
    {
        std::lock_guard guard(m_lock);
        if (m_events.empty() || !m_initialized)
            return false;
        event = std::move(m_events.front());
        m_events.pop_front();
        SimCamera* camera = CameraNumber(event.camera);
        // The event is used up although it has no camera; true lets DeliverQueued go on to the
        // next one.
        if (!camera)
            return true;
        switch (event.kind) {
        case SimEvent::Property:
            propertyHandler = camera->m_propertyHandler;
            context = camera->m_propertyContext;
            break;
        case SimEvent::Object:
            // Without a handler no reference is made, since nobody would release it and it would
            // count as a leak.
            objectHandler = camera->m_objectHandler;
            context = camera->m_objectContext;
            // The reference handed to the handler is the handler's to release.
            if (objectHandler && event.item)
                item = NewObject(Type::DirItem, event.camera, event.item);
            break;
        case SimEvent::State:
            stateHandler = camera->m_stateHandler;
            context = camera->m_stateContext;
            break;
        }
        // Written before the handler runs, so SDK calls made inside the handler follow their event
        // in the log.
        LogLine(Format("%6llu %5lu -- event cam=%d 0x%X a=0x%X item=%s%s", static_cast<unsigned long long>(Now()),
                       GetCurrentThreadId(), event.camera, event.event, event.a, Ref(item).c_str(),
                       propertyHandler || objectHandler || stateHandler ? "" : " (no handler)"));
    }
    // The switch sets at most one of the three. A handler replaced after the copy was taken can
    // still receive this one event.
    if (propertyHandler)
        propertyHandler(event.event, event.a, static_cast<uint32_t>(event.b), context);
    else if (objectHandler)
        objectHandler(event.event, item, context);
    else if (stateHandler)
        stateHandler(event.event, event.a, context);
    return true;
}
