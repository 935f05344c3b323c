/*
 * Runs the popup that shows a drop-down's rows. CreatePopup makes the window, then the list inside
 * it, then the list's scroll bar, and gives up at the first failure. A new selection reaches
 * OnCommand as a notification and goes on to Choose, which closes the popup and either puts the
 * old selection back or sends the row index to the button.
 */
#include "CListWnd.h"

#include "CDC.h"
#include "CDropButton.h"
#include "CFlatScrollBars.h"
#include "CSkinHandlers.h"
#include "CUiHost.h"
#include "ZavMessages.h"

#include <commctrl.h>

CListWnd::~CListWnd()
{
    // The list is a child of this window: it goes first, while its window still exists.
    if (m_pList && m_pList->GetSafeHwnd())
        m_pList->DestroyWindow();
    m_pList.reset();
}

bool CListWnd::CreatePopup(CDropButton* button, UINT idBase)
{
    // Registered once and shared by all popups. CS_SAVEBITS has Windows keep the pixels under the
    // popup, so closing it need not repaint what lay below.
    static const CString popupClass = RegisterWndClass(CS_SAVEBITS);
    if (!CreateEx(WS_EX_TOPMOST, popupClass, "", WS_POPUP | WS_BORDER, 0, 0, 200, 200, button->GetSafeHwnd(), nullptr))
        return false;
    m_pButton = button;
    m_IdBase = idBase;
    m_pList = std::make_unique<CDropList>();
    CRect client;
    GetClientRect(&client);
    if (!m_pList->Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, client, this,
                         idBase + kListIdOffset))
        return false;
    m_pList->m_pPopup = this;
    CFlatScrollBars::DisableVertical(m_pList->GetSafeHwnd());
    CDropList& list = *m_pList;
    if (!list.m_ScrollBar.Create("", WS_CHILD | WS_VISIBLE | WS_GROUP | SS_NOTIFY, CRect(0, 0, 0, 0), &list, 65535))
        return false;
    list.m_ScrollBar.m_pListBox = &list;
    list.PlaceScrollBar();
    return true;
}

BOOL CListWnd::PreTranslateMessage(MSG* msg)
{
    const bool mouse = (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) ||
                       msg->message == WM_NCMOUSEMOVE || msg->message == WM_MOUSELEAVE;
    if (!mouse || !m_pButton || !m_pButton->GetSafeHwnd())
        return FALSE;
    if (CWnd* panel = CWnd::FromHandlePermanent(::GetParent(m_pButton->GetSafeHwnd())))
        panel->PreTranslateMessage(msg);
    // The popup and its list handle the message themselves all the same.
    return FALSE;
}

BOOL CListWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // With an id base of 1000 the list's notifications carry id 1055.
    if (m_pList && LOWORD(wParam) == m_IdBase + kListIdOffset && HIWORD(wParam) == LBN_SELCHANGE) {
        Choose();
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CListWnd::Choose()
{
    const int index = m_pList->GetCurSel();
    // No selection (-1) or a header row returns before the hide, so the popup stays open.
    if (index < 0 || m_pList->IsHeader(index))
        return;
    ShowWindow(SW_HIDE);
    POINT pointer;
    GetCursorPos(&pointer);
    CRect popup;
    GetWindowRect(&popup);
    if (!popup.PtInRect(pointer)) {
        // Setting the selection from code sends no LBN_SELCHANGE, so this does not enter Choose
        // again.
        m_pList->SetCurSel(m_pList->m_Choice);
        return;
    }
    if (m_pButton)
        m_pButton->SendMessage(WM_ZAV_DROPLIST_SELECT, static_cast<WPARAM>(index), 0);
}

void CListWnd::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rect;
    GetWindowRect(&rect);
    // A window DC has its origin at the window's own corner, so the screen rectangle is moved to
    // (0, 0) first.
    rect.OffsetRect(-rect.left, -rect.top);
    dc.FrameRect(&rect, CSkinHandlers::SharedBrush(CUiHost::Current().Palette()[43]));
}

void CListWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A size message can arrive while CreateEx still runs, before the list exists.
    if (m_pList && m_pList->GetSafeHwnd())
        m_pList->MoveWindow(0, 0, cx, cy);
}

void CListWnd::OnShowWindow(BOOL show, UINT status)
{
    CWnd::OnShowWindow(show, status);
    if (show && m_pList)
        m_pList->PlaceScrollBar();
}

BOOL CListWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorListEdit();
}
