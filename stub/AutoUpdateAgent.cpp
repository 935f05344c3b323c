/*
 * Runs the update agent as a chain started by AgentCycle: ShotTimeStatus says whether a check is
 * due, PerformShot fetches the description through DownloadFileAU, GetOkToPerformAU grades it, and
 * PerformAutoInform or PerformAutoUpdate acts on it. The one AgentRuntime behind Agent() carries
 * counters, flags and the test-mode address between these steps. DownloadFileAU leaves its result
 * as a file in the stub's folder, where the later steps look for it by name. CheckTestMode has to
 * run before the steps that read the testMode field directly.
 */
#include "AutoUpdateAgent.h"

#include <algorithm>

#include "AgentLog.h"
#include "DebugChannel.h"
#include "FileDigest.h"
#include "HttpClient.h"
#include "InformWindow.h"
#include "MsgBox.h"
#include "PackageFormat.h"
#include "Placeholders.h"
#include "SetupRun.h"
#include "StubFiles.h"
#include "StubPaths.h"
#include "StubProcesses.h"
#include "StubRegistry.h"
#include "StubReport.h"
#include "StubSettings.h"
#include "StubState.h"
#include "StubSystem.h"
#include "StubText.h"

// The texts stand in the order of the codes 0 to 6 that GetOkToPerformAU can end with, so a test
// added there needs its text at the matching place here.
const char kAgentReasons[] =
    "|Error downloading .INFO file|Error reading .ORIGINAL file|Too early for retesting|New version is not higher "
    "then old version|\"Valid for version\" mismatch|Download file size error|OK|";

namespace {

const char kTestModeNote[] = "<P><P><T><B>PLEASE NOTE</B> - You are now running in <B>Test Mode</B>!";

OriginalSettings Original()
{
    return OriginalSettings(OriginalFilePath());
}

InfoSettings Info()
{
    return InfoSettings(InfoFilePath());
}

std::string FileNamePart(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Charset()
{
    return static_cast<int>(Original().MsgBoxCharSet());
}

void Error(INT_PTR mode, const std::string& text)
{
    ErrorBox(mode, text, Original().MsgBoxError(), Original().MsgBoxButtons(), Charset());
}

void Attention(INT_PTR mode, const std::string& text)
{
    AttentionBox(mode, text, Original().MsgBoxAttention(), Original().MsgBoxButtons(), Charset(), 0);
}

bool Confirm(INT_PTR mode, const std::string& text)
{
    return ConfirmBox(mode, text, Original().MsgBoxConfirm(), Original().MsgBoxButtons(), Charset(), 0);
}

bool IsFileLocation(const std::string& source)
{
    return (source.size() > 1 && source[1] == ':') || source.rfind("\\\\", 0) == 0;
}

void ShowDownloadLabel(UpdateFileKind kind)
{
    // Indexed by UpdateFileKind, whose values start at 1, hence the empty first entry.
    static const char* const keys[] = {"", "s31", "s32", "s33"};
    const OriginalSettings original = Original();
    SetStatusLabel(AgentText(keys[kind]), original.MsgBoxFontName(), static_cast<int>(original.MsgBoxCharSet()),
                   static_cast<int>(original.MsgBoxFontSize()));
}

bool ReAskTimeElapsed()
{
    const OriginalSettings original = Original();
    // An interval of 0 or less turns asking again off. With a last time of 1000 and an interval of
    // 60, the result becomes true at 1061, not at 1060.
    return original.ReAskSecondsInterval() > 0 &&
           original.ReAskSecondsLast() + original.ReAskSecondsInterval() < NowInSeconds();
}

bool CheckUpdateFileSize()
{
    const InfoSettings info = Info();
    int64_t expected = info.SizeOfUpdateFile();
    std::string name = info.NameOfUpdateFile();
    // An inform-only description is measured by its inform file, because that is the file
    // PerformAutoInform will fetch.
    if (info.AutoInform()) {
        name = info.NameOfInformFile();
        expected = info.SizeOfInformFile();
    }
    const std::string base = CheckTestMode(false) ? Agent().testUrl : info.DownloadUrlUpdate();
    name = FileNamePart(name);
    const std::string path = base + "\\" + name;
    // Stays -1 when the folder holds no such file and HTTP is ruled out by test mode or a missing
    // connection. An expected size of 5000 is then 5001 off and fails the check.
    int64_t actual = -1;
    if (FileExists(path))
        actual = FileSize64ByName(path);
    else if (!CheckTestMode(false) && InetConnected(nullptr))
        actual = HTTP_GetFileSize(base + "/" + name);
    if (SizeWithinTolerance(expected, actual))
        return true;
    AgentLog("  InfoSize=" + std::to_string(expected));
    AgentLog("  HttpSize=" + std::to_string(actual));
    AgentLog("  URL=" + path);
    return false;
}

// Compares the token carried by the downloaded file with the one of the running package. The two
// kinds store it differently, in the package's own data or in the inform text; a description file
// has no token check here and gives false.
bool CheckPackageToken(const std::string& file, UpdateFileKind kind)
{
    const std::string mine = RunningPackage().PackageToken(true);
    if (kind == kFileUpdate)
        return TGFileInfo(file).PackageToken(true) == mine;
    if (kind == kFileInform)
        return ParseInformText(ReadFileSlice(file, 0, 0)).token == mine;
    return false;
}

// The update package may run only when the description names its SHA-256 and the file has it.
bool UpdateDigestMatches(const std::string& package)
{
    const std::string expected = UpperCase(Trim(ReadIniString(InfoFilePath(), "NewSetup", "SHA256OfUpdateFile", "")));
    // A description without a digest is refused before the file is hashed. Both sides are put in
    // upper case, so the case of the hex digits does not matter.
    return !expected.empty() && UpperCase(FileSha256(package)) == expected;
}

// Asks the user before a check and sets status to 0 on a refusal, which makes AgentCycle skip
// PerformShot. Otherwise status keeps its value.
void ConfirmProbe(int& status)
{
    const bool testMode = CheckTestMode(true);
    const std::string base = testMode ? Agent().testUrl : RunningPackage().InfoUrl();
    std::string body = AgentText("s22");
    if (!(base.size() < 2 || base[1] == ':'))
        body += AgentText("s23");
    body += AgentText("s24");
    if (testMode)
        body += kTestModeNote;
    body = ReplaceText(body, "PROG_NAME", Original().ProgramName(), false);
    if (!Confirm(1, body))
        status = 0;
}

// Ends the program in the way the description names, then waits for its end. The message box
// variant repeats its message until the user has closed the program. A method that matches none of
// the names does nothing but wait, and "Don't Shut Down" returns at once.
void ShutDownProgram(const std::string& program, const std::string& method)
{
    if (method == "Issue a Message Box") {
        const std::string message = ReplaceText(AgentText("s15"), "PROG_NAME", FileNamePart(program), false);
        while (IsProgramRunning(program))
            Attention(0, message);
    } else if (method == "Using WM_CLOSE") {
        CloseProgram(program, true);
    } else if (method == "Using WM_QUIT") {
        QuitProgram(program, true);
    } else if (method == "Using Terminate Process") {
        TerminateProgram(program, true);
    }
    if (method != "Don't Shut Down")
        WaitForProgramEnd(program);
}

}  // namespace

AgentRuntime& Agent()
{
    static AgentRuntime agent;
    return agent;
}

// Looks a text up in the ".original" settings, handing over a built-in English default for the few
// keys listed here. For other keys the default is an empty string.
std::string AgentText(const std::string& key)
{
    static const struct {
        const char* key;
        const char* text;
    } defaults[] = {{"s3", "File Download Aborted!"}, {"s4", "File not Found!"}, {"s5", "Unable to Download File!"},
                    {"s31", "Downloading INFO File..."}, {"s32", "Downloading UPDATE File..."},
                    {"s33", "Downloading INFORM File..."}, {"s34", "New Version"}, {"s35", "Download"}};
    std::string fallback;
    for (const auto& entry : defaults) {
        if (key == entry.key)
            fallback = entry.text;
    }
    return Original().AgentText(key, fallback);
}

bool CheckTestMode(bool force)
{
    AgentRuntime& agent = Agent();
    const ULONGLONG now = GetTickCount64();
    if (force || agent.testModeReadAt == 0 || now - agent.testModeReadAt > 30000) {
        // The flag and the address are refreshed together, so code that reads the fields directly
        // gets a matching pair.
        agent.testMode = TestMode() == "1";
        agent.testUrl = TestModeURL();
    }
    agent.testModeReadAt = now;
    return agent.testMode;
}

// Gives 0 for not due, 1 for due and 2 for due with a stored interval of 0, which AgentCycle takes
// as the sign to switch probing off. With a last check at 1000 and an interval of 3600 the check
// is due from 4600 on, in test mode from 1005.
int ShotTimeStatus()
{
    AgentRuntime& agent = Agent();
    int status = 0;
    if (ProbingEnabled() || agent.forceShot) {
        const OriginalSettings original = Original();
        const int64_t stored = original.ProbeSecondsInterval();
        const int64_t interval = agent.testMode ? 5 : stored;
        if (NowInSeconds() >= original.ProbeSecondsLast() + interval)
            status = 1;
        if (stored == 0 && status == 1)
            status = 2;
        // A stored interval of -1 means no timed checks, and it holds in test mode too because the
        // stored value is tested, not the shortened one.
        if (stored == -1)
            status = 0;
    }
    // A forced shot overrides the results above, including the -1 case, and is used up by this one
    // call.
    if (agent.forceShot)
        status = 1;
    agent.forceShot = false;
    return status;
}

bool IsValidForVersion(const std::string& validVersions, int64_t versionOriginal)
{
    // The added commas make whole entries match: version 1 is not found in "10,12", since
    // ",10,12," does not contain ",1,". An empty list accepts every version.
    return Trim(validVersions).empty() ||
           ("," + validVersions + ",").find("," + std::to_string(versionOriginal) + ",") != std::string::npos;
}

bool SizeWithinTolerance(int64_t expected, int64_t actual)
{
    // The limit itself is outside: a difference of 99 bytes passes and 100 does not.
    return (expected > actual ? expected - actual : actual - expected) < 100;
}

bool IsInsideInstallation(const std::string& program)
{
    const OriginalSettings original = Original();
    char full[MAX_PATH * 2] = {};
    // The path is made absolute first, so that ".." cannot mislead the comparison:
    // "C:\Prod\..\x.exe" becomes "C:\x.exe", which does not lie under "C:\Prod\".
    if (Trim(program).empty() || !GetFullPathNameA(Unquote(program).c_str(), sizeof full, full, nullptr))
        return false;
    for (const std::string& folder : {original.TargetDir(), original.SharedDir(), original.AuxiliaryDir()}) {
        const std::string root = SetTrailingBackslash(Trim(folder), true);
        // The closing backslash keeps "C:\Prod" from matching "C:\Prod2\x.exe". Roots of three
        // characters or fewer, such as "C:\" or an unset folder, are left out, as a bare drive
        // would admit everything on it.
        if (root.size() > 3 && StartsWithText(root, full, true))
            return true;
    }
    return false;
}

// Climbs one code per passed test and stops at the first that fails, so the final code names the
// failure and only 6 means go. The size test comes last because it may need the network.
bool GetOkToPerformAU(bool infoDownloaded, int& code, std::string& reason)
{
    const OriginalSettings original = Original();
    const InfoSettings info = Info();
    code = 0;
    if (infoDownloaded) {
        code = 1;
        if (original.VersionOriginal() > 0) {
            code = 2;
            // A description already handled, known by its stamp, passes again only after the
            // ask-again interval or in an interactive check.
            if (info.Stamp() != original.Stamp() || ReAskTimeElapsed() || Agent().forceMode == 1) {
                code = 3;
                if (original.VersionOriginal() < info.VersionNew()) {
                    code = 4;
                    if (IsValidForVersion(info.ValidVersions(), original.VersionOriginal())) {
                        code = 5;
                        if (CheckUpdateFileSize())
                            code = 6;
                    }
                }
            }
        }
    }
    reason = GetListItem(kAgentReasons, code, "");
    DebugLine(" GetOkToPerformAU=" + std::to_string(code));
    AgentLog("GetOkToPerformAU = " + std::to_string(code) + " - " + reason);
    return code == 6;
}

bool DownloadFileAU(const std::string& baseIn, const std::string& nameIn, UpdateFileKind kind, std::string& errorText)
{
    AgentRuntime& agent = Agent();
    errorText.clear();
    // Only the last part of the name is used, so a folder inside a name from the description
    // cannot move the target out of the stub's folder.
    const std::string name = FileNamePart(nameIn);
    const std::string base = agent.testMode ? agent.testUrl : baseIn;
    std::string source = base + "\\" + name;
    const bool exists = FileExists(source);
    DebugLine(" DownloadFileAU: " + BoolToText(exists) + " " + source);
    AgentLog("TestMode=" + BoolToText(agent.testMode));
    AgentLog("Download START: " + source);
    const bool confirmDownload = Info().RequestConfirmationBeforeDownload();
    const bool show = kind == kFileUpdate && confirmDownload && agent.forceMode != 1;
    if (show)
        ShowWindow(MainWindow().window, SW_SHOW);
    ShowDownloadLabel(kind);
    // A description gets no target: it is held in memory and written to disk only after
    // CheckErrorPage has raised no objection, so an error page does not replace the previous
    // description.
    const std::string target = kind == kFileInfo ? std::string() : ExeFolder(true) + name;
    std::string content;
    if (exists) {
        content = ReadFileSlice(source, 0, 0);
        if (kind != kFileInfo && !content.empty()) {
            WriteFileChunked(target, content, 0, false);
            // A copy is quick: the shown window's bar still runs, so the user sees the step.
            if (show) {
                ReportProgress(0, 0, 10, 0, 1, "");
                for (int step = 0; step < 10; ++step) {
                    DelayPumping(300);
                    ReportProgress(1, 0, 0, 0, 0, "");
                }
                ReportProgress(0, 0, 10, 0, 1, "");
            }
        }
    } else if (!agent.testMode && InetConnected(nullptr)) {
        DelayPumping(500);
        source = base + "/" + name;
        SetAbortRequested(false);
        HTTP_DownloadFile_Incremental(agent.forceMode == 1 ? MainWindow().window : nullptr, source, target, errorText,
                                      true, kind == kFileInfo ? &content : nullptr);
        if (kind != kFileInfo && errorText.empty())
            content = ReadFileSlice(target, 0, 0);
        DelayPumping(500);
    }
    if (show)
        ShowWindow(MainWindow().window, SW_HIDE);
    AgentLog("Download END:   " + source);
    if (kind == kFileInfo) {
        if (errorText.empty() && !content.empty())
            errorText = CheckErrorPage("", content, source, "", false);
        bool ok = false;
        if (errorText.empty() && !content.empty())
            ok = WriteFileChunked(ExeFolder(true) + name, content, 0, false);
        // An error text starting with '3' is not passed on to the caller. The result is still
        // false, because the write above was skipped while the text was set.
        if (!errorText.empty() && errorText[0] == '3')
            errorText.clear();
        return ok;
    }
    if (errorText.empty()) {
        if (!content.empty() && CheckPackageToken(target, kind))
            return true;
        // The message is built before the deletion because CheckErrorPage is given the target's
        // path. Empty content ends up here as well as a wrong token.
        const std::string message = CheckErrorPage(target, "", source, "Bad Secret Token!", false);
        DeleteFileA(target.c_str());
        AgentLog("ERROR: " + message);
        Error(0, message);
        return false;
    }
    // A failed transfer is shown to the user only when the description asks for confirmation
    // before downloads; otherwise the caller just gets false.
    if (source.size() > 2 && confirmDownload) {
        std::string message;
        if (errorText == "Download Aborted")
            message = AgentText("s3");
        else if (IsFileLocation(source))
            message = AgentText("s4") + "<P><P>" + source;
        else
            message = AgentText("s5") + "<P><P>" + source;
        AgentLog("ATTENTION: " + message);
        Attention(0, message);
    }
    return false;
}

bool PerformAutoInform()
{
    AgentLog("PerformAutoInform() - START ");
    const InfoSettings info = Info();
    bool shown = false;
    if (!info.DownloadUrlUpdate().empty() && !info.NameOfInformFile().empty()) {
        SetAgentState(kAgentDownloading);
        NotifyPeer(41, 1);
        std::string error;
        const bool ok = DownloadFileAU(info.DownloadUrlUpdate(), info.NameOfInformFile(), kFileInform, error);
        NotifyPeer(41, 2);
        if (ok) {
            const OriginalSettings original = Original();
            const InformText inform = ParseInformText(ReadFileSlice(ExeFolder(true) + FileNamePart(info.NameOfInformFile()), 0, 0));
            shown = ShowInformWindow(MainWindow().window, AgentText("s34"), AgentText("s35"), inform.body,
                                     info.DownloadUrlInform(), static_cast<int>(info.AutoInformW()),
                                     static_cast<int>(info.AutoInformH()), false, original.MsgBoxFontName(),
                                     static_cast<int>(original.MsgBoxFontSize()), Charset());
            // With the new version recorded, the same description no longer counts as higher, and
            // GetOkToPerformAU stops at code 3 for it.
            if (shown)
                original.SetVersionOriginal(info.VersionNew());
        }
    }
    AgentLog("PerformAutoInform() - END " + BoolToText(shown));
    return shown;
}

// Goes through consent, download, digest check, second consent, shutdown, setup and restart. The
// flag ok carries a refusal or failure forward, so the later steps are skipped; true is returned
// only when the setup run reports success.
bool PerformAutoUpdate()
{
    AgentLog("PerformAutoUpdate() - START");
    const InfoSettings info = Info();
    const OriginalSettings original = Original();
    AgentRuntime& agent = Agent();
    bool done = false;
    const std::string base = info.DownloadUrlUpdate();
    const std::string name = FileNamePart(info.NameOfUpdateFile());
    if (!base.empty() && !name.empty()) {
        const bool confirmInstall = info.RequestConfirmationBeforeInstall();
        const bool downloadNotice = info.RequestConfirmationBeforeDownloadForce();
        std::string text = AgentText("s11") + (downloadNotice ? AgentText(confirmInstall ? "s19" : "s18")
                                                              : AgentText(confirmInstall ? "s13" : "s12"));
        text = ReplaceText(text, "PROG_NAME", info.ProgramName(), false);
        bool go = true;
        if (info.RequestConfirmationBeforeDownload() && agent.forceMode != 1) {
            // The forced variant only informs the user, so go stays true; the other one lets the
            // user refuse.
            if (downloadNotice)
                Attention(2, text);
            else
                go = Confirm(0, text);
        }
        DelayPumping(500);
        bool ok = false;
        if (go) {
            SetAgentState(kAgentDownloading);
            NotifyPeer(41, 1);
            std::string error;
            ok = DownloadFileAU(base, name, kFileUpdate, error);
            NotifyPeer(41, 2);
        }
        const std::string package = ExeFolder(true) + name;
        // This must stay ahead of the shutdown and the setup run: a package that fails it is
        // deleted, and the running product is left untouched.
        if (ok && !UpdateDigestMatches(package)) {
            AgentLog("ERROR: the update's SHA-256 differs from the description: refused");
            DeleteFileA(package.c_str());
            Error(0, "Bad Secret Token!");
            ok = false;
        }
        const std::string installText =
            ReplaceText(AgentText(info.RequestConfirmationBeforeInstallForce() ? "s20" : "s14"), "PROG_NAME",
                        info.ProgramName(), false);
        if (ok && confirmInstall && agent.forceMode != 1) {
            if (info.RequestConfirmationBeforeInstallForce())
                Attention(2, installText);
            else
                ok = Confirm(0, installText);
        }
        DelayPumping(100);
        if (ok) {
            SetInstallFolders(original.TargetDir(), original.SharedDir(), original.AuxiliaryDir());
            std::string program = ExpandPlaceholders(info.RunningProcess(), "\\", true, true, true);
            // A refused program is blanked, so it is neither shut down nor started later, while
            // the update itself still goes on.
            if (!program.empty() && !IsInsideInstallation(program)) {
                AgentLog("RunningProcess refused, outside the installation: " + program);
                program.clear();
            }
            // Has to be taken before the shutdown: the restart below is meant only for a program
            // that was running then and has ended since.
            const bool wasRunning = !program.empty() && IsProgramRunning(program);
            AgentLog("Shut Down Process() - START  (" + program + ")  Method: " + info.ShutDownMethod());
            if (!program.empty())
                ShutDownProgram(program, info.ShutDownMethod());
            AgentLog("Shut Down Process() - END");
            const bool restart = info.RestartProcess() && wasRunning && !IsProgramRunning(program);
            const std::string extra = "/OriginalInfoFile=\"" + InfoFilePath() + "\"";
            SetAgentState(kAgentUpdating);
            NotifyPeer(42, 1);
            done = ExtractAndRunSetup(GetWorkFolder(), package, RunningPackage().AgentFileName(), extra,
                                            !info.BackgroundUpdate());
            ReleaseWorkFolder();
            DeleteFolderTree(GetWorkFolder(), true);
            NotifyPeer(42, 2);
            if (done)
                original.SetVersionOriginal(info.VersionNew());
            DeleteFileA(package.c_str());
            const std::string message = ReplaceText(AgentText("s16"), "PROG_NAME", info.ProgramName(), false);
            // Stays true when no closing message is due, so a silent update restarts the program
            // without asking.
            bool answer = true;
            if (done && (info.InformFinish() || agent.forceMode == 1)) {
                if (restart)
                    answer = Confirm(1, message + AgentText("s17"));
                else
                    Attention(1, message);
            }
            if (restart && answer)
                CloseHandle(StartProgram("\"" + program + "\"", SW_SHOW));
        }
    }
    AgentLog(std::string("PerformAutoUpdate() - END    Result=") + BoolToText(done));
    return done;
}

void ReStartAutoUpdateExe()
{
    AgentLog(".. ReStartAutoUpdateExe() - Start");
    // Nothing is started while a stop countdown is still above 0, as the agent is then about to
    // quit anyway.
    if (Agent().stopCountdown <= 0) {
        const std::string command = "\"" + ExeFolder(true) + RunningPackage().AgentFileName() +
                                    "\" /_ZZ=99 /WAIT=10 /TRANSIENT=" + PackOverrides();
        AgentLog(".. WinExec - " + command);
        HANDLE process = StartProgram(command, SW_HIDE);
        if (process)
            CloseHandle(process);
        DelayPumping(1000);
        AgentLog(".. PostMessage(WM_DESTROY)");
        PostMessageA(MainWindow().window, WM_DESTROY, 0, 0);
    }
    AgentLog(".. ReStartAutoUpdateExe() - End");
}

void JustDownloadInfoFile()
{
    NotifyPeer(40, 1);
    std::string error;
    DownloadFileAU(RunningPackage().InfoUrl(), RunningPackage().InfoFileName(), kFileInfo, error);
    NotifyPeer(40, 2);
}

void PerformShot()
{
    AgentRuntime& agent = Agent();
    DebugLine(" Fire  " + DateTimeText(LocalNow()));
    CheckTestMode(true);
    SetAgentState(kAgentProbing);
    NotifyPeer(40, 1);
    std::string downloadError;
    const bool ok = DownloadFileAU(RunningPackage().InfoUrl(), RunningPackage().InfoFileName(), kFileInfo, downloadError);
    NotifyPeer(40, 2);
    const OriginalSettings original = Original();
    // Stored whether or not the download worked, so a failed check waits a full interval before
    // the next one.
    original.SetProbeSecondsLast(NowInSeconds());
    int code = 0;
    std::string reason;
    bool performed = false;
    DebugLine(" ==== PerformShot-1 ====");
    if (GetOkToPerformAU(ok, code, reason)) {
        // Both marks are set before the update is tried. An update the user declines, or one that
        // fails, is therefore not offered at each check, but again when the stamp changes or the
        // ask-again interval has passed.
        original.SetReAskSecondsLast(NowInSeconds());
        original.SetStamp(Info().Stamp());
        if (Info().AutoInform()) {
            performed = PerformAutoInform();
        } else {
            performed = PerformAutoUpdate();
            if (performed)
                ReStartAutoUpdateExe();
        }
    }
    DebugLine(" ==== PerformShot-2 ====");
    // An interactive check that led to nothing must still answer the user: first a missing
    // connection, then a download error, and otherwise the general notice, with the code and
    // reason added when the developer switch is on.
    if (agent.forceMode == 1) {
        DelayPumping(1000);
        ShowWindow(MainWindow().window, SW_HIDE);
        if (!performed) {
            std::string connectionError;
            const bool connected = InetConnected(&connectionError);
            DebugLine(" TestMode=" + BoolToText(agent.testMode) + " InternetConnected=" + BoolToText(connected));
            if (!agent.testMode && !connected)
                Error(0, connectionError.empty() ? AgentText("s2") : connectionError + "<P><P>" + AgentText("s2"));
            else if (!agent.testMode && !downloadError.empty())
                Error(0, downloadError);
            else
                Attention(1, AgentText("s21") + (DeveloperSwitch() ? "<P><P>(" + std::to_string(code) + " - " +
                                                                          reason + ")   "
                                                                    : std::string()));
        }
    }
}

void AgentCycle(HWND)
{
    AgentRuntime& agent = Agent();
    // Waits and message boxes inside a cycle can let further timer messages through, so this flag
    // keeps a second check from starting within the first.
    if (agent.busy)
        return;
    agent.busy = true;
    if (agent.justDownloadInfoRequest) {
        DebugLine("-------------- JustDownloadInfoFile ---------------");
        agent.justDownloadInfoRequest = false;
        JustDownloadInfoFile();
    } else {
        const OriginalSettings original = Original();
        SetMsgBoxFont(original.MsgBoxFontName(), static_cast<int>(original.MsgBoxFontSize()), Charset());
        SetAgentState(kAgentIdle);
        // A request moves from 2 to 1 when its cycle begins, and only 1 is cleared at the end. A
        // new request of 2 that arrives during the cycle thus survives for the next tick.
        if (agent.forceMode == 2)
            agent.forceMode = 1;
        // The increment below turns this into 1, so an interactive check skips the starting delay.
        // Without it, the count climbs from -3 and the first check comes on the fourth tick.
        if (agent.forceMode == 1)
            agent.timerCount = 0;
        if (agent.stopCountdown == 0)
            PostQuitMessage(0);
        // Going from 0 to -1 makes the quit message go out once: a countdown of 2 becomes 1, then
        // 0, and the third tick posts it.
        if (agent.stopCountdown >= 0)
            --agent.stopCountdown;
        ++agent.timerCount;
        DebugLine(" AutoUpdateTimerCount=" + std::to_string(agent.timerCount));
        if (agent.timerCount >= 1) {
            // ShotTimeStatus reads the testMode field directly to choose its interval, so the
            // field is brought up to date first.
            CheckTestMode(false);
            int status = ShotTimeStatus();
            DebugLine(" ShotTimeStatus=" + std::to_string(status));
            if (status == 2)
                SetProbingEnabled(false);
            if (status >= 1 && (agent.forceMode == 1 || AgentOverrides(kOverrideAskBeforeProbe) == 1))
                ConfirmProbe(status);
            // Tested again because ConfirmProbe may have set status to 0.
            if (status >= 1)
                PerformShot();
        }
        if (agent.forceMode == 1)
            agent.forceMode = 0;
    }
    SetAgentState(kAgentIdle);
    agent.busy = false;
}
