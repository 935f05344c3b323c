/*
 * Keeps one instance of the stub's package, main window parts and abort flag, and hands them out
 * through functions; the path helpers join the package's file names to the folder of the running
 * program.
 */
#include "StubState.h"

#include <memory>

#include "StubPaths.h"

namespace {

std::unique_ptr<TGFileInfo> g_package;
MainWindowParts g_mainWindow;
std::string g_mainWindowClass = "BrimselStub";
bool g_abortRequested = false;
DWORD g_uiThread = GetCurrentThreadId();

}  // namespace

const TGFileInfo& RunningPackage()
{
    // Before opening and after closing, callers get this empty package instead of a null one.
    static const TGFileInfo empty;
    return g_package ? *g_package : empty;
}

void OpenRunningPackage(const std::string& path)
{
    g_package = std::make_unique<TGFileInfo>(path);
    // EngineToken is built from the id of the thread that opened the package.
    g_uiThread = GetCurrentThreadId();
}

void CloseRunningPackage()
{
    g_package.reset();
}

bool IsAgentPackage()
{
    return RunningPackage().IsAgent();
}

std::string OriginalFilePath()
{
    return ExeFolder(true) + RunningPackage().OriginalFileName();
}

std::string InfoFilePath()
{
    return ExeFolder(true) + RunningPackage().InfoFileName();
}

MainWindowParts& MainWindow()
{
    return g_mainWindow;
}

std::string& MainWindowClass()
{
    return g_mainWindowClass;
}

bool AbortRequested()
{
    return g_abortRequested;
}

void SetAbortRequested(bool requested)
{
    g_abortRequested = requested;
}

std::string EngineToken()
{
    return "_" + std::to_string(g_uiThread);
}
