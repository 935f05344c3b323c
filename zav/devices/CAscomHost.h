#pragma once
// What the telescope panel and its three device controllers need of the main view: the camera log,
// the two stores, the settings, the telescope tab's caption, the focuser's temperature hand-over and
// the view commands behind four of the panel's buttons. The view implements it; tests use a fake that
// records the calls.
#include "CAppSettings.h"
#include "CLogSink.h"

#include <windows.h>

class CConfiguration;
class CLayoutTable;
class CRoundButtonLook;

class CAscomHost : public CLogSink {
public:
    // The program-wide settings (the application object's fields).
    virtual CAppSettings& Settings() = 0;
    // The profile values, after a setting of the panel changed.
    virtual void SaveProfileSettings() = 0;
    // The whole configuration file, after a profile of the focuser changed.
    virtual void SaveConfiguration() = 0;
    virtual CConfiguration& Configuration() = 0;
    // "Telescope #" while any device is connected, "Telescope" otherwise.
    virtual void SetTelescopeTabCaption(const char* caption) = 0;
    // The focuser connected or disconnected; `hasTemperature`: it answers Temperature.
    virtual void OnFocuserConnection(bool hasTemperature) = 0;
    // The application's sound switch (off from start-up); sounds themselves go through the UI kit.
    virtual bool SoundsOn() = 0;
    // The configured dither distance (the guide settings' dither value).
    virtual int DitherDistance() = 0;
    // The camera instance number and the guide settings that name the Guide button.
    virtual int Instance() = 0;
    virtual int GuideProgram() = 0;
    virtual int AutoCancel() = 0;
    virtual int AutoDither() = 0;
    // The view's commands behind the Objects and Guide buttons.
    virtual void OnObjectBrowser() = 0;
    virtual void OnGuide() = 0;
    // The drift-alignment openers: opens or closes the automatic or the manual DARV panel.
    virtual void ToggleDarvPanel(bool manual) = 0;
    // The view's layout table, in whose slots 93 to 168, 218 and 219 the panel places its controls.
    virtual CLayoutTable& Layout() = 0;
    // The tooltip text of a text slot (empty when it has none).
    virtual CString ToolTipText(int slot) = 0;
    // The application's shared round-button look 0, 1 or 2.
    virtual CRoundButtonLook& SharedButtonLook(int index) = 0;
    // Brings the main window to the front after a chooser (a modal window of another program) closed.
    virtual void ActivateMainWindow() = 0;

protected:
    ~CAscomHost() override = default;
};
