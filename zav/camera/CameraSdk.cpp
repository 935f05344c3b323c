/*
 * Loads EDSDK.dll once and fills one function pointer per SDK operation by ordinal. The first call
 * of Instance runs the constructor, which does the loading and binding; later calls only return
 * the same object. Failures are not reported here: a pointer that could not be resolved stays
 * null, and the inline wrappers in CameraSdk.h turn that into an error code.
 */
#include "CameraSdk.h"

CameraSdk& CameraSdk::Instance()
{
    // Loaded on first use and kept for the life of the process, like a statically imported DLL.
    static CameraSdk sdk;
    return sdk;
}

// MAKEINTRESOURCEA passes the ordinal as a pointer whose high part is zero, which is how
// GetProcAddress tells it from a name. An ordinal the DLL lacks gives null.
template <typename Fn> void CameraSdk::Bind(Fn& function, WORD ordinal)
{
    // GetProcAddress returns a generic pointer; the type comes from the shared header.
    function = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m_module, MAKEINTRESOURCEA(ordinal))));
}

CameraSdk::CameraSdk()
{
    m_module = LoadLibraryA("EDSDK.dll");
    // Without the module no Bind runs, so the null initializers stand.
    if (!m_module)
        return;
    // Each pointer must go with its own ordinal: Bind casts to whatever type the member has, so
    // the compiler cannot catch a swapped pair.
    Bind(m_initialize, CamSdkOrd_Initialize);
    Bind(m_terminate, CamSdkOrd_Terminate);
    Bind(m_release, CamSdkOrd_Release);
    Bind(m_getChildCount, CamSdkOrd_GetChildCount);
    Bind(m_getChildAtIndex, CamSdkOrd_GetChildAtIndex);
    Bind(m_getPropertySize, CamSdkOrd_GetPropertySize);
    Bind(m_getPropertyData, CamSdkOrd_GetPropertyData);
    Bind(m_setPropertyData, CamSdkOrd_SetPropertyData);
    Bind(m_getPropertyDesc, CamSdkOrd_GetPropertyDesc);
    Bind(m_getCameraList, CamSdkOrd_GetCameraList);
    Bind(m_getDeviceInfo, CamSdkOrd_GetDeviceInfo);
    Bind(m_openSession, CamSdkOrd_OpenSession);
    Bind(m_closeSession, CamSdkOrd_CloseSession);
    Bind(m_sendCommand, CamSdkOrd_SendCommand);
    Bind(m_sendStatusCommand, CamSdkOrd_SendStatusCommand);
    Bind(m_setCapacity, CamSdkOrd_SetCapacity);
    Bind(m_getVolumeInfo, CamSdkOrd_GetVolumeInfo);
    Bind(m_getDirectoryItemInfo, CamSdkOrd_GetDirectoryItemInfo);
    Bind(m_deleteDirectoryItem, CamSdkOrd_DeleteDirectoryItem);
    Bind(m_download, CamSdkOrd_Download);
    Bind(m_downloadComplete, CamSdkOrd_DownloadComplete);
    Bind(m_createFileStream, CamSdkOrd_CreateFileStream);
    Bind(m_createMemoryStream, CamSdkOrd_CreateMemoryStream);
    Bind(m_createMemoryStreamFromPointer, CamSdkOrd_CreateMemoryStreamFromPointer);
    Bind(m_getPointer, CamSdkOrd_GetPointer);
    Bind(m_getLength, CamSdkOrd_GetLength);
    Bind(m_setProgressCallback, CamSdkOrd_SetProgressCallback);
    Bind(m_createImageRef, CamSdkOrd_CreateImageRef);
    Bind(m_getImageInfo, CamSdkOrd_GetImageInfo);
    Bind(m_getImage, CamSdkOrd_GetImage);
    Bind(m_saveImage, CamSdkOrd_SaveImage);
    Bind(m_createEvfImageRef, CamSdkOrd_CreateEvfImageRef);
    Bind(m_downloadEvfImage, CamSdkOrd_DownloadEvfImage);
    Bind(m_setPropertyEventHandler, CamSdkOrd_SetPropertyEventHandler);
    Bind(m_setObjectEventHandler, CamSdkOrd_SetObjectEventHandler);
    Bind(m_setCameraStateEventHandler, CamSdkOrd_SetCameraStateEventHandler);
}
