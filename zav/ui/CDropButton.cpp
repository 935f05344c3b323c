/*
 * Draws a button with a caption and a triangle that opens a list in a popup window, and passes the
 * chosen row on to its parent. CreateDropButton must succeed first, as it makes the drawing
 * objects, the button's window and the popup. A click runs PlacePopup; the choice arrives as
 * WM_ZAV_DROPLIST_SELECT, and OnChoice posts the same message to the parent with the button's
 * control id. The mouse handlers share m_Hover, and OnSize keeps m_ClientRect current for drawing
 * and placing.
 */
#include "CDropButton.h"

#include "CDC.h"
#include "CUiHost.h"
#include "ZavMessages.h"

namespace {

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

}  // namespace

CDropButton::~CDropButton()
{
    // The popup is owned by the button's window: it goes first, while the button still exists.
    if (m_pPopup && m_pPopup->GetSafeHwnd())
        m_pPopup->DestroyWindow();
    m_pPopup.reset();
}

int CDropButton::CreateDropButton(const char* caption, const RECT& rect, CWnd* parent, UINT id, COLORREF background,
                                  COLORREF hoverBackground, COLORREF text, COLORREF text2, CFont* font,
                                  COLORREF listColour)
{
    // The default background decides for both brushes: hoverBackground is then ignored and both
    // are black.
    if (background == kDefaultColour) {
        m_BackBrush.CreateSolidBrush(RGB(0, 0, 0));
        m_HoverBrush.CreateSolidBrush(RGB(0, 0, 0));
    } else {
        m_BackBrush.CreateSolidBrush(background);
        m_HoverBrush.CreateSolidBrush(hoverBackground);
    }
    m_FacePen.CreatePen(PS_SOLID, 1, Word(9));
    if (font) {
        // A font passed in is only borrowed and must live as long as the button draws with it.
        m_pFont = font;
    } else {
        m_OwnFont.CreateFont(2 * CUiHost::Current().FontScaleMode() + 15, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0,
                             CLEARTYPE_QUALITY, 0, "Trebuchet");
        m_pFont = &m_OwnFont;
        m_OwnsFont = true;
    }
    m_TextColour = text == kDefaultColour ? Word(1) : text;
    m_TextColour2 = text2 == kDefaultColour ? Word(1) : text2;
    m_TextBrush.CreateSolidBrush(m_TextColour);
    m_TextPen.CreatePen(PS_SOLID, 1, m_TextColour);

    if (!Create(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, parent, id))
        return 0;
    GetClientRect(&m_ClientRect);
    // The popup's width is taken from the button here; OnSize updates m_ClientRect but not this
    // width.
    m_DropWidth = m_ClientRect.Width();
    m_pPopup = std::make_unique<CListWnd>();
    if (!m_pPopup->CreatePopup(this, id + 100))
        return 0;
    m_pPopup->m_pList->SetListFont(m_pFont);
    m_pPopup->m_pList->SetItemColours(listColour);
    m_pParent = parent;
    m_CtrlId = id;
    return 1;
}

// Fits the popup to whole rows. With rows of 16 and a maximum of 300, 5 rows give 80, while 30
// rows would need 480 and get 300 / 16 * 16 = 288. An empty list takes the full maximum.
int CDropButton::PopupHeight(int rows, int rowHeight, int maxHeight)
{
    if (rows <= 0 || rowHeight <= 0)
        return maxHeight;
    if (rows * rowHeight < maxHeight)
        return rows * rowHeight;
    return maxHeight / rowHeight * rowHeight;
}

void CDropButton::PlacePopup()
{
    CDropList* list = GetList();
    if (!list)
        return;
    CRect button = m_ClientRect;
    ClientToScreen(&button);
    const int height = PopupHeight(list->GetCount(), list->RowHeight(), m_MaxDropHeight);
    CRect desktop;
    ::GetClientRect(::GetDesktopWindow(), &desktop);
    // Opens below the button if that fits on the desktop, otherwise above it, overlapping the
    // button by one pixel either way. With the button's bottom at 1000, a height of 288 and a
    // desktop of 1080, 1288 is too low and it opens upward.
    if (button.bottom + height <= desktop.bottom)
        m_PopupRect.SetRect(button.left, button.bottom - 1, button.left + m_DropWidth, button.bottom + height);
    else
        m_PopupRect.SetRect(button.left, button.top - height, button.left + m_DropWidth, button.top + 1);
    m_pPopup->MoveWindow(&m_PopupRect, FALSE);

    // The list box rounds its height to whole rows: size the popup around the list it really got.
    CRect listRect;
    list->GetWindowRect(&listRect);
    if (listRect.bottom != m_PopupRect.bottom) {
        listRect.bottom = m_PopupRect.bottom;
        listRect.InflateRect(1, 1);
        m_pPopup->MoveWindow(&listRect, TRUE);
    }
    m_pPopup->ShowWindow(SW_SHOW);
    list->PlaceScrollBar();
    list->SetFocus();
}

void CDropButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC dc(item->hDC);
    CRect rect(item->rcItem);
    auto pen = dc.Select(m_FacePen);
    auto brush = dc.Select(m_Hover ? m_HoverBrush : m_BackBrush);
    dc.Rectangle(&rect);

    auto font = dc.Select(m_pFont ? m_pFont->m_hObject : ::GetStockObject(DEFAULT_GUI_FONT));
    const CSize m = dc.GetTextExtent("M");
    const CString caption = GetWindowText();
    // An empty caption is measured as M, so the triangle keeps its height on the button.
    const CSize captionSize = dc.GetTextExtent(caption.IsEmpty() ? CString("M") : caption);
    const int offset = (rect.Height() - captionSize.cy) / 2;
    const int x = rect.right - m.cx - 5;
    const int y = offset + m.cy / 3;
    const POINT triangle[3] = {{x, y}, {x + m.cx - 1, y}, {x + m.cx / 2, y + m.cx / 2}};
    {
        auto trianglePen = dc.Select(m_TextPen);
        auto triangleBrush = dc.Select(m_TextBrush);
        dc.Polygon(triangle, 3);
    }
    const COLORREF oldText = dc.SetTextColor(m_TextColour);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    // Ends 5 pixels short of the triangle, which starts at right - m.cx - 5; longer captions get
    // an ellipsis.
    CRect text(5, 0, m_ClientRect.right - m.cx - 10, m_ClientRect.bottom);
    dc.DrawText(caption, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
}

bool CDropButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message != WM_ZAV_DROPLIST_SELECT)
        return CButton::OnMessage(message, wParam, lParam, result);
    OnChoice(static_cast<int>(wParam));
    result = 0;
    return true;
}

void CDropButton::OnChoice(int index)
{
    CDropList* list = GetList();
    if (!list)
        return;
    if (m_ShowChoice) {
        CString text;
        list->GetText(index, text);
        SetWindowText(text);
        RedrawWindow();
    }
    // Posted, not sent, so the parent's handler does not run inside this call, before m_Choice is
    // set below.
    if (m_pParent && m_pParent->GetSafeHwnd())
        m_pParent->PostMessage(WM_ZAV_DROPLIST_SELECT, m_CtrlId, index);
    list->m_Choice = index;
}

void CDropButton::OnMouseMove(UINT flags, CPoint point)
{
    // With the mouse captured, moves outside the button still arrive here; without that the hover
    // colour would stay when the pointer leaves.
    if (!m_Hover && !IsPopupShown())
        SetCapture();
    CPoint screen = point;
    ClientToScreen(&screen);
    CRect window;
    GetWindowRect(&window);
    if (window.PtInRect(screen)) {
        if (!m_Hover && !IsPopupShown()) {
            m_Hover = true;
            RedrawWindow();
        }
    } else {
        if (!IsPopupShown()) {
            m_Hover = false;
            RedrawWindow();
        }
        ReleaseCapture();
    }
    CButton::OnMouseMove(flags, point);
}

void CDropButton::OnLButtonDown(UINT flags, CPoint point)
{
    m_Hover = false;
    // If m_ClickWindow yields a window, the click brings that one to the front and the list does
    // not open.
    if (CWnd* window = m_ClickWindow ? m_ClickWindow() : nullptr) {
        if (window->GetSafeHwnd())
            window->SetForegroundWindow();
        return;
    }
    if (!IsPopupShown()) {
        PlacePopup();
        return;
    }
    CPoint screen = point;
    ClientToScreen(&screen);
    if (!m_PopupRect.PtInRect(screen)) {
        ReleaseCapture();
        CButton::OnLButtonDown(flags, point);
        if (m_pPopup)
            m_pPopup->ShowWindow(SW_HIDE);
    }
}

void CDropButton::OnSetFocus(CWnd* oldFocus)
{
    CButton::OnSetFocus(oldFocus);
    // While the popup is open the keyboard belongs to its list, so focus given to the button is
    // handed on.
    if (IsPopupShown())
        GetList()->SetFocus();
}

void CDropButton::OnSize(UINT type, int cx, int cy)
{
    CButton::OnSize(type, cx, cy);
    GetClientRect(&m_ClientRect);
}
