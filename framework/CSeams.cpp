/*
 * Routes time, sleep, timers, modal answers and paths through one shared state: a replacement
 * there is used if set, otherwise the real system call runs. There is no locking, so replacements
 * should be installed before other threads use them.
 */
#include "CSeams.h"

namespace {
// An empty function or string means that nothing is replaced.
struct SeamState {
    CSeams::Clock clock;
    CSeams::TickCount tickCount;
    CSeams::Sleeper sleeper;
    CSeams::TimerSetter timerSetter;
    CSeams::TimerKiller timerKiller;
    CSeams::Responder responder;
    CString programFolder;
    CString profilePath;
};

// Built on first use, so calls made while other static objects are being constructed find it
// ready.
SeamState& State()
{
    static SeamState state;
    return state;
}
}  // namespace

time_t CSeams::Now()
{
    return State().clock ? State().clock() : time(nullptr);
}

ULONGLONG CSeams::GetTickCount()
{
    return State().tickCount ? State().tickCount() : ::GetTickCount64();
}

void CSeams::Sleep(DWORD milliseconds)
{
    if (State().sleeper)
        State().sleeper(milliseconds);
    else
        ::Sleep(milliseconds);
}

UINT_PTR CSeams::SetTimer(HWND window, UINT_PTR id, UINT elapseMs)
{
    return State().timerSetter ? State().timerSetter(window, id, elapseMs) : ::SetTimer(window, id, elapseMs, nullptr);
}

BOOL CSeams::KillTimer(HWND window, UINT_PTR id)
{
    return State().timerKiller ? State().timerKiller(window, id) : ::KillTimer(window, id);
}

bool CSeams::AnswerModal(const char* caption, const char* text, UINT style, int& answer)
{
    // `answer` is left untouched when there is no responder.
    if (!State().responder)
        return false;
    answer = State().responder(caption ? caption : "", text ? text : "", style);
    return true;
}

CString CSeams::ExecutablePath()
{
    CString path;
    DWORD capacity = MAX_PATH;
    for (;;) {
        DWORD length = GetModuleFileNameA(nullptr, path.GetBuffer(capacity), capacity);
        // A truncated path returns the full capacity, so only a smaller length proves that it
        // fitted; otherwise 260 grows to 520 and so on.
        if (length < capacity) {
            path.ReleaseBuffer(length);
            return path;
        }
        capacity *= 2;
    }
}

CString CSeams::ProgramFolder()
{
    if (!State().programFolder.IsEmpty())
        return State().programFolder;
    CString path = ExecutablePath();
    // The added 1 keeps the backslash: "C:\App\Tool.exe" gives "C:\App\".
    return path.Left(path.ReverseFind('\\') + 1);
}

CString CSeams::ProfilePath()
{
    if (!State().profilePath.IsEmpty())
        return State().profilePath;
    CString path = ExecutablePath();
    CString name = path.Mid(path.ReverseFind('\\') + 1);
    // The dot is sought in the file name alone, so one in a folder name does no harm;
    // "Tool.v2.exe" gives "Tool.v2".
    int dot = name.ReverseFind('.');
    if (dot >= 0)
        name = name.Left(dot);
    // Uses ProgramFolder, so a replaced folder moves the profile too.
    return ProgramFolder() + name + ".INI";
}

void CSeams::SetClock(Clock clock) { State().clock = std::move(clock); }
void CSeams::SetTickCount(TickCount tickCount) { State().tickCount = std::move(tickCount); }
void CSeams::SetSleeper(Sleeper sleeper) { State().sleeper = std::move(sleeper); }
void CSeams::SetTimerService(TimerSetter setter, TimerKiller killer)
{
    State().timerSetter = std::move(setter);
    State().timerKiller = std::move(killer);
}

void CSeams::SetResponder(Responder responder) { State().responder = std::move(responder); }

void CSeams::SetProgramFolder(const CString& folder)
{
    State().programFolder = folder;
    // Callers append file names directly, so the backslash is added if missing; an empty folder
    // stays empty and restores the real one.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '\\')
        State().programFolder += '\\';
}

void CSeams::SetProfilePath(const CString& path) { State().profilePath = path; }

void CSeams::Reset()
{
    State() = SeamState{};
}
