/*
 * Chooses and prepares the folders the stub works in, reads and writes the values of two INI files
 * and the registry, and holds the overrides and the state of the update agent for the process.
 * GetWorkFolder decides once, on first use, and keeps its answer; the alternative folder needs
 * FindBestTempDrive to succeed before GetAltWorkFolder has a base to build on. InfoSettings asks
 * AgentOverrides before it reads its file, while both settings classes hold just a path. Shared
 * values lie in plain file-wide variables without a lock, so the calls belong on one thread.
 */
#include "StubSettings.h"

#include <sddl.h>

#include <cstdio>

#include "FileHandle.h"
#include "MsgBox.h"
#include "StubFiles.h"
#include "StubPaths.h"
#include "StubRegistry.h"
#include "StubText.h"

const char kBrimselKey[] = "HKEY_CURRENT_USER\\Software\\Corvadel\\Brimsel";

namespace {

std::string g_workFolder;
bool g_workFolderCreated = false;
FileHandle g_workFolderLock;
std::string g_altBase;
// Set once the drives were searched, since an empty g_altBase alone cannot tell a failed search
// from one not yet made.
bool g_altBaseSearched = false;
std::string g_altWorkFolder;
uint8_t g_overrides[kOverrideCount] = {255, 255, 255, 255, 255, 255, 255, 255};
int g_agentState = kAgentIdle;
bool g_probingEnabled = true;

const int64_t kTicksPerSecond = 10000000;

int64_t FileTimeTicks(const SYSTEMTIME& when)
{
    FILETIME ticks{};
    SystemTimeToFileTime(&when, &ticks);
    return (static_cast<int64_t>(ticks.dwHighDateTime) << 32) | ticks.dwLowDateTime;
}

int64_t EpochTicks()
{
    SYSTEMTIME epoch{};
    epoch.wYear = 1899;
    epoch.wMonth = 12;
    epoch.wDay = 30;
    return FileTimeTicks(epoch);
}

std::string CurrentUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return "";
    char buffer[256] = {};
    DWORD size = sizeof buffer;
    std::string text;
    // The 256 bytes hold the TOKEN_USER and the SID behind it; a failed step leaves the text
    // empty, and CreatePrivateFolder then leaves out the user's entry.
    if (GetTokenInformation(token, TokenUser, buffer, size, &size)) {
        char* sid = nullptr;
        if (ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
            text = sid;
            LocalFree(sid);
        }
    }
    CloseHandle(token);
    return text;
}

std::string RandomFolderSuffix()
{
    return RandomNumberText(100000, 10000);
}

bool IsFixedDrive(char letter)
{
    return GetDriveTypeA((std::string(1, letter) + ":\\").c_str()) == DRIVE_FIXED;
}

bool CreateFolderTree(const std::string& folder)
{
    const std::string path = SetTrailingBackslash(folder, false);
    if (FolderExists(path))
        return true;
    // Parents come first, because CreateDirectoryA makes one level: C:\TEMP\TEMP12345 has its last
    // backslash at offset 7, so C:\TEMP is made before it. There the backslash lies at 2, which
    // ends the recursion at the drive.
    size_t slash = path.find_last_of('\\');
    if (slash != std::string::npos && slash > 2)
        CreateFolderTree(path.substr(0, slash));
    return CreateDirectoryA(path.c_str(), nullptr) || FolderExists(path);
}

}  // namespace

std::string WorkFolderNameFor(const std::string& exePath)
{
    WORD date = 0;
    WORD time = 0;
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (GetFileAttributesExA(exePath.c_str(), GetFileExInfoStandard, &attributes)) {
        FILETIME local;
        FileTimeToLocalFileTime(&attributes.ftLastWriteTime, &local);
        FileTimeToDosDateTime(&local, &date, &time);
    }
    // The DOS time word packs hours, minutes and two-second steps: 10:30:00 gives 10 * 2048 + 30 *
    // 32 = 21440 and so SETUP_21440. An unreadable file leaves 0. The date is not part of the
    // name.
    return "SETUP_" + std::to_string(time);
}

bool CreatePrivateFolder(const std::string& folder)
{
    const std::string user = CurrentUserSid();
    // P shuts out entries inherited from the parent; OICI passes these on to files and subfolders
    // made inside later.
    std::string sddl = "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
    if (!user.empty())
        sddl += "(A;OICI;FA;;;" + user + ")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return CreateDirectoryA(folder.c_str(), nullptr) != FALSE;
    SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
    BOOL created = CreateDirectoryA(folder.c_str(), &security);
    LocalFree(descriptor);
    return created != FALSE;
}

// The lock lies beside the work folder, not in it: every name inside belongs to the package's entries.
static bool LockWorkFolder(const std::string& folder)
{
    // Share mode 0 makes a second open fail while this handle lives, and delete-on-close removes
    // the file even when the process dies.
    g_workFolderLock = FileHandle(CreateFileA((folder + ".lock").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                              FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return g_workFolderLock.IsOpen();
}

std::string GetWorkFolder()
{
    if (g_workFolder.empty()) {
        const std::string own = TempFolder(true) + WorkFolderNameFor(ExePath());
        const std::string other = own + "_" + std::to_string(GetCurrentProcessId());
        // If the lock cannot be had, the process id makes a name of its own, such as
        // SETUP_21440_4312.
        g_workFolder = LockWorkFolder(own) ? own : other;
        // A folder left by an earlier run (or planted) is removed: the work folder is always made fresh.
        DeleteFolderTree(g_workFolder, true);
        // Still there after the deletion: CreatePrivateFolder would fail on it, because
        // CreateDirectoryA refuses an existing folder, so the name with the process id takes over.
        if (g_workFolder == own && FolderExists(own))
            g_workFolder = other;
        if (g_workFolder == other) {
            LockWorkFolder(other);
            DeleteFolderTree(other, true);
        }
        g_workFolderCreated = CreatePrivateFolder(g_workFolder);
    }
    return g_workFolder;
}

void ReleaseWorkFolder()
{
    g_workFolderLock.Close();
}

bool WorkFolderCreated()
{
    return g_workFolderCreated;
}

// Tries the fixed drives from C to E by writing a small file into a trial folder and keeps the one
// with the most free bytes; on a tie the earlier letter stays. The answer is true just when that
// drive differs from the one of the ordinary temporary folder. Later calls repeat the first answer
// without touching the disks.
bool FindBestTempDrive()
{
    if (g_altBaseSearched)
        return !g_altBase.empty();
    g_altBaseSearched = true;
    char best = 0;
    double bestFree = 0;
    for (char letter = 'C'; letter <= 'E'; ++letter) {
        if (!IsFixedDrive(letter))
            continue;
        // An existing TEMP is not used itself but gets a numbered subfolder, since the candidate
        // is deleted whole after the test.
        std::string candidate = std::string(1, letter) + ":\\TEMP";
        if (FolderExists(candidate))
            candidate += "\\TEMP" + RandomFolderSuffix();
        CreateFolderTree(candidate);
        const std::string probe = candidate + "\\~aa.tmp";
        WriteFileChunked(probe, "aa", 0, false);
        if (FileExists(probe)) {
            double free = DiskFreeBytes(candidate);
            if (free > bestFree) {
                bestFree = free;
                best = letter;
            }
        }
        DeleteFolderTree(candidate, true);
    }
    const std::string temp = TempFolder(false);
    if (best == 0 || temp.empty() || UpperCase(temp.substr(0, 1))[0] == best)
        return false;
    // GetAltWorkFolder appends an underscore and a number, so drive D gives D:\TEMP_54321, or
    // D:\TEMP\TEMP_54321 where TEMP exists.
    g_altBase = std::string(1, best) + ":\\TEMP";
    if (FolderExists(g_altBase))
        g_altBase += "\\TEMP";
    return true;
}

std::string GetAltWorkFolder()
{
    if (g_altWorkFolder.empty() && !g_altBase.empty()) {
        g_altWorkFolder = g_altBase + "_" + RandomFolderSuffix();
        DeleteFolderTree(g_altWorkFolder, true);
        size_t slash = g_altWorkFolder.find_last_of('\\');
        CreateFolderTree(g_altWorkFolder.substr(0, slash));
        CreatePrivateFolder(g_altWorkFolder);
    }
    return g_altWorkFolder;
}

void DeleteAltWorkFolder()
{
    // The name stays set, so GetAltWorkFolder goes on returning it without making the folder
    // again.
    if (!g_altWorkFolder.empty())
        DeleteFolderTree(g_altWorkFolder, true);
}

int64_t NowInSeconds()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    const int64_t ticks = FileTimeTicks(now) - EpochTicks();
    // Half a second is added before the division to round to the nearest second. Midnight at the
    // start of 1 January 1900 gives 2 * 86400 = 172800.
    return (ticks + kTicksPerSecond / 2) / kTicksPerSecond;
}

std::string SecondsText(int64_t seconds)
{
    const int64_t ticks = EpochTicks() + seconds * kTicksPerSecond;
    // FILETIME lists its low half first. 0 seconds comes out as the epoch itself, 30-DEC-1899 at
    // midnight.
    FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME when{};
    FileTimeToSystemTime(&time, &when);
    return DateTimeText({when.wYear, when.wMonth, when.wDay, when.wHour, when.wMinute, when.wSecond});
}

std::string OriginalSettings::MsgBoxButtons() const
{
    return Text("MsgBox", "BtnText", kDefaultButtonList);
}

int64_t OriginalSettings::Int(const char* section, const char* key, int64_t fallback) const
{
    return ReadIniInt64(m_path, section, key, fallback);
}

std::string OriginalSettings::Text(const char* section, const std::string& key, const std::string& fallback) const
{
    return ReadIniString(m_path, section, key, fallback);
}

void OriginalSettings::SetProbeSecondsInterval(int64_t value) const
{
    WriteIniInt64(m_path, "OriginalSetup", "ProbeSecondsInterval", value);
}

void OriginalSettings::SetProbeSecondsLast(int64_t value) const
{
    WriteIniInt64(m_path, "OriginalSetup", "ProbeSecondsLast", value);
    // The key with the double underscore is for human readers; ProbeSecondsLast reads the number
    // back and ignores it.
    WriteIniString(m_path, "OriginalSetup", "__ProbeSecondsLast", SecondsText(value));
}

void OriginalSettings::SetReAskSecondsInterval(int64_t value) const
{
    WriteIniInt64(m_path, "OriginalSetup", "ReAskSecondsInterval", value);
}

void OriginalSettings::SetReAskSecondsLast(int64_t value) const
{
    WriteIniInt64(m_path, "OriginalSetup", "ReAskSecondsLast", value);
    WriteIniString(m_path, "OriginalSetup", "__ReAskSecondsLast", SecondsText(value));
}

void OriginalSettings::SetVersionOriginal(int64_t value) const
{
    WriteIniInt64(m_path, "OriginalSetup", "VersionOriginal", value);
}

void OriginalSettings::SetStamp(int64_t value) const
{
    WriteIniInt64(m_path, "OriginalSetup", "Stamp", value);
}

uint8_t AgentOverrides(int index)
{
    // An index out of range reads as undecided rather than failing.
    return index >= 0 && index < kOverrideCount ? g_overrides[index] : 255;
}

void SetAgentOverride(int index, uint8_t value)
{
    if (index >= 0 && index < kOverrideCount)
        g_overrides[index] = value;
}

void ResetAgentOverrides()
{
    for (uint8_t& value : g_overrides)
        value = 255;
}

std::string PackOverrides()
{
    std::string list = "|";
    for (uint8_t value : g_overrides)
        list += std::to_string(value) + "|";
    return list;
}

void ParseOverrides(const std::string& list)
{
    for (int i = 0; i < kOverrideCount; ++i) {
        int64_t value = 0;
        // A missing, empty or non-numeric item keeps the present override: |1||0| sets items 0 and
        // 2 and leaves the other six.
        if (TryParseInt64(GetListItem(list, i, ""), value))
            g_overrides[i] = static_cast<uint8_t>(value);
    }
}

int AgentState()
{
    return g_agentState;
}

void SetAgentState(int state)
{
    g_agentState = state;
}

bool ProbingEnabled()
{
    return g_probingEnabled;
}

void SetProbingEnabled(bool enabled)
{
    g_probingEnabled = enabled;
}

bool InfoSettings::Flag(const char* key, int overrideIndex) const
{
    // An override of 0 wins even over a 1 in the file. In the file just the text 1 counts as yes;
    // a missing key or the word true is no.
    const uint8_t decided = AgentOverrides(overrideIndex);
    if (decided != 255)
        return decided == 1;
    return ReadIniString(m_path, "NewSetup", key, "0") == "1";
}

bool InfoSettings::RequestConfirmationBeforeDownload() const
{
    return Flag("RequestConfirmationBeforeDownload", kOverrideConfirmDownload);
}

bool InfoSettings::RequestConfirmationBeforeInstall() const
{
    return Flag("RequestConfirmationBeforeInstall", kOverrideConfirmInstall);
}

bool InfoSettings::BackgroundUpdate() const
{
    return Flag("BackgroundUpdate", kOverrideBackgroundUpdate);
}

bool InfoSettings::InformFinish() const
{
    return Flag("InformFinish", kOverrideInformFinish);
}

bool InfoSettings::RestartProcess() const
{
    return Flag("RestartProcess", kOverrideRestartProcess);
}

bool InfoSettings::RequestConfirmationBeforeDownloadForce() const
{
    return Flag("RequestConfirmationBeforeDownloadForce", kOverrideConfirmDownloadForce);
}

bool InfoSettings::RequestConfirmationBeforeInstallForce() const
{
    return Flag("RequestConfirmationBeforeInstallForce", kOverrideConfirmInstallForce);
}

int64_t InfoSettings::Int(const char* section, const char* key, int64_t fallback) const
{
    return ReadIniInt64(m_path, section, key, fallback);
}

std::string InfoSettings::Text(const char* section, const char* key) const
{
    return ReadIniString(m_path, section, key, "");
}

bool ForcePrompt()
{
    return ReadRegistryString(std::string(kBrimselKey) + "\\SpanDisk", "ForcePrompt", "0") == "1";
}

std::string TestMode()
{
    return ReadRegistryString(std::string(kBrimselKey) + "\\AutoUpdate", "TestMode", "");
}

std::string TestModeURL()
{
    return ReadRegistryString(std::string(kBrimselKey) + "\\AutoUpdate", "TestModeURL", "");
}
