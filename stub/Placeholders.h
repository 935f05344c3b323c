#pragma once
// Placeholders in the stub's texts and paths: names in angle brackets for dates, user and machine
// names, the setup engine's last exit code and Windows folders. A folder placeholder gets the caller's
// suffix ("\") only where text follows it directly, so "<InstallDir>file.txt" becomes a path while
// "<InstallDir> /S" and a list item "|<InstallDir>|" keep the bare folder.
#include <windows.h>

#include <string>

void SetInstallFolders(const std::string& application, const std::string& common, const std::string& auxiliary);
std::string OriginExePath();
std::string OriginFolder();
void SetLastExitCode(DWORD code);
DWORD LastExitCode();
std::string GetRunTimeDir(int slot);

std::string ReplacePlaceholder(const std::string& text, const std::string& placeholder, const std::string& value,
                               const std::string& suffix);
// "<Date=c>" with c one of "#01234567", filled from `when`; any other form stays as it is.
std::string ExpandDatePlaceholder(const std::string& text, const SYSTEMTIME& when);
std::string ResolveDotDot(const std::string& text);
std::string ExpandPlaceholders(const std::string& text, const std::string& suffix, bool resolveDots,
                               bool directories, bool userValues);
