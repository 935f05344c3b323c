#pragma once
// The agent log: one time-stamped line per call, appended to "X_<stub name>.log" beside the stub.
// The file is opened and closed for every line, so other programs can read it at any time.
#include <windows.h>

#include <string>

#include "StubText.h"

std::string AgentLogPathFor(const std::string& exePath);
std::string AgentLogPath();
void SetAgentLogOn(bool on);
bool AgentLogOn();
void SetAgentLogPrefix(const std::string& prefix);
std::string AgentLogLine(const StubDateTime& when, DWORD threadId, const std::string& prefix,
                         const std::string& message);
void AgentLog(const std::string& message);
