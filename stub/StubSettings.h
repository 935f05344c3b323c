#pragma once
// The stub's settings and well-known places: the work folder, the alternative temporary drive, the two
// INI files of the auto-update scheme (the ".original" file an installation leaves beside the agent
// and the ".info" file the agent downloads), the registry values, and the agent's eight overrides.
// INI values are read afresh at every request, so a file rewritten meanwhile is seen at once.
#include <windows.h>

#include <cstdint>
#include <string>

// "SETUP_" + the time-of-day word of the file's local DOS time stamp.
std::string WorkFolderNameFor(const std::string& exePath);
// The work folder under the temporary folder, fixed for the process; the first request deletes a
// folder of that name and creates it afresh, open to the user, Administrators and SYSTEM only.
std::string GetWorkFolder();
bool WorkFolderCreated();
// While a stub runs, a lock file it holds open beside its work folder ("SETUP_<n>.lock") keeps other
// stubs from deleting the folder; a stub that finds the folder in use takes "SETUP_<n>_<process id>"
// instead. Released before the folder goes.
void ReleaseWorkFolder();
// Creates `folder` (which must not exist) with an access list for the user, Administrators and SYSTEM.
bool CreatePrivateFolder(const std::string& folder);

bool FindBestTempDrive();
std::string GetAltWorkFolder();
void DeleteAltWorkFolder();

// Seconds since 30 December 1899 00:00 of the local clock, and a value's readable twin.
int64_t NowInSeconds();
std::string SecondsText(int64_t seconds);

class OriginalSettings {
public:
    explicit OriginalSettings(std::string path) : m_path(std::move(path)) {}
    const std::string& Path() const { return m_path; }

    int64_t ProbeSecondsInterval() const { return Int("OriginalSetup", "ProbeSecondsInterval", 0); }
    int64_t ProbeSecondsLast() const { return Int("OriginalSetup", "ProbeSecondsLast", 0); }
    int64_t ReAskSecondsInterval() const { return Int("OriginalSetup", "ReAskSecondsInterval", 0); }
    int64_t ReAskSecondsLast() const { return Int("OriginalSetup", "ReAskSecondsLast", 0); }
    int64_t VersionOriginal() const { return Int("OriginalSetup", "VersionOriginal", 0); }
    int64_t Stamp() const { return Int("OriginalSetup", "Stamp", 0); }
    std::string ProgramName() const { return Text("OriginalSetup", "ProgramName", ""); }
    std::string TargetDir() const { return Text("Directories", "TargetDir", ""); }
    std::string SharedDir() const { return Text("Directories", "SharedDir", ""); }
    std::string AuxiliaryDir() const { return Text("Directories", "AuxiliaryDir", ""); }
    std::string StartUpLink() const { return Text("UnInstall", "StartUpLink", ""); }
    std::string CheckforNewUpdateLink() const { return Text("UnInstall", "CheckforNewUpdateLink", ""); }
    std::string MsgBoxButtons() const;
    std::string MsgBoxError() const { return Text("MsgBox", "Error", "Error"); }
    std::string MsgBoxConfirm() const { return Text("MsgBox", "Confirm", "Confirm"); }
    std::string MsgBoxAttention() const { return Text("MsgBox", "Attention", "Attention"); }
    int64_t MsgBoxCharSet() const { return Int("MsgBox", "CharSet", 0); }
    std::string MsgBoxFontName() const { return Text("MsgBox", "FontName", "Tahoma"); }
    int64_t MsgBoxFontSize() const { return Int("MsgBox", "FontSize", 8); }
    std::string AgentText(const std::string& key, const std::string& fallback) const
    {
        return Text("AutoUpdate", key, fallback);
    }

    void SetProbeSecondsInterval(int64_t value) const;
    void SetProbeSecondsLast(int64_t value) const;
    void SetReAskSecondsInterval(int64_t value) const;
    void SetReAskSecondsLast(int64_t value) const;
    void SetVersionOriginal(int64_t value) const;
    void SetStamp(int64_t value) const;

private:
    int64_t Int(const char* section, const char* key, int64_t fallback) const;
    std::string Text(const char* section, const std::string& key, const std::string& fallback) const;

    std::string m_path;
};

// The agent's overrides: 255 lets the .info file decide; any other value decides (1 true, else false).
enum AgentOverride {
    kOverrideAskBeforeProbe,
    kOverrideConfirmDownload,
    kOverrideConfirmInstall,
    kOverrideBackgroundUpdate,
    kOverrideInformFinish,
    kOverrideRestartProcess,
    kOverrideConfirmDownloadForce,
    kOverrideConfirmInstallForce,
    kOverrideCount
};
uint8_t AgentOverrides(int index);
void SetAgentOverride(int index, uint8_t value);
void ResetAgentOverrides();
std::string PackOverrides();
void ParseOverrides(const std::string& list);

enum AgentStateValue { kAgentIdle, kAgentProbing, kAgentDownloading, kAgentUpdating };
int AgentState();
void SetAgentState(int state);
bool ProbingEnabled();
void SetProbingEnabled(bool enabled);

class InfoSettings {
public:
    explicit InfoSettings(std::string path) : m_path(std::move(path)) {}
    const std::string& Path() const { return m_path; }

    std::string DownloadUrlUpdate() const { return Text("NewSetup", "DownloadURL_UPDATE"); }
    std::string NameOfUpdateFile() const { return Text("NewSetup", "NameOfUpdateFile"); }
    int64_t SizeOfUpdateFile() const { return Int("NewSetup", "SizeOfUpdateFile", 0); }
    bool AskBeforeProbe() const { return AgentOverrides(kOverrideAskBeforeProbe) == 1; }
    bool RequestConfirmationBeforeDownload() const;
    bool RequestConfirmationBeforeInstall() const;
    bool BackgroundUpdate() const;
    bool InformFinish() const;
    bool RestartProcess() const;
    bool RequestConfirmationBeforeDownloadForce() const;
    bool RequestConfirmationBeforeInstallForce() const;
    std::string ShutDownMethod() const { return Text("NewSetup", "ShutDownMethod"); }
    std::string RunningProcess() const { return Text("NewSetup", "RunningProcess"); }
    std::string ProgramName() const { return Text("NewSetup", "ProgramName"); }
    int64_t VersionNew() const { return Int("NewSetup", "VersionNew", 0); }
    int64_t Stamp() const { return Int("NewSetup", "Stamp", 0); }
    std::string ValidVersions() const { return Text("NewSetup", "ValidVersions"); }
    bool RemoveStartUpShortcut() const { return Text("NewSetup", "RemoveStartUpShortcut") == "1"; }
    bool RemoveCheckForNewUpdateShortcut() const
    {
        return Text("NewSetup", "RemoveCheckForNewUpdateShortcut") == "1";
    }
    bool AutoInform() const { return Int("General", "AutoInform", 0) == 1; }
    std::string DownloadUrlInform() const { return Text("AutoInform", "DownloadURL_INFORM"); }
    std::string NameOfInformFile() const { return Text("AutoInform", "NameOfInformFile"); }
    int64_t SizeOfInformFile() const { return Int("AutoInform", "SizeOfInformFile", 0); }
    int64_t AutoInformW() const { return Int("AutoInform", "AutoInformW", 360); }
    int64_t AutoInformH() const { return Int("AutoInform", "AutoInformH", 360); }

private:
    bool Flag(const char* key, int overrideIndex) const;
    int64_t Int(const char* section, const char* key, int64_t fallback) const;
    std::string Text(const char* section, const char* key) const;

    std::string m_path;
};

extern const char kBrimselKey[];
bool ForcePrompt();
std::string TestMode();
std::string TestModeURL();
