#pragma once
// Helpers of the whole-program tests that drive ZAV.exe as a user would: start it in a folder with a
// configuration, find its windows and controls, click, answer its boxes, read what the stand-ins
// journalled, close it.
#include "CFile.h"
#include "ChildProcess.h"
#include "CView.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ZavProgram {

constexpr char kFrameCaption[] = "ZAV -";

inline bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() >= deadline)
            return false;
        Sleep(10);
    }
    return true;
}

inline std::string WindowText(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

// What an edit control of another process holds (its window text is only the caption it was made with).
inline std::string ControlText(HWND control)
{
    char text[MAX_PATH] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &copied);
    return text;
}

struct WindowSearch {
    DWORD processId;
    const std::function<bool(HWND)>* matches;
    HWND found = nullptr;
};

inline BOOL CALLBACK MatchWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if ((search->processId != 0 && owner != search->processId) || !(*search->matches)(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

// The first top-level window of the process that `matches`, or nullptr.
inline HWND FindProcessWindow(DWORD processId, const std::function<bool(HWND)>& matches)
{
    WindowSearch search{processId, &matches};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A top-level window of the process with this text, shown or hidden.
inline HWND FindTopLevel(DWORD processId, const char* text)
{
    return FindProcessWindow(processId, [text](HWND window) { return WindowText(window) == text; });
}

// A child window (at any depth) of `parent` with this text, or nullptr.
inline HWND FindChild(HWND parent, const char* text)
{
    const std::function<bool(HWND)> matches = [text](HWND window) { return WindowText(window) == text; };
    WindowSearch search{0, &matches};
    EnumChildWindows(parent, MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A click on `button` as its parent hears of it.
inline void Click(HWND button)
{
    PostMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

// The camera-type dialog of the process once it shows, or nullptr.
inline HWND WaitForCameraTypeDialog(const ChildProcess& zav)
{
    HWND dialog = nullptr;
    WaitFor([&zav, &dialog] {
        dialog = FindProcessWindow(zav.Id(), [](HWND window) {
            HWND ok = GetDlgItem(window, IDOK);
            return IsWindowVisible(window) && ok && WindowText(ok) == "OK" && GetDlgItem(window, 30302);
        });
        return dialog != nullptr;
    }, 20000);
    return dialog;
}

// Starts ZAV.exe in `folder` with `xml` as its configuration ("ZAV.xml") and waits for its main window;
// null when it did not show.
inline HWND StartZav(ChildProcess& zav, const TempFolder& folder, const std::string& xml)
{
    if (!CFile::WriteAll(folder.File("ZAV.xml").GetString(), xml.data(), xml.size()))
        return nullptr;
    if (!zav.Start(ChildProcess::BesideMe("ZAV.exe"), "", folder.Path().GetString()))
        return nullptr;
    return zav.WaitForWindow(kFrameCaption, 30000);
}

inline HWND ViewOf(HWND frame)
{
    return frame ? GetDlgItem(frame, AFX_IDW_PANE_FIRST) : nullptr;
}

// Closes ZAV's main window; success when the process then ends with exit code 0.
inline ::testing::AssertionResult ClosesCleanly(ChildProcess& zav, HWND frame)
{
    PostMessageA(frame, WM_CLOSE, 0, 0);
    if (!zav.WaitForExit(20000))
        return ::testing::AssertionFailure() << "ZAV did not end within 20 s of its close";
    if (zav.ExitCode() != 0)
        return ::testing::AssertionFailure() << "ZAV ended with exit code " << zav.ExitCode();
    return ::testing::AssertionSuccess();
}

// The lines of a journal or log file that contain `text`.
inline int CountLines(const std::string& path, const std::string& text)
{
    const std::string all = ReadFileBytes(path.c_str());
    int count = 0;
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        if (all.substr(start, end - start).find(text) != std::string::npos)
            ++count;
        start = end + 1;
    }
    return count;
}

// A value of ZAV.INI's section "Zavora" (in the prefix's Windows folder) for the life of the object.
class ProfileValue {
public:
    ProfileValue(const char* key, const char* value) : m_Key(key)
    {
        char old[MAX_PATH] = {};
        m_Had = GetPrivateProfileStringA("Zavora", key, "\x01", old, sizeof old, "ZAV.INI") > 0 && old[0] != '\x01';
        m_Old = old;
        WritePrivateProfileStringA("Zavora", key, value, "ZAV.INI");
    }
    ~ProfileValue() { WritePrivateProfileStringA("Zavora", m_Key, m_Had ? m_Old.c_str() : nullptr, "ZAV.INI"); }
    ProfileValue(const ProfileValue&) = delete;
    ProfileValue& operator=(const ProfileValue&) = delete;

private:
    const char* m_Key;
    bool m_Had = false;
    std::string m_Old;
};

// An environment variable that ZAV inherits for the life of the object.
class Environment {
public:
    Environment(const char* name, const std::string& value) : m_Name(name)
    {
        SetEnvironmentVariableA(name, value.c_str());
    }
    ~Environment() { SetEnvironmentVariableA(m_Name, nullptr); }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    const char* m_Name;
};

// Shift held in the keyboard state of the thread that owns `window`, as if the user held it, until the
// object goes. The test's thread shares that thread's input for the while (a key sent through the
// desktop may reach another window first).
class HeldShift {
public:
    explicit HeldShift(HWND window)
    {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the test's thread gets its queue
        const DWORD owner = GetWindowThreadProcessId(window, nullptr);
        m_Attached = owner != 0 && AttachThreadInput(GetCurrentThreadId(), owner, TRUE) != FALSE;
        m_Owner = owner;
        Set(true);
    }
    ~HeldShift()
    {
        Set(false);
        if (m_Attached)
            AttachThreadInput(GetCurrentThreadId(), m_Owner, FALSE);
    }
    HeldShift(const HeldShift&) = delete;
    HeldShift& operator=(const HeldShift&) = delete;
    bool Attached() const { return m_Attached; }

private:
    static void Set(bool down)
    {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = keys[VK_LSHIFT] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    bool m_Attached = false;
    DWORD m_Owner = 0;
};

}  // namespace ZavProgram
