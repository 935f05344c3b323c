#pragma once
// What the Bahtinov aid needs of the main view: the settings it shows and stores, the log, the picture
// box window it grabs from, the camera's pixel size, and the two view operations its buttons start.
// The view implements it; tests use a fake over a test window.
#include "CString.h"

#include <windows.h>

#include <string>

class CAppSettings;

class CBahtinovAidHost {
public:
    virtual CAppSettings& Settings() = 0;
    virtual void SaveProfileSettings() = 0;
    // The per-camera log (level 8: the user's own mistake or a failed tool).
    virtual void Log(const std::string& text, int level) = 0;
    virtual CString ToolTipText(int slot) = 0;
    // The picture box the capture square lies over: its screen rectangle and, for grabs outside the
    // picture box's own drawing (paints, moves), its device context. Null while there is none.
    virtual HWND PictureBoxWindow() = 0;
    // Pixel size in microns of the connected DSLR model, else of the model chosen in the tools tab;
    // 0 or less when neither is known.
    virtual double CameraPixelSize() = 0;
    // The aid's "X": the view closes and deletes the aid later, once the aid's message has returned.
    virtual void CloseBahtinovAidLater() = 0;
    // Draws the picture box again (which hands the aid a fresh frame).
    virtual void RedrawPicture() = 0;

protected:
    ~CBahtinovAidHost() = default;
};
