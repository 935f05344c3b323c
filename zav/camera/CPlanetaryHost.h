#pragma once
// What the planetary window needs of the program around it (the main view): its settings and log,
// DSLR live view and the picture box's recording of live-view frames, the camera's shooting mode and
// actions, and the main screen's buttons that a recording locks.
#include "CString.h"

#include <cstdint>
#include <ctime>

class CUiFont;

class CPlanetaryHost {
public:
    // The frames and seconds the fields start with (the saved settings).
    virtual CString PlanetaryFramesSetting() = 0;
    virtual CString PlanetarySecondsSetting() = 0;
    // 1 for the ASCOM CCD camera, else a DSLR.
    virtual int CameraKind() = 0;
    virtual CString ToolTipText(int slot) = 0;
    virtual CUiFont* LayoutFont(int index) = 0;
    virtual void Write(CString message, int level) = 0;
    virtual bool SkinMessageBox(const char* caption, const char* text, int style) = 0;
    virtual time_t Now() = 0;

    // DSLR live view, started and ended as the view's "Live View" button does.
    virtual bool LiveViewOn() = 0;
    virtual void StartLiveView() = 0;
    virtual void StopLiveView() = 0;
    virtual bool LiveViewButtonEnabled() = 0;
    virtual void EnableLiveViewButton(bool enable) = 0;
    // The tools tab's "Planetary" button.
    virtual void EnablePlanetaryButton(bool enable) = 0;
    // The view's toggle of this window: closes and deletes it after the current command has returned.
    virtual void TogglePlanetary() = 0;

    // The picture box writes each live-view frame as LV_%06d.jpg into `folder` (ending in a backslash)
    // until `frames` are written; RecordedFrames counts them, StopRecording ends and resets it.
    virtual void StartRecording(const CString& folder, int frames) = 0;
    virtual int RecordedFrames() = 0;
    virtual void StopRecording() = 0;

    // The camera: the image root folder, the shooting mode (3 M, 4 bulb, 20 movie), the live-view view
    // type, the destination of its files (0 camera only), the movie-dial column of the connected body
    // (1 movies need dial M, -1 the movie position, 0 no movie mode).
    virtual CString ImageRoot() = 0;
    virtual uint32_t CameraAEMode() = 0;
    virtual uint32_t CameraEvfViewType() = 0;
    virtual int CameraImageDest() = 0;
    virtual int MovieDial() = 0;
    // Fires a camera action that takes a 32-bit value ("MovieSelectSw", "SetImageDest",
    // "set_Evf_ViewType", "set_Recording").
    virtual void FireCameraAction(const char* action, uint32_t value) = 0;
    // Back to the configured image destination.
    virtual void SetImageDest() = 0;
    // How the movie file is named: the chosen time-stamp kind (0 none, 1 date and time, 2 date, 3 time),
    // the object name of the camera panel, and the name parts the download uses (a null time format
    // keeps the one set).
    virtual int ImageNamePrefix() = 0;
    virtual CString ObjectName() = 0;
    virtual void SetMovieNameParts(const CString& prefix, const char* timeFormat, const CString& suffix) = 0;
    // The live-view view type kept while a movie records.
    virtual void SetSavedEvfViewType(uint32_t viewType) = 0;
    virtual uint32_t SavedEvfViewType() = 0;

protected:
    ~CPlanetaryHost() = default;
};
