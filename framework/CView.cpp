/*
 * Ties a child window to its document. The initial update and later ones both end by default in
 * Invalidate, which leads to OnPaint and so to OnDraw.
 */
#include "CView.h"

#include "CDC.h"
#include "CDocument.h"

CView::~CView()
{
    // The document must still exist at this point, so views have to be destroyed before it.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::CreateView(CWnd* frame, const RECT& rect)
{
    static const CString viewClass = RegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
    return CreateEx(0, viewClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rect, frame,
                    AFX_IDW_PANE_FIRST);
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, void*)
{
    Invalidate(TRUE);
}

void CView::OnDraw(CDC*) {}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}
