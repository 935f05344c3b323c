/*
 * Replaces bracketed names in a text in passes, each working on the result of the one before.
 * ExpandPlaceholders leads: dates, names and the exit code first, then folders through
 * ExpandDirectories when asked, and last the ".." steps through ResolveDotDot. Folder values
 * mostly go in through ReplacePlaceholder, which decides whether a separator is needed. The three
 * install folders and the last exit code are held in globals, so SetInstallFolders and
 * SetLastExitCode must run before a text that depends on them is expanded. A text starting with
 * "," or "|" counts as a list, and its paths are tidied item by item.
 */
#include "Placeholders.h"

#include <cctype>
#include <cstdio>

#include "SpecialFolders.h"
#include "StubFiles.h"
#include "StubPaths.h"
#include "StubRegistry.h"
#include "StubSystem.h"
#include "StubText.h"

namespace {

// Empty until SetInstallFolders is called; before that the install placeholders stand for an empty
// folder.
std::string g_applicationFolder;
std::string g_commonFolder;
std::string g_auxiliaryFolder;
DWORD g_lastExitCode = 0;

// ExpandPlaceholders has no value for these names and replaces them with nothing.
const char* const kEngineValues[] = {
    "<EnteredUserName>", "<EnteredCompanyName>", "<EnteredStartProgramMenu>", "<VendorCompanyName>",
    "<ProjectName>",     "<ProgramDescriptiveName>", "<ProgramVersion>",      "<SelectedLanguage>",
};

// Folders go in without a closing backslash, because ReplacePlaceholder adds the separator itself
// where one is wanted.
std::string Bare(const std::string& folder)
{
    return folder.empty() ? folder : SetTrailingBackslash(folder, false);
}

std::string Two(int value)
{
    char text[8];
    // The remainder cuts a year to its last two digits: 2024 gives "24" and 2005 gives "05".
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

std::string Four(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04d", value);
    return text;
}

std::string LocaleText(LCTYPE type, const char* fallback)
{
    char buffer[80] = {};
    // GetLocaleInfoA counts the closing null, so 1 means an empty value and 0 a failure; both take
    // the fallback.
    return GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer) > 1 ? std::string(buffer) : fallback;
}

int64_t DaysSince2000(const SYSTEMTIME& when)
{
    // Only the date fields are copied, so the time of day cannot affect the count. FILETIME runs
    // in 100-nanosecond ticks, hence 86400 times 10,000,000 per day: 1 January 2000 gives 0 and 1
    // March 2000 gives 60 (31 + 29).
    SYSTEMTIME day{};
    day.wYear = when.wYear;
    day.wMonth = when.wMonth;
    day.wDay = when.wDay;
    SYSTEMTIME start{};
    start.wYear = 2000;
    start.wMonth = 1;
    start.wDay = 1;
    FILETIME a{}, b{};
    SystemTimeToFileTime(&day, &a);
    SystemTimeToFileTime(&start, &b);
    const int64_t ticks = ((static_cast<int64_t>(a.dwHighDateTime) << 32) | a.dwLowDateTime) -
                          ((static_cast<int64_t>(b.dwHighDateTime) << 32) | b.dwLowDateTime);
    return ticks / (86400LL * 10000000LL);
}

std::string DateForm(char form, const SYSTEMTIME& when)
{
    const std::string sep = LocaleText(LOCALE_SDATE, "/");
    const std::string timeSep = LocaleText(LOCALE_STIME, ":");
    const std::string dd = Two(when.wDay), mm = Two(when.wMonth), yy = Two(when.wYear), yyyy = Four(when.wYear);
    switch (form) {
    // The twelve month-name constants are consecutive, so month 1 maps to LOCALE_SMONTHNAME1
    // itself.
    case '#': return dd + sep + LocaleText(LOCALE_SMONTHNAME1 + when.wMonth - 1, "") + sep + yyyy;
    case '0': return std::to_string(DaysSince2000(when));
    case '1': return dd + "-" + mm + "-" + yy;
    case '2': return mm + "-" + dd + "-" + yy;
    case '3': return yy + "-" + mm + "-" + dd;
    case '4': return dd + "-" + mm + "-" + yyyy;
    case '5': return mm + "-" + dd + "-" + yyyy;
    case '6': return yyyy + "-" + mm + "-" + dd;
    default:
        // Form '7' ends here, the one form that carries the time as well as the date.
        return yyyy + "-" + mm + "-" + dd + " " + Two(when.wHour) + timeSep + Two(when.wMinute) + timeSep +
               Two(when.wSecond);
    }
}

bool IsListText(const std::string& text)
{
    return !text.empty() && (text[0] == ',' || text[0] == '|');
}

// Applies `change` to each item of a delimited list, or to the whole text when it is not one.
template <typename Change>
std::string ForEachItemOrWhole(const std::string& text, bool isList, Change change)
{
    if (!isList)
        return change(text);
    // The list's first character is its delimiter. "|a|b" is handled as "", "a" and "b" with the
    // bars put back between them, so `change` must cope with an empty item. The item count and
    // order stay the same.
    const char delimiter = text[0];
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(delimiter, start);
        out += change(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        out += delimiter;
        start = end + 1;
    }
    return out;
}

std::string DriveOf(const std::string& folder, size_t length)
{
    return folder.substr(0, std::min(length, folder.size()));
}

std::string FontFolder()
{
    const std::string fonts = ReadRegistryString(
        "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Fonts", "");
    return !fonts.empty() && FolderExists(fonts) ? fonts : WindowsFolder(true) + "Fonts";
}

// `text` is a working copy that each step rewrites; `checkpoint` is the text as it was on entry,
// so comparing the two tells whether a step has changed anything so far.
std::string ExpandDirectories(std::string text, const std::string& suffix, const std::string& checkpoint)
{
    auto put = [&](const char* placeholder, const std::string& value) {
        text = ReplacePlaceholder(text, placeholder, Bare(value), suffix);
    };
    auto putBare = [&](const char* placeholder, const std::string& value) {
        text = ReplaceText(text, placeholder, value, true);
    };

    putBare("<UnInstallExePath>", "");
    if (PosIgnoreCase("<RunTimeDir_", text) > 0) {
        for (int slot = 1; slot <= 8; ++slot)
            put(("<RunTimeDir_" + std::to_string(slot) + ">").c_str(), GetRunTimeDir(slot));
    }
    // Later steps scan the values inserted by earlier ones. An install folder stored as
    // "<ProgramFilesDir>\App" is therefore still resolved further down, which would fail if these
    // steps moved to the end.
    put("<Application Folder>", g_applicationFolder);
    put("<Common Folder>", g_commonFolder);
    put("<Auxiliary Folder>", g_auxiliaryFolder);
    put("<Windows Directory>", WindowsFolder(false));
    put("<System Directory>", SystemFolder(false));
    put("<System16 Directory>", System16Folder(false));
    // A text that used the legacy directory names drops the newer ones instead of expanding both.
    for (const char* newer : {"<InstallDir>", "<InstallCommonDir>", "<InstallAuxDir>"}) {
        if (text != checkpoint)
            putBare(newer, "");
    }
    putBare("<AbsoluteDir>", "");
    put("<InstallDir>", g_applicationFolder);
    put("<InstallCommonDir>", g_commonFolder);
    put("<InstallAuxDir>", g_auxiliaryFolder);
    putBare("<AbsoluteDir>", "");
    put("<WinDir>", WindowsFolder(false));
    put("<WinSysDir>", SystemFolder(false));
    put("<WinSys32Dir>", SystemFolder(false));
    put("<WinSys16Dir>", System16Folder(false));
    // Three characters give the root with its backslash ("C:\"), two give the bare drive ("C:").
    // These go through putBare, as the form is already fixed and no suffix may be added.
    putBare("<InstallDrive>", DriveOf(g_applicationFolder, 3));
    putBare("<WinDrive>", DriveOf(WindowsFolder(true), 3));
    putBare("<WinSysDrive>", DriveOf(SystemFolder(true), 3));
    // OriginFolder ends before its last backslash, so a program in a drive's root yields just
    // "C:"; the added backslash makes up the third character.
    putBare("<OriginDrive>", DriveOf(OriginFolder() + "\\", 3));
    putBare("<InstallDisk>", DriveOf(g_applicationFolder, 2));
    putBare("<WinDisk>", DriveOf(WindowsFolder(true), 2));
    putBare("<WinSysDisk>", DriveOf(SystemFolder(true), 2));
    putBare("<OriginDisk>", DriveOf(OriginFolder(), 2));
    put("<StartMenuDir>",
        ReadRegistryString("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                           "Start Menu", ""));
    put("<ProgramFilesDir>",
        ReadRegistryString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", ""));
    put("<CommonFilesDir>",
        ReadRegistryString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir", ""));
    put("<FontDir>", FontFolder());
    put("<SrcDir>", ExeFolder(false));
    put("<OriginDir>", OriginFolder());
    put("<TempDir>", TempFolder(false));
    put("<ServiceDir>", ExeFolder(false));
    struct Special {
        const char* placeholder;
        std::string (*folder)(bool);
    };
    static const Special specials[] = {
        {"<UserDir>", UserFolder},
        {"<UserAppDataDir>", UserAppDataFolder},
        {"<UserLocalAppDataDir>", UserLocalAppDataFolder},
        {"<MyDocumentsDir>", MyDocumentsFolder},
        {"<UserStartMenuDir>", UserStartMenuFolder},
        {"<UserStartProgramMenuDir>", UserStartProgramMenuFolder},
        {"<UserDesktopDir>", UserDesktopFolder},
        {"<DocumentsAndSettingsDir>", DocumentsAndSettingsFolder},
        {"<AllUsersDir>", AllUsersFolder},
        {"<AllUsersAppDataDir>", AllUsersAppDataFolder},
        {"<AllUsersDocumentsDir>", AllUsersDocumentsFolder},
        {"<AllUsersStartMenuDir>", AllUsersStartMenuFolder},
        {"<AllUsersStartProgramMenuDir>", AllUsersStartProgramMenuFolder},
        {"<AllUsersDesktopDir>", AllUsersDesktopFolder},
    };
    // The folder is looked up only when its placeholder occurs in the text.
    for (const Special& special : specials) {
        if (PosIgnoreCase(special.placeholder, text) > 0)
            put(special.placeholder, special.folder(false));
    }
    // The suffix can double a separator: "<InstallDir>\a.txt" becomes "C:\App\\a.txt" before this
    // step. A text that no step changed is left alone, including double backslashes of its own.
    if (text != checkpoint)
        text = ForEachItemOrWhole(text, IsListText(text), [](const std::string& item) {
            return CollapseBackslashes(item, false);
        });
    return text;
}

}  // namespace

void SetInstallFolders(const std::string& application, const std::string& common, const std::string& auxiliary)
{
    g_applicationFolder = application;
    g_commonFolder = common;
    g_auxiliaryFolder = auxiliary;
}

// Settled on the first call and kept for the life of the process. BuildEngineCommand passes this
// switch on, so a started program can still find the stub that began the chain; an empty value or
// "TRUE" counts as no path.
std::string OriginExePath()
{
    static const std::string path = [] {
        std::string origin = GetSwitchValue("/OriginExe=");
        return origin.empty() || origin == "TRUE" ? ExePath() : origin;
    }();
    return path;
}

std::string OriginFolder()
{
    static const std::string folder = [] {
        const std::string path = OriginExePath();
        size_t slash = path.find_last_of('\\');
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    }();
    return folder;
}

// RunEngine stores the engine's code here, and "<LastExecutableExitCode>" shows it; it reads 0
// until then.
void SetLastExitCode(DWORD code)
{
    g_lastExitCode = code;
}

DWORD LastExitCode()
{
    return g_lastExitCode;
}

std::string GetRunTimeDir(int)
{
    // The stub defines no run-time folder descriptors: every slot resolves to nothing.
    return "";
}

std::string ReplacePlaceholder(const std::string& text, const std::string& placeholder, const std::string& value,
                               const std::string& suffix)
{
    // PosIgnoreCase counts from 1 and returns 0 for not found, hence the "at - 1" below.
    const int at = PosIgnoreCase(placeholder, text);
    if (at == 0)
        return text;
    const size_t after = static_cast<size_t>(at - 1) + placeholder.size();
    bool keepSuffix = false;
    if (after < text.size() && text[after] != ' ') {
        const char next = text[after];
        // The suffix is left off when the next character also opens and closes the whole text, the
        // mark of a delimited list. In "|<InstallDir>|" the placeholder ends at index 13, where
        // "|" matches both ends, so the folder stays bare. Letters are excluded, so "x<WinDir>x"
        // still counts as a path. The first occurrence decides.
        const bool endsListItem = text.front() == next && text.back() == next && next != '<' &&
                                  !std::isalpha(static_cast<unsigned char>(next));
        keepSuffix = !endsListItem;
    }
    return ReplaceText(text, placeholder, value + (keepSuffix ? suffix : std::string()), true);
}

std::string ExpandDatePlaceholder(const std::string& text, const SYSTEMTIME& when)
{
    const int at = PosIgnoreCase("<Date=", text);
    if (at == 0)
        return text;
    const size_t start = static_cast<size_t>(at - 1);
    if (text.find('>', start) == std::string::npos || start + 7 >= text.size())
        return text;
    // In "log<Date=6>.txt" the match starts at index 3, the form is at 9 and the rest begins at
    // 11; on 5 March 2024 the result is "log2024-03-05.txt".
    const char form = text[start + 6];
    if (form != '#' && (form < '0' || form > '7'))
        return text;
    return text.substr(0, start) + DateForm(form, when) + text.substr(std::min(text.size(), start + 8));
}

std::string ResolveDotDot(const std::string& text)
{
    auto hasDots = [](const std::string& item) {
        return item.find("\\..") != std::string::npos || item.find("..\\") != std::string::npos;
    };
    if (!hasDots(text))
        return text;
    auto expand = [&](const std::string& item) {
        if (!hasDots(item))
            return item;
        char buffer[MAX_PATH * 4] = {};
        // Works on the text alone, so the path need not exist; a relative item is resolved against
        // the current directory. A result of 0 means failure and one at or above the buffer size
        // means it did not fit; in both cases the item stays as it was.
        DWORD length = GetFullPathNameA(item.c_str(), sizeof buffer, buffer, nullptr);
        return length > 0 && length < sizeof buffer ? std::string(buffer, length) : item;
    };
    return ForEachItemOrWhole(text, IsListText(text), expand);
}

std::string ExpandPlaceholders(const std::string& text, const std::string& suffix, bool resolveDots,
                               bool directories, bool)
{
    std::string out = text;
    // The stub keeps no user values: step one of the expansion has nothing to look up.
    if (out.find('<') != std::string::npos) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        out = ExpandDatePlaceholder(out, now);
        // The logged-on user and the registered owner are separate values under similar names.
        out = ReplaceText(out, "<LoggedUserName>", UserName(), true);
        out = ReplaceText(out, "<UserName>", GetRegisteredOwner(), true);
        out = ReplaceText(out, "<CompanyName>", GetRegisteredOrganization(), true);
        out = ReplaceText(out, "<ComputerName>", ComputerName(), true);
        if (PosIgnoreCase("<CurrentDomainName>", out) > 0)
            out = ReplaceText(out, "<CurrentDomainName>", UserDomain(), true);
        out = ReplaceText(out, "<LastExecutableExitCode>", std::to_string(g_lastExitCode), true);
        for (const char* engineValue : kEngineValues)
            out = ReplaceText(out, engineValue, "", true);
        if (directories)
            out = ExpandDirectories(out, suffix, out);
    }
    return resolveDots ? ResolveDotDot(out) : out;
}
