// A host process for DebugLogTest: it starts the library's log on a pipe that nobody reads, so that the
// writer blocks inside a write, ends the log as unloading the library does (the writer is ended where
// it stands), and then leaves through the C runtime's exit, which flushes every open stream. The test
// expects it to end.
#include "DebugLog.h"

#include <windows.h>

#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    DebugLog log;
    if (!log.start(argv[1], nullptr))
        return 3;
    // More than the pipe holds, less than the ring: the writer blocks, the logging thread never does.
    const std::string line(1000, 'x');
    for (int i = 0; i < 300; ++i)
        log.write(false, 0, "%s\r\n", line.c_str());
    Sleep(200);
    if (!log.writerRunning())
        return 4;
    log.stop(DebugLog::StopMode::LoaderLockHeld);
    return 0;
}
