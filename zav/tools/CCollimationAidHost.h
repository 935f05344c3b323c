#pragma once
// What the collimation aid needs of the program around it: the three collimation settings and their
// saving, the picture box's overlay (repaint, move its centre) and whether a DSLR's live view will
// show a change anyway, its own closing, and the layout table's fonts and tooltip texts. The main view
// implements it; tests use a recording fake.
#include "CString.h"

class CAppSettings;
class CUiFont;

class CCollimationAidHost {
public:
    virtual CAppSettings& Settings() = 0;
    virtual void SaveConfiguration() = 0;
    // True while a DSLR's live view runs: its next frame shows the overlay as it now is.
    virtual bool DslrLiveViewRunning() = 0;
    virtual void PaintPictureBox() = 0;
    // Moves the overlay's centre by (dx, dy) pixels; the picture box keeps it on the picture.
    virtual void MoveOverlayCentre(int dx, int dy) = 0;
    // The "X" button: the owner closes the window once the button's command has returned.
    virtual void CloseCollimationAid() = 0;
    virtual CString ToolTipText(int slot) = 0;
    virtual CUiFont* LayoutFont(int index) = 0;

protected:
    ~CCollimationAidHost() = default;
};
