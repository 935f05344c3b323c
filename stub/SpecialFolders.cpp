/*
 * Resolves Windows folder paths by trying several sources in order and keeping the first one that
 * exists on disk. Each lookup builds a list of candidates, taken from the shell or composed from
 * other lookups; FirstOf picks one and Finish sets the trailing backslash. Failure travels as an
 * empty string, so a candidate built by Under or Parent drops out when its base is missing. All
 * candidates of a list are computed before the first is tested, so later sources cost their calls
 * even when an earlier one wins.
 */
#include "SpecialFolders.h"

#include <windows.h>

#include <shlobj.h>

#include <initializer_list>

#include "StubFiles.h"
#include "StubPaths.h"
#include "StubSystem.h"

namespace {

using GetFolderPathFn = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);
using GetSpecialFolderPathFn = BOOL(WINAPI*)(HWND, LPSTR, int, BOOL);

// Tests and returns the path without its trailing backslash, so a found folder has one form
// whatever its source. Empty doubles as "not found".
std::string Existing(const std::string& folder)
{
    const std::string bare = SetTrailingBackslash(folder, false);
    return !bare.empty() && FolderExists(bare) ? bare : std::string();
}

// Cuts at the last backslash that is not a trailing one: "C:\A\B" and "C:\A\B\" both give "C:\A".
// The position comes from the stripped copy but also fits `folder`, because stripping shortens
// only the end. A path without a backslash has no parent and gives empty.
std::string Parent(const std::string& folder)
{
    if (folder.empty())
        return "";
    size_t slash = SetTrailingBackslash(folder, false).find_last_of('\\');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

// The first source that names an existing folder.
std::string FirstOf(std::initializer_list<std::string> sources)
{
    for (const std::string& source : sources) {
        std::string found = Existing(source);
        if (!found.empty())
            return found;
    }
    return "";
}

// An empty folder must stay empty here: joined with "Desktop" it would otherwise become a relative
// path and be tested against the current directory.
std::string Under(const std::string& folder, const std::string& name)
{
    return folder.empty() ? std::string() : SetTrailingBackslash(folder, true) + name;
}

std::string Finish(const std::string& folder, bool backslash)
{
    return folder.empty() ? folder : SetTrailingBackslash(folder, backslash);
}

}  // namespace

std::string ShellFolderPath(int csidl)
{
    // Looked up once, on the first call. A failed lookup is kept as well, so later calls return
    // empty without searching the library again.
    static GetFolderPathFn getFolderPath = reinterpret_cast<GetFolderPathFn>(
        reinterpret_cast<void*>(GetProcFromLibrary("SHFolder.dll", "SHGetFolderPathA", nullptr)));
    if (!getFolderPath)
        return "";
    char buffer[1025] = {};
    // CSIDL_FLAG_CREATE makes the shell create a missing folder, so merely asking for a path can
    // change the disk.
    if (FAILED(getFolderPath(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, 0, buffer)))
        return "";
    return Existing(buffer);
}

std::string ShellSpecialFolderPath(int csidl)
{
    static GetSpecialFolderPathFn getSpecial = reinterpret_cast<GetSpecialFolderPathFn>(
        reinterpret_cast<void*>(GetProcFromLibrary("shell32.dll", "SHGetSpecialFolderPathA", nullptr)));
    if (!getSpecial)
        return "";
    char buffer[1025] = {};
    // FALSE asks the shell not to create the folder; if it still names a missing one, Existing
    // turns the answer into empty.
    if (!getSpecial(nullptr, buffer, csidl, FALSE))
        return "";
    return Existing(buffer);
}

std::string ProfilesFolder(bool backslash)
{
    // The owner's name selects the subfolder of Profiles. When that folder is absent the Windows
    // folder itself is the answer, and the lookups that fall back on this function then build on
    // it.
    return Finish(FirstOf({WindowsFolder(true) + "Profiles\\" + GetRegisteredOwner(), WindowsFolder(false)}),
                  backslash);
}

std::string DocumentsAndSettingsFolder(bool backslash)
{
    // Two levels above the personal documents: "C:\Users\X\Documents" gives "C:\Users".
    return Finish(FirstOf({Parent(Parent(ShellFolderPath(CSIDL_PERSONAL))), ProfilesFolder(false)}), backslash);
}

std::string UserFolder(bool backslash)
{
    // One level above the personal documents: "C:\Users\X\Documents" gives "C:\Users\X".
    return Finish(FirstOf({Parent(ShellFolderPath(CSIDL_PERSONAL)), ProfilesFolder(false)}), backslash);
}

std::string AllUsersFolder(bool backslash)
{
    return Finish(FirstOf({Parent(ShellFolderPath(CSIDL_COMMON_APPDATA)), WindowsFolder(false)}), backslash);
}

std::string UserLocalAppDataFolder(bool backslash)
{
    return Finish(FirstOf({ShellFolderPath(CSIDL_LOCAL_APPDATA), Under(ProfilesFolder(false), "Application Data")}),
                  backslash);
}

std::string UserAppDataFolder(bool backslash)
{
    // Shares its fallback with UserLocalAppDataFolder, so both can return the same folder when the
    // shell answers neither.
    return Finish(FirstOf({ShellFolderPath(CSIDL_APPDATA), Under(ProfilesFolder(false), "Application Data")}),
                  backslash);
}

std::string AllUsersAppDataFolder(bool backslash)
{
    return Finish(FirstOf({ShellFolderPath(CSIDL_COMMON_APPDATA), Under(WindowsFolder(false), "Application Data")}),
                  backslash);
}

std::string MyDocumentsFolder(bool backslash)
{
    return Finish(FirstOf({ShellFolderPath(CSIDL_PERSONAL), Under(ProfilesFolder(false), "My Documents")}),
                  backslash);
}

std::string AllUsersDocumentsFolder(bool backslash)
{
    return Finish(FirstOf({ShellFolderPath(CSIDL_COMMON_DOCUMENTS), Under(WindowsFolder(false), "Documents")}),
                  backslash);
}

std::string UserStartMenuFolder(bool backslash)
{
    // The last source belongs to all users, so a caller may receive a shared folder when no
    // personal one exists. The programs and desktop lookups for the user end the same way.
    return Finish(FirstOf({ShellSpecialFolderPath(CSIDL_STARTMENU), Under(UserFolder(false), "Start Menu"),
                           Under(AllUsersFolder(false), "Start Menu")}),
                  backslash);
}

std::string AllUsersStartMenuFolder(bool backslash)
{
    return Finish(FirstOf({ShellSpecialFolderPath(CSIDL_COMMON_STARTMENU), Under(AllUsersFolder(false), "Start Menu")}),
                  backslash);
}

std::string UserStartProgramMenuFolder(bool backslash)
{
    return Finish(FirstOf({ShellSpecialFolderPath(CSIDL_PROGRAMS), Under(UserFolder(false), "Start Menu\\Programs"),
                           Under(AllUsersFolder(false), "Start Menu\\Programs")}),
                  backslash);
}

std::string AllUsersStartProgramMenuFolder(bool backslash)
{
    return Finish(FirstOf({ShellSpecialFolderPath(CSIDL_COMMON_PROGRAMS),
                           Under(AllUsersFolder(false), "Start Menu\\Programs")}),
                  backslash);
}

std::string UserDesktopFolder(bool backslash)
{
    return Finish(FirstOf({ShellSpecialFolderPath(CSIDL_DESKTOPDIRECTORY), Under(UserFolder(false), "Desktop"),
                           Under(AllUsersFolder(false), "Desktop")}),
                  backslash);
}

std::string AllUsersDesktopFolder(bool backslash)
{
    return Finish(FirstOf({ShellSpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY), Under(AllUsersFolder(false), "Desktop")}),
                  backslash);
}

std::string System16Folder(bool backslash)
{
    const std::string system = SystemFolder(false);
    std::string candidate = system;
    size_t last32 = system.rfind("32");
    // Only the last "32" goes, so "C:\Win32\System32" becomes "C:\Win32\System". Without a "32"
    // the first source below is left empty and skipped.
    if (last32 != std::string::npos)
        candidate.erase(last32, 2);
    return Finish(FirstOf({last32 != std::string::npos ? candidate : std::string(), Under(WindowsFolder(false), "System"),
                           system}),
                  backslash);
}
