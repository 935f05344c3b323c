#pragma once
// What the camera-event handler needs of the main view: its log, the action channel, the camera
// panel's selectors, the status strip, the planetary window, the API client, the synchronous
// WM_ZAV_PLAN_CONTINUE to its own window and the posted WM_ZAV_CAMERA_VIEW_UPDATE. The camera-thread
// side (OnModelEvent) touches no window object: what it has to show travels as a CCameraViewUpdate.
#include "CString.h"

#include <windows.h>

#include <cstdint>
#include <vector>

// What the camera thread hands to the user-interface thread to show. It travels with a posted message;
// the receiver (CCameraEventHandler::OnViewUpdate) owns and deletes it.
struct CCameraViewUpdate {
    enum Kind {
        kRows,          // the camera's list of a property changed: refill its selector
        kValue,         // the camera reported a property's value: show it on its selector
        kMirrorLock,    // the processor and mirror lock-up line
        kRecordingOn,   // the camera started recording a movie
    };
    Kind kind = kValue;
    uint32_t propertyId = 0;
    std::vector<int32_t> elements;  // kRows: the camera's list, as it stood on the camera thread
    uint32_t value = 0;             // kRows, kValue: the camera's value of the property then
    bool valueRead = true;          // kRows: the camera had reported that value (else it is 0)
    bool listRead = true;           // kValue: the camera had reported the property's list
    bool legacy = false;            // kRows, kValue: the body uses the legacy quality codes
    CString text;                   // kMirrorLock
};

class CameraModel;

// One drop-down selector of the camera panel (ISO, exposure, quality, aperture, white balance).
class ICameraSelector {
public:
    virtual void ResetRows() = 0;
    // A heading row carries -1 as its data.
    virtual void AddRow(const char* text, LONG_PTR data, bool heading) = 0;
    virtual int RowCount() = 0;
    virtual LONG_PTR RowData(int row) = 0;
    virtual CString RowText(int row) = 0;
    virtual void SelectRow(int row) = 0;
    virtual int SelectedRow() = 0;
    virtual void SetCaption(const CString& caption) = 0;

protected:
    ~ICameraSelector() = default;
};

// The planetary window while it exists.
class IPlanetaryWindow {
public:
    virtual int RecordingMode() = 0;    // 2 HD movie, -2 movie being stopped
    virtual void SetRecordingMode(int mode) = 0;
    virtual void ResetLiveViewOwner() = 0;
    virtual void EnableVideoStart(bool enable) = 0;
    virtual void EnableLiveViewRecordStart(bool enable) = 0;
    virtual void EnableClose(bool enable) = 0;
    // Starts its recording-seconds timer (TIMER_RECORDING, 1000 ms).
    virtual void StartRecordingTimer() = 0;

protected:
    ~IPlanetaryWindow() = default;
};

class ICameraEventHost {
public:
    virtual void Log(const CString& text, int level) = 0;
    virtual void FireAction(const char* action, void* arg) = 0;
    virtual void Sleep(DWORD ms) = 0;
    // SendMessage(view, WM_ZAV_PLAN_CONTINUE, wParam, lParam) from the notifying thread.
    virtual void SendPlanContinue(WPARAM wParam, LPARAM lParam) = 0;
    virtual CameraModel* Camera() = 0;
    virtual int CameraType() = 0;
    // The processor generation of the connected body's camera-model table row.
    virtual int CameraGenerationNumber() = 0;
    virtual void SetCameraDisconnected() = 0;
    // "MovieSelectSwOFF": live view ends (the view's OnLiveView), the picture box is redrawn and the
    // "Live View" button enabled.
    virtual void EndLiveViewFromCamera() = 0;
    // The selector of a property id (0x402, 0x406, 0x100, 0x405, 0x106), or null.
    virtual ICameraSelector* Selector(uint32_t propertyId) = 0;
    virtual IPlanetaryWindow* Planetary() = 0;
    virtual void EnablePlanetaryButton(bool enable) = 0;
    virtual void DrawBatteryLine() = 0;
    virtual void DrawCameraLine() = 0;
    virtual void SetMirrorLockText(const CString& text) = 0;
    // From the camera thread: posts the update to the user-interface thread, where the view hands it
    // to CCameraEventHandler::OnViewUpdate. False when it could not be posted: the caller still owns it.
    virtual bool PostViewUpdate(CCameraViewUpdate* update) = 0;
    virtual int ApiState() = 0;
    virtual void SetApiState(int state) = 0;
    // Sends the three bytes "DON" to the API client.
    virtual void SendApiDone() = 0;
    virtual int ImageDst() = 0;
    virtual int ImagePreview() = 0;

protected:
    ~ICameraEventHost() = default;
};
