// fakeengine.exe: plays the setup engine for the stub's tests. It appends "CMD=<command line>",
// "CWD=<current folder>" and "ENV=<FAKE_ENGINE_MARK>" lines to the file named by FAKE_ENGINE_LOG, then
// acts on its options:
//   --exit=N          exit code N
//   --delete-atom     delete the atom "AutoUpdateAtomTokenByBrimsel" + the /TH_ID= token (installation done)
//   --dialog-ms=N     keep a window of class ".SDialog_Class_Name." + token open for N ms
//   --spawn-dialog    keep that window in a separate process that outlives this one
//   --sleep-ms=N      wait N ms before ending
//   --write=NAME      write a file NAME beside itself
#include <windows.h>

#include <string>

#include "StubFiles.h"
#include "StubPaths.h"
#include "StubText.h"

namespace {

std::string Args()
{
    return CommandLineArgs();
}

int64_t Option(const char* name, int64_t fallback)
{
    int64_t value = 0;
    return TryParseInt64(GetSwitchValueIn(Args(), name), value) ? value : fallback;
}

std::string Environment(const char* name)
{
    char value[1024] = {};
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

void Record()
{
    const std::string log = Environment("FAKE_ENGINE_LOG");
    if (log.empty())
        return;
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof folder, folder);
    AppendToFile(log, std::string("CMD=") + GetCommandLineA() + "\r\nCWD=" + folder + "\r\nENV=" +
                          Environment("FAKE_ENGINE_MARK") + "\r\n", 0);
}

void ShowDialog(const std::string& token, DWORD ms)
{
    const std::string className = ".SDialog_Class_Name." + token;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = className.c_str();
    RegisterClassA(&windowClass);
    HWND dialog = CreateWindowExA(0, className.c_str(), "Fake Setup", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    const ULONGLONG end = GetTickCount64() + ms;
    MSG msg;
    while (GetTickCount64() < end) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(20);
    }
    DestroyWindow(dialog);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    const std::string token = GetSwitchValueIn(Args(), "/TH_ID=");
    const std::string dialogOnly = GetSwitchValueIn(Args(), "--dialog-only=");
    if (!dialogOnly.empty()) {
        ShowDialog(dialogOnly, static_cast<DWORD>(Option("--dialog-ms=", 0)));
        return 0;
    }
    Record();
    const std::string write = GetSwitchValueIn(Args(), "--write=");
    if (!write.empty())
        WriteFileChunked(ExeFolder(true) + write, "written by the engine", 0, false);
    if (HasSwitchIn(Args(), "--delete-atom")) {
        ATOM atom = GlobalFindAtomA(("AutoUpdateAtomTokenByBrimsel" + token).c_str());
        if (atom)
            GlobalDeleteAtom(atom);
    }
    const int64_t dialogMs = Option("--dialog-ms=", 0);
    if (dialogMs > 0 && HasSwitchIn(Args(), "--spawn-dialog")) {
        std::string command = "\"" + ExePath() + "\" --dialog-only=" + token + " --dialog-ms=" + std::to_string(dialogMs);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
        }
        Sleep(300);
    } else if (dialogMs > 0) {
        ShowDialog(token, static_cast<DWORD>(dialogMs));
    }
    Sleep(static_cast<DWORD>(Option("--sleep-ms=", 0)));
    return static_cast<int>(Option("--exit=", 0));
}
