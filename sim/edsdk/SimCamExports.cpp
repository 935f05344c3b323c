// The test-control functions of the simulated SDK, exported by name (see SimCamControl.h).
#include "SimWorld.h"

#include <type_traits>

// The ## operator pastes Fn onto the name, so SIMCAM_CHECK(SimCam_Pump) compares SimCam_Pump with
// SimCam_PumpFn. A new export therefore needs a typedef named in exactly this pattern. The caller
// supplies the semicolon.
#define SIMCAM_CHECK(name) static_assert(std::is_same_v<decltype(&name), name##Fn>)

extern "C" {

// No calling convention is written on these functions, and none on their typedefs, so both sides
// follow the compiler's default. Building the tests with another default would break the calls.
void SimCam_Reset() { SimWorld::Instance().Reset(); }
int SimCam_LoadScenario(const char* iniPath) { return SimWorld::Instance().LoadScenario(iniPath); }
int SimCam_AddCamera(const char* description, const char* port, uint32_t subType)
{
    return SimWorld::Instance().AddCamera(description, port, subType);
}
// The bytes arrive as void*, so type and size have to travel with them to describe the value.
int SimCam_SetProperty(int camera, uint32_t id, int32_t param, uint32_t type, const void* bytes, uint32_t size)
{
    return SimWorld::Instance().SetProperty(camera, id, param, type, bytes, size);
}
int SimCam_SetDesc(int camera, uint32_t id, int count, const int32_t* codes)
{
    return SimWorld::Instance().SetDesc(camera, id, count, codes);
}
// Options are picked by name, so a new one needs neither another export nor another typedef.
int SimCam_SetOption(int camera, const char* name, int value) { return SimWorld::Instance().SetOption(camera, name, value); }
void SimCam_SetDelivery(int mode) { SimWorld::Instance().SetDelivery(mode); }
void SimCam_SetTimeScale(double scale) { SimWorld::Instance().SetTimeScale(scale); }
int SimCam_InjectResult(int camera, uint32_t ordinal, uint32_t key, uint32_t code, int count)
{
    return SimWorld::Instance().InjectResult(camera, ordinal, key, code, count);
}
// The three Fire functions share FireEvent and differ in what fills its last two arguments. A
// property event puts the property id in the parameter slot and has no item path.
int SimCam_FireProperty(int camera, uint32_t event, uint32_t propertyId)
{
    return SimWorld::Instance().FireEvent(SimEvent::Property, camera, event, propertyId, nullptr);
}
// A state event uses the parameter slot for the event's own number, for example the seconds of a
// bulb exposure.
int SimCam_FireState(int camera, uint32_t event, uint32_t param)
{
    return SimWorld::Instance().FireEvent(SimEvent::State, camera, event, param, nullptr);
}
// An object event carries no number, so the slot is 0 and the item is named by its path, which may
// be null.
int SimCam_FireObject(int camera, uint32_t event, const char* itemPathOrNull)
{
    return SimWorld::Instance().FireEvent(SimEvent::Object, camera, event, 0, itemPathOrNull);
}
int SimCam_Pump() { return SimWorld::Instance().Pump(); }
int SimCam_PendingEvents() { return SimWorld::Instance().PendingEvents(); }
int SimCam_AddCardFile(int camera, const char* folder, const char* name, const void* bytes, uint32_t size)
{
    return SimWorld::Instance().AddCardFile(camera, folder, name, bytes, size);
}
int SimCam_CardFileExists(int camera, const char* path) { return SimWorld::Instance().CardFileExists(camera, path); }
// The C interface passes an int, and each non-zero value counts as on.
void SimCam_ExternalShutter(int camera, int on) { SimWorld::Instance().ExternalShutter(camera, on != 0); }
// ReadSimCamLog calls this twice, first with a null buffer and size 0 to learn the size to
// allocate, then to fetch the text.
uint32_t SimCam_GetLog(char* buffer, uint32_t size) { return SimWorld::Instance().GetLog(buffer, size); }
void SimCam_ClearLog() { SimWorld::Instance().ClearLog(); }
int SimCam_LiveObjects() { return SimWorld::Instance().LiveObjects(); }
int SimCam_DoubleReleases() { return SimWorld::Instance().DoubleReleases(); }
int SimCam_LeakedAtTerminate() { return SimWorld::Instance().LeakedAtTerminate(); }
int SimCam_Initializations() { return SimWorld::Instance().Initializations(); }
uint32_t SimCam_GetProperty(int camera, uint32_t id, int32_t param)
{
    return SimWorld::Instance().GetProperty(camera, id, param);
}
int SimCam_State(int camera, const char* what) { return SimWorld::Instance().State(camera, what); }

}  // extern "C"

// The checks stand after the functions because decltype(&name) needs the declaration. Each export
// above has its line here; one added without a line would compile unchecked.
SIMCAM_CHECK(SimCam_Reset);
SIMCAM_CHECK(SimCam_LoadScenario);
SIMCAM_CHECK(SimCam_AddCamera);
SIMCAM_CHECK(SimCam_SetProperty);
SIMCAM_CHECK(SimCam_SetDesc);
SIMCAM_CHECK(SimCam_SetOption);
SIMCAM_CHECK(SimCam_SetDelivery);
SIMCAM_CHECK(SimCam_SetTimeScale);
SIMCAM_CHECK(SimCam_InjectResult);
SIMCAM_CHECK(SimCam_FireProperty);
SIMCAM_CHECK(SimCam_FireState);
SIMCAM_CHECK(SimCam_FireObject);
SIMCAM_CHECK(SimCam_Pump);
SIMCAM_CHECK(SimCam_PendingEvents);
SIMCAM_CHECK(SimCam_AddCardFile);
SIMCAM_CHECK(SimCam_CardFileExists);
SIMCAM_CHECK(SimCam_ExternalShutter);
SIMCAM_CHECK(SimCam_GetLog);
SIMCAM_CHECK(SimCam_ClearLog);
SIMCAM_CHECK(SimCam_LiveObjects);
SIMCAM_CHECK(SimCam_DoubleReleases);
SIMCAM_CHECK(SimCam_LeakedAtTerminate);
SIMCAM_CHECK(SimCam_Initializations);
SIMCAM_CHECK(SimCam_GetProperty);
SIMCAM_CHECK(SimCam_State);
