/*
 * Checks what the stub reports outwards: debug lines to a viewer, log lines, notes to a peer
 * window, progress bars and the recognition of error pages. The receiving windows belong to the
 * test's own thread, so a sent message is handled before the call returns, while a posted one
 * waits until the test fetches it. Peer and bars are settings shared by the whole process, so the
 * tests unset them before destroying the windows behind them.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "AgentLog.h"
#include "DebugChannel.h"
#include "StubReport.h"
#include "StubTestFolder.h"

namespace {

// A debug viewer of the stub's kind: it copies each piece out of its atom while handling the message.
class TestViewer {
public:
    // s_self and the message number are set before the window is created, because WindowProc
    // already runs during CreateWindowExA and uses both.
    TestViewer()
    {
        s_self = this;
        // Windows gives the same number for the same name throughout a session, so sender and
        // viewer agree without exchanging it.
        m_message = RegisterWindowMessageA(kDebugMessageName);
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &TestViewer::WindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kDebugViewerClass;
        RegisterClassA(&windowClass);
        // A top-level window that is never shown; a message-only window would get no broadcasts
        // and not turn up in an enumeration.
        m_window = CreateWindowExA(0, kDebugViewerClass, "viewer", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    }
    ~TestViewer()
    {
        // The window goes first, as a class cannot be unregistered while a window of it exists.
        DestroyWindow(m_window);
        UnregisterClassA(kDebugViewerClass, GetModuleHandleA(nullptr));
        s_self = nullptr;
    }

    std::vector<std::string> pieces;
    // Runs parallel to pieces: the wParam of each message, which is the sender's channel number.
    std::vector<WPARAM> senders;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (s_self && message == s_self->m_message) {
            char name[300] = {};
            // The text has to be copied here, as the atom is gone once the send returns. Atom
            // names have at most 255 characters, so the buffer holds a whole one.
            UINT length = GlobalGetAtomNameA(static_cast<ATOM>(lParam), name, sizeof name);
            s_self->pieces.emplace_back(name, length);
            s_self->senders.push_back(wParam);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    // Lets the static WindowProc reach its object, which allows one viewer at a time.
    static TestViewer* s_self;
    UINT m_message = 0;
    HWND m_window = nullptr;
};

TestViewer* TestViewer::s_self = nullptr;

}  // namespace

TEST(DebugChannel, LongLinesArriveInPiecesOf128)
{
    DebugChannelStart();
    // Without a viewer the line is dropped, not kept: the count of three pieces below would show
    // it otherwise.
    DebugLine("nobody listens");
    TestViewer viewer;
    SetDebugChannelNumber(2);
    std::string line;
    // The pattern repeats every 26 characters and 128 is no multiple of that, so swapped or
    // repeated pieces are noticed.
    for (int i = 0; i < 300; ++i)
        line += static_cast<char>('a' + i % 26);
    DebugLine(line);
    // 300 characters and the line end make 302, cut into 128, 128 and 46.
    ASSERT_EQ(viewer.pieces.size(), 3u);
    EXPECT_EQ(viewer.pieces[0], line.substr(0, 128));
    EXPECT_EQ(viewer.pieces[1], line.substr(128, 128));
    EXPECT_EQ(viewer.pieces[2], line.substr(256) + "\r\n");
    EXPECT_EQ(viewer.senders[0], 2u);
    // The atoms are gone once each send has returned.
    EXPECT_EQ(GlobalFindAtomA(viewer.pieces[0].c_str()), 0);
}

TEST(AgentLog, PathAndLineLayout)
{
    // The prefix X_ is added unless it is already there, and the test for it respects case:
    // x_setup still gets one.
    EXPECT_EQ(AgentLogPathFor("C:\\P\\X_setup.exe"), "C:\\P\\X_setup.log");
    EXPECT_EQ(AgentLogPathFor("C:\\P\\setup.exe"), "C:\\P\\X_setup.log");
    EXPECT_EQ(AgentLogPathFor("C:\\P\\x_setup.exe"), "C:\\P\\X_x_setup.log");
    const StubDateTime when{2009, 3, 5, 13, 45, 30};
    const std::string line = AgentLogLine(when, 42, " X ", "checked");
    // A blank is followed by the number right-aligned in five places; a longer one such as 123456
    // is written in full.
    EXPECT_EQ(line, ShortDateTimeText(when) + "    42 X checked\r\n");
    EXPECT_EQ(AgentLogLine(when, 123456, "   ", ""), ShortDateTimeText(when) + " 123456   \r\n");
}

TEST(StubReport, PeerGetsPostedNotes)
{
    HWND peer = CreateWindowExA(0, "STATIC", "peer", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const UINT message = RegisterWindowMessageA("ZavStubTestPeer");
    // No peer is set yet, so this note must vanish; the second PeekMessageA would find it if it
    // had been kept.
    NotifyPeer(40, 1);
    SetPeer(peer, message);
    NotifyPeer(41, 2);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, peer, message, message, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 41u);
    EXPECT_EQ(msg.lParam, 2);
    EXPECT_FALSE(PeekMessageA(&msg, peer, message, message, PM_REMOVE));
    SetPeer(nullptr, 0);
    DestroyWindow(peer);
}

TEST(StubReport, ProgressStepsBarOneAndCyclesBarTwo)
{
    INITCOMMONCONTROLSEX init{sizeof init, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&init);
    HWND bar1 = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_POPUP, 0, 0, 100, 10, nullptr, nullptr, nullptr, nullptr);
    HWND bar2 = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_POPUP, 0, 0, 100, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(bar1 && bar2);
    SetProgressBars(bar1, bar2);
    // Kind 0 sets up bar one: upper limit 100000, position 3, step 2.
    ReportProgress(0, 0, 100000, 3, 2, "");
    EXPECT_EQ(SendMessageA(bar1, PBM_GETRANGE, FALSE, 0), 100000);
    std::vector<LRESULT> shown;
    for (int i = 0; i < 7; ++i) {
        ReportProgress(1, 0, 0, 0, 0, "12 KB/s");
        shown.push_back(SendMessageA(bar2, PBM_GETPOS, 0, 0));
    }
    // Bar two has no total to show, so it runs from 0 to 5 and starts over: the sixth report
    // brings it back to 0.
    EXPECT_EQ(shown, (std::vector<LRESULT>{1, 2, 3, 4, 5, 0, 1}));
    // Seven steps of 2 from position 3 give 17.
    EXPECT_EQ(SendMessageA(bar1, PBM_GETPOS, 0, 0), 3 + 7 * 2);
    // A kind that is not a progress step leaves bar two at 1.
    ReportProgress(7, 0, 0, 0, 0, "");
    EXPECT_EQ(SendMessageA(bar2, PBM_GETPOS, 0, 0), 1);
    SetProgressBars(nullptr, nullptr);
    DestroyWindow(bar1);
    DestroyWindow(bar2);
}

TEST(StubReport, ErrorPagesAreRecognised)
{
    // The page address is followed by a full stop and the advice, whatever error the page itself
    // names.
    const std::string page404 = std::string(kErrorPageText) + "http://h/x." +
                                "<P><P>Please make sure the file is available and access is allowed to this file.";
    struct Case {
        const char* content;
        bool iis;
        std::string expected;
    } cases[] = {
        {"<title>404 Not Found</title>", false, page404},
        {"<HTML><HEAD><TITLE>Login</TITLE></HEAD></HTML>", false, page404},
        {"<html><head><title>Error</title>IIS</head></html>", true, page404 + kIisMimeHint},
        {"<html><head><title>Error</title>IIS</head></html>", false, page404},
        {"<HTML><TITLE>no head</TITLE></HTML>", false, "fine"},
        {"404 <title>x</title>", false, "fine"},
        {"MZ binary", true, "fine"},
    };
    // "fine" is the message passed in, and it comes back when the content does not begin like an
    // HTML page with a head or title. In the table the IIS hint is added only when the flag is
    // set.
    for (const Case& c : cases)
        EXPECT_EQ(CheckErrorPage("", c.content, "http://h/x", "fine", c.iis), c.expected) << c.content;

    // The same check with the page in a file, as the content argument is empty.
    StubTestFolder folder("stub page");
    WriteFileChunked(folder / "page.htm", "<title>404</title>", 0, false);
    EXPECT_EQ(CheckErrorPage(folder / "page.htm", "", "http://h/x", "fine", false), page404);
}
