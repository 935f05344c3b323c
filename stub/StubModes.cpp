/*
 * Carries one run of the stub from start to exit. StubMain opens the running package first,
 * because the role tests read it, then DoRunStubWin picks a role and either runs StubWinMain or
 * starts a renamed copy. No role is stored: each test works it out again from the package, the
 * exe's file name or the switches. A copy learns its task from its arguments or from messages
 * posted to its main window.
 */
#include "StubModes.h"

#include <windows.h>

#include "AgentLog.h"
#include "AutoUpdateAgent.h"
#include "DebugChannel.h"
#include "StubFiles.h"
#include "StubMainWindow.h"
#include "StubPaths.h"
#include "StubProcesses.h"
#include "StubSettings.h"
#include "StubState.h"
#include "StubSystem.h"
#include "StubText.h"

namespace {

std::string FileNamePart(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

std::string AgentName()
{
    return Trim(RunningPackage().AgentFileName());
}

void StartHidden(const std::string& commandLine)
{
    WinExec(commandLine.c_str(), SW_HIDE);
}

// Checks before it waits, so a program that is already running costs no delay. The time limit
// passes without a sign to the caller, who must cope with a program that is still absent.
void WaitUntilRunning(const std::string& program, DWORD limitMs)
{
    const ULONGLONG end = GetTickCount64() + limitMs;
    while (!IsProgramRunning(program) && GetTickCount64() < end)
        DelayPumping(200);
}

}  // namespace

// Prefixes the running exe's own name: C:\App\Upd.exe gives C:\App\X_Upd.exe. Called inside the
// working copy it would give X_X_Upd.exe, so it is meant for the plain exe.
std::string XAgentPath()
{
    return ExeFolder(true) + "X_" + FileNamePart(ExePath());
}

bool IsPlainAgentExe()
{
    return IsAgentPackage() && !AgentName().empty() && SameTextTrim(FileNamePart(ExePath()), AgentName());
}

// Without the test for an empty agent name, a file called just "X_" would pass as the working
// copy.
bool IsXAgentExe()
{
    return IsAgentPackage() && !AgentName().empty() && SameTextTrim(FileNamePart(ExePath()), "X_" + AgentName());
}

bool IsXAgentRunning()
{
    return IsAgentPackage() && !AgentName().empty() && IsProgramRunning(ExeFolder(true) + "X_" + AgentName());
}

// A missing switch counts as level 1, so an ordinary start of a span-CD package makes the copy.
// The /SpanCdLvl=2 that StartSpanCdCopy adds keeps that copy from copying itself again.
bool IsSpanCdLevel1()
{
    const int64_t level = GetSwitchInt("/SpanCdLvl=", 1);
    return RunningPackage().SpanCd() && level == 1;
}

bool IsSpanCdLevel2()
{
    return GetSwitchInt("/SpanCdLvl=", 1) == 2;
}

// Does nothing while the working copy runs, unless /_ZZ=99 asks for a start all the same.
void CreateAndRun_X_Exe()
{
    const std::string zz = GetSwitchValue("/_ZZ=");
    DebugLine(" CreateAndRun_X_Exe-1 " + zz);
    if (!IsAgentPackage() || (IsXAgentRunning() && zz != "99"))
        return;
    if (SameTextTrim(FileNamePart(ExePath()), AgentName())) {
        const int64_t wait = GetSwitchInt("/WAIT=", 0);
        AgentLog("Wait " + std::to_string(wait) + " SEC");
        // The switch counts seconds: /WAIT=5 pauses for 5000 ms before the file is copied.
        if (wait > 0)
            DelayPumping(static_cast<DWORD>(wait * 1000));
        const std::string copy = XAgentPath();
        // FALSE lets CopyFileA overwrite a copy left by an earlier run.
        CopyFileA(ExePath().c_str(), copy.c_str(), FALSE);
        AgentLog("Create X_ File ");
        std::string arguments;
        const std::string transient = GetSwitchValue("/TRANSIENT=");
        // The switches are renamed on the way: /DELAY=5 reaches the copy as /SleepX=5, and
        // /TRANSIENT= as /TRANSIENTx=. As the searched text includes the "=", the two TRANSIENT
        // forms are not mistaken for each other.
        if (!transient.empty())
            arguments += " /TRANSIENTx=" + transient;
        const std::string delay = GetSwitchValue("/DELAY=");
        if (!delay.empty())
            arguments += " /SleepX=" + delay;
        AgentLog("WinExec: " + copy + arguments);
        // The copy's path is quoted: under "Program Files" an unquoted path could run "C:\Program.exe".
        StartHidden(Quoted(copy) + arguments);
    }
    // HandleParamOK may post to the copy next, so its process gets up to three seconds to appear.
    // Without arguments there is nothing to deliver and no wait.
    if (!CommandLineArgs().empty())
        WaitUntilRunning(XAgentPath(), 3000);
}

void HandleParamOK(bool wasRunning)
{
    const std::string target = XAgentPath();
    const bool targetExists = FileExists(target);
    // The fallback of -1 stands for "not given", so /STOP=0 still posts a shutdown, with 0 as its
    // parameter. /TEST= below follows the same rule.
    const int64_t stop = GetSwitchInt("/STOP=", -1);
    if (stop >= 0 && targetExists) {
        PostToProgramWindow(target, true, wm_ShutDown, static_cast<WPARAM>(stop), 0);
        AgentLog("PostProcessMessage(wm_ShutDown) to: " + target);
    }
    if (HasSwitch("/WM_MSG=") && targetExists) {
        const std::string value = GetSwitchValue("/WM_MSG=");
        // "/WM_MSG=7:12" posts 7 and 12; without a colon the second number is 0. A part that is
        // not a number also becomes 0.
        int64_t a = 0, b = 0;
        if (!TryParseInt64(TextBefore(value, ":", value), a))
            a = 0;
        if (!TryParseInt64(TextAfter(value, ":"), b) || value.find(':') == std::string::npos)
            b = 0;
        PostToProgramWindow(target, true, wm_LocalMsg, static_cast<WPARAM>(a), static_cast<LPARAM>(b));
        AgentLog("PostProcessMessage(wm_LocalMsg) to: " + target + " - " + value);
    }
    const int64_t test = GetSwitchInt("/TEST=", -1);
    if (test >= 0 && targetExists) {
        PostToProgramWindow(target, true, wm_AgentMsg, 31, static_cast<LPARAM>(test));
        AgentLog("PostProcessMessage(wm_AgentMsg) to: " + target + " - AU_PerformUpdateCycle (" +
                 std::to_string(test) + ")");
        // A copy that was started just for this test is told to shut down again; one that was
        // already running stays. /TEST=0 leaves both running.
        if (!wasRunning && test > 0)
            PostToProgramWindow(target, true, wm_ShutDown, 2, 0);
    }
    if (HasSwitch("/TRANSIENTx="))
        ParseOverrides(GetSwitchValue("/TRANSIENTx="));
}

// For D:\Setup.exe the copy is Y_Setup.exe in the work folder. It receives D:\Setup.exe.001 and
// D:\Setup.exe as arguments, since its own path no longer leads to the original.
void StartSpanCdCopy()
{
    const std::string copy = SetTrailingBackslash(GetWorkFolder(), true) + "Y_" + FileNamePart(ExePath());
    CopyFileA(ExePath().c_str(), copy.c_str(), FALSE);
    const std::string arguments = Trim(CommandLineArgs() + " /SpanCdLvl=2 /SpanDiskFName1=\"" + ExePath() +
                                       ".001\" /OriginExe=\"" + ExePath() + "\"");
    ReleaseWorkFolder();
    StartHidden(Quoted(copy) + " " + arguments);
}

void DoRunStubWin()
{
    AgentLog("DoRunStubWin() --- Start");
    if (IsAgentPackage())
        MainWindowClass() = ".AutoUpdate." + FileNameWithoutExt(ExePath(), true);
    else
        MainWindowClass() = ExePath();
    // Must be read before CreateAndRun_X_Exe, or HandleParamOK could not tell an older copy from
    // one started in this run.
    const bool wasRunning = IsXAgentRunning();
    AgentLog("X_ExeIsRunning=" + BoolToText(wasRunning));
    AgentLog("ThisIs_Plain_AutoUpdate_Exe=" + BoolToText(IsPlainAgentExe()));
    AgentLog("ThisIs_X_AutoUpdate_Exe=" + BoolToText(IsXAgentExe()));
    // An existing window of this class means another instance is active, so no role is started.
    // Upd.exe and X_Upd.exe have different classes, which is why the plain exe finds its copy
    // through IsXAgentRunning instead.
    if (!FindWindowA(MainWindowClass().c_str(), nullptr)) {
        if (IsPlainAgentExe()) {
            CreateAndRun_X_Exe();
        } else if (IsXAgentExe()) {
            // The working copy reads the registry's test mode afresh before its first tick.
            AgentLog("CheckTestMode");
            CheckTestMode(true);
            AgentLog("WinMain");
            StubWinMain();
            AgentLog("DeleteMySelf");
            DeleteMySelf(false, TempFolder(false));
        } else if (IsSpanCdLevel1()) {
            StartSpanCdCopy();
        } else {
            StubWinMain();
            if (IsSpanCdLevel2())
                DeleteMySelf(true, TempFolder(false));
        }
    }
    // Stands outside the window test, so a plain agent still passes on its switches when no role
    // was started.
    if (IsPlainAgentExe())
        HandleParamOK(wasRunning);
    AgentLog("DoRunStubWin() --- End");
}

void StubMain()
{
    DebugLine(" ==== STUB START ====> " + std::to_string(GetCurrentProcessId()) + " " + GetCommandLineA());
    OpenRunningPackage(ExePath());
    // The log flag is stored in the package, so this has to follow the opening and come before the
    // first AgentLog call.
    SetAgentLogOn(IsAgentPackage() && RunningPackage().AgentLogFlag());
    if (IsXAgentExe())
        SetAgentLogPrefix(" X ");
    AgentLog("");
    AgentLog("");
    AgentLog("=== START === " + ExePath());
    AgentLog(std::string("CommandLine=") + GetCommandLineA());
    DebugLine(" ==== ThisIs_AutoUpdateProg=" + BoolToText(IsAgentPackage()));
    DoRunStubWin();
    // The role tests read the running package, so none of them may be called after this line.
    CloseRunningPackage();
    DebugLine(" ==== STUB END ====> ");
    AgentLog("=== EXIT === " + ExePath());
    AgentLog("");
}
