#pragma once
// The status lines of the main screen: the clock, the state line (plan progress, live view, single
// shot), the remaining time, the guiding state, the computer and camera batteries, the card space, the
// CCD cooler and temperature, and the climate sensor's values. While the status strip shows, the state
// line goes to the strip instead.
//
// How it works: the view forwards its clock tick, its status timers and the camera's property events;
// each painter reads what it shows through IStatusLinesHost, writes the frame's caption and repaints
// it. The texts themselves come from static builders, so their formats are tested without a window.
// Everything runs on the user-interface thread.
#include "CPanelFrame.h"
#include "CString.h"

#include <windows.h>

#include <cstdint>
#include <ctime>

class CAppSettings;
class CBattery;

class IStatusLinesHost {
public:
    // The view's status frame of a layout slot, or null when the slot is not laid out.
    virtual CPanelFrame* StatusFrame(int slot) = 0;
    // The strip's state frame while the strip shows, else null; PaintStripState paints it.
    virtual CPanelFrame* VisibleStripStateFrame() = 0;
    virtual void PaintStripState() = 0;
    // The remaining-time frame's font: the live-view one or the plan one.
    virtual void SetRemainingFont(bool liveView) = 0;
    virtual time_t Now() = 0;
    // At second 0 the darkness clock computes again; at any other second it blinks.
    virtual void TickDarknessClock(bool secondZero) = 0;

    virtual const CAppSettings& Settings() = 0;
    virtual bool SoundsOn() = 0;
    virtual void PlayAlarm(const char* sound) = 0;
    // The lens control, the image-effects tab or the focus score covers the information area.
    virtual bool InformationCovered() = 0;

    // Camera and live view.
    virtual bool CameraConnected() = 0;
    virtual bool CcdKind() = 0;
    virtual int CcdLiveViewPhase() = 0;      // 0: no CCD live view
    virtual bool LiveViewOn() = 0;
    // The picture box's count of live-view frames; reset to 0 after reading when `reset`.
    virtual int LiveViewFrames(bool reset) = 0;
    virtual int DarvState() = 0;             // -1 or 19: no drift-alignment drive
    virtual bool PlanDelayRunning() = 0;
    virtual int TickPlanDelaySeconds() = 0;  // adds one second and returns the count

    // The plan runner.
    virtual int RunnerState() = 0;
    virtual int RunnerWait() = 0;
    virtual int RunnerFramesDone() = 0;
    virtual int RunnerExposureSecondsLeft() = 0;
    virtual int PlanFrameTotal() = 0;
    virtual int TickPhaseSeconds() = 0;
    virtual int PlanMinutesLeft(bool keep) = 0;
    virtual int PlanSecondsLeft() = 0;

    // Guiding: the link's state and the guide star's distance in hundredths.
    virtual bool GuideConnected() = 0;
    virtual int PhdDistance() = 0;

    // The computer's power status, read again by the battery line.
    virtual CBattery& Battery() = 0;
    // The DSLR's battery level and free space; false when no DSLR is connected. A value is valid only
    // once the camera reported it.
    struct DslrValues {
        bool batteryValid = false;
        int batteryLevel = 0;
        bool storageValid = false;
        uint64_t freeSpace = 0;
        uint64_t maxCapacity = 0;
    };
    virtual bool ReadDslrValues(DslrValues& values) = 0;
    // The CCD camera's cooler power (-1.0 unknown or unreadable) and temperature (-250.0 unknown).
    virtual bool CcdCoolerOn() = 0;
    virtual double CcdCoolerPower() = 0;
    virtual double ReadCcdTemperature() = 0;

    // The climate sensor; RecomputeDewPoint asks the reader to compute the dew point once more.
    struct SensorValues {
        bool present = false;
        bool hasHumidity = false;
        double temperature = 0;
        double humidity = 0;
        double dewPoint = 0;
        CString unit;
    };
    virtual SensorValues Sensor() = 0;
    virtual void RecomputeDewPoint() = 0;

protected:
    ~IStatusLinesHost() = default;
};

class CStatusLines {
public:
    // Layout slots of the lines.
    enum Slot {
        kClock = 7,
        kDewPoint = 8,
        kHumidity = 10,
        kTemperature = 12,
        kPcBatteryIcon = 23,
        kMainsIcon = 24,
        kPcBattery = 26,
        kCameraBatteryIcon = 28,
        kCameraBattery = 29,
        kCardIcon = 31,
        kCard = 32,
        kCooler = 34,
        kCcdTemperature = 36,
        kGuiding = 37,
        kState = 40,
        kRemaining = 41,
    };
    // Icon styles of a raised alarm.
    static constexpr int kBatteryAlarmStyle = 10;
    static constexpr int kCardAlarmStyle = 9;
    static constexpr const char* kAlarmSound = "ZAV_Low.wav";

    explicit CStatusLines(IStatusLinesHost& host) : m_Host(host) {}
    CStatusLines(const CStatusLines&) = delete;
    CStatusLines& operator=(const CStatusLines&) = delete;

    // TIMER_CLOCK: the clock, and every other tick the state lines and the alarm blinking.
    void ShowClockLine();
    void DrawProgressLine();
    void RedrawStatusPanels();
    void DrawBatteryLine();
    void DrawCameraLine();
    void DrawSensorLine();

    // A single exposure's countdown (set by the single shot): -2 bulb, -1 fast, 0 a fraction, n seconds.
    void StartShotCountdown(int secondsLeft)
    {
        m_ShotSecondsShown = 0;
        m_ShotSecondsLeft = secondsLeft;
    }
    void ResetCcdLiveViewSeconds() { m_CcdLiveViewSeconds = 0; }
    bool ClockBlink() const { return m_ClockBlink; }
    int ShotSecondsLeft() const { return m_ShotSecondsLeft; }

    // The texts, as the lines show them.
    // "%Y/%m/%d - %H:%M:%S", with a blank for the second colon in the blink phase.
    static CString ClockText(const tm& local, bool blink);
    // The word with "." when `shown` does not hold that form yet, else with a blank.
    static CString BlinkWord(const char* word, const CString& shown);
    // The remaining time: seconds with '"' below a minute, else minutes with "'"; the "~" blinks
    // against the text the frame shows now.
    static CString RemainingText(int minutes, int seconds, const tm& end, const CString& shown);
    static CString GuidingText(bool connected, int distance);
    // ": AC" without a system battery or status, else ": 85%" and, on battery, " (1:20h)".
    static CString PcBatteryText(int batteryFlag, int acLine, int percent, DWORD lifeSeconds);
    // ": N/A" unread, ": AC" for -1, ": %d%%" with 80 shown as 100.
    static CString CameraBatteryText(bool valid, int level);
    static CString CardText(bool valid, uint64_t freeSpace);
    static CString CcdTemperatureText(double celsius, bool fahrenheit);

private:
    // The state line's counter and state texts from the camera and the runner (ticking their seconds).
    void BuildProgressTexts(CString& counter, CString& state);
    void BuildRunnerTexts(CString& counter, CString& state);
    void ShowRemainingTime(const CString& state);
    void SetAlarm(bool& flag, int iconSlot, int style, bool raise);
    void Paint(int slot, const CString& text);
    CPanelFrame* Frame(int slot) { return m_Host.StatusFrame(slot); }

    IStatusLinesHost& m_Host;
    bool m_ClockBlink = false;
    int m_ShotSecondsLeft = 0;
    int m_ShotSecondsShown = 0;
    int m_CcdLiveViewSeconds = 0;
    bool m_PcBatteryAlarm = false;
    bool m_CameraBatteryAlarm = false;
    bool m_CardAlarm = false;
    bool m_DrawingBattery = false;
};
