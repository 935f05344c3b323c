#pragma once
// The shell's folder chooser, opened at a preselected folder. Modal to its owner.
#include "CString.h"

#include <windows.h>

class CFolderPicker {
public:
    // Shows the chooser with `title` and the BIF_ flags `flags`, starting at `folder`; true with the
    // chosen path in `folder`, false (nothing changed) when the user cancelled or chose no file-system
    // folder.
    static bool Choose(HWND owner, const char* title, UINT flags, CString& folder);
};
