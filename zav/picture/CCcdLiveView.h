#pragma once
// Live view of an astronomical CCD camera, which has none of its own: short exposures one after the
// other on the view's timers. Each frame: start the exposure (phase 2), when its timer expires poll the
// camera every 100 ms (phase 1) until the image is ready, read and show it, start the next. A frame that
// never becomes ready is started again after 50 empty polls. Stopping a busy camera stops or aborts the
// exposure and waits (500 ms timer) for it to be idle before the controls come back. User-interface
// thread only.
#include "CCcdLiveViewHost.h"

#include <string>

class CCcdLiveView {
public:
    static constexpr UINT_PTR kExposureTimer = 11023;
    static constexpr UINT_PTR kPollTimer = 11024;
    static constexpr UINT_PTR kStopTimer = 11025;
    static constexpr UINT kPollMs = 100;
    static constexpr UINT kStopPollMs = 500;
    static constexpr int kMaxEmptyPolls = 50;

    explicit CCcdLiveView(CCcdLiveViewHost& host) : m_Host(host) {}

    // The Live View command with a CCD camera.
    void Toggle();
    // Timer steps (the exposure and poll timers only while live view is on).
    void OnExposureTimer();
    void OnPollTimer();
    void OnStopTimer();
    // The camera goes (disconnect or exit): every live-view timer stops, a running exposure is stopped
    // or aborted, and the controls come back at once instead of waiting for an idle camera.
    void End();
    // 0 off, 1 waiting for the frame (polling), 2 exposing; the status strip shows it.
    int Phase() const { return m_Phase; }

    // Seconds from the exposure list's item data: whole seconds when positive, 0 Bulb (the field: a
    // decimal number or a fraction "a/b"), -2, -3, -4 for 1/2, 1/3, 1/4 s, -5 the camera's minimum.
    // False for an empty Bulb field and for a result that is not a positive finite number.
    static bool ExposureSeconds(int data, const std::string& bulb, double minimum, double& seconds);

private:
    void Start();
    void Stop();
    void StartFrame();
    void SelectCameraBinning();
    void SetBinningFromData(int data);
    void EndLiveViewControls();
    void StopRunningExposure();
    // With live-view automation: the binning the panel had before live view, on an idle camera.
    void RestoreSavedBinning();

    CCcdLiveViewHost& m_Host;
    int m_Phase = 0;
    int m_Polls = 0;
    int m_SavedBinningIndex = 0;
};
