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
    info.lParam = 0;
    LPITEMIDLIST item = SHBrowseForFolderA(&info);
    if (!item)
        return kCancelled;
    const int result = SHGetPathFromIDListA(item, path) ? kChosen : kNoPath;
    // The shell allocates the item with the COM task allocator.
    CoTaskMemFree(item);
    return result;
}

int CALLBACK CFolderPicker::BrowseCallback(HWND dialog, UINT message, LPARAM, LPARAM)
{
    if (message == BFFM_INITIALIZED && !s_StartFolder.IsEmpty())
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(s_StartFolder.GetString()));
    return 0;
}
