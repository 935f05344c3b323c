/*
 * Finds a program's process and acts on it: posting to its main window, ending it or waiting for
 * it. Requests by program go through FindProgramProcess, which lists processes with PSAPI on
 * Windows NT and with Tool Help elsewhere, and both paths leave the comparison to
 * ProcessMatchesProgram. A window is then chosen by scoring the top-level windows of that process.
 * Only the PSAPI pointers are kept between calls, so each request searches afresh.
 */
#include "StubProcesses.h"

#include <tlhelp32.h>

#include <memory>
#include <vector>

#include "StubPaths.h"
#include "StubSystem.h"
#include "StubText.h"

namespace {

const WPARAM kShutDownWParam = 15;
const LPARAM kShutDownLParam = 255;
// Bounds both arrays of TAnalizer. A score counts windows, so it also stays within a WORD.
const int kMostWindows = 2001;

using EnumProcessesFn = BOOL(WINAPI*)(DWORD*, DWORD, DWORD*);
using EnumProcessModulesFn = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, DWORD*);
using ModuleNameFn = DWORD(WINAPI*)(HANDLE, HMODULE, LPSTR, DWORD);

// PSAPI is bound on first use; a failed load is tried again next time.
struct Psapi {
    EnumProcessesFn enumProcesses = nullptr;
    EnumProcessModulesFn enumProcessModules = nullptr;
    ModuleNameFn moduleFileName = nullptr;
    ModuleNameFn moduleBaseName = nullptr;

    bool Bind()
    {
        if (enumProcesses)
            return true;
        HMODULE library = LoadLibraryA("PSAPI.dll");
        if (!library)
            return false;
        enumProcesses = reinterpret_cast<EnumProcessesFn>(reinterpret_cast<void*>(GetProcAddress(library, "EnumProcesses")));
        enumProcessModules = reinterpret_cast<EnumProcessModulesFn>(
            reinterpret_cast<void*>(GetProcAddress(library, "EnumProcessModules")));
        moduleFileName = reinterpret_cast<ModuleNameFn>(reinterpret_cast<void*>(GetProcAddress(library, "GetModuleFileNameExA")));
        moduleBaseName = reinterpret_cast<ModuleNameFn>(reinterpret_cast<void*>(GetProcAddress(library, "GetModuleBaseNameA")));
        // enumProcesses doubles as the mark for "bound". It is cleared when any of the four is
        // missing, or the next Bind would report success with null pointers left in the table.
        if (!enumProcesses || !enumProcessModules || !moduleFileName || !moduleBaseName) {
            enumProcesses = nullptr;
            return false;
        }
        return true;
    }
};

Psapi& ThePsapi()
{
    static Psapi psapi;
    return psapi;
}

// A completely filled buffer may have cut the list, so the call is repeated with room for 256 more
// ids. With 300 processes the first round fills all 1024 bytes; the second returns 1200 of 2048,
// which makes 300 ids. Failure gives an empty list.
std::vector<DWORD> ProcessIds()
{
    std::vector<DWORD> ids;
    if (!ThePsapi().Bind())
        return ids;
    // The list is complete once the call leaves part of the buffer unused.
    for (DWORD bytes = 1024;; bytes += 1024) {
        ids.assign(bytes / sizeof(DWORD), 0);
        DWORD filled = 0;
        if (!ThePsapi().enumProcesses(ids.data(), bytes, &filled)) {
            ids.clear();
            return ids;
        }
        if (filled < bytes) {
            ids.resize(filled / sizeof(DWORD));
            return ids;
        }
    }
}

struct ProcessNames {
    std::string path;
    std::string name;
};

// Both names stay empty when the process can't be opened, for example for lack of rights, and such
// a process is then passed over in the search.
ProcessNames NamesOfProcess(DWORD id)
{
    ProcessNames names;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
    if (!process)
        return names;
    HMODULE module = nullptr;
    DWORD needed = 0;
    // There is room for one module only; the first one listed is the exe itself, and that is all
    // the names need.
    if (ThePsapi().enumProcessModules(process, &module, sizeof module, &needed)) {
        char buffer[MAX_PATH + 1] = {};
        // The limit of 256 is below the size of the zeroed buffer, so the text always ends in a
        // NUL.
        if (ThePsapi().moduleFileName(process, module, buffer, 256))
            names.path = buffer;
        char base[MAX_PATH + 1] = {};
        if (ThePsapi().moduleBaseName(process, module, base, 256))
            names.name = base;
    }
    CloseHandle(process);
    return names;
}

DWORD FindWithPsapi(const std::string& program, bool fullPathsOnly)
{
    std::vector<DWORD> ids = ProcessIds();
    // Runs from the end, so the first hit is the match listed last and the remaining processes
    // need not be opened.
    for (size_t i = ids.size(); i-- > 0;) {
        ProcessNames names = NamesOfProcess(ids[i]);
        if (ProcessMatchesProgram(names.path, names.name, program, fullPathsOnly))
            return ids[i];
    }
    return 0;
}

DWORD FindWithToolHelp(const std::string& program, bool fullPathsOnly)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    DWORD found = 0;
    PROCESSENTRY32 entry{};
    // Process32First fails unless the structure's size is filled in beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        const std::string path = entry.szExeFile;
        size_t slash = path.find_last_of('\\');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        // Doesn't stop at a hit: later matches replace earlier ones, which gives the same choice
        // as FindWithPsapi.
        if (ProcessMatchesProgram(path, name, program, fullPathsOnly))
            found = entry.th32ProcessID;
    }
    CloseHandle(snapshot);
    return found;
}

// Windows can shorten only the path of an existing file, so an unknown path gives empty text.
std::string ShortForm(const std::string& path)
{
    char buffer[MAX_PATH + 1] = {};
    DWORD length = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

bool ProcessIdListed(DWORD id)
{
    for (DWORD listed : ProcessIds()) {
        if (listed == id)
            return true;
    }
    return false;
}

// The top-level windows of one process, scored to find its main window.
class TAnalizer {
public:
    explicit TAnalizer(DWORD processId) : m_processId(processId) {}

    // Has to run before MainWindow, which looks only at the windows gathered here.
    void Collect() { EnumWindows(&TAnalizer::CollectOne, reinterpret_cast<LPARAM>(this)); }

    // A window's score counts the collected windows whose owner chain ends at it (times 4), then its
    // title (2) and its visibility (1). The highest wins, the first among equals; 0 never wins.
    HWND MainWindow()
    {
        // A visible, titled window that owns two others scores 2 * 4 + 2 + 1 = 11, while a
        // visible, titled window owning none scores 3. The counts add up in m_scores, so one
        // object serves for one call.
        for (int i = 0; i < m_count; ++i) {
            HWND root = RootOwner(m_windows[i]);
            if (!root)
                continue;
            for (int j = 0; j < m_count; ++j)
                m_scores[j] = static_cast<WORD>(m_scores[j] + (m_windows[j] == root));
        }
        HWND best = nullptr;
        int bestScore = 0;
        for (int i = 0; i < m_count; ++i) {
            int score = m_scores[i] * 4 + (GetWindowTextStr(m_windows[i]).empty() ? 0 : 2) +
                        (IsWindowVisible(m_windows[i]) ? 1 : 0);
            if (score > bestScore) {
                bestScore = score;
                best = m_windows[i];
            }
        }
        return best;
    }

private:
    static BOOL CALLBACK CollectOne(HWND window, LPARAM context)
    {
        TAnalizer* self = reinterpret_cast<TAnalizer*>(context);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        // Windows beyond the limit are left out, while the enumeration itself runs on to its end.
        if (owner == self->m_processId && self->m_count < kMostWindows)
            self->m_windows[self->m_count++] = window;
        return TRUE;
    }

    HWND m_windows[kMostWindows] = {};
    WORD m_scores[kMostWindows] = {};
    int m_count = 0;
    DWORD m_processId;
};

}  // namespace

bool ProcessMatchesProgram(const std::string& processPath, const std::string& processName,
                           const std::string& program, bool fullPathsOnly)
{
    // The check for empty text keeps a process with unreadable names from matching a blank program
    // text.
    if (!Trim(processPath).empty() && SameTextTrim(processPath, program))
        return true;
    if (!fullPathsOnly && !Trim(processName).empty() && SameTextTrim(processName, program))
        return true;
    // Tried even when only full paths count, since it compares paths too. If both short forms came
    // back empty they would be equal, so an empty one must not count as a match.
    const std::string programShort = ShortForm(Trim(program));
    return !programShort.empty() && SameTextTrim(ShortForm(Trim(processPath)), programShort);
}

DWORD FindProgramProcess(const std::string& program, bool fullPathsOnly)
{
    const std::string text = Unquote(program);
    if (text.empty())
        return 0;
    return IsWinNT() ? FindWithPsapi(text, fullPathsOnly) : FindWithToolHelp(text, fullPathsOnly);
}

bool IsProgramRunning(const std::string& program)
{
    return FindProgramProcess(program, false) != 0;
}

// On Windows NT one process id is looked up after the first second and then followed until it
// leaves the list, so other processes of the same program do not prolong the wait. Elsewhere the
// search by program is repeated. If the id list can't be read, the wait ends as well.
void WaitForProgramEnd(const std::string& program)
{
    DelayPumping(1000);
    if (!IsWinNT()) {
        while (IsProgramRunning(program))
            DelayPumping(1000);
        return;
    }
    DWORD id = FindProgramProcess(program, false);
    if (id == 0)
        return;
    while (ProcessIdListed(id))
        DelayPumping(1000);
}

// If A is owned by B and B by C, both A and B give C, but C itself gives null. An unowned window
// therefore adds nothing to its own score.
HWND RootOwner(HWND window)
{
    HWND owner = GetWindow(window, GW_OWNER);
    while (owner) {
        HWND next = GetWindow(owner, GW_OWNER);
        if (!next)
            return owner;
        owner = next;
    }
    return nullptr;
}

HWND FindProcessMainWindow(const std::string& program, bool fullPathsOnly)
{
    DWORD id = FindProgramProcess(program, fullPathsOnly);
    if (id == 0)
        return nullptr;
    // The object carries 2001 handles and 2001 scores, at least 12 KB, so it is kept on the heap
    // rather than the stack.
    auto analizer = std::make_unique<TAnalizer>(id);
    analizer->Collect();
    return analizer->MainWindow();
}

// True means that a main window was found; it doesn't tell whether the program has handled the
// message.
bool PostToProgramWindow(const std::string& program, bool fullPathsOnly, UINT message, WPARAM wParam,
                         LPARAM lParam)
{
    HWND window = FindProcessMainWindow(program, fullPathsOnly);
    if (!window)
        return false;
    PostMessageA(window, message, wParam, lParam);
    return true;
}

bool CloseProgram(const std::string& program, bool fullPathsOnly)
{
    return PostToProgramWindow(program, fullPathsOnly, WM_CLOSE, kShutDownWParam, kShutDownLParam);
}

// Ends the message loop of the window's thread without a WM_CLOSE being handled first; the first
// parameter serves as the exit code.
bool QuitProgram(const std::string& program, bool fullPathsOnly)
{
    return PostToProgramWindow(program, fullPathsOnly, WM_QUIT, kShutDownWParam, kShutDownLParam);
}

// The program gets no chance to save or clean up, and its exit code is 0. Windows may still be
// tearing the process down on return, so a caller that needs it gone has to wait.
bool TerminateProgram(const std::string& program, bool fullPathsOnly)
{
    DWORD id = FindProgramProcess(program, fullPathsOnly);
    if (id == 0)
        return false;
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, id);
    if (!process)
        return false;
    BOOL ended = TerminateProcess(process, 0);
    CloseHandle(process);
    return ended != FALSE;
}

// An empty text becomes null, which FindWindowA takes as "any". At least one of the two must be
// given, or the loop would last as long as any top-level window exists.
void WaitWhileWindowExists(const std::string& windowClass, const std::string& windowTitle)
{
    const char* className = windowClass.empty() ? nullptr : windowClass.c_str();
    const char* title = windowTitle.empty() ? nullptr : windowTitle.c_str();
    while (FindWindowA(className, title))
        ProcessMessages(100);
}
