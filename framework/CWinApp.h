#pragma once
// The application object (one a process) and the user-interface thread's message loop.
//
// How it works: the program defines one object of a CWinApp subclass and calls AfxWinMain from its
// WinMain, which runs InitInstance, then the message loop (Run), then ExitInstance. The loop offers
// every message to PreTranslateMessage of its target window and that window's parents up to the
// top-level window, then to the application; a message nobody takes is translated and dispatched. A
// modeless dialog's PreTranslateMessage runs IsDialogMessage, so Tab, Enter and Escape work in it.
// Between bursts of messages the loop frees the temporary window wrappers.
#include "CDocument.h"
#include "CProfile.h"
#include "CWnd.h"

#include <memory>
#include <vector>

class CSingleDocTemplate;

// The command line split into arguments (quotes group, as the system's rules have it). The first
// argument that is not a flag ("/x" or "-x") is the file name; the shell command is FileNew unless a
// subclass decides otherwise.
class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FileNothing };
    virtual ~CCommandLineInfo() = default;
    // `parameter` without its leading / or - when `isFlag`.
    virtual void ParseParam(const char* parameter, BOOL isFlag, BOOL isLast);
    static std::vector<CString> Split(const char* commandLine);

    CString m_strFileName;
    ShellCommand m_nShellCommand = FileNew;
};

class CWinApp {
public:
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();
    // The application's turn after the window chain; false: dispatch the message.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Called when the queue is empty; return true to be called again before waiting.
    virtual BOOL OnIdle(LONG count);
    // Commands no window took (the frame routes here last).
    virtual bool OnCommandId(UINT id);

    // Takes one message through the pre-translate chain; false when it was WM_QUIT. Any thread with
    // windows may use it for a loop of its own.
    static bool PumpMessage(int* quitCode = nullptr);
    // The pre-translate chain for one message: its window and parents up to the top level, then the
    // application. True when someone took the message.
    static bool PreTranslateChain(MSG* msg);

    // The INI profile, named after the executable and in its folder unless a path is set.
    void SetProfilePath(const CString& path) { m_profile.SetPath(path); }
    CString GetProfilePath() const { return m_profile.GetPath(); }
    UINT GetProfileInt(const char* section, const char* key, int defaultValue);
    CString GetProfileString(const char* section, const char* key, const char* defaultValue = nullptr);
    BOOL WriteProfileInt(const char* section, const char* key, int value);
    BOOL WriteProfileString(const char* section, const char* key, const char* value);

    // Document templates: the application owns them.
    void AddDocTemplate(std::unique_ptr<CSingleDocTemplate> docTemplate);
    CSingleDocTemplate* GetDocTemplate() const { return m_templates.empty() ? nullptr : m_templates.front().get(); }
    // Creates the document, frame and view of the first template (see CSingleDocTemplate).
    virtual BOOL OnFileNew();
    void ParseCommandLine(CCommandLineInfo& info);
    BOOL ProcessShellCommand(CCommandLineInfo& info);

    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    const char* m_lpCmdLine = "";
    int m_nCmdShow = SW_SHOWNORMAL;
    CString m_pszAppName;

private:
    CProfile m_profile;
    std::vector<std::unique_ptr<CSingleDocTemplate>> m_templates;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
// The program's entry: InitInstance, Run, ExitInstance of the application object.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
// The system's message box with the application's name as its caption; a test responder
// (CSeams::SetResponder) answers in its place when installed.
int AfxMessageBox(const char* text, UINT type = MB_OK);
