#pragma once
// The setup run of a plain stub: on the first timer tick it checks the temporary drive's space,
// extracts the package into the work folder, starts the setup engine (the entry marked "*") with a
// command line that names this stub, waits for the engine process and then for its dialog, tidies
// shortcuts when the engine signals completion (by deleting the shared atom), and cleans up.
#include <windows.h>

#include <string>

#include "TGFileInfo.h"

extern const char kEngineAtomPrefix[];
extern const char kEngineDialogClassPrefix[];

std::string FormatMegabytes(double bytes);
std::string RemoveSwitch(const std::string& command, const std::string& switchText);
// The engine's command line: the quoted program in the work folder, the stub's arguments, the entry's
// own arguments, then /TH_ID=, /OriginExe= (unless given) and /AutoUpdateProg for agents.
std::string BuildEngineCommand(const std::string& work, const std::string& entryToRun, const std::string& arguments,
                               const std::string& token, const std::string& originExe, bool isAgent);

bool CheckTempSpace(const std::string& work, const TGFileInfo& package);
bool SpaceCheckPrompt(const std::string& work, const TGFileInfo& package);
void SetStatusLabel(const std::string& text, const std::string& face, int charset, int pointSize);

HANDLE StartProgram(const std::string& command, int show);
void WaitForExit(HANDLE process);

// True when the engine was started from a sound package.
bool ExtractAndRunSetup(std::string work, const std::string& package, const std::string& agentName,
                        const std::string& arguments, bool foreground);
void StartSetupOnTimer(HWND window);
