/*
 * Starts a program, polls for its windows, waits for its end and cleans up after it. Start fills
 * m_info, on which both waits and the destructor depend, so it must have succeeded before either
 * wait is called. The exit code is stored by WaitForExit and stays STILL_ACTIVE until that has
 * returned true.
 */
#include "ChildProcess.h"

#include <vector>

ChildProcess::~ChildProcess()
{
    // m_info is zero until a program has been started, so an unused object closes nothing.
    if (m_info.hProcess) {
        // A test that failed half-way must not leave its program running in the shared wineserver.
        if (WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_info.hProcess, 1);
        CloseHandle(m_info.hProcess);
        CloseHandle(m_info.hThread);
    }
}

std::string ChildProcess::BesideMe(const std::string& fileName)
{
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + fileName;
}

// The exit code is read last because WaitForExit stores it. The quotes keep a path with spaces in
// one piece.
bool ChildProcess::RegisterServer(const std::string& dllPath)
{
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    ChildProcess regsvr32;
    return regsvr32.Start(std::string(system) + "\\regsvr32.exe", "/s \"" + dllPath + "\"") &&
           regsvr32.WaitForExit(60000) && regsvr32.ExitCode() == 0;
}

bool ChildProcess::Start(const std::string& exePath, const std::string& arguments, const std::string& workingFolder)
{
    std::string commandLine = "\"" + exePath + "\"";
    if (!arguments.empty())
        commandLine += " " + arguments;
    // CreateProcessA takes a non-const command line, hence the terminated copy.
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    return CreateProcessA(exePath.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &m_info) != FALSE;
}

namespace {
struct WindowSearch {
    DWORD processId;
    const std::string* caption;
    HWND found;
};

// Returning TRUE goes on to the next window and FALSE ends the enumeration. Captions are cut at
// 255 characters, so a longer one cannot match.
BOOL CALLBACK MatchWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window))
        return TRUE;
    char text[256] = {};
    GetWindowTextA(window, text, sizeof(text));
    if (*search->caption != text)
        return TRUE;
    search->found = window;
    return FALSE;
}
}  // namespace

HWND ChildProcess::WaitForWindow(const std::string& caption, DWORD timeoutMs) const
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // The search runs at least once, even with a timeout of 0.
    do {
        WindowSearch search{m_info.dwProcessId, &caption, nullptr};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        // This is both the pause between two searches and an early way out when the program has
        // ended and can show no window any more.
        if (WaitForSingleObject(m_info.hProcess, 50) == WAIT_OBJECT_0)
            return nullptr;
    } while (GetTickCount64() < deadline);
    return nullptr;
}

// A timeout leaves the stored exit code as it was, and the caller may wait again.
bool ChildProcess::WaitForExit(DWORD timeoutMs)
{
    if (WaitForSingleObject(m_info.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return false;
    GetExitCodeProcess(m_info.hProcess, &m_exitCode);
    return true;
}
