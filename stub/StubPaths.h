#pragma once
// Paths, special folders and the stub's command line. Switches are searched in the arguments without
// the stub's own path; the *In forms take the argument text, so callers and tests can hand one in.
#include <windows.h>

#include <string>

std::string SetTrailingBackslash(const std::string& path, bool add);
std::string CollapseBackslashes(const std::string& path, bool dropTrailing);

std::string ExePath();
std::string ExeFolder(bool backslash);
std::string WindowsFolder(bool backslash);
std::string SystemFolder(bool backslash);
std::string TempFolder(bool backslash);

// The command line without the program's own path (quoted or bare), trimmed.
std::string CommandLineArgsOf(const std::string& commandLine, const std::string& exePath);
std::string CommandLineArgs();
bool HasSwitchIn(const std::string& args, const std::string& switchText);
std::string GetSwitchValueIn(const std::string& args, const std::string& switchText);
bool HasSwitch(const std::string& switchText);
std::string GetSwitchValue(const std::string& switchText);
int64_t GetSwitchInt(const std::string& switchText, int64_t fallback);

bool ShellOpen(const std::string& file, const std::string& parameters, int showCommand);
// The address of a function of a library loaded on demand; null when either is missing. The library
// stays loaded for the process: the stub binds optional system functions this way.
FARPROC GetProcFromLibrary(const std::string& library, const std::string& function, HMODULE* module);

// True when byte `index` of `text` is the second byte of a double-byte character of the ANSI code page.
bool IsTrailByteAt(const std::string& text, size_t index);
