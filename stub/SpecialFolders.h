#pragma once
// Windows' special folders as the stub's placeholders need them, each from the shell first and then
// from fallbacks; a source that does not name an existing folder counts as missing. Results carry no
// trailing backslash unless `backslash` asks for one; empty when no source has the folder.
#include <string>

std::string ProfilesFolder(bool backslash);
std::string DocumentsAndSettingsFolder(bool backslash);
std::string UserFolder(bool backslash);
std::string AllUsersFolder(bool backslash);
std::string UserLocalAppDataFolder(bool backslash);
std::string UserAppDataFolder(bool backslash);
std::string AllUsersAppDataFolder(bool backslash);
std::string MyDocumentsFolder(bool backslash);
std::string AllUsersDocumentsFolder(bool backslash);
std::string UserStartMenuFolder(bool backslash);
std::string AllUsersStartMenuFolder(bool backslash);
std::string UserStartProgramMenuFolder(bool backslash);
std::string AllUsersStartProgramMenuFolder(bool backslash);
std::string UserDesktopFolder(bool backslash);
std::string AllUsersDesktopFolder(bool backslash);
std::string System16Folder(bool backslash);

// The shell's answers behind them (SHGetFolderPathA with creation, SHGetSpecialFolderPathA without).
std::string ShellFolderPath(int csidl);
std::string ShellSpecialFolderPath(int csidl);
