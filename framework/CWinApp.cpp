/*
 * Carries the program from start to exit: AfxWinMain stores the start parameters, calls
 * InitInstance, then Run, which alternates idle work with PumpMessage until WM_QUIT and finishes
 * with ExitInstance. The free functions and PreTranslateChain reach the application through g_app,
 * which the constructor sets, so the object must exist before AfxWinMain is called. Command-line
 * parsing and document creation are separate steps, not started by AfxWinMain itself.
 */
#include "CWinApp.h"

#include "CSeams.h"
#include "CSingleDocTemplate.h"

namespace {
CWinApp* g_app = nullptr;
}

void CCommandLineInfo::ParseParam(const char* parameter, BOOL isFlag, BOOL)
{
    // The first plain argument becomes the file name; flags and further arguments are ignored
    // here.
    if (!isFlag && m_strFileName.IsEmpty())
        m_strFileName = parameter;
}

std::vector<CString> CCommandLineInfo::Split(const char* commandLine)
{
    std::vector<CString> arguments;
    const char* at = commandLine ? commandLine : "";
    for (;;) {
        while (*at == ' ' || *at == '\t')
            ++at;
        if (!*at)
            break;
        CString argument;
        bool quoted = false;
        // Quotes only switch the meaning of blanks and are dropped, even inside an argument: "my
        // file".txt becomes my file.txt. A pair with nothing between gives an empty argument, and
        // an unclosed quote runs to the end.
        for (; *at && (quoted || (*at != ' ' && *at != '\t')); ++at) {
            if (*at == '"')
                quoted = !quoted;
            else
                argument += *at;
        }
        arguments.push_back(argument);
    }
    return arguments;
}

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName ? appName : "")
{
    // One application object a process: a second one is a programming error that would make every
    // AfxGetApp() caller talk to the wrong object.
    if (g_app)
        OutputDebugStringA("a second CWinApp was constructed; the first stays the application");
    else
        g_app = this;
}

CWinApp::~CWinApp()
{
    // Done while g_app is still set, since destroying the frames may run code that calls
    // AfxGetApp.
    m_templates.clear();
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

int CWinApp::Run()
{
    MSG msg;
    LONG idleCount = 0;
    int quitCode = 0;
    for (;;) {
        // While the queue is empty, OnIdle is called with 0, 1, 2 and so on until it returns FALSE
        // or a message arrives. PumpMessage then blocks, so an OnIdle that keeps returning TRUE
        // keeps the processor busy.
        while (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                break;
        }
        if (!PumpMessage(&quitCode))
            break;
        idleCount = 0;
    }
    const int exitCode = ExitInstance();
    // A non-zero result of ExitInstance takes precedence over the code from WM_QUIT.
    return exitCode ? exitCode : quitCode;
}

bool CWinApp::PumpMessage(int* quitCode)
{
    MSG msg;
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    // GetMessage returns 0 for WM_QUIT and -1 for an error. Both end the loop, but an error leaves
    // *quitCode unchanged.
    if (got == 0 || got == -1) {
        if (got == 0) {
            if (quitCode)
                *quitCode = static_cast<int>(msg.wParam);
            else
                PostQuitMessage(static_cast<int>(msg.wParam));  // an inner loop leaves it for the outer one
        }
        return false;
    }
    if (!PreTranslateChain(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

bool CWinApp::PreTranslateChain(MSG* msg)
{
    // Offers the message to its own window first, then to each parent that has a CWnd object. The
    // walk stops at the first window without WS_CHILD, because GetParent would go on from a popup
    // to its owner. The application is asked last, and at once for thread messages, which have no
    // window.
    for (HWND window = msg->hwnd; window; window = ::GetParent(window)) {
        if (CWnd* object = CWnd::FromHandlePermanent(window)) {
            if (object->PreTranslateMessage(msg))
                return true;
        }
        if (!(::GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD))
            break;
    }
    return g_app && g_app->PreTranslateMessage(msg);
}

BOOL CWinApp::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWinApp::OnIdle(LONG)
{
    CWnd::DeleteTempMap();
    return FALSE;
}

bool CWinApp::OnCommandId(UINT)
{
    return false;
}

UINT CWinApp::GetProfileInt(const char* section, const char* key, int defaultValue)
{
    return m_profile.GetInt(section, key, defaultValue);
}

CString CWinApp::GetProfileString(const char* section, const char* key, const char* defaultValue)
{
    return m_profile.GetString(section, key, defaultValue);
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* key, int value)
{
    return m_profile.WriteInt(section, key, value);
}

BOOL CWinApp::WriteProfileString(const char* section, const char* key, const char* value)
{
    return m_profile.WriteString(section, key, value);
}

void CWinApp::AddDocTemplate(std::unique_ptr<CSingleDocTemplate> docTemplate)
{
    m_templates.push_back(std::move(docTemplate));
}

BOOL CWinApp::OnFileNew()
{
    CSingleDocTemplate* docTemplate = GetDocTemplate();
    if (!docTemplate)
        return FALSE;
    CFrameWnd* frame = docTemplate->OpenDocumentFile(nullptr);
    if (!frame)
        return FALSE;
    // Keeps a main window that is already set, so a repeated call does not replace it.
    if (!m_pMainWnd)
        m_pMainWnd = frame;
    return TRUE;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    const std::vector<CString> arguments = CCommandLineInfo::Split(m_lpCmdLine);
    for (size_t i = 0; i < arguments.size(); ++i) {
        const CString& argument = arguments[i];
        // A lone "/" or "-" is a plain argument, while "/x" is passed on as the flag "x".
        const bool isFlag = argument.GetLength() > 1 && (argument[0] == '/' || argument[0] == '-');
        info.ParseParam(isFlag ? argument.Mid(1) : argument, isFlag, i + 1 == arguments.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
    case CCommandLineInfo::FileOpen:
        return OnFileNew();
    default:
        return TRUE;
    }
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CWnd* AfxGetMainWnd()
{
    return g_app ? g_app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    // Falls back to the running program's module, so the call also works before AfxWinMain has
    // stored the instance.
    return g_app && g_app->m_hInstance ? g_app->m_hInstance : GetModuleHandleA(nullptr);
}

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    app->m_hInstance = instance;
    app->m_lpCmdLine = commandLine ? commandLine : "";
    app->m_nCmdShow = showCommand;
    if (!app->InitInstance()) {
        // Run is not entered after a failed InitInstance, so a main window already made is
        // destroyed here; ExitInstance still runs and supplies the exit code.
        if (app->m_pMainWnd && app->m_pMainWnd->IsWindow())
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

int AfxMessageBox(const char* text, UINT type)
{
    CWinApp* app = AfxGetApp();
    const char* caption = app && !app->m_pszAppName.IsEmpty() ? app->m_pszAppName.GetString() : "";
    int answer = 0;
    // When AnswerModal returns true, its answer is used and no box is shown.
    if (CSeams::AnswerModal(caption, text, type, answer))
        return answer;
    return MessageBoxA(CWnd::SafeHwnd(AfxGetMainWnd()), text, caption, type);
}
