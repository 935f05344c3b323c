#pragma once
// What the live-view commands need of the view: the camera's actions and values, the picture box's
// live-view switches, the buttons around the picture and the open tool windows. The view implements
// it; tests record the calls.
#include "CRect.h"

#include <string>

class CLiveViewHost {
public:
    // The view's live-view flag (set through SetPictureLiveView; other parts of the view clear it too).
    virtual bool LiveViewOn() = 0;
    // An action string at the DSLR camera controller (the argument is read before the call returns).
    virtual void FireCameraAction(const std::string& action, void* arg) = 0;

    // The connected camera: the newer-processor flag, the dial mode (4 is B), the current shutter-speed
    // and ISO codes, and the sensor's size in pixels (0 x 0 when unknown).
    virtual bool NewerBody() = 0;
    virtual int DialMode() = 0;
    virtual int CurrentTv() = 0;
    virtual int CurrentIso() = 0;
    virtual CSize SensorSize() = 0;
    // The camera panel's lists: the code of the first shutter speed whose text begins with 30" and of
    // the last (highest) ISO; false when the list has no such entry.
    virtual bool ThirtySecondsTv(int& code) = 0;
    virtual bool HighestIso(int& code) = 0;

    // Settings: LVAutomation, the image preview mode and the image destination (0 card, 1 computer, 2 both).
    virtual bool LvAutomation() = 0;
    virtual int ImagePreview() = 0;
    virtual int ImageDest() = 0;
    // A drift-alignment run is active.
    virtual bool DarvActive() = 0;

    // The live-view flag of the view and of the picture box (frames accepted), the frame stack restarted, a recording ended; a click
    // that is not a focus-frame move (box co-ordinates).
    virtual void SetPictureLiveView(bool on) = 0;
    virtual void RestartStacking() = 0;
    virtual void EndRecording() = 0;
    virtual void ClickPicture(unsigned flags, const CPoint& boxPoint) = 0;
    // The picture rectangle in view co-ordinates, and a view point in box co-ordinates.
    virtual CRect PictureRect() = 0;
    virtual CPoint ToPictureBox(const CPoint& viewPoint) = 0;

    // The buttons: "Live View" pressed, "Zoom +" and "Zoom -", the camera panel's "Start", "ViewLast".
    virtual void ShowLiveViewButton(bool pressed) = 0;
    virtual void EnableZoomIn(bool enable) = 0;
    virtual void EnableZoomOut(bool enable) = 0;
    virtual void EnableStart(bool enable) = 0;
    virtual void EnableViewLast(bool enable) = 0;

    // The tool windows: the lens control closed, the focus and Bahtinov aids told about live view, the
    // zoom frame placed (its centre in picture co-ordinates) or zoomed to a level (0, 5, 10).
    virtual void CloseLensControl() = 0;
    virtual void SetAidsLiveView(bool on) = 0;
    virtual void PlaceZoomBox(const CPoint& centre) = 0;
    virtual void ZoomBoxLevel(int level) = 0;
    // The skinned message box with OK only.
    virtual void ShowMessage(const char* caption, const char* text) = 0;

protected:
    ~CLiveViewHost() = default;
};
