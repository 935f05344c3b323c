#pragma once
// A tool window over the picture: a hidden borderless popup of a fixed pixel size in the skin's tool
// colours (background word 2, text word 3), with the skinned tooltip of CToolTipDialog. Tool windows
// have no caption bar; their window text names them for the tests and the task list.
//
// A derived window destroys its window in its own destructor, while its controls still live.
#include "CGdiObject.h"
#include "CToolTipDialog.h"

class CToolWindow : public CToolTipDialog {
protected:
    CToolWindow(UINT templateId, int width, int height);

    // Creates the window owned by `parent` with the text `title` and gives it its pixel size.
    bool CreateSized(CWnd* parent, const char* title);

    COLORREF m_BackColour;
    CBrush m_BackBrush;
    COLORREF m_TextColour;

private:
    const int m_Width;
    const int m_Height;
};
