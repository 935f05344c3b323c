// The DSLR step machine: for every plan step set ISO, quality and shutter speed and wait for the
// camera to confirm each; then for every frame the anti-vibration pause, the shutter by the chosen
// trigger, the frame line, the dither, the wait for the image, the after-frame command and the pause.
#include "CPlanRunner.h"

#include "CAppSettings.h"
#include "CPlan.h"
#include "CameraModel.h"
#include "CameraTables.h"
#include "FileNaming.h"
#include "TimerRequest.h"
#include "Truncation.h"
#include "ViewTimers.h"

#include <windows.h>

#include <algorithm>

namespace {
// Plan kinds as m_PlanType holds them. Flat and bias plans get their own treatment while
// m_AdvancedFlatBias is 0. A light plan is the kind that dithers between frames.
constexpr int kPlanFlat = 3;
constexpr int kPlanBias = 4;
constexpr int kPlanLight = 1;
// Values of LongExposureChoice, which picks who works the shutter: 0 the camera by its own
// commands, -3 the audio output, -1 or -2 the cable, and a positive number a serial port. Branches
// that test camera, audio and serial leave the cable to their final else.
constexpr int kChoiceCamera = 0;
constexpr int kChoiceAudio = -3;
constexpr uint32_t kAEModeBulb = 4;

bool IsCable(int choice)
{
    return choice == -1 || choice == -2;
}

bool IsSerial(int choice)
{
    return choice > 0;
}

// Reads at most 128 elements, whatever count the camera reports. A count of zero or less gives
// false, so callers that must tell an empty list from a missing code check numElements themselves.
bool Offers(const CamSdkPropertyDesc& desc, uint32_t code)
{
    const int count = std::min<int32_t>(desc.numElements, 128);
    for (int i = 0; i < count; ++i)
        if (static_cast<uint32_t>(desc.elements[i]) == code)
            return true;
    return false;
}
}  // namespace

// State 0: the step's ISO.
CPlanRunner::Outcome CPlanRunner::StateIso(int event)
{
    // Both the event and the wait kind must match. A stray event leaves the record untouched, even
    // when a stop is pending.
    if (event != kEventStepStart || m_Wait != kWaitRunOn)
        return Done(false);
    if (m_StopRequested) {
        Stop();
        return Done(true);
    }
    m_Host.SelectCurrentPlanRow();
    m_Host.Log("Going to change ISO", 7);
    CameraModel* camera = m_Host.Camera();
    const CPlanStep& step = CurrentStep();
    int iso = step.m_ISO;
    // Stays -1 when there is no ISO to set: no camera, an empty list or a first-generation body.
    // The state then moves on without a set command.
    int chosen = -1;
    const bool first = FirstGeneration();
    if (!first) {
        int code = FindIsoCode(iso);
        if (code == -1) {
            CString line;
            line.Format("Unsupported ISO : %d. Setting ISO 100.", step.m_ISO);
            m_Host.Log(line, 1);
            // The number is replaced along with the code, because the file name part built below
            // must show ISO 100 and not the value that was refused.
            iso = 100;
            code = FindIsoCode(iso);
        }
        if (camera) {
            const CamSdkPropertyDesc& allowed = camera->m_ISOSpeedDesc;
            const int count = std::clamp<int32_t>(allowed.numElements, 0, 128);
            // Takes the highest listed code that is not above the wanted one, which relies on the
            // list being in ascending order. With codes 72, 80 and 88 in the list and 83 wanted,
            // the loop ends at 88 and leaves 80.
            for (int i = 0; i < count && allowed.elements[i] <= code; ++i)
                chosen = allowed.elements[i];
            // A step below the camera's lowest ISO gets that one: -1 is no ISO any camera takes.
            if (chosen == -1 && count > 0)
                chosen = allowed.elements[0];
        }
    }
    if (camera) {
        // Replaces the whole suffix. The shutter speed state and SetTemperatureSuffix append to it
        // later, so this must come first in a step, or the parts of the previous step would stay
        // in the name.
        camera->m_captureSettings.m_strSuffix.Set(
            IsoNamePart(m_Host.Settings().m_ImageNameSuffix, std::to_string(iso)));
    }
    // Set before the branch because both ways out need it: the camera's report and the
    // continuation bring the same event to state 1.
    m_State = 1;
    m_Wait = kWaitEvent;
    // Without the camera's list there is no ISO to choose: the camera keeps its own.
    if (camera && chosen != -1 && static_cast<uint32_t>(chosen) != camera->m_ISOSpeed && !first) {
        // The action gets a pointer, so the value lives in a member that outlasts this call. The
        // address also marks the request as the runner's own, which SettingRefused relies on.
        m_Code = static_cast<uint32_t>(chosen);
        m_Host.FireAction("set_ISOSpeed", &m_Code);
        CString line;
        line.Format("ISO is changing to %d", chosen);
        m_Host.Log(line, 7);
        return Done(true);
    }
    m_Host.Log("No ISO change", 7);
    // With nothing sent, no property report will come, so the state supplies the event itself.
    return Then(kEventIsoChanged);
}

// State 1: the step's image quality.
CPlanRunner::Outcome CPlanRunner::StateQuality(int event)
{
    if (event != kEventIsoChanged || m_Wait != kWaitEvent)
        return Done(false);
    if (m_StopRequested) {
        Stop();
        return Done(true);
    }
    CameraModel* camera = m_Host.Camera();
    const bool legacy = camera && camera->IsLegacy();
    // The plan counts qualities from 1 and the table from 0. A built-in step with Quality 1
    // therefore gets row 0, Raw+L.
    int q = CurrentStep().m_Quality - 1;
    CString line;
    m_Host.Log("Going to change Quality", 7);
    line.Format("Quality %d", q);
    m_Host.Log(line, 7);
    m_Host.Log("Going to change Quality 2", 7);
    uint32_t code = ImageQualityCode(q, legacy);
    m_Host.Log("Going to change Quality 3", 7);
    // A camera that has not listed its qualities is not judged by an empty list.
    const bool found =
        camera && (camera->m_ImageQualityDesc.numElements <= 0 || Offers(camera->m_ImageQualityDesc, code));
    m_Host.Log("Going to change Quality 4", 7);
    // Rows 5 and 6 are the ones replaced when the camera does not list them. Any other row keeps
    // its own code.
    if (!found && (q == 5 || q == 6)) {
        line.Format("Unsupported Quality : %s. Setting Raw+L.", ImageQualityTable[q].label);
        m_Host.Log(line, 1);
        q = 0;
    }
    // Brings a row outside the table back to 0: a plan value of 0, for example, gives -1 here and
    // ends as Raw+L.
    if (q < 0 || q >= kImageQualityRows)
        q = 0;
    if (camera) {
        // Row 4 is raw alone and rows 1 to 3 are JPEG alone. For the remaining rows both flags are
        // false. They are set even when the camera already has the quality, since they describe
        // the frames to come.
        camera->m_captureSettings.m_bRawOnly = q == 4;
        camera->m_captureSettings.m_bJpegOnly = q >= 1 && q <= 3;
    }
    m_Host.Log("Going to change Quality 5", 7);
    line.Format("Selected quality %d", q);
    m_Host.Log(line, 7);
    // Worked out again because q may have changed since the first lookup.
    code = ImageQualityCode(q, legacy);
    line.Format("Quality value %d", static_cast<int>(code));
    m_Host.Log(line, 7);
    m_State = 17;
    m_Wait = kWaitEvent;
    if (camera && code != camera->m_ImageQuality && !FirstGeneration()) {
        m_Host.Log("Sending Quality change command", 7);
        m_Code = code;
        m_Host.FireAction("set_ImageQuality", &m_Code);
        line.Format("Quality is changing to %d", static_cast<int>(code));
        m_Host.Log(line, 7);
        return Done(true);
    }
    m_Host.Log("No Quality change", 7);
    return Then(kEventQualityChanged);
}

// State 17: the shutter speed, or the decision that the program times the exposure (bulb).
CPlanRunner::Outcome CPlanRunner::StateShutterSpeed(int event)
{
    // Checked ahead of the event, so a pending stop ends the run here whichever event arrives.
    if (m_StopRequested) {
        Stop();
        return Done(true);
    }
    const CAppSettings& settings = m_Host.Settings();
    const bool simple = settings.m_AdvancedFlatBias == 0;
    // A simple flat leaves the exposure time to the camera, and FrameLine prints "AV" for it. No
    // shutter speed is sent and no exposure part is added to the file name.
    if (m_pPlan->m_PlanType == kPlanFlat && simple) {
        m_Bulb = false;
        m_State = 15;
        m_Wait = kWaitRunOn;
        return Then(kEventAvCheck);
    }
    if (event != kEventQualityChanged || m_Wait != kWaitEvent)
        return Done(false);
    const CPlanStep& step = CurrentStep();
    if (ZeroExposure()) {
        m_Host.Log("No Exp change", 7);
        m_State = 15;
        m_Wait = kWaitRunOn;
        return Then(kEventAvCheck);
    }
    m_Host.Log("Going to change Exp", 7);
    CameraModel* camera = m_Host.Camera();
    const bool first = FirstGeneration();
    int chosen = -1;
    // A first-generation body gets no set_Tv. Its frames are timed by the program, and chosen
    // stays -1.
    if (first) {
        m_Bulb = true;
    } else if (m_pPlan->m_PlanType == kPlanBias && simple) {
        const CamSdkPropertyDesc* allowed = camera ? &camera->m_TvDesc : nullptr;
        // The last entry of the list is taken as the fastest speed: a list of 55 entries gives
        // index 54, and one longer than 128 is cut at index 127.
        if (allowed && allowed->numElements > 0)
            chosen = allowed->elements[std::min<int32_t>(allowed->numElements, 128) - 1];
        m_Bulb = false;
    } else {
        int twin = 0;
        int code = FindShutterSpeed(step.m_Exp, &twin);
        // The program times anything over 30 seconds, and any length of a second or more that has
        // no row in the table. So 45 s is a bulb frame, and so is 7 s without a row, while 0.3 s
        // without a row falls through to 1/30.
        if (step.m_ExpSeconds > 30.0 || (code == -1 && step.m_ExpSeconds >= 1.0)) {
            m_Bulb = true;
            code = FindShutterSpeed("Bulb", &twin);
        } else {
            m_Bulb = false;
        }
        if (code == -1) {
            CString line;
            line.Format("Unsupported exposure : %s. Executing 1/30s.", static_cast<const char*>(step.m_Exp));
            m_Host.Log(line, 1);
            code = FindShutterSpeed("1/30", &twin);
        }
        if (camera) {
            const CamSdkPropertyDesc& allowed = camera->m_TvDesc;
            for (int i = 0; i < std::min<int32_t>(allowed.numElements, 128); ++i) {
                // One speed can have two codes, and a camera lists the one it uses. The first
                // listed match of either is sent; a twin of 0 means there is no second code.
                if (allowed.elements[i] == code || (twin != 0 && allowed.elements[i] == twin)) {
                    chosen = allowed.elements[i];
                    break;
                }
            }
        }
        // A camera that does not list bulb still gets the bulb code here, which the AE mode test
        // below also needs.
        if (chosen == -1 && m_Bulb)
            chosen = kTvBulb;
    }
    if (camera) {
        const std::string exposure = ExposureNamePart(settings.m_ImageNameSuffix, static_cast<const char*>(step.m_Exp));
        // Appended to the ISO part that state 0 wrote for this step.
        if (!exposure.empty())
            camera->m_captureSettings.m_strSuffix.Set(camera->m_captureSettings.m_strSuffix.Get() + exposure);
    }
    const bool second = m_Host.Generation().digic2;
    uint32_t aeMode = camera ? camera->m_AEMode : 0;
    // On these bodies bulb can be an exposure mode of its own. The mode is asked from the camera
    // directly, and if it is bulb already no shutter speed is sent.
    if (second && chosen == kTvBulb)
        aeMode = m_Host.ReadAEModeDirect();
    if (camera && static_cast<uint32_t>(chosen) != camera->m_Tv && !first &&
        !(second && chosen == kTvBulb && aeMode == kAEModeBulb)) {
        // State 2 is entered when a set_Tv has been sent and its report is awaited. Without one
        // the run goes to state 15 in the same chain.
        m_State = 2;
        m_Wait = kWaitEvent;
        m_Code = static_cast<uint32_t>(chosen);
        m_Host.FireAction("set_Tv", &m_Code);
        CString line;
        line.Format("Exp is changing to %d", chosen);
        m_Host.Log(line, 7);
        return Done(true);
    }
    m_Host.Log("No Exp change", 7);
    m_State = 15;
    m_Wait = kWaitRunOn;
    return Then(kEventAvCheck);
}

// Runs before each exposed frame to renew the temperature at the end of the file name suffix,
// leaving the ISO and exposure parts as they are. It does nothing unless the suffix mode is 4 or
// 5.
void CPlanRunner::SetTemperatureSuffix()
{
    CameraModel* camera = m_Host.Camera();
    const int suffixMode = m_Host.Settings().m_ImageNameSuffix;
    if (!camera || (suffixMode != 4 && suffixMode != 5))
        return;
    CaptureSettings& capture = camera->m_captureSettings;
    std::string suffix = capture.m_strSuffix.Get();
    // Everything from the first double underscore on is the previous frame's temperature. Without
    // the cut the suffix would grow with each frame.
    const size_t cut = suffix.find("__");
    if (cut != std::string::npos)
        suffix.resize(cut);
    double temperature = 0;
    CString unit;
    // Here a marker takes the place of the number, and the host is not asked for a sensor reading.
    if (capture.m_nUseRawTemp == 2 && capture.m_nTempIndex != -1) {
        suffix += "__@@@";
    } else if (m_Host.SensorTemperature(temperature, unit)) {
        CString text;
        text.Format("__%.1f%s", temperature, static_cast<const char*>(unit));
        // Keeps the dot and the degree sign out of the file name: 21.5 with the unit C becomes
        // "__21-5C".
        text.Replace('.', '-');
        text.Remove('\xB0');
        suffix += static_cast<const char*>(text);
    }
    capture.m_strSuffix.Set(suffix);
}

// State 15: the anti-vibration check of a frame.
CPlanRunner::Outcome CPlanRunner::StateAvCheck(int event)
{
    // A hold takes effect between frames, before the next one has touched the camera. No timer is
    // set and no event follows, so the run rests in state 18. It is tested before the stop.
    if (m_HoldRequested) {
        m_State = 18;
        return Done(true);
    }
    if (m_StopRequested) {
        Stop();
        return Done(true);
    }
    if (ZeroExposure()) {
        m_Host.Log("0s exp, no AV", 7);
        m_State = 4;
        m_Wait = kWaitNone;
        return Then(kEventExposureStart);
    }
    m_Host.Log("Check for AV pause", 7);
    // A state of 1 or below is left alone. Above that, the API is told 2 before the frame and 3
    // when its exposure starts.
    if (m_Host.ApiState() > 1)
        m_Host.SetApiState(2);
    if (event != kEventAvCheck || m_Wait != kWaitRunOn)
        return Done(false);
    SetTemperatureSuffix();
    m_PhaseSeconds = 0;
    const int av = m_Host.AntiVibrationSeconds();
    if (av == 0) {
        m_State = 4;
        m_Wait = kWaitNone;
        return Then(kEventExposureStart);
    }
    const int choice = m_Host.LongExposureChoice();
    UINT avMs = static_cast<UINT>(av) * 1000;
    // The serial and cable triggers wait one second less than the setting, but at least one
    // second: 5 s gives 4000 ms, and 1 s still gives 1000 ms. Camera and audio use the full time.
    if (choice != kChoiceCamera && choice != kChoiceAudio)
        avMs = std::max<UINT>(avMs - 1000, 1000);
    IShutterTriggers& triggers = m_Host.Triggers();
    if (choice == kChoiceCamera) {
        // Without live view the camera cannot hold its mirror up by command, so the plan ends
        // here, before its first exposure is made. False marks it as not run to its end.
        if (!m_Host.CameraHasLiveView()) {
            m_Host.Log("The camera doesn’t support LV. Use COM port controlled shutter for anti-vibration pause.", 8);
            FinishPlan(false);
            return Done(true);
        }
        CameraModel* camera = m_Host.Camera();
        m_State = 3;
        m_Wait = kWaitEvent;
        // The timer is not started here. Its window, id and length travel with the camera action,
        // unlike the trigger branches below, which set the timer themselves.
        TimerRequest* request = new TimerRequest{m_Host.ViewWindow(), TIMER_AV_PAUSE, avMs};
        // With mirror lock-up on, the first TakePicture only raises the mirror and the next one
        // exposes. Otherwise starting live view raises it.
        if (m_Host.Generation().digic4OrNewer && camera && camera->m_captureSettings.m_nMirrorLockFunction != 0) {
            m_Host.FireAction("TakePicture", request);
            m_Host.Log("Pure AV started", 7);
        } else {
            m_Host.FireAction("startEVF", request);
            m_Host.Log("LV AV started", 7);
        }
        return Done(true);
    }
    m_State = 3;
    m_Wait = kWaitEvent;
    if (IsSerial(choice)) {
        triggers.SerialPulse(choice, 1000);
        m_Host.SetViewTimer(TIMER_AV_PAUSE, avMs);
        m_Host.Log("COM AV started", 7);
    } else if (choice == kChoiceAudio) {
        triggers.AudioPulse();
        m_Host.SetViewTimer(TIMER_AV_PAUSE, avMs);
        m_Host.Log("Audio AV started", 7);
    } else {
        triggers.CablePulse();
        m_Host.SetViewTimer(TIMER_AV_PAUSE, avMs);
        m_Host.Log("DSUSB AV started", 7);
    }
    return Done(true);
}

// After a stop while the mirror is up for the anti-vibration pause: bring it down by the trigger.
void CPlanRunner::UndoMirrorAfterStop(bool atExposureStart)
{
    // State 4 is also reached without a pause, and then the mirror was not raised and there is
    // nothing to undo.
    if (m_Host.AntiVibrationSeconds() <= 0)
        return;
    const int choice = m_Host.LongExposureChoice();
    const bool digic4 = m_Host.Generation().digic4OrNewer;
    const CameraModel* camera = m_Host.Camera();
    const bool mirrorLockMode = digic4 && (atExposureStart || (camera && camera->m_captureSettings.m_nMirrorLockFunction != 0));
    const char* wait = "Wait untill the camera releases the mirror!";
    if (choice == kChoiceCamera) {
        if (mirrorLockMode) {
            m_Host.Log(wait, 8);
        } else {
            m_Host.FireAction("endEVF", nullptr);
            if (!atExposureStart)
                m_Host.Log("LV AV Ended", 7);
        }
    } else if (choice == kChoiceAudio) {
        m_Host.Log(wait, 8);
        m_Host.Triggers().StopAudioTrigger();
    } else if (IsSerial(choice)) {
        m_Host.Log(wait, atExposureStart ? -1 : 8);
    } else if (IsCable(choice)) {
        m_Host.Triggers().CableConnect();
    }
}

// State 3: the anti-vibration pause runs.
CPlanRunner::Outcome CPlanRunner::StateAvPause(int event)
{
    m_PhaseSeconds = 0;
    if (m_StopRequested) {
        // Stop can come first because UndoMirrorAfterStop reads the host's settings and camera,
        // not the run's record.
        Stop();
        m_Host.Log("AV is Ending", 7);
        UndoMirrorAfterStop(false);
        return Done(true);
    }
    if (event != kEventAvPauseOver || m_Wait != kWaitEvent)
        return Done(false);
    // Ends the audio signal that raised the mirror, so that the exposure can start a new one.
    if (m_Host.LongExposureChoice() == kChoiceAudio)
        m_Host.Triggers().StopAudioTrigger();
    m_State = 4;
    m_Wait = kWaitNone;
    return Then(kEventExposureStart);
}

// State 4: the exposure starts.
CPlanRunner::Outcome CPlanRunner::StateExposureStart(int event)
{
    // A zero-second frame opens no shutter but still passes through the exposure end, so it is
    // counted and logged like the others.
    if (ZeroExposure()) {
        m_Host.Log("0s exp, no AV", 7);
        m_State = 11;
        m_Wait = kWaitEvent;
        return Then(kEventExposureOver);
    }
    m_Host.Log("Exposure is starting", 7);
    m_PhaseSeconds = 0;
    if (m_StopRequested) {
        Stop();
        UndoMirrorAfterStop(true);
        return Done(true);
    }
    // Cleared so that a file name from the previous frame is not taken for this one's.
    if (CameraModel* camera = m_Host.Camera())
        camera->m_captureSettings.m_strLastFile.Set("");
    if (m_Host.ApiState() > 1)
        m_Host.SetApiState(3);
    UpdatePlanEstimate();
    if (event != kEventExposureStart || m_Wait != kWaitNone)
        return Done(false);
    return OpenShutter();
}

// Starts the frame by the chosen trigger. State 5 means the program ends the exposure, state 11
// that the camera times it. In both the run then waits for event 7.
CPlanRunner::Outcome CPlanRunner::OpenShutter()
{
    // A frame the guiding link cut short was stored as incomplete; the frames after it are whole again.
    if (CameraModel* camera = m_Host.Camera(); camera && !m_StopRequested)
        camera->m_captureSettings.m_bStopped = false;
    const CPlanStep& step = CurrentStep();
    const bool simpleFlat = m_pPlan->m_PlanType == kPlanFlat && m_Host.Settings().m_AdvancedFlatBias == 0;
    const bool bulb = m_Bulb && !simpleFlat;
    // Milliseconds serve the window timer, while the camera's own bulb is counted in whole
    // seconds: 45.5 s gives 45500 here and 45 in m_BulbSeconds.
    const int ms = bulb ? TruncateToInt(step.m_ExpSeconds * 1000) : 0;
    const int choice = m_Host.LongExposureChoice();
    IShutterTriggers& triggers = m_Host.Triggers();
    m_State = bulb ? 5 : 11;
    m_Wait = kWaitEvent;
    if (choice == kChoiceCamera) {
        if (bulb) {
            // Set before StartBulb, since a value of zero or more says that the camera's bulb
            // count, not a window timer, ends this exposure.
            m_BulbSeconds = ms / 1000;
            m_Host.FireAction("StartBulb", nullptr);
            m_Host.Log("Exposure is starting (SB)", 7);
        } else {
            m_Host.FireAction("TakePicture", nullptr);
            m_Host.Log("Exposure is starting (TP)", 7);
        }
        return Done(true);
    }
    // The program opens the shutter itself: its own timer closes it after the exposure on every
    // body (the camera reports the bulb time only for a bulb it started itself).
    if (!bulb) {
        // A short pulse is enough when the camera times the exposure, and no end timer is set.
        // CloseShutter has nothing to release afterwards.
        if (choice == kChoiceAudio)
            triggers.AudioPulse();
        else if (IsSerial(choice))
            triggers.SerialPulse(choice, 100);
        else
            triggers.CablePulse();
        return Done(true);
    }
    const char* line = "Exposure is starting (DSUSB)";
    // Each trigger is held down from here until CloseShutter lets it go: StartAudioTrigger pairs
    // with StopAudioTrigger, SerialOpenRaised with SerialDropAndClose, and CablePress with
    // CableRelease.
    if (choice == kChoiceAudio) {
        triggers.StartAudioTrigger();
        line = "Exposure is starting (Audio)";
    } else if (IsSerial(choice)) {
        if (!triggers.SerialOpenRaised(choice))
            m_Host.Log("Cannot open the serial port for the exposure.", 1);
        line = "Exposure is starting (COM)";
    } else {
        triggers.CablePress();
    }
    m_BulbSeconds = -1;
    m_Host.SetViewTimer(TIMER_EXPOSURE_END, static_cast<UINT>(std::max(ms, 0)));
    m_Host.Log(line, 7);
    return Done(true);
}

// Undoes OpenShutter. The trigger choice and m_Bulb are read afresh, so both must still be what
// they were when the shutter opened, or the wrong trigger is released.
void CPlanRunner::CloseShutter()
{
    const int choice = m_Host.LongExposureChoice();
    IShutterTriggers& triggers = m_Host.Triggers();
    if (choice == kChoiceCamera) {
        if (m_Bulb)
            m_Host.FireAction("StopBulb", nullptr);
        // Sent for timed frames too, because the anti-vibration pause may have left live view
        // running.
        m_Host.FireAction("endEVF", nullptr);
        m_Host.Log("Exposure is ended", 7);
    } else if (IsSerial(choice)) {
        if (m_Bulb)
            triggers.SerialDropAndClose();
        m_Host.Log("Exposure is ended (COM)", 7);
    } else if (choice == kChoiceAudio) {
        if (m_Bulb)
            triggers.StopAudioTrigger();
        m_Host.Log("Exposure is ended (Audio)", 7);
    } else {
        if (m_Bulb)
            triggers.CableRelease();
        m_Host.Log("Exposure is ended (DSUSB)", 7);
    }
}

// Builds the log line from m_FramesDone, so the frame must be counted first. The third of 20
// frames at ISO 800 and 120 s reads: Exp 3/20 : ISO(800), Duration(120").
CString CPlanRunner::FrameLine() const
{
    const CPlanStep& step = CurrentStep();
    CString line;
    line.Format("Exp %d/%d : ISO(%d), Duration(", m_FramesDone, m_pPlan->m_TotalFrames, step.m_ISO);
    if (m_Host.Settings().m_AdvancedFlatBias != 0)
        line += step.m_Exp + "\")";
    else if (m_pPlan->m_PlanType == kPlanFlat)
        line += "AV)";
    else if (m_pPlan->m_PlanType == kPlanBias)
        line += "Fastest)";
    else
        line += step.m_Exp + "\")";
    const CameraModel* camera = m_Host.Camera();
    // A sensor temperature of -200 stands for no reading and is left out.
    if (camera && camera->m_captureSettings.m_nUseRawTemp != 0 && camera->m_captureSettings.m_nSensorTemp != -200) {
        CString temperature;
        temperature.Format(m_Host.Settings().m_TemperaturesCorF ? "%d°F" : "%d°C",
                           camera->m_captureSettings.m_nSensorTemp);
        line += " Exif T(" + temperature + ")";
    }
    return line;
}

// States 5 and 11: the exposure is over; wait for its image.
CPlanRunner::Outcome CPlanRunner::StateExposureEnd(int event)
{
    // The wait kind changes just below, so a second end event for the same frame is refused and
    // the frame is counted once.
    if (event != kEventExposureOver || m_Wait != kWaitEvent)
        return Done(false);
    // The exposure can end before its timer, for example by a stop command. A timer left running
    // would fire into a later state.
    m_Host.KillViewTimer(TIMER_EXPOSURE_END);
    m_PhaseSeconds = 0;
    m_Wait = kWaitDownload;
    m_Host.Log("Exposure is ending", 7);
    if (!ZeroExposure())
        CloseShutter();
    ++m_FramesDone;
    m_Host.Log(FrameLine(), 2);
    m_Host.RedrawCurrentPlanRow();
    // Tested after the shutter is closed and the frame counted, so a stop neither leaves the
    // shutter open nor loses the frame from the log.
    if (m_StopRequested) {
        Stop();
        return Done(true);
    }
    if (ZeroExposure()) {
        m_State = 6;
        m_Wait = kWaitNone;
        return Then(kEventAfterFrame);
    }
    // The dither runs while the image is being fetched. StateNextFrame holds the next frame until
    // it is done.
    if (m_pPlan->m_PlanType == kPlanLight && m_pPlan->m_DontDither == 0)
        m_Host.StartDither();
    // With these settings the run does not wait for a stored image and goes on after 200 ms.
    // Otherwise it stays in this state until ContinueAfterDownload is called.
    if (m_Host.ImageDst() == 0 && m_Host.ImagePreview() == 1) {
        m_Host.Sleep(200);
        return Then(kContinueAfterDownload);
    }
    return Done(true);
}

CPlanRunner::Outcome CPlanRunner::ContinueAfterDownloadStep()
{
    if (m_State != 5 && m_State != 11)
        return Done(false);
    const CPlanStep& step = CurrentStep();
    // m_Frame is raised later, in StateNextFrame, so after the last of 3 frames this compares 3
    // with 2 and that frame gets its pause too. State 6 then runs the command as well as the
    // pause.
    if (step.m_Pause > 0 && step.m_Count > m_Frame) {
        m_State = 6;
        m_Wait = kWaitNone;
        return Then(kEventAfterFrame);
    }
    // When the command ends, the same event comes back here. TakeCommandRan then keeps the command
    // from being started a second time. If it could not be started, the run goes on at once.
    if (!step.m_RunCommand.IsEmpty() && !TakeCommandRan() && m_Host.RunAfterFrameCommand()) {
        WaitForCommand(kContinueAfterDownload);
        return Done(true);
    }
    m_Host.Log("No pause", 7);
    m_State = 9;
    m_Wait = kWaitEvent;
    return Then(kEventNextFrame);
}

// State 6: the after-frame command and the pause.
CPlanRunner::Outcome CPlanRunner::StateAfterFrame(int event)
{
    if (event != kEventAfterFrame || m_Wait != kWaitNone)
        return Done(false);
    if (m_StopRequested) {
        Stop();
        return Done(true);
    }
    const CPlanStep& step = CurrentStep();
    // The same hold as in ContinueAfterDownloadStep, but resuming at this state, so the pause
    // begins after the command has ended.
    if (!step.m_RunCommand.IsEmpty() && !TakeCommandRan() && m_Host.RunAfterFrameCommand()) {
        WaitForCommand(kEventAfterFrame);
        return Done(true);
    }
    m_PhaseSeconds = 0;
    m_State = 9;
    m_Wait = kWaitEvent;
    if (step.m_Pause > 0) {
        // The pause is in seconds and may have a fraction: 2.5 becomes 2500 ms. Its timer brings
        // the same event that the no-pause way returns.
        m_Host.SetViewTimer(TIMER_FRAME_PAUSE, static_cast<UINT>(std::max(0, TruncateToInt(step.m_Pause * 1000))));
        m_Host.Log("Make a pause", 7);
        return Done(true);
    }
    m_Host.Log("No pause", 7);
    return Then(kEventNextFrame);
}

// States 9 and 19: the next frame, the next step or the end of the plan.
CPlanRunner::Outcome CPlanRunner::StateNextFrame(int event)
{
    if (event != kEventNextFrame || m_Wait != kWaitEvent)
        return Done(false);
    // Nothing is counted yet and the wait kind is kept, so the same event can be sent again once
    // the dither is over.
    if (m_Host.DitherState() != 0) {
        m_State = 19;
        return Done(true);
    }
    ++m_Frame;
    m_PhaseSeconds = 0;
    // More frames go back to state 15, not 0: ISO, quality and shutter speed are set once per
    // step. With a Count of 3, the values 1 and 2 go on and 3 ends the step.
    if (m_Frame != CurrentStep().m_Count) {
        m_State = 15;
        m_Wait = kWaitRunOn;
        return Then(kEventAvCheck);
    }
    ++m_Step;
    m_Frame = 0;
    m_State = 0;
    if (m_Step < m_pPlan->m_Steps.GetSize()) {
        // StateIso refuses its start event under any other wait kind.
        m_Wait = kWaitRunOn;
        return Then(kEventStepStart);
    }
    FinishPlan(true);
    return Done(true);
}

// Ends the plan and puts the record to idle. True means that the last step is done, false that the
// plan was broken off early.
void CPlanRunner::FinishPlan(bool endOfSteps)
{
    m_Finished = endOfSteps;
    m_Step = 0;
    m_Frame = 0;
    m_State = 0;
    m_Wait = kWaitNone;
    KillPlanTimers();
    m_Host.Log("Finished Plan - " + m_pPlan->m_Name, 2);
    m_Host.Log(" ", -1);
    if (endOfSteps && IsCable(m_Host.LongExposureChoice()))
        m_Host.Triggers().CableReopen();
    // The record is idle and the timers are gone by now, so a restart finds a runner that is not
    // busy. The plan's name is logged before this, while m_pPlan is still the plan that ended.
    m_Host.RestartPlan();
    if (endOfSteps)
        m_Host.SelectCurrentPlanRow();
}
