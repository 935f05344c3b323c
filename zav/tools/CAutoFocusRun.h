#pragma once
// The auto-focus run. While DSLR live view runs, the focus aid measures a star's FWHM in every frame
// and sends WM_ZAV_AUTOFOCUS_STEP; the run sums 11 measurements, and the 12th message evaluates the
// batch: the lens moves one fine step and the run waits for the picture to settle
// (TIMER_AUTOFOCUS_WAIT). Pass 1 steps toward far until the star gets wider without a new best, then
// turns; pass 2 walks back until the average is within 0.2 of the best, or gives up after 12 turns.
#include "CAutoFocusHost.h"

class CAutoFocusRun {
public:
    static constexpr int kBatch = 11;
    static constexpr int kMaxReversals = 11;

    explicit CAutoFocusRun(CAutoFocusHost& host) : m_Host(host) {}

    // A run from the beginning (the lens-control window's "Start Auto Focus").
    void Start();
    // Ends a running run without a word (the lens-control window's stop, the exit).
    void Stop();
    // WM_ZAV_AUTOFOCUS_STEP.
    void OnStep();
    // TIMER_AUTOFOCUS_WAIT expired.
    void EndWait() { m_Waiting = false; }
    // The lens wait after a step: FocusAidStackSize x 300 ms.
    static unsigned WaitMs(int stackSize);

    bool Running() const { return m_Running; }
    bool Waiting() const { return m_Waiting; }
    int Pass() const { return m_Pass; }
    int Steps() const { return m_Steps; }
    int Reversals() const { return m_Reversals; }
    bool TowardFar() const { return m_Far; }

private:
    // What a batch says: step on, end the pass, or (second pass only) the run is done.
    enum class Verdict { StepOn, PassEnded, Done };
    Verdict EvaluateFirstPass(double average);
    Verdict EvaluateSecondPass(double average);
    void Continue(double average, bool passEnded);
    void Finish();

    CAutoFocusHost& m_Host;
    bool m_Running = false;
    bool m_Waiting = false;
    int m_Frames = 0;
    double m_Sum = 0.0;
    double m_PrevAvg = 0.0;
    double m_Best = 0.0;
    int m_Steps = -1;
    bool m_Far = false;
    int m_Pass = 0;
    int m_Reversals = 0;
};
