/*
 * Turns a plan step's command text into a finished command line and runs it through the command
 * processor. Expand copies the text from left to right, and at each known macro it asks the values
 * object, strips the answer and appends it. The result can go to CAfterFrameCommand::Run, which
 * hands it to a thread and forgets it, or to CAfterFrameProcess::Start, which keeps a process
 * handle for Running to poll. The helpers at the top turn status lines and edit texts into short
 * values, with "NA" standing for many of the missing ones.
 */
#include "CAfterFrameCommand.h"

#include <windows.h>
#include <process.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

constexpr char kDegreeSign = '\xB0';

std::string Trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// A zero character in the text is kept: strchr also finds the terminator of the removed set, so
// without the extra test it would count as listed.
std::string WithoutChars(const std::string& text, const char* removed)
{
    std::string result;
    for (char c : text)
        if (!std::strchr(removed, c) || c == '\0')
            result += c;
    return result;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would find a match forever.
std::string ReplacedAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string IntText(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

std::string NumberText(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A status line's value: the given characters and words taken out, "N/A" written "NA".
std::string StatusValue(const std::string& line, const char* removedChars, const char* removedWord = nullptr)
{
    std::string value = line;
    if (removedWord)
        value = ReplacedAll(value, removedWord, "");
    value = WithoutChars(value, removedChars);
    return ReplacedAll(value, "N/A", "NA");
}

// An edit's text for a file or command: trimmed, "NA" when empty, some characters dropped and blanks
// written as "_".
std::string NameValue(const std::string& text)
{
    std::string value = Trimmed(text);
    if (value.empty())
        return "NA";
    value = WithoutChars(value, ":.><$%*/\\");
    for (char& c : value)
        if (c == ' ')
            c = '_';
    return value;
}

// Rounds to a whole number, so a shown "21.6" with its degree sign gives "22"; a value that is not
// shown gives "NA". Text without a leading number counts as 0, as atof reads it.
std::string ClimateValue(bool shown, const std::string& text, const char* removed)
{
    if (!shown)
        return "NA";
    return NumberText("%.0f", std::atof(WithoutChars(text, removed).c_str()));
}

std::string MacroValue(const std::string& macro, CAfterFrameValues& values)
{
    std::string text;
    // The quotes keep a path with blanks in one argument; a quote inside the path would end it
    // early, so those are dropped.
    if (macro == "%LastFile%")
        return "\"" + WithoutChars(values.LastFile(), "\"%") + "\"";
    if (macro == "%CurrExp%") {
        // Before the first frame is counted the macro gives 1, so 0 and 1 frames done both read
        // "1".
        int done = values.FramesDone();
        return IntText(done == 0 ? 1 : done);
    }
    if (macro == "%TotalCount%")
        return IntText(values.PlanFrameTotal());
    if (macro == "%EDuration%") {
        // The duration is what stands before the first blank: "012' ~ 21:05" gives "012m". The
        // minute and second marks become letters here, because Defused would otherwise drop the
        // double quote and lose the unit.
        std::string line = values.RemainingTimeLine();
        std::string duration = Trimmed(line.substr(0, line.find(' ')));
        duration = ReplacedAll(duration, "\"", "s");
        return ReplacedAll(duration, "'", "m");
    }
    if (macro == "%ETime%") {
        std::string line = values.RemainingTimeLine();
        // The end time follows the second blank: "012' ~ 21:05" gives "21:05". A line with fewer
        // than two blanks gives an empty text.
        size_t first = line.find(' ');
        size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
        return second == std::string::npos ? std::string() : Trimmed(line.substr(second));
    }
    if (macro == "%PCBat%") {
        std::string line = values.ComputerBatteryLine();
        // The part from the opening bracket on is cut off before the value is cleaned.
        return StatusValue(line.substr(0, line.find('(')), ": %");
    }
    if (macro == "%CamBat%")
        return StatusValue(values.CameraBatteryLine(), ": %");
    if (macro == "%CamSpace%")
        return StatusValue(values.CardSpaceLine(), ": ", "free");
    if (macro == "%ExifT%") {
        if (!values.SensorTemperature(text))
            return "NA";
        const char removed[] = {kDegreeSign, ' ', 0};
        // Rounds up, unlike the climate values: 21.2 gives 22 and -3.5 gives -3.
        return IntText(static_cast<int>(std::ceil(std::atof(WithoutChars(text, removed).c_str()))));
    }
    if (macro == "%Temp%") {
        const char removed[] = {kDegreeSign, ' ', 0};
        bool shown = values.StatusTemperature(text);
        return ClimateValue(shown, text, removed);
    }
    if (macro == "%Hum%") {
        bool shown = values.StatusHumidity(text);
        return ClimateValue(shown, text, "% ");
    }
    if (macro == "%DewP%") {
        const char removed[] = {kDegreeSign, ' ', 0};
        bool shown = values.StatusDewPoint(text);
        return ClimateValue(shown, text, removed);
    }
    if (macro == "%RA%")
        return values.MountRightAscension(text) ? WithoutChars(text, " ") : "NA";
    if (macro == "%DEC%")
        return values.MountDeclination(text) ? WithoutChars(text, " ") : "NA";
    if (macro == "%Obj%")
        return NameValue(values.ObjectName());
    if (macro == "%FocalLen%")
        return NameValue(values.FocalLength());
    if (macro == "%FilterPos%") {
        int position = 0;
        // The cast keeps the low 16 bits as a signed number, so a driver's 65535 reads as -1.
        return values.FilterPosition(position) ? IntText(static_cast<short>(position)) : "NA";
    }
    if (macro == "%FocusPos%")
        return values.FocuserPosition(text) ? ReplacedAll(text, "N/A", "NA") : "NA";
    if (macro == "%ImageY%")
        return IntText(values.ImageHeight());
    if (macro == "%ImageX%")
        return IntText(values.ImageWidth());
    if (macro == "%Pixel%")
        return NumberText("%.1f", values.PixelSize());
    // Each name in kMacros has a branch above. One added there without a branch would end up here
    // and lose its percent signs in Defused, so "%New%" would come out as "New".
    return macro;
}

const char* const kMacros[] = {"%LastFile%", "%CurrExp%", "%TotalCount%", "%EDuration%", "%ETime%",
                               "%PCBat%",    "%CamBat%",  "%CamSpace%",   "%ExifT%",     "%Temp%",
                               "%Hum%",      "%DewP%",    "%RA%",         "%DEC%",       "%Obj%",
                               "%FocalLen%", "%FilterPos%", "%FocusPos%", "%ImageY%",    "%ImageX%",
                               "%Pixel%"};

// Names match with exact case. Each begins and ends with a percent sign and has none between, so
// no name is the start of another and the table's order does not matter.
const char* MacroAt(const std::string& command, size_t at)
{
    for (const char* macro : kMacros)
        if (command.compare(at, std::strlen(macro), macro) == 0)
            return macro;
    return nullptr;
}

// What the command processor must never see coming from a value.
std::string Defused(const std::string& macro, const std::string& value)
{
    if (macro == "%LastFile%")
        return value;
    return WithoutChars(value, "&|<>^\"%");
}

// Owns the copy it is given and frees it before the command runs, as system() may block for as
// long as the command takes.
void __cdecl CommandThread(void* heapCopy)
{
    std::string commandLine(static_cast<char*>(heapCopy));
    std::free(heapCopy);
    std::system(commandLine.c_str());
    _endthread();
}

} // namespace

std::string CAfterFrameCommand::Expand(const std::string& command, CAfterFrameValues& values)
{
    if (command.find('%') == std::string::npos)
        return command;
    std::map<std::string, std::string> known;
    std::string result;
    for (size_t at = 0; at < command.size();) {
        const char* macro = command[at] == '%' ? MacroAt(command, at) : nullptr;
        // A percent sign that begins no known macro is copied like any other character, and the
        // search resumes at the next one. "%Foo%Hum%" therefore gives "%Foo" followed by the
        // humidity, and environment variables such as %PATH% are left for the command processor.
        if (!macro) {
            result += command[at++];
            continue;
        }
        auto found = known.find(macro);
        // The first occurrence asks for the value and stores it already stripped; later ones reuse
        // it, so a command naming a macro twice sees the same value in both places.
        if (found == known.end())
            found = known.emplace(macro, Defused(macro, MacroValue(macro, values))).first;
        result += found->second;
        at += std::strlen(macro);
    }
    return result;
}

void CAfterFrameCommand::Run(const std::string& commandLine)
{
    // The thread may outlive the caller's string, so it gets a copy of its own. Ownership passes
    // to the thread when it starts; if it does not, the copy is freed here.
    char* heapCopy = _strdup(commandLine.c_str());
    if (!heapCopy)
        return;
    if (_beginthread(CommandThread, 0, heapCopy) == static_cast<uintptr_t>(-1L))
        std::free(heapCopy);
}

bool CAfterFrameProcess::Start(const std::string& commandLine)
{
    Release();
    // The command processor system() uses: COMSPEC, else cmd.exe found on the search path.
    char processor[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableA("COMSPEC", processor, sizeof processor);
    // The call returns 0 when the variable is not set, and the needed size when the buffer is too
    // small. In both cases the null application name lets the system look for cmd.exe from the
    // command line.
    const bool named = length > 0 && length < sizeof processor;
    std::string line = "cmd.exe /c " + commandLine;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(named ? processor : nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    // Just the process handle is needed for polling; the thread handle would otherwise stay open
    // until this program ends.
    CloseHandle(process.hThread);
    m_Process = process.hProcess;
    return true;
}

bool CAfterFrameProcess::Running()
{
    if (!m_Process)
        return false;
    // A wait of zero returns at once, so this can be polled from the window thread. Any result but
    // a timeout, a failed wait included, counts as ended, so a plan cannot hang on a bad handle.
    if (WaitForSingleObject(m_Process, 0) == WAIT_TIMEOUT)
        return true;
    Release();
    return false;
}

void CAfterFrameProcess::Release()
{
    if (m_Process)
        CloseHandle(m_Process);
    // Cleared so that a second call, such as the destructor's, does not close the handle again.
    m_Process = nullptr;
}
