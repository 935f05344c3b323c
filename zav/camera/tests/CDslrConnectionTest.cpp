/*
 * Runs the connection against a simulated camera SDK and a host that records each request, from
 * connecting and model setup to readiness, the watchdog, live view and shutdown. Connect leaves
 * the camera work to a worker thread fed by the controller's queue, while simulated events
 * normally wait until Pump delivers them. A test therefore fires an event, pumps, waits in Sync
 * for the worker and then calls CheckReady or a timer handler itself, since the fake host's timers
 * never fire. The fixture closes the connection after each test and counts SDK objects, so each
 * test also checks for leaks and double releases.
 */
#include "CCameraPanelState.h"
#include "CDslrConnection.h"
#include "CameraController.h"
#include "CameraModel.h"
#include "CameraSdk.h"
#include "Command.h"
#include "SimCamHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>

namespace {

// Records what the connection asks of the view.
class FakeHost : public CDslrConnectionHost {
public:
    // Manual-reset and clear at first: once a shutdown is posted the event stays set, so a test
    // that waits twice must reset it in between.
    FakeHost() { shutDownPosted = CreateEventA(nullptr, TRUE, FALSE, nullptr); }
    ~FakeHost() { CloseHandle(shutDownPosted); }

    void Log(const std::string& text, int level) override
    {
        // The lock lets a line arrive from another thread while a test reads the log. A line is
        // kept as level, space and text, as in "2 Camera disconnected".
        std::lock_guard guard(lock);
        lines.push_back(std::to_string(level) + " " + text);
    }
    void ShowError(const char* caption, const char* text) override { shown.push_back(std::string(caption) + ": " + text); }
    HWND FindTopLevelWindow(const char* title) override
    {
        // Answers for this one title only; with utility left null the program counts as not
        // running.
        return std::string(title) == "EOS Utility" ? utility : nullptr;
    }
    void FocusWindow(HWND window) override { focused = window; }
    void StartTimer(UINT_PTR id, UINT ms) override { timers[id] = ms; }
    void StopTimer(UINT_PTR id) override { timers.erase(id); }
    void PostShutDownDisconnect(uint32_t serial) override
    {
        // Stored before the event is set, so a test that has waited for the event reads the serial
        // that came with it.
        postedSerial = serial;
        SetEvent(shutDownPosted);
    }
    CDslrCaptureDefaults CaptureDefaults() override { return defaults; }
    bool LiveViewOn() override { return liveView; }
    void EndLiveViewDisplay() override
    {
        // Clears what LiveViewOn returns, so a disconnect that is tried again no longer finds live
        // view running.
        liveView = false;
        ++liveViewEnded;
    }
    void EnableConnectButton(bool enabled) override { connectEnabled = enabled; }
    CCameraPanelState& Panel() override { return panel; }
    void PanelChanged() override { ++panelChanges; }
    void SetCameraModelIndex(int row) override { modelIndex = row; }
    void ShowDatedFolder(const std::string& folder) override { datedFolder = folder; }
    void CameraConnected(bool connected, const std::string& description) override
    {
        connectedCalls.push_back((connected ? "on " : "off ") + description);
    }
    void CameraReady() override { ++readyCalls; }
    void JoinCamera(CameraController&, CameraModel&) override { ++joined; }
    void LeaveCamera(CameraController&, CameraModel&) override { ++left; }
    time_t Now() override { return now; }

    std::vector<std::string> Lines()
    {
        // The caller gets a copy made under the lock and can walk through it while more lines are
        // logged.
        std::lock_guard guard(lock);
        return lines;
    }
    bool Logged(const std::string& line) { return Contains(Lines(), line); }
    static bool Contains(const std::vector<std::string>& all, const std::string& one)
    {
        return std::find(all.begin(), all.end(), one) != all.end();
    }

    std::mutex lock;
    std::vector<std::string> lines;
    std::vector<std::string> shown;
    HWND utility = nullptr;
    HWND focused = nullptr;
    std::map<UINT_PTR, UINT> timers;
    HANDLE shutDownPosted;
    uint32_t postedSerial = ~0u;
    CDslrCaptureDefaults defaults;
    bool liveView = false;
    int liveViewEnded = 0;
    bool connectEnabled = true;
    CCameraPanelState panel;
    int panelChanges = 0;
    // -1 is a real answer, meaning a body outside the model table, so -2 is what tells that no row
    // was ever set.
    int modelIndex = -2;
    std::string datedFolder;
    std::vector<std::string> connectedCalls;
    int readyCalls = 0;
    int joined = 0;
    int left = 0;
    time_t now = 1357423811;  // 2013-01-05 22:10:11 UTC
};

// Puts a test's own function into the worker's queue; it reports success whatever the function
// did.
class CallCommand : public Command {
public:
    CallCommand(CameraModel* model, std::function<void()> call) : Command(model), m_call(std::move(call)) {}
    bool Execute() override
    {
        m_call();
        return true;
    }

private:
    std::function<void()> m_call;
};

class DslrConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.defaults.instance = 1;
        host.defaults.imageDest = 2;
        host.defaults.useExifTemp = 2;
        host.defaults.imageRoot = "C:\\ZAV_Images\\Camera_1";
    }
    void TearDown() override
    {
        // Has to come before the counts, or objects that an open connection still holds would be
        // taken for leaks.
        connection.Close();
        EXPECT_EQ(sim.LiveObjects(), 0);
        EXPECT_EQ(sim.DoubleReleases(), 0);
        EXPECT_EQ(sim.LeakedAtTerminate(), 0);
    }
    // Waits until the worker has run everything queued so far.
    bool Sync()
    {
        // The command goes in behind the waiting ones, so when it sets the event their work is
        // done. The result is false if that takes over 5 seconds. A controller must exist, so call
        // this only after a successful Connect.
        HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        connection.Controller()->Post(new CallCommand(connection.Model(), [done] { SetEvent(done); }));
        const bool ok = WaitForSingleObject(done, 5000) == WAIT_OBJECT_0;
        CloseHandle(done);
        return ok;
    }
    bool SimCalled(const std::string& part)
    {
        // Looks for a piece of a logged call, so the caller must pass enough of it to single out
        // the call it means.
        for (const std::string& call : sim.Calls())
            if (call.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> PanelTexts(const std::vector<CPanelItem>& items)
    {
        std::vector<std::string> texts;
        // Joins text and number, as in "Shade=8", so one comparison covers both and a failure
        // prints them readably.
        for (const CPanelItem& item : items)
            texts.push_back(item.text + "=" + std::to_string(item.data));
        return texts;
    }

    // The order of these three matters: the connection uses the host, so it is declared last,
    // which builds it last and destroys it first.
    SimCamHarness sim;
    FakeHost host;
    CDslrConnection connection{host};
};

TEST_F(DslrConnectionTest, ConnectsTheBodyAndSetsItUpFromItsTableRow)
{
    sim.AddCamera("Canon EOS 60D", 1);
    ASSERT_TRUE(connection.Connect(1));
    EXPECT_TRUE(host.Logged("2 Camera connected - Canon EOS 60D"));
    EXPECT_TRUE(host.Logged("7 Digic4"));
    EXPECT_TRUE(host.Logged("-1 CMOS temperature can be extracted from the RAW files!"));
    EXPECT_FALSE(host.Logged("-1 LiveView is not supported by this camera"));
    EXPECT_EQ(host.connectedCalls, std::vector<std::string>{"on Canon EOS 60D"});
    EXPECT_EQ(host.modelIndex, 8);
    EXPECT_TRUE(connection.LiveViewSupported());
    EXPECT_EQ(host.timers[CDslrConnection::kWatchdogTimer], 10000u);
    EXPECT_EQ(host.joined, 1);

    EXPECT_EQ(host.panel.m_ModelText, "EOS 60D");
    EXPECT_EQ(host.panel.m_StatusCameraText, "EOS 60D");
    EXPECT_EQ(host.panel.m_ProcessorText, "Digic 4");
    // The number cannot be worked out from the row. With the header as row 0, Manual in row 7
    // carries 6, but Shade in row 8 carries 8.
    EXPECT_EQ(PanelTexts(host.panel.m_WhiteBalanceItems),
              (std::vector<std::string>{"White Balance =-1", "Auto=0", "Daylight=1", "Cloudy=2", "Tungsten=3",
                                        "Fluorescent=4", "Flash=5", "Manual=6", "Shade=8", "Temperature=9"}));
    EXPECT_EQ(connection.Controller()->m_nIsDigic4OrNewer, 1);

    const CaptureSettings& settings = connection.Model()->m_captureSettings;
    EXPECT_EQ(settings.m_nImageDest, 2);
    EXPECT_EQ(settings.m_nMirrorLockFunction, 1551);
    EXPECT_EQ(settings.m_nTempIndex, 25);
    EXPECT_EQ(settings.m_nUseRawTemp, 2);
    // The day folder is the image root plus the date of the host's fixed time, and the host must
    // be told the very same path.
    EXPECT_EQ(settings.m_strDateFolder.Get(), "C:\\ZAV_Images\\Camera_1\\2013-01-05");
    EXPECT_EQ(host.datedFolder, settings.m_strDateFolder.Get());

    // The worker opened the session, learnt where to save and set the camera's clock.
    ASSERT_TRUE(Sync());
    EXPECT_EQ(sim.State(1, "session"), 1);
    // Destination 2 from the fixture's defaults reaches the camera as "both". It is read after
    // Sync because the worker is what writes it.
    EXPECT_EQ(sim.Property(1, CamProp_SaveTo), static_cast<uint32_t>(CamSaveTo_Both));
    // The space after 0x6 ends the id; without it the search for a substring would also accept an
    // id such as 0x600.
    EXPECT_TRUE(SimCalled("SetPropertyData cam=1 id=0x6 "));

    connection.Disconnect();
    EXPECT_TRUE(host.Logged("2 Camera disconnected"));
    EXPECT_EQ(host.connectedCalls.back(), "off ");
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_FALSE(connection.SdkStarted());
    EXPECT_EQ(host.left, 1);
    EXPECT_EQ(host.timers.count(CDslrConnection::kWatchdogTimer), 0u);
    // Asks the simulator, so it proves that the camera's session was closed and not just that the
    // connection forgot the camera.
    EXPECT_EQ(sim.State(1, "session"), 0);
}

TEST_F(DslrConnectionTest, SettingsReachTheConnectedCameraAndTheFolderOnlyWhenAsked)
{
    connection.ApplySettings(true);  // no camera: nothing to reach
    sim.AddCamera("Canon EOS 60D", 1);
    ASSERT_TRUE(connection.Connect(1));
    // A reference into the live model: the checks below also show that ApplySettings changes these
    // settings in place, without a new connect.
    const CaptureSettings& settings = connection.Model()->m_captureSettings;
    host.defaults.imageRoot = "D:\\Sky\\Camera_1";
    host.defaults.storeTiff = true;
    host.defaults.useExifTemp = 1;
    // With false the TIFF and temperature choices go through but the image root stays, so a
    // running connection keeps its folder. With true the root changes and the day folder is built
    // anew from it.
    connection.ApplySettings(false);
    EXPECT_EQ(settings.m_strImageRoot.Get(), "C:\\ZAV_Images\\Camera_1");
    EXPECT_EQ(settings.m_bStoreTiff, 1);
    EXPECT_EQ(settings.m_nUseRawTemp, 1);
    connection.ApplySettings(true);
    EXPECT_EQ(settings.m_strImageRoot.Get(), "D:\\Sky\\Camera_1");
    EXPECT_EQ(settings.m_strDateFolder.Get(), "D:\\Sky\\Camera_1\\2013-01-05");
}

TEST_F(DslrConnectionTest, BodiesOutsideTheTableAndOlderGenerations)
{
    struct Case {
        const char* description;
        int row;
        const char* digic;
        const char* processor;      // the panel text; the first generation leaves it as it was
        bool liveView;
    };
    // The last body has no row in the table. It is still connected, but treated as Digic 3 without
    // live view, although the 40D of that generation has it.
    const Case cases[] = {
        {"Canon EOS 400D DIGITAL", 12, "7 Digic2", "Digic 2", false},
        {"Canon EOS 10D", 1, "7 Digic1", "earlier", false},
        {"Canon EOS 40D", 5, "7 Digic3", "Digic 3", true},
        {"Canon EOS 1D C", -1, "7 Digic3", "Digic 3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        sim.AddCamera(c.description, 1);
        // Set again in each round, since the text left by the previous camera could hide that this
        // one wrote nothing.
        host.panel.m_ProcessorText = "earlier";
        host.lines.clear();
        // Cameras of earlier rounds stay attached, so the newest has the highest number: place in
        // the array plus 1, which is 3 for the 40D. This needs c to be a reference into the array
        // and not a copy.
        ASSERT_TRUE(connection.Connect(static_cast<int>(&c - cases) + 1));
        EXPECT_EQ(host.modelIndex, c.row);
        EXPECT_TRUE(host.Logged(c.digic));
        EXPECT_EQ(host.panel.m_ProcessorText, c.processor);
        EXPECT_EQ(connection.LiveViewSupported(), c.liveView);
        EXPECT_EQ(host.Logged("-1 LiveView is not supported by this camera"), !c.liveView);
        if (c.row < 0) {
            // Without a row there is no short name, so the full description is shown, and the
            // white balance list holds its header alone. Temperature from the raw file is off here
            // although the defaults ask for 2.
            EXPECT_EQ(host.panel.m_ModelText, "Canon EOS 1D C");
            EXPECT_EQ(host.panel.m_WhiteBalanceItems.size(), 1u);
            EXPECT_EQ(connection.Model()->m_captureSettings.m_nTempIndex, -1);
            EXPECT_EQ(connection.Model()->m_captureSettings.m_nUseRawTemp, 0);
        }
        connection.Disconnect();
        EXPECT_EQ(sim.LiveObjects(), 0);
    }
}

TEST_F(DslrConnectionTest, NothingStartsWithoutItsCamera)
{
    sim.AddCamera("Canon EOS 60D", 1);
    // Camera numbers start at 1 and one camera is attached, so 2 finds nothing. A failed search
    // must not leave the SDK running or tell the host of a connection.
    EXPECT_FALSE(connection.Connect(2));
    EXPECT_TRUE(host.Logged("1 Cannot detect camera"));
    EXPECT_FALSE(connection.SdkStarted());
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_TRUE(host.connectedCalls.empty());

    // A made-up handle will do, because the fake host only stores and compares it. Camera 1 does
    // exist, so the refusal below can only come from this window.
    host.utility = reinterpret_cast<HWND>(0x1234);
    EXPECT_FALSE(connection.Connect(1));
    EXPECT_EQ(host.shown, std::vector<std::string>{"Error: Please stop 'EOS Utility'!"});
    EXPECT_EQ(host.focused, host.utility);
    EXPECT_FALSE(connection.SdkStarted());
}

TEST_F(DslrConnectionTest, SilentCameraIsDisconnectedByTheWatchdog)
{
    sim.AddCamera("Canon EOS 60D", 1);
    ASSERT_TRUE(connection.Connect(1));
    ASSERT_TRUE(Sync());  // the camera's events stay queued: it never reports its allowed values
    // Called directly in place of waiting 10 seconds for the timer.
    connection.OnWatchdog();
    EXPECT_FALSE(connection.IsConnected());
    const std::vector<std::string> lines = host.Lines();
    const auto disconnected = std::find(lines.begin(), lines.end(), "2 Camera disconnected");
    ASSERT_NE(disconnected, lines.end());
    // The advice must come right after the disconnect line, so that it is the last word and not
    // buried under the messages of the disconnect.
    EXPECT_EQ(*(disconnected + 1),
              "1 Communication problem! Exit ZAV, restart the camera, stop all Canon utilities, start ZAV.");
}

TEST_F(DslrConnectionTest, CameraThatReportedItsValuesPassesTheWatchdog)
{
    sim.AddCamera("Canon EOS 60D", 1);
    ASSERT_TRUE(connection.Connect(1));
    ASSERT_TRUE(Sync());
    // The event only says that the list has changed. The worker still has to fetch it from the
    // camera, hence the second Sync before the count is read.
    sim.FireProperty(1, CamEvt_PropertyDescChanged, CamProp_ISOSpeed);
    sim.Pump();
    ASSERT_TRUE(Sync());
    // Guards the premise of the test: with no list received, the watchdog would disconnect as it
    // does for the silent camera.
    ASSERT_GT(connection.Model()->m_ISOSpeedDesc.numElements + connection.Model()->m_TvDesc.numElements, 0);
    connection.OnWatchdog();
    EXPECT_TRUE(connection.IsConnected());
    EXPECT_EQ(host.timers.count(CDslrConnection::kWatchdogTimer), 0u);
}

TEST_F(DslrConnectionTest, CameraIsReadyOnceItsListsAndTheValuesAStartReadsAreKnown)
{
    sim.AddCamera("Canon EOS 60D", 1);
    sim.SetOption(1, "silent", 1);  // it reports only what the test fires
    // Carries one event all the way to the readiness check. A failing ASSERT_TRUE in here returns
    // from the lambda only, not from the test.
    const auto report = [this](uint32_t event, uint32_t id) {
        sim.FireProperty(1, event, id);
        sim.Pump();
        ASSERT_TRUE(Sync());
        connection.CheckReady();
    };
    // The second round shows that nothing learnt from one connection counts for the next: the
    // camera starts as not ready and has to report again.
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(connection.Connect(1));
        ASSERT_TRUE(Sync());
        connection.CheckReady();
        EXPECT_FALSE(connection.IsCameraReady());
        // The lists alone are not enough: the quality selector and the start read the current values.
        for (uint32_t id : {CamProp_ISOSpeed, CamProp_Tv, CamProp_ImageQuality})
            report(CamEvt_PropertyDescChanged, id);
        report(CamEvt_PropertyChanged, CamProp_ImageQuality);
        report(CamEvt_PropertyChanged, CamProp_ISOSpeed);
        EXPECT_FALSE(connection.IsCameraReady());
        EXPECT_EQ(host.readyCalls, round - 1);
        // Shutter speed is the last value still unknown, so this report alone tips the camera into
        // ready and the host is told.
        report(CamEvt_PropertyChanged, CamProp_Tv);
        EXPECT_TRUE(connection.IsCameraReady());
        EXPECT_EQ(host.readyCalls, round);
        // Told once per connection.
        report(CamEvt_PropertyChanged, CamProp_Tv);
        EXPECT_EQ(host.readyCalls, round);
        connection.Disconnect();
        EXPECT_FALSE(connection.IsCameraReady());
    }
}

TEST_F(DslrConnectionTest, CameraWithoutAQualityListIsNotReady)
{
    sim.AddCamera("Canon EOS 60D", 1);
    const int32_t none = 0;
    // A count of 0 describes an empty list; the pointer is there only because the call takes one.
    sim.SetDesc(1, CamProp_ImageQuality, 0, &none);
    sim.SetOption(1, "silent", 1);
    ASSERT_TRUE(connection.Connect(1));
    ASSERT_TRUE(Sync());
    // Each list and value is reported, so the empty quality list is the only thing left that can
    // hold readiness back.
    for (uint32_t id : {CamProp_ISOSpeed, CamProp_Tv, CamProp_ImageQuality})
        sim.FireProperty(1, CamEvt_PropertyDescChanged, id);
    for (uint32_t id : {CamProp_ISOSpeed, CamProp_Tv, CamProp_ImageQuality})
        sim.FireProperty(1, CamEvt_PropertyChanged, id);
    sim.Pump();
    ASSERT_TRUE(Sync());
    connection.CheckReady();
    EXPECT_FALSE(connection.IsCameraReady());
    EXPECT_EQ(host.readyCalls, 0);
}

// A body that answered (its ISO list came) but lost the rest: the watchdog says what is missing and
// asks the camera for it once more, and the answers make the camera ready.
TEST_F(DslrConnectionTest, WatchdogAsksAnAnsweringBodyAgainForWhatAStartLacks)
{
    sim.AddCamera("Canon EOS 60D", 1);
    sim.SetOption(1, "silent", 1);
    ASSERT_TRUE(connection.Connect(1));
    ASSERT_TRUE(Sync());
    sim.FireProperty(1, CamEvt_PropertyDescChanged, CamProp_ISOSpeed);
    sim.FireProperty(1, CamEvt_PropertyChanged, CamProp_ISOSpeed);
    sim.Pump();
    ASSERT_TRUE(Sync());
    connection.CheckReady();
    ASSERT_FALSE(connection.IsCameraReady());
    // Drops the calls made while connecting, so that the searches below see only what the watchdog
    // caused.
    sim.ClearLog();

    connection.OnWatchdog();
    EXPECT_TRUE(connection.IsConnected());
    // ISO is missing from this message, and its id 0x402 from the calls below, because its list
    // and value have already come.
    EXPECT_TRUE(host.Logged("2 The camera has not reported its quality list, quality, shutter speed yet. ZAV asks "
                            "for them again."));
    ASSERT_TRUE(Sync());
    EXPECT_TRUE(SimCalled("GetPropertyDesc cam=1 id=0x100"));
    EXPECT_FALSE(SimCalled("id=0x402"));
    // No event was fired or pumped since the watchdog ran: the answers to its own reads are
    // enough.
    connection.CheckReady();
    EXPECT_TRUE(connection.IsCameraReady());
    EXPECT_EQ(host.readyCalls, 1);
}

// A legacy body sends nothing by itself: what a start reads comes from the reads of its session's open.
TEST_F(DslrConnectionTest, LegacyBodyIsReadyFromItsSessionReads)
{
    // The 0, where the other tests pass 1, is what makes this body a legacy one; the check on
    // IsLegacy confirms it.
    sim.AddCamera("Canon EOS 350D DIGITAL", 0);
    ASSERT_TRUE(connection.Connect(1));
    ASSERT_TRUE(connection.Model()->IsLegacy());
    // Sync without any Pump is enough here, as the reads run on the worker while it opens the
    // session.
    ASSERT_TRUE(Sync());
    connection.CheckReady();
    EXPECT_TRUE(connection.IsCameraReady());
    EXPECT_EQ(host.readyCalls, 1);
    EXPECT_TRUE(host.Logged("7 Camera ready"));
    connection.OnWatchdog();
    EXPECT_TRUE(connection.IsConnected());
    for (const std::string& line : host.Lines())
        EXPECT_EQ(line.find("has not reported"), std::string::npos) << line;
}

TEST_F(DslrConnectionTest, DisconnectDuringLiveViewEndsItFirst)
{
    sim.AddCamera("Canon EOS 60D", 1);
    ASSERT_TRUE(connection.Connect(1));
    ASSERT_TRUE(Sync());
    // Live view is switched on by hand on both sides, in the camera's model and in the host's
    // display, as if it had been started.
    connection.Model()->m_EvfOutputDevice = CamEvfOutput_Pc;
    host.liveView = true;
    // This call only begins the disconnect. It ends the display, queues the command that changes
    // the camera's output device, starts a retry timer of 1500 ms and blocks the connect button.
    // The camera must stay connected meanwhile, or the worker could not send that command.
    connection.Disconnect();
    EXPECT_TRUE(connection.IsConnected());
    EXPECT_EQ(host.liveViewEnded, 1);
    EXPECT_EQ(host.timers[CDslrConnection::kDisconnectRetryTimer], 1500u);
    EXPECT_FALSE(host.connectEnabled);
    ASSERT_TRUE(Sync());
    EXPECT_TRUE(SimCalled("SetPropertyData cam=1 id=0x500"));  // the live-view output device

    // Plays the part of the timer running out. Live view is off by now, so the disconnect goes
    // through, the button works again and the timer is gone.
    connection.OnDisconnectRetry();
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_TRUE(host.connectEnabled);
    EXPECT_EQ(host.timers.count(CDslrConnection::kDisconnectRetryTimer), 0u);
    EXPECT_TRUE(host.Logged("2 Camera disconnected"));
}

TEST_F(DslrConnectionTest, ShutDownDisconnectsOnceAndNeverTouchesALaterConnection)
{
    sim.AddCamera("Canon EOS 60D", 1);
    ASSERT_TRUE(connection.Connect(1));
    sim.FireState(1, CamEvt_Shutdown, 0);
    sim.Pump();
    ASSERT_EQ(WaitForSingleObject(host.shutDownPosted, 5000), WAIT_OBJECT_0);
    // Kept for later: the serial names the connection whose camera shut down.
    const uint32_t first = host.postedSerial;

    // A new connect in between replaces the living controller in order (no leak, no double release).
    ASSERT_TRUE(connection.Connect(1));
    // The late message carries the serial of the connection that was replaced, so it must be
    // ignored; acting on it would drop the new one.
    connection.OnShutDownDisconnect(first);
    EXPECT_TRUE(connection.IsConnected());

    // The event is still set from the first shutdown. Without the reset the next wait would return
    // at once, perhaps with the old serial still in postedSerial.
    ResetEvent(host.shutDownPosted);
    sim.FireState(1, CamEvt_Shutdown, 0);
    sim.Pump();
    ASSERT_EQ(WaitForSingleObject(host.shutDownPosted, 5000), WAIT_OBJECT_0);
    connection.OnShutDownDisconnect(host.postedSerial);
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_FALSE(connection.SdkStarted());
    EXPECT_EQ(host.connectedCalls.back(), "off ");
}

}  // namespace

namespace {

TEST_F(DslrConnectionTest, ConnectsAndDisconnectsWhileTheCameraDeliversOnItsOwnThread)
{
    // Events now come from a thread of the simulator, so no Pump is needed and they can arrive at
    // any moment, even during a disconnect.
    sim.SetDelivery(SimCamDeliverThread);
    sim.AddCamera("Canon EOS 60D", 1);
    // Repeating gives events and disconnects several chances to overlap, and TearDown then checks
    // that no object was leaked or released twice.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(connection.Connect(1));
        ASSERT_TRUE(Sync());
        connection.Disconnect();
        EXPECT_FALSE(connection.IsConnected());
    }
}

}  // namespace
