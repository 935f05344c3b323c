// The climate sensor reader against the two sensor library stand-ins beside the test executable,
// scripted through files that the environment names, and a fake view.
#include "CTemper.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Short pauses and ticks, so that a reading takes no real time.
CTemperTiming FastTiming(DWORD tickMs = 5)
{
    CTemperTiming timing;
    // The tick stays adjustable because some tests need a thread that polls at once, while others
    // pass 60000 to hold it in its first wait.
    timing.tickMs = tickMs;
    timing.pauseMs = 0;
    timing.humidityPauseMs = 0;
    return timing;
}

class FakeView : public CTemperHost {
public:
    FakeView()
    {
        // HWND_MESSAGE makes a message-only window: it never shows, but it can receive timer
        // messages. Windows delivers them to the creating thread, so the view must be built,
        // pumped and destroyed on the same thread.
        m_window = CreateWindowExA(0, "STATIC", "status", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }
    ~FakeView() override { DestroyWindow(m_window); }

    HWND StatusWindow() const override { return m_window; }
    bool FocuserConnected() const override { return m_connected; }
    bool ReadFocuserTemperature(double& celsius) override
    {
        // A plain counter is enough, because the sensor thread's request is carried out on the
        // pumping thread, the one that also checks the count.
        ++m_reads;
        celsius = m_temperature;
        return true;
    }

    // Dispatches this thread's messages (so the sensor thread's focuser requests are answered) until
    // `done` holds; false when it did not within the time-out. Counts the redraw requests that arrive.
    bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000)
    {
        ULONGLONG end = GetTickCount64() + timeoutMs;
        for (;;) {
            MSG msg;
            // PeekMessage also delivers messages that other threads send, and that is how a sensor
            // thread blocked on a focuser request gets its answer.
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.hwnd == m_window && msg.message == WM_TIMER && msg.wParam == CTemper::kStatusValuesTimer)
                    ++m_statusRequests;
                else
                    DispatchMessageA(&msg);
            }
            // Tested after the queue is drained and before the clock is looked at, so a condition
            // that came true without posting a message is still seen when the last wait ends.
            if (done())
                return true;
            ULONGLONG now = GetTickCount64();
            if (now >= end)
                return false;
            // Sleeps until input arrives or the remaining time is over; `end - now` is above zero
            // here, because the check before it has returned otherwise.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        }
    }
    bool WaitForStatusRequest()
    {
        // Counting from here means that a request which arrived earlier does not satisfy the wait;
        // a new one has to come.
        int seen = m_statusRequests;
        return PumpUntil([&] { return m_statusRequests > seen; });
    }

    HWND m_window;
    bool m_connected = true;
    double m_temperature = 10.0;
    int m_reads = 0;
    int m_statusRequests = 0;
};

class TemperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Settings.m_TempCal = 0.0f;
        m_Settings.m_HUMCal = 0.0f;
        m_Settings.m_TemperaturesCorF = 0;
        ScriptReportLibrary("");
        // The second library reports no device, so in tests that keep this set-up the readings
        // come from the first one.
        ScriptHidFtLibrary("device 0\n");
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a script path left set would reach the
        // tests that run afterwards.
        SetEnvironmentVariableA("ZAV_SIM_RDINGUSB", nullptr);
        SetEnvironmentVariableA("ZAV_SIM_HIDFT", nullptr);
    }

    // Every script also keeps the journal of its library's calls.
    void ScriptReportLibrary(const std::string& lines) { Script("ZAV_SIM_RDINGUSB", "rding.txt", lines); }
    void ScriptHidFtLibrary(const std::string& lines) { Script("ZAV_SIM_HIDFT", "hidft.txt", lines); }
    void NoUsbSensor()
    {
        ScriptReportLibrary("device 0\n");
        ScriptHidFtLibrary("device 0\n");
    }

    std::string Journal() const
    {
        std::ifstream file(static_cast<const char*>(m_Folder.File("journal.txt")));
        std::stringstream text;
        // With no journal file the stream yields nothing and the result is an empty string, so
        // searches in it find nothing.
        text << file.rdbuf();
        return text.str();
    }
    void ClearJournal() const { DeleteFileA(m_Folder.File("journal.txt")); }

    TempFolder m_Folder;
    CAppSettings m_Settings;

private:
    void Script(const char* variable, const char* name, const std::string& lines)
    {
        CString path = m_Folder.File(name);
        // Truncating replaces the whole script. Tests also do this while a CTemper exists, to
        // change what its next reading returns.
        std::ofstream file(static_cast<const char*>(path), std::ios::trunc);
        file << "journal " << static_cast<const char*>(m_Folder.File("journal.txt")) << "\n" << lines;
        // Closed before the variable is set, so that the library finds the complete text on disk
        // and not a part still in the stream's buffer.
        file.close();
        SetEnvironmentVariableA(variable, path);
    }
};

}  // namespace

TEST(CTemperConversions, FollowTheSensorsFormulas)
{
    // Both words fit word / 100 - 40: 6500 gives 65 - 40 = 25, and 0x199C is 6556, which gives
    // 65.56 - 40 = 25.56.
    EXPECT_NEAR(CTemper::TemperatureFromWord(6500), 25.0, 1e-9);
    EXPECT_NEAR(CTemper::TemperatureFromWord(0x199C), 25.56, 1e-9);
    EXPECT_NEAR(CTemper::HumidityFromWord(1500, 25.0), 50.45, 1e-9);
    EXPECT_DOUBLE_EQ(CTemper::HumidityFromWord(3500, 25.0), 100.0);   // 103.45 before the clamp
    EXPECT_DOUBLE_EQ(CTemper::HumidityFromWord(0, 25.0), 0.1);        // -4.0 before the clamp
    EXPECT_NEAR(CTemper::DewPointCelsius(25.0, 50.45), 13.99, 0.005);
}

TEST(CTemperConversions, DewPointOnlyForAHumidityItCanUse)
{
    // Zero, a negative value and anything above 100 yield kNoValue; exactly 100 is still accepted,
    // and there the dew point equals the air temperature.
    for (double rh : {0.0, -3.0, 100.5})
        EXPECT_EQ(CTemper::DewPointCelsius(20.0, rh), CTemper::kNoValue) << rh;
    EXPECT_NEAR(CTemper::DewPointCelsius(20.0, 100.0), 20.0, 0.01);
}

TEST(CTemperConversions, CalibrationReplyGivesSignedHundredths)
{
    // The second byte, 0x82, identifies the calibration reply. FF 9C read as a signed 16-bit
    // number is -100, thus -1.0, and 00 64 is 100, thus 1.0.
    const unsigned char reply[9] = {0x00, 0x82, 0x00, 0xFF, 0x9C, 0x00, 0x64, 0x00, 0x00};
    double t = 5.0, h = 5.0;
    ASSERT_TRUE(CTemper::CalibrationOffsets(reply, t, h));
    EXPECT_DOUBLE_EQ(t, -1.0);
    EXPECT_DOUBLE_EQ(h, 1.0);
    // The same offsets behind 0x80 must be refused, or another report's data would be taken for
    // calibration.
    const unsigned char other[9] = {0x00, 0x80, 0x00, 0xFF, 0x9C, 0x00, 0x64, 0x00, 0x00};
    EXPECT_FALSE(CTemper::CalibrationOffsets(other, t, h));
}

TEST_F(TemperTest, ReportSensorGivesTemperatureHumidityAndDewPoint)
{
    // Constructing already searches for a sensor and takes the first reading on the calling
    // thread, so scripts and settings must be in place before this line.
    CTemper temper(m_Settings, FastTiming());
    EXPECT_TRUE(temper.m_Present);
    EXPECT_TRUE(temper.m_UsbSensorFound);
    EXPECT_TRUE(temper.m_HasHumidity);
    EXPECT_TRUE(temper.m_UsbReports);
    EXPECT_NEAR(temper.m_Temperature, 25.0, 1e-9);
    EXPECT_NEAR(temper.m_Humidity, 50.45, 1e-9);
    EXPECT_NEAR(temper.m_DewPoint, 13.99, 0.005);
    // The literal is split because a hexadecimal escape takes in every hex digit that follows:
    // unsplit, the C would become part of the character code.
    EXPECT_STREQ(temper.m_UnitText, "\xB0" "C");
    EXPECT_EQ(temper.m_hDevice, -1);
}

TEST_F(TemperTest, ReportExchangeSendsBothReportsInNineBytesWhateverTheLengthsSay)
{
    // The library claims 64-byte reports here, but the exchange must keep to nine bytes in both
    // directions.
    ScriptReportLibrary("output-length 64\ninput-length 64\n");
    CTemper temper(m_Settings, FastTiming());
    std::string journal = Journal();
    EXPECT_NE(journal.find("OpenUSBDevice 0C45 7402"), std::string::npos);
    EXPECT_NE(journal.find("WriteUSB 9 00 01 80 33 01 00 00 00 00"), std::string::npos);
    EXPECT_NE(journal.find("WriteUSB 9 00 01 82 77 01 00 00 00 00"), std::string::npos);
    EXPECT_EQ(journal.find("ReadUSB 64"), std::string::npos);
    EXPECT_NE(journal.find("ReadUSB 9"), std::string::npos);
    // Every exchange closes the device again.
    EXPECT_EQ(journal.rfind("CloseUSBDevice"), journal.size() - std::string("CloseUSBDevice 7\n").size());
}

TEST_F(TemperTest, CalibrationAndSettingsOffsetsAreAdded)
{
    // 19 9C is 6556, or 25.56 degrees, and 05 DC is 1500. The calibration adds -1.00 degrees and
    // +1.00 percent before the user's own offsets.
    ScriptReportLibrary("data 19 9C 05 DC\ncalibration FF 9C 00 64\n");
    m_Settings.m_TempCal = 0.5f;
    m_Settings.m_HUMCal = -2.0f;
    CTemper temper(m_Settings, FastTiming());
    EXPECT_NEAR(temper.m_TemperatureC, 25.56 - 1.0 + 0.5, 1e-6);
    // The humidity formula gets the uncorrected 25.56 degrees, not the corrected 25.06; the
    // offsets are added to its result afterwards.
    double rh = CTemper::HumidityFromWord(1500, 25.56);
    EXPECT_NEAR(temper.m_Humidity, rh + 1.0 - 2.0, 1e-6);
}

TEST_F(TemperTest, FahrenheitReadingsAndUnitText)
{
    m_Settings.m_TemperaturesCorF = 1;
    CTemper temper(m_Settings, FastTiming());
    EXPECT_NEAR(temper.m_Temperature, 77.0, 1e-9);
    // The dew point is worked out in Celsius and then converted: 13.99 becomes about 57.18.
    EXPECT_NEAR(temper.m_DewPoint, 13.99 * 9.0 / 5.0 + 32.0, 0.01);
    EXPECT_STREQ(temper.m_UnitText, "\xB0" "F");
    temper.SetFahrenheit(false);
    EXPECT_STREQ(temper.m_UnitText, "\xB0" "C");
    EXPECT_NEAR(temper.m_Temperature, 77.0, 1e-9);   // the unit reaches the values at the next update
    // This call carries the new unit into both the temperature and the dew point; SetFahrenheit
    // alone changes just the text.
    temper.UpdateDewPoint();
    EXPECT_NEAR(temper.m_Temperature, 25.0, 1e-9);
    EXPECT_NEAR(temper.m_DewPoint, 13.99, 0.005);
}

TEST_F(TemperTest, ReadingAbove120DegreesEndsTheSource)
{
    ScriptReportLibrary("data 3E E4 05 DC\n");   // 16100: 121 degrees
    CTemper temper(m_Settings, FastTiming());
    EXPECT_FALSE(temper.m_Present);
    // One temperature out of range drops the whole source: the humidity goes too, although its
    // word 05 DC would give a usable value.
    EXPECT_FALSE(temper.m_HasHumidity);
    EXPECT_EQ(temper.m_Temperature, CTemper::kNoValue);
    EXPECT_EQ(temper.m_Humidity, CTemper::kNoValue);
}

TEST_F(TemperTest, FailedWriteLeavesTheCalibrationAloneAndNoDewPoint)
{
    ScriptReportLibrary("write-fails 1\n");
    m_Settings.m_TempCal = 1.5f;
    CTemper temper(m_Settings, FastTiming());
    EXPECT_TRUE(temper.m_Present);
    // Without data the temperature counts as 0, so only the user's offset of 1.5 remains. The
    // source stays present, and the humidity of 0 is one that yields no dew point.
    EXPECT_NEAR(temper.m_Temperature, 1.5, 1e-9);
    EXPECT_NEAR(temper.m_Humidity, 0.0, 1e-9);
    EXPECT_EQ(temper.m_DewPoint, CTemper::kNoValue);
}

TEST_F(TemperTest, SecondLibraryTemperatureModel)
{
    ScriptReportLibrary("device 0\n");
    // A plausible probe value marks a model without humidity. The reading is kept in Celsius and
    // also shown in the chosen unit: 20 * 9 / 5 + 32 = 68.
    ScriptHidFtLibrary("read-temp 20.0\n");
    m_Settings.m_TemperaturesCorF = 1;
    CTemper temper(m_Settings, FastTiming());
    EXPECT_TRUE(temper.m_Present);
    EXPECT_TRUE(temper.m_UsbSensorFound);
    EXPECT_FALSE(temper.m_HasHumidity);
    EXPECT_FALSE(temper.m_UsbReports);
    EXPECT_NEAR(temper.m_TemperatureC, 20.0, 1e-9);
    EXPECT_NEAR(temper.m_Temperature, 68.0, 1e-9);
    EXPECT_STREQ(temper.m_UnitText, "\xB0" "F");
    EXPECT_EQ(temper.m_Humidity, CTemper::kNoValue);
    EXPECT_EQ(temper.m_DewPoint, CTemper::kNoValue);
}

TEST_F(TemperTest, SecondLibraryProbeOfMinus200MeansAHumidityModel)
{
    ScriptReportLibrary("device 0\n");
    // -200 is an answer no thermometer gives, so it serves as the sign to switch to the library's
    // humidity call, whose two values are then used.
    ScriptHidFtLibrary("read-temp -200\nhum-temp 25.0\nhum-humidity 50.45\n");
    CTemper temper(m_Settings, FastTiming());
    EXPECT_TRUE(temper.m_HasHumidity);
    EXPECT_NEAR(temper.m_Temperature, 25.0, 1e-9);
    EXPECT_NEAR(temper.m_Humidity, 50.45, 1e-9);
    EXPECT_NEAR(temper.m_DewPoint, 13.99, 0.005);
    EXPECT_NE(Journal().find("EMyReadHUM"), std::string::npos);
}

TEST_F(TemperTest, NoSensorAnywhere)
{
    NoUsbSensor();
    CTemper temper(m_Settings, FastTiming());
    EXPECT_FALSE(temper.m_Present);
    EXPECT_FALSE(temper.m_UsbSensorFound);
    EXPECT_EQ(temper.m_Temperature, CTemper::kNoValue);
    // Libraries that found no device are not kept.
    EXPECT_EQ(GetModuleHandleA("RDingUSB.dll"), nullptr);
    // GetModuleHandle neither loads a library nor takes a reference, so null proves that the
    // process no longer holds it.
    EXPECT_EQ(GetModuleHandleA("HidFTDll.dll"), nullptr);
}

TEST_F(TemperTest, PollingThreadReadsAndAsksTheViewToRedraw)
{
    // Declared before the reader and so destroyed after it: the reader's thread has ended by the
    // time the window goes.
    FakeView view;
    CTemper temper(m_Settings, FastTiming(1));
    temper.m_pView = &view;
    // Changed after the constructor's own reading, so the 28 degrees checked below can only come
    // from the thread.
    ScriptReportLibrary("data 1A 90 05 DC\n");   // 6800: 28 degrees
    ASSERT_TRUE(temper.StartThread());
    ASSERT_TRUE(view.WaitForStatusRequest());
    EXPECT_NEAR(temper.m_Temperature, 28.0, 1e-9);
}

TEST_F(TemperTest, FocuserBecomesTheSourceWithoutAUsbSensor)
{
    NoUsbSensor();
    m_Settings.m_TempCal = 1.5f;
    FakeView view;
    CTemper temper(m_Settings, FastTiming(1));
    temper.OnFocuserConnection(true, &view);
    // The focuser counts as the source from the connection on, before its first temperature has
    // been read.
    EXPECT_TRUE(temper.m_Present);
    EXPECT_TRUE(temper.m_FromFocuser);
    ASSERT_TRUE(view.WaitForStatusRequest());
    EXPECT_GE(view.m_reads, 1);
    // The user's offset applies to the focuser too: 10.0 + 1.5 = 11.5.
    EXPECT_NEAR(temper.m_TemperatureC, 11.5, 1e-9);
    EXPECT_NEAR(temper.m_Temperature, 11.5, 1e-9);

    view.m_connected = false;
    // Pumping is needed because the thread learns of the loss only through a request that this
    // thread answers.
    ASSERT_TRUE(view.PumpUntil([&] { return !temper.m_Present; }));
    EXPECT_FALSE(temper.m_FromFocuser);
    EXPECT_EQ(temper.m_Temperature, CTemper::kNoValue);
}

TEST_F(TemperTest, AFocuserReconnectedWhileTheThreadHoldsAGoneAnswerStaysTheSource)
{
    // The thread asks while the focuser is away and is parked with the "gone" answer; meanwhile the
    // focuser comes back. The source must survive the thread going on.
    NoUsbSensor();
    // Manual-reset, so that testing it again and again with a zero time-out does not use up the
    // signal.
    HANDLE parked = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Atomic because the sensor thread counts in the hook while this thread reads the count.
    std::atomic<int> answers{0};
    CTemperTiming timing = FastTiming(1);
    timing.focuserAnswered = [&] {
        // Only the first answer parks the thread; later ones pass straight through and no longer
        // touch the two events.
        if (answers++ == 0) {
            SetEvent(parked);
            WaitForSingleObject(release, 10000);
        }
    };
    FakeView view;
    view.m_connected = false;
    CTemper temper(m_Settings, timing);
    temper.OnFocuserConnection(true, &view);
    // A plain blocking wait would hang here: the thread cannot reach the hook until this thread
    // has answered its request.
    ASSERT_TRUE(view.PumpUntil([&] { return WaitForSingleObject(parked, 0) == WAIT_OBJECT_0; }));
    EXPECT_FALSE(temper.m_Present) << "the user-interface thread ended the source when it found the focuser gone";

    // The full disconnect and reconnect happens while the thread still holds the old answer, which
    // is the order under test.
    temper.OnFocuserConnection(false, &view);
    view.m_connected = true;
    temper.OnFocuserConnection(true, &view);
    SetEvent(release);
    // A second answer shows that the thread went on past the stale one, and 10.0 shows that it
    // took a real reading afterwards.
    ASSERT_TRUE(view.PumpUntil([&] { return answers >= 2 && temper.m_Temperature == 10.0; }));
    EXPECT_TRUE(temper.m_Present);
    EXPECT_TRUE(temper.m_FromFocuser);
    CloseHandle(parked);
    CloseHandle(release);
}

TEST_F(TemperTest, FocuserIsIgnoredWhenAUsbSensorWasFound)
{
    FakeView view;
    CTemper temper(m_Settings, FastTiming());
    temper.OnFocuserConnection(true, &view);
    EXPECT_FALSE(temper.m_FromFocuser);
    EXPECT_FALSE(temper.m_Running.load());
    // The call is dropped entirely: no thread starts and the view is not even remembered.
    EXPECT_EQ(temper.m_pView, nullptr);
}

TEST_F(TemperTest, FocuserConnectionMakesTheNextTickAReading)
{
    NoUsbSensor();
    FakeView view;
    // With a tick of one minute the thread is still in its first wait during the checks, so the
    // counter has not moved on.
    auto temper = std::make_unique<CTemper>(m_Settings, FastTiming(60000));
    temper->OnFocuserConnection(true, &view);
    EXPECT_TRUE(temper->m_Running.load());
    EXPECT_EQ(temper->m_Tick.load(), CTemper::kTicksPerReading - 1);
    EXPECT_EQ(temper->m_pView, &view);
    // The stop wakes the thread from its tick.
    ULONGLONG start = GetTickCount64();
    temper.reset();
    EXPECT_LT(GetTickCount64() - start, 2000u);
}

TEST_F(TemperTest, DestructorAnswersAPendingFocuserReadAndReturns)
{
    NoUsbSensor();
    FakeView view;
    auto temper = std::make_unique<CTemper>(m_Settings, FastTiming(1));
    temper->OnFocuserConnection(true, &view);
    // Wait, without dispatching, until the thread's focuser request waits on this thread.
    ULONGLONG end = GetTickCount64() + 10000;
    // GetQueueStatus only looks. PeekMessage would answer the request and remove the situation the
    // test needs.
    while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) && GetTickCount64() < end)
        Sleep(1);
    // Checked again because the loop also ends on its time-out.
    ASSERT_TRUE(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE);
    ULONGLONG start = GetTickCount64();
    temper.reset();
    EXPECT_LT(GetTickCount64() - start, 2000u);
    EXPECT_EQ(view.m_reads, 0);   // the view being destroyed is not called
}

TEST_F(TemperTest, DestructorWaitsForAPendingSensorReadBeforeFreeingTheLibrary)
{
    HANDLE readStarted = CreateEventA(nullptr, FALSE, FALSE, "ZavTestTemperReadStarted");
    ASSERT_NE(readStarted, nullptr);
    FakeView view;
    auto temper = std::make_unique<CTemper>(m_Settings, FastTiming(1));
    // Written after construction; otherwise the constructor's own reading would be delayed and
    // would set the event too early.
    ScriptReportLibrary("read-delay-ms 500\ncall-event ZavTestTemperReadStarted\ncall-event-export ReadUSB\n");
    // Removes the constructor's calls, so that a CloseUSBDevice found later belongs to the
    // thread's exchange.
    ClearJournal();
    temper->m_pView = &view;
    // One short of a full round, so the first tick already reads the sensor.
    temper->m_Tick = CTemper::kTicksPerReading - 1;
    ASSERT_TRUE(temper->StartThread());
    ASSERT_EQ(WaitForSingleObject(readStarted, 10000), WAIT_OBJECT_0);
    ULONGLONG start = GetTickCount64();
    // The read has up to 500 ms to go, so the destructor has to outwait it and still stay below
    // the limit of two seconds.
    temper.reset();
    EXPECT_LT(GetTickCount64() - start, 2000u);
    std::string journal = Journal();
    EXPECT_NE(journal.rfind("CloseUSBDevice"), std::string::npos);
    EXPECT_EQ(GetModuleHandleA("RDingUSB.dll"), nullptr);
    CloseHandle(readStarted);
}
