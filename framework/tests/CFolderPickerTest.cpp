// The folder chooser against the shell's real browse dialog: a thread timer plays the user, who finds
// the dialog, reads what it shows and presses OK or Cancel.
#include "CFolderPicker.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <commctrl.h>

#include <string>

namespace {

struct Seen {
    bool titleShown = false;
    UINT answer = IDCANCEL;
    const char* waitFor = nullptr;
    ULONGLONG deadline = 0;
    std::string lastSelected;
    bool waitTimedOut = false;
    bool answered = false;
};
Seen* g_seen = nullptr;
const char* g_title = nullptr;

BOOL CALLBACK FindTitle(HWND child, LPARAM)
{
    char text[MAX_PATH] = {};
    GetWindowTextA(child, text, MAX_PATH);
    if (g_title && std::string(text) == g_title)
        g_seen->titleShown = true;
    return TRUE;
}

BOOL CALLBACK FindDialog(HWND window, LPARAM found)
{
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) != "#32770" || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

BOOL CALLBACK FindTree(HWND child, LPARAM found)
{
    char name[32] = {};
    GetClassNameA(child, name, sizeof name);
    if (std::string(name) != WC_TREEVIEWA)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

// The text of the tree's selected folder: the dialog walks to the start folder item by item.
std::string SelectedFolder(HWND dialog)
{
    HWND tree = nullptr;
    EnumChildWindows(dialog, FindTree, reinterpret_cast<LPARAM>(&tree));
    HTREEITEM item = tree ? TreeView_GetSelection(tree) : nullptr;
    char text[MAX_PATH] = {};
    TVITEMA data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = MAX_PATH;
    if (!item || !SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)))
        return "";
    return text;
}

// Runs inside the browse dialog's modal loop. An OK waits until the start folder is selected; a
// dialog that never gets there within the limit is cancelled and the wait counted as failed, so the
// test reports what was missing instead of taking whatever the dialog showed.
void CALLBACK PlayUser(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog || g_seen->answered)
        return;
    UINT answer = g_seen->answer;
    if (answer == IDOK && g_seen->waitFor) {
        g_seen->lastSelected = SelectedFolder(dialog);
        if (g_seen->lastSelected != g_seen->waitFor) {
            if (GetTickCount64() < g_seen->deadline)
                return;
            g_seen->waitTimedOut = true;
            answer = IDCANCEL;
        }
    }
    KillTimer(nullptr, timer);
    EnumChildWindows(dialog, FindTitle, 0);
    g_seen->answered = true;
    PostMessageA(dialog, WM_COMMAND, answer, 0);
}

class FolderPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        OleInitialize(nullptr);
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        // The shell names a folder by its long path without the trailing backslash.
        const std::string parent = std::string(temp) + "zav picker test";
        CreateDirectoryA(parent.c_str(), nullptr);
        GetLongPathNameA(parent.c_str(), m_parent, MAX_PATH);
        const std::string folder = std::string(m_parent) + "\\start here";
        CreateDirectoryA(folder.c_str(), nullptr);
        GetLongPathNameA(folder.c_str(), m_folder, MAX_PATH);
        // The parent was last read long before its last change, as a folder is after a file was saved
        // into it: the next read of it, the dialog's own on its way to the start folder, moves its
        // access time on.
        HANDLE handle = CreateFileA(m_parent, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        const FILETIME longAgo{0, 0x01BF0000};  // 1999
        m_parentAged = handle != INVALID_HANDLE_VALUE && SetFileTime(handle, nullptr, &longAgo, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        g_seen = &m_seen;
    }
    void TearDown() override
    {
        RemoveDirectoryA(m_folder);
        RemoveDirectoryA(m_parent);
        g_seen = nullptr;
        g_title = nullptr;
        OleUninitialize();
    }

    int Browse(CFolderPicker& picker, char* path, UINT answer)
    {
        m_seen.answer = answer;
        // Generous for a loaded machine: the dialog lists each folder on the way to the start folder.
        m_seen.deadline = GetTickCount64() + 30000;
        SetTimer(nullptr, 0, 50, PlayUser);
        return picker.Browse(nullptr, path);
    }

    char m_parent[MAX_PATH] = {};
    char m_folder[MAX_PATH] = {};
    bool m_parentAged = false;
    Seen m_seen;
};

}  // namespace

TEST_F(FolderPicker, OkOnThePreselectedFolderWritesItBack)
{
    CFolderPicker picker;
    picker.SetFlags(BIF_NEWDIALOGSTYLE, BIF_NEWDIALOGSTYLE);
    picker.SetTitle("Select Images Path");
    g_title = "Select Images Path";
    m_seen.waitFor = "start here";
    ASSERT_TRUE(m_parentAged);
    char path[MAX_PATH] = {};
    lstrcpynA(path, m_folder, MAX_PATH);
    const int result = Browse(picker, path, IDOK);
    ASSERT_FALSE(m_seen.waitTimedOut) << "the dialog never selected the start folder \"" << m_seen.waitFor
                                      << "\"; it showed \"" << m_seen.lastSelected << "\"";
    EXPECT_EQ(result, CFolderPicker::kChosen);
    EXPECT_TRUE(m_seen.titleShown);
    EXPECT_STREQ(path, m_folder);
    EXPECT_STREQ(CFolderPicker::s_StartFolder.GetString(), m_folder);
}

TEST_F(FolderPicker, CancelLeavesTheBufferAndANullBufferOpensNothing)
{
    CFolderPicker picker;
    char path[MAX_PATH] = "C:\\no such folder here";
    EXPECT_EQ(Browse(picker, path, IDCANCEL), CFolderPicker::kCancelled);
    EXPECT_TRUE(m_seen.answered);
    EXPECT_STREQ(path, "C:\\no such folder here");
    EXPECT_STREQ(CFolderPicker::s_StartFolder.GetString(), "C:\\no such folder here");

    m_seen = Seen{};
    EXPECT_EQ(picker.Browse(nullptr, nullptr), CFolderPicker::kNoPath);
    EXPECT_STREQ(CFolderPicker::s_StartFolder.GetString(), "C:\\no such folder here") << "kept for the run";
}
