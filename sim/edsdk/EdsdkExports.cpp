// EDSDK.dll's exported operations: thin forwards to the simulated world. Each is checked at compile time
// against the function type of the shared header, so the stand-in cannot drift from what ZAV calls.
// No exception may cross the DLL boundary: the world reports failures as result codes.
#include "SimWorld.h"

#include <type_traits>

// WINAPI makes this a stdcall function on 32-bit x86, where the callee removes the arguments from
// the stack, so caller and export must agree on the convention. extern "C" keeps C++ name mangling
// out of the linker name.
extern "C" CamSdkError WINAPI CamSdk_Initialize()
{
    // Each forward in this file goes through SimWorld::Instance(), so the exports hold no state of
    // their own and may be called in whatever order the world accepts.
    return SimWorld::Instance().Initialize();
}
// A client that looks an export up at run time casts the address to the Fn type, and no linker
// would notice a mismatch. The comparison covers the return type, each parameter and, on 32-bit
// x86, the calling convention. Changing an int32_t to uint32_t on one side therefore stops the
// build.
static_assert(std::is_same_v<decltype(&CamSdk_Initialize), CamSdkInitializeFn>);

extern "C" CamSdkError WINAPI CamSdk_Terminate()
{
    return SimWorld::Instance().Terminate();
}
static_assert(std::is_same_v<decltype(&CamSdk_Terminate), CamSdkTerminateFn>);

// This is the one SDK export that returns a plain uint32_t and not a CamSdkError, so its result
// must not be compared with CamSdkOk the way the others are.
extern "C" uint32_t WINAPI CamSdk_Release(CamSdkRef ref)
{
    return SimWorld::Instance().Release(ref);
}
static_assert(std::is_same_v<decltype(&CamSdk_Release), CamSdkReleaseFn>);

// The answer travels through the out parameter and the return value carries only the result code,
// a split the other getters here share.
extern "C" CamSdkError WINAPI CamSdk_GetChildCount(CamSdkRef ref, uint32_t* count)
{
    return SimWorld::Instance().GetChildCount(ref, count);
}
static_assert(std::is_same_v<decltype(&CamSdk_GetChildCount), CamSdkGetChildCountFn>);

// The index is signed while GetChildCount reports an unsigned count, so a loop over the children
// needs a conversion on one side.
extern "C" CamSdkError WINAPI CamSdk_GetChildAtIndex(CamSdkRef ref, int32_t index, CamSdkRef* child)
{
    return SimWorld::Instance().GetChildAtIndex(ref, index, child);
}
static_assert(std::is_same_v<decltype(&CamSdk_GetChildAtIndex), CamSdkGetChildAtIndexFn>);

// SimCamera::GetPropertySize answers even without an open session, whereas
// SimCamera::GetPropertyData refuses then. A size that came back fine is thus no proof that the
// value can be read.
extern "C" CamSdkError WINAPI CamSdk_GetPropertySize(CamSdkRef ref, uint32_t propertyId, int32_t param, uint32_t* dataType, uint32_t* size)
{
    return SimWorld::Instance().GetPropertySize(ref, propertyId, param, dataType, size);
}
static_assert(std::is_same_v<decltype(&CamSdk_GetPropertySize), CamSdkGetPropertySizeFn>);

// SimCamera::GetPropertyData copies the smaller of the given size and the stored length and does
// not report which it was. Ask for the size first when the length can vary, as it does for
// strings.
extern "C" CamSdkError WINAPI CamSdk_GetPropertyData(CamSdkRef ref, uint32_t propertyId, int32_t param, uint32_t size, void* data)
{
    return SimWorld::Instance().GetPropertyData(ref, propertyId, param, size, data);
}
static_assert(std::is_same_v<decltype(&CamSdk_GetPropertyData), CamSdkGetPropertyDataFn>);

// SimCamera fixes the size of a property by the value it already holds: apart from strings, which
// may be 1 to 256 bytes long, and CamProp_SessionSetup, a write of another size is refused.
extern "C" CamSdkError WINAPI CamSdk_SetPropertyData(CamSdkRef ref, uint32_t propertyId, int32_t param, uint32_t size, const void* data)
{
    return SimWorld::Instance().SetPropertyData(ref, propertyId, param, size, data);
}
static_assert(std::is_same_v<decltype(&CamSdk_SetPropertyData), CamSdkSetPropertyDataFn>);

// There is no param here, unlike the other property calls: SimCamera keeps one list of allowed
// codes for each property id.
extern "C" CamSdkError WINAPI CamSdk_GetPropertyDesc(CamSdkRef ref, uint32_t propertyId, CamSdkPropertyDesc* desc)
{
    return SimWorld::Instance().GetPropertyDesc(ref, propertyId, desc);
}
static_assert(std::is_same_v<decltype(&CamSdk_GetPropertyDesc), CamSdkGetPropertyDescFn>);

// The list comes back as a CamSdkRef, the same handle type that the child count and child index
// calls take.
extern "C" CamSdkError WINAPI CamSdk_GetCameraList(CamSdkRef* list)
{
    return SimWorld::Instance().GetCameraList(list);
}
static_assert(std::is_same_v<decltype(&CamSdk_GetCameraList), CamSdkGetCameraListFn>);

extern "C" CamSdkError WINAPI CamSdk_GetDeviceInfo(CamSdkRef camera, CamSdkDeviceInfo* info)
{
    return SimWorld::Instance().GetDeviceInfo(camera, info);
}
static_assert(std::is_same_v<decltype(&CamSdk_GetDeviceInfo), CamSdkGetDeviceInfoFn>);

// In SimCamera an open session is required for reading property values and lists, for both kinds
// of command and for live view frames.
extern "C" CamSdkError WINAPI CamSdk_OpenSession(CamSdkRef camera)
{
    return SimWorld::Instance().OpenSession(camera);
}
static_assert(std::is_same_v<decltype(&CamSdk_OpenSession), CamSdkOpenSessionFn>);

extern "C" CamSdkError WINAPI CamSdk_CloseSession(CamSdkRef camera)
{
    return SimWorld::Instance().CloseSession(camera);
}
static_assert(std::is_same_v<decltype(&CamSdk_CloseSession), CamSdkCloseSessionFn>);

// The parameter is signed here, but SimCamera reads it as unsigned bits, so button and lens codes
// such as 0x8001 keep their value.
extern "C" CamSdkError WINAPI CamSdk_SendCommand(CamSdkRef camera, uint32_t command, int32_t param)
{
    return SimWorld::Instance().SendCommand(camera, command, param);
}
static_assert(std::is_same_v<decltype(&CamSdk_SendCommand), CamSdkSendCommandFn>);

// SimCamera counts the interface locks set through this call. With its requireLock option a legacy
// body refuses ordinary commands while that count is zero.
extern "C" CamSdkError WINAPI CamSdk_SendStatusCommand(CamSdkRef camera, uint32_t command, int32_t param)
{
    return SimWorld::Instance().SendStatusCommand(camera, command, param);
}
static_assert(std::is_same_v<decltype(&CamSdk_SendStatusCommand), CamSdkSendStatusCommandFn>);

// The capacity is passed by value, so the size and layout of the structure are part of the call
// itself and must be the same on both sides.
extern "C" CamSdkError WINAPI CamSdk_SetCapacity(CamSdkRef camera, CamSdkCapacity capacity)
{
    return SimWorld::Instance().SetCapacity(camera, capacity);
}
static_assert(std::is_same_v<decltype(&CamSdk_SetCapacity), CamSdkSetCapacityFn>);

extern "C" CamSdkError WINAPI CamSdk_GetVolumeInfo(CamSdkRef volume, CamSdkVolumeInfo* info)
{
    return SimWorld::Instance().GetVolumeInfo(volume, info);
}
static_assert(std::is_same_v<decltype(&CamSdk_GetVolumeInfo), CamSdkGetVolumeInfoFn>);

extern "C" CamSdkError WINAPI CamSdk_GetDirectoryItemInfo(CamSdkRef item, CamSdkDirItemInfo* info)
{
    return SimWorld::Instance().GetDirectoryItemInfo(item, info);
}
static_assert(std::is_same_v<decltype(&CamSdk_GetDirectoryItemInfo), CamSdkGetDirectoryItemInfoFn>);

extern "C" CamSdkError WINAPI CamSdk_DeleteDirectoryItem(CamSdkRef item)
{
    return SimWorld::Instance().DeleteDirectoryItem(item);
}
static_assert(std::is_same_v<decltype(&CamSdk_DeleteDirectoryItem), CamSdkDeleteDirectoryItemFn>);

// The size is 32 bits wide here, while stream lengths elsewhere in this interface are 64 bits
// wide.
extern "C" CamSdkError WINAPI CamSdk_Download(CamSdkRef item, uint32_t size, CamSdkRef stream)
{
    return SimWorld::Instance().Download(item, size, stream);
}
static_assert(std::is_same_v<decltype(&CamSdk_Download), CamSdkDownloadFn>);

extern "C" CamSdkError WINAPI CamSdk_DownloadComplete(CamSdkRef item)
{
    return SimWorld::Instance().DownloadComplete(item);
}
static_assert(std::is_same_v<decltype(&CamSdk_DownloadComplete), CamSdkDownloadCompleteFn>);

extern "C" CamSdkError WINAPI CamSdk_CreateFileStream(const char* path, uint32_t disposition, uint32_t access, CamSdkRef* stream)
{
    return SimWorld::Instance().CreateFileStream(path, disposition, access, stream);
}
static_assert(std::is_same_v<decltype(&CamSdk_CreateFileStream), CamSdkCreateFileStreamFn>);

extern "C" CamSdkError WINAPI CamSdk_CreateMemoryStream(uint64_t initialSize, CamSdkRef* stream)
{
    return SimWorld::Instance().CreateMemoryStream(initialSize, stream);
}
static_assert(std::is_same_v<decltype(&CamSdk_CreateMemoryStream), CamSdkCreateMemoryStreamFn>);

extern "C" CamSdkError WINAPI CamSdk_CreateMemoryStreamFromPointer(void* buffer, uint64_t size, CamSdkRef* stream)
{
    return SimWorld::Instance().CreateMemoryStreamFromPointer(buffer, size, stream);
}
static_assert(std::is_same_v<decltype(&CamSdk_CreateMemoryStreamFromPointer), CamSdkCreateMemoryStreamFromPointerFn>);

extern "C" CamSdkError WINAPI CamSdk_GetPointer(CamSdkRef stream, void** pointer)
{
    return SimWorld::Instance().GetPointer(stream, pointer);
}
static_assert(std::is_same_v<decltype(&CamSdk_GetPointer), CamSdkGetPointerFn>);

extern "C" CamSdkError WINAPI CamSdk_GetLength(CamSdkRef stream, uint64_t* length)
{
    return SimWorld::Instance().GetLength(stream, length);
}
static_assert(std::is_same_v<decltype(&CamSdk_GetLength), CamSdkGetLengthFn>);

// The context is an untyped pointer that this layer hands on untouched. The callback type comes
// from the shared header, so the check below covers its calling convention as well.
extern "C" CamSdkError WINAPI CamSdk_SetProgressCallback(CamSdkRef ref, CamSdkProgressCallback callback, uint32_t option, void* context)
{
    return SimWorld::Instance().SetProgressCallback(ref, callback, option, context);
}
static_assert(std::is_same_v<decltype(&CamSdk_SetProgressCallback), CamSdkSetProgressCallbackFn>);

extern "C" CamSdkError WINAPI CamSdk_CreateImageRef(CamSdkRef stream, CamSdkRef* image)
{
    return SimWorld::Instance().CreateImageRef(stream, image);
}
static_assert(std::is_same_v<decltype(&CamSdk_CreateImageRef), CamSdkCreateImageRefFn>);

extern "C" CamSdkError WINAPI CamSdk_GetImageInfo(CamSdkRef image, uint32_t source, CamSdkImageInfo* info)
{
    return SimWorld::Instance().GetImageInfo(image, source, info);
}
static_assert(std::is_same_v<decltype(&CamSdk_GetImageInfo), CamSdkGetImageInfoFn>);

// Both rect and size are passed by value, which makes the parameter order and the structure
// layouts equally binding for the caller.
extern "C" CamSdkError WINAPI CamSdk_GetImage(CamSdkRef image, uint32_t source, uint32_t targetType, CamSdkRect rect, CamSdkSize size, CamSdkRef stream)
{
    return SimWorld::Instance().GetImage(image, source, targetType, rect, size, stream);
}
static_assert(std::is_same_v<decltype(&CamSdk_GetImage), CamSdkGetImageFn>);

extern "C" CamSdkError WINAPI CamSdk_SaveImage(CamSdkRef image, uint32_t targetType, CamSdkSaveImageSettings settings, CamSdkRef stream)
{
    return SimWorld::Instance().SaveImage(image, targetType, settings, stream);
}
static_assert(std::is_same_v<decltype(&CamSdk_SaveImage), CamSdkSaveImageFn>);

extern "C" CamSdkError WINAPI CamSdk_CreateEvfImageRef(CamSdkRef stream, CamSdkRef* evfImage)
{
    return SimWorld::Instance().CreateEvfImageRef(stream, evfImage);
}
static_assert(std::is_same_v<decltype(&CamSdk_CreateEvfImageRef), CamSdkCreateEvfImageRefFn>);

// SimCamera::DownloadEvf answers CamSdkErrEvfNotReady until the output is switched to the PC and
// the configured number of frames has been refused, so a client has to ask again and not give up
// at the first error.
extern "C" CamSdkError WINAPI CamSdk_DownloadEvfImage(CamSdkRef camera, CamSdkRef evfImage)
{
    return SimWorld::Instance().DownloadEvfImage(camera, evfImage);
}
static_assert(std::is_same_v<decltype(&CamSdk_DownloadEvfImage), CamSdkDownloadEvfImageFn>);

// The three handler setters differ only in the type of the handler, so the type check is what
// catches two of them being swapped.
extern "C" CamSdkError WINAPI CamSdk_SetPropertyEventHandler(CamSdkRef camera, uint32_t eventClass, CamSdkPropertyEventHandler handler, void* context)
{
    return SimWorld::Instance().SetPropertyEventHandler(camera, eventClass, handler, context);
}
static_assert(std::is_same_v<decltype(&CamSdk_SetPropertyEventHandler), CamSdkSetPropertyEventHandlerFn>);

extern "C" CamSdkError WINAPI CamSdk_SetObjectEventHandler(CamSdkRef camera, uint32_t eventClass, CamSdkObjectEventHandler handler, void* context)
{
    return SimWorld::Instance().SetObjectEventHandler(camera, eventClass, handler, context);
}
static_assert(std::is_same_v<decltype(&CamSdk_SetObjectEventHandler), CamSdkSetObjectEventHandlerFn>);

// The exported name says CameraState while the world's method is SetStateEventHandler; the
// arguments are the same and in the same order.
extern "C" CamSdkError WINAPI CamSdk_SetCameraStateEventHandler(CamSdkRef camera, uint32_t eventClass, CamSdkStateEventHandler handler, void* context)
{
    return SimWorld::Instance().SetStateEventHandler(camera, eventClass, handler, context);
}
static_assert(std::is_same_v<decltype(&CamSdk_SetCameraStateEventHandler), CamSdkSetCameraStateEventHandlerFn>);
