#pragma once
// What the focus aid asks of the main view.
#include "CString.h"

#include <windows.h>

class CUiFont;

class CFocusAidHost {
public:
    // The picture box's window: its screen rectangle says whether the aid lies over the picture, and
    // its device context feeds the aid on painting and on reset. Null while there is none.
    virtual HWND PictureWindow() = 0;
    // Where WM_ZAV_AUTOFOCUS_STEP goes.
    virtual HWND AutoFocusWindow() = 0;
    virtual bool AutoFocusRunning() = 0;
    // The setting FocusAidStackSize, stored and saved with the profile after "-" or "+".
    virtual void StoreFocusAidStackSize(int size) = 0;
    virtual CString ToolTipText(int slot) = 0;
    virtual CUiFont* LayoutFont(int index) = 0;
    // "X": the view closes the aid through its toggle, after this window's handler has returned.
    virtual void RequestFocusAidClose() = 0;

protected:
    ~CFocusAidHost() = default;
};
