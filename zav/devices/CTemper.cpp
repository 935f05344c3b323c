/*
 * Turns raw sensor words or a focuser's answer into calibrated readings in the display unit.
 * FindSensor settles the source and takes a first reading while still in the constructor; later
 * cycles come from PollLoop through ReadSensor, which picks one of three readers by the source
 * flags. Each reader adds the calibration from the settings, keeps the Celsius value in
 * m_TemperatureC and derives m_Temperature from it. Waits inside a sensor exchange go through
 * Pause, so the stop event cuts an exchange short at its next step. The library's function
 * pointers may be called only while m_Library stays loaded.
 */
#include "CTemper.h"

#include "ZavMessages.h"

#include <objbase.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

const unsigned char kReadReport[kTemperReportSize] = {0x00, 0x01, 0x80, 0x33, 0x01, 0x00, 0x00, 0x00, 0x00};
const unsigned char kCalibrationReport[kTemperReportSize] = {0x00, 0x01, 0x82, 0x77, 0x01, 0x00, 0x00, 0x00, 0x00};

// Answers of the focuser request on the user-interface thread.
constexpr LRESULT kFocuserGone = 0;
constexpr LRESULT kFocuserValue = 1;
constexpr LRESULT kFocuserNoValue = 2;

// High byte first: 0x19, 0x64 gives 0x1964 = 6500. It also reads index + 1, so in a 9-byte report
// the index may be 7 at most.
unsigned WordAt(const unsigned char* reply, int index)
{
    return static_cast<unsigned>(reply[index]) << 8 | reply[index + 1];
}

// The vendor's lengths bound what we hand it, and our buffers are one report long.
DWORD ReportLength(int vendorLength)
{
    // A length of 64 becomes 9 and a negative one 0, which would otherwise turn into a huge DWORD.
    return static_cast<DWORD>(std::clamp(vendorLength, 0, kTemperReportSize));
}

}  // namespace

CTemper::CTemper(const CAppSettings& settings, const CTemperTiming& timing)
    : m_Settings(settings), m_Timing(timing), m_UiThreadId(GetCurrentThreadId())
{
    // The unit must be set before FindSensor, whose first reading is already converted to it.
    SetFahrenheit(settings.m_TemperaturesCorF != 0);
    FindSensor();
}

CTemper::~CTemper()
{
    // Set before the event, so that a thread woken from a pause already finds m_Stopping true when
    // it tests the flag.
    m_Stopping = true;
    m_Running = false;
    m_StopEvent.SetEvent();
    // The wait lets sent messages through, so a focuser request of the thread is answered ("stopping")
    // instead of hanging both threads. A request that arrived before the wait began no longer wakes it
    // (the queue counts it as seen): it is answered here first.
    if (m_pThread) {
        // PeekMessageA delivers waiting sent messages as a side effect; with PM_NOREMOVE the
        // posted ones stay in the queue.
        MSG pending;
        ::PeekMessageA(&pending, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        m_pThread->Wait();
    }
    m_pThread.reset();
    m_Library.Free();
}

// Tries the report library first and the second library only when that gives no device. The first
// reading runs on the constructing thread, so construction takes as long as the pauses of one
// exchange.
void CTemper::FindSensor()
{
    if (OpenReportLibrary()) {
        m_UsbReports = true;
        m_HasHumidity = true;
        m_Present = true;
        m_UsbSensorFound = true;
        ReadSensor();
        m_Tick = 0;
        return;
    }
    if (!OpenHidFtLibrary()) {
        m_Present = false;
        return;
    }
    m_SetCurrentDev(0);
    m_InitConfig(TRUE);
    // This one probe both tells the two models apart and, for the model without humidity, serves
    // as the first reading.
    double probe = m_ReadTemp(TRUE);
    m_Present = true;
    m_UsbSensorFound = true;
    if (probe > -100.0) {
        m_HasHumidity = false;
        m_Humidity = kNoValue;
        m_DewPoint = kNoValue;
        m_TemperatureC = probe + TempCal();
        m_Temperature = ToDisplayUnit(probe + TempCal());
    } else {
        // -100 or less (or not a number) marks the model that also measures humidity.
        m_HasHumidity = true;
        ReadSensor();
    }
}

// Opens the device only to prove that it is there and closes it again, since ReadRaw opens it anew
// for each exchange. On success the library stays loaded, because the pointers resolved here are
// used for every later reading.
bool CTemper::OpenReportLibrary()
{
    if (!m_Library.Load("RDingUSB.dll"))
        return false;
    if (m_Library.Resolve(m_OpenUSBDevice, "OpenUSBDevice")) {
        m_hDevice = m_OpenUSBDevice(kTemperVendorId, kTemperProductId);
        if (m_hDevice != -1) {
            bool complete = m_Library.Resolve(m_CloseUSBDevice, "CloseUSBDevice") &&
                            m_Library.Resolve(m_ReadUSB, "ReadUSB") && m_Library.Resolve(m_WriteUSB, "WriteUSB") &&
                            m_Library.Resolve(m_GetInputLength, "GetInputLength") &&
                            m_Library.Resolve(m_GetOutputLength, "GetOutputLength");
            Pause(m_Timing.pauseMs);
            // This export is resolved first, so it can be usable even when a later one is missing;
            // the device just opened is then still closed before the library is freed.
            if (m_CloseUSBDevice)
                m_CloseUSBDevice(m_hDevice);
            m_hDevice = -1;
            if (complete)
                return true;
        }
    }
    // A library without the device, or without one of its exports, is forgotten: the next choice is tried.
    m_Library.Free();
    return false;
}

bool CTemper::OpenHidFtLibrary()
{
    if (!m_Library.Load("HidFTDll.dll"))
        return false;
    bool complete = m_Library.Resolve(m_DetectDevice, "EMyDetectDevice") &&
                    m_Library.Resolve(m_SetCurrentDev, "EMySetCurrentDev") &&
                    m_Library.Resolve(m_ReadTemp, "EMyReadTemp") && m_Library.Resolve(m_ReadHum, "EMyReadHUM") &&
                    m_Library.Resolve(m_CloseDevice, "EMyCloseDevice") &&
                    m_Library.Resolve(m_InitConfig, "EMyInitConfig");
    // The test of complete comes first because m_DetectDevice may be null when an export is
    // missing.
    if (complete && m_DetectDevice(0) != 0)
        return true;
    m_Library.Free();
    return false;
}

bool CTemper::StartThread()
{
    // The second test covers the short time in which ThreadEntry has cleared m_Running but the
    // thread has not yet ended.
    if (m_Running || (m_pThread && m_pThread->IsRunning()))
        return true;
    // The focuser requests of the thread arrive at this message-only window, on this thread.
    if (!m_hWnd && !CreateEx(0, RegisterWndClass(0), "ZAV climate sensor", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr))
        return false;
    m_pThread.reset();
    m_StopEvent.ResetEvent();
    // Must be true before the thread begins: PollLoop tests it first and would otherwise return at
    // once.
    m_Running = true;
    m_pThread = CWinThread::Begin(&CTemper::ThreadEntry, this);
    if (!m_pThread)
        m_Running = false;
    return m_pThread != nullptr;
}

UINT CTemper::ThreadEntry(void* self)
{
    auto* temper = static_cast<CTemper*>(self);
    temper->PollLoop();
    temper->m_Running = false;
    return 0;
}

void CTemper::PollLoop()
{
    // S_FALSE (COM already initialized on this thread) counts as success and needs its
    // CoUninitialize too; a failed call must not be balanced, hence the SUCCEEDED test at the end.
    HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    while (m_Running) {
        if (!Pause(m_Timing.tickMs))
            break;
        // With m_Tick at 59 the increment gives 60 and this tick reads; from 0 it takes 60 ticks,
        // a minute at the default tick length.
        if (++m_Tick < kTicksPerReading)
            continue;
        m_Tick = 0;
        ReadSensor();
        // A stop during the reading ends the loop here, before the view is touched again.
        if (m_Stopping)
            break;
        if (m_pView) {
            if (HWND status = m_pView->StatusWindow())
                ::PostMessageA(status, WM_TIMER, kStatusValuesTimer, 0);
        }
    }
    if (SUCCEEDED(com))
        CoUninitialize();
}

bool CTemper::Pause(DWORD ms)
{
    return !m_StopEvent.Wait(ms);
}

// The order of the tests matters: humidity decides before the focuser flag, and the plain
// temperature read is what remains when neither is set.
void CTemper::ReadSensor()
{
    if (!m_Present) {
        // The flags are down already, and lowering them again here could undo a focuser connection
        // the user-interface thread has just made.
        ClearReadings();
        return;
    }
    if (m_HasHumidity)
        ReadHumiditySensor();
    else if (m_FromFocuser)
        ReadFocuser();
    else
        ReadHidFtTemperature();
}

void CTemper::ReadHumiditySensor()
{
    double t = 0.0, h = 0.0;
    if (m_UsbReports) {
        ReadRaw(t, h);
        if (m_Stopping)
            return;
    } else {
        m_ReadTemp(TRUE);   // the library wants a temperature read before the humidity read
        if (!Pause(m_Timing.humidityPauseMs))
            return;
        m_ReadHum(&t, &h);
    }
    // Both calibrations are added before the limit and the dew point are worked out, so the dew
    // point follows the corrected values. A humidity of 98 with a calibration of 5 becomes 103,
    // which DewPointCelsius answers with the no-value mark.
    double temperature = t + TempCal();
    m_TemperatureC = temperature;
    m_Humidity = h + HumCal();
    if (temperature > 120.0) {
        ResetReadings();
        return;
    }
    m_Temperature = ToDisplayUnit(temperature);
    double dewPoint = DewPointCelsius(m_TemperatureC, m_Humidity);
    // The mark is passed on unconverted: -111 taken as Celsius would become -167.8 in Fahrenheit
    // and no longer equal kNoValue.
    m_DewPoint = dewPoint == kNoValue ? kNoValue : ToDisplayUnit(dewPoint);
}

void CTemper::ReadFocuser()
{
    int answer = 0;
    double t = 0.0;
    if (!RequestFocuserTemperature(answer, t))
        return;
    if (m_Timing.focuserAnswered)
        m_Timing.focuserAnswered();
    // A focuser found gone has already ended the source on the user-interface thread, which may have
    // connected a focuser again since.
    if (answer != kFocuserValue)
        return;
    m_TemperatureC = t + TempCal();
    m_Temperature = ToDisplayUnit(t + TempCal());
}

// On the user-interface thread the view is asked directly, which also works before StartThread has
// created the window. From the polling thread the request is a sent message, and the answer code
// comes back as its result. The temperature travels through m_FocuserReply and is fresh only when
// the answer is kFocuserValue.
bool CTemper::RequestFocuserTemperature(int& answer, double& celsius)
{
    if (!m_pView)
        return false;
    if (IsUiThread()) {
        answer = static_cast<int>(AnswerFocuserRequest());
        celsius = m_FocuserReply;
        return true;
    }
    DWORD_PTR result = 0;
    // m_Stopping is tested before sending, to spare a useless request, and again afterwards,
    // because the destructor may have begun while the thread waited; that answer is then dropped.
    if (!m_hWnd || m_Stopping ||
        !::SendMessageTimeoutA(m_hWnd, WM_ZAV_SENSOR_FOCUSER_READ, 0, 0, SMTO_ABORTIFHUNG,
                               m_Timing.focuserWaitMs, &result) ||
        m_Stopping)
        return false;
    answer = static_cast<int>(result);
    celsius = m_FocuserReply;
    return true;
}

bool CTemper::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message != WM_ZAV_SENSOR_FOCUSER_READ)
        return CWnd::OnMessage(message, wParam, lParam, result);
    result = AnswerFocuserRequest();
    return true;
}

LRESULT CTemper::AnswerFocuserRequest()
{
    // While the destructor waits for the thread, the view may be half gone: answer without it.
    if (m_Stopping || !m_pView)
        return kFocuserNoValue;
    if (!m_pView->FocuserConnected()) {
        ResetReadings();
        return kFocuserGone;
    }
    double celsius = 0.0;
    // A failed read leaves the focuser as the source and the last readings in place, so the next
    // cycle simply tries again.
    if (!m_pView->ReadFocuserTemperature(celsius))
        return kFocuserNoValue;
    m_FocuserReply = celsius;
    return kFocuserValue;
}

void CTemper::ReadHidFtTemperature()
{
    double t = m_ReadTemp(TRUE);
    m_TemperatureC = t + TempCal();
    // The limit applies to the value before calibration: a raw 119 with a calibration of 2 is kept
    // and stored as 121.
    if (t > 120.0) {
        ResetReadings();
        return;
    }
    m_Temperature = ToDisplayUnit(t + TempCal());
}

// Opens the device, sends the read request, fetches the reply, runs the calibration exchange and
// only then converts. Once a pause is cut short, going stays false and the remaining steps are
// skipped, but a device that was opened is still closed at the end.
void CTemper::ReadRaw(double& temperature, double& humidity)
{
    m_hDevice = m_OpenUSBDevice(kTemperVendorId, kTemperProductId);
    bool going = Pause(m_Timing.pauseMs);
    int outLength = m_GetOutputLength(m_hDevice);
    going = going && Pause(m_Timing.pauseMs);
    int inLength = m_GetInputLength(m_hDevice);
    going = going && Pause(m_Timing.pauseMs);
    if (m_hDevice == -1)
        return;
    bool written = false;
    if (going)
        WriteReport(kReadReport, outLength, written);
    if (going && written) {
        unsigned char reply[kTemperReportSize] = {};
        going = Pause(m_Timing.pauseMs);
        if (going)
            ReadReport(reply, inLength);
        going = going && Pause(m_Timing.pauseMs);
        double temperatureOffset = 0.0, humidityOffset = 0.0;
        if (going)
            HidTransfer(temperatureOffset, humidityOffset);
        // m_Stopping is tested as well because HidTransfer does not report that one of its own
        // pauses was cut short.
        if (going && !m_Stopping) {
            double t = TemperatureFromWord(WordAt(reply, 3));
            temperature = t + temperatureOffset;
            // The humidity is compensated with t as measured, before the temperature offset is
            // added.
            humidity = HumidityFromWord(WordAt(reply, 5), t) + humidityOffset;
        }
    }
    m_CloseUSBDevice(m_hDevice);
    m_hDevice = -1;
}

void CTemper::HidTransfer(double& temperatureOffset, double& humidityOffset)
{
    int outLength = m_GetOutputLength(m_hDevice);
    int inLength = m_GetInputLength(m_hDevice);
    bool written = false;
    WriteReport(kCalibrationReport, outLength, written);
    // The zeroed buffer fails the byte 1 test in CalibrationOffsets, so when the pause is cut
    // short and nothing is read, both offsets stay 0.
    unsigned char reply[kTemperReportSize] = {};
    if (Pause(m_Timing.pauseMs))
        ReadReport(reply, inLength);
    temperatureOffset = humidityOffset = 0.0;
    CalibrationOffsets(reply, temperatureOffset, humidityOffset);
    Pause(m_Timing.pauseMs);
}

void CTemper::WriteReport(const unsigned char* report, int length, bool& written)
{
    DWORD count = 0;
    written = m_WriteUSB(m_hDevice, report, ReportLength(length), &count) != FALSE;
}

void CTemper::ReadReport(unsigned char* reply, int length)
{
    DWORD count = 0;
    m_ReadUSB(m_hDevice, reply, ReportLength(length), &count);
}

double CTemper::TemperatureFromWord(unsigned sot)
{
    // Hundredths of a degree above -40: 6500 gives 65 - 40 = 25 degrees.
    return sot * 0.01 - 40.0;
}

double CTemper::HumidityFromWord(unsigned sorh, double t)
{
    double s = sorh;
    double linear = -2.8e-6 * s * s + 0.0405 * s - 4.0;
    // The quadratic holds at 25 degrees and this term corrects for other temperatures. For a word
    // of 1000 it gives -2.8 + 40.5 - 4 = 33.7 percent; at 35 degrees 10 * 0.09 = 0.9 is added,
    // making 34.6.
    double rh = linear + (t - 25.0) * (0.01 + 8e-5 * s);
    return std::clamp(rh, 0.1, 100.0);
}

bool CTemper::CalibrationOffsets(const unsigned char* reply, double& temperatureOffset, double& humidityOffset)
{
    if (reply[1] != 0x82)
        return false;
    // The cast makes the word signed, so offsets can lower a reading: 0xFF, 0x9C is -100 and gives
    // -1.00.
    temperatureOffset = static_cast<std::int16_t>(WordAt(reply, 3)) / 100.0;
    humidityOffset = static_cast<std::int16_t>(WordAt(reply, 5)) / 100.0;
    return true;
}

double CTemper::DewPointCelsius(double temperatureC, double rh)
{
    // Outside 0 < rh <= 100 the logarithm has no meaning (a failed read leaves the calibration alone).
    if (!(rh > 0.0 && rh <= 100.0))
        return kNoValue;
    // Dividing by 0.4343, the decimal logarithm of e, turns this into the natural logarithm of rh
    // / 100. At 20 degrees and 50 percent x is about -0.693 and g about 0.646, which gives a dew
    // point near 9.3 degrees.
    double x = (std::log10(rh) - 2.0) / 0.4343;
    double g = x + 17.62 * temperatureC / (temperatureC + 243.12);
    double dewPoint = 243.12 * g / (17.62 - g);
    return std::isfinite(dewPoint) ? dewPoint : kNoValue;
}

void CTemper::ResetReadings()
{
    ClearReadings();
    m_Present = false;
    m_HasHumidity = false;
    m_FromFocuser = false;
}

void CTemper::ClearReadings()
{
    m_Temperature = kNoValue;
    m_Humidity = kNoValue;
    m_DewPoint = kNoValue;
}

// Changes only the flag and the unit text. Readings already stored keep their old unit until
// UpdateDewPoint or the next reading converts them again.
void CTemper::SetFahrenheit(bool on)
{
    m_Fahrenheit = on;
    m_UnitText = on ? "°F" : "°C";
}

double CTemper::ToDisplayUnit(double celsius) const
{
    return m_Fahrenheit ? celsius * 9.0 / 5.0 + 32.0 : celsius;
}

// Works from the stored Celsius temperature and the calibrated humidity, so a change of unit needs
// no new exchange with the sensor.
void CTemper::UpdateDewPoint()
{
    m_Temperature = ToDisplayUnit(m_TemperatureC);
    if (!m_HasHumidity)
        return;
    double dewPoint = DewPointCelsius(m_TemperatureC, m_Humidity);
    m_DewPoint = dewPoint == kNoValue ? kNoValue : ToDisplayUnit(dewPoint);
}

void CTemper::OnFocuserConnection(bool connected, CTemperHost* view)
{
    // FindSensor sets this flag and ResetReadings leaves it alone, so a USB sensor found at
    // construction keeps the focuser from becoming the source even after its own readings were
    // ended.
    if (m_UsbSensorFound)
        return;
    m_FromFocuser = connected;
    m_Present = connected;
    if (!connected)
        return;
    m_Tick = kTicksPerReading - 1;
    // Set before the thread is started here, since a focuser request without a view is given up.
    m_pView = view;
    if (!m_Running)
        StartThread();
}
