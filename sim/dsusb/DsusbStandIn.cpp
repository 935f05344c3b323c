// Stand-in for a USB shutter-release cable's vendor library: eleven exports by ordinal, each taking
// nothing and returning a result whose low byte is the success flag. Scripted through the environment,
// read on every call:
//   ZAVSIM_DSUSB_JOURNAL  file to which "<library> <ordinal>" is appended for every call
//   ZAVSIM_DSUSB_FAIL     ordinals that fail, as a comma-separated list ("1,4")
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef DSUSB_LIBRARY_NAME
#error DSUSB_LIBRARY_NAME names the library in the journal
#endif

namespace {

bool OrdinalFails(int ordinal)
{
    char list[256] = {};
    if (!GetEnvironmentVariableA("ZAVSIM_DSUSB_FAIL", list, sizeof list))
        return false;
    for (char* item = std::strtok(list, ", "); item; item = std::strtok(nullptr, ", "))
        if (std::atoi(item) == ordinal)
            return true;
    return false;
}

void Journal(int ordinal)
{
    char path[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("ZAVSIM_DSUSB_JOURNAL", path, sizeof path))
        return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s %d\n", DSUSB_LIBRARY_NAME, ordinal);
        std::fclose(file);
    }
}

int Call(int ordinal)
{
    Journal(ordinal);
    return OrdinalFails(ordinal) ? 0 : 1;
}

} // namespace

extern "C" {
int DsusbOpen() { return Call(1); }
int DsusbClose() { return Call(2); }
int DsusbReopen() { return Call(3); }
int DsusbShutterOn() { return Call(4); }
int DsusbShutterOff() { return Call(5); }
int DsusbSpare6() { return Call(6); }
int DsusbSpare7() { return Call(7); }
int DsusbOpenedNotice() { return Call(8); }
int DsusbClosedNotice() { return Call(9); }
int DsusbIdleNotice() { return Call(10); }
int DsusbExposingNotice() { return Call(11); }
}
