#pragma once
// The document of the single-document model: created with its frame and view, it holds nothing of
// its own here; programs derive from it when they need document state.
#include "CString.h"

#include <vector>

class CView;

class CDocument {
public:
    CDocument() = default;
    virtual ~CDocument() = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // Called once the frame and view exist, before the view's initial update.
    virtual BOOL OnNewDocument();
    virtual bool OnCommandId(UINT id);
    void SetTitle(const char* title) { m_strTitle = title; }
    const CString& GetTitle() const { return m_strTitle; }
    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& Views() const { return m_views; }
    // Asks every view except `sender` to update (CView::OnUpdate).
    void UpdateAllViews(CView* sender, LPARAM hint = 0);

private:
    CString m_strTitle;
    std::vector<CView*> m_views;
};
