/*
 * Runs a shooting plan on a CCD camera as a state machine. The shared run fields hold the state,
 * what it waits for and the step and frame counters, and the states check an arriving event
 * against them. A start copies the plan and sends the first event; binning, exposure length and
 * first filter lead to the exposure, the image wait, the after-frame work and then the next frame
 * or step. States follow one another in one loop until something slow begins, after which a view
 * timer or the host brings the next event. Events arriving while the machine is busy are queued.
 */
#include "CCcdStepMachine.h"

#include "CAppSettings.h"
#include "CCameraCCD.h"
#include "CPlanCCD.h"
#include "CSingleExposure.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kLight = 1, kDark = 2, kFlat = 3, kBias = 4;

// An unlisted type gives an empty text, not null, so the result can be assigned to the camera's
// prefix as it is.
const char* FramePrefixOf(int planType)
{
    switch (planType) {
    case kLight: return "L_";
    case kDark: return "D_";
    case kFlat: return "F_";
    case kBias: return "B_";
    case 5: return "T_";
    default: return "";
    }
}

}  // namespace

CCcdStepMachine::CCcdStepMachine(ICcdStepHost& host, CPlanRunFields& run) : m_Host(host), m_Run(run) {}

// Splits a text such as "2x1" into 2 and 1; lower-casing first lets "2X1" through as well. A text
// without a cross leaves x at 0 and puts the number in y, so "2" gives 0 and 2, which StateBinning
// turns down.
void CCcdStepMachine::ParseBinning(const CString& bin, int* x, int* y)
{
    CString text = bin;
    text.MakeLower();
    const int cross = text.Find('x');
    if (cross < 0) {
        *x = 0;
        *y = atoi(text);
        return;
    }
    *x = atoi(text.Left(cross));
    *y = atoi(text.Mid(cross + 1));
}

// ---- Helpers ----

const CPlanStepCCD& CCcdStepMachine::CurrentStep() const
{
    // Neither the plan pointer nor the index is checked here. RunState refuses to run without a
    // plan, and StateNextFrame resets m_Step as soon as it reaches the number of steps.
    return *m_Run.m_pPlanCCD->m_Steps[m_Run.m_Step];
}

// Compares the plan's text, not the number of seconds: "0" is a zero exposure, while "0.0" is
// treated like any other length.
bool CCcdStepMachine::ZeroExposure() const
{
    return CurrentStep().m_Exp == "0";
}

int CCcdStepMachine::PlanType() const
{
    return m_Run.m_pPlanCCD->m_PlanType;
}

// The format must hold exactly one %s, since one text argument is passed for it.
void CCcdStepMachine::LogText(const char* format, const char* text, int level)
{
    CString line;
    line.Format(format, text);
    m_Host.Log(line, level);
}

// Slot -1 is passed where the wheel is not turned to the planned filter: the step asks for none,
// the slot is out of range or the wheel refused the change.
void CCcdStepMachine::SetFilterName(int slot)
{
    m_Host.CcdCamera()->m_FilterName = m_Host.GetFilterName(slot);
}

// StateBinning starts m_SettingsPart anew for a step and StateExposureSetting appends to it, so
// the order of those states is the order in the text: "Bin2x2" followed by "_30s".
void CCcdStepMachine::AppendSuffix(const CString& text)
{
    m_Host.CcdCamera()->m_SettingsPart += text;
}

// Puts the run back to state 0 and wait 0 and clears m_Finished, which the normal end sets
// instead. It kills no timer, so a caller with one running must do that first. m_StopRequested is
// not cleared here; both starts do it.
void CCcdStepMachine::Stop()
{
    m_StopInWait = false;
    m_ImageErrorSince = m_StopSince = 0;
    m_Run.m_Finished = false;
    m_Run.m_Step = m_Run.m_Frame = m_Run.m_State = m_Run.m_Wait = m_Run.m_PhaseSeconds = 0;
    m_Host.Log("Stopped", 2);
    m_Host.RestartPlan();
    m_Host.SelectCurrentPlanRow();
}

// Called just before a frame starts, so the time since the last start covers the whole previous
// frame: exposure, pause and everything in between. What is left after taking off the first two is
// the overhead handed to the plan's estimate.
void CCcdStepMachine::UpdatePlanEstimate()
{
    CPlanCCD& plan = *m_Run.m_pPlanCCD;
    const time_t now = m_Host.Now();
    // The very first frame has nothing before it to measure, so the same assumed overhead of 5 is
    // used as in StartWithPlan.
    if (m_Run.m_Step == 0 && m_Run.m_Frame == 0) {
        m_Run.m_LastExposureStart = now;
        plan.UpdateRemaining(0, 0, 0, 5, false);
    } else {
        // The frame before belongs to the step before when this is a step's first frame.
        const int previousStep = m_Run.m_Frame == 0 && m_Run.m_Step > 0 ? m_Run.m_Step - 1 : m_Run.m_Step;
        const CPlanStepCCD& step = *plan.m_Steps[previousStep];
        const double elapsed = static_cast<double>(now - m_Run.m_LastExposureStart);
        // With starts 47 s apart, a pause of 10 s and an exposure of 30 s, 47 - 10 - 30 leaves 7 s
        // of overhead. Fractions are cut off, not rounded.
        const int overhead = static_cast<int>(std::trunc(std::trunc(elapsed - step.m_Pause) - step.m_ExpSeconds));
        plan.UpdateRemaining(0, m_Run.m_Step, m_Run.m_Frame, overhead, m_Run.m_Resumed);
        m_Run.m_LastExposureStart = now;
        m_Run.m_Resumed = false;
    }
    m_Run.m_PlanSecondsLeft = plan.m_RemainingExposure + plan.m_RemainingOverhead;
}

// ---- Starts ----

bool CCcdStepMachine::CanStartCcdCheck()
{
    m_Host.Log("Can Start CCD Check (Begins)", 7);
    if (!m_Run.IsIdle() || !m_Host.CameraConnected() || !m_Host.CcdCamera())
        return false;
    // With an API state of 2 no plan has to be selected, because StartPlanCCD can then take the
    // host's own plan for the API client.
    if (m_Host.ApiState() != 2 && !m_Host.SelectedPlanCCD())
        return false;
    m_Host.Log("Can Start CCD Check (Passed)", 7);
    return true;
}

// Asks for no selected plan, since StartCCD runs the host's bulb plan.
bool CCcdStepMachine::CanStartCcdBulbCheck()
{
    m_Host.Log("Can Start CCD Bulb Check (Begins)", 7);
    if (!m_Run.IsIdle() || !m_Host.CameraConnected() || !m_Host.CcdCamera())
        return false;
    m_Host.Log("Can Start CCD Bulb Check (Passed)", 7);
    return true;
}

// Common part of both starts. With no plan, an empty plan or no camera it returns false before it
// has changed anything. Otherwise it resets the counters, prepares the camera's naming fields and
// sends the first event, so the first exposure may already be running when it returns.
bool CCcdStepMachine::StartWithPlan(CPlanCCD* plan, const char* banner, bool setKind)
{
    CCameraCCD* camera = m_Host.CcdCamera();
    if (!plan || plan->m_Steps.GetSize() == 0 || !camera)
        return false;
    m_StopInWait = false;
    m_ImageErrorSince = m_StopSince = 0;
    // The run works on its own copy. The local pointer and m_pPlanCCD are both turned to it, so
    // CurrentStep and the estimate read the copy and not the plan that was passed in.
    m_RunPlan.CopyFrom(*plan);
    plan = m_Run.m_pPlanCCD = &m_RunPlan;
    m_Run.m_CommandRan = false;
    m_Run.m_Finished = false;
    m_Run.m_State = 0;
    // State 0 together with this wait is what StateBinning demands for a step start; with another
    // wait the first event would be refused.
    m_Run.m_Wait = kWaitRunOn;
    m_Run.m_Step = m_Run.m_Frame = m_Run.m_FramesDone = m_Run.m_PhaseSeconds = 0;
    m_Host.Log(CString(banner) + plan->m_Name, 2);
    // Both starts stamp the names as the setting says; a single shot keeps the kind and grouping its
    // own start gave the controller.
    if (const char* format = CSingleExposure::TimeFormat(m_Host.Settings().m_ImageNamePrefix))
        camera->m_TimeFormat = format;
    if (setKind) {
        CString object = m_Host.Settings().m_MainPrefix;
        object.Trim();
        camera->m_FrameKind = plan->m_PlanType;
        camera->m_Grouping = m_Host.Settings().m_FilesGrouping;
        // The API client's light frames are told apart from the user's.
        camera->m_FramePrefix = m_ApiRun && plan->m_PlanType == kLight ? "ATL_" : FramePrefixOf(plan->m_PlanType);
        // The underscore is added only to a name that is left after trimming: " M31 " gives
        // "M31_", while blanks give an empty prefix and no lone underscore.
        camera->m_ObjectPrefix = object.IsEmpty() ? object : object + "_";
    }
    plan->UpdateRemaining(0, 0, 0, 5, false);
    m_Run.m_PlanSecondsLeft = plan->m_RemainingExposure + plan->m_RemainingOverhead;
    return StepCCD(kEventStepStart);
}

// Clears the requests of an earlier run first, since a stop flag still set would end the new plan
// in its first state. m_ApiRun is kept because StartWithPlan needs it for the frame prefix.
bool CCcdStepMachine::StartPlanCCD()
{
    m_Run.m_Resumed = m_Run.m_StopRequested = m_Run.m_HoldRequested = false;
    m_ApiRun = m_Host.TakeApiStart();
    CPlanCCD* plan = m_ApiRun ? &m_Host.AstroTortillaPlanCCD() : m_Host.SelectedPlanCCD();
    return StartWithPlan(plan, "Started Plan - ", true);
}

// m_ApiRun is left as it was: StartWithPlan reads it only when it sets the frame kind, which it
// does not do here.
bool CCcdStepMachine::StartCCD()
{
    m_Run.m_Resumed = m_Run.m_StopRequested = m_Run.m_HoldRequested = false;
    return StartWithPlan(&m_Host.BulbShootPlanCCD(), "Started - ", false);
}

// ---- The loop ----

bool CCcdStepMachine::StepCCD(int event)
{
    return RunGuarded(event);
}

bool CCcdStepMachine::ResumeAfterTransferCCD()
{
    return RunGuarded(kContinueAfterTransfer);
}

// Lets one chain run at a time. An event that comes while m_Stepping is set, for example from a
// message handled inside a driver call, is queued, and true then means only that it was taken. The
// result returned otherwise is that of the caller's own event, not of the queued ones.
bool CCcdStepMachine::RunGuarded(int event)
{
    if (m_Stepping) {
        m_Queued.push_back(event);
        return true;
    }
    m_Stepping = true;
    const bool result = RunChain(event);
    // m_Stepping stays set while the queue is worked off, so an event arriving meanwhile joins the
    // queue and is run by the same loop.
    RunQueued();
    m_Stepping = false;
    return result;
}

// The caller must hold m_Stepping. An event is taken off before it runs because the chain may add
// further ones. Results are dropped: an event that no longer fits the state it finds is simply
// refused.
void CCcdStepMachine::RunQueued()
{
    while (!m_Queued.empty()) {
        const int queued = m_Queued.front();
        m_Queued.pop_front();
        RunChain(queued);
    }
}

// Follows the states in a loop instead of letting them call each other, so a long row of
// zero-length frames does not deepen the stack. A state names the next event or 0 to end the
// chain; the last state's result is returned.
bool CCcdStepMachine::RunChain(int event)
{
    // While an after-frame command runs, only its end moves the machine (OnAfterFrameCommandEnded).
    if (m_Run.m_Wait == kWaitCommand)
        return false;
    bool result = false;
    for (int next = event; next != 0;) {
        const Outcome outcome = next == kContinueAfterTransfer ? AfterTransfer() : RunState(next);
        result = outcome.result;
        next = outcome.next;
    }
    return result;
}

// Picks the handler by state alone; whether the event fits is checked there. A state with no case
// here, such as the hold state 18, refuses all events until something else changes m_State.
CCcdStepMachine::Outcome CCcdStepMachine::RunState(int event)
{
    if (!m_Run.m_pPlanCCD || !m_Host.CcdCamera())
        return Done(false);
    switch (m_Run.m_State) {
    case 0: return StateBinning(event);
    case 20: return StateExposureSetting(event);
    case 2: return StateFirstFilter(event);
    case 15: return StateExposureStart(event);
    case 5:
    case 11: return StateExposureOver(event);
    case 6:
    case 22: return StateAfterFrame(event);
    case 9:
    case 19: return StateNextFrame(event);
    default: return Done(false);
    }
}

// ---- States ----

CCcdStepMachine::Outcome CCcdStepMachine::StateBinning(int event)
{
    // The stop test comes after this check and before the camera is touched, so a stop asked for
    // between two steps leaves the binning as it was.
    if (event != kEventStepStart || m_Run.m_Wait != kWaitRunOn)
        return Done(false);
    if (m_Run.m_StopRequested) {
        Stop();
        return Done(true);
    }
    CCameraCCD& camera = *m_Host.CcdCamera();
    const CPlanStepCCD& step = CurrentStep();
    int x = 0, y = 0;
    ParseBinning(step.m_Bin, &x, &y);
    m_Host.SelectCurrentPlanRow();
    m_Host.Log("Going to change Bin", 7);
    CString binText = step.m_Bin;
    // A binning of 0 (an empty text, "0x0", "x2") is no binning at all: it goes the unsupported way.
    if (x < 1 || y < 1 || x > camera.m_MaxBinX || y > camera.m_MaxBinY || (!camera.m_CanAsymmetricBin && x != y)) {
        LogText("Unsupported Binning : %s. Setting Binning 1x1.", step.m_Bin, 1);
        // The text is replaced along with the numbers, so the name suffix and the log tell the
        // binning really used. On a camera that needs equal factors, "2x1" ends here as 1x1.
        x = y = 1;
        binText = "1x1";
    }
    const int suffix = m_Host.Settings().m_ImageNameSuffix;
    // This is an assignment, not an append: it drops the suffix of the step before. Settings 1, 2
    // and 5 include the binning; StateExposureSetting adds the length for 1, 3 and 5.
    camera.m_SettingsPart = suffix == 1 || suffix == 2 || suffix == 5 ? "Bin" + binText : CString();
    if (camera.m_BinX == x && camera.m_BinY == y) {
        m_Host.Log("No Binning change", 7);
    } else {
        camera.SetBinning(static_cast<short>(x), static_cast<short>(y));
        LogText("Binning is changed to %s", binText, 7);
    }
    m_Run.m_State = 20;
    m_Run.m_Wait = kWaitEvent;
    return Then(kEventSetExposure);
}

// Decides the exposure length of a step once for all its frames and adds it to the name suffix.
// Its paths that go on all lead to the first-filter state through toFilter, which sets state and
// wait as that state expects them.
CCcdStepMachine::Outcome CCcdStepMachine::StateExposureSetting(int event)
{
    if (m_Run.m_StopRequested) {
        Stop();
        return Done(true);
    }
    CCameraCCD& camera = *m_Host.CcdCamera();
    const CPlanStepCCD& step = CurrentStep();
    // The flag belongs to one step. Left over from the step before, it would make
    // StateExposureStart shoot 1 s instead of this step's length.
    m_UnsupportedExposure = false;
    auto toFilter = [&] {
        m_Run.m_State = 2;
        m_Run.m_Wait = kWaitEvent;
        return Then(kEventFirstFilter);
    };
    if (PlanType() == kFlat && m_Host.Settings().m_AdvancedFlatBias == 0) {
        AppendSuffix("_0s");
        camera.m_ExposureSeconds = 0.0;
        m_Run.m_Bulb = false;
        return toFilter();
    }
    if (event != kEventSetExposure || m_Run.m_Wait != kWaitEvent)
        return Done(false);
    if (step.m_Exp == "0") {
        m_Host.Log("No Exp change", 7);
        m_Run.m_Bulb = false;
        AppendSuffix("_0s");
        camera.m_ExposureSeconds = 0.0;
        return toFilter();
    }
    m_Host.Log("Checking Exp", 7);
    m_Run.m_Bulb = true;
    const double seconds = step.m_ExpSeconds;
    // The limits are looked at only for an interface version above 1. With a maximum of 3600, a
    // step of 7200 s is taken as 1 s.
    if (camera.m_InterfaceVersion > 1 && (seconds < camera.m_ExposureMin || seconds > camera.m_ExposureMax)) {
        AppendSuffix("_1s");
        LogText("Unsupported exposure : %s. Executing 1s.", step.m_Exp, 1);
        camera.m_ExposureSeconds = 1.0;
        // StateExposureStart takes its length from the plan step again, so it needs this flag to
        // keep to the 1 s chosen here.
        m_UnsupportedExposure = true;
        return toFilter();
    }
    const int suffix = m_Host.Settings().m_ImageNameSuffix;
    if (suffix == 1 || suffix == 3 || suffix == 5) {
        CString exposure = step.m_Exp;
        // A slash cannot stand in a Windows file name, so "1/100" becomes "_1-100s".
        exposure.Replace('/', '-');
        exposure.Replace('"', 's');
        AppendSuffix("_" + exposure + "s");
    }
    camera.m_ExposureSeconds = seconds;
    return toFilter();
}

// Turns the wheel for the first step only. A missing wheel, a wrong slot or a refused change does
// not stop the plan: the exposure goes ahead with the filter in place. Only a wheel that has
// started to turn ends the chain here.
CCcdStepMachine::Outcome CCcdStepMachine::StateFirstFilter(int event)
{
    if (event != kEventFirstFilter || m_Run.m_Wait != kWaitEvent)
        return Done(false);
    if (m_Run.m_StopRequested) {
        Stop();
        return Done(true);
    }
    CCameraCCD& camera = *m_Host.CcdCamera();
    auto toExposure = [&] {
        m_Run.m_State = 15;
        m_Run.m_Wait = kWaitRunOn;
        return Then(kEventExposureStart);
    };
    // Later steps turned the wheel before the pause of the step before.
    if (m_Run.m_Step > 0)
        return toExposure();
    const int slot = CurrentStep().m_Filter;
    if (slot == -1) {
        m_Host.Log("No filter change", 7);
        if (m_Host.WheelConnected())
            SetFilterName(-1);
        else
            camera.m_FilterName.Empty();
        return toExposure();
    }
    if (!m_Host.WheelConnected()) {
        m_Host.Log("No filter wheel connected. Can't change filters!", 1);
        camera.m_FilterName.Empty();
        return toExposure();
    }
    // Slots count from 0: with 5 filters, 0 to 4 are valid and 5 is reported as incorrect.
    if (slot > m_Host.GetFilterCount() - 1) {
        CString text;
        text.Format("Incorrect filter selected : %d. Using the current filter.", slot);
        m_Host.Log(text, 1);
        SetFilterName(-1);
        return toExposure();
    }
    const int position = m_Host.GetWheelPosition();
    m_Host.Log("Got the filter position (on start)", 7);
    if (slot == position || position < 0) {
        m_Host.Log("No filter change", 7);
        SetFilterName(slot);
        return toExposure();
    }
    if (!m_Host.ChangeFilter(slot, -2)) {
        m_Host.Log("Error on filter change (on start), go with the current", 7);
        SetFilterName(-1);
        return toExposure();
    }
    m_Run.m_State = kStateWheelFirst;
    m_Run.m_Wait = kWaitEvent;
    SetFilterName(slot);
    // From here the timer carries the run: OnFilterTimer polls the wheel and sends the exposure
    // start once it stands still.
    m_Host.SetViewTimer(TIMER_FILTER_WAIT, kFilterWaitMs);
    LogText("Filter change (on start) to - %s", camera.m_FilterName, 7);
    return Done(true);
}

// Begins every frame, since later frames of a step come straight here from StateNextFrame. Stop is
// tested before hold, so a run with both requests ends instead of being parked.
CCcdStepMachine::Outcome CCcdStepMachine::StateExposureStart(int event)
{
    if (m_Run.m_StopRequested) {
        Stop();
        return Done(true);
    }
    if (m_Run.m_HoldRequested) {
        // The wait stays as it is, which is the one this state needs for an exposure start.
        // Nothing of the frame has been counted or started yet, so the hold loses no frame.
        m_Run.m_State = 18;
        return Done(true);
    }
    CCameraCCD& camera = *m_Host.CcdCamera();
    // A zero-length frame that is not a bias never reaches the camera: state 11 marks it, and the
    // exposure counts as over at once. Such a step still runs its command, filter change and
    // pause. A bias of length 0 is really exposed.
    if (ZeroExposure() && PlanType() != kBias) {
        m_Host.Log("0s exp", 7);
        m_Run.m_State = 11;
        m_Run.m_Wait = kWaitEvent;
        camera.m_ExposureSeconds = 0.0;
        return Then(kEventExposureOver);
    }
    m_Host.Log("Exposure is starting", 7);
    m_Run.m_PhaseSeconds = 0;
    camera.m_LastFile.Empty();
    if (m_Host.ApiState() > 1)
        m_Host.SetApiState(3);
    UpdatePlanEstimate();
    if (event != kEventExposureStart || m_Run.m_Wait != kWaitRunOn)
        return Done(false);
    const double seconds = m_UnsupportedExposure ? 1.0 : CurrentStep().m_ExpSeconds;
    // Flats count as light here; only darks and biases pass false.
    const bool light = PlanType() != kDark && PlanType() != kBias;
    // Must be cleared for each frame, because StateExposureOver uses it to tell an aborted
    // exposure from one that gives an image.
    camera.m_Stopped = false;
    camera.m_ExposureSeconds = seconds;
    if (!camera.StartExposure(seconds, light)) {
        m_Host.Log("Can't continue", 7);
        Stop();
        return Done(true);
    }
    m_Run.m_BulbSeconds = static_cast<int>(seconds);
    // The end of the exposure is timed here and not asked of the camera: 2.5 s sets 2500 ms, while
    // m_BulbSeconds keeps the whole 2. The image poll begins only after this timer.
    m_Host.SetViewTimer(TIMER_CCD_EXPOSURE, static_cast<UINT>(seconds * 1000.0));
    m_Host.Log("Exposure Started", 7);
    m_Run.m_State = 5;
    m_Run.m_Wait = kWaitEvent;
    // A stop that came while the start call let messages through found no exposure to end yet: this
    // one ends now, as the stop command ends a running one, rather than after its whole length.
    if (m_Run.m_StopRequested) {
        if (EndExposureForStop())
            return Then(kEventExposureOver);
        // The camera can neither stop nor abort, so the plan ends without its frame. A timer left
        // running could otherwise end an exposure of the next plan too early.
        m_Host.KillViewTimer(TIMER_CCD_EXPOSURE);
        Stop();
    }
    return Done(true);
}

// Prefers stopping, which keeps the frame, to aborting, which gives none. It does not move the
// machine: after true the caller must send the exposure-over event. When the camera can do neither
// it returns false and leaves the timer running.
bool CCcdStepMachine::EndExposureForStop()
{
    CCameraCCD* camera = m_Host.CcdCamera();
    if (!camera || (!camera->m_CanStopExposure && !camera->m_CanAbortExposure))
        return false;
    m_Host.KillViewTimer(TIMER_CCD_EXPOSURE);
    if (camera->m_CanStopExposure)
        camera->StopExposure();
    else
        camera->AbortExposure();
    camera->m_Stopped = true;
    return true;
}

// Builds a line such as: Exp 3/20 : Bin(2x2), Duration(30") Filter(Ha). The first number is
// m_FramesDone, so the frame has to be counted before this is called.
CString CCcdStepMachine::FrameLine()
{
    CCameraCCD& camera = *m_Host.CcdCamera();
    const CAppSettings& settings = m_Host.Settings();
    const CPlanStepCCD& step = CurrentStep();
    CString line;
    line.Format("Exp %d/%d : Bin(%s), Duration(", m_Run.m_FramesDone, m_Run.m_pPlanCCD->m_TotalFrames,
                step.m_Bin.GetString());
    if (settings.m_AdvancedFlatBias == 0 && PlanType() == kBias)
        line += "Fastest)";
    else
        line += step.m_Exp + "\")";
    if (settings.m_UseExifTemp != 0)
        line += " CCD T(" + camera.FormatTemperature(settings.m_TemperaturesCorF == 0, false) + ")";
    if (!camera.m_FilterName.IsEmpty())
        line += " Filter(" + camera.m_FilterName + ")";
    return line;
}

// Ends a real exposure (state 5) or a zero-length one (state 11). The real one goes on to the
// image poll, the other straight to the after-frame state, as there is no image to fetch.
CCcdStepMachine::Outcome CCcdStepMachine::StateExposureOver(int event)
{
    if (event != kEventExposureOver || m_Run.m_Wait != kWaitEvent)
        return Done(false);
    m_Host.Log("Exposure is ending", 7);
    m_Run.m_PhaseSeconds = 0;
    // Changing the wait at once makes a second exposure-over event for the same frame fail the
    // check above, so the frame is not counted twice.
    m_Run.m_Wait = kWaitDownload;
    ++m_Run.m_FramesDone;
    m_Host.Log(FrameLine(), 2);
    m_Host.RedrawCurrentPlanRow();
    const bool exposed = m_Run.m_State == 5;
    const CCameraCCD& camera = *m_Host.CcdCamera();
    // A stopped exposure still gives its frame, which is saved ("Incomplete_") before the plan stops, and
    // so does one that ran its whole length before the stop; an aborted one (a camera that cannot stop)
    // gives none.
    const bool aborted = camera.m_Stopped && !camera.m_CanStopExposure;
    if (m_Run.m_StopRequested && (!exposed || aborted)) {
        Stop();
        return Done(true);
    }
    if (ZeroExposure() && PlanType() != kBias) {
        m_Run.m_State = 6;
        m_Run.m_Wait = kWaitNone;
        return Then(kEventAfterFrame);
    }
    // Dithering is started now so that it runs while the image is read out; StateNextFrame holds
    // the next exposure until it is done. It is skipped when a stop is pending, as no further
    // frame follows.
    if (PlanType() == kLight && m_Run.m_pPlanCCD->m_DontDither == 0 && !m_Run.m_StopRequested) {
        m_Host.Log("Call Dither", 7);
        m_Host.StartDither();
    }
    m_ImageErrorSince = 0;
    // A stop already asked for counts from here; the first read tells whether the driver still answers.
    m_StopSince = m_Run.m_StopRequested ? m_Host.Now() : 0;
    m_StopInWait = m_Run.m_StopRequested;
    m_Host.SetViewTimer(TIMER_CCD_IMAGE_POLL, kImagePollMs);
    m_Host.Log("Image Timer", 7);
    return Done(true);
}

CCcdStepMachine::Outcome CCcdStepMachine::AfterTransfer()
{
    // Only a frame whose exposure is over and whose image is awaited can be resumed; a stray or
    // repeated call is refused.
    if (!m_Run.m_pPlanCCD || m_Run.m_Wait != kWaitDownload)
        return Done(false);
    const CPlanStepCCD& step = CurrentStep();
    // m_Frame counts the step's frames from 0 and the next-frame state moves on to the next step once it
    // reaches Count, so this holds for every frame: each one goes through the after-frame state, where
    // the command runs, the next step's filter turns before the pause and the pause is made.
    if (step.m_Count > m_Run.m_Frame) {
        m_Host.Log("ResumeAfterTransferCCD", 7);
        m_Run.m_State = 6;
        m_Run.m_Wait = kWaitNone;
        return Then(kEventAfterFrame);
    }
    if (!step.m_RunCommand.IsEmpty() && !m_Run.TakeCommandRan() && m_Host.RunAfterFrameCommand()) {
        m_Run.WaitForCommand(kContinueAfterTransfer);
        return Done(true);
    }
    m_Host.Log("No pause", 7);
    m_Run.m_State = 9;
    m_Run.m_Wait = kWaitEvent;
    return Then(kEventNextFrame);
}

// Turns the wheel for the step after the current one, so the caller must make sure there is one.
// True means the wheel is turning and the timer will go on; false means there is nothing to wait
// for, errors included. The finished frame is already stored, so changing the filter name here
// does not affect it.
bool CCcdStepMachine::ChangeFilter()
{
    const int slot = m_Run.m_pPlanCCD->m_Steps[m_Run.m_Step + 1]->m_Filter;
    if (slot == -1) {
        m_Host.Log("No filter change (pre)", 7);
        return false;
    }
    if (!m_Host.WheelConnected()) {
        m_Host.Log("No filter wheel connected. Can't change filters!", 1);
        return false;
    }
    if (slot > m_Host.GetFilterCount() - 1) {
        CString text;
        text.Format("Incorrect filter selected : %d. Using the current filter.", slot);
        m_Host.Log(text, 1);
        SetFilterName(-1);
        return false;
    }
    const int position = m_Host.GetWheelPosition();
    m_Host.Log("Got the filter position", 7);
    if (slot == position || position < 0) {
        m_Host.Log("No filter change", 7);
        SetFilterName(slot);
        return false;
    }
    if (!m_Host.ChangeFilter(slot, position)) {
        m_Host.Log("Error on filter change, go with the current", 7);
        SetFilterName(-1);
        return false;
    }
    m_Host.SetViewTimer(TIMER_FILTER_WAIT2, kFilterWaitMs);
    SetFilterName(slot);
    LogText("Filter change to - %s", m_Host.CcdCamera()->m_FilterName, 7);
    return true;
}

// Does the after-frame work in a fixed order: command, filter for the next step, pause. It is
// entered a second time when the wheel has arrived, and that event skips to the pause because the
// other two are done.
CCcdStepMachine::Outcome CCcdStepMachine::StateAfterFrame(int event)
{
    if ((event != kEventAfterFrame && event != kEventFilterReached) || m_Run.m_Wait != kWaitNone)
        return Done(false);
    if (m_Run.m_StopRequested) {
        Stop();
        return Done(true);
    }
    const CPlanStepCCD& step = CurrentStep();
    if (event == kEventAfterFrame) {
        // The same event comes round again after the command has ended. The check that it has
        // already run lets that second pass go on to the filter instead of starting the command
        // once more. A command that could not be started does not hold up the plan.
        if (!step.m_RunCommand.IsEmpty() && !m_Run.TakeCommandRan() && m_Host.RunAfterFrameCommand()) {
            m_Run.WaitForCommand(kEventAfterFrame);
            return Done(true);
        }
        // m_Frame is raised only in the next-frame state, so with a count of 10 the last frame is
        // 9 here.
        const bool lastFrame = step.m_Count == m_Run.m_Frame + 1;
        if (lastFrame && m_Run.m_Step + 1 < m_Run.m_pPlanCCD->m_Steps.GetSize()) {
            m_Host.Log("FilterChangePrePause", 7);
            if (ChangeFilter()) {
                m_Run.m_State = kStateWheelNext;
                m_Run.m_Wait = kWaitEvent;
                return Done(true);
            }
        }
    }
    m_Run.m_PhaseSeconds = 0;
    m_Run.m_State = 9;
    // State and wait are set before the pause begins, so the timer's event and the direct one
    // below are accepted by StateNextFrame in the same way.
    m_Run.m_Wait = kWaitEvent;
    if (step.m_Pause > 0.0) {
        m_Host.SetViewTimer(TIMER_FRAME_PAUSE, static_cast<UINT>(step.m_Pause * 1000.0));
        m_Host.Log("Make a pause", 7);
        return Done(true);
    }
    m_Host.Log("No pause", 7);
    return Then(kEventNextFrame);
}

// Counts the frame and chooses what follows: another frame of the step, the next step or the end
// of the plan.
CCcdStepMachine::Outcome CCcdStepMachine::StateNextFrame(int event)
{
    if (event != kEventNextFrame || m_Run.m_Wait != kWaitEvent)
        return Done(false);
    // Dithering is checked before the frame is counted and the wait is left alone, so the same
    // event can be sent again later without skipping a frame.
    if (m_Host.DitherState() != 0) {
        m_Run.m_State = 19;
        return Done(true);
    }
    ++m_Run.m_Frame;
    m_Run.m_PhaseSeconds = 0;
    CPlanCCD& plan = *m_Run.m_pPlanCCD;
    // With a count of 3 the frame numbers run 0, 1, 2; reaching 3 moves on to the next step. A
    // further frame goes directly to the exposure start, because binning, length and filter are
    // already set.
    if (m_Run.m_Frame != CurrentStep().m_Count) {
        m_Run.m_State = 15;
        m_Run.m_Wait = kWaitRunOn;
        return Then(kEventExposureStart);
    }
    ++m_Run.m_Step;
    m_Run.m_Frame = 0;
    m_Run.m_State = 0;
    if (m_Run.m_Step < plan.m_Steps.GetSize()) {
        m_Run.m_Wait = kWaitRunOn;
        return Then(kEventStepStart);
    }
    // m_State is already 0, so clearing the wait leaves the run as Stop would. m_Finished is set
    // before RestartPlan and is what tells a completed plan from a stopped one.
    m_Run.m_Step = m_Run.m_Frame = m_Run.m_Wait = 0;
    m_Run.m_Finished = true;
    m_Host.Log("Finished Plan - " + plan.m_Name, 2);
    m_Host.Log(" ", -1);
    m_Host.RestartPlan();
    m_Host.SelectCurrentPlanRow();
    return Done(true);
}

// ---- The view's timers ----

bool CCcdStepMachine::WaitsForImage() const
{
    // While the exposure itself runs the state is the same but the wait is kWaitEvent, so this
    // holds only after the exposure is over.
    return (m_Run.m_State == 5 || m_Run.m_State == 11) && m_Run.m_Wait == kWaitDownload;
}

bool CCcdStepMachine::WaitsForWheel() const
{
    return (m_Run.m_State == kStateWheelFirst || m_Run.m_State == kStateWheelNext) && m_Run.m_Wait == kWaitEvent;
}

// The image wait ends without a frame: a driver that still holds the exposure is told to let it go.
void CCcdStepMachine::EndImageWait()
{
    m_Host.KillViewTimer(TIMER_CCD_IMAGE_POLL);
    CCameraCCD* camera = m_Host.CcdCamera();
    // Abort comes first here, the reverse of EndExposureForStop: no frame is expected any more, so
    // there is nothing to keep.
    if (camera && camera->m_CanAbortExposure)
        camera->AbortExposure();
    else if (camera && camera->m_CanStopExposure)
        camera->StopExposure();
}

// Call with m_Stepping set, since the abort may let messages through. The reason is null when the
// user asked for the stop and no error needs logging.
void CCcdStepMachine::StopWithoutImage(const char* reason)
{
    if (reason)
        m_Host.Log(reason, 1);
    EndImageWait();
    Stop();
}

// Handles a stop during the image or wheel wait. False means the run is in neither and the caller
// must deal with it; true means it has ended or the timers will see to it. It does not set
// m_StopRequested: when the image is still awaited, that flag is what ends the plan after the
// frame is saved.
bool CCcdStepMachine::StopWhileWaiting(bool letImageGo)
{
    const bool image = WaitsForImage();
    if (!image && !WaitsForWheel())
        return false;
    if (image && !letImageGo) {
        // Only the first stop starts the clock, so pressing stop again does not extend the time
        // the camera is given.
        if (m_StopSince == 0)
            m_StopSince = m_Host.Now();
        // The camera is reading the frame out: the poll goes on. A driver whose last read failed has lost
        // it; a read at work tells once it is back.
        if (m_Stepping)
            m_StopInWait = true;
        if (m_Stepping || m_ImageErrorSince == 0)
            return true;
    }
    // The run cannot be reset underneath a chain or driver call still at work; the flag leaves the
    // decision to the timer handler when that call returns.
    if (m_Stepping) {
        m_StopInWait = true;
        return true;
    }
    // The abort may let messages through too: a timer arriving meanwhile must not step the run.
    m_Stepping = true;
    if (image) {
        StopWithoutImage(nullptr);
    } else {
        m_Host.KillViewTimer(TIMER_FILTER_WAIT);
        m_Host.KillViewTimer(TIMER_FILTER_WAIT2);
        Stop();
    }
    RunQueued();
    m_Stepping = false;
    return true;
}

// Errors of the ImageReady read that go on without a break for longer than the limit: the driver has
// lost the exposure and no image will come.
bool CCcdStepMachine::ImageErrorsTooLong(const CCameraCCD& camera)
{
    // A read that succeeds clears the clock even if the image is not ready, so scattered errors do
    // not add up.
    if (!camera.m_ImageReadyFailed) {
        m_ImageErrorSince = 0;
        return false;
    }
    const time_t now = m_Host.Now();
    if (m_ImageErrorSince == 0)
        m_ImageErrorSince = now;
    return now - m_ImageErrorSince > kImageErrorLimitSeconds;
}

// A camera that reads a frame out takes seconds: no image a minute after the stop will not come.
bool CCcdStepMachine::ImageLateAfterStop() const
{
    // Zero means that no stop was asked for; without this test the difference would be the whole
    // clock time and end the wait at once.
    return m_StopSince != 0 && m_Host.Now() - m_StopSince > kImageAfterStopSeconds;
}

// Asks the driver at intervals for the image. While there is none, it decides whether to keep
// waiting or give up; once it is ready, the frame is saved and the chain goes on.
void CCcdStepMachine::OnImagePoll()
{
    // Inside a chain, a save or another poll the poll comes again once that has ended.
    if (m_Stepping)
        return;
    CCameraCCD* camera = m_Host.CcdCamera();
    if (!camera || !WaitsForImage()) {
        m_Host.KillViewTimer(TIMER_CCD_IMAGE_POLL);
        return;
    }
    // The driver's answer may let messages through: a second expiry or a stop waits for it.
    m_Stepping = true;
    const bool ready = camera->IsImageReady();
    if (!ready) {
        // The flag is used up by one read. A stop that came during the read ends the plan now only
        // if the read failed; if the driver merely said not ready, polling goes on until the time
        // after the stop runs out.
        const bool stopInRead = m_StopInWait;
        m_StopInWait = false;
        if (stopInRead && camera->m_ImageReadyFailed) {
            StopWithoutImage(nullptr);
        } else if (ImageLateAfterStop()) {
            StopWithoutImage("The camera has given no image within a minute of Stop. The plan is stopped.");
        } else if (ImageErrorsTooLong(*camera)) {
            StopWithoutImage("The camera has not answered whether the image is ready for more than a minute. The "
                             "plan is stopped.");
        }
        RunQueued();
        m_Stepping = false;
        return;
    }
    m_StopInWait = false;
    m_ImageErrorSince = m_StopSince = 0;
    // The timer is removed before the download, which can take long, so no further poll is due for
    // a frame already being saved.
    m_Host.KillViewTimer(TIMER_CCD_IMAGE_POLL);
    // The download may let messages through: what arrives meanwhile waits for the chain after it.
    if (m_Run.m_pPlanCCD)
        camera->SaveImage(PlanType());
    m_Host.OnCcdFrameStored();
    // Must be cleared before the resume, or RunGuarded would only queue the event with nothing
    // left to run it. Events queued during the download are run after the resumed chain.
    m_Stepping = false;
    ResumeAfterTransferCCD();
}

// Polls the wheel for both filter waits: the first before the plan's first exposure, the second
// between two steps. The timer keeps running while the wheel or focuser moves.
void CCcdStepMachine::OnFilterTimer(UINT_PTR id)
{
    const bool first = id == TIMER_FILTER_WAIT;
    // A wheel read at work: this expiry is dropped, the timer comes again.
    if (m_Stepping)
        return;
    m_Host.Log(first ? "Filter timer" : "Filter timer2", 7);
    // A wheel wait left over from a stopped plan must not step the plan that runs now.
    if (m_Run.m_State != (first ? kStateWheelFirst : kStateWheelNext) || m_Run.m_Wait != kWaitEvent) {
        m_Host.Log(first ? "Unstopped filter timer!" : "Unstopped filter timer2!", 7);
        m_Host.KillViewTimer(id);
        return;
    }
    m_Stepping = true;
    // The exposure waits for the wheel and for the focuser's offset move.
    const bool moving = m_Host.GetWheelPosition() == -1 || m_Host.IsFocuserMoving();
    // The stop is tested before the movement, so the plan ends without waiting for the wheel to
    // arrive.
    if (m_StopInWait || m_Run.m_StopRequested) {
        m_Host.KillViewTimer(id);
        Stop();
    } else if (!moving) {
        m_Host.KillViewTimer(id);
        if (first) {
            m_Run.m_State = 15;
            m_Run.m_Wait = kWaitRunOn;
            // RunChain is called directly because m_Stepping is held here and StepCCD would only
            // queue the event.
            RunChain(kEventExposureStart);
        } else {
            // The state is kept and only the wait changes, to the one StateAfterFrame demands; the
            // event then leads it to the pause.
            m_Run.m_Wait = kWaitNone;
            RunChain(kEventFilterReached);
        }
    }
    RunQueued();
    m_Stepping = false;
}

// Returns false for a timer that is not the machine's own, so the caller can handle it.
bool CCcdStepMachine::OnTimer(UINT_PTR id)
{
    switch (id) {
    case TIMER_CCD_EXPOSURE:
        // A Windows timer repeats until it is killed, and the exposure end must come once.
        m_Host.KillViewTimer(id);
        StepCCD(kEventExposureOver);
        return true;
    case TIMER_CCD_IMAGE_POLL:
        OnImagePoll();
        return true;
    case TIMER_FILTER_WAIT:
    case TIMER_FILTER_WAIT2:
        OnFilterTimer(id);
        return true;
    case TIMER_FRAME_PAUSE:
        // Killed before the step, not after: with zero-length frames the same chain can reach the
        // next pause and set this timer again, and a later kill would remove the new one.
        m_Host.KillViewTimer(id);
        StepCCD(kEventNextFrame);
        return true;
    default:
        return false;
    }
}
