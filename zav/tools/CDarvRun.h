#pragma once
// The drift-alignment (DARV) runs, automatic and manual, as state machines over the analysis's state
// (CDarvAnalysis::m_State). A step runs when the analysis has fixed a position, when one of the view's
// DARV timers expires, or when a panel button is pressed; each step acts on the state it finds and
// moves it on:
//   automatic: 0 start live view -> 1 gathering P1 -> 3 fixed -> 4 drive west for D/2 -> 5 stop, live
//     view -> 7 gathering P2 -> 9 -> 10 east D/2 -> 11 -> 12 gathering P3 -> 14 -> 15 east D/4 -> 16 ->
//     17 gathering P4 -> 19 done; -1 stopped.
//   manual: as above, but at 4, 10 and 15 the user moves the mount by hand while the panel counts the
//     drift down (21, 22, 23), and presses "next" to stop and gather again.
// A drive in progress (automatic states 5, 11 and 16 pending) is stopped by Stop and by Abort, so the
// mount never keeps slewing after the run or the program ends.
#include "CDarvAnalysis.h"
#include "CDarvRunHost.h"

class CDarvRun {
public:
    CDarvRun(CDarvRunHost& host, CDarvAnalysis& analysis) : m_Host(host), m_Analysis(analysis) {}

    // A run from state 0; `manual` picks the procedure.
    void Start(bool manual);
    // StepAutoDarv: one step of the automatic run, or of the manual one when it is chosen.
    void Step();
    void StepManual();
    // The panel's stop: the drive stops, the mount buttons come back, the frames go and the state is
    // -1, then the step reports it.
    void Stop();
    // The manual panel's reset: as Stop, then the prompt "Next: Az or Alt".
    void ResetManualPanel();
    // The program ends: a running drive stops and the run is dropped without a word.
    void Abort();
    // The manual panel's countdown line: n >= 0 shows the seconds left and counts one down, -1 "STOP",
    // -2 clears it.
    void ShowCountdown(int n);

    bool Manual() const { return m_Manual; }
    bool Driving() const { return m_Driving; }
    int CountdownSeconds() const { return m_Countdown; }
    const char* DirectionLabel() const { return m_Direction; }

private:
    void StartGathering(bool manual);
    void PositionFixed(int nextState, int fixed, bool disableMount);
    void Drive(bool west, int divisor, int nextState);
    void Arrived(int nextState, int position, bool enableMount);
    void Done();
    void Stopped();
    void EnableCaptureByConnection();
    void SetDirection(bool east);
    void ManualPositionFixed(int nextState, int fixed);
    void ManualDrift(int divisor, int nextState);
    void ManualDriftOver(int nextState);
    void ManualArrived(int nextState, int position);
    int Drift() const { return m_Analysis.m_DriftSec; }

    CDarvRunHost& m_Host;
    CDarvAnalysis& m_Analysis;
    bool m_Manual = false;
    bool m_Driving = false;
    int m_Countdown = 0;
    const char* m_Direction = "";
};
