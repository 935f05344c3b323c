/*
 * Supplies the exe's path, the system folders and the switches as ANSI text. The folder functions
 * share one buffer helper and one backslash rule, and the switch functions build on each other:
 * the command line is fetched, the program's own path is cut out, and the rest is searched.
 * Nothing is cached, so each call asks Windows again. Failed path queries yield empty text before
 * any backslash is added.
 */
#include "StubPaths.h"

#include <shellapi.h>

#include "StubText.h"

namespace {

std::string WithBackslash(std::string folder, bool backslash)
{
    return SetTrailingBackslash(folder, backslash);
}

// These Windows calls return 0 on failure and the needed size when the buffer is too small; both
// cases become empty text.
std::string FromBuffer(UINT (WINAPI *query)(LPSTR, UINT))
{
    char buffer[MAX_PATH + 1] = {};
    UINT length = query(buffer, sizeof buffer);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

// GetTempPathA takes its size first, so this swaps the arguments to fit FromBuffer.
UINT WINAPI TempPathQuery(LPSTR buffer, UINT size)
{
    return GetTempPathA(size, buffer);
}

}  // namespace

// Walks from the start, because a byte alone doesn't show whether it is a lead or a trail byte.
// With a lead byte at 0 and index 1, i jumps from 0 to 2, passes the index, and the result is
// true.
bool IsTrailByteAt(const std::string& text, size_t index)
{
    size_t i = 0;
    while (i < index) {
        i += IsDBCSLeadByte(static_cast<BYTE>(text[i])) ? 2 : 1;
    }
    return i > index;
}

// "C:\Temp" and "C:\Temp\" both become "C:\Temp\" when add is set. Without it "C:\" turns into
// "C:", which no longer names the root folder.
std::string SetTrailingBackslash(const std::string& path, bool add)
{
    std::string out(path);
    if (out.size() > 2 && out.back() == '\\' && !IsTrailByteAt(out, out.size() - 1))
        out.pop_back();
    if (add)
        out += '\\';
    return out;
}

std::string CollapseBackslashes(const std::string& path, bool dropTrailing)
{
    std::string out(path);
    if (out.size() > 2) {
        // The first character stays apart, so a UNC path keeps its leading pair.
        std::string rest = out.substr(1);
        // Going backwards keeps the positions still to be checked valid after an erase. "\\srv\\a"
        // is handled as "\srv\\a", shrinks to "\srv\a" and gets its first backslash back.
        for (size_t i = rest.size() - 1; i >= 1; --i) {
            if (rest[i] == '\\' && rest[i - 1] == '\\' && !IsTrailByteAt(rest, i - 1))
                rest.erase(i, 1);
        }
        out = out.substr(0, 1) + rest;
    }
    if (dropTrailing && !out.empty() && out.back() == '\\')
        out.pop_back();
    return out;
}

std::string ExePath()
{
    char buffer[MAX_PATH * 4] = {};
    DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    // A length equal to the buffer size means the path was cut off; an empty path is returned
    // rather than a wrong one.
    return std::string(buffer, length < sizeof buffer ? length : 0);
}

std::string ExeFolder(bool backslash)
{
    std::string path = ExePath();
    size_t slash = path.find_last_of('\\');
    return WithBackslash(slash == std::string::npos ? std::string() : path.substr(0, slash + 1), backslash);
}

std::string WindowsFolder(bool backslash)
{
    return WithBackslash(FromBuffer(GetWindowsDirectoryA), backslash);
}

std::string SystemFolder(bool backslash)
{
    return WithBackslash(FromBuffer(GetSystemDirectoryA), backslash);
}

std::string TempFolder(bool backslash)
{
    return WithBackslash(FromBuffer(TempPathQuery), backslash);
}

// The quoted form is tried first, since removing the bare path from a quoted one would leave an
// empty pair of quotes in the arguments.
std::string CommandLineArgsOf(const std::string& commandLine, const std::string& exePath)
{
    const std::string quoted = "\"" + exePath + "\"";
    for (const std::string& own : {quoted, exePath}) {
        int at = PosIgnoreCase(own, commandLine);
        if (at > 0 && !exePath.empty())
            return Trim(std::string(commandLine).erase(at - 1, own.size()));
    }
    // Started under another spelling of its name (relative, short form): the first token is the program.
    std::string rest = Trim(commandLine);
    if (!rest.empty() && rest[0] == '"') {
        size_t close = rest.find('"', 1);
        return close == std::string::npos ? std::string() : Trim(rest.substr(close + 1));
    }
    size_t space = rest.find(' ');
    return space == std::string::npos ? std::string() : Trim(rest.substr(space + 1));
}

std::string CommandLineArgs()
{
    return CommandLineArgsOf(GetCommandLineA(), ExePath());
}

// Matches anywhere in the text, so "/TEST" would also be found in "/TESTING"; callers include the
// "=" to be exact.
bool HasSwitchIn(const std::string& args, const std::string& switchText)
{
    return !switchText.empty() && PosIgnoreCase(switchText, args) > 0;
}

// The first match counts. /DIR="C:\a b" gives C:\a b, while an unquoted value ends at a space or
// slash, so /WAIT=5/Q gives 5. A switch at the very end of the text yields "TRUE", and a missing
// one yields empty text.
std::string GetSwitchValueIn(const std::string& args, const std::string& switchText)
{
    int at = switchText.empty() ? 0 : PosIgnoreCase(switchText, args);
    if (at == 0)
        return "";
    std::string rest = args.substr(at - 1 + switchText.size());
    if (rest.empty())
        return "TRUE";
    if (rest[0] == '"') {
        rest.erase(0, 1);
        return Trim(rest.substr(0, rest.find('"')));
    }
    rest = rest.substr(0, rest.find(' '));
    return Trim(rest.substr(0, rest.find('/')));
}

bool HasSwitch(const std::string& switchText)
{
    return HasSwitchIn(CommandLineArgs(), switchText);
}

std::string GetSwitchValue(const std::string& switchText)
{
    return GetSwitchValueIn(CommandLineArgs(), switchText);
}

// The fallback also covers a switch whose value is not a number, including the "TRUE" of a switch
// without one.
int64_t GetSwitchInt(const std::string& switchText, int64_t fallback)
{
    int64_t value = 0;
    return TryParseInt64(GetSwitchValue(switchText), value) ? value : fallback;
}

bool ShellOpen(const std::string& file, const std::string& parameters, int showCommand)
{
    HINSTANCE result = ShellExecuteA(GetDesktopWindow(), nullptr, file.c_str(),
                                     parameters.empty() ? nullptr : parameters.c_str(), nullptr, showCommand);
    // ShellExecuteA reports success with a value above 32; lower ones are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

FARPROC GetProcFromLibrary(const std::string& library, const std::string& function, HMODULE* module)
{
    HMODULE handle = LoadLibraryA(library.c_str());
    // Handed over before the checks, so the caller gets the module even when the function is
    // missing, and null when loading failed.
    if (module)
        *module = handle;
    if (!handle)
        return nullptr;
    return GetProcAddress(handle, function.c_str());
}
