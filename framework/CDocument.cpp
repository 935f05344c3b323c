/*
 * Keeps a document's view list and each view's back pointer in step, and hands updates to the
 * views.
 */
#include "CDocument.h"

#include "CView.h"

#include <algorithm>

BOOL CDocument::OnNewDocument()
{
    return TRUE;
}

bool CDocument::OnCommandId(UINT)
{
    return false;
}

void CDocument::AddView(CView* view)
{
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    std::erase(m_views, view);
    // Another document's AddView may have taken the view over since; its back pointer must then
    // survive.
    if (view->m_pDocument == this)
        view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint)
{
    for (CView* view : m_views) {
        if (view != sender)
            view->OnUpdate(sender, hint, nullptr);
    }
}
