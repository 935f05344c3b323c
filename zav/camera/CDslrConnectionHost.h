#pragma once
// What the DSLR connection needs of the view around it. The view implements it; tests implement it
// with a recorder. Everything is called on the user-interface thread except Log and
// PostShutDownDisconnect, which the camera's threads call too.
#include <windows.h>

#include <cstdint>
#include <ctime>
#include <string>

class CameraController;
class CameraModel;
class CCameraPanelState;

// The view's values the connection copies into the camera model's capture settings.
struct CDslrCaptureDefaults {
    int instance = 1;
    int imageDest = 0;          // 0 camera only, 1 PC, 2 camera and PC
    int imagePreview = 0;       // 1 off
    bool storeTiff = false;
    int useExifTemp = 0;        // raw temperature mode for bodies whose raw files hold it
    int temperatureUnit = 0;    // 0 Celsius, 1 Fahrenheit
    std::string imageRoot;      // the camera's image folder, without a final "\"
};

class CDslrConnectionHost {
public:
    // The camera log (any thread).
    virtual void Log(const std::string& text, int level) = 0;
    // The skinned message box with OK only.
    virtual void ShowError(const char* caption, const char* text) = 0;
    // A top-level window with exactly this title, or null.
    virtual HWND FindTopLevelWindow(const char* title) = 0;
    // Brings another program's window to the front, so that the user sees what to close.
    virtual void FocusWindow(HWND window) = 0;
    // One-shot view timers (the connection kills them in their handlers).
    virtual void StartTimer(UINT_PTR id, UINT ms) = 0;
    virtual void StopTimer(UINT_PTR id) = 0;
    // Any thread: the camera announced it shuts down; have the user-interface thread call
    // CDslrConnection::OnShutDownDisconnect(serial).
    virtual void PostShutDownDisconnect(uint32_t serial) = 0;

    virtual CDslrCaptureDefaults CaptureDefaults() = 0;
    virtual bool LiveViewOn() = 0;
    // Live view ended by a disconnect: clear the flag and the picture, disable the live-view buttons.
    virtual void EndLiveViewDisplay() = 0;
    virtual void EnableConnectButton(bool enabled) = 0;
    // The panel state changed (white balances, model and processor lines): repaint what shows it.
    virtual CCameraPanelState& Panel() = 0;
    virtual void PanelChanged() = 0;
    // The connected body's row, -1 when none: the tools tab's camera list, the field of view, the
    // Bahtinov aid's pixel size.
    virtual void SetCameraModelIndex(int row) = 0;
    // The dated folder this connection's pictures go to (the image browser lists it).
    virtual void ShowDatedFolder(const std::string& folder) = 0;
    // SetCameraConnected of the view: panel state, sounds, runner reset, title, API state.
    virtual void CameraConnected(bool connected, const std::string& description) = 0;
    // The connected camera has reported what a start needs (CDslrConnection::IsCameraReady): the starts
    // and the API may go live.
    virtual void CameraReady() = 0;
    // The view's and the picture box's camera parts join or leave the running camera (observers of
    // the model, action sources firing at the controller). Join comes before the worker starts;
    // Leave comes after the handlers are removed and before the worker ends.
    virtual void JoinCamera(CameraController& controller, CameraModel& model) = 0;
    virtual void LeaveCamera(CameraController& controller, CameraModel& model) = 0;
    virtual time_t Now() = 0;

protected:
    ~CDslrConnectionHost() = default;
};
