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
    int ticks = 0;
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

// Runs inside the browse dialog's modal loop; an OK waits until the start folder is selected (or
// two seconds have passed).
void CALLBACK PlayUser(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog || g_seen->answered)
        return;
    if (g_seen->answer == IDOK && g_seen->waitFor && SelectedFolder(dialog) != g_seen->waitFor &&
        ++g_seen->ticks < 40)
        return;
    KillTimer(nullptr, timer);
    EnumChildWindows(dialog, FindTitle, 0);
    g_seen->answered = true;
    PostMessageA(dialog, WM_COMMAND, g_seen->answer, 0);
}

class FolderPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        OleInitialize(nullptr);
        GetTempPathA(MAX_PATH, m_folder);
        // The shell names a folder by its long path without the trailing backslash.
        std::string folder = m_folder;
        folder += "zav picker test";
        CreateDirectoryA(folder.c_str(), nullptr);
        GetLongPathNameA(folder.c_str(), m_folder, MAX_PATH);
        g_seen = &m_seen;
    }
    void TearDown() override
    {
        RemoveDirectoryA(m_folder);
        g_seen = nullptr;
        g_title = nullptr;
        OleUninitialize();
    }

    int Browse(CFolderPicker& picker, char* path, UINT answer)
    {
        m_seen.answer = answer;
        SetTimer(nullptr, 0, 50, PlayUser);
        return picker.Browse(nullptr, path);
    }

    char m_folder[MAX_PATH] = {};
    Seen m_seen;
};

}  // namespace

TEST_F(FolderPicker, OkOnThePreselectedFolderWritesItBack)
{
    CFolderPicker picker;
    picker.SetFlags(BIF_NEWDIALOGSTYLE, BIF_NEWDIALOGSTYLE);
    picker.SetTitle("Select Images Path");
    g_title = "Select Images Path";
    m_seen.waitFor = "zav picker test";
    char path[MAX_PATH] = {};
    lstrcpynA(path, m_folder, MAX_PATH);
    EXPECT_EQ(Browse(picker, path, IDOK), CFolderPicker::kChosen);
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
