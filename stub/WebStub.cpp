/*
 * Obtains the setup named by the caller, checks it against the running package, and runs it. A
 * copy in the base folder is preferred; otherwise the file is downloaded into the temp folder. One
 * error string steers the whole run: each later step goes ahead only while it is empty, and
 * whatever it holds at the end decides the cleanup and the message box.
 */
#include "WebStub.h"

#include <windows.h>

#include "DebugChannel.h"
#include "FileDigest.h"
#include "HttpClient.h"
#include "MsgBox.h"
#include "SetupRun.h"
#include "StubFiles.h"
#include "StubPaths.h"
#include "StubReport.h"
#include "StubState.h"
#include "StubSystem.h"
#include "StubText.h"

std::string CheckDownloadedSetup(const std::string& setup, const std::string& location, bool downloaded)
{
    const TGFileInfo& running = RunningPackage();
    const TGFileInfo candidate(setup);
    const std::string digest = UpperCase(Trim(running.SetupSha256()));
    bool trusted = running.WebTokensMatch(candidate);
    // A downloaded setup must match the digest its web stub carries; a copy the user placed beside the
    // stub is checked the same way whenever the web stub carries one.
    if (trusted && (!digest.empty() || downloaded))
        trusted = !digest.empty() && UpperCase(FileSha256(setup)) == digest;
    if (trusted)
        return "";
    DebugLine(" Setup refused: token or SHA-256 mismatch for " + setup);
    return CheckErrorPage(setup, "", location, "Bad Secret Token!", false);
}

void DownloadAndRunSetup(const std::string& work, const std::string& base, const std::string& name)
{
    const TGFileInfo& package = RunningPackage();
    std::string error;
    bool downloaded = false;
    const std::string local = SetTrailingBackslash(base, true) + name;
    const bool hidden = HasSwitch("/hide") || package.RunHidden();
    // Setup is the file to check and run, location the place it came from; they differ only after
    // the download branch.
    std::string setup = local;
    std::string location = local;
    if (!FileExists(local)) {
        SetStatusLabel(package.Text("s10"), package.FontName(), package.FontCharset(), package.FontSize());
        if (package.ConfirmDownload() && !hidden) {
            int64_t size = 0;
            if (!TryParseInt64(package.SetupSize(), size))
                size = 0;
            const std::string text = ReplaceText(package.Text("s11"), "<SIZE>", FormatMegabytes(static_cast<double>(size)), false);
            // "!" marks a refusal by the user: it stops the remaining steps like an error, but the
            // last test shows no box for it.
            if (!ConfirmBox(0, text, package.Text("Confirm"), package.Text("BtnText"), package.FontCharset(), 0))
                error = "!";
        }
        std::string connectionError;
        if (error.empty() && !InetConnected(&connectionError))
            error = package.Text("s12") + (connectionError.empty() ? "" : "<P><P>" + connectionError);
        SetAbortRequested(false);
        setup = TempFolder(true) + name;
        location = base + "/" + name;
        if (error.empty() && HTTP_DownloadFile_Incremental(hidden ? nullptr : MainWindow().window, location, setup,
                                                           error, true, nullptr))
            downloaded = true;
        DelayPumping(300);
        ReportProgress(0, 0, 10, 0, 1, "");
        DelayPumping(700);
    }
    // If no local copy exists, the setup counts as downloaded even when the download call returned
    // false without an error text, so the digest stays mandatory.
    if (error.empty())
        error = CheckDownloadedSetup(setup, location, downloaded || !FileExists(local));
    if (error.empty())
        ExtractAndRunSetup(work, setup, "", CommandLineArgs(), !hidden);
    // A downloaded setup is removed after its run as well as after a failure. The second test also
    // clears the temp path when the download failed partway, while a copy in the base folder is
    // kept.
    if (downloaded || (!error.empty() && setup != local))
        DeleteFileA(setup.c_str());
    if (!error.empty() && error != "!")
        ErrorBox(0, error, package.Text("Error"), package.Text("BtnText"), package.FontCharset());
}
