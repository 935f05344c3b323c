/*
 * Runs the socket classes over loopback against a second party, usually a thread, while the test's
 * own thread owns the windows. The first test is event driven: the listener's notifications arrive
 * as window messages, and SocketWindow accepts, reads and closes in response while PumpUntil
 * dispatches them. The second uses blocking CSocket calls and checks that a message posted
 * beforehand is still handled during the waits. In both, the listener is bound and listening
 * before the peer learns its port.
 */
#include "CWnd.h"  // first on purpose: the socket headers must work after the window headers
#include "CAsyncSocket.h"
#include "CSocket.h"
#include "CSocketLibrary.h"
#include "CFile.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
// Lies above WM_USER (0x400), so the window's dispatch hands it to OnMessage.
constexpr UINT WM_TEST_SOCKET = 0xBD6;

// A window that accepts one connection on its listening socket and records the notifications.
class SocketWindow : public RecordingWindow {
public:
    // The wParam carries the socket the event belongs to and the lParam carries the event code.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (message != WM_TEST_SOCKET)
            return false;
        const WORD event = CAsyncSocket::EventOf(lParam);
        events.push_back(event);
        threads.push_back(GetCurrentThreadId());
        if (event == FD_ACCEPT)
            listener->Accept(client);
        // The accepted socket inherits the listener's message and event selection, so its events
        // arrive at this window too and are told apart by handle.
        if (event == FD_READ && static_cast<SOCKET>(wParam) == client.m_hSocket) {
            char buffer[256];
            int count = client.Receive(buffer, sizeof(buffer));
            if (count > 0)
                received.append(buffer, count);
        }
        // Data can still be queued when the close is reported, so it is read until Receive returns
        // no more, and only then is the socket closed.
        if (event == FD_CLOSE) {
            char buffer[256];
            for (int count; (count = client.Receive(buffer, sizeof(buffer))) > 0;)
                received.append(buffer, count);
            client.Close();
        }
        result = 1;
        return true;
    }
    bool Saw(WORD event) const { return std::find(events.begin(), events.end(), event) != events.end(); }

    CAsyncSocket* listener = nullptr;
    CAsyncSocket client;
    std::vector<WORD> events;
    std::vector<DWORD> threads;
    std::string received;
};

// An empty result means that no outside peer is configured and the test supplies its own.
std::string PeerPortFile()
{
    const char* folder = getenv("ZAV_PEER_DIR");
    return folder ? std::string(folder) + "\\socket.port" : std::string();
}
}  // namespace

// Listens on loopback, then lets a peer connect, send and close. In the ordinary run the peer is a
// thread of this test; linux_peer.py runs it again with ZAV_PEER_DIR set and is the peer itself.
TEST(CAsyncSocket, ReportsAcceptReadAndCloseToItsWindow)
{
    CSocketLibrary library;
    ASSERT_TRUE(library.IsStarted());
    SocketWindow window;
    ASSERT_TRUE(window.CreateTopLevel());
    CAsyncSocket listener;
    ASSERT_TRUE(listener.Create());
    // Port 0 lets the system choose a free port, which GetLocalPort can read only after the bind.
    ASSERT_TRUE(listener.Bind("127.0.0.1", 0));
    ASSERT_TRUE(listener.Listen(1));
    // The read and close events are selected here for the sake of the connection to be accepted,
    // which takes over this selection.
    ASSERT_TRUE(listener.AsyncSelect(window, WM_TEST_SOCKET, FD_ACCEPT | FD_READ | FD_CONNECT | FD_CLOSE));
    // Notifications are dispatched only by the pump below, so setting the pointer here is early
    // enough for the first FD_ACCEPT.
    window.listener = &listener;
    const UINT port = listener.GetLocalPort();
    ASSERT_NE(port, 0u);

    std::thread peer;
    const std::string portFile = PeerPortFile();
    if (portFile.empty()) {
        peer = std::thread([port] {
            CSocket socket;
            if (!socket.Create() || !socket.Connect("127.0.0.1", port))
                return;
            // The text is 8 bytes long: S, CR, LF and the five letters of hello.
            socket.Send("S\r\nhello", 8);
            // The pause gives the window time to see FD_READ as an event separate from FD_CLOSE.
            Sleep(50);
            socket.Close();
        });
    } else {
        CString text;
        text.Format("%u", port);
        ASSERT_TRUE(CFile::WriteAll(portFile.c_str(), text.GetString(), text.GetLength()));
    }
    const bool done = PumpUntil([&] { return window.Saw(FD_CLOSE); }, 20000);
    // The join comes before the assertion, because a failed ASSERT leaves the function and
    // destroying a joinable thread ends the program.
    if (peer.joinable())
        peer.join();
    ASSERT_TRUE(done);
    ASSERT_GE(window.events.size(), 3u);
    EXPECT_EQ(window.events.front(), FD_ACCEPT);
    EXPECT_TRUE(window.Saw(FD_READ));
    EXPECT_EQ(window.events.back(), FD_CLOSE);
    EXPECT_EQ(window.received, "S\r\nhello");
    // Notifications have to be handled on the thread that owns the window, not on the peer's
    // thread.
    for (DWORD thread : window.threads)
        EXPECT_EQ(thread, GetCurrentThreadId());
}

TEST(CSocket, BlockingCallsKeepWindowsAlive)
{
    CSocketLibrary library;
    ASSERT_TRUE(library.IsStarted());
    CAsyncSocket listener;
    ASSERT_TRUE(listener.Create());
    ASSERT_TRUE(listener.Bind("127.0.0.1", 0));
    ASSERT_TRUE(listener.Listen(1));
    const UINT port = listener.GetLocalPort();
    // The peer answers a request only after a while, and the request is larger than one segment.
    std::thread server([&] {
        CAsyncSocket connection;
        if (!listener.Accept(connection))
            return;
        std::string request;
        char buffer[4096];
        // One Receive may return only part of the request, so the pieces are gathered until all
        // 200000 bytes are there.
        while (request.size() < 200000) {
            int count = connection.Receive(buffer, sizeof(buffer));
            if (count <= 0)
                return;
            request.append(buffer, count);
        }
        // The delay makes the client really wait in Receive.
        Sleep(200);
        connection.Send("finished", 8);
    });
    RecordingWindow window;
    ASSERT_TRUE(window.CreateTopLevel());
    window.PostMessage(WM_COMMAND, 7);  // must be handled while the socket waits

    CSocket socket;
    ASSERT_TRUE(socket.Create());
    socket.SetTimeout(10000);
    ASSERT_TRUE(socket.Connect("127.0.0.1", port));
    const std::string request(200000, 'x');
    EXPECT_EQ(socket.Send(request.data(), static_cast<int>(request.size())), 200000);
    // The zeroed buffer is longer than the reply, so the 8 received bytes end in a null for the
    // string comparison.
    char reply[2000] = {};
    EXPECT_EQ(socket.Receive(reply, sizeof(reply)), 8);
    EXPECT_STREQ(reply, "finished");
    // The test never pumps messages itself, so command 7 can only have been dispatched from inside
    // the socket calls.
    EXPECT_EQ(window.commands, std::vector<UINT>{7});
    server.join();
    EXPECT_EQ(socket.Receive(reply, sizeof(reply)), 0);  // the peer closed

    CSocket refused;
    ASSERT_TRUE(refused.Create());
    // With the listener closed nothing accepts on that port, so the next connect has to fail.
    listener.Close();
    EXPECT_FALSE(refused.Connect("127.0.0.1", port));
    CSocket bad;
    ASSERT_TRUE(bad.Create());
    // 300 is beyond the 255 an address byte can hold.
    EXPECT_FALSE(bad.Connect("300.1.1.1", 80));
}
