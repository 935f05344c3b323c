#pragma once
// The points where tests replace the outside world: the wall clock, the tick count, sleeping, the
// answer to a modal question, the program folder and the profile path. Programs never set them; each
// has the real behaviour until a test installs its own, and Reset() puts every one back.
//
// How it works: each seam is a std::function held by this class. Code above the framework asks the
// seam (CSeams::Now(), CSeams::Sleep(ms) ...) instead of calling the CRT or Win32 directly.
#include "CString.h"

#include <ctime>
#include <functional>

class CSeams {
public:
    using Clock = std::function<time_t()>;
    using TickCount = std::function<ULONGLONG()>;
    using Sleeper = std::function<void(DWORD milliseconds)>;
    // Window timers: (window, id, period ms) -> the timer id or 0, and (window, id) -> success.
    using TimerSetter = std::function<UINT_PTR(HWND window, UINT_PTR id, UINT elapseMs)>;
    using TimerKiller = std::function<BOOL(HWND window, UINT_PTR id)>;
    // Answers a modal question in place of the user: (caption, text, style) -> the button id
    // (IDOK, IDCANCEL, IDYES ...) the dialog would have ended with.
    using Responder = std::function<int(const char* caption, const char* text, UINT style)>;

    static time_t Now();
    static ULONGLONG GetTickCount();
    static void Sleep(DWORD milliseconds);
    static UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs);
    static BOOL KillTimer(HWND window, UINT_PTR id);
    // True when a responder answered; `answer` then holds its button id. False means "show the real
    // dialog".
    static bool AnswerModal(const char* caption, const char* text, UINT style, int& answer);
    // The folder of the running executable with a trailing backslash, unless a test set another.
    static CString ProgramFolder();
    // The program's INI profile: "<program folder><executable name>.INI" unless set.
    static CString ProfilePath();

    static void SetClock(Clock clock);
    static void SetTickCount(TickCount tickCount);
    static void SetSleeper(Sleeper sleeper);
    static void SetTimerService(TimerSetter setter, TimerKiller killer);
    static void SetResponder(Responder responder);
    static void SetProgramFolder(const CString& folder);
    static void SetProfilePath(const CString& path);
    static void Reset();

    // The executable's full path (GetModuleFileName of the process).
    static CString ExecutablePath();
};
