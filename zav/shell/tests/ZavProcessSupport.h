#pragma once
// Helpers of the whole-program tests: ZAV.exe started as a child process in a scratch folder, its
// windows found and driven as a user would, its camera log, stored files and API server read, and the
// simulated ASCOM drivers' knobs and journal. Waits poll with a limit; nothing sleeps for long.
#include "CAsyncSocket.h"
#include "CFile.h"
#include "CSocketLibrary.h"
#include "CView.h"
#include "ChildProcess.h"
#include "ShellTestSupport.h"
#include "ZavMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>

// The main window's caption.
inline const char kFrameCaption[] = "ZAV -";

struct ProcessWindowSearch {
    DWORD processId;
    const std::function<bool(HWND)>& matches;
    HWND found = nullptr;
};

inline BOOL CALLBACK MatchProcessWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<ProcessWindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !search->matches(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

// The first top-level window of the process that `matches`, or nullptr.
inline HWND FindProcessWindow(DWORD processId, const std::function<bool(HWND)>& matches)
{
    ProcessWindowSearch search{processId, matches};
    EnumWindows(MatchProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline std::string WindowText(HWND window)
{
    char text[MAX_PATH] = {};
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

// What a control of another process holds (its own text, as WM_GETTEXT answers; an edit keeps it there).
inline std::string ControlTextOf(HWND control)
{
    char text[MAX_PATH] = {};
    DWORD_PTR copied = 0;
    if (!control || !SendMessageTimeoutA(control, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text),
                                         SMTO_NORMAL, 10000, &copied))
        return "";
    return text;
}

// An edit control keeps its text itself: it is asked for it (another process's GetWindowText sees only
// the window's caption).
inline std::string EditText(HWND edit)
{
    char text[MAX_PATH] = {};
    SendMessageA(edit, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
    return text;
}

// The first child of `parent` (at any depth) for which `matches` holds, or nullptr.
inline HWND FindChildWhere(HWND parent, const std::function<bool(HWND)>& matches)
{
    struct Search {
        const std::function<bool(HWND)>& matches;
        HWND found = nullptr;
    } search{matches};
    EnumChildWindows(
        parent,
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (!s->matches(window))
                return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A top-level window of the process with this text, shown or hidden.
inline HWND FindTopLevel(DWORD processId, const char* text)
{
    return FindProcessWindow(processId, [text](HWND window) { return WindowText(window) == text; });
}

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

inline CRect ChildRectIn(HWND parent, int id)
{
    CRect rect;
    HWND child = GetDlgItem(parent, id);
    if (!child)
        return rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// What the API server on `port` answers to `request` ("" when nobody answers): one connection, one
// request, the first reply.
inline std::string ApiReply(UINT port, const char* request)
{
    CSocketLibrary sockets;
    CAsyncSocket client;
    if (!sockets.IsStarted() || !client.Create() || !client.Connect("127.0.0.1", port))
        return "";
    const DWORD limitMs = 10000;
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limitMs), sizeof(limitMs));
    if (client.Send(request, static_cast<int>(strlen(request))) <= 0)
        return "";
    char reply[128] = {};
    const int received = client.Receive(reply, sizeof(reply) - 1);
    return received > 0 ? std::string(reply, static_cast<size_t>(received)) : std::string();
}

// A client of the API server on `port` that keeps one connection until the object goes. ZAV takes a
// closed connection for the client gone and is idle after it (unless a capture that client asked for is
// still under way), so a state a capture left is read over the connection that asked for the capture.
// A read waits up to `limitMs` for its answer. Not open when the connection failed.
class ApiConnection {
public:
    explicit ApiConnection(UINT port, DWORD limitMs = 10000)
    {
        if (!m_Sockets.IsStarted() || !m_Client.Create() || !m_Client.Connect("127.0.0.1", port)) {
            m_Client.Close();
            return;
        }
        setsockopt(m_Client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limitMs), sizeof(limitMs));
    }
    ApiConnection(const ApiConnection&) = delete;
    ApiConnection& operator=(const ApiConnection&) = delete;
    bool IsOpen() const { return m_Client.IsOpen(); }
    // Closed by the client before ZAV ends: the side that closes first holds its port for a while, and
    // the next ZAV could not listen on its own.
    void Close() { m_Client.Close(); }

    // The three letters ZAV answers to `request`, fewer when the answer did not come in time ("" when
    // nothing came).
    std::string Ask(const char* request)
    {
        if (!IsOpen() || m_Client.Send(request, static_cast<int>(strlen(request))) <= 0)
            return "";
        return Read();
    }

    // The next three letters ZAV sends unasked (the end of a capture), fewer when they did not come in
    // time.
    std::string Read()
    {
        char reply[3] = {};
        int received = 0;
        while (received < 3) {
            const int n = m_Client.Receive(reply + received, 3 - received);
            if (n <= 0)
                break;
            received += n;
        }
        return std::string(reply, static_cast<size_t>(received));
    }

private:
    CSocketLibrary m_Sockets;
    CAsyncSocket m_Client;
};

// What the API server on `port` answers to a status request ("" when nobody answers).
inline std::string ApiStatus(UINT port)
{
    return ApiConnection(port).Ask("S");
}

// Answers the skinned message box titled `caption` as the user would, by its button `id`, and waits
// until the box is gone.
inline bool AnswerMessageBox(const ChildProcess& zav, const char* caption, int id)
{
    HWND box = zav.WaitForWindow(caption, 20000);
    return box && PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0) &&
           WaitFor([box] { return !IsWindow(box); }, 20000);
}

// Answers the skinned dialog or box titled `caption` by its button `id` and waits until it is gone or
// hidden (a dialog may be kept for the next time).
inline bool AnswerDialog(const ChildProcess& zav, const char* caption, int id)
{
    HWND box = zav.WaitForWindow(caption, 20000);
    return box && PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0) &&
           WaitFor([box] { return !IsWindow(box) || !IsWindowVisible(box); }, 20000);
}

// Without "ZAV.xml" the site is not set, and half a second after start-up ZAV reminds of it.
inline bool DeclineSiteReminder(const ChildProcess& zav)
{
    return AnswerMessageBox(zav, "Reminder", IDCANCEL);
}

// Starts ZAV.exe in `folder` with `arguments` and waits for its main window; null when it did not show.
inline HWND StartZav(ChildProcess& zav, const TempFolder& folder, const char* arguments = "",
                     DWORD timeoutMs = 30000)
{
    if (!zav.Start(ChildProcess::BesideMe("ZAV.exe"), arguments, folder.Path().GetString()))
        return nullptr;
    return zav.WaitForWindow(kFrameCaption, timeoutMs);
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

// The camera log ZAV (instance 1) wrote in `folder`.
inline std::string CameraLog(const TempFolder& folder)
{
    return ReadFileBytes(folder.File("ZAV_Camera_1.log"));
}

// StartZav in a folder with no site set, and the reminder of it declined; null when either failed.
inline HWND StartZavPastSiteReminder(ChildProcess& zav, const TempFolder& folder, DWORD timeoutMs = 30000)
{
    HWND frame = StartZav(zav, folder, "", timeoutMs);
    return frame && DeclineSiteReminder(zav) ? frame : nullptr;
}

// The first child of `parent` (at any depth) with this text, or nullptr.
inline HWND FindChild(HWND parent, const std::string& text)
{
    return FindChildWhere(parent, [&text](HWND window) { return WindowText(window) == text; });
}

// The camera-type dialog once it shows (the process's visible window with an "OK" button and the kind
// buttons), or null.
inline HWND WaitForCameraTypeDialog(const ChildProcess& zav)
{
    HWND dialog = nullptr;
    const auto shown = [&zav, &dialog] {
        dialog = FindProcessWindow(zav.Id(), [](HWND window) {
            HWND ok = GetDlgItem(window, IDOK);
            return IsWindowVisible(window) && ok && WindowText(ok) == "OK" && GetDlgItem(window, 30302);
        });
        return dialog != nullptr;
    };
    return WaitFor(shown, 20000) ? dialog : nullptr;
}

// Confirms the camera-type dialog with its preselected kind (the DSLR when none was chosen).
inline bool ConfirmCameraType(const ChildProcess& zav)
{
    HWND dialog = WaitForCameraTypeDialog(zav);
    if (!dialog)
        return false;
    return PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0) &&
           WaitFor([dialog] { return !IsWindow(dialog); }, 20000);
}

// The simulated ASCOM drivers (camera, telescope, focuser, filter wheel) registered in the prefix.
inline bool RegisterSimulatedDrivers()
{
    return ChildProcess::RegisterServer(ChildProcess::BesideMe("zavsim.dll"));
}

// The main window of a ZAV started on the CCD kind, and its CCD panel.
struct CcdScreen {
    HWND frame = nullptr;
    HWND view = nullptr;
    HWND panel = nullptr;
};

// ZAV started in `folder` on the CCD kind with the simulated camera (registered) as the saved driver,
// the site set, the settings `extra` (those read between the saved driver and the site) and the CCD
// plans `ccdPlans` (a "<CCDPlans>" element) and the DSLR's plans `dslrPlans` (the "<Plans>" element's
// content) besides; the screen once the camera has connected at start-up (the panel offers "Disconnect"),
// all null when a step failed.
inline CcdScreen StartZavOnTheSimulatedCcd(ChildProcess& zav, const TempFolder& folder,
                                           const std::string& extra = "", const std::string& ccdPlans = "",
                                           const std::string& dslrPlans = "")
{
    // The configuration is read in its own order: `extra` stands where its settings are looked for.
    const std::string xml = "<ZAV><GeneralConfig><CameraType>1</CameraType><LastCamera>ZAVSim.Camera</LastCamera>" +
                            extra +
                            "<Latitude>51.5</Latitude><Longitude>0.0</Longitude><SiteName>Here</SiteName>"
                            "<TimeZone>0.0</TimeZone></GeneralConfig><Plans>" + dslrPlans + "</Plans>" + ccdPlans +
                            "</ZAV>";
    if (!CFile::WriteAll(folder.File("ZAV.xml").GetString(), xml.data(), xml.size()))
        return {};
    HWND frame = StartZav(zav, folder);
    HWND view = frame ? GetDlgItem(frame, AFX_IDW_PANE_FIRST) : nullptr;
    HWND panel = view ? FindWindowExA(view, nullptr, nullptr, "CCD Camera") : nullptr;
    if (!panel || !WaitFor([panel] { return FindChild(panel, "Disconnect") != nullptr; }, 20000))
        return {};
    return {frame, view, panel};
}

// An environment variable of this process (and so of ZAV started from it), removed afterwards.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const char* value) : m_Name(name) { SetEnvironmentVariableA(name, value); }
    EnvironmentValue(const char* name, const std::string& value) : EnvironmentValue(name, value.c_str()) {}
    ~EnvironmentValue() { SetEnvironmentVariableA(m_Name, nullptr); }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* m_Name;
};

// How often `part` stands in `text` (overlapping ones each count).
inline int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Shift held in the keyboard state of the thread that owns `window`, as if the user held it, until the
// object goes. The test's thread shares that thread's input for the while (a key sent through the
// desktop may reach another window first).
class HeldShift {
public:
    explicit HeldShift(HWND window)
    {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the test's thread gets its queue
        m_Owner = GetWindowThreadProcessId(window, nullptr);
        m_Attached = m_Owner != 0 && AttachThreadInput(GetCurrentThreadId(), m_Owner, TRUE) != FALSE;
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
    DWORD m_Owner = 0;
    bool m_Attached = false;
};

// The profile keys of ZAV.INI (in the prefix's Windows folder) the test sets, put back afterwards.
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

private:
    const char* m_Key;
    bool m_Had = false;
    std::string m_Old;
};

// The files stored anywhere below `folder` (ending in a backslash) for which `wanted` (the folder they
// are in, their name) holds. A download on its way sits in the camera's temporary folder: not stored yet.
using FileWanted = std::function<bool(const std::string& folder, const std::string& name)>;

inline int CountFilesBelow(const std::string& folder, const FileWanted& wanted)
{
    int count = 0;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == ".." || name == "TemporaryStorage")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            count += CountFilesBelow(folder + name + "\\", wanted);
        else if (wanted(folder, name))
            ++count;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}

inline bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The frames stored anywhere below `folder` (ending in a backslash): a frame is one name, whatever files
// (raw, JPEG) the camera's quality gives it, and a download still on its way sits in the camera's
// temporary folder, not stored yet.
inline int FramesBelow(const std::string& folder)
{
    std::set<std::string> frames;
    CountFilesBelow(folder, [&frames](const std::string& in, const std::string& name) {
        frames.insert(in + name.substr(0, name.rfind('.')));
        return true;
    });
    return static_cast<int>(frames.size());
}

// The files in folders named `leaf` anywhere below `folder`.
inline int CountFilesIn(const std::string& folder, const char* leaf)
{
    const std::string tail = std::string("\\") + leaf + "\\";
    return CountFilesBelow(folder, [&tail](const std::string& in, const std::string&) { return EndsWith(in, tail); });
}

// One CCD light plan "Short": one 1/10 s frame at 1x1, no dither, no filter (a "<CCDPlans>" element).
inline const char kOneShortCcdPlan[] =
    "<CCDPlans><CCDLightPlans><Plan><Name>Short</Name><DontDither>1</DontDither><Exposures><Order>1</Order>"
    "<Exp>1/10</Exp><Bin>1x1</Bin><Pause>0</Pause><Count>1</Count><RunCommand></RunCommand>"
    "<WaitCommand>0</WaitCommand><Filter>-1</Filter></Exposures></Plan></CCDLightPlans><CCDDarkFramePlans>"
    "</CCDDarkFramePlans><CCDFlatPlans></CCDFlatPlans><CCDBiasPlans></CCDBiasPlans><CCDFocusPlans>"
    "</CCDFocusPlans></CCDPlans>";

// A click on the button `id` of `parent`, posted as the button reports it.
inline void ClickButton(HWND parent, int id)
{
    PostMessageA(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(parent, id)));
}

// Chooses row `row` of a drop-down of the camera panel, as the drop-down reports it.
inline void ChooseRow(HWND panel, UINT id, int row)
{
    PostMessageA(panel, WM_ZAV_DROPLIST_SELECT, id, row);
}

inline void ClickStart(HWND panel, HWND start)
{
    PostMessageA(panel, WM_COMMAND, MAKEWPARAM(10004, BN_CLICKED), reinterpret_cast<LPARAM>(start));
}

// The files named `prefix`...`suffix` anywhere below `folder`.
inline int FilesBelow(const std::string& folder, const std::string& prefix, const std::string& suffix)
{
    return CountFilesBelow(folder, [&](const std::string&, const std::string& name) {
        return name.size() >= prefix.size() + suffix.size() && name.rfind(prefix, 0) == 0 && EndsWith(name, suffix);
    });
}

// The recorded live-view frames anywhere below `folder`.
inline int RecordedFramesBelow(const std::string& folder)
{
    return FilesBelow(folder, "LV_", ".jpg");
}

// The lines of the simulated drivers' journal that contain `text`, from line `from` on.
inline int JournalCount(const std::string& journal, const char* text, size_t from = 0)
{
    const std::string all = ReadFileBytes(journal.c_str());
    int count = 0;
    size_t line = 0;
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        if (line++ >= from && all.substr(start, end - start).find(text) != std::string::npos)
            ++count;
        start = end + 1;
    }
    return count;
}

inline size_t JournalLines(const std::string& journal)
{
    const std::string all = ReadFileBytes(journal.c_str());
    return static_cast<size_t>(std::count(all.begin(), all.end(), '\n'));
}

// The simulated drivers read their knobs from $ZAVSIM_CONFIG and journal to $ZAVSIM_JOURNAL; ZAV
// inherits both.
class SimulatedDrivers {
public:
    explicit SimulatedDrivers(const TempFolder& folder)
        : m_Config(folder.File("zavsim.ini").GetString()), m_Journal(folder.File("journal.txt").GetString())
    {
        SetEnvironmentVariableA("ZAVSIM_CONFIG", m_Config.c_str());
        SetEnvironmentVariableA("ZAVSIM_JOURNAL", m_Journal.c_str());
    }
    ~SimulatedDrivers()
    {
        SetEnvironmentVariableA("ZAVSIM_CONFIG", nullptr);
        SetEnvironmentVariableA("ZAVSIM_JOURNAL", nullptr);
    }
    void Knob(const char* key, const char* value) const { Knob("Camera", key, value); }
    // A knob of another simulated device ("Telescope", "Focuser", "FilterWheel", "Chooser").
    void Knob(const char* device, const char* key, const char* value) const
    {
        WritePrivateProfileStringA(device, key, value, m_Config.c_str());
    }
    // A 40 x 30 sensor: frames that download and store at once.
    void SmallCameraFrames() const
    {
        Knob("CameraXSize", "40");
        Knob("CameraYSize", "30");
    }
    const std::string& Journal() const { return m_Journal; }

private:
    std::string m_Config;
    std::string m_Journal;
};

