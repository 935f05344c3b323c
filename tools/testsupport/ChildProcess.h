#pragma once
// Starts one of our programs from a test and watches it: its top-level windows, its exit.
// Programs are looked up beside the test executable (every target is built into one bin folder).
#include <windows.h>
#include <string>

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Full path of a file in the folder that holds the running test executable.
    static std::string BesideMe(const std::string& fileName);
    // Registers the COM server at `dllPath` with the system's regsvr32, silently, as an installer
    // does; false unless regsvr32 ended in time and reported success.
    static bool RegisterServer(const std::string& dllPath);

    // `workingFolder` empty: the test's own working folder.
    bool Start(const std::string& exePath, const std::string& arguments = "", const std::string& workingFolder = "");
    // A visible top-level window of this process whose caption is exactly `caption`, or nullptr.
    HWND WaitForWindow(const std::string& caption, DWORD timeoutMs) const;
    // Waits for the process to end; false on timeout. The exit code is stored.
    bool WaitForExit(DWORD timeoutMs);
    DWORD ExitCode() const { return m_exitCode; }
    DWORD Id() const { return m_info.dwProcessId; }

private:
    PROCESS_INFORMATION m_info{};
    DWORD m_exitCode = STILL_ACTIVE;
};
