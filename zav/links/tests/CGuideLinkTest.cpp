/*
 * Checks a guide link against a host that writes down what the link asks of it: a test sets
 * configuration and runner state, drives the link, then compares timers, log lines and runner
 * steps. The GuideLinkTest cases talk to a scripted guider over a real socket, and the link hears
 * of socket events only while PumpUntil dispatches messages. The GuideLinkRules cases need no
 * guider and pass no notify window. Timers are normally just recorded, so a test plays their
 * expiry by calling OnTimer with the id. A PHD dither runs from StartDither through the guider's
 * reply, distance polls and the settle time to a runner step.
 */
#include "CGuideLink.h"
#include "CSocketLibrary.h"
#include "LinksTestSupport.h"
#include "ZavMessages.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace {
// The program around the link: it records timers (or runs them as real window timers), log lines,
// runner steps and mount moves; the test sets the states the link reads.
class FakeGuideHost : public CGuideLinkHost {
public:
    HWND NotifyWindow() const override { return window; }
    void StartTimer(UINT id, UINT milliseconds) override
    {
        // Starting an id again replaces its period, as SetTimer does for the same window and id.
        timers[id] = milliseconds;
        if (realTimers)
            SetTimer(window, id, milliseconds, nullptr);
    }
    void StopTimer(UINT id) override
    {
        // The id is noted even if no such timer was running, so a test can see each stop the link
        // asked for.
        timers.erase(id);
        stoppedTimers.push_back(id);
        if (realTimers)
            KillTimer(window, id);
    }
    void Log(const CString& message, int level) override { log.emplace_back(message.Str(), level); }
    const CConfiguration& Configuration() const override { return configuration; }
    int InstanceNumber() const override { return instance; }
    int CameraKind() const override { return cameraKind; }
    bool RunnerBusy() const override { return runnerBusy; }
    int RunnerState() const override { return runnerState; }
    int RunningPlanType() const override { return planType; }
    void StepRunner(int event) override { steps.push_back(event); }
    void MarkExposureAborted() override { ++abortMarks; }
    bool TelescopeConnected() const override { return telescope; }
    CString FocalLengthText() const override { return focalLength.c_str(); }
    bool CameraModelSensor(double& widthMm, int& widthPixels) const override
    {
        widthMm = sensorWidthMm;
        widthPixels = sensorWidthPixels;
        return cameraModel;
    }
    CString CcdPixelSizeText() const override { return ccdPixelSize.c_str(); }
    CString CcdSizeText() const override { return ccdSize.c_str(); }
    void DitherMount(float arcSecondsPerPixel) override { mountDithers.push_back(arcSecondsPerPixel); }
    void StopMountSlew() override { ++slewStops; }
    void MinimizeMainWindow() override { ++minimized; }

    // The period counts as well as the id. Because a missing timer is told from a period of 0,
    // Running(id, 0) is true only after a start with 0 milliseconds.
    bool Running(UINT id, UINT period) const
    {
        auto it = timers.find(id);
        return it != timers.end() && it->second == period;
    }
    // Matches the whole text and the level, but says nothing about how often or in what order
    // lines came. A test that needs a fresh line clears the log first.
    bool Logged(const std::string& message, int level) const
    {
        for (const auto& line : log)
            if (line.first == message && line.second == level)
                return true;
        return false;
    }

    HWND window = nullptr;
    // Read at the moment a timer starts or stops, so it has to be set before the link call that
    // starts the timer.
    bool realTimers = false;
    std::map<UINT, UINT> timers;
    std::vector<UINT> stoppedTimers;
    std::vector<std::pair<std::string, int>> log;
    CConfiguration configuration;
    int instance = 1;
    int cameraKind = 0;
    bool runnerBusy = false;
    int runnerState = 0;
    int planType = 0;
    std::vector<int> steps;
    int abortMarks = 0;
    // The defaults from here down to the CCD size describe equipment with which the link's own
    // dithering can start; a test spoils single values to provoke a refusal.
    bool telescope = true;
    std::string focalLength = "1000";
    bool cameraModel = true;
    double sensorWidthMm = 22.3;
    int sensorWidthPixels = 5184;
    std::string ccdPixelSize = "5.4";
    std::string ccdSize = "3000x2000";
    std::vector<float> mountDithers;
    int slewStops = 0;
    int minimized = 0;
};

// A refused connection, an unusable address and an attempt that reaches its time limit are all
// expected to end in this same line, at level 8.
const char* const kConnectFailed = "Can't connect to PHD Guiding. Shift+Click on the 'Guide' button to try again.";

class GuideLinkTest : public ::testing::Test {
protected:
    // Plays the program's main window: socket notices and real window timers are handed to the
    // link, and what it does not take goes on to DefWindowProc through the false result.
    GuideLinkTest()
        : window([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
              if (message == WM_ZAV_PHD_SOCKET) {
                  link.OnSocketNotify(wParam, lParam);
                  return true;
              }
              if (message == WM_TIMER)
                  return link.OnTimer(static_cast<UINT>(wParam));
              return false;
          })
    {
        // The host exists before the window does, so its handle stays null until here. No link
        // call that needs a notify window may come earlier.
        host.window = window.Handle();
        host.configuration.m_GuideProgram = CGuideLink::PROGRAM_PHD;
        host.configuration.m_AutoDither = 1;
        host.configuration.m_DitherCommand = 1;
        // The dither tests rely on these numbers: a distance of 70 or less settles, the settle
        // time of 15 becomes a 15000 ms timer and the limit of 180 a 180000 ms one.
        host.configuration.m_DitherSettleDistance = 70;
        host.configuration.m_DitherTimeSettle = 15;
        host.configuration.m_DitherTimeMax = 180;
        host.configuration.m_AutoCancel = 0;
        host.configuration.m_AutoCancelDistance = 100;
    }

    // A fake guider with `replies`, and the link connected to it.
    bool ConnectTo(const std::string& replies = "{}")
    {
        if (!LinkPeers::Available())
            return false;
        guider = peers.StartGuider(replies);
        if (guider.empty())
            return false;
        // The address must be in the configuration before Connect. Success is seen only later,
        // through a window message, hence the pumping.
        host.configuration.m_PhdIpAddress = guider.c_str();
        link.Connect();
        return PumpUntil([&] { return link.IsConnected(); }, 5000);
    }
    // Sends one distance request and waits for its reply.
    bool AskDistance(int expected)
    {
        link.SendCommand(CGuideLink::REQUEST_DISTANCE);
        // Returns at once if the link already holds this distance, so a caller asking several
        // times must expect a different value each time. PumpUntil looks between messages, so the
        // handler that stored the distance has returned by then.
        return PumpUntil([&] { return link.Distance() == expected; }, 5000);
    }

    // The member order matters. Winsock must be up before LinkPeers opens its socket in its
    // constructor, and link must outlive window, whose handler calls it. Destruction runs in
    // reverse, so sockets goes last.
    CSocketLibrary sockets;
    FakeGuideHost host;
    CGuideLink link{host};
    HandlerWindow window;
    LinkPeers peers;
    std::string guider;
};

// A macro rather than a function because GTEST_SKIP returns from the function it stands in; inside
// a helper it would leave only the helper and the test body would run on.
#define REQUIRE_PEERS()                                                       \
    if (!LinkPeers::Available())                                              \
    GTEST_SKIP() << "runs inside sim/peers/link_peers.py"

TEST_F(GuideLinkTest, ConnectsAndAsksForTheDistanceOnThePollTimer)
{
    REQUIRE_PEERS();
    // The script names request bytes in decimal, while GuiderReceived answers in hex: key "10" is
    // the byte that shows up as "0a" below.
    ASSERT_TRUE(ConnectTo(R"({"10": [[42, 0]]})"));
    EXPECT_TRUE(host.Logged("Connected to PHD Guiding.", 2));
    EXPECT_TRUE(host.Running(CGuideLink::TIMER_PHD_POLL, 5000));
    EXPECT_FALSE(host.timers.count(CGuideLink::TIMER_PHD_CONNECT));

    link.OnTimer(CGuideLink::TIMER_PHD_POLL);
    EXPECT_TRUE(PumpUntil([&] { return link.Distance() == 42; }, 5000));
    // One byte in all: connecting sends nothing by itself, and the poll asks exactly once.
    EXPECT_EQ(peers.GuiderReceived(guider), "0a");
}

TEST_F(GuideLinkTest, DitherSizesSendTheirBytes)
{
    REQUIRE_PEERS();
    ASSERT_TRUE(ConnectTo());
    const std::pair<int, const char*> sizes[] = {{1, "03"}, {2, "04"}, {3, "05"}, {4, "0c"}, {5, "0d"}};
    std::string expected;
    for (const auto& [size, byte] : sizes) {
        host.configuration.m_DitherCommand = size;
        link.StartDither();
        // The guider reports everything since its start, so the expectation grows with each round:
        // "03", then "0304", then "030405".
        expected += byte;
        EXPECT_TRUE(peers.WaitGuiderReceived(guider, expected)) << "size " << size;
        link.CancelDither();
    }
    EXPECT_TRUE(host.Logged("Dithering started.", 2));
    // Sizes outside the table send nothing.
    EXPECT_FALSE(link.SendCommand(CGuideLink::REQUEST_DITHER, 6));
    EXPECT_FALSE(link.SendCommand(7));
    // Unchanged text shows that neither refused command put a byte on the wire.
    EXPECT_EQ(peers.GuiderReceived(guider), expected);
}

TEST_F(GuideLinkTest, DitherPollsUntilTheStarSettlesThenStepsTheRunner)
{
    REQUIRE_PEERS();
    // The dither request of size 4 (12, hex 0c) is answered with 1; the distance requests get 150
    // first, then 70.
    ASSERT_TRUE(ConnectTo(R"({"12": [[1, 0]], "10": [[150, 0], [70, 0]]})"));
    host.configuration.m_DitherCommand = 4;
    link.StartDither();
    EXPECT_EQ(link.DitherState(), CGuideLink::DITHER_RUNNING);
    // The guider's reply sets the polling period: 1 gives 2000 ms here, and in the tests below 2
    // gives 4000 ms and 0 gives 0 ms.
    ASSERT_TRUE(PumpUntil([&] { return host.Running(CGuideLink::TIMER_DITHER_REPLY, 2000); }, 5000));
    EXPECT_TRUE(host.Running(CGuideLink::TIMER_DITHER_TIMEOUT, 180000));

    // While the dither runs the 5-second poll stays quiet; the reply timer asks.
    link.OnTimer(CGuideLink::TIMER_PHD_POLL);
    link.OnTimer(CGuideLink::TIMER_DITHER_REPLY);
    ASSERT_TRUE(PumpUntil([&] { return link.Distance() == 150; }, 5000));
    EXPECT_EQ(link.DitherState(), CGuideLink::DITHER_RUNNING);

    // Exactly the settle distance settles.
    link.OnTimer(CGuideLink::TIMER_DITHER_REPLY);
    ASSERT_TRUE(PumpUntil([&] { return link.DitherState() == CGuideLink::DITHER_SETTLING; }, 5000));
    EXPECT_FALSE(host.timers.count(CGuideLink::TIMER_DITHER_REPLY));
    EXPECT_FALSE(host.timers.count(CGuideLink::TIMER_DITHER_TIMEOUT));
    EXPECT_TRUE(host.Running(CGuideLink::TIMER_DITHER_SETTLE, 15000));
    // One dither request and two distance requests, both from the reply timer. Had the 5-second
    // poll also asked, a third 0a would stand here.
    EXPECT_EQ(peers.GuiderReceived(guider), "0c0a0a");

    // Must be set before the dither ends, since the link reads the runner state at that moment to
    // decide on the step with event 9.
    host.runnerState = 19;
    link.OnTimer(CGuideLink::TIMER_DITHER_SETTLE);
    EXPECT_EQ(link.DitherState(), CGuideLink::DITHER_IDLE);
    EXPECT_TRUE(host.Logged("Dithering finished.", 2));
    EXPECT_EQ(host.steps, std::vector<int>{9});
}

// The program answers 0 when it did not dither: the distance is polled at once and a settled star
// lets the plan go on, without waiting for Stop or the time-out.
TEST_F(GuideLinkTest, DitherReplyOfZeroPollsTheDistanceAndSettles)
{
    REQUIRE_PEERS();
    ASSERT_TRUE(ConnectTo(R"({"03": [[0, 0]], "10": [[0, 0]]})"));
    // With a limit of 0 no time-out timer is expected here, so nothing but the distance reply can
    // bring this dither to an end.
    host.configuration.m_DitherTimeMax = 0;
    link.StartDither();
    ASSERT_TRUE(PumpUntil([&] { return host.Running(CGuideLink::TIMER_DITHER_REPLY, 0); }, 5000));
    EXPECT_TRUE(host.Logged("PHD Guiding can't dither: it is not guiding.", 8));
    EXPECT_FALSE(host.timers.count(CGuideLink::TIMER_DITHER_TIMEOUT));

    // The scripted distance of 0 lies within the settle distance of 70, so a single poll is enough
    // to start settling.
    link.OnTimer(CGuideLink::TIMER_DITHER_REPLY);
    ASSERT_TRUE(PumpUntil([&] { return link.DitherState() == CGuideLink::DITHER_SETTLING; }, 5000));
    EXPECT_FALSE(host.timers.count(CGuideLink::TIMER_DITHER_REPLY));
    host.runnerState = 19;
    link.OnTimer(CGuideLink::TIMER_DITHER_SETTLE);
    EXPECT_EQ(link.DitherState(), CGuideLink::DITHER_IDLE);
    EXPECT_TRUE(host.Logged("Dithering finished.", 2));
    EXPECT_EQ(host.steps, std::vector<int>{9});
}

TEST_F(GuideLinkTest, DistanceReplyInFlightIsNotTakenForTheDitherReply)
{
    REQUIRE_PEERS();
    // The poll's reply (a small distance) is slow; the dither is asked for before it comes.
    ASSERT_TRUE(ConnectTo(R"({"10": [[5, 400]], "03": [[2, 0]]})"));
    // Two requests are now open at once, and a reply is a bare number. The link has to match
    // replies to requests by order: 5 belongs to the poll, 2 to the dither.
    link.OnTimer(CGuideLink::TIMER_PHD_POLL);
    link.StartDither();
    ASSERT_TRUE(PumpUntil([&] { return host.timers.count(CGuideLink::TIMER_DITHER_REPLY) > 0; }, 5000));
    // 4000 ms comes from the reply 2, so the 5 was not used as the dither's answer.
    EXPECT_TRUE(host.Running(CGuideLink::TIMER_DITHER_REPLY, 4000));
    EXPECT_EQ(link.Distance(), 5);
    // The distance measured before the dither does not settle it.
    EXPECT_EQ(link.DitherState(), CGuideLink::DITHER_RUNNING);
    EXPECT_FALSE(host.timers.count(CGuideLink::TIMER_DITHER_SETTLE));
}

TEST_F(GuideLinkTest, TooBigDistanceAbortsOnlyARunningLightExposure)
{
    REQUIRE_PEERS();
    // Only the first row meets every condition for an abort; each other row breaks exactly one, so
    // a failing row names the condition that was lost. The threshold is the fixture's 100.
    struct Case {
        int distance;
        int autoCancel;
        int runnerState;
        int planType;
        bool aborts;
    };
    // Each case has a distance of its own, so its reply is told from the last one.
    const Case cases[] = {
        {100, 1, 5, 1, true},   // exactly the threshold
        {99, 1, 5, 1, false},   // below it
        {255, 0, 5, 1, false},  // auto-cancel off
        {254, 1, 4, 1, false},  // no exposure in progress
        {253, 1, 5, 2, false},  // a dark frame
    };
    std::string script = "{\"10\": [";
    // The bare prefix is 8 characters long, so the first entry gets no comma and later ones do:
    // {"10": [[100, 0], [99, 0], and so on. The guider hands these out in order, which must be the
    // order of the loop below.
    for (const Case& c : cases)
        script += (script.size() > 9 ? ", [" : "[") + std::to_string(c.distance) + ", 0]";
    ASSERT_TRUE(ConnectTo(script + "]}"));
    host.runnerBusy = true;
    for (const Case& c : cases) {
        host.configuration.m_AutoCancel = c.autoCancel;
        host.runnerState = c.runnerState;
        host.planType = c.planType;
        // The same link and host serve all rows, so the records are emptied to judge each reply
        // alone. The log is kept, as it is checked once after the loop.
        host.steps.clear();
        host.stoppedTimers.clear();
        host.abortMarks = 0;
        ASSERT_TRUE(AskDistance(c.distance)) << c.distance;
        EXPECT_EQ(host.abortMarks, c.aborts ? 1 : 0) << c.distance;
        EXPECT_EQ(host.steps, c.aborts ? std::vector<int>{7} : std::vector<int>{}) << c.distance;
        // Compares the whole list, so it also shows that an ordinary distance reply stops no timer
        // at all.
        EXPECT_EQ(host.stoppedTimers, c.aborts ? std::vector<UINT>{11004} : std::vector<UINT>{}) << c.distance;
    }
    EXPECT_TRUE(host.Logged("Exposure aborted! PHD reports too big distance from the guide star.", 1));
}

TEST_F(GuideLinkTest, GuiderClosingTheConnectionClosesTheLink)
{
    REQUIRE_PEERS();
    ASSERT_TRUE(ConnectTo());
    peers.DropGuiderConnections(guider);
    ASSERT_TRUE(PumpUntil([&] { return !link.IsConnected(); }, 5000));
    EXPECT_TRUE(host.Logged("Connection to PHD Guiding is closed.", 2));
    EXPECT_FALSE(host.timers.count(CGuideLink::TIMER_PHD_POLL));
    // With the connection gone a command is refused and not kept for later.
    EXPECT_FALSE(link.SendCommand(CGuideLink::REQUEST_DISTANCE));
}

TEST_F(GuideLinkTest, RefusedOrBadAddressGivesTheWarning)
{
    REQUIRE_PEERS();
    // Starting and then stopping a guider yields an address that was valid a moment ago but now
    // refuses connections.
    guider = peers.StartGuider();
    peers.StopGuider(guider);  // nobody listens there any more
    host.configuration.m_PhdIpAddress = guider.c_str();
    link.Connect();
    ASSERT_TRUE(PumpUntil([&] { return host.Logged(kConnectFailed, 8); }, 5000));
    EXPECT_FALSE(link.IsConnected());
    EXPECT_FALSE(link.IsConnecting());
    EXPECT_FALSE(host.timers.count(CGuideLink::TIMER_PHD_CONNECT));

    // Without this the warning from the refused attempt would satisfy the second check too.
    host.log.clear();
    host.configuration.m_PhdIpAddress = "guider.local";
    link.Connect();
    // No pumping in between: text that is no numeric address must fail inside Connect itself.
    EXPECT_TRUE(host.Logged(kConnectFailed, 8));
    EXPECT_FALSE(link.IsConnecting());
}

TEST_F(GuideLinkTest, ConnectToAHostThatNeverAnswersEndsAtTheLimitWithoutBlocking)
{
    REQUIRE_PEERS();
    guider = peers.StartGuider("{}", true);
    ASSERT_FALSE(guider.empty());
    host.configuration.m_PhdIpAddress = guider.c_str();
    // The limit has to expire by itself here: the 3000 ms timer posts WM_TIMER to the fixture's
    // window, which passes it to OnTimer. The 10000 ms wait below leaves room for that.
    host.realTimers = true;
    link.Connect();
    // Connect returned at once: the attempt runs on while the window goes on handling messages.
    EXPECT_TRUE(link.IsConnecting());
    EXPECT_TRUE(host.log.empty());
    EXPECT_TRUE(host.Running(CGuideLink::TIMER_PHD_CONNECT, 3000));
    ASSERT_TRUE(PumpUntil([&] { return host.Logged(kConnectFailed, 8); }, 10000));
    EXPECT_FALSE(link.IsConnecting());
    EXPECT_FALSE(link.IsConnected());
}

TEST_F(GuideLinkTest, FollowProgramConnectsForPhdAndClosesOtherwise)
{
    REQUIRE_PEERS();
    guider = peers.StartGuider();
    host.configuration.m_PhdIpAddress = guider.c_str();
    link.FollowProgram();
    ASSERT_TRUE(PumpUntil([&] { return link.IsConnected(); }, 5000));
    // Switching to another program must close the link within the call, as nothing is pumped
    // before the checks.
    host.configuration.m_GuideProgram = CGuideLink::PROGRAM_METAGUIDE;
    link.FollowProgram();
    EXPECT_FALSE(link.IsConnected());
    EXPECT_TRUE(host.Logged("Connection to PHD Guiding is closed.", 2));
}

TEST(GuideLinkRules, SecondInstanceAndDisabledDitheringDoNothing)
{
    FakeGuideHost host;
    host.configuration.m_GuideProgram = CGuideLink::PROGRAM_OWN;
    host.configuration.m_AutoDither = 1;
    host.configuration.m_DitherTimeMax = 10;
    CGuideLink link(host);
    host.instance = 2;
    link.StartDither();
    // Each of the three calls has exactly one obstacle: the instance number, the switched-off
    // dithering, or no guide program. The earlier obstacle is therefore removed before the next
    // one is set.
    host.instance = 1;
    host.configuration.m_AutoDither = 0;
    link.StartDither();
    host.configuration.m_AutoDither = 1;
    host.configuration.m_GuideProgram = CGuideLink::PROGRAM_NONE;
    link.StartDither();
    EXPECT_TRUE(host.mountDithers.empty());
    EXPECT_TRUE(host.log.empty());
    EXPECT_EQ(link.DitherState(), CGuideLink::DITHER_IDLE);
}

TEST(GuideLinkRules, OwnDitheringMovesTheMountByTheImageScale)
{
    // Kind 0 takes its scale from the camera model's sensor, so the CCD texts may be empty; kind 1
    // takes it from those texts, with blanks around the number allowed.
    struct Case {
        int kind;
        const char* pixelSize;
        const char* size;
        float scale;
    };
    const Case cases[] = {
        {0, "", "", 0.8874f},              // 22.3 mm over 5184 pixels at 1000 mm
        {1, " 5.4 ", "3000x2000", 1.1124f},  // 5.4 µm at 1000 mm
        {1, "5.4", "1000", 1.1124f},       // a size without "x" is both width and height
    };
    for (const Case& c : cases) {
        FakeGuideHost host;
        host.configuration.m_GuideProgram = CGuideLink::PROGRAM_OWN;
        host.configuration.m_AutoDither = 1;
        host.configuration.m_DitherTimeMax = 30;
        host.cameraKind = c.kind;
        host.ccdPixelSize = c.pixelSize;
        host.ccdSize = c.size;
        CGuideLink link(host);
        link.StartDither();
        ASSERT_EQ(host.mountDithers.size(), 1u) << c.kind << c.size;
        // 22.3 mm / 5184 is 4.3017 µm, and 0.8874 at 1000 mm means a factor of about 206.3; 1.1124
        // for 5.4 µm means 206. The tolerance keeps the two apart: 206 in the first row would give
        // 0.8862, which is off by 0.0012.
        EXPECT_NEAR(host.mountDithers[0], c.scale, 0.0005f);
        EXPECT_EQ(link.DitherState(), CGuideLink::DITHER_RUNNING);
        EXPECT_TRUE(host.Running(CGuideLink::TIMER_DITHER_TIMEOUT, 30000));
        EXPECT_TRUE(host.Logged("Dithering started.", 2));

        // The time-out ends the wait and stops a slew that still runs.
        host.runnerState = 19;
        link.OnTimer(CGuideLink::TIMER_DITHER_TIMEOUT);
        EXPECT_TRUE(host.Logged("Dithering finished.", 2));
        EXPECT_EQ(host.slewStops, 1);
        EXPECT_EQ(host.steps, std::vector<int>{9});
        EXPECT_EQ(link.DitherState(), CGuideLink::DITHER_IDLE);
    }
}

TEST(GuideLinkRules, OwnDitheringThatCannotStartSaysWhyAndLetsThePlanGoOn)
{
    // The reasons are compared as a whole list, so their number and order count: mount first, then
    // focal length, then camera. "f=1000" counts as unknown although it contains a number.
    struct Case {
        int kind;
        bool telescope;
        const char* focal;
        bool model;
        const char* pixelSize;
        const char* size;
        std::vector<std::string> reasons;
    };
    // These texts are compared with the log letter by letter, so a change of wording in the link
    // has to be made here as well.
    const std::string scope = "ZAV can't dither! No telescope connection!";
    const std::string focal = "ZAV can't dither! Unknown focal lenght!";
    const std::string ccd = "ZAV can't dither! Unknown CCD pixel and dimensions";
    const std::string model = "ZAV can't dither! Unknown EOS model";
    const Case cases[] = {
        {0, false, "f=1000", false, "", "", {scope, focal, model}},
        {0, true, "1000", false, "", "", {model}},
        {0, true, "", true, "", "", {focal}},
        {1, false, "1000", true, "5.4", "3000x2000", {scope, ccd}},
        {1, true, "1000", true, " ", "3000x2000", {ccd}},
        {1, true, "1000", true, "5.4", "0x2000", {}},  // a size of nothing ends without a word
    };
    for (const Case& c : cases) {
        FakeGuideHost host;
        host.configuration.m_GuideProgram = CGuideLink::PROGRAM_OWN;
        host.configuration.m_AutoDither = 1;
        host.cameraKind = c.kind;
        host.telescope = c.telescope;
        host.focalLength = c.focal;
        host.cameraModel = c.model;
        host.ccdPixelSize = c.pixelSize;
        host.ccdSize = c.size;
        // Set before StartDither because the refusal, and with it the runner step, happens inside
        // that call.
        host.runnerState = 19;
        CGuideLink link(host);
        link.StartDither();
        std::vector<std::string> logged;
        for (const auto& line : host.log) {
            EXPECT_EQ(line.second, 2);
            logged.push_back(line.first);
        }
        EXPECT_EQ(logged, c.reasons) << c.kind << " " << c.focal;
        EXPECT_TRUE(host.mountDithers.empty());
        EXPECT_EQ(link.DitherState(), CGuideLink::DITHER_IDLE);
        // Even a dither that never began must step the runner, or a plan waiting for its end would
        // stand still.
        EXPECT_EQ(host.steps, std::vector<int>{9});
    }
}

TEST(GuideLinkRules, MetaGuideBroadcastSkipsAHungWindow)
{
    CSocketLibrary sockets;
    FakeGuideHost host;
    host.configuration.m_GuideProgram = CGuideLink::PROGRAM_METAGUIDE;
    host.configuration.m_AutoDither = 1;
    host.configuration.m_DitherTimeMax = 20;
    CGuideLink link(host);
    int received = 0;
    // A hidden top-level window, since message-only windows receive no broadcasts. It is declared
    // after link, which its handler uses, and so is destroyed first.
    HandlerWindow listener(
        [&](UINT message, WPARAM, LPARAM, LRESULT&) {
            if (message != link.RemoteDitherMessage())
                return false;
            ++received;
            return true;
        },
        true, "MetaGuide listener");

    // A window whose thread never handles its messages again.
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE created = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Written by the other thread and read only after join, so it needs no lock. The start value
    // differs from both results the wait should give.
    DWORD hungWait = WAIT_FAILED;
    std::thread hung([&] {
        // Created and destroyed on this thread, because a window belongs to the thread that made
        // it; its messages wait there while the thread sleeps.
        HandlerWindow stuck([](UINT, WPARAM, LPARAM, LRESULT&) { return false; }, true, "hung window");
        SetEvent(created);
        // If the broadcast waited for this window, release would come too late and the result
        // would be WAIT_TIMEOUT instead of WAIT_OBJECT_0. The limit also keeps the test from
        // hanging forever.
        hungWait = WaitForSingleObject(release, 30000);
    });
    // The hung window must exist before the broadcast goes out, or there would be nothing to skip.
    WaitForSingleObject(created, 10000);

    // Nothing pumps messages afterwards, so the listener's count of 1 shows that it was served
    // during this call.
    link.StartDither();
    SetEvent(release);
    hung.join();
    CloseHandle(release);
    CloseHandle(created);

    // The broadcast came back while the hung window still stood in its way.
    EXPECT_EQ(hungWait, WAIT_OBJECT_0);
    EXPECT_EQ(received, 1);
    EXPECT_EQ(link.DitherState(), CGuideLink::DITHER_RUNNING);
    EXPECT_TRUE(host.Running(CGuideLink::TIMER_DITHER_TIMEOUT, 20000));
    link.OnTimer(CGuideLink::TIMER_DITHER_TIMEOUT);
    EXPECT_TRUE(host.Logged("Dithering finished.", 2));
    // The link moved no mount for this program, so unlike own dithering the time-out has no slew
    // to stop.
    EXPECT_EQ(host.slewStops, 0);
}

TEST(GuideLinkRules, TimeOutOfZeroSecondsFiresOnce)
{
    FakeGuideHost host;
    host.configuration.m_GuideProgram = CGuideLink::PROGRAM_OWN;
    host.configuration.m_AutoDither = 1;
    host.configuration.m_DitherTimeMax = 0;
    CGuideLink link(host);
    link.StartDither();
    EXPECT_TRUE(host.Running(CGuideLink::TIMER_DITHER_TIMEOUT, 0));
    // A window timer repeats until it is killed, so the handler has to stop it; with a period of 0
    // it would otherwise keep firing.
    link.OnTimer(CGuideLink::TIMER_DITHER_TIMEOUT);
    EXPECT_FALSE(host.timers.count(CGuideLink::TIMER_DITHER_TIMEOUT));
}

TEST(GuideLinkRules, GuideButtonCaptionFollowsTheSettings)
{
    // D follows auto-dither for programs 1 and 2, while C needs program 1 as well as auto-cancel:
    // {2, 1, 1} gives only [D] and {3, 0, 1} gives no mark.
    struct Case {
        int program, autoDither, autoCancel;
        const char* caption;
    };
    const Case cases[] = {
        {1, 1, 1, "Guide [D+C]"}, {1, 0, 1, "Guide [C]"}, {1, 1, 0, "Guide [D]"}, {1, 0, 0, "Guide"},
        {2, 1, 1, "Guide [D]"},   {3, 0, 1, "Guide"},
    };
    for (const Case& c : cases) {
        CConfiguration configuration;
        configuration.m_GuideProgram = c.program;
        configuration.m_AutoDither = c.autoDither;
        configuration.m_AutoCancel = c.autoCancel;
        EXPECT_STREQ(CGuideLink::GuideButtonCaption(configuration), c.caption);
    }
}

TEST(GuideLinkRules, GuideButtonRestoresTheGuiderWindowAndMinimisesZav)
{
    FakeGuideHost host;
    host.configuration.m_GuideProgram = CGuideLink::PROGRAM_PHD;
    CGuideLink link(host);
    // The link is never given this handle and has to find the window itself among the top-level
    // ones.
    HandlerWindow guiderWindow([](UINT, WPARAM, LPARAM, LRESULT&) { return false; }, true, "PHD Guiding 1.x - test");
    ShowWindow(guiderWindow.Handle(), SW_MINIMIZE);

    EXPECT_TRUE(link.ShowGuiderWindow());
    // The window belongs to this thread, so its messages must be pumped while waiting for it to be
    // restored.
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(guiderWindow.Handle()); }, 30000)) << "the guider stayed minimised";
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement requires the length to be filled in beforehand.
    placement.length = sizeof(placement);
    GetWindowPlacement(guiderWindow.Handle(), &placement);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(host.minimized, 1);

    host.configuration.m_GuideProgram = CGuideLink::PROGRAM_OWN;
    EXPECT_FALSE(link.ShowGuiderWindow());
    // Still 1 from the first call: when there is no guider window to show, the main window must
    // stay as it is.
    EXPECT_EQ(host.minimized, 1);
}
}  // namespace
