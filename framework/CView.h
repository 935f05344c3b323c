#pragma once
// A view: the child window that fills its frame's client area and shows the document.
#include "CWnd.h"

class CDocument;

class CView : public CWnd {
public:
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    // Creates the view window as the frame's pane (id AFX_IDW_PANE_FIRST).
    virtual BOOL CreateView(CWnd* frame, const RECT& rect);
    // The first update after the frame, the view and the document exist; before the frame is shown.
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* sender, LPARAM hint, void* hintObject);
    // Painting: OnPaint hands a paint DC to OnDraw.
    virtual void OnDraw(CDC* dc);
    void OnPaint() override;

    CDocument* m_pDocument = nullptr;
};

inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
