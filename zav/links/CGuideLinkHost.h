#pragma once
// What the guiding link needs of the program around it: the window that receives its socket
// notifications and timers, the log, the configuration, the plan runner's state and steps, and the
// devices that ZAV's own dithering reads and moves. The main view implements it; tests use a fake.
#include "CConfiguration.h"
#include "CString.h"

#include <windows.h>

class CGuideLinkHost {
public:
    virtual ~CGuideLinkHost() = default;

    // The window that gets WM_ZAV_PHD_SOCKET and whose timers the link starts; its owner forwards the
    // notifications to CGuideLink::OnSocketNotify and the link's timer ids to CGuideLink::OnTimer.
    virtual HWND NotifyWindow() const = 0;
    virtual void StartTimer(UINT id, UINT milliseconds) = 0;
    virtual void StopTimer(UINT id) = 0;
    // The camera log: message and level (1 error, 2 operation, 7 file only, 8 warning).
    virtual void Log(const CString& message, int level) = 0;

    virtual const CConfiguration& Configuration() const = 0;
    // The number of this ZAV instance (1 for the first).
    virtual int InstanceNumber() const = 0;
    // 0 DSLR, 1 CCD, anything else: no camera kind chosen.
    virtual int CameraKind() const = 0;

    // The plan runner: busy, its state (5 a DSLR exposure in progress, 19 waiting for the dither), the
    // type of the running DSLR plan (1 light; 0 when none), and a step with an event (the DSLR step
    // machine, which hands the event to the CCD one for a CCD).
    virtual bool RunnerBusy() const = 0;
    virtual int RunnerState() const = 0;
    virtual int RunningPlanType() const = 0;
    virtual void StepRunner(int event) = 0;
    // Marks the running DSLR exposure as aborted: its frame is stored as incomplete. The stopped flag
    // that does it is cleared again when the next exposure starts, unless the user asked for a Stop.
    virtual void MarkExposureAborted() = 0;

    // ZAV's own dithering: the telescope panel's connection, the tools tab's focal length text, the
    // chosen camera model's sensor width (false when no model is chosen), the CCD pixel size and size
    // texts ("3000x2000"), and the mount's moves (a random dither of the image scale in arc-seconds per
    // pixel, and stopping a slew that still runs).
    virtual bool TelescopeConnected() const = 0;
    virtual CString FocalLengthText() const = 0;
    virtual bool CameraModelSensor(double& widthMm, int& widthPixels) const = 0;
    virtual CString CcdPixelSizeText() const = 0;
    virtual CString CcdSizeText() const = 0;
    virtual void DitherMount(float arcSecondsPerPixel) = 0;
    virtual void StopMountSlew() = 0;

    // The Guide button brought the guiding program's window to the front: ZAV's main window is
    // minimised to make room.
    virtual void MinimizeMainWindow() = 0;
};
