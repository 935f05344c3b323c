#pragma once
// What CCD live view needs of the view: the CCD camera controller, the CCD panel's binning and exposure
// choices, the view's timers and the controls around the picture. The view implements it; tests use a
// fake camera with manual timers.
#include <windows.h>

#include <string>

class CCcdLiveViewHost {
public:
    // The view's live-view flag.
    virtual bool LiveViewOn() = 0;

    // The CCD camera: its state (0 idle), its binning and largest X binning, and its operations.
    virtual int CcdState() = 0;
    virtual int CcdBinX() = 0;
    virtual int CcdBinY() = 0;
    virtual int CcdMaxBinX() = 0;
    // False when the camera refused.
    virtual bool CcdSetBinning(int binX, int binY) = 0;
    virtual bool CcdStartExposure(double seconds) = 0;
    virtual bool CcdImageReady() = 0;
    // Downloads the finished image and shows it in the picture box.
    virtual void CcdReadImage() = 0;
    virtual bool CcdCanStopExposure() = 0;
    virtual bool CcdCanAbortExposure() = 0;
    virtual void CcdStopExposure() = 0;
    virtual void CcdAbortExposure() = 0;
    // The camera's shortest exposure in seconds.
    virtual double CcdMinimumExposure() = 0;

    // The CCD panel: the binning list (selection, item data x + 256 y, the entry with a "%dx%d" text
    // selected and the "Bin: " caption set; false when no entry has that text), the exposure list's
    // selected item data and the "Bulb seconds" field.
    virtual int BinningSelection() = 0;
    virtual int BinningData(int index) = 0;
    virtual bool SelectBinningEntry(const std::string& text) = 0;
    virtual int ExposureData() = 0;
    virtual std::string BulbText() = 0;
    virtual void FocusBulbField() = 0;

    virtual bool LvAutomation() = 0;
    virtual void StartTimer(UINT_PTR id, UINT ms) = 0;
    virtual void StopTimer(UINT_PTR id) = 0;
    virtual void ShowMessage(const char* caption, const char* text) = 0;
    virtual void Log(const char* text, int level) = 0;
    // The status strip's animation restarts with each frame.
    virtual void ResetStatusAnimation() = 0;

    // The controls around the picture: the live-view flags of the view and the picture box (with the
    // "Live View" button pressed or released), the button enabled, the panel's "Start" button, the
    // frame stack, the click at the picture's centre, the aids' live-view flags, and what the stop
    // restores besides (lens control closed, zoom buttons off, recording ended, zoom frame out).
    virtual void SetLiveViewFlags(bool on) = 0;
    virtual void EnableLiveViewButton(bool enable) = 0;
    virtual void EnableStart(bool enable) = 0;
    virtual void RestartStacking() = 0;
    virtual void ClickPictureCentre() = 0;
    virtual void SetAidsLiveView(bool on) = 0;
    virtual void RestoreControlsAfterLiveView() = 0;

protected:
    ~CCcdLiveViewHost() = default;
};
