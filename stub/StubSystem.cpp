/*
 * Pumps window messages during waits, measures the screen and asks Windows about its version, user
 * and last error. DelayPumping is built on ProcessMessages, PointsToPixels on a cached DPI value,
 * and the registered owner falls back to the logon name. Text lookups that fail give an empty
 * string or a substitute text, so callers get no separate error sign.
 */
#include "StubSystem.h"

#include "StubRegistry.h"
#include "StubText.h"

const char kDeveloperCode[] = "417";

namespace {

UINT g_autoPlayCancelMessage = 0;

}  // namespace

void ProcessMessages(DWORD sleepMs)
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (sleepMs > 0)
        Sleep(sleepMs);
}

void DelayPumping(DWORD ms, DWORD sliceMs)
{
    // 100 ms gives slices of 10, 1000 ms is held to 25, and 5 ms, which divides to 0, is raised to
    // 1.
    if (sliceMs == 0)
        sliceMs = static_cast<DWORD>(EnsureRange64(ms / 10, 1, 25));
    const ULONGLONG start = GetTickCount64();
    // Pumps at least once, even for 0 ms; the last slice and slow handlers can stretch the wait
    // beyond ms.
    do {
        ProcessMessages(sliceMs);
    } while (GetTickCount64() - start < ms);
}

std::string GetWindowTextStr(HWND window)
{
    if (!window)
        return "";
    char buffer[1024] = {};
    int length = GetWindowTextA(window, buffer, sizeof buffer);
    return std::string(buffer, length > 0 ? length : 0);
}

RECT GetWorkArea()
{
    // The whole primary screen stands in if the work area cannot be read.
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

POINT CenterOnWorkArea(int width, int height)
{
    RECT area = GetWorkArea();
    return {area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2};
}

int ScreenDpiY()
{
    static int dpi = 0;
    if (dpi == 0) {
        HDC screen = GetDC(nullptr);
        dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    return dpi;
}

int PointsToPixels(int points)
{
    // At 96 DPI, 8 points are 8 * 96 / 72 = 10.67, which MulDiv rounds to 11.
    return MulDiv(points, ScreenDpiY(), 72);
}

bool IsWinNT()
{
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
#pragma GCC diagnostic pop
}

std::string UserName()
{
    char buffer[257] = {};
    DWORD size = sizeof buffer;
    return GetUserNameA(buffer, &size) ? Trim(buffer) : std::string();
}

std::string ComputerName()
{
    char buffer[257] = {};
    DWORD size = sizeof buffer;
    return GetComputerNameA(buffer, &size) ? Trim(buffer) : std::string();
}

std::string WindowsVersionKey()
{
    const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    return IsWinNT() ? ReplaceText(key, "Windows", "Windows NT", false) : key;
}

std::string GetRegisteredOwner()
{
    return Trim(ReadRegistryString(WindowsVersionKey(), "RegisteredOwner", UserName()));
}

std::string GetRegisteredOrganization()
{
    return Trim(ReadRegistryString(WindowsVersionKey(), "RegisteredOrganization", ""));
}

std::string UserDomain(const std::string& accountName)
{
    DWORD sidSize = 0;
    DWORD domainSize = 0;
    SID_NAME_USE use;
    // This first call is expected to fail; it just fills in the two sizes. Zero sizes mean the
    // name was not resolved.
    LookupAccountNameA(nullptr, accountName.c_str(), nullptr, &sidSize, nullptr, &domainSize, &use);
    if (sidSize == 0 || domainSize == 0)
        return "";
    std::string sid(sidSize, '\0');
    std::string domain(domainSize, '\0');
    if (!LookupAccountNameA(nullptr, accountName.c_str(), sid.data(), &sidSize, domain.data(), &domainSize, &use))
        return "";
    // The buffer was sized with the terminator, so the text is cut at the first NUL.
    return domain.substr(0, domain.find('\0'));
}

std::string UserDomain()
{
    return UserDomain(UserName());
}

std::string LastErrorText()
{
    // Read before anything else, as a later API call may replace the code; callers likewise have
    // to ask straight after the failure.
    DWORD error = GetLastError();
    char* message = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<LPSTR>(&message), 0, nullptr);
    if (length == 0 || !message)
        return "Error Reading \"SysUtils.SysErrorMessage(GetLastError)\"";
    std::string text = Trim(std::string(message, length));
    LocalFree(message);
    return text;
}

void SetAutoPlayCancel(bool on)
{
    g_autoPlayCancelMessage = on ? RegisterWindowMessageA("QueryCancelAutoPlay") : 0;
}

UINT AutoPlayCancelMessage()
{
    return g_autoPlayCancelMessage;
}

bool DeveloperSwitch()
{
    static int decided = -1;
    if (decided < 0) {
        char value[16] = {};
        DWORD length = GetEnvironmentVariableA("DVX", value, sizeof value);
        // For a value too long for the buffer Windows returns the needed size, which the length
        // test turns down.
        decided = (length > 0 && length < sizeof value && std::string(value) == kDeveloperCode) ? 1 : 0;
    }
    return decided == 1;
}

void PreloadLibraries()
{
    UINT previous = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    // The handles are not kept and nothing here frees them, so the libraries stay loaded for later
    // use.
    for (const char* library : {"shell32.dll", "USP10.dll", "MSLS31.dll", "RICHED32.DLL"})
        LoadLibraryA(library);
    SetErrorMode(previous);
}
