/*
 * Models one camera body: its property table, memory card tree, shutter, live view and power-off
 * timer. Commands and property writes change the state at once, but whatever takes time is only
 * noted as a due time and carried out by Tick, which the owner must therefore keep calling. The
 * clock comes in as the now argument and is scaled by m_timeScale, so no method here waits. A
 * finished exposure runs through CloseShutter, StoreShot and StoreFile, which put the files on the
 * card or hand them to the host. Events are appended to the vector the caller passes in; no
 * handler is called from here.
 */
#include "SimCamera.h"
#include "SimImages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kSessionRefused = 0x8C;
// With this Tv code, or with the AE mode below, a full press of the shutter button opens a bulb
// exposure that lasts until it is ended, not a timed one.
constexpr uint32_t kTvBulb = 0x0C;
constexpr uint32_t kAeBulb = 4;
// This mode is not in the list the constructor sets for CamProp_AEMode, so with that list a client
// reaches it only through the movie switch command and not by writing the property.
constexpr uint32_t kAeMovie = 20;
// Serves both as the number of files after which a new picture folder is begun and as the last
// image number before counting restarts at 1.
constexpr int kFilesPerFolder = 9999;

const std::vector<int32_t> kIsoCodes = {0x48, 0x4B, 0x4D, 0x50, 0x53, 0x55, 0x58, 0x5B,
                                        0x5D, 0x60, 0x63, 0x65, 0x68, 0x6B, 0x6D, 0x70};
const std::vector<int32_t> kAvCodes = {0x20, 0x23, 0x25, 0x28, 0x2B, 0x2D, 0x30, 0x38, 0x40, 0x48, 0x50};
// The first code is the bulb setting. The timed codes begin at 0x10, the longest time, and get
// shorter as they grow.
const std::vector<int32_t> kTvCodes = {0x0C, 0x10, 0x13, 0x15, 0x18, 0x1B, 0x1D, 0x20, 0x23, 0x25, 0x28, 0x2B,
                                       0x2D, 0x30, 0x33, 0x35, 0x38, 0x3B, 0x3D, 0x40, 0x43, 0x45, 0x48, 0x4B,
                                       0x4D, 0x50, 0x53, 0x55, 0x58, 0x5B, 0x5D, 0x60, 0x63, 0x65, 0x68, 0x6B,
                                       0x6D, 0x70};
const std::vector<int32_t> kNewerQualities = {0x00640013, 0x0013FF0F, 0x0113FF0F, 0x0213FF0F,
                                              0x0064FF0F, 0x01640013, 0x02640013};
const std::vector<int32_t> kLegacyQualities = {0x00240013, 0x00130000, 0x01130000, 0x02130000, 0x00240000};
// The properties whose values a newer body announces after a session opens, once it has announced
// its lists.
const uint32_t kMainProperties[] = {CamProp_AEMode, CamProp_Av, CamProp_MeteringMode,
                                    CamProp_ExposureCompensation, CamProp_ImageQuality, CamProp_ISOSpeed,
                                    CamProp_Tv};

// The primary image of a quality code is raw (0x64 newer, 0x24 legacy) or JPEG (0x13); the low word
// names a secondary JPEG unless it is 0xFF0F or 0.
void FilesOfQuality(uint32_t code, bool& raw, bool& jpeg)
{
    // The mask drops the top byte, so 0x0113FF0F has the same primary, 0x13, as 0x0013FF0F and
    // yields a JPEG alone. 0x00640013 gives primary 0x64 and secondary 0x0013, hence both files;
    // 0x0064FF0F gives raw alone.
    const uint32_t primary = (code >> 16) & 0xFF;
    const uint32_t secondary = code & 0xFFFF;
    raw = primary == 0x64 || primary == 0x24;
    jpeg = primary == 0x13 || (secondary != 0xFF0F && secondary != 0);
}

bool HasDescValue(const std::vector<int32_t>& codes, uint32_t value)
{
    // The lists hold signed codes and property values are unsigned; the cast compares them bit for
    // bit, so 0xF8 matches the entry 248 and not -8.
    return std::find(codes.begin(), codes.end(), static_cast<int32_t>(value)) != codes.end();
}

std::vector<uint8_t> Bytes(const void* p, size_t n)
{
    // The bytes are copied, so the caller's buffer need not outlive the call.
    const auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

}  // namespace

// Seeds the properties this body knows. A property without an entry answers CamSdkErrNotSupported,
// and the type and size given here are what later writes are held to, so a property the client
// should be able to set needs a starting value even if that is zero.
SimCamera::SimCamera(int number, const std::string& description, const std::string& port, uint32_t subType)
    : m_number(number), m_description(description), m_port(port), m_subType(subType)
{
    // One byte is added to the length so that the terminating zero is stored too and a client
    // reads back a complete C string.
    SetRawProperty(CamProp_ProductName, 0, CamType_String, description.c_str(),
                   static_cast<uint32_t>(description.size() + 1));
    CamSdkTime time{2013, 1, 5, 22, 10, 11, 0};
    SetRawProperty(CamProp_DateTime, 0, CamType_Time, &time, sizeof time);
    int32_t battery = 75;
    SetRawProperty(CamProp_BatteryLevel, 0, CamType_Int32, &battery, 4);
    uint32_t zero = 0;
    // These are the same three function numbers that MirrorLockOn looks at; starting them at 0
    // means mirror lock is off.
    for (int32_t function : {1551, 12, 7})
        SetRawProperty(CamProp_CustomFunction, function, CamType_UInt32, &zero, 4);
    uint32_t saveTo = CamSaveTo_Camera;
    SetRawProperty(CamProp_SaveTo, 0, CamType_UInt32, &saveTo, 4);
    SetRawProperty(CamProp_CurrentStorage, 0, CamType_String, "SD", 3);
    PutU32(CamProp_ImageQuality, IsLegacy() ? 0x00240013 : 0x00640013);
    SetDesc(CamProp_ImageQuality, IsLegacy() ? kLegacyQualities : kNewerQualities);
    std::vector<uint8_t> focus(sizeof(CamSdkFocusInfo), 0);
    SetRawProperty(CamProp_FocusInfo, 0, CamType_FocusInfo, focus.data(), static_cast<uint32_t>(focus.size()));
    for (uint32_t id : {CamProp_WhiteBalance, CamProp_DriveMode, CamProp_AFMode, CamProp_EvfOutputDevice,
                        CamProp_EvfMode, CamProp_EvfDepthOfFieldPreview, CamProp_Record, CamProp_AEModeMovie,
                        CamProp_EvfViewType, CamProp_BodyFirmwareInfo})
        PutU32(id, 0);
    PutU32(CamProp_MeteringMode, 3);
    SetDesc(CamProp_MeteringMode, {1, 3, 4, 5});
    PutU32(CamProp_ExposureCompensation, 0);
    SetDesc(CamProp_ExposureCompensation, {0x18, 0x10, 0x08, 0x00, 0xF8, 0xF0, 0xE8});
    PutU32(CamProp_ISOSpeed, 0x48);
    SetDesc(CamProp_ISOSpeed, kIsoCodes);
    PutU32(CamProp_Av, 0x30);
    SetDesc(CamProp_Av, kAvCodes);
    PutU32(CamProp_Tv, 0x10);
    SetDesc(CamProp_Tv, kTvCodes);
    PutU32(CamProp_AEMode, 3);
    SetDesc(CamProp_AEMode, {0, 1, 2, 3, 4});
    PutU32(CamProp_EvfAFMode, 0);
    SetDesc(CamProp_EvfAFMode, {0, 1, 2});
    PutU32(CamProp_EvfZoom, 1);
    // Half of the 5184 x 3456 coordinate system that DownloadEvf reports, so the zoom window
    // starts in the middle.
    CamSdkPoint centre{2592, 1728};
    SetRawProperty(CamProp_EvfZoomPosition, 0, CamType_Point, &centre, sizeof centre);
    PutU32(CamProp_ShutterCounter, 1000);
    PutU32(CamProp_SessionSetup, 0);

    // Parents own their children through shared pointers, while the link back to the parent is a
    // raw pointer, so the tree forms no ownership cycle.
    m_volume = std::make_shared<SimCardNode>();
    m_volume->name = "SD";
    m_volume->isFolder = true;
    m_volume->camera = number;
    // DCIM must stay first: AddCardFile and CurrentPictureFolder take the front child of the
    // volume as the picture root.
    for (const char* root : {"DCIM", "MISC"}) {
        auto folder = std::make_shared<SimCardNode>();
        folder->name = root;
        folder->isFolder = true;
        folder->parent = m_volume.get();
        folder->camera = number;
        m_volume->children.push_back(folder);
    }
}

// Creates or replaces the entry without checking session, size or allowed codes and without
// queuing an event. Client writes go through SetPropertyData, which does both.
void SimCamera::SetRawProperty(uint32_t id, int32_t param, uint32_t type, const void* bytes, uint32_t size)
{
    m_properties[{id, param}] = Property{type, Bytes(bytes, size)};
}

// Replaces the list without an event and without checking the current value against it; only later
// client writes are measured by the new codes.
void SimCamera::SetDesc(uint32_t id, const std::vector<int32_t>& codes)
{
    m_descs[id] = codes;
}

const SimCamera::Property* SimCamera::Find(uint32_t id, int32_t param) const
{
    // The exact pair is tried first, then parameter 0. Asking for CamProp_Av with parameter 5 thus
    // finds the entry under 0, while an unknown custom function stays not found.
    auto it = m_properties.find({id, param});
    // Only the custom functions (and the session set-up word) tell their parameter apart.
    if (it == m_properties.end() && id != CamProp_CustomFunction)
        it = m_properties.find({id, 0});
    return it == m_properties.end() ? nullptr : &it->second;
}

// On failure value is left untouched, which U32 relies on to return its fallback for a property
// that is absent or not four bytes long.
bool SimCamera::GetU32(uint32_t id, int32_t param, uint32_t& value) const
{
    const Property* p = Find(id, param);
    if (!p || p->bytes.size() != 4)
        return false;
    memcpy(&value, p->bytes.data(), 4);
    return true;
}

uint32_t SimCamera::U32(uint32_t id, uint32_t fallback) const
{
    uint32_t value = fallback;
    GetU32(id, 0, value);
    return value;
}

void SimCamera::PutU32(uint32_t id, uint32_t value)
{
    SetRawProperty(id, 0, CamType_UInt32, &value, 4);
}

// Places a file directly under DCIM in the named folder, creating the folder if needed. No event
// is queued, and neither the free space nor the count of files in the current picture folder
// changes. A second file of the same name is added beside the first.
std::shared_ptr<SimCardNode> SimCamera::AddCardFile(const std::string& folder, const std::string& name,
                                                    std::vector<uint8_t> bytes)
{
    std::shared_ptr<SimCardNode> dcim = m_volume->children.front();
    std::shared_ptr<SimCardNode> target;
    for (auto& child : dcim->children)
        if (child->name == folder)
            target = child;
    if (!target) {
        target = std::make_shared<SimCardNode>();
        target->name = folder;
        target->isFolder = true;
        target->parent = dcim.get();
        target->camera = m_number;
        dcim->children.push_back(target);
    }
    auto file = std::make_shared<SimCardNode>();
    file->name = name;
    file->bytes = std::move(bytes);
    file->parent = target.get();
    file->camera = m_number;
    target->children.push_back(file);
    return file;
}

// Walks down from the volume, whose own name is not part of the path, as in
// DCIM/100CANON/IMG_0001.JPG. Both kinds of slash separate, and case is ignored. Among children of
// the same name the last one wins. An empty path or a trailing slash leaves an empty part that
// matches no named child, so the result is null.
std::shared_ptr<SimCardNode> SimCamera::FindCardPath(const std::string& path) const
{
    std::shared_ptr<SimCardNode> node = m_volume;
    size_t start = 0;
    while (node && start <= path.size()) {
        size_t slash = path.find_first_of("/\\", start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        std::shared_ptr<SimCardNode> next;
        for (auto& child : node->children)
            if (_stricmp(child->name.c_str(), part.c_str()) == 0)
                next = child;
        node = next;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return node;
}

// Only with the realisticBusy option does an open shutter block property access; otherwise
// properties stay readable and writable during an exposure.
bool SimCamera::ShutterBlocked() const
{
    return m_options.realisticBusy && m_exposing;
}

CamSdkError SimCamera::GetPropertySize(uint32_t id, int32_t param, uint32_t& type, uint32_t& size) const
{
    if (ShutterBlocked())
        return CamSdkErrBusy;
    const Property* p = Find(id, param);
    if (!p)
        return CamSdkErrNotSupported;
    type = p->type;
    size = static_cast<uint32_t>(p->bytes.size());
    return CamSdkOk;
}

CamSdkError SimCamera::GetPropertyData(uint32_t id, int32_t param, uint32_t size, void* data) const
{
    if (!m_sessionOpen)
        return CamSdkErrNoSession;
    if (ShutterBlocked())
        return CamSdkErrBusy;
    const Property* p = Find(id, param);
    if (!p)
        return CamSdkErrNotSupported;
    // The pointer is checked last, so a closed session, a busy body or an unknown property is
    // reported before a null buffer.
    if (!data)
        return CamSdkErrInvalidParameter;
    memcpy(data, p->bytes.data(), std::min<size_t>(size, p->bytes.size()));
    return CamSdkOk;
}

CamSdkError SimCamera::SetPropertyData(uint32_t id, int32_t param, uint32_t size, const void* data,
                                       std::vector<SimEvent>& events)
{
    if (!data)
        return CamSdkErrInvalidParameter;
    if (id == CamProp_SessionSetup) {
        // Written before the session opens, with a parameter of the caller's choice: just recorded.
        SetRawProperty(id, param, CamType_UInt32, data, 4);
        return size == 4 ? CamSdkOk : CamSdkErrInvalidParameter;
    }
    if (!m_sessionOpen)
        return CamSdkErrNoSession;
    if (ShutterBlocked())
        return CamSdkErrBusy;
    const Property* p = Find(id, param);
    if (!p)
        return CamSdkErrNotSupported;
    // A string may change its length within 1 to 256 bytes, whereas other types must arrive with
    // exactly the stored size.
    if (p->type == CamType_String ? size == 0 || size > 256 : size != p->bytes.size())
        return CamSdkErrInvalidParameter;
    uint32_t oldValue = 0, newValue = 0;
    if (size == 4) {
        memcpy(&oldValue, p->bytes.data(), 4);
        memcpy(&newValue, data, 4);
        // A property without a list takes whatever value is sent. With the default list, Av 0x30
        // is accepted and 0x31 is refused before anything is changed.
        auto desc = m_descs.find(id);
        if (desc != m_descs.end() && !HasDescValue(desc->second, newValue))
            return CamSdkErrInvalidParameter;
    }
    const uint32_t type = p->type;
    // Matches the fallback in Find: apart from custom functions, a write with a stray parameter
    // lands in the one entry under 0 and does not create a second value.
    const int32_t key = id == CamProp_CustomFunction ? param : 0;
    SetRawProperty(id, key, type, data, size);
    // The event is queued even if the new value equals the old one, and ahead of events from side
    // effects, so a client hears of the recording state before the movie file.
    QueueProperty(id, events);
    if (size == 4)
        ApplySideEffects(id, oldValue, newValue, events);
    return CamSdkOk;
}

void SimCamera::ApplySideEffects(uint32_t id, uint32_t oldValue, uint32_t newValue, std::vector<SimEvent>& events)
{
    // Only the change from off to on starts the not-ready countdown again; writing the PC bit
    // while it is already set leaves live view running.
    if (id == CamProp_EvfOutputDevice && (newValue & CamEvfOutput_Pc) && !(oldValue & CamEvfOutput_Pc))
        m_evfNotReadyLeft = m_options.evfNotReadyFrames;
    // Only the step from 4 to 0 produces a movie file; other changes of the record state store
    // nothing.
    if (id == CamProp_Record && oldValue == 4 && newValue == 0) {
        const int n = m_nextFileNumber++;
        char name[32];
        snprintf(name, sizeof name, "MVI_%04d.MOV", n);
        StoreFile(name, SimImages::MovieBytes(n), events);
    }
}

CamSdkError SimCamera::GetPropertyDesc(uint32_t id, CamSdkPropertyDesc& desc) const
{
    if (!m_sessionOpen)
        return CamSdkErrNoSession;
    if (ShutterBlocked())
        return CamSdkErrBusy;
    auto it = m_descs.find(id);
    if (it == m_descs.end())
        return CamSdkErrNotSupported;
    memset(&desc, 0, sizeof desc);
    desc.form = 1;
    desc.access = 1;
    // The list is cut to 128 entries for the reply, while SetPropertyData still checks against the
    // full list.
    desc.numElements = static_cast<int32_t>(std::min<size_t>(it->second.size(), 128));
    std::copy_n(it->second.begin(), desc.numElements, desc.elements);
    return CamSdkOk;
}

CamSdkError SimCamera::OpenSession(uint64_t now, std::vector<SimEvent>&)
{
    // A refusal comes before any state is touched, so the body stays as it was.
    if (m_options.refuseSession)
        return kSessionRefused;
    m_sessionOpen = true;
    m_shutDown = false;
    m_shutdownWarned = false;
    // Starts the idle time for automatic power-off, which Tick measures from here.
    m_lastActivity = now;
    // A newer body announces its lists and values on its own shortly after the session opens; the
    // client's connect watchdog relies on it.
    if (!IsLegacy() && !m_options.silent)
        m_burstDue = now + static_cast<uint64_t>(std::max(m_options.burstDelayMs, 1));
    return CamSdkOk;
}

// Locks and a pending announcement end with the session, but an exposure or a delayed image does
// not: Tick still finishes those and stores the file.
void SimCamera::CloseSession()
{
    m_sessionOpen = false;
    m_lockDepth = 0;
    m_burstDue = 0;
}

// Each handler is cleared with its context, so no pointer of the former client is kept.
void SimCamera::ForgetHandlers()
{
    m_propertyHandler = nullptr;
    m_propertyContext = nullptr;
    m_objectHandler = nullptr;
    m_objectContext = nullptr;
    m_stateHandler = nullptr;
    m_stateContext = nullptr;
}

CamSdkError SimCamera::SendStatusCommand(uint32_t command)
{
    if (!m_sessionOpen)
        return CamSdkErrNoSession;
    if (command == CamStatus_UiLock) {
        ++m_lockDepth;
        return CamSdkOk;
    }
    if (command == CamStatus_UiUnlock) {
        // Locks nest, and an unlock without a lock still succeeds but keeps the depth at 0, so the
        // next lock counts in full.
        if (m_lockDepth > 0)
            --m_lockDepth;
        return CamSdkOk;
    }
    return CamSdkErrNotSupported;
}

// Mirror lock counts as on when one of the three custom functions holds exactly 1; functions this
// body lacks are passed over.
bool SimCamera::MirrorLockOn() const
{
    for (int32_t function : {1551, 12, 7}) {
        uint32_t value = 0;
        if (GetU32(CamProp_CustomFunction, function, value) && value == 1)
            return true;
    }
    return false;
}

CamSdkError SimCamera::SendCommand(uint32_t command, int32_t param, uint64_t now, std::vector<SimEvent>& events)
{
    if (!m_sessionOpen)
        return CamSdkErrNoSession;
    if (m_options.requireLock && IsLegacy() && m_lockDepth == 0)
        return CamSdkErrBusy;
    // Refreshed before the command is even recognised, so an unsupported command also postpones
    // power-off. Property reads and writes do not.
    m_lastActivity = now;
    const uint32_t button = static_cast<uint32_t>(param);
    switch (command) {
    case CamCmd_TakePicture:
    case CamCmd_BulbStart:
        if (m_exposing)
            return CamSdkErrBusy;
        // With mirror lock on it takes two releases: the first sets m_mirrorUp and returns without
        // exposing, the second clears it and starts the exposure, so the following picture needs
        // two again.
        if (MirrorLockOn() && !m_mirrorUp) {
            m_mirrorUp = true;  // the first release only raises the mirror
            return CamSdkOk;
        }
        m_mirrorUp = false;
        if (command == CamCmd_BulbStart)
            OpenBulb(now);
        else
            StartTimedExposure(now);
        return CamSdkOk;
    case CamCmd_ExtendShutDownTimer:
        // The idle time was already restarted above. Clearing the flag also allows a new warning;
        // other commands postpone power-off but leave a given warning marked as given.
        m_shutdownWarned = false;
        return CamSdkOk;
    case CamCmd_BulbEnd:
        if (m_bulb)
            CloseShutter(now, events);
        return CamSdkOk;
    case CamCmd_PressShutterButton:
        if (button == CamButton_Off) {
            // Letting go ends a bulb exposure only. A timed one runs until Tick finds its end
            // reached.
            if (m_bulb)
                CloseShutter(now, events);
            return CamSdkOk;
        }
        if (button == CamButton_Halfway)
            return CamSdkOk;
        if (button != CamButton_CompletelyNonAf && button != 3)
            return CamSdkErrInvalidParameter;
        if (m_exposing)
            return CamSdkErrBusy;
        if (MirrorLockOn() && !m_mirrorUp) {
            m_mirrorUp = true;
            return CamSdkOk;
        }
        m_mirrorUp = false;
        // Only the button looks at the mode and the Tv code; CamCmd_TakePicture starts a timed
        // exposure in either case.
        if (U32(CamProp_AEMode) == kAeBulb || U32(CamProp_Tv) == kTvBulb)
            OpenBulb(now);
        else
            StartTimedExposure(now);
        return CamSdkOk;
    case CamCmd_DoEvfAf:
        return button <= 1 ? CamSdkOk : CamSdkErrInvalidParameter;
    case CamCmd_DriveLensEvf:
        // Accepts 1 to 3 and 0x8001 to 0x8003, so 0 and 4 are refused. Only the last accepted code
        // is remembered.
        if (!((button >= 1 && button <= 3) || (button >= 0x8001 && button <= 0x8003)))
            return CamSdkErrInvalidParameter;
        m_lensPosition = button;
        return CamSdkOk;
    case CamCmd_ResetMirrorLockUp:
        m_mirrorUp = false;
        return CamSdkOk;
    case CamCmd_MovieSelectSwOn:
        // The mode is saved only when it is not movie already; otherwise a second switch-on would
        // save movie mode itself and switching off could not return to the former one.
        if (U32(CamProp_AEMode) != kAeMovie)
            m_aeModeBeforeMovie = U32(CamProp_AEMode);
        PutU32(CamProp_AEMode, kAeMovie);
        QueueProperty(CamProp_AEMode, events);
        return CamSdkOk;
    case CamCmd_MovieSelectSwOff:
        PutU32(CamProp_AEMode, m_aeModeBeforeMovie);
        QueueProperty(CamProp_AEMode, events);
        return CamSdkOk;
    default:
        return CamSdkErrNotSupported;
    }
}

// Acts on the shutter without needing a session or a lock and without regard to mirror lock.
// Switching on during an exposure is ignored, and switching off does not cut a timed one short.
void SimCamera::ExternalShutter(bool on, uint64_t now, std::vector<SimEvent>& events)
{
    if (on && !m_exposing)
        OpenBulb(now);
    else if (!on && m_bulb)
        CloseShutter(now, events);
}

// Each 8 codes above 0x10 halve the time: 0x38 is 40 codes up, so 30 s is halved five times to
// about 0.94 s. The bulb code and codes below 0x10 count as one second.
double SimCamera::ShutterSeconds() const
{
    const uint32_t tv = U32(CamProp_Tv, 0x10);
    if (tv == kTvBulb || tv < 0x10)
        return 1.0;
    // Eight codes a stop, 0x10 being 30 seconds: close enough for a simulated shutter.
    return 30.0 * std::pow(2.0, -static_cast<double>(tv - 0x10) / 8.0);
}

// With a scale of 0.01, 30 seconds become 300 ms. The cast drops fractions, so short times can
// come out as 0, which callers that need a real delay raise to 1.
uint64_t SimCamera::SimSecondsToMs(double seconds) const
{
    return static_cast<uint64_t>(seconds * 1000.0 * m_timeScale);
}

void SimCamera::StartTimedExposure(uint64_t now)
{
    m_exposing = true;
    m_bulb = false;
    // The end is fixed now, so changing Tv or the time scale during the exposure has no effect on
    // it. A length of 0 ms ends at the next Tick.
    m_exposureEnd = now + SimSecondsToMs(ShutterSeconds());
}

void SimCamera::OpenBulb(uint64_t now)
{
    m_exposing = true;
    m_bulb = true;
    m_bulbStart = now;
    // Restarts the count, so the seconds of each bulb exposure are reported from 1 again.
    m_bulbSecondsReported = 0;
}

void SimCamera::CloseShutter(uint64_t now, std::vector<SimEvent>& events)
{
    m_exposing = false;
    m_bulb = false;
    // With long-exposure noise reduction the body takes a dark frame first: the image comes later.
    if (m_options.noiseReductionSeconds > 0) {
        // At least 1 ms is added, so Tick, which looks at m_shotDue right after closing the
        // shutter, stores the image in a later call and not in the same one.
        m_shotDue = now + std::max<uint64_t>(1, SimSecondsToMs(m_options.noiseReductionSeconds));
        return;
    }
    StoreShot(events);
}

std::shared_ptr<SimCardNode> SimCamera::CurrentPictureFolder()
{
    // The count covers files stored by StoreFile. After 9999 of them the folder number goes up by
    // one and counting starts afresh.
    if (m_filesInFolder >= kFilesPerFolder) {
        ++m_pictureFolderNumber;
        m_filesInFolder = 0;
    }
    char folder[16];
    snprintf(folder, sizeof folder, "%dCANON", m_pictureFolderNumber);
    std::shared_ptr<SimCardNode> dcim = m_volume->children.front();
    for (auto& child : dcim->children)
        if (child->name == folder)
            return child;
    auto created = std::make_shared<SimCardNode>();
    created->name = folder;
    created->isFolder = true;
    created->parent = dcim.get();
    created->camera = m_number;
    dcim->children.push_back(created);
    return created;
}

void SimCamera::StoreFile(const std::string& name, std::vector<uint8_t> bytes, std::vector<SimEvent>& events)
{
    const uint32_t saveTo = U32(CamProp_SaveTo, CamSaveTo_Camera);
    auto file = std::make_shared<SimCardNode>();
    file->name = name;
    file->bytes = std::move(bytes);
    file->camera = m_number;
    // A file meant for the host alone never enters the card tree and has no parent; the shared
    // pointer in its event is what keeps it alive.
    if (saveTo != CamSaveTo_Host) {
        std::shared_ptr<SimCardNode> folder = CurrentPictureFolder();
        file->parent = folder.get();
        folder->children.push_back(file);
        ++m_filesInFolder;
        // The free space is unsigned, so no more than what is left is taken off: with 100 bytes
        // free, a 250-byte file leaves 0 and does not wrap round.
        m_options.freeSpace -= std::min<uint64_t>(m_options.freeSpace, file->bytes.size());
    }
    auto objectEvent = [&](uint32_t event) {
        const bool nullRef = event == CamEvt_DirItemCreated && m_options.nullCreatedRef;
        events.push_back({SimEvent::Object, m_number, event, 0, 0, nullRef ? nullptr : file});
    };
    // Saving to the camera announces a created item and saving to the host asks for a transfer.
    // Saving to both asks for a transfer and adds the created event only if bothSendsCreated is
    // set.
    if (saveTo == CamSaveTo_Camera)
        objectEvent(CamEvt_DirItemCreated);
    else {
        objectEvent(CamEvt_DirItemRequestTransfer);
        if (saveTo == CamSaveTo_Both && m_options.bothSendsCreated)
            objectEvent(CamEvt_DirItemCreated);
    }
}

void SimCamera::StoreShot(std::vector<SimEvent>& events)
{
    // Counts once for each shot, even when it yields a raw file and a JPEG.
    PutU32(CamProp_ShutterCounter, U32(CamProp_ShutterCounter) + 1);
    bool raw = false, jpeg = false;
    FilesOfQuality(U32(CamProp_ImageQuality), raw, jpeg);
    const int n = m_nextFileNumber;
    // Both files of a shot share n, for example IMG_0012.CR2 and IMG_0012.JPG, so the counter
    // moves on once. After 9999 comes 1.
    m_nextFileNumber = m_nextFileNumber >= kFilesPerFolder ? 1 : m_nextFileNumber + 1;
    char base[32];
    snprintf(base, sizeof base, "IMG_%04d", n);
    if (raw)
        StoreFile(std::string(base) + ".CR2",
                  SimImages::FakeRaw(m_options.rawWidth, m_options.rawHeight, n, m_options.tempIndex,
                                     m_options.sensorTemp),
                  events);
    if (jpeg) {
        std::vector<uint8_t> bytes =
            SimImages::StarFieldJpeg(m_options.jpegWidth, m_options.jpegHeight, n, m_description);
        // If no picture could be made, four fixed bytes are used so that the stored file is not
        // empty.
        if (bytes.empty())
            bytes = {0xFF, 0xD8, 0xFF, 0xD9};
        StoreFile(std::string(base) + ".JPG", std::move(bytes), events);
    }
}

void SimCamera::QueueProperty(uint32_t id, std::vector<SimEvent>& events, uint32_t event)
{
    events.push_back({SimEvent::Property, m_number, event, id, 0, nullptr});
}

void SimCamera::Tick(uint64_t now, double timeScale, std::vector<SimEvent>& events)
{
    // Taken over first, because the durations worked out below, and by commands until the next
    // Tick, use it.
    m_timeScale = timeScale;
    if (m_exposing && !m_bulb && now >= m_exposureEnd)
        CloseShutter(now, events);
    if (m_shotDue != 0 && now >= m_shotDue) {
        // Zero means that no image is pending, so clearing the time makes sure the shot is stored
        // once.
        m_shotDue = 0;
        StoreShot(events);
    }
    if (m_bulb) {
        // The minimum of 1 ms prevents a division by zero when a very small time scale shrinks a
        // second to nothing.
        const uint64_t second = std::max<uint64_t>(1, SimSecondsToMs(1.0));
        const uint32_t elapsed = static_cast<uint32_t>((now - m_bulbStart) / second);
        // Catches up after a late call: with a second of 100 ms, 350 ms elapsed and 1 already
        // reported, it queues 2 and then 3, leaving no gap.
        while (m_bulbSecondsReported < elapsed)
            events.push_back({SimEvent::State, m_number, CamEvt_BulbExposureTime, ++m_bulbSecondsReported, 0,
                              nullptr});
    }
    if (m_burstDue != 0 && now >= m_burstDue && m_sessionOpen) {
        m_burstDue = 0;
        // Lists are announced before values, so a client can already place each value in its list.
        for (auto& [id, codes] : m_descs)
            QueueProperty(id, events, CamEvt_PropertyDescChanged);
        for (uint32_t id : kMainProperties)
            QueueProperty(id, events);
    }
    if (m_options.autoOffSeconds > 0 && m_sessionOpen && !m_shutDown) {
        const uint64_t idleMs = now - m_lastActivity;
        const uint64_t offMs = SimSecondsToMs(m_options.autoOffSeconds);
        // For 30 seconds the warning comes 10 seconds ahead, after 20 idle seconds; for 8 seconds
        // it comes 4 ahead. If one call finds the whole time already passed, only the shutdown is
        // queued, and m_shutDown keeps it from being repeated.
        const int warnSeconds = std::min(10, m_options.autoOffSeconds / 2);
        if (idleMs >= offMs) {
            m_shutDown = true;
            events.push_back({SimEvent::State, m_number, CamEvt_Shutdown, 0, 0, nullptr});
        } else if (!m_shutdownWarned && idleMs + SimSecondsToMs(warnSeconds) >= offMs) {
            m_shutdownWarned = true;
            events.push_back({SimEvent::State, m_number, CamEvt_WillSoonShutDown,
                              static_cast<uint32_t>(warnSeconds), 0, nullptr});
        }
    }
}

CamSdkError SimCamera::DownloadEvf(SimEvfFrame& frame)
{
    if (!m_sessionOpen)
        return CamSdkErrNoSession;
    if (!(U32(CamProp_EvfOutputDevice) & CamEvfOutput_Pc))
        return CamSdkErrEvfNotReady;
    // Each call uses up one refusal, so a setting of 3 means three failed requests before the
    // first frame, however quickly they follow one another.
    if (m_evfNotReadyLeft > 0) {
        --m_evfNotReadyLeft;
        return CamSdkErrEvfNotReady;
    }
    ++m_evfFrameNumber;
    frame.zoom = U32(CamProp_EvfZoom, 1);
    // The zoom is a divisor below, and a client may have written 0.
    if (frame.zoom == 0)
        frame.zoom = 1;
    frame.coordinateSystem = {5184, 3456};
    CamSdkPoint position{};
    // A missing position, or one of another size, leaves the point at 0,0.
    if (const Property* p = Find(CamProp_EvfZoomPosition, 0); p && p->bytes.size() == sizeof position)
        memcpy(&position, p->bytes.data(), sizeof position);
    const int32_t w = frame.coordinateSystem.width / static_cast<int32_t>(frame.zoom);
    const int32_t h = frame.coordinateSystem.height / static_cast<int32_t>(frame.zoom);
    // The position is the centre of the window, and clamping keeps the window inside the image.
    // Zoom 5 gives 1036 x 691, so the centre 2592,1728 puts the corner at 2074,1383; a position of
    // 0,0 would give -518 and becomes 0. At zoom 1 the position is ignored.
    const int32_t x = frame.zoom == 1 ? 0 : std::clamp(position.x - w / 2, 0, frame.coordinateSystem.width - w);
    const int32_t y = frame.zoom == 1 ? 0 : std::clamp(position.y - h / 2, 0, frame.coordinateSystem.height - h);
    frame.zoomRect = {{x, y}, {w, h}};
    frame.imagePosition = {x, y};
    char caption[48];
    snprintf(caption, sizeof caption, "LV x%u frame", frame.zoom);
    frame.jpeg = SimImages::StarFieldJpeg(m_options.evfWidth, m_options.evfHeight,
                                          static_cast<int>(m_evfFrameNumber), caption);
    if (frame.jpeg.empty())
        frame.jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
    return CamSdkOk;
}
