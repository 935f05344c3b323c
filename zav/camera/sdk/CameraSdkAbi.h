#pragma once
// The binary interface of the camera maker's SDK (EDSDK.dll) as ZAV uses it, in our own names.
//
// ZAV's binding (CameraSdk) and the simulated SDK in sim/edsdk both include this one header, so the
// record layouts, the calling conventions and the ordinals cannot drift apart. What binds towards the
// real SDK is only what the DLL's callers see: the ordinal of each operation, the order and size of its
// arguments, the record layouts below and the result codes. Every operation and callback uses the
// Windows calling convention (stdcall on i686) and returns a 32-bit result code.
#include <windows.h>
#include <cstdint>

typedef uint32_t CamSdkError;
// An opaque reference to an SDK object (camera list, camera, volume, directory item, stream, image,
// live-view image). Released with CamSdkOrdinal::Release.
typedef struct CamSdkObject* CamSdkRef;

// Ordinals under which EDSDK.dll exports its operations (it exports them by ordinal only).
enum CamSdkOrdinal : WORD {
    CamSdkOrd_Initialize = 1,
    CamSdkOrd_Terminate = 2,
    CamSdkOrd_Release = 4,
    CamSdkOrd_GetChildCount = 5,
    CamSdkOrd_GetChildAtIndex = 6,
    CamSdkOrd_GetPropertySize = 8,
    CamSdkOrd_GetPropertyData = 9,
    CamSdkOrd_SetPropertyData = 10,
    CamSdkOrd_GetPropertyDesc = 11,
    CamSdkOrd_GetCameraList = 12,
    CamSdkOrd_GetDeviceInfo = 13,
    CamSdkOrd_OpenSession = 14,
    CamSdkOrd_CloseSession = 15,
    CamSdkOrd_SendCommand = 16,
    CamSdkOrd_SendStatusCommand = 17,
    CamSdkOrd_SetCapacity = 18,
    CamSdkOrd_GetVolumeInfo = 19,
    CamSdkOrd_GetDirectoryItemInfo = 21,
    CamSdkOrd_DeleteDirectoryItem = 22,
    CamSdkOrd_Download = 23,
    CamSdkOrd_DownloadComplete = 25,
    CamSdkOrd_CreateFileStream = 29,
    CamSdkOrd_CreateMemoryStream = 30,
    CamSdkOrd_CreateMemoryStreamFromPointer = 32,
    CamSdkOrd_GetPointer = 33,
    CamSdkOrd_GetLength = 38,
    CamSdkOrd_SetProgressCallback = 40,
    CamSdkOrd_CreateImageRef = 41,
    CamSdkOrd_GetImageInfo = 42,
    CamSdkOrd_GetImage = 43,
    CamSdkOrd_SaveImage = 44,
    CamSdkOrd_CreateEvfImageRef = 47,
    CamSdkOrd_DownloadEvfImage = 48,
    CamSdkOrd_SetPropertyEventHandler = 50,
    CamSdkOrd_SetObjectEventHandler = 51,
    CamSdkOrd_SetCameraStateEventHandler = 52,
};

// Result codes. The first three are the ones callers rely on; the others are ours.
enum : CamSdkError {
    CamSdkOk = 0,
    CamSdkErrBusy = 0x81,
    CamSdkErrEvfNotReady = 0xA102,
    CamSdkErrBulbStarted = 0xAD19,      // answer of some bodies to a bulb start: the shutter is open
    CamSdkErrMirrorUp = 0x8D03,         // mirror lock-up problem a body may report on release
    CamSdkErrNoChildren = 64,           // a volume without items
    CamSdkErrNoCamera = 0x80,           // ZAV's own code for "no camera found"
    CamSdkErrNotSupported = 7,
    CamSdkErrInvalidParameter = 0x60,
    CamSdkErrInvalidHandle = 0x61,
    CamSdkErrOutOfRange = 0x62,
    CamSdkErrNoSession = 0xC1,
    CamSdkErrNotLoaded = 0xFFFF0001,    // ZAV's binding could not load EDSDK.dll or an ordinal
};

// Property ids.
enum : uint32_t {
    CamProp_ProductName = 2,
    CamProp_DateTime = 6,
    CamProp_BatteryLevel = 8,
    CamProp_CustomFunction = 9,
    CamProp_SaveTo = 0xB,
    CamProp_CurrentStorage = 12,
    CamProp_ImageQuality = 0x100,
    CamProp_FocusInfo = 0x104,
    CamProp_WhiteBalance = 0x106,
    CamProp_DriveMode = 0x401,
    CamProp_ISOSpeed = 0x402,
    CamProp_MeteringMode = 0x403,
    CamProp_AFMode = 0x404,
    CamProp_Av = 0x405,
    CamProp_Tv = 0x406,
    CamProp_ExposureCompensation = 0x407,
    CamProp_AEMode = 0x436,
    CamProp_EvfOutputDevice = 0x500,
    CamProp_EvfMode = 0x501,
    CamProp_EvfDepthOfFieldPreview = 0x504,
    CamProp_EvfZoom = 0x507,
    CamProp_EvfZoomPosition = 0x508,
    CamProp_EvfImagePosition = 0x50B,
    CamProp_EvfAFMode = 0x50E,
    CamProp_Record = 0x510,
    CamProp_EvfCoordinateSystem = 0x540,
    CamProp_EvfZoomRect = 0x541,
    CamProp_BodyFirmwareInfo = 0x1000001,
    CamProp_ShutterCounter = 0x1000022,
    CamProp_AEModeMovie = 0x1000425,
    CamProp_EvfViewType = 0x1000513,
    CamProp_SessionSetup = 0x01000000,
    CamProp_AllMain = 0xFFFF,           // ZAV's own: "the seven main properties"
};

// Data types reported by GetPropertySize. Only the focus-information number is the SDK's own.
enum : uint32_t {
    CamType_Unknown = 0,
    CamType_String = 2,
    CamType_Int32 = 8,
    CamType_UInt32 = 9,
    CamType_Time = 20,
    CamType_Point = 21,
    CamType_Rect = 22,
    CamType_Size = 23,
    CamType_FocusInfo = 101,
};

// Camera commands (SendCommand) and status commands (SendStatusCommand).
enum : uint32_t {
    CamCmd_TakePicture = 0,
    CamCmd_ExtendShutDownTimer = 1,
    CamCmd_BulbStart = 2,
    CamCmd_BulbEnd = 3,
    CamCmd_PressShutterButton = 4,
    CamCmd_DoEvfAf = 0x102,
    CamCmd_DriveLensEvf = 0x103,
    CamCmd_ResetMirrorLockUp = 0x105,
    CamCmd_MovieSelectSwOn = 0x107,
    CamCmd_MovieSelectSwOff = 0x108,

    CamButton_Off = 0,
    CamButton_Halfway = 1,
    CamButton_CompletelyNonAf = 0x10003,

    CamStatus_UiLock = 0,
    CamStatus_UiUnlock = 1,
};

// Event classes (for registration) and events.
enum : uint32_t {
    CamEvt_PropertyAll = 0x100,
    CamEvt_PropertyChanged = 0x101,
    CamEvt_PropertyDescChanged = 0x102,
    CamEvt_ObjectAll = 0x200,
    CamEvt_DirItemCreated = 0x204,
    CamEvt_DirItemRequestTransfer = 0x208,
    CamEvt_DirItemRequestTransferDt = 0x209,
    CamEvt_StateAll = 0x300,
    CamEvt_Shutdown = 0x301,
    CamEvt_WillSoonShutDown = 0x303,
    CamEvt_BulbExposureTime = 0x310,
};

// Values of the live-view output device property (bits) and the save-to property.
enum : uint32_t {
    CamEvfOutput_Camera = 1,
    CamEvfOutput_Pc = 2,
    CamSaveTo_Camera = 1,
    CamSaveTo_Host = 2,
    CamSaveTo_Both = 3,
};

// Stream dispositions and access, image sources and types, progress option.
enum : uint32_t {
    CamFile_CreateAlways = 1,
    CamFile_OpenExisting = 3,
    CamAccess_Read = 0,
    CamAccess_Write = 1,
    CamAccess_ReadWrite = 2,
    CamImageSrc_Thumbnail = 3,
    CamImageSrc_FullView = 4,
    CamTarget_Rgb = 9,
    CamTarget_Tiff16 = 7,
    CamProgress_Periodically = 2,
};

#pragma pack(push, 4)

struct CamSdkDeviceInfo {
    char portName[256];
    char description[256];
    uint32_t subType;       // 0 legacy body, 1 newer body
    uint32_t reserved;
};
static_assert(sizeof(CamSdkDeviceInfo) == 520);

struct CamSdkPropertyDesc {
    int32_t form;
    int32_t access;
    int32_t numElements;
    int32_t elements[128];
};
static_assert(sizeof(CamSdkPropertyDesc) == 524);

struct CamSdkTime {
    uint32_t year, month, day, hour, minute, second, milliseconds;
};
static_assert(sizeof(CamSdkTime) == 28);

struct CamSdkPoint {
    int32_t x, y;
};
static_assert(sizeof(CamSdkPoint) == 8);

struct CamSdkSize {
    int32_t width, height;
};
static_assert(sizeof(CamSdkSize) == 8);

struct CamSdkRect {
    CamSdkPoint point;
    CamSdkSize size;
};
static_assert(sizeof(CamSdkRect) == 16);

struct CamSdkCapacity {
    int32_t numberOfFreeClusters;
    int32_t bytesPerSector;
    int32_t reset;
};
static_assert(sizeof(CamSdkCapacity) == 12);

struct CamSdkVolumeInfo {
    uint32_t storageType;
    uint32_t access;
    uint64_t maxCapacity;
    uint64_t freeSpaceInBytes;
    char volumeLabel[256];
};
static_assert(sizeof(CamSdkVolumeInfo) == 280);

struct CamSdkDirItemInfo {
    uint32_t size;
    uint32_t isFolder;
    uint32_t groupId;
    uint32_t option;
    char fileName[256];
    uint32_t format;
    uint32_t dateTime;
};
static_assert(sizeof(CamSdkDirItemInfo) == 280);

struct CamSdkFocusPoint {
    uint32_t valid;
    uint32_t selected;
    uint32_t justFocus;
    CamSdkRect rect;
    uint32_t reserved;
};
static_assert(sizeof(CamSdkFocusPoint) == 32);

struct CamSdkFocusInfo {
    CamSdkRect imageRect;
    uint32_t pointNumber;
    CamSdkFocusPoint focusPoint[128];
    uint32_t executeMode;
};
static_assert(sizeof(CamSdkFocusInfo) == 4120);

struct CamSdkImageInfo {
    uint32_t width;
    uint32_t height;
    uint32_t numOfComponents;
    uint32_t componentDepth;
    CamSdkRect effectiveRect;
    uint32_t reserved1;
    uint32_t reserved2;
};
static_assert(sizeof(CamSdkImageInfo) == 40);

struct CamSdkSaveImageSettings {
    uint32_t jpegQuality;
    CamSdkRef iccProfileStream;     // null: no colour profile
    uint32_t reserved;
};
static_assert(sizeof(CamSdkSaveImageSettings) == 8 + sizeof(void*));

#pragma pack(pop)

// Callbacks the SDK calls. Each returns a result code (ZAV always answers 0).
typedef CamSdkError (WINAPI* CamSdkPropertyEventHandler)(uint32_t event, uint32_t propertyId, uint32_t param,
                                                          void* context);
typedef CamSdkError (WINAPI* CamSdkObjectEventHandler)(uint32_t event, CamSdkRef object, void* context);
typedef CamSdkError (WINAPI* CamSdkStateEventHandler)(uint32_t event, uint32_t param, void* context);
typedef CamSdkError (WINAPI* CamSdkProgressCallback)(uint32_t percent, void* context, BOOL* cancel);

// The operations, one function type each, in ordinal order.
typedef CamSdkError (WINAPI* CamSdkInitializeFn)();
typedef CamSdkError (WINAPI* CamSdkTerminateFn)();
typedef uint32_t (WINAPI* CamSdkReleaseFn)(CamSdkRef ref);
typedef CamSdkError (WINAPI* CamSdkGetChildCountFn)(CamSdkRef ref, uint32_t* count);
typedef CamSdkError (WINAPI* CamSdkGetChildAtIndexFn)(CamSdkRef ref, int32_t index, CamSdkRef* child);
typedef CamSdkError (WINAPI* CamSdkGetPropertySizeFn)(CamSdkRef ref, uint32_t propertyId, int32_t param,
                                                      uint32_t* dataType, uint32_t* size);
typedef CamSdkError (WINAPI* CamSdkGetPropertyDataFn)(CamSdkRef ref, uint32_t propertyId, int32_t param,
                                                      uint32_t size, void* data);
typedef CamSdkError (WINAPI* CamSdkSetPropertyDataFn)(CamSdkRef ref, uint32_t propertyId, int32_t param,
                                                      uint32_t size, const void* data);
typedef CamSdkError (WINAPI* CamSdkGetPropertyDescFn)(CamSdkRef ref, uint32_t propertyId, CamSdkPropertyDesc* desc);
typedef CamSdkError (WINAPI* CamSdkGetCameraListFn)(CamSdkRef* list);
typedef CamSdkError (WINAPI* CamSdkGetDeviceInfoFn)(CamSdkRef camera, CamSdkDeviceInfo* info);
typedef CamSdkError (WINAPI* CamSdkOpenSessionFn)(CamSdkRef camera);
typedef CamSdkError (WINAPI* CamSdkCloseSessionFn)(CamSdkRef camera);
typedef CamSdkError (WINAPI* CamSdkSendCommandFn)(CamSdkRef camera, uint32_t command, int32_t param);
typedef CamSdkError (WINAPI* CamSdkSendStatusCommandFn)(CamSdkRef camera, uint32_t command, int32_t param);
typedef CamSdkError (WINAPI* CamSdkSetCapacityFn)(CamSdkRef camera, CamSdkCapacity capacity);
typedef CamSdkError (WINAPI* CamSdkGetVolumeInfoFn)(CamSdkRef volume, CamSdkVolumeInfo* info);
typedef CamSdkError (WINAPI* CamSdkGetDirectoryItemInfoFn)(CamSdkRef item, CamSdkDirItemInfo* info);
typedef CamSdkError (WINAPI* CamSdkDeleteDirectoryItemFn)(CamSdkRef item);
typedef CamSdkError (WINAPI* CamSdkDownloadFn)(CamSdkRef item, uint32_t size, CamSdkRef stream);
typedef CamSdkError (WINAPI* CamSdkDownloadCompleteFn)(CamSdkRef item);
typedef CamSdkError (WINAPI* CamSdkCreateFileStreamFn)(const char* path, uint32_t disposition, uint32_t access,
                                                       CamSdkRef* stream);
typedef CamSdkError (WINAPI* CamSdkCreateMemoryStreamFn)(uint64_t initialSize, CamSdkRef* stream);
typedef CamSdkError (WINAPI* CamSdkCreateMemoryStreamFromPointerFn)(void* buffer, uint64_t size, CamSdkRef* stream);
typedef CamSdkError (WINAPI* CamSdkGetPointerFn)(CamSdkRef stream, void** pointer);
typedef CamSdkError (WINAPI* CamSdkGetLengthFn)(CamSdkRef stream, uint64_t* length);
typedef CamSdkError (WINAPI* CamSdkSetProgressCallbackFn)(CamSdkRef ref, CamSdkProgressCallback callback,
                                                          uint32_t option, void* context);
typedef CamSdkError (WINAPI* CamSdkCreateImageRefFn)(CamSdkRef stream, CamSdkRef* image);
typedef CamSdkError (WINAPI* CamSdkGetImageInfoFn)(CamSdkRef image, uint32_t source, CamSdkImageInfo* info);
typedef CamSdkError (WINAPI* CamSdkGetImageFn)(CamSdkRef image, uint32_t source, uint32_t targetType,
                                               CamSdkRect rect, CamSdkSize size, CamSdkRef stream);
typedef CamSdkError (WINAPI* CamSdkSaveImageFn)(CamSdkRef image, uint32_t targetType,
                                                CamSdkSaveImageSettings settings, CamSdkRef stream);
typedef CamSdkError (WINAPI* CamSdkCreateEvfImageRefFn)(CamSdkRef stream, CamSdkRef* evfImage);
typedef CamSdkError (WINAPI* CamSdkDownloadEvfImageFn)(CamSdkRef camera, CamSdkRef evfImage);
typedef CamSdkError (WINAPI* CamSdkSetPropertyEventHandlerFn)(CamSdkRef camera, uint32_t eventClass,
                                                              CamSdkPropertyEventHandler handler, void* context);
typedef CamSdkError (WINAPI* CamSdkSetObjectEventHandlerFn)(CamSdkRef camera, uint32_t eventClass,
                                                            CamSdkObjectEventHandler handler, void* context);
typedef CamSdkError (WINAPI* CamSdkSetCameraStateEventHandlerFn)(CamSdkRef camera, uint32_t eventClass,
                                                                 CamSdkStateEventHandler handler, void* context);
