#pragma once
// What the plan runner needs of the rest of the program: the main view (its window, timers, log,
// settings, API and dither state, built-in plans and plan rows), the DSLR panel's choices, the
// connected camera and the shutter triggers. The view implements it; tests implement it with fakes.
// Every call comes from the user-interface thread. The CCD step machine's needs (ICcdStepHost) are part
// of it: the runner owns that machine and hands it its own host.
#include "CString.h"
#include "ICcdStepHost.h"

#include <windows.h>

#include <cstdint>
#include <ctime>

class CAppSettings;
class CameraModel;
class CPlan;

// The processor-generation flags of the connected body (CameraController): first, second, fourth or
// newer generation. All clear for a third-generation body or when none is connected.
struct CameraGeneration {
    bool digic1 = false;
    bool digic2 = false;
    bool digic4OrNewer = false;
};

// The shutter triggers the program drives itself: a serial port's RTS line, the audio signal and the
// USB shutter-release cable. The runner decides when; these do the port work.
class IShutterTriggers {
public:
    // Serial port n (1 and up): raise the shutter line for `ms`, then close the port.
    virtual void SerialPulse(int port, DWORD ms) = 0;
    // Opens port n with the shutter line raised and keeps it open; false when it cannot be opened.
    virtual bool SerialOpenRaised(int port) = 0;
    // Drops the line of the port kept open and closes it.
    virtual void SerialDropAndClose() = 0;
    virtual void AudioPulse() = 0;          // a two-second signal
    virtual void StartAudioTrigger() = 0;   // the looping signal
    virtual void StopAudioTrigger() = 0;
    // USB cable: kind 0 "DSUSB", 1 "DSUSB2".
    virtual bool CableHasKind() = 0;
    virtual bool CableOpen(int kind) = 0;
    virtual void CablePulse() = 0;
    virtual void CablePress() = 0;
    virtual void CableRelease() = 0;
    virtual void CableConnect() = 0;
    virtual void CableReopen() = 0;

protected:
    ~IShutterTriggers() = default;
};

class IPlanRunnerHost : public ICcdStepHost {
public:
    virtual void Log(const CString& text, int level) = 0;
    // Fires an action string at the camera controller; a value argument is read at once.
    virtual void FireAction(const char* action, void* arg) = 0;
    virtual HWND ViewWindow() = 0;
    virtual void SetViewTimer(UINT_PTR id, UINT ms) = 0;
    virtual void KillViewTimer(UINT_PTR id) = 0;
    // SkinMessageBox: style 0 OK only, 1 OK and Cancel; true when closed with OK.
    virtual bool SkinMessageBox(const char* caption, const char* text, int style) = 0;
    virtual void Sleep(DWORD ms) = 0;
    virtual time_t Now() = 0;

    virtual const CAppSettings& Settings() = 0;
    // The connected DSLR's model, or null.
    virtual CameraModel* Camera() = 0;
    virtual CameraGeneration Generation() = 0;
    virtual bool CameraConnected() = 0;
    // The connected camera has reported the settings a start reads (its lists and current values).
    virtual bool CameraReady() = 0;
    // The live-view column of the connected body's camera-model table row.
    virtual bool CameraHasLiveView() = 0;
    // The AE mode (property 0x436) read straight from the SDK, outside the command queue.
    virtual uint32_t ReadAEModeDirect() = 0;

    // The DSLR panel: the selected plan (null when none), the anti-vibration seconds and the
    // long-exposure control (0 the camera, n > 0 serial port n, -1 DSUSB, -2 DSUSB2, -3 audio).
    virtual CPlan* SelectedPlan() = 0;
    virtual int AntiVibrationSeconds() = 0;
    virtual int LongExposureChoice() = 0;

    // The view's state.
    virtual int DitherState() = 0;
    virtual int ApiState() = 0;
    virtual void SetApiState(int state) = 0;
    // Whether the API client asked for this start; the request is consumed.
    virtual bool TakeApiStart() = 0;
    virtual CPlan& AstroTortillaPlan() = 0;
    virtual CPlan& BulbShootPlan() = 0;
    virtual int ImageDst() = 0;
    virtual int ImagePreview() = 0;
    // The USB climate sensor's last temperature and unit text ("°C"/"°F"); false without a sensor.
    virtual bool SensorTemperature(double& value, CString& unit) = 0;

    // The view's operations.
    virtual void RestartPlan() = 0;
    virtual void SelectCurrentPlanRow() = 0;
    virtual void RedrawCurrentPlanRow() = 0;
    virtual void StartDither() = 0;
    virtual IShutterTriggers& Triggers() = 0;

protected:
    ~IPlanRunnerHost() = default;
};
