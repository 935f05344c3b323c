#include "CFolderPicker.h"

#include <shlobj.h>

namespace {

// Selects the starting folder once the chooser has opened.
int CALLBACK SelectStart(HWND window, UINT message, LPARAM, LPARAM start)
{
    if (message == BFFM_INITIALIZED && start)
        SendMessageA(window, BFFM_SETSELECTIONA, TRUE, start);
    return 0;
}

}  // namespace

bool CFolderPicker::Choose(HWND owner, const char* title, UINT flags, CString& folder)
{
    char chosen[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pszDisplayName = chosen;
    info.lpszTitle = title;
    info.ulFlags = flags;
    info.lpfn = &SelectStart;
    info.lParam = reinterpret_cast<LPARAM>(folder.GetString());
    LPITEMIDLIST item = SHBrowseForFolderA(&info);
    if (!item)
        return false;
    const bool isFolder = SHGetPathFromIDListA(item, chosen) != FALSE;
    CoTaskMemFree(item);
    if (!isFolder)
        return false;
    folder = chosen;
    return true;
}
