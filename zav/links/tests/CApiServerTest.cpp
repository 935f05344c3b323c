/*
 * Drives the API server over real TCP connections on the loopback address and checks the short
 * text replies it gives. The peers act as clients, and a window passes the socket notifications on
 * to the server. A fake host supplies the plans, the camera and the runner's state, so a test
 * changes the host's fields or the server's state between requests and then compares the next
 * reply. Whatever the server does on its side arrives through window messages, so tests wait for
 * it with a condition and a time limit. The last test needs no socket and calls the capture
 * command directly.
 */
#include "CApiServer.h"
#include "CSocketLibrary.h"
#include "LinksTestSupport.h"
#include "ZavMessages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {
// The overrides read plain public fields, so a value changed by a test counts from the server's
// next call. Calls that act on the host leave their trace in the same fields, such as the log
// lines and the number of starts.
class FakeApiHost : public CApiServerHost {
public:
    FakeApiHost()
    {
        plan.m_Name = "Sys:AstroTortilla";
        plan.m_PlanType = 1;
        plan.m_Steps.Add(new CPlanStep());
        // A capture writes its exposure into an existing step and the tests read step 0, so each
        // plan must hold one from the start.
        planCCD.m_Name = "Sys:AstroTortillaCCD";
        planCCD.m_PlanType = 1;
        planCCD.m_Steps.Add(new CPlanStepCCD());
        planCCD.m_Steps[0]->m_Bin = "1x1";
    }

    HWND NotifyWindow() const override { return window; }
    void Log(const CString& message, int level) override { log.emplace_back(message.Str(), level); }
    int CameraKind() const override { return cameraKind; }
    bool HasReadyCamera() const override { return cameraReady; }
    CString LastFile() const override { return lastFile.c_str(); }
    void ClearLastFile() override { lastFile.clear(); }
    CPlan& ApiPlan() override { return plan; }
    CPlanCCD& ApiPlanCCD() override { return planCCD; }
    int ApiIso() const override { return 1600; }
    bool RunnerBusy() const override { return runnerBusy; }
    bool CanStartPlan() override { return canStart; }
    void StartPlan() override
    {
        ++starts;
        // The flag has to be sampled during the call: when the start does not wait, it is already
        // cleared once the request has been answered.
        startSawApiFlag = server && server->IsApiStart();
        // A start that waits for the plan delay counts as busy from now on.
        runnerBusy = startWaits;
    }

    // Matches the whole text and the level at any position, so it proves that a line was logged,
    // but not when or how often.
    bool Logged(const std::string& message, int level) const
    {
        for (const auto& line : log)
            if (line.first == message && line.second == level)
                return true;
        return false;
    }

    HWND window = nullptr;
    // Set after construction, because the server needs the host first; the check in StartPlan
    // covers the time before that.
    const CApiServer* server = nullptr;
    std::vector<std::pair<std::string, int>> log;
    int cameraKind = 0;
    bool cameraReady = true;
    std::string lastFile;
    CPlan plan;
    CPlanCCD planCCD;
    bool runnerBusy = false;
    bool canStart = true;
    bool startWaits = false;
    int starts = 0;
    bool startSawApiFlag = false;
};

class ApiServerTest : public ::testing::Test {
protected:
    // The handler captures this and uses the server, which is already built because it is declared
    // before the window. The window handle exists only now, so it is given to the host here,
    // before SetUp opens the server.
    ApiServerTest()
        : window([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
              if (message != WM_ZAV_API_SOCKET)
                  return false;
              server.OnSocketNotify(wParam, lParam);
              return true;
          })
    {
        host.window = window.Handle();
        host.server = &server;
    }

    void SetUp() override
    {
        // The skip also returns from SetUp, so no port is opened and the test body does not run.
        if (!LinkPeers::Available())
            GTEST_SKIP() << "runs inside sim/peers/link_peers.py";
        ASSERT_TRUE(server.Open(1));
    }

    // A client connected and accepted; a client the server never accepts fails the test, and its
    // requests are not sent as if it had been.
    int Connect()
    {
        const int client = peers.ConnectClient(address, server.Port());
        // A TCP connect can succeed before the server has accepted, hence the wait for HasClient.
        // That condition is true at once while another client is connected, so this helper only
        // suits a server without a client.
        if (!PumpUntil([&] { return server.HasClient(); }, 30000)) {
            ADD_FAILURE() << "the server never accepted the client";
            return -1;
        }
        return client;
    }

    // The declaration order matters. The socket library is built first and destroyed last, the
    // host and the address exist before the server that is built from them, and the window goes
    // before the server its handler calls.
    CSocketLibrary sockets;
    FakeApiHost host;
    std::string address = OwnLoopbackAddress();
    CApiServer server{host, address.c_str()};
    HandlerWindow window;
    LinkPeers peers;
};

TEST_F(ApiServerTest, RepliesToEachRequestByTheState)
{
    const int client = Connect();
    ASSERT_GT(client, 0);
    EXPECT_TRUE(host.Logged("Incoming connection established.", 2));
    struct Case {
        int state;
        const char* request;
        const char* reply;
    };
    // A capture request is C, one binning digit and the seconds: C230 means digit 2 and 30 s. C2,
    // C2x and C2-5 lack valid seconds and give E01, while a well-formed request outside the idle
    // state gives E02. The malformed ones run in state 1, where a valid request could start a
    // plan, so the count of starts below must stay 0.
    const Case cases[] = {
        {0, "S", "NCC"},     {1, "S", "IDL"},     {2, "S", "BUS"},    {3, "S", "CAP"},   {7, "S", "E01"},
        {1, "X", "USC"},     {1, "C", "USC"},     {1, "SS", "USC"},   {1, "C2", "E01"},  {1, "C2x", "E01"},
        {1, "C2-5", "E01"},  {0, "C230", "E02"},  {2, "C230", "E02"}, {3, "C010", "E02"},
    };
    for (const Case& c : cases) {
        server.SetState(c.state);
        EXPECT_EQ(peers.Request(client, c.request), c.reply) << c.state << " " << c.request;
    }
    EXPECT_EQ(host.starts, 0);

    // A refused start in the wrong dial mode is told once.
    server.SetState(CApiServer::STATE_REFUSED);
    EXPECT_EQ(peers.Request(client, "S"), "E02");
    EXPECT_EQ(peers.Request(client, "S"), "IDL");
}

TEST_F(ApiServerTest, CaptureRunsTheBuiltInPlanAndReportsTheStoredFrame)
{
    const int client = Connect();
    // Brings the server to the idle state, without which the capture would be answered with E02.
    server.OnCameraConnected();
    EXPECT_EQ(peers.Request(client, "C010"), "ROK");
    EXPECT_EQ(host.starts, 1);
    EXPECT_TRUE(host.startSawApiFlag);
    EXPECT_FALSE(server.IsApiStart());
    const CPlanStep& step = *host.plan.m_Steps[0];
    EXPECT_EQ(step.m_ISO, 1600);
    EXPECT_STREQ(step.m_Exp, "10");
    EXPECT_EQ(step.m_ExpSeconds, 10.0);
    EXPECT_EQ(step.m_Count, 1);
    EXPECT_EQ(step.m_Pause, 0.0);
    EXPECT_EQ(peers.Request(client, "S"), "BUS");
    server.OnExposureBegins();
    EXPECT_EQ(peers.Request(client, "S"), "CAP");

    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "zav_links_api_frame.CR2";
    // A real file is needed because the R request deletes it from the disk, which is checked
    // below.
    FILE* frame = std::fopen(path.c_str(), "wb");
    ASSERT_NE(frame, nullptr);
    std::fputs("frame", frame);
    std::fclose(frame);
    host.lastFile = path;

    // The client hears of the stored frame without asking.
    server.OnFrameStored();
    EXPECT_EQ(peers.Read(client, 3, 5000), "DON");
    EXPECT_EQ(server.State(), CApiServer::STATE_IDLE);
    // The reply is the bare path, whose length varies, so the number of bytes to wait for is
    // passed along.
    EXPECT_EQ(peers.Request(client, "G", static_cast<int>(path.size())), path);
    EXPECT_EQ(peers.Request(client, "R"), "ROK");
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    peers.Send(client, "G");
    // Preset to the opposite of the expected value, so the check shows that Read really found the
    // connection open. After the removal, G gets no answer at all, but the client is kept.
    bool closed = true;
    EXPECT_EQ(peers.Read(client, 1, 300, &closed), "");
    EXPECT_FALSE(closed);
    EXPECT_EQ(peers.Request(client, "R"), "E01");

    // Without a camera kind there is nothing to remove.
    host.cameraKind = -1;
    host.lastFile = path;
    EXPECT_EQ(peers.Request(client, "R"), "E01");
}

TEST_F(ApiServerTest, FrameStoredWithoutACaptureSendsNothing)
{
    const int client = Connect();
    // Set directly rather than by a client's request, so no client is owed a DON. A stray one
    // would turn up in place of the IDL read below.
    server.SetState(CApiServer::STATE_BUSY);
    server.OnFrameStored();
    EXPECT_EQ(server.State(), CApiServer::STATE_IDLE);
    EXPECT_EQ(peers.Request(client, "S"), "IDL");
}

TEST_F(ApiServerTest, CcdCaptureBinsTheStepByTheDigit)
{
    const int client = Connect();
    host.cameraKind = 1;
    // The 2x2 case comes first, so the later ones prove that the binning is set back to 1x1. The
    // slash is the character just before 0 in ASCII, which makes it a digit value of -1; it falls
    // back to 1x1 and is not refused.
    const std::pair<const char*, const char*> cases[] = {{"C230", "2x2"}, {"C030", "1x1"}, {"C/30", "1x1"}};
    for (const auto& [request, bin] : cases) {
        // The previous accepted capture left the server busy, and the next request would get E02.
        server.SetState(CApiServer::STATE_IDLE);
        EXPECT_EQ(peers.Request(client, request), "ROK") << request;
        EXPECT_STREQ(host.planCCD.m_Steps[0]->m_Bin, bin) << request;
        EXPECT_EQ(host.planCCD.m_Steps[0]->m_ExpSeconds, 30.0);
    }
}

TEST_F(ApiServerTest, RefusedCaptureRepliesE03AndStaysIdle)
{
    const int client = Connect();
    server.OnCameraConnected();
    // The two refusals are tried separately: first a busy runner, then a plan that cannot start.
    // Both give E03, as the server's own state is idle and E02 does not apply.
    host.runnerBusy = true;
    EXPECT_EQ(peers.Request(client, "C110"), "E03");
    host.runnerBusy = false;
    host.canStart = false;
    EXPECT_EQ(peers.Request(client, "C110"), "E03");
    EXPECT_EQ(host.starts, 0);
    EXPECT_EQ(server.State(), CApiServer::STATE_IDLE);
    EXPECT_FALSE(server.IsApiStart());
}

TEST_F(ApiServerTest, SecondClientIsTurnedAwayAndTheFirstGoesOn)
{
    const int first = Connect();
    server.OnCameraConnected();
    // Connects without the helper, whose wait would end at once because the first client is still
    // there.
    const int second = peers.ConnectClient(address, server.Port());
    bool closed = false;
    EXPECT_EQ(peers.Read(second, 3, 5000, &closed), "");
    EXPECT_TRUE(closed);
    EXPECT_EQ(peers.Request(first, "S"), "IDL");
    EXPECT_TRUE(server.HasClient());
}

TEST_F(ApiServerTest, ClientLeavingMakesTheStateIdleAndTheNextClientIsServed)
{
    const int first = Connect();
    // Only the state is set and no client's capture is under way, so the departure resets it to
    // idle. A capture that a client did ask for keeps its state, as the next test shows.
    server.SetState(CApiServer::STATE_CAPTURING);
    peers.CloseClient(first);
    ASSERT_TRUE(PumpUntil([&] { return !server.HasClient(); }, 5000));
    EXPECT_TRUE(host.Logged("The incoming connection is closed.", 2));
    EXPECT_EQ(server.State(), CApiServer::STATE_IDLE);
    const int next = Connect();
    EXPECT_EQ(peers.Request(next, "S"), "IDL");
}

// The client asks for a capture that waits for the plan delay, goes away and comes back (or another
// comes): the capture keeps its state and its exposure, a new request cannot start over it, and the
// client connected when its frame is stored hears "DON".
TEST_F(ApiServerTest, ACaptureOnItsWayOutlivesItsClient)
{
    const int first = Connect();
    server.OnCameraConnected();
    // Leaves the runner busy after StartPlan, so the request flag stays set until the runner takes
    // it.
    host.startWaits = true;
    EXPECT_EQ(peers.Request(first, "C230"), "ROK");
    ASSERT_TRUE(server.ClientCaptureUnderWay());
    peers.CloseClient(first);
    ASSERT_TRUE(PumpUntil([&] { return !server.HasClient(); }, 5000));
    EXPECT_EQ(server.State(), CApiServer::STATE_BUSY);

    const int next = Connect();
    EXPECT_EQ(peers.Request(next, "S"), "BUS");
    // Digit 1 and 5 s, refused because the state is busy. The step must still hold the 30 s of the
    // first request.
    EXPECT_EQ(peers.Request(next, "C15"), "E02");
    EXPECT_EQ(host.starts, 1);
    EXPECT_EQ(host.plan.m_Steps[0]->m_ExpSeconds, 30.0);
    EXPECT_TRUE(server.IsApiStart());

    // The delay is over: the runner takes the request and the exposure begins.
    server.ClearApiStart();
    server.OnExposureBegins();
    peers.CloseClient(next);
    ASSERT_TRUE(PumpUntil([&] { return !server.HasClient(); }, 5000));
    const int last = Connect();
    EXPECT_EQ(peers.Request(last, "S"), "CAP");
    server.OnFrameStored();
    EXPECT_EQ(peers.Read(last, 3, 5000), "DON");
    EXPECT_FALSE(server.ClientCaptureUnderWay());

    // The capture is over: a client leaving now leaves the server idle even while a plan of the user's
    // runs.
    server.SetState(CApiServer::STATE_BUSY);
    peers.CloseClient(last);
    ASSERT_TRUE(PumpUntil([&] { return !server.HasClient(); }, 5000));
    EXPECT_EQ(server.State(), CApiServer::STATE_IDLE);
}

TEST_F(ApiServerTest, ClientLeavingWithoutAReadyCameraLeavesTheStateOfNoCamera)
{
    // The camera is connected but has not reported its settings yet: no capture may start.
    host.cameraReady = false;
    const int first = Connect();
    // OnCameraConnected is not called here, so the server is still in its no-camera state. When
    // the client leaves, the host's HasReadyCamera decides between that state and idle.
    EXPECT_EQ(peers.Request(first, "S"), "NCC");
    EXPECT_EQ(peers.Request(first, "C010"), "E02");
    peers.CloseClient(first);
    ASSERT_TRUE(PumpUntil([&] { return !server.HasClient(); }, 5000));
    EXPECT_EQ(server.State(), CApiServer::STATE_NO_CAMERA);
    const int next = Connect();
    EXPECT_EQ(peers.Request(next, "S"), "NCC");
    EXPECT_EQ(peers.Request(next, "C010"), "E02");
    EXPECT_EQ(host.starts, 0);
}

TEST_F(ApiServerTest, PortFollowsTheInstanceAndATakenPortIsLogged)
{
    // The port is 21700 plus the instance number: 21701 for instance 1 and 21702 for instance 2.
    EXPECT_EQ(server.Port(), 21701u);
    CApiServer second(host, address.c_str());
    ASSERT_TRUE(second.Open(2));
    EXPECT_EQ(second.Port(), 21702u);
    const int client = peers.ConnectClient(address, 21702);
    EXPECT_GT(client, 0);

    // Asks for instance 1 on the same address, where the fixture's server already holds port
    // 21701, so the bind fails.
    CApiServer clash(host, address.c_str());
    EXPECT_FALSE(clash.Open(1));
    EXPECT_TRUE(host.Logged("Can't bind API socket.", 7));
    EXPECT_FALSE(clash.IsListening());
}
}  // namespace

// With a plan delay the start only arms its timer: the runner's start, when the delay is over, must
// still see that the request is the client's.
TEST(ApiServerStart, ACaptureThatWaitsForThePlanDelayKeepsItsRequestForTheRunner)
{
    FakeApiHost host;
    CApiServer server(host);
    host.server = &server;
    server.OnCameraConnected();
    host.startWaits = true;
    // The same capture as the request C230, with 0 meaning that it was accepted. The server is
    // never opened, so this runs without the peers.
    EXPECT_EQ(server.RunApiCommand(2, 30), 0);
    EXPECT_TRUE(host.startSawApiFlag);
    EXPECT_TRUE(server.IsApiStart());
    EXPECT_EQ(server.State(), CApiServer::STATE_BUSY);
}
