#include "CPictureBoxPlaceholder.h"

#include "CDC.h"

BOOL CPictureBoxPlaceholder::Create(const char*, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                                    UINT id, void* param)
{
    const CString windowClass = RegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
    return CWnd::Create(windowClass, windowName, style | WS_CHILD | WS_VISIBLE, rect, parent, id, param);
}

BOOL CPictureBoxPlaceholder::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_Background);
    return TRUE;
}
