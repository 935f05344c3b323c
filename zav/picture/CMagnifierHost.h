#pragma once
// What the magnifier needs of the program around it: the picture box's window (whose screen rectangle
// it tests and whose pixels it copies), a way to be closed by its owner, and the layout table's fonts.
// The main view implements it; tests use a fake.
#include <windows.h>

class CUiFont;

class CMagnifierHost {
public:
    // The picture box's window; null while there is none.
    virtual HWND PictureBoxWindow() = 0;
    // The "X" button: the owner closes the window once the button's command has returned.
    virtual void CloseMagnifier() = 0;
    virtual CUiFont* LayoutFont(int index) = 0;

protected:
    ~CMagnifierHost() = default;
};
