/*
 * Reads its colours from the current host's palette once, at construction, and sizes the window in
 * two steps: a rough template first, pixels after creation.
 */
#include "CToolWindow.h"

#include "CUiHost.h"

// Members are initialised in declaration order, so m_BackColour must stay declared before
// m_BackBrush, which is built from it.
CToolWindow::CToolWindow(UINT templateId, int width, int height)
    : CToolTipDialog(templateId, nullptr), m_BackColour(CUiHost::Current().Palette()[2]), m_BackBrush(m_BackColour),
      m_TextColour(CUiHost::Current().Palette()[3]), m_Width(width), m_Height(height)
{
    // The template is in dialog units; CreateSized gives the window its size in pixels.
    CDialogTemplate shape;
    shape.style = WS_POPUP | DS_SETFONT;
    shape.exStyle = WS_EX_TOOLWINDOW;
    shape.cx = static_cast<short>(width / 2);
    shape.cy = static_cast<short>(height / 2);
    SetTemplate(shape);
    SetBackgroundColor(m_BackColour);
}

bool CToolWindow::CreateSized(CWnd* parent, const char* title)
{
    if (!Create(parent))
        return false;
    SetWindowText(title);
    SetWindowPos(static_cast<HWND>(nullptr), 0, 0, m_Width, m_Height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}
