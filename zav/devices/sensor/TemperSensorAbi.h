#pragma once
// The binary interface of the two USB climate-sensor libraries as ZAV uses them, in the names they
// export. ZAV binds them by name at run time (CTemper); the stand-ins in sim/temper export the same
// names with these types, so the two sides cannot drift apart. Every export uses the Windows calling
// convention (stdcall on i686) and is exported undecorated.
#include <windows.h>

// "RDingUSB.dll": a HID channel to the sensor; reports of 9 bytes (report id 0 and 8 bytes).
// OpenUSBDevice returns a device handle, or -1 when no device with these ids is attached.
typedef int(WINAPI* TemperOpenUSBDeviceFn)(int vendorId, int productId);
typedef void(WINAPI* TemperCloseUSBDeviceFn)(int device);
// The length in bytes of an output (write) or input (read) report of the device.
typedef int(WINAPI* TemperReportLengthFn)(int device);
typedef BOOL(WINAPI* TemperWriteUSBFn)(int device, const unsigned char* report, DWORD length, DWORD* written);
typedef BOOL(WINAPI* TemperReadUSBFn)(int device, unsigned char* reply, DWORD length, DWORD* read);

// "HidFTDll.dll": the library reads the sensor itself.
typedef int(WINAPI* TemperDetectDeviceFn)(LONG_PTR reserved);
typedef void(WINAPI* TemperSetCurrentDevFn)(int index);
typedef void(WINAPI* TemperInitConfigFn)(BOOL humidity);
// Degrees C; a value of -100 or less says that the sensor is a temperature and humidity model.
typedef double(WINAPI* TemperReadTempFn)(BOOL humidity);
typedef void(WINAPI* TemperReadHumFn)(double* temperature, double* humidity);
typedef void(WINAPI* TemperCloseDeviceFn)();

constexpr int kTemperVendorId = 0x0C45;
constexpr int kTemperProductId = 0x7402;
constexpr int kTemperReportSize = 9;
