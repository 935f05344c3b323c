#pragma once
// Process-wide state of the running stub: its own package, its role flags, the main window with its
// controls, and AbortRequested. One of each per process; the stub runs on one thread.
#include <windows.h>

#include <string>

#include "StubSettings.h"
#include "TGFileInfo.h"

// The package of the running file, opened at start and freed before exit.
const TGFileInfo& RunningPackage();
void OpenRunningPackage(const std::string& path);
void CloseRunningPackage();
bool IsAgentPackage();

// Files beside the running stub that the auto-update scheme shares with the installation.
std::string OriginalFilePath();
std::string InfoFilePath();

struct MainWindowParts {
    HWND window = nullptr;
    HWND label = nullptr;
    HWND bar = nullptr;
    HWND activity = nullptr;
};
MainWindowParts& MainWindow();
std::string& MainWindowClass();

bool AbortRequested();
void SetAbortRequested(bool requested);

// "_" + the user-interface thread's id: names the atom and the dialog class shared with the engine.
std::string EngineToken();
