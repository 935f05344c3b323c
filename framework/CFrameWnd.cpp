/*
 * Builds the main frame and its single view, keeps the view fitted to the client area and routes
 * commands. LoadFrame passes the creation context through CreateEx to OnCreate, which has
 * OnCreateClient make the view while the frame window is still being created. The frame owns that
 * view through m_ownedView, whereas m_pActiveView is a plain pointer that layout, commands and the
 * initial update go through. InitialUpdateFrame is a separate step for after creation.
 */
#include "CFrameWnd.h"

#include "CDocument.h"
#include "CWinApp.h"

CFrameWnd::~CFrameWnd()
{
    // The view window goes with the frame window; destroy both while the frame's overrides still
    // exist, then the view object.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    m_ownedView.reset();
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    CString title;
    if (resourceId)
        title.LoadString(resourceId);
    HICON icon = resourceId ? LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resourceId)) : nullptr;
    // The class without an icon is registered once and its name kept for later frames; a frame
    // with an icon asks for a class of its own.
    static const CString frameClass = RegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    const CString className = icon ? RegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr, icon)
                                   : frameClass;
    return CreateEx(0, className, title, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    SafeHwnd(parent), nullptr, context);
}

int CFrameWnd::OnCreate(LPCREATESTRUCTA cs)
{
    if (Default() == -1)
        return -1;
    // This is the pointer LoadFrame gave to CreateEx, so the context need only live until that
    // call returns. Without one, the frame is created with no view.
    auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    // Returning -1 from WM_CREATE makes Windows destroy the window, and LoadFrame then fails.
    if (context && !OnCreateClient(cs, context))
        return -1;
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCTA, CCreateContext* context)
{
    if (!context->m_newView)
        return TRUE;
    m_ownedView = context->m_newView();
    if (!m_ownedView)
        return FALSE;
    // Attached before its window exists, so the view can already reach its document while
    // CreateView runs.
    if (context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(m_ownedView.get());
    CRect client;
    GetClientRect(&client);
    if (!m_ownedView->CreateView(this, client))
        return FALSE;
    // Set only once the view has its window; until then sizing and commands pass the view by.
    m_pActiveView = m_ownedView.get();
    return TRUE;
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    return m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument*)
{
    if (m_pActiveView)
        m_pActiveView->OnInitialUpdate();
}

void CFrameWnd::RecalcLayout()
{
    if (!m_pActiveView || !m_pActiveView->IsWindow())
        return;
    CRect client;
    GetClientRect(&client);
    m_pActiveView->MoveWindow(&client);
}

bool CFrameWnd::OnCommandId(UINT id)
{
    if (m_pActiveView && m_pActiveView->OnCommandId(id))
        return true;
    // Asks the active view's document, so with no active view this step is skipped.
    if (CDocument* document = GetActiveDocument(); document && document->OnCommandId(id))
        return true;
    if (CWnd::OnCommandId(id))
        return true;
    return AfxGetApp() && AfxGetApp()->OnCommandId(id);
}

void CFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A minimized frame has an empty client area, and fitting the view to it would shrink the view
    // to nothing.
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC*)
{
    // The view covers the client area and paints it.
    return m_pActiveView ? TRUE : static_cast<BOOL>(Default());
}

void CFrameWnd::OnDestroy()
{
    CWnd::OnDestroy();
    CWinApp* app = AfxGetApp();
    // Other frames can close without ending the program. The pointer is cleared first so that the
    // application no longer refers to a destroyed main window.
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
}
