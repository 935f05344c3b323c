#include "CFolderPicker.h"

#include <cstring>

CString CFolderPicker::s_StartFolder;

CFolderPicker::CFolderPicker() = default;

void CFolderPicker::SetFlags(UINT bits, UINT mask)
{
    m_Flags = (m_Flags & ~mask) | bits;
}

void CFolderPicker::SetTitle(const char* text)
{
    std::strncpy(m_Title, text ? text : "", MAX_PATH - 1);
    m_Title[MAX_PATH - 1] = '\0';
}

int CFolderPicker::Browse(HWND owner, char* path)
{
    if (!path)
        return kNoPath;
    s_StartFolder = path;
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pidlRoot = m_Root;
    info.pszDisplayName = m_DisplayName;
    info.lpszTitle = m_Title;
    info.ulFlags = m_Flags;
    info.lpfn = &BrowseCallback;
    CString selected;
    info.lParam = reinterpret_cast<LPARAM>(&selected);
    LPITEMIDLIST item = SHBrowseForFolderA(&info);
    if (!item)
        return kCancelled;
    const int result = SHGetPathFromIDListA(item, path) ? kChosen : kNoPath;
    // The shell allocates the item with the COM task allocator.
    CoTaskMemFree(item);
    return result;
}

// The start folder as the dialog reports a selection: its long path without a trailing backslash;
// empty when there is no such folder.
static CString ShellPathOf(const CString& folder)
{
    char path[MAX_PATH] = {};
    const DWORD length = GetLongPathNameA(folder.GetString(), path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return CString();
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return CString();
    CString shellPath = path;
    if (shellPath.GetLength() > 3 && shellPath.Right(1) == "\\")
        shellPath = shellPath.Left(shellPath.GetLength() - 1);
    return shellPath;
}

int CALLBACK CFolderPicker::BrowseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data)
{
    auto* selected = reinterpret_cast<CString*>(data);
    if (message == BFFM_SELCHANGED && selected) {
        char path[MAX_PATH] = {};
        *selected = SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path) ? path : "";
        return 0;
    }
    if (message != BFFM_INITIALIZED || s_StartFolder.IsEmpty())
        return 0;
    // The dialog walks its tree to the start folder comparing the item IDs of each level byte for
    // byte, and under Wine those hold the folder's last-access time. The walk's own parse of the path
    // reads the folders on the way, so a folder whose access time that read moves on no longer matches
    // the tree's item for it: the walk stops short and the dialog opens on an ancestor. The times have
    // settled by the next walk, so the selection is set again until the dialog reports the start folder.
    const CString wanted = ShellPathOf(s_StartFolder);
    for (int attempt = 0; attempt < kSelectAttempts; ++attempt) {
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(s_StartFolder.GetString()));
        if (!selected || wanted.IsEmpty() || selected->CompareNoCase(wanted) == 0)
            break;
    }
    return 0;
}
