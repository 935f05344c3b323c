#pragma once
// What the local API server needs of the program around it: the window that receives its socket
// notifications, the log, the last stored frame, the built-in plans that a capture request fills, and
// the plan start. The main view implements it; tests use a fake.
#include "CPlan.h"
#include "CPlanCCD.h"
#include "CString.h"

#include <windows.h>

class CApiServerHost {
public:
    virtual ~CApiServerHost() = default;

    // The window that gets WM_ZAV_API_SOCKET; its owner forwards it to CApiServer::OnSocketNotify.
    virtual HWND NotifyWindow() const = 0;
    // The camera log: message and level (1 error, 2 operation, 7 file only).
    virtual void Log(const CString& message, int level) = 0;

    // 0 DSLR, 1 CCD, anything else: no camera kind chosen.
    virtual int CameraKind() const = 0;
    // A camera is connected and has reported what a capture reads (a DSLR does so a while after its
    // connect): only then is the server idle rather than without a camera.
    virtual bool HasReadyCamera() const = 0;
    // The full path of the last stored frame of the camera kind (the CCD's last FITS file, the DSLR's
    // last downloaded file); empty when there is none. Clearing empties it.
    virtual CString LastFile() const = 0;
    virtual void ClearLastFile() = 0;

    // The built-in one-step plans of a capture request ("Sys:AstroTortilla", "Sys:AstroTortillaCCD").
    virtual CPlan& ApiPlan() = 0;
    virtual CPlanCCD& ApiPlanCCD() = 0;
    // The ISO of a DSLR capture: the API ISO setting when it is not 0, else the highest ISO the camera
    // panel offers.
    virtual int ApiIso() const = 0;

    // The plan runner is busy, or a start is on its way to it (its boxes, its delay); the can-start
    // check of the camera kind passes (it reports why not).
    virtual bool RunnerBusy() const = 0;
    virtual bool CanStartPlan() = 0;
    // The plan start command. The runner's start runs the built-in plan while CApiServer::IsApiStart()
    // holds and clears that flag (CApiServer::ClearApiStart) when it takes it; a start that waits for
    // the plan delay leaves it set until then, and one cancelled meanwhile clears it.
    virtual void StartPlan() = 0;
};
