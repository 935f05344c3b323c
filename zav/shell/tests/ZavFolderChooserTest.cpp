// Whole-program test of the images-folder chooser of the settings' Main page: ZAV.exe opens the
// shell's browse dialog on the folder the page shows and writes the chosen folder back into the page.
#include <gtest/gtest.h>

// The shared helpers' socket wants winsock2.h ahead of windows.h.
#include "ZavProcessSupport.h"

#include "ChildProcess.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// A shown top-level window of the process for which `wanted` holds.
HWND FindShownTopLevel(DWORD processId, const std::function<bool(HWND)>& wanted)
{
    struct Search {
        DWORD processId;
        const std::function<bool(HWND)>& wanted;
        HWND found = nullptr;
    } search{processId, wanted};
    EnumWindows(
        [](HWND window, LPARAM param) {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != s->processId || !IsWindowVisible(window) || !s->wanted(window))
                return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The text of the selected item of a tree view in another process: the item is read into memory
// of that process.
std::string SelectedTreeText(HWND tree, DWORD processId)
{
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    HANDLE process = item ? OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId)
                          : nullptr;
    if (!process)
        return "";
    std::string text;
    const SIZE_T size = sizeof(TVITEMA) + MAX_PATH;
    if (auto* remote = static_cast<char*>(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE))) {
        TVITEMA data{};
        data.mask = TVIF_TEXT;
        data.hItem = item;
        data.pszText = remote + sizeof(TVITEMA);
        data.cchTextMax = MAX_PATH;
        char buffer[MAX_PATH] = {};
        if (WriteProcessMemory(process, remote, &data, sizeof data, nullptr) &&
            SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(remote)) &&
            ReadProcessMemory(process, remote + sizeof(TVITEMA), buffer, MAX_PATH - 1, nullptr))
            text = buffer;
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return text;
}
}  // namespace

TEST(ZavFolderChooser, TheBrowseButtonOpensOnTheShownFolderAndWritesTheChoiceBack)
{
    TempFolder folder;
    const std::string pictures = std::string(folder.Path().GetString()) + "pictures";
    ASSERT_TRUE(CreateDirectoryA(pictures.c_str(), nullptr));
    char shellPath[MAX_PATH] = {};
    ASSERT_NE(GetLongPathNameA(pictures.c_str(), shellPath, MAX_PATH), 0u);
    ProfileValue imagesPath("ImagesPath", (pictures + "\\").c_str());

    ChildProcess zav;
    ASSERT_TRUE(zav.Start(ChildProcess::BesideMe("ZAV.exe"), "", folder.Path().GetString()));
    HWND frame = zav.WaitForWindow(kFrameCaption, 30000);
    ASSERT_NE(frame, nullptr);
    // Accepting the reminder of the unset site opens the settings on their Main page.
    ASSERT_TRUE(AnswerDialog(zav, "Reminder", IDOK));
    HWND settings = zav.WaitForWindow("Settings", 20000);
    ASSERT_NE(settings, nullptr);
    HWND path = FindChildWhere(settings, [](HWND window) { return GetDlgCtrlID(window) == 30033; });
    HWND browse = FindChildWhere(settings, [](HWND window) { return GetDlgCtrlID(window) == 30044; });
    ASSERT_NE(path, nullptr);
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(ControlTextOf(path), pictures + "\\");

    PostMessageA(GetParent(browse), WM_COMMAND, MAKEWPARAM(30044, BN_CLICKED), reinterpret_cast<LPARAM>(browse));
    HWND chooser = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            chooser = FindShownTopLevel(zav.Id(), [](HWND window) {
                return FindChildWhere(window, [](HWND child) { return WindowText(child) == "Select Images Path"; });
            });
            return chooser != nullptr;
        },
        20000));
    // The chooser walks its tree to the folder the page showed; OK then takes that folder.
    HWND tree = FindChildWhere(chooser, [](HWND window) {
        char name[32] = {};
        GetClassNameA(window, name, sizeof name);
        return std::string(name) == WC_TREEVIEWA;
    });
    ASSERT_NE(tree, nullptr);
    // OK is pressed only on the start folder: a chooser that never gets there fails the test, however
    // loaded the machine.
    ASSERT_TRUE(WaitFor([&] { return SelectedTreeText(tree, zav.Id()) == "pictures"; }, 30000))
        << "the chooser never selected \"pictures\"; it shows \"" << SelectedTreeText(tree, zav.Id()) << "\"";
    PostMessageA(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(chooser); }, 20000));
    EXPECT_TRUE(WaitFor([&] { return _stricmp(ControlTextOf(path).c_str(), shellPath) == 0; }, 10000))
        << ControlTextOf(path) << " / " << shellPath;

    ASSERT_TRUE(AnswerDialog(zav, "Settings", IDCANCEL));
    PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(zav.WaitForExit(20000));
    EXPECT_EQ(zav.ExitCode(), 0u);
}
