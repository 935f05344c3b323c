#pragma once
// The USB climate sensor reader: the ambient temperature and, where the sensor has it, the relative
// humidity, with the dew point derived from both, kept in the user's unit for the status strip, the
// FITS header and the file names. The view embeds one for its whole life.
//
// Sources, chosen once at construction: a sensor behind "RDingUSB.dll" (9-byte HID reports), else one
// behind "HidFTDll.dll", else none; without a USB sensor the view can make the connected focuser the
// source (OnFocuserConnection). Both libraries are optional and bound by name at run time.
//
// How the polling thread works
// - StartThread (user-interface thread) starts it; every tick (1 s) it counts m_Tick, and at 60 it
//   takes a reading and posts WM_TIMER 11008 to the view's status window. The view sets m_Tick to 59
//   to have the next tick read.
// - After construction the vendor library is called only from this thread.
// - The focuser is read on the user-interface thread, which owns its driver: the thread sends a
//   request to this object's own message-only window and waits at most two seconds for the answer.
// - Stopping (destructor): a stop event wakes every pause, the thread abandons its exchange and its
//   pending focuser request (the user-interface thread, waiting for the thread, answers requests with
//   "stopping" and never calls into the view then), and only after the thread has ended is the vendor
//   library freed.
// The readings are single doubles written whole by one thread and read by the view when it redraws,
// after the posted WM_TIMER: no lock is taken.
// The source flags (m_Present, m_HasHumidity, m_FromFocuser) have one writer at a time. With the
// focuser as the source only the user-interface thread writes them: it connects and disconnects the
// focuser, and it is the thread that finds the focuser gone while answering the thread's request, so it
// also ends the source there. A USB sensor's source is ended by the polling thread (a reading above
// 120 degrees); the user-interface thread never writes the flags then. The polling thread, finding no
// source, clears only the readings.
#include <winsock2.h>  // the framework's thread and event headers need it before windows.h

#include "CAppSettings.h"
#include "CEvent.h"
#include "CSensorLibrary.h"
#include "CString.h"
#include "CTemperHost.h"
#include "CWinThread.h"
#include "CWnd.h"
#include "sensor/TemperSensorAbi.h"

#include <atomic>
#include <functional>
#include <memory>

// Pauses of the sensor exchange and the polling tick; tests shorten them.
struct CTemperTiming {
    DWORD tickMs = 1000;
    DWORD pauseMs = 100;            // between the steps of a report exchange
    DWORD humidityPauseMs = 500;    // before the second library's humidity read
    DWORD focuserWaitMs = 2000;     // longest wait for the user-interface thread's focuser read
    // Called on the polling thread when the focuser's answer has come back, before it is used: tests
    // park the thread there.
    std::function<void()> focuserAnswered;
};

class CTemper : public CWnd {
public:
    static constexpr double kNoValue = -111.0;
    static constexpr UINT_PTR kStatusValuesTimer = 11008;   // TIMER_STATUS_VALUES of the view
    static constexpr int kTicksPerReading = 60;

    // Finds the sensor and takes a first reading (on the user-interface thread, which it remembers).
    // `settings` is borrowed and outlives the object.
    explicit CTemper(const CAppSettings& settings, const CTemperTiming& timing = CTemperTiming());
    ~CTemper() override;

    // Starts the polling thread unless it runs; false when it could not be started.
    bool StartThread();
    // One reading cycle from the source in use.
    void ReadSensor();
    // One exchange with the first library's sensor; the outs stay as they are unless it gets that far.
    void ReadRaw(double& temperature, double& humidity);
    // The calibration exchange inside ReadRaw: offsets 0 unless the sensor answers it.
    void HidTransfer(double& temperatureOffset, double& humidityOffset);
    // Readings to the no-value mark; no source, no humidity, not from the focuser.
    void ResetReadings();
    // Readings to the no-value mark; the source flags stay.
    void ClearReadings();
    void SetFahrenheit(bool on);
    double ToDisplayUnit(double celsius) const;
    // m_Temperature from m_TemperatureC in the display unit and, with humidity, the dew point again.
    void UpdateDewPoint();
    // The view's answer to a focuser that connected and gave a temperature (true) or went (false):
    // without a USB sensor the focuser becomes, or stops being, the source.
    void OnFocuserConnection(bool connected, CTemperHost* view);

    // The sensor's conversions (degrees C and percent).
    static double TemperatureFromWord(unsigned sot);
    // Relative humidity from its word at temperature t (before the offset), clamped to 0.1..100.
    static double HumidityFromWord(unsigned sorh, double t);
    // Offsets of a calibration reply; false (offsets untouched) when byte 1 is not 0x82.
    static bool CalibrationOffsets(const unsigned char* reply, double& temperatureOffset, double& humidityOffset);
    // Magnus dew point in degrees C; the no-value mark unless 0 < rh <= 100 and the result is finite.
    static double DewPointCelsius(double temperatureC, double rh);

    bool m_Fahrenheit = false;
    bool m_UsbReports = false;
    int m_hDevice = -1;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_Present{false};
    bool m_UsbSensorFound = false;
    std::atomic<bool> m_HasHumidity{false};
    std::atomic<bool> m_FromFocuser{false};
    double m_Temperature = kNoValue;
    double m_TemperatureC = kNoValue;
    double m_Humidity = kNoValue;
    double m_DewPoint = kNoValue;
    CString m_UnitText;
    std::atomic<int> m_Tick{0};
    // The view, for the redraw request and the focuser (not owned); null until the view sets it.
    CTemperHost* m_pView = nullptr;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void FindSensor();
    bool OpenReportLibrary();
    bool OpenHidFtLibrary();
    void ReadHumiditySensor();
    void ReadFocuser();
    void ReadHidFtTemperature();
    // False when the focuser answered nothing (stopping, time-out): the readings stay as they are.
    bool RequestFocuserTemperature(int& answer, double& celsius);
    // On the user-interface thread: reads the focuser through the view and says how it went.
    LRESULT AnswerFocuserRequest();
    void WriteReport(const unsigned char* report, int length, bool& written);
    void ReadReport(unsigned char* reply, int length);
    // Waits; false when stopping, so an exchange in progress is given up.
    bool Pause(DWORD ms);
    void PollLoop();
    static UINT ThreadEntry(void* self);
    bool IsUiThread() const { return GetCurrentThreadId() == m_UiThreadId; }
    double TempCal() const { return m_Settings.m_TempCal; }
    double HumCal() const { return m_Settings.m_HUMCal; }

    const CAppSettings& m_Settings;
    CTemperTiming m_Timing;
    DWORD m_UiThreadId;
    CSensorLibrary m_Library;
    std::unique_ptr<CWinThread> m_pThread;
    CEvent m_StopEvent{true, false};
    std::atomic<bool> m_Stopping{false};
    double m_FocuserReply = kNoValue;

    TemperOpenUSBDeviceFn m_OpenUSBDevice = nullptr;
    TemperCloseUSBDeviceFn m_CloseUSBDevice = nullptr;
    TemperReadUSBFn m_ReadUSB = nullptr;
    TemperWriteUSBFn m_WriteUSB = nullptr;
    TemperReportLengthFn m_GetInputLength = nullptr;
    TemperReportLengthFn m_GetOutputLength = nullptr;
    TemperDetectDeviceFn m_DetectDevice = nullptr;
    TemperSetCurrentDevFn m_SetCurrentDev = nullptr;
    TemperReadTempFn m_ReadTemp = nullptr;
    TemperReadHumFn m_ReadHum = nullptr;
    TemperCloseDeviceFn m_CloseDevice = nullptr;
    TemperInitConfigFn m_InitConfig = nullptr;
};
