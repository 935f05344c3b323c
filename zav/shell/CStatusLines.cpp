/*
 * Turns values read from the host into short texts and puts them into the panel frames of the
 * status area. The text functions at the top only format; the drawing methods read the host,
 * choose a text and hand it to Paint. ShowClockLine is the regular tick: each call flips
 * m_ClockBlink, and every second call also draws the progress line and blinks the alarm icons.
 * Blinking texts keep no state of their own but look at the caption now shown and pick the other
 * form. The battery, camera and sensor lines are drawn by separate calls, with alarm flags that
 * last between them.
 */
#include "CStatusLines.h"

#include "CAppSettings.h"
#include "CBattery.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kIdle = 0;
constexpr int kStateAvPause = 3;
constexpr int kStateExposure = 5;
constexpr int kStateFramePause = 9;
constexpr int kStateCameraTimed = 11;
constexpr int kStatePaused = 18;
constexpr int kStateDither = 19;
constexpr int kWaitDownload = 14;
constexpr int kWaitCommand = 15;
constexpr int kNoBattery = 0x80;
constexpr int kNoStatus = 0xFF;
constexpr double kNoCcdTemperature = -250.0;

// These three states do not blink, so the comparison also works after DrawProgressLine has passed
// a state through BlinkWord.
bool IsQuietState(const CString& state)
{
    return state == "C" || state == "NC" || state == "Paused";
}
}  // namespace

// ---- texts ------------------------------------------------------------------------------------------

CString CStatusLines::ClockText(const tm& local, bool blink)
{
    // The blinking form swaps the last colon for a space: "22:07:09" alternates with "22:07 09".
    char text[32] = {};
    strftime(text, sizeof(text), blink ? "%Y/%m/%d - %H:%M %S" : "%Y/%m/%d - %H:%M:%S", &local);
    return text;
}

// Returns the form that is not on screen: with "3/10 BUSY." shown it gives "BUSY ", with anything
// else "BUSY.". Both have the same number of characters.
CString CStatusLines::BlinkWord(const char* word, const CString& shown)
{
    CString dotted = word;
    dotted += ".";
    if (shown.Find(dotted) < 0)
        return dotted;
    CString blank = word;
    blank += " ";
    return blank;
}

// Below one minute it counts in seconds, otherwise in whole minutes: 0 and 45 with an end at 22:07
// give 045" ~ 22:07, while 12 minutes give 012' ~ 22:07. The tilde is dropped when the shown text
// has one, and three spaces keep the length equal.
CString CStatusLines::RemainingText(int minutes, int seconds, const tm& end, const CString& shown)
{
    const bool tilde = shown.Find('~', 1) < 0;
    CString text;
    if (minutes < 1)
        text.Format(tilde ? "%03d\" ~ %02d:%02d" : "%03d\"   %02d:%02d", seconds, end.tm_hour, end.tm_min);
    else
        text.Format(tilde ? "%03d' ~ %02d:%02d" : "%03d'   %02d:%02d", minutes, end.tm_hour, end.tm_min);
    return text;
}

// The distance is in hundredths: 57 shows as 0.57. Values below 2 show just "C" for connected.
CString CStatusLines::GuidingText(bool connected, int distance)
{
    CString text;
    if (!connected)
        text = "PHD State: NC";
    else if (distance >= 2)
        text.Format("PHD State: %.2f", distance / 100.0);
    else
        text = "PHD State: C";
    return text;
}

// Windows reports flag 128 for no battery and 255 for an unknown status; both read as mains. The
// time is added only on battery power and when it is known, -1 meaning unknown: 80 percent with
// 5400 seconds gives ": 80% (1:30h)".
CString CStatusLines::PcBatteryText(int batteryFlag, int acLine, int percent, DWORD lifeSeconds)
{
    if (batteryFlag == kNoBattery || batteryFlag == kNoStatus)
        return ": AC";
    CString text;
    text.Format(": %d%%", percent);
    if (acLine == 0 && lifeSeconds != static_cast<DWORD>(-1)) {
        CString time;
        time.Format(" (%d:%dh)", static_cast<int>(lifeSeconds / 3600), static_cast<int>(lifeSeconds % 3600 / 60));
        text += time;
    }
    return text;
}

CString CStatusLines::CameraBatteryText(bool valid, int level)
{
    if (!valid)
        return ": N/A";
    if (level == -1)
        return ": AC";
    // The camera reports a full battery as 80.
    CString text;
    text.Format(": %d%%", level == 80 ? 100 : level);
    return text;
}

// `freeSpace` counts kilobytes, and the integer division drops a partial megabyte. 2097152 becomes
// 2048 MB and shows as 2.00 GB; exactly 1024 MB still shows in MB.
CString CStatusLines::CardText(bool valid, uint64_t freeSpace)
{
    if (!valid)
        return ": N/A";
    const double megabytes = static_cast<double>(freeSpace / 1024);
    CString text;
    if (megabytes <= 1024)
        text.Format(": %.2f MB free", megabytes);
    else
        text.Format(": %.2f GB free", megabytes / 1024);
    return text;
}

// -250 is the marker for no reading and is compared exactly, before any conversion. -10 degrees
// gives "-10.0 C" or "14.0 F".
CString CStatusLines::CcdTemperatureText(double celsius, bool fahrenheit)
{
    if (celsius == kNoCcdTemperature)
        return "N/A";
    CString text;
    if (fahrenheit)
        text.Format("%.1f F", celsius * 9 / 5 + 32);
    else
        text.Format("%.1f C", celsius);
    return text;
}

// ---- painters ---------------------------------------------------------------------------------------

void CStatusLines::Paint(int slot, const CString& text)
{
    // A slot without a frame is skipped and its text dropped.
    if (CPanelFrame* frame = Frame(slot)) {
        frame->m_Caption = text;
        frame->Repaint();
    }
}

void CStatusLines::ShowClockLine()
{
    const time_t now = m_Host.Now();
    m_ClockBlink = !m_ClockBlink;
    tm local{};
    const bool known = localtime_s(&local, &now) == 0;
    // The darkness clock is ticked on each call, even when the local time is unknown; it gets true
    // while the seconds stand at 0.
    m_Host.TickDarknessClock(known && local.tm_sec == 0);
    if (!known)
        return;
    if (m_ClockBlink) {
        Paint(kClock, ClockText(local, true));
        DrawProgressLine();
        RedrawStatusPanels();
    } else {
        Paint(kClock, ClockText(local, false));
    }
}

// The order of the tests is the priority: no camera, CCD live view, a running plan, and then the
// cases of an idle runner. Building the text also advances counters, so it must run once per
// displayed second and not for a mere repaint.
void CStatusLines::BuildProgressTexts(CString& counter, CString& state)
{
    if (!m_Host.CameraConnected()) {
        state = "NC";
    } else if (const int phase = m_Host.CcdLiveViewPhase(); phase != 0) {
        if (phase == 2)
            state.Format("E%4d\"", ++m_CcdLiveViewSeconds);
        else
            state = "BUSY";
    } else if (m_Host.RunnerState() == kIdle) {
        const int darv = m_Host.DarvState();
        if (darv != -1 && darv != 19) {
            state = "DARV";
        } else if (m_Host.PlanDelayRunning()) {
            state.Format("D%4d\"", m_Host.TickPlanDelaySeconds());
        } else if (m_ShotSecondsLeft >= 1) {
            // Counts up while the remainder counts down: with 3 seconds left and 0 shown, the
            // calls give 1, 2 and 3, and the fourth falls through to "C".
            state.Format("E%4d\"", ++m_ShotSecondsShown);
            --m_ShotSecondsLeft;
        } else {
            state = "C";
        }
    } else {
        BuildRunnerTexts(counter, state);
    }
}

void CStatusLines::BuildRunnerTexts(CString& counter, CString& state)
{
    // Between frames the counter names the last finished frame, but never 0; during an exposure or
    // its lead-in it names the one in progress. With 3 of 10 done that is "3/10" in a pause and
    // "4/10" while exposing.
    const int done = m_Host.RunnerFramesDone();
    const int total = m_Host.PlanFrameTotal();
    counter.Format("%d/%d ", done == 0 ? 1 : done, total);
    auto exposure = [&](int seconds) {
        state.Format("E%4d\"", seconds);
        counter.Format("%d/%d ", done + 1, total);
    };
    // A waited after-frame command: the frame is done and the next one not begun, whatever state the
    // runner stopped in for it (a bulb frame leaves it in the exposure's state).
    if (m_Host.RunnerWait() == kWaitCommand) {
        state = "BUSY";
        return;
    }
    switch (m_Host.RunnerState()) {
    case kStateAvPause:
        state.Format("A%4d\"", m_Host.TickPhaseSeconds());
        counter.Format("%d/%d ", done + 1, total);
        break;
    case kStateExposure:
        // During the download the phase clock is not ticked, and the counter stays at the finished
        // frames.
        if (m_Host.RunnerWait() == kWaitDownload)
            state = "BUSY";
        else
            exposure(m_Host.TickPhaseSeconds());
        break;
    case kStateFramePause:
        state.Format("P%4d\"", m_Host.TickPhaseSeconds());
        break;
    case kStateCameraTimed:
        if (m_Host.RunnerExposureSecondsLeft() > 0)
            exposure(m_Host.TickPhaseSeconds());
        else
            state = "BUSY";
        break;
    case kStatePaused:
        state = "Paused";
        break;
    case kStateDither:
        state = "Dither";
        break;
    default:
        state = "BUSY";
        break;
    }
}

void CStatusLines::DrawProgressLine()
{
    CString counter;
    CString state;
    BuildProgressTexts(counter, state);

    CPanelFrame* strip = m_Host.VisibleStripStateFrame();
    CPanelFrame* target = strip ? strip : Frame(kState);
    // The caption has to be read before it is replaced, as BlinkWord needs it to choose the other
    // form. It comes from the strip when that is visible, otherwise from the view.
    const CString shown = target ? target->m_Caption : CString();
    if (state == "BUSY" || state == "Dither" || state == "DARV")
        state = BlinkWord(state, shown);

    const bool runnerIdle = m_Host.RunnerState() == kIdle;
    CString line;
    // The frame rate replaces the text built above, whose counters have moved on all the same.
    if (runnerIdle && m_Host.LiveViewOn() && m_Host.CcdLiveViewPhase() == 0)
        line.Format("%d FPS", m_Host.LiveViewFrames(m_ClockBlink));
    else
        line = counter + state;

    if (strip) {
        strip->m_Caption = line;
        m_Host.PaintStripState();
        // The remaining time still counts down while the strip stands in for the view.
        if (!IsQuietState(state))
            m_Host.PlanMinutesLeft(false);
    } else {
        Paint(kState, line);
        ShowRemainingTime(state);
    }
    Paint(kGuiding, GuidingText(m_Host.GuideConnected(), m_Host.PhdDistance()));
}

void CStatusLines::ShowRemainingTime(const CString& state)
{
    CPanelFrame* frame = Frame(kRemaining);
    // The old caption decides the blink phase of both the live view word and the tilde.
    const CString shown = frame ? frame->m_Caption : CString();
    CString text;
    if (m_Host.RunnerState() == kIdle && m_Host.LiveViewOn()) {
        m_Host.SetRemainingFont(true);
        text = shown == "LiveView " ? "LiveView." : "LiveView ";
    } else {
        m_Host.SetRemainingFont(false);
        // "C" and "NC" leave the text empty, which clears the line. Otherwise the end time is the
        // present time plus the seconds left: 22:00 and 3600 give 23:00.
        if (state != "C" && state != "NC") {
            const int minutes = m_Host.PlanMinutesLeft(state == "Paused");
            const int seconds = m_Host.PlanSecondsLeft();
            const time_t end = m_Host.Now() + seconds;
            tm local{};
            localtime_s(&local, &end);
            text = RemainingText(minutes, seconds, local, shown);
        }
    }
    Paint(kRemaining, text);
}

void CStatusLines::RedrawStatusPanels()
{
    struct Alarm {
        bool on;
        int slot;
        int style;
    };
    const Alarm alarms[] = {{m_PcBatteryAlarm, kPcBatteryIcon, kBatteryAlarmStyle},
                            {m_CameraBatteryAlarm, kCameraBatteryIcon, kBatteryAlarmStyle},
                            {m_CardAlarm, kCardIcon, kCardAlarmStyle}};
    // Flips the highlight between 0 and 1 on icons whose alarm is on. An icon that no longer has
    // the alarm style, or whose highlight is 2, is left as it is.
    for (const Alarm& alarm : alarms) {
        CPanelFrame* icon = Frame(alarm.slot);
        if (!alarm.on || !icon || icon->m_Style != alarm.style || icon->m_Highlight == 2)
            continue;
        icon->m_Highlight = icon->m_Highlight == 0 ? 1 : 0;
        icon->Repaint();
    }
}

void CStatusLines::SetAlarm(bool& flag, int iconSlot, int style, bool raise)
{
    // Acts on a change only, so a lasting alarm sounds once and its blinking is not reset by each
    // new reading.
    if (raise == flag)
        return;
    flag = raise;
    if (raise && m_Host.SoundsOn())
        m_Host.PlayAlarm(kAlarmSound);
    if (CPanelFrame* icon = Frame(iconSlot)) {
        icon->m_Style = raise ? style : 0;
        icon->m_Highlight = raise ? 1 : 0;
        icon->Repaint();
    }
}

void CStatusLines::DrawBatteryLine()
{
    // The flag keeps a call that arrives during the update from starting a second one. The covered
    // case returns before the flag is set, so it cannot stay stuck.
    if (m_DrawingBattery || m_Host.InformationCovered())
        return;
    m_DrawingBattery = true;
    const CAppSettings& settings = m_Host.Settings();
    CBattery& battery = m_Host.Battery();
    battery.Update();
    const int flag = battery.GetBatteryFlag();
    const int percent = battery.GetBatteryLifePercent();
    // An AC status other than 0 counts as mains, the unknown value included, so the battery alarm
    // needs a definite battery state. With a limit of 20, 19 percent raises it and 20 clears it.
    const bool onMains = flag == kNoBattery || flag == kNoStatus || battery.GetACLineStatus() != 0;
    if (CPanelFrame* mains = Frame(kMainsIcon))
        mains->m_Visible = onMains ? 1 : 0;
    SetAlarm(m_PcBatteryAlarm, kPcBatteryIcon, kBatteryAlarmStyle, !onMains && percent < settings.m_PCBatLimit);
    Paint(kPcBattery, PcBatteryText(flag, battery.GetACLineStatus(), percent, battery.GetBatteryLifeTime()));
    if (CPanelFrame* mains = Frame(kMainsIcon))
        mains->Repaint();

    if (!m_Host.CcdKind()) {
        IStatusLinesHost::DslrValues camera;
        const bool valid = m_Host.ReadDslrValues(camera) && camera.batteryValid;
        // -1 stands for mains power and would pass as below the limit, so it is sorted out before
        // the comparison.
        if (!valid || camera.batteryLevel == -1)
            SetAlarm(m_CameraBatteryAlarm, kCameraBatteryIcon, kBatteryAlarmStyle, false);
        else
            SetAlarm(m_CameraBatteryAlarm, kCameraBatteryIcon, kBatteryAlarmStyle,
                     camera.batteryLevel < settings.m_CamBatLimit);
        Paint(kCameraBattery, CameraBatteryText(valid, camera.batteryLevel));
    }
    m_DrawingBattery = false;
}

void CStatusLines::DrawCameraLine()
{
    if (m_Host.CcdKind()) {
        if (!m_Host.CameraConnected()) {
            Paint(kCooler, ": N/A");
            Paint(kCcdTemperature, "N/A");
            return;
        }
        const double power = m_Host.CcdCoolerPower();
        // With the cooler off and a power of -1 the cooler line keeps its earlier text.
        if (m_Host.CcdCoolerOn() || power != -1.0) {
            CString text;
            text.Format(": %.2f%%", power);
            Paint(kCooler, text);
        }
        Paint(kCcdTemperature, CcdTemperatureText(m_Host.ReadCcdTemperature(), m_Host.Settings().m_TemperaturesCorF != 0));
        return;
    }
    if (m_Host.InformationCovered())
        return;
    IStatusLinesHost::DslrValues camera;
    const bool valid = m_Host.ReadDslrValues(camera) && camera.storageValid;
    if (!valid) {
        SetAlarm(m_CardAlarm, kCardIcon, kCardAlarmStyle, false);
    } else {
        const uint64_t megabytes = camera.freeSpace / 1024;
        // A negative limit is raised to 0 first; cast directly it would become a huge number and
        // the alarm would stay on.
        const auto limit = static_cast<uint64_t>(std::max(0, m_Host.Settings().m_CamSpaceLimit));
        // A card with a capacity of 0 cannot raise the alarm. With a limit of 500, 511999 KB count
        // as 499 MB and raise it, and 512000 KB clear it.
        if (!m_CardAlarm && megabytes < limit && camera.maxCapacity != 0)
            SetAlarm(m_CardAlarm, kCardIcon, kCardAlarmStyle, true);
        else if (m_CardAlarm && megabytes >= limit)
            SetAlarm(m_CardAlarm, kCardIcon, kCardAlarmStyle, false);
    }
    Paint(kCard, CardText(valid, camera.freeSpace));
}

void CStatusLines::DrawSensorLine()
{
    IStatusLinesHost::SensorValues sensor = m_Host.Sensor();
    // Without a sensor nothing is painted, so the lines keep their last texts; one without
    // humidity updates the temperature alone.
    if (!sensor.present)
        return;
    CString text;
    text.Format("%.1f %s", sensor.temperature, sensor.unit.GetString());
    Paint(kTemperature, text);
    if (!sensor.hasHumidity)
        return;
    if (!std::isfinite(sensor.dewPoint)) {
        // `sensor` is a copy, so it has to be read again to pick up the recomputed dew point.
        m_Host.RecomputeDewPoint();
        sensor = m_Host.Sensor();
    }
    text.Format("%.1f%%", sensor.humidity);
    Paint(kHumidity, text);
    text.Format("%.1f %s", sensor.dewPoint, sensor.unit.GetString());
    Paint(kDewPoint, text);
}
