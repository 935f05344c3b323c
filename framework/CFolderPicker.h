#pragma once
// The folder chooser around the shell's browse-for-folder dialog. The caller sets the flags and the
// title, then hands Browse a path buffer of MAX_PATH characters: its text is the folder to preselect,
// and a chosen folder is written back into it. Modal to its owner.
#include "CString.h"

#include <windows.h>

#include <shlobj.h>

class CFolderPicker {
public:
    enum Result { kCancelled = 0, kNoPath = 1, kChosen = 2 };

    CFolderPicker();

    // flags = (flags & ~mask) | bits; the bits are BIF_ flags.
    void SetFlags(UINT bits, UINT mask);
    // Keeps at most MAX_PATH - 1 characters.
    void SetTitle(const char* text);
    // kCancelled when the user cancelled; kChosen with the chosen folder in `path`; kNoPath when
    // `path` is null or the chosen item is no file-system folder (`path` then holds no chosen path).
    int Browse(HWND owner, char* path);

    // The dialog's callback: once it is initialised, it selects s_StartFolder when that is not empty.
    // `data` is the CString Browse keeps the dialog's latest selection in (may be null).
    static int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data);

    // The folder the browse dialog opens on: the text of the last path buffer handed to Browse, kept
    // for the rest of the run.
    static CString s_StartFolder;

private:
    // Walks to the start folder the dialog may need before it reports it selected (see BrowseCallback).
    static constexpr int kSelectAttempts = 3;

    UINT m_Flags = 0;
    char m_DisplayName[MAX_PATH] = {};
    PCIDLIST_ABSOLUTE m_Root = nullptr;
    char m_Title[MAX_PATH] = {};
};
