#pragma once
// The main frame of the single-document model: a top-level window whose client area is one view.
// Commands are routed to the active view first, then the document, the frame itself and the
// application. Destroying the frame that is the application's main window ends the message loop.
#include "CView.h"

#include <functional>
#include <memory>

class CDocument;

// What the frame needs to make its view while it is created.
struct CCreateContext {
    std::function<std::unique_ptr<CView>()> m_newView;
    CDocument* m_pCurrentDoc = nullptr;
};

class CFrameWnd : public CWnd {
public:
    ~CFrameWnd() override;
    // Creates the frame window; its caption is the string resource `resourceId` when there is one.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE_NONE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    // Makes the view from the context (called during WM_CREATE).
    virtual BOOL OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context);
    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* view) { m_pActiveView = view; }
    CDocument* GetActiveDocument() const;
    // Sends the view its initial update (OnInitialUpdate).
    void InitialUpdateFrame(CDocument* document);
    virtual void RecalcLayout();

    bool OnCommandId(UINT id) override;
    int OnCreate(LPCREATESTRUCTA cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

    static constexpr DWORD FWS_ADDTOTITLE_NONE = 0;

private:
    std::unique_ptr<CView> m_ownedView;
    CView* m_pActiveView = nullptr;
};
