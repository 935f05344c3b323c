#pragma once
// The stub's roles, chosen at start from its own package, its file name and its switches: a plain
// setup (or web stub), a span-CD starter that re-runs from the work folder, the plain agent exe that
// only spawns and steers its working copy "X_<agent name>", and that working copy. One instance runs
// per main-window class: the full path for plain stubs, ".AutoUpdate." + the name for agents.
#include <string>

bool IsPlainAgentExe();
bool IsXAgentExe();
bool IsXAgentRunning();
bool IsSpanCdLevel1();
bool IsSpanCdLevel2();
std::string XAgentPath();

void CreateAndRun_X_Exe();
void HandleParamOK(bool wasRunning);
void StartSpanCdCopy();
void DoRunStubWin();
void StubMain();
