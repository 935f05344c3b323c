/*
 * Wraps each SDK function in an inline method that calls through a function pointer. The pointers
 * are set once, in the private constructor, and are not changed afterwards, so the const methods
 * only read them. Loading the DLL does not start the SDK: Initialize is a separate call that has
 * to come before the camera operations, and Terminate ends the SDK again. References handed out
 * through output parameters are given back with Release.
 */
#pragma once
// ZAV's binding to the camera maker's SDK: EDSDK.dll, loaded once from the program's folder, with every
// operation resolved by its ordinal (the DLL exports them by ordinal only). The operations are reached
// through CameraSdk::Instance(); when the DLL or an ordinal is missing, the operation answers
// CamSdkErrNotLoaded instead of the program failing to start.
#include "sdk/CameraSdkAbi.h"

class CameraSdk {
public:
    // The first call constructs the object and so loads the DLL. C++ guarantees that concurrent
    // first calls construct a function-local static just once, so the worker and other threads may
    // call this without a lock.
    static CameraSdk& Instance();
    // Tells only that the DLL was found. A single ordinal may still be missing, so true does not
    // mean that a given operation works.
    bool IsLoaded() const { return m_module != nullptr; }

    // Each wrapper below tests its own pointer, so one missing ordinal disables one operation and
    // leaves the others usable. In that case nothing was called and the output parameters keep
    // their old contents; check the code before reading them.
    CamSdkError Initialize() const { return m_initialize ? m_initialize() : CamSdkErrNotLoaded; }
    CamSdkError Terminate() const { return m_terminate ? m_terminate() : CamSdkErrNotLoaded; }
    // Returns uint32_t instead of CamSdkError because the SDK answers with a reference count; a
    // missing ordinal puts CamSdkErrNotLoaded in the same number, so the result is no success
    // test.
    uint32_t Release(CamSdkRef ref) const { return m_release ? m_release(ref) : CamSdkErrNotLoaded; }
    CamSdkError GetChildCount(CamSdkRef ref, uint32_t* count) const { return m_getChildCount ? m_getChildCount(ref, count) : CamSdkErrNotLoaded; }
    CamSdkError GetChildAtIndex(CamSdkRef ref, int32_t index, CamSdkRef* child) const { return m_getChildAtIndex ? m_getChildAtIndex(ref, index, child) : CamSdkErrNotLoaded; }
    // Asks for the type and byte count that GetPropertyData needs, so a caller with a value of
    // unknown or variable length calls this first.
    CamSdkError GetPropertySize(CamSdkRef ref, uint32_t propertyId, int32_t param, uint32_t* dataType, uint32_t* size) const { return m_getPropertySize ? m_getPropertySize(ref, propertyId, param, dataType, size) : CamSdkErrNotLoaded; }
    CamSdkError GetPropertyData(CamSdkRef ref, uint32_t propertyId, int32_t param, uint32_t size, void* data) const { return m_getPropertyData ? m_getPropertyData(ref, propertyId, param, size, data) : CamSdkErrNotLoaded; }
    // size counts the bytes at data: Command::SetU32 passes the address of a uint32_t and sizeof
    // value, which is 4.
    CamSdkError SetPropertyData(CamSdkRef ref, uint32_t propertyId, int32_t param, uint32_t size, const void* data) const { return m_setPropertyData ? m_setPropertyData(ref, propertyId, param, size, data) : CamSdkErrNotLoaded; }
    CamSdkError GetPropertyDesc(CamSdkRef ref, uint32_t propertyId, CamSdkPropertyDesc* desc) const { return m_getPropertyDesc ? m_getPropertyDesc(ref, propertyId, desc) : CamSdkErrNotLoaded; }
    CamSdkError GetCameraList(CamSdkRef* list) const { return m_getCameraList ? m_getCameraList(list) : CamSdkErrNotLoaded; }
    CamSdkError GetDeviceInfo(CamSdkRef camera, CamSdkDeviceInfo* info) const { return m_getDeviceInfo ? m_getDeviceInfo(camera, info) : CamSdkErrNotLoaded; }
    CamSdkError OpenSession(CamSdkRef camera) const { return m_openSession ? m_openSession(camera) : CamSdkErrNotLoaded; }
    CamSdkError CloseSession(CamSdkRef camera) const { return m_closeSession ? m_closeSession(camera) : CamSdkErrNotLoaded; }
    CamSdkError SendCommand(CamSdkRef camera, uint32_t command, int32_t param) const { return m_sendCommand ? m_sendCommand(camera, command, param) : CamSdkErrNotLoaded; }
    // Command locks and unlocks the camera's user interface through this call. If its ordinal is
    // missing, the lock answers CamSdkErrNotLoaded and no unlock is owed.
    CamSdkError SendStatusCommand(CamSdkRef camera, uint32_t command, int32_t param) const { return m_sendStatusCommand ? m_sendStatusCommand(camera, command, param) : CamSdkErrNotLoaded; }
    CamSdkError SetCapacity(CamSdkRef camera, CamSdkCapacity capacity) const { return m_setCapacity ? m_setCapacity(camera, capacity) : CamSdkErrNotLoaded; }
    CamSdkError GetVolumeInfo(CamSdkRef volume, CamSdkVolumeInfo* info) const { return m_getVolumeInfo ? m_getVolumeInfo(volume, info) : CamSdkErrNotLoaded; }
    CamSdkError GetDirectoryItemInfo(CamSdkRef item, CamSdkDirItemInfo* info) const { return m_getDirectoryItemInfo ? m_getDirectoryItemInfo(item, info) : CamSdkErrNotLoaded; }
    CamSdkError DeleteDirectoryItem(CamSdkRef item) const { return m_deleteDirectoryItem ? m_deleteDirectoryItem(item) : CamSdkErrNotLoaded; }
    // size is 32 bits wide although stream lengths are 64, so one call can ask for at most
    // 4,294,967,295 bytes.
    CamSdkError Download(CamSdkRef item, uint32_t size, CamSdkRef stream) const { return m_download ? m_download(item, size, stream) : CamSdkErrNotLoaded; }
    CamSdkError DownloadComplete(CamSdkRef item) const { return m_downloadComplete ? m_downloadComplete(item) : CamSdkErrNotLoaded; }
    CamSdkError CreateFileStream(const char* path, uint32_t disposition, uint32_t access, CamSdkRef* stream) const { return m_createFileStream ? m_createFileStream(path, disposition, access, stream) : CamSdkErrNotLoaded; }
    CamSdkError CreateMemoryStream(uint64_t initialSize, CamSdkRef* stream) const { return m_createMemoryStream ? m_createMemoryStream(initialSize, stream) : CamSdkErrNotLoaded; }
    // The stream works directly on the caller's buffer, so the buffer must hold at least size
    // bytes and outlive the stream.
    CamSdkError CreateMemoryStreamFromPointer(void* buffer, uint64_t size, CamSdkRef* stream) const { return m_createMemoryStreamFromPointer ? m_createMemoryStreamFromPointer(buffer, size, stream) : CamSdkErrNotLoaded; }
    // The address belongs to the stream, so use or copy the data before the stream is released.
    CamSdkError GetPointer(CamSdkRef stream, void** pointer) const { return m_getPointer ? m_getPointer(stream, pointer) : CamSdkErrNotLoaded; }
    CamSdkError GetLength(CamSdkRef stream, uint64_t* length) const { return m_getLength ? m_getLength(stream, length) : CamSdkErrNotLoaded; }
    CamSdkError SetProgressCallback(CamSdkRef ref, CamSdkProgressCallback callback, uint32_t option, void* context) const { return m_setProgressCallback ? m_setProgressCallback(ref, callback, option, context) : CamSdkErrNotLoaded; }
    CamSdkError CreateImageRef(CamSdkRef stream, CamSdkRef* image) const { return m_createImageRef ? m_createImageRef(stream, image) : CamSdkErrNotLoaded; }
    CamSdkError GetImageInfo(CamSdkRef image, uint32_t source, CamSdkImageInfo* info) const { return m_getImageInfo ? m_getImageInfo(image, source, info) : CamSdkErrNotLoaded; }
    CamSdkError GetImage(CamSdkRef image, uint32_t source, uint32_t targetType, CamSdkRect rect, CamSdkSize size, CamSdkRef stream) const { return m_getImage ? m_getImage(image, source, targetType, rect, size, stream) : CamSdkErrNotLoaded; }
    CamSdkError SaveImage(CamSdkRef image, uint32_t targetType, CamSdkSaveImageSettings settings, CamSdkRef stream) const { return m_saveImage ? m_saveImage(image, targetType, settings, stream) : CamSdkErrNotLoaded; }
    CamSdkError CreateEvfImageRef(CamSdkRef stream, CamSdkRef* evfImage) const { return m_createEvfImageRef ? m_createEvfImageRef(stream, evfImage) : CamSdkErrNotLoaded; }
    CamSdkError DownloadEvfImage(CamSdkRef camera, CamSdkRef evfImage) const { return m_downloadEvfImage ? m_downloadEvfImage(camera, evfImage) : CamSdkErrNotLoaded; }
    // context comes back unchanged in each callback; InstallSdkHandlers passes the controller. A
    // null handler with a null context takes the registration away, as RemoveSdkHandlers does.
    CamSdkError SetPropertyEventHandler(CamSdkRef camera, uint32_t eventClass, CamSdkPropertyEventHandler handler, void* context) const { return m_setPropertyEventHandler ? m_setPropertyEventHandler(camera, eventClass, handler, context) : CamSdkErrNotLoaded; }
    CamSdkError SetObjectEventHandler(CamSdkRef camera, uint32_t eventClass, CamSdkObjectEventHandler handler, void* context) const { return m_setObjectEventHandler ? m_setObjectEventHandler(camera, eventClass, handler, context) : CamSdkErrNotLoaded; }
    CamSdkError SetCameraStateEventHandler(CamSdkRef camera, uint32_t eventClass, CamSdkStateEventHandler handler, void* context) const { return m_setCameraStateEventHandler ? m_setCameraStateEventHandler(camera, eventClass, handler, context) : CamSdkErrNotLoaded; }

private:
    // Private so that Instance holds the only object.
    CameraSdk();
    CameraSdk(const CameraSdk&) = delete;
    CameraSdk& operator=(const CameraSdk&) = delete;
    // Defined in CameraSdk.cpp, so it can be instantiated only there.
    template <typename Fn> void Bind(Fn& function, WORD ordinal);

    // Not freed by a destructor: the pointers below lead into this module and would dangle once it
    // was unloaded.
    HMODULE m_module = nullptr;
    // The null initializers matter: the constructor returns early when the DLL does not load, and
    // the wrappers then read these pointers as they stand.
    CamSdkInitializeFn m_initialize = nullptr;
    CamSdkTerminateFn m_terminate = nullptr;
    CamSdkReleaseFn m_release = nullptr;
    CamSdkGetChildCountFn m_getChildCount = nullptr;
    CamSdkGetChildAtIndexFn m_getChildAtIndex = nullptr;
    CamSdkGetPropertySizeFn m_getPropertySize = nullptr;
    CamSdkGetPropertyDataFn m_getPropertyData = nullptr;
    CamSdkSetPropertyDataFn m_setPropertyData = nullptr;
    CamSdkGetPropertyDescFn m_getPropertyDesc = nullptr;
    CamSdkGetCameraListFn m_getCameraList = nullptr;
    CamSdkGetDeviceInfoFn m_getDeviceInfo = nullptr;
    CamSdkOpenSessionFn m_openSession = nullptr;
    CamSdkCloseSessionFn m_closeSession = nullptr;
    CamSdkSendCommandFn m_sendCommand = nullptr;
    CamSdkSendStatusCommandFn m_sendStatusCommand = nullptr;
    CamSdkSetCapacityFn m_setCapacity = nullptr;
    CamSdkGetVolumeInfoFn m_getVolumeInfo = nullptr;
    CamSdkGetDirectoryItemInfoFn m_getDirectoryItemInfo = nullptr;
    CamSdkDeleteDirectoryItemFn m_deleteDirectoryItem = nullptr;
    CamSdkDownloadFn m_download = nullptr;
    CamSdkDownloadCompleteFn m_downloadComplete = nullptr;
    CamSdkCreateFileStreamFn m_createFileStream = nullptr;
    CamSdkCreateMemoryStreamFn m_createMemoryStream = nullptr;
    CamSdkCreateMemoryStreamFromPointerFn m_createMemoryStreamFromPointer = nullptr;
    CamSdkGetPointerFn m_getPointer = nullptr;
    CamSdkGetLengthFn m_getLength = nullptr;
    CamSdkSetProgressCallbackFn m_setProgressCallback = nullptr;
    CamSdkCreateImageRefFn m_createImageRef = nullptr;
    CamSdkGetImageInfoFn m_getImageInfo = nullptr;
    CamSdkGetImageFn m_getImage = nullptr;
    CamSdkSaveImageFn m_saveImage = nullptr;
    CamSdkCreateEvfImageRefFn m_createEvfImageRef = nullptr;
    CamSdkDownloadEvfImageFn m_downloadEvfImage = nullptr;
    CamSdkSetPropertyEventHandlerFn m_setPropertyEventHandler = nullptr;
    CamSdkSetObjectEventHandlerFn m_setObjectEventHandler = nullptr;
    CamSdkSetCameraStateEventHandlerFn m_setCameraStateEventHandler = nullptr;
};
