#pragma once
// The auto-update agent. On each tick of the main window's timer it decides whether a check is due
// (interval from the ".original" file, 5 s in the registry's test mode), fetches the update description
// (the ".info" file) from a folder or over HTTP, and when GetOkToPerformAU allows it either shows the
// inform window or downloads the new package, shuts the product down, runs the setup and restarts the
// product and itself. Downloaded descriptions are outside input: the program they name to shut down and
// restart must lie inside the product's own folders, and a new package runs only when its SHA-256
// equals the one the description carries ("SHA256OfUpdateFile") and its token matches.
#include <windows.h>

#include <cstdint>
#include <string>

struct AgentRuntime {
    int stopCountdown = -1;  // ticks until the agent quits; 0 = at the next tick, -1 = never
    bool forceShot = false;
    int timerCount = -3;     // negative: ticks still to wait before the first check
    int forceMode = 0;       // 2 asked by a peer, 1 while that interactive check runs
    bool justDownloadInfoRequest = false;
    bool busy = false;
    bool testMode = false;
    std::string testUrl;
    ULONGLONG testModeReadAt = 0;
};
AgentRuntime& Agent();

enum UpdateFileKind { kFileInfo = 1, kFileUpdate = 2, kFileInform = 3 };

extern const char kAgentReasons[];
std::string AgentText(const std::string& key);
bool CheckTestMode(bool force);
int ShotTimeStatus();
bool IsValidForVersion(const std::string& validVersions, int64_t versionOriginal);
bool SizeWithinTolerance(int64_t expected, int64_t actual);
bool IsInsideInstallation(const std::string& program);
bool GetOkToPerformAU(bool infoDownloaded, int& code, std::string& reason);
bool DownloadFileAU(const std::string& base, const std::string& name, UpdateFileKind kind, std::string& errorText);
bool PerformAutoInform();
bool PerformAutoUpdate();
void ReStartAutoUpdateExe();
void JustDownloadInfoFile();
void PerformShot();
// One tick of the agent, from the main window's timer; a tick arriving while one runs does nothing.
void AgentCycle(HWND window);
