/*
 * Carries a setup from the first timer tick to the quit message. StartSetupOnTimer sends a web
 * stub to the download and any other to ExtractAndRunSetup, which picks a work folder with enough
 * room, unpacks and hands the entry to RunEngine. RunEngine shares a token with the engine through
 * the command line, a global atom and a window class name, and uses the last two to tell when and
 * how the run ended. Dialog texts come mainly from the running stub's package, and the main window
 * is reached through MainWindow(). Work folders are removed only after the engine has finished.
 */
#include "SetupRun.h"

#include <cstdio>
#include <vector>

#include "DebugChannel.h"
#include "Extraction.h"
#include "GdiHandles.h"
#include "MsgBox.h"
#include "Placeholders.h"
#include "WebStub.h"
#include "StubFiles.h"
#include "StubPaths.h"
#include "StubProcesses.h"
#include "StubSettings.h"
#include "StubState.h"
#include "StubSystem.h"
#include "StubText.h"

// Both prefixes are joined with the run's token, so two runs with different tokens do not mistake
// each other's atom or dialog.
const char kEngineAtomPrefix[] = "AutoUpdateAtomTokenByBrimsel";
const char kEngineDialogClassPrefix[] = ".SDialog_Class_Name.";

namespace {

// A window does not own the font set with WM_SETFONT, so the font is kept here while the label
// uses it.
GdiObject<HFONT> g_labelFont;

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

void RemoveLinkWhenAsked(bool asked, const std::string& link)
{
    if (asked && !link.empty() && FileExists(link))
        DeleteFileA(link.c_str());
}

void RunEngine(const std::string& work, const UnpackResult& unpacked, const std::string& arguments, bool foreground)
{
    const std::string token = EngineToken();
    std::string command = BuildEngineCommand(work, unpacked.entryToRun, arguments, token, ExePath(),
                                             RunningPackage().IsAgent());
    // The link paths are read before the engine starts, so the clean-up below works with the
    // values from before the run.
    const OriginalSettings original(OriginalFilePath());
    const std::string startUpLink = original.StartUpLink();
    const std::string updateLink = original.CheckforNewUpdateLink();
    // The span switches may stand among the stub's own arguments and are not passed on.
    command = RemoveSwitch(command, "/SpanCdLvl=");
    command = RemoveSwitch(command, "/SpanDiskFName1=");
    DebugLine(" ==== WinExec(Engine.exe) >>" + command + "<<");
    const std::string atomName = kEngineAtomPrefix + token;
    // The atom must exist before the engine starts, because its absence afterwards is read as the
    // sign of completion.
    GlobalAddAtomA(atomName.c_str());
    HANDLE process = StartProgram(command, foreground ? SW_SHOW : SW_HIDE);
    ShowWindow(MainWindow().window, SW_HIDE);
    DelayPumping(1000);
    WaitForExit(process);
    DWORD exitCode = 0;
    // If the program did not start or its code cannot be read, the earlier exit code stays in
    // place.
    if (process && GetExitCodeProcess(process, &exitCode))
        SetLastExitCode(exitCode);
    // The end of the process alone does not count as the end of the setup; a dialog window with
    // this token must be gone too.
    WaitWhileWindowExists(kEngineDialogClassPrefix + token, "");
    DelayPumping(1000);
    ATOM atom = GlobalFindAtomA(atomName.c_str());
    // Atom gone: the engine has signalled completion, and the shortcuts may be removed if the
    // settings ask for it. Atom still there, as after a failed start: the links stay, and the atom
    // is deleted here because global atoms outlive the process that added them.
    if (atom == 0) {
        const InfoSettings info(InfoFilePath());
        RemoveLinkWhenAsked(info.RemoveStartUpShortcut(), startUpLink);
        RemoveLinkWhenAsked(info.RemoveCheckForNewUpdateShortcut(), updateLink);
    } else {
        GlobalDeleteAtom(atom);
    }
    if (process)
        CloseHandle(process);
}

// The web stub's own agent copy: the running file cut at its package end, marked as an agent.
void WriteWebStubAgentCopy(const std::string& target)
{
    std::string image = ReadFileSlice(ExePath(), 0, 0);
    const uint64_t end = PackageEndOfBuffer(image);
    // An end of 0 means none is recorded. Extra bytes behind the package are cut off first, so
    // that the trailer closes the image before the next step counts back from its end.
    if (end > 0 && end < image.size() && image.size() - end < 10000)
        image.resize(static_cast<size_t>(end));
    if (image.size() > 5)
        image[image.size() - 5] = 1;
    DeleteFileA(target.c_str());
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    DWORD dosDateTime = 0;
    if (GetFileAttributesExA(ExePath().c_str(), GetFileExInfoStandard, &attributes)) {
        FILETIME local;
        WORD date = 0, time = 0;
        FileTimeToLocalFileTime(&attributes.ftLastWriteTime, &local);
        FileTimeToDosDateTime(&local, &date, &time);
        // The copy is given the stub's own write time in DOS form, date in the high word and time
        // in the low; 0 is passed if the attributes cannot be read.
        dosDateTime = (static_cast<DWORD>(date) << 16) | time;
    }
    WriteFileChunked(target, image, dosDateTime, false);
}

}  // namespace

std::string FormatMegabytes(double bytes)
{
    const double megabytes = bytes <= 0 ? 0 : bytes / 1048576.0;
    // Smaller sizes get more decimals: 15728640 bytes give "15.0", exactly 10 MB gives "10.00" and
    // 524288 bytes give "0.500". Zero or less gives "0.000".
    const int decimals = megabytes > 10 ? 1 : megabytes >= 1 ? 2 : 3;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, megabytes);
    // Some locales print a decimal comma; the text uses a point in either case.
    return ReplaceChar(text, ',', '.');
}

std::string RemoveSwitch(const std::string& command, const std::string& switchText)
{
    const size_t at = command.find(switchText);
    if (at == std::string::npos)
        return command;
    // The value is taken to run up to the next "/": "E.exe /SpanCdLvl=2 /S" becomes "E.exe /S".
    // With no further "/" the rest of the command goes. The search is case-sensitive and removes
    // one occurrence.
    const size_t next = command.find('/', at + 1);
    return command.substr(0, at) + (next == std::string::npos ? std::string() : command.substr(next));
}

std::string BuildEngineCommand(const std::string& work, const std::string& entryToRun, const std::string& arguments,
                               const std::string& token, const std::string& originExe, bool isAgent)
{
    // The entry "Setup.exe* /S" splits at the star into the program name and its own arguments.
    // With the argument "/hide" and token 77 the command ends in Setup.exe" /hide /S /TH_ID=77,
    // followed by the origin switch.
    const std::string name = Trim(TextBefore(entryToRun, "*", entryToRun));
    std::string allArguments = arguments;
    if (entryToRun.find('*') != std::string::npos) {
        const std::string own = Trim(TextAfter(entryToRun, "*"));
        if (!own.empty())
            allArguments = Trim(allArguments + " " + own);
    }
    // The program path is quoted: a work folder under a profile with a blank must not run "C:\Users\John.exe".
    std::string command = Quoted(SetTrailingBackslash(work, false) + "\\" + name);
    if (!Trim(allArguments).empty())
        command += " " + Trim(allArguments);
    command += " /TH_ID=" + token;
    // Tested on the joined command, so an origin given by the caller or by the entry itself wins
    // over this stub's path.
    if (command.find("/OriginExe=") == std::string::npos)
        command += " /OriginExe=" + Quoted(originExe);
    if (isAgent)
        command += " /AutoUpdateProg";
    return command;
}

bool CheckTempSpace(const std::string& work, const TGFileInfo& package)
{
    // Free space must exceed the need; an exact match fails, in line with ">=" in
    // SpaceCheckPrompt.
    return package.SpaceNeeded(work) < DiskFreeBytes(work) && FolderExists(work);
}

bool SpaceCheckPrompt(const std::string& work, const TGFileInfo& package)
{
    const std::string drive = UpperCase(work.substr(0, 1)) + ":";
    const double needed = package.SpaceNeeded(work);
    const double available = DiskFreeBytes(work);
    std::string text;
    // The shortage text replaces the plain note. With neither, the run goes on without a question;
    // otherwise the user's answer decides, even when space is short.
    if (package.TempDriveNote())
        text = package.Text("s2");
    if (needed >= available)
        text = package.Text("s3");
    if (text.empty())
        return true;
    text += package.Text("s4") + package.Text("s5") + package.Text("s6");
    text = ReplaceText(text, "<DRIVE>", drive, false);
    text = ReplaceText(text, "<SPACE_REQ>", FormatMegabytes(needed), false);
    text = ReplaceText(text, "<SPACE_AVAIL>", FormatMegabytes(available), false);
    return ConfirmBox(0, text, package.Text("Confirm"), package.Text("BtnText"), package.FontCharset(), 0);
}

void SetStatusLabel(const std::string& text, const std::string& face, int charset, int pointSize)
{
    HWND label = MainWindow().label;
    if (!label)
        return;
    const bool rightToLeft = charset == HEBREW_CHARSET || charset == ARABIC_CHARSET;
    SetWindowLongPtrA(label, GWL_EXSTYLE, rightToLeft ? WS_EX_RTLREADING : 0);
    // This replaces the whole style, so the child and visible bits must be given again.
    SetWindowLongPtrA(label, GWL_STYLE, WS_CHILD | WS_VISIBLE | (rightToLeft ? SS_RIGHT : 0));
    // A negative height asks for the character height rather than the cell height, which is how
    // point sizes are meant.
    g_labelFont = GdiObject<HFONT>(CreateFontA(-PointsToPixels(pointSize), 0, 0, 0, 0, FALSE, FALSE, FALSE,
                                               static_cast<BYTE>(charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                               DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str()));
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(g_labelFont.Get()), TRUE);
    SendMessageA(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Returns the process handle, which the caller must close, or null if the start failed. The
// program name is taken from the command line, so a path with blanks must arrive quoted.
HANDLE StartProgram(const std::string& command, int show)
{
    std::vector<char> buffer(command.begin(), command.end());
    buffer.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        DebugLine(" ==== CreateProcess failed: " + LastErrorText());
        return nullptr;
    }
    CloseHandle(info.hThread);
    return info.hProcess;
}

// Polls twice a second with no time limit. A null process returns after a single delay.
void WaitForExit(HANDLE process)
{
    DWORD code = STILL_ACTIVE;
    do {
        DelayPumping(500);
    } while (process && GetExitCodeProcess(process, &code) && code == STILL_ACTIVE);
}

bool ExtractAndRunSetup(std::string work, const std::string& package, const std::string& agentName,
                        const std::string& arguments, bool foreground)
{
    // `info` describes the package to unpack, which may be another volume, while the texts come
    // from the running stub.
    const TGFileInfo info(package);
    const TGFileInfo& texts = RunningPackage();
    if (info.ShowActivityBar())
        ShowWindow(MainWindow().activity, SW_SHOW);
    SetStatusLabel(texts.Text("s1"), texts.FontName(), texts.FontCharset(), texts.FontSize());
    // If no better drive is found, the run keeps the given folder; only a foreground run then asks
    // the user.
    if (!CheckTempSpace(work, info) && FindBestTempDrive())
        work = GetAltWorkFolder();
    DebugLine(std::string("========= ForegroundOp=") + BoolToText(foreground) + " ==========");
    bool go = true;
    bool ran = false;
    if (foreground)
        go = SpaceCheckPrompt(work, info);
    if (go) {
        UnpackRequest request;
        request.package = package;
        request.destination = work;
        request.agentName = agentName;
        request.diskPrompt = texts.Text("s8");
        request.diskCaption = texts.Text("Attention");
        request.buttons = texts.Text("BtnText");
        request.charset = texts.FontCharset();
        request.forcePrompt = ForcePrompt();
        if (foreground)
            ShowWindow(MainWindow().window, SW_SHOW);
        DelayPumping(1000);
        const UnpackResult unpacked = UnpackFiles(request);
        DelayPumping(1000);
        // A sound package without an entry to run starts nothing and shows no error, but the
        // result is still false.
        if (!unpacked.entryToRun.empty() && unpacked.verdict) {
            RunEngine(work, unpacked, arguments, foreground);
            ran = true;
        }
        if (!unpacked.verdict)
            ErrorBox(0, texts.Text("s7"), texts.Text("Error"), texts.Text("BtnText"), texts.FontCharset());
    }
    // Reached on every path, including a refused prompt, so a folder opened on another drive does
    // not stay behind.
    DeleteAltWorkFolder();
    return ran;
}

void StartSetupOnTimer(HWND window)
{
    // Stopped first, so that a further tick during the long waits below cannot start a second run.
    KillTimer(window, 1);
    const TGFileInfo& package = RunningPackage();
    const std::string agentName = package.WriteAgentCopy() ? package.AgentFileName() : std::string();
    if (package.IsWebStub()) {
        if (!agentName.empty())
            WriteWebStubAgentCopy(SetTrailingBackslash(GetWorkFolder(), true) + agentName);
        const std::string beside = ExeFolder(false);
        // A setup file lying beside the stub takes the place of the download, unless the package
        // insists on downloading.
        const bool useBeside = !package.AlwaysDownload() && FileExists(ExeFolder(true) + package.SetupFileName());
        DownloadAndRunSetup(GetWorkFolder(), useBeside ? beside : package.SetupUrl(), package.SetupFileName());
        ReleaseWorkFolder();
        DeleteFolderTree(GetWorkFolder(), true);
        PostQuitMessage(0);
        return;
    }
    const std::string spanVolume = GetSwitchValue("/SpanDiskFName1=");
    // For a span volume the package is read from the file named by the switch, otherwise from the
    // stub itself.
    const std::string path = spanVolume.empty() || spanVolume == "TRUE" ? ExePath() : spanVolume;
    const bool hidden = HasSwitch("/hide") || package.RunHidden();
    ExtractAndRunSetup(GetWorkFolder(), path, agentName, CommandLineArgs(), !hidden);
    ReleaseWorkFolder();
    DeleteFolderTree(GetWorkFolder(), true);
    // Quitting is requested last, once the work folder has been released and its tree deleted.
    PostQuitMessage(0);
}
