#pragma once
// What the auto-focus run asks of the view: the focus aid's readouts, one fine lens step, the wait
// timer, the log and the lens-control window's button. The view implements it; tests use a fake lens
// and a scripted focus aid.

class CAutoFocusHost {
public:
    // False while the focus aid is closed: then a batch is never evaluated.
    virtual bool FocusAidOpen() = 0;
    // The aid's FWHM of its last frame and its running best (smallest) FWHM, in pixels.
    virtual double AidFwhm() = 0;
    virtual double AidBest() = 0;
    virtual void SetAidBest(double best) = 0;
    // One fine lens step toward far (true) or near.
    virtual void LensStep(bool towardFar) = 0;
    // Starts TIMER_AUTOFOCUS_WAIT; its expiry calls CAutoFocusRun::EndWait.
    virtual void StartWaitTimer(unsigned ms) = 0;
    virtual int FocusAidStackSize() = 0;
    virtual void Log(const char* text, int level) = 0;
    // The run is over: the lens-control window's button reads "Start Auto Focus" again.
    virtual void AutoFocusEnded() = 0;

protected:
    ~CAutoFocusHost() = default;
};
