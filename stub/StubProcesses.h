#pragma once
// Finding, waiting for and shutting down another running program by the path of its executable.
// A program text is a full path or a bare file name (quotes and surrounding spaces are ignored); when
// several processes run it, the one the system lists last is taken.
#include <windows.h>

#include <string>

// A process runs `program` when its full path equals it, its file name equals it (unless only full
// paths count), or the short (8.3) forms of both paths are equal; compared trimmed, ignoring case.
bool ProcessMatchesProgram(const std::string& processPath, const std::string& processName,
                           const std::string& program, bool fullPathsOnly);
// Process id of the program's process, 0 when none runs it.
DWORD FindProgramProcess(const std::string& program, bool fullPathsOnly);
bool IsProgramRunning(const std::string& program);
// Returns when no process runs the program any more; there is no time limit.
void WaitForProgramEnd(const std::string& program);

HWND RootOwner(HWND window);
HWND FindProcessMainWindow(const std::string& program, bool fullPathsOnly);
bool PostToProgramWindow(const std::string& program, bool fullPathsOnly, UINT message, WPARAM wParam,
                         LPARAM lParam);
bool CloseProgram(const std::string& program, bool fullPathsOnly);
bool QuitProgram(const std::string& program, bool fullPathsOnly);
bool TerminateProgram(const std::string& program, bool fullPathsOnly);
void WaitWhileWindowExists(const std::string& windowClass, const std::string& windowTitle);
