/*
 * Carries a drift-alignment run forward one short step at a time: a step reads the state kept in
 * the shared CDarvAnalysis, gives the host its orders, writes the next state and returns without
 * waiting. Step takes the automatic path and hands a manual run to StepManual; both use the same
 * numbers for the same positions. The waiting is left to view timers and the "next" button, while
 * the gathering states 1, 7, 12 and 17 are moved on by the analysis. Abort is the common way out
 * and leaves the idle state, which a following step reports.
 */
#include "CDarvRun.h"

#include "ViewTimers.h"

#include <cstdio>

namespace {
constexpr int kLogAlways = -1;
constexpr int kLogDetail = 7;
constexpr UINT kTrackMs = 100;
constexpr UINT kCountdownMs = 1000;
constexpr int kCountdownStop = -1;
constexpr int kCountdownClear = -2;
}  // namespace

// m_Manual has to be set before Step, which reads it to pick the path. The frames and the state
// are reset first as well, so that the step finds state 0 and does not go on from where an earlier
// run ended.
void CDarvRun::Start(bool manual)
{
    m_Manual = manual;
    m_Analysis.FreeFrames();
    m_Analysis.m_State = 0;
    m_Host.EnableDarvPanelButtons(true);
    Step();
}

void CDarvRun::Step()
{
    if (m_Manual) {
        StepManual();
        return;
    }
    // A step that comes while a position is being gathered falls to the default and changes
    // nothing. With a drift of 60 s the three drives last 30 s west, 30 s east and 15 s east.
    switch (m_Analysis.m_State) {
    case 0: StartGathering(false); break;
    case 3: PositionFixed(4, 1, true); break;
    case 4: Drive(true, 2, 5); break;
    case 5: Arrived(7, 2, false); break;
    case 9: PositionFixed(10, 2, false); break;
    case 10: Drive(false, 2, 11); break;
    case 11: Arrived(12, 3, true); break;
    case 14: PositionFixed(15, 3, false); break;
    case 15: Drive(false, 4, 16); break;
    case 16: Arrived(17, 4, true); break;
    case 19: Done(); break;
    case CDarvAnalysis::kIdle: Stopped(); break;
    default: break;
    }
}

// Both procedures begin here; `manual` changes no more than the log text. Live view that is
// already on is left running.
void CDarvRun::StartGathering(bool manual)
{
    if (!m_Host.LiveViewOn())
        m_Host.StartLiveView();
    m_Host.ZoomOut();
    m_Host.ZoomOut();
    m_Host.EnableCaptureButtons(false);
    m_Host.EnableZoomButtons(false, false);
    m_Analysis.m_State = 1;
    m_Host.Log("Gathering data for Position 1.", kLogAlways);
    char text[64];
    std::snprintf(text, sizeof text, manual ? "Manual DRAV Start. Drift:%d" : "DRAV Start. Drift:%d", Drift());
    m_Host.Log(text, kLogDetail);
}

// The drive does not begin here: the 100 ms timer brings the next step, which finds `nextState`
// and calls Drive.
void CDarvRun::PositionFixed(int nextState, int fixed, bool disableMount)
{
    m_Host.StopLiveView();
    m_Host.EnableCameraStart(false);
    if (disableMount)
        m_Host.EnableMountControls(false);
    m_Host.SetViewTimer(TIMER_DARV_TRACK, kTrackMs);
    m_Analysis.m_State = nextState;
    char text[80];
    std::snprintf(text, sizeof text, "Position %d fixed! Moving the mount to Position %d.", fixed, fixed + 1);
    m_Host.Log(text, kLogAlways);
}

void CDarvRun::Drive(bool west, int divisor, int nextState)
{
    if (west)
        m_Host.DriveWest();
    else
        m_Host.DriveEast();
    // Tells Abort that there is a drive to stop; Arrived and Abort clear it again.
    m_Driving = true;
    // Multiplying before dividing keeps the part of a second: 30 s with divisor 4 gives 7500 ms,
    // not 7000.
    m_Host.SetViewTimer(TIMER_DARV_STEP, static_cast<UINT>(Drift() * 1000 / divisor));
    m_Analysis.m_State = nextState;
}

// The drive is stopped before live view comes back, so the frames of the new position are not
// asked for while the mount is still under the run's drive.
void CDarvRun::Arrived(int nextState, int position, bool enableMount)
{
    m_Host.StopDrive();
    m_Driving = false;
    if (enableMount)
        m_Host.EnableMountControls(true);
    m_Host.StartLiveView();
    m_Host.EnableZoomButtons(false, false);
    m_Analysis.m_State = nextState;
    char text[64];
    std::snprintf(text, sizeof text, "Position %d reached! Gathering data.", position);
    m_Host.Log(text, kLogAlways);
}

void CDarvRun::Done()
{
    m_Host.EnableCaptureButtons(true);
    m_Host.EnableZoomButtons(true, false);
    m_Host.Log("DARV calculation done!", kLogAlways);
    m_Host.Log(m_Host.AltitudeChosen()
                   ? "Center the star in the red circle making only Altitude (up/down) corrections!"
                   : "Center the star in the red circle making only Azimuth (left/right) corrections!",
               kLogAlways);
    m_Host.EnableDarvPanelButtons(false);
}

// A stopped run may have lost its camera, so capture and zoom-in follow the connection here,
// whereas Done switches them on without asking.
void CDarvRun::EnableCaptureByConnection()
{
    const bool connected = m_Host.CameraConnected();
    m_Host.EnableCaptureButtons(connected);
    m_Host.EnableZoomButtons(connected, false);
}

void CDarvRun::Stopped()
{
    EnableCaptureByConnection();
    m_Host.Log("DARV Stopped!", kLogAlways);
    m_Host.EnableDarvPanelButtons(false);
}

// Step comes last because it needs the idle state that Abort sets: either path then reports the
// stop and gives the set-up buttons back.
void CDarvRun::Stop()
{
    Abort();
    m_Host.EnableMountControls(true);
    Step();
}

// Calls StepManual directly, so the manual panel's lines are reset even if the last run was
// automatic and Step would have taken the other path.
void CDarvRun::ResetManualPanel()
{
    Abort();
    m_Host.EnableDarvPanelButtons(false);
    StepManual();
    m_Host.ShowPrompt("Next: Az or Alt");
}

// StopDrive is sent only for a drive this run has started, so a second call, or one with no run in
// progress, sends no order to the mount. It reports nothing; callers that want a report run a step
// afterwards.
void CDarvRun::Abort()
{
    if (m_Driving) {
        m_Host.StopDrive();
        m_Driving = false;
    }
    // A pending step would otherwise run on the stopped state.
    for (UINT_PTR id : {TIMER_DARV_STEP, TIMER_DARV_TRACK, TIMER_MANUAL_DARV_STEP, TIMER_MANUAL_DARV_COUNTDOWN})
        m_Host.KillViewTimer(id);
    m_Analysis.m_State = CDarvAnalysis::kIdle;
    m_Analysis.FreeFrames();
}

// For n >= 0 the value of n is not shown: the line comes from m_Countdown, for example 015" W, and
// the count then drops by one and rests at 0. kCountdownClear matches neither branch and sends the
// empty text.
void CDarvRun::ShowCountdown(int n)
{
    char text[32] = "";
    if (n >= 0) {
        std::snprintf(text, sizeof text, "%03d\" %s", m_Countdown, m_Direction);
        if (m_Countdown > 0)
            --m_Countdown;
    } else if (n == kCountdownStop) {
        std::snprintf(text, sizeof text, "STOP %s", m_Direction);
    }
    m_Host.ShowCountdownLine(text);
}

// Sets the prompt and the letter that the countdown and STOP lines carry. m_Direction points at
// string literals, so there is nothing to free.
void CDarvRun::SetDirection(bool east)
{
    m_Host.ShowPrompt(east ? "Next: Move East" : "Next: Move West");
    m_Direction = east ? "E" : "W";
}

void CDarvRun::StepManual()
{
    const bool south = m_Host.Hemisphere() == 1;
    switch (m_Analysis.m_State) {
    case 0:
        StartGathering(true);
        // In the south the first move is east, elsewhere west; after position 2 state 5 turns this
        // round, and that direction holds for the last two moves.
        SetDirection(south);
        break;
    case 3: ManualPositionFixed(4, 1); break;
    case 9: ManualPositionFixed(10, 2); break;
    case 14: ManualPositionFixed(15, 3); break;
    case 4: ManualDrift(2, 21); break;
    case 10: ManualDrift(2, 22); break;
    case 15: ManualDrift(4, 23); break;
    case 21: ManualDriftOver(5); break;
    case 22: ManualDriftOver(11); break;
    case 23: ManualDriftOver(16); break;
    case 5:
        ManualArrived(7, 2);
        SetDirection(!south);
        break;
    case 11: ManualArrived(12, 3); break;
    case 16:
        ManualArrived(17, 4);
        m_Host.ShowPrompt("Next:");
        break;
    case 19:
        ShowCountdown(kCountdownClear);
        m_Host.EnableCaptureButtons(true);
        m_Host.Log("DARV calculation done!", kLogAlways);
        m_Host.Log(m_Host.AltitudeChosen()
                       ? "Center the star in the red circle making only Altitude (up/down) corrections!"
                       : "Center the star in the red circle making only Azimuth (left/right) corrections!",
                   kLogAlways);
        m_Host.EnableDarvPanelButtons(false);
        break;
    case CDarvAnalysis::kIdle:
        ShowCountdown(kCountdownClear);
        Stopped();
        m_Host.ShowPrompt("Next: Az or Alt");
        break;
    default: break;
    }
}

// Sets no timer, unlike PositionFixed: the run rests in `nextState` until the user presses "next"
// to say that the mount is moving.
void CDarvRun::ManualPositionFixed(int nextState, int fixed)
{
    m_Host.StopLiveView();
    m_Host.EnableCameraStart(false);
    m_Host.EnableNextButton(true);
    ShowCountdown(kCountdownClear);
    char text[80];
    std::snprintf(text, sizeof text, "Position %d fixed! Moving the mount to Position %d.", fixed, fixed + 1);
    m_Host.Log(text, kLogAlways);
    m_Analysis.m_State = nextState;
}

void CDarvRun::ManualDrift(int divisor, int nextState)
{
    m_Host.ShowPrompt("Next: Live View");
    // "next" waits for the drift to be over.
    m_Host.EnableNextButton(false);
    m_Host.SetViewTimer(TIMER_MANUAL_DARV_STEP, static_cast<UINT>(Drift() * 1000 / divisor));
    m_Host.SetViewTimer(TIMER_MANUAL_DARV_COUNTDOWN, kCountdownMs);
    // Whole seconds for display, so the count can be shorter than the timer: a drift of 30 with
    // divisor 4 counts from 7 while the step timer runs 7500 ms.
    m_Countdown = Drift() / divisor;
    m_Analysis.m_State = nextState;
}

// Reached when the step timer expires. It tells the user to stop the mount and enables "next", and
// that press runs the step that gathers again; each manual drift therefore takes one state more
// than an automatic one.
void CDarvRun::ManualDriftOver(int nextState)
{
    m_Host.EnableNextButton(true);
    ShowCountdown(kCountdownStop);
    m_Analysis.m_State = nextState;
}

void CDarvRun::ManualArrived(int nextState, int position)
{
    ShowCountdown(kCountdownClear);
    // The analysis fixes the next position; "next" has nothing to do until then.
    m_Host.EnableNextButton(false);
    m_Host.StartLiveView();
    char text[64];
    std::snprintf(text, sizeof text, "Position %d reached! Gathering data.", position);
    m_Host.Log(text, kLogAlways);
    m_Analysis.m_State = nextState;
}
