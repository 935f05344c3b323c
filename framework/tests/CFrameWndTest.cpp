/*
 * Starts a small single-document application and checks the order in which its document, frame and
 * view come to life, then how the running window behaves. The test classes append a string to one
 * shared list from their constructors and overrides, so the list shows the sequence that took
 * place. TestApp registers factories for the three objects, processes a command line and shows the
 * window, and the test compares the list before it sends commands, resizes the frame and destroys
 * it. A separate test covers splitting a command line into arguments.
 */
#include "CSingleDocTemplate.h"
#include "CWinApp.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

namespace {
std::vector<std::string>* g_events = nullptr;

// Drops the event when no list is set, so the classes below don't depend on a test having
// installed one.
void Record(const char* event)
{
    if (g_events)
        g_events->push_back(event);
}

class TestDocument : public CDocument {
public:
    TestDocument() { Record("document constructed"); }
    BOOL OnNewDocument() override
    {
        Record("document new");
        return TRUE;
    }
};

class TestView : public CView {
public:
    TestView() { Record("view constructed"); }
    int OnCreate(LPCREATESTRUCTA cs) override
    {
        Record("view created");
        return CView::OnCreate(cs);
    }
    void OnInitialUpdate() override
    {
        // Visibility is read at the moment of the call, so an update arriving after the frame was
        // shown would record the other string and fail the comparison.
        Record(GetParent()->IsWindowVisible() ? "initial update (frame shown)" : "initial update");
        CView::OnInitialUpdate();
    }
    bool OnCommandId(UINT id) override
    {
        // False passes the command on, which is how 32772 reaches the application. True ends the
        // routing here, so 32771 leaves no "app command" in the list.
        if (id != 32771)
            return false;
        Record("view command");
        return true;
    }
};

class TestFrame : public CFrameWnd {
public:
    TestFrame() { Record("frame constructed"); }
    int OnCreate(LPCREATESTRUCTA cs) override
    {
        Record("frame created");
        return CFrameWnd::OnCreate(cs);
    }
    void OnShowWindow(BOOL show, UINT status) override
    {
        if (show)
            Record("frame shown");
        CFrameWnd::OnShowWindow(show, status);
    }
};

class TestApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        AddDocTemplate(std::make_unique<CSingleDocTemplate>(
            0, [] { return std::make_unique<TestDocument>(); }, [] { return std::make_unique<TestFrame>(); },
            [] { return std::make_unique<TestView>(); }));
        // The style has to be in place before the shell command is processed, because the frame is
        // created during that call.
        GetDocTemplate()->m_frameStyle = WS_POPUP | WS_BORDER;
        CCommandLineInfo info;
        ParseCommandLine(info);
        if (!ProcessShellCommand(info))
            return FALSE;
        instance = info.m_strFileName;
        m_pMainWnd->ShowWindow(SW_SHOW);
        m_pMainWnd->UpdateWindow();
        return TRUE;
    }
    bool OnCommandId(UINT id) override
    {
        // Recorded before the id is checked, so a command that falls through to the application
        // shows up even if it is then refused.
        Record("app command");
        return id == 32772;
    }
    CString instance;
};
}  // namespace

TEST(CSingleDocTemplate, CreatesFrameViewAndInitialUpdateBeforeTheFrameIsShown)
{
    std::vector<std::string> events;
    g_events = &events;
    {
        TestApp app;
        ASSERT_EQ(AfxGetApp(), &app);
        // The first plain argument becomes the file name, so "2 /flag" yields "2" and the switch
        // stays out of it.
        app.m_lpCmdLine = "2 /flag";
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.instance, "2");
        EXPECT_EQ(events, (std::vector<std::string>{"document constructed", "frame constructed", "frame created",
                                                    "view constructed", "view created", "document new",
                                                    "initial update", "frame shown"}));
        auto* frame = static_cast<CFrameWnd*>(app.m_pMainWnd);
        ASSERT_NE(frame->GetActiveView(), nullptr);
        EXPECT_EQ(frame->GetActiveDocument(), app.GetDocTemplate()->GetDocument());

        // Commands go to the view first, the application last.
        events.clear();
        frame->SendMessage(WM_COMMAND, 32771);
        frame->SendMessage(WM_COMMAND, 32772);
        EXPECT_EQ(events, (std::vector<std::string>{"view command", "app command"}));

        // The view fills the frame's client area.
        frame->SetWindowPos(static_cast<HWND>(nullptr), 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
        CRect client, view;
        frame->GetClientRect(&client);
        frame->GetActiveView()->GetClientRect(&view);
        EXPECT_EQ(view, client);

        // Closing the main window ends the message loop.
        frame->DestroyWindow();
        MSG msg;
        // The filter looks for the quit message alone, and PM_REMOVE takes it off the thread's
        // queue so that a later message loop on this thread doesn't end at once.
        EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_EQ(app.m_pMainWnd, nullptr);
    }
    // The application object has just gone out of scope, and with it the global pointer to it.
    EXPECT_EQ(AfxGetApp(), nullptr);
    g_events = nullptr;
}

TEST(CCommandLineInfo, SplitsArgumentsWithQuotes)
{
    // Runs of spaces yield no empty arguments, and quotes keep the inner space but are stripped
    // themselves.
    EXPECT_EQ(CCommandLineInfo::Split("  2  \"C:\\My Images\\a b\" /x "),
              (std::vector<CString>{"2", "C:\\My Images\\a b", "/x"}));
    EXPECT_TRUE(CCommandLineInfo::Split("").empty());
}
