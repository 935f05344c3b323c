#pragma once
// What the climate sensor reader needs of the main view: the window its polling thread asks to redraw
// the status values, and the focuser's temperature when the focuser is the source. The view implements
// it; tests supply a fake.
#include <windows.h>

class CTemperHost {
public:
    virtual ~CTemperHost() = default;

    // The window that gets WM_TIMER 11008 after every reading. Called on the polling thread, so it
    // returns a value that stays fixed while the thread runs.
    virtual HWND StatusWindow() const = 0;
    // User-interface thread only: the telescope panel's focuser is connected.
    virtual bool FocuserConnected() const = 0;
    // User-interface thread only: reads the focuser's Temperature (degrees C); false when it fails.
    virtual bool ReadFocuserTemperature(double& celsius) = 0;
};
