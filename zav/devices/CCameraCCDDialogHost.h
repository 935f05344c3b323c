#pragma once
// What the CCD camera panel needs of the main view besides what both camera panels need (the layout
// table, tooltip texts and the plan runner's running step): the settings and the two stores, the CCD
// camera controller, the commands its buttons forward and the DSLR panel's twin fields. The view
// implements it; tests use a fake that records the calls.
#include "CAppSettings.h"
#include "CCameraPanelHost.h"
#include "CString.h"

#include <windows.h>

class CCameraCCD;

class CCameraCCDDialogHost : public CCameraPanelHost {
public:
    virtual CAppSettings& Settings() = 0;
    virtual void SaveConfiguration() = 0;
    virtual void SaveProfileSettings() = 0;

    // The controller (null before the first connect) and the view's CCD-connected flag.
    virtual CCameraCCD* CcdCamera() = 0;
    virtual bool CcdConnected() = 0;

    // The view's commands behind the panel's buttons and the drop-downs the panel does not handle.
    virtual void OnConnectCamera() = 0;
    virtual void OnStartPlan() = 0;
    virtual void OnStop() = 0;
    virtual void OnPlansEditor() = 0;
    virtual LRESULT OnDropListSelect(UINT id, int index) = 0;
    // The driver settings open (true: the warning box, then the driver's own setup dialog) and close
    // (false): in between, nothing may free the controller or start an exposure on it.
    virtual void OnDriverSettingsOpen(bool open) = 0;
    // The view's preview mode (0 on, 1 off, 2 on 1:1, 3 on 1:1 with scrolling); the status strip
    // is expanded unless the mode is 1.
    virtual int PreviewModeSetting() = 0;
    virtual void SetPreviewMode(int mode) = 0;

    // The DSLR panel's object-name and bulb-seconds fields, kept equal to the CCD panel's.
    virtual void SetDslrObjectName(const CString& text) = 0;
    virtual void SetDslrBulbSeconds(const CString& text) = 0;

protected:
    ~CCameraCCDDialogHost() = default;
};
