/*
 * Builds log lines and appends them to a file named after the running program, using a
 * process-wide switch and prefix; the switch starts off, so AgentLog writes nothing until
 * SetAgentLogOn(true).
 */
#include "AgentLog.h"

#include <cstdio>

#include "StubFiles.h"
#include "StubPaths.h"

namespace {

bool g_logOn = false;
std::string g_prefix = "   ";

}  // namespace

std::string AgentLogPathFor(const std::string& exePath)
{
    size_t slash = exePath.find_last_of('\\');
    const std::string folder = slash == std::string::npos ? std::string() : exePath.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? exePath : exePath.substr(slash + 1);
    // The dot is looked for in the file name alone, so one in a folder name does no harm:
    // "C:\My.App\Agent.exe" gives "C:\My.App\X_Agent.log". A name that already starts with "X_"
    // does not get a second one.
    size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    if (name.compare(0, 2, "X_") != 0)
        name = "X_" + name;
    return folder + name + ".log";
}

std::string AgentLogPath()
{
    static const std::string path = AgentLogPathFor(ExePath());
    return path;
}

void SetAgentLogOn(bool on)
{
    g_logOn = on;
}

bool AgentLogOn()
{
    return g_logOn;
}

void SetAgentLogPrefix(const std::string& prefix)
{
    g_prefix = prefix;
}

std::string AgentLogLine(const StubDateTime& when, DWORD threadId, const std::string& prefix,
                         const std::string& message)
{
    char thread[16];
    std::snprintf(thread, sizeof thread, "%5lu", threadId);
    return ShortDateTimeText(when) + " " + thread + prefix + message + "\r\n";
}

void AgentLog(const std::string& message)
{
    if (g_logOn)
        AppendToFile(AgentLogPath(), AgentLogLine(LocalNow(), GetCurrentThreadId(), g_prefix, message), 0);
}
