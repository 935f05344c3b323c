/*
 * Sets a dialog's style in code, creates the window on request and reports closing to a target
 * window by message.
 */
#include "CPanelPlaceholder.h"

CPanelPlaceholder::CPanelPlaceholder(UINT templateId, Kind kind, const char* name)
    : CDialogSK(templateId), m_Name(name)
{
    CDialogTemplate shape;
    shape.style = (kind == kChildPanel ? WS_CHILD | WS_CLIPSIBLINGS : WS_POPUP) | DS_SETFONT;
    shape.exStyle = kind == kToolWindow ? WS_EX_TOOLWINDOW : 0;
    SetTemplate(shape);
}

bool CPanelPlaceholder::CreateIn(CWnd* parent, COLORREF background)
{
    if (!Create(m_templateId, parent))
        return false;
    // The title and background are set only once creation has succeeded.
    SetWindowText(m_Name);
    SetBackgroundColor(background);
    return true;
}

void CPanelPlaceholder::PostClose(WPARAM ok)
{
    if (m_pCloseTarget)
        m_pCloseTarget->PostMessage(m_CloseMessage, ok, 0);
}
