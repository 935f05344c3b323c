/*
 * Keeps the list box's rows and the records in m_Items in step: row n of the window is described
 * by m_Items[n], so every insert or delete has to be done on both. Adding rows and resizing
 * refresh m_NeedsScroll, which DrawItem reads to keep rows clear of the skinned scroll bar. Keys
 * and the wheel go through ScrollTo, which moves the top row and then the bar. Losing the focus
 * hides the popup.
 */
#include "CDropList.h"

#include "CListWnd.h"
#include "CSkinHandlers.h"

#include <commctrl.h>

CDropList::~CDropList() = default;

int CDropList::RowHeight() const
{
    return GetSafeHwnd() ? GetItemHeight(0) : 0;
}

bool CDropList::IsHeader(int index) const
{
    return index >= 0 && index < static_cast<int>(m_Items.size()) && m_Items[index]->m_IsHeader;
}

void CDropList::UpdateNeedsScroll()
{
    CRect client;
    GetClientRect(&client);
    // An exact fit needs no bar: five rows of 20 in a client height of 100 give 100 > 100, which
    // is false; a sixth row makes it true.
    m_NeedsScroll = GetCount() * RowHeight() > client.Height();
}

void CDropList::Redraw()
{
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

int CDropList::AddDropItem(const char* text, int group, COLORREF textColour, COLORREF selTextColour)
{
    if (group > m_HeaderCount + 1)
        return -1;
    auto item = std::make_unique<CDropItem>();
    // A new list has a header count of -1, so group 0 opens the first group and the count becomes
    // 1. Further rows with group 0 are plain; group 1 then equals the count, opens the second
    // group and makes it 2.
    item->m_IsHeader = group == m_HeaderCount || (group == 0 && m_HeaderCount == -1);
    item->m_TextColour = textColour;
    item->m_SelTextColour = selTextColour;
    const int index = AddString(text);
    if (index < 0)
        return -1;
    if (item->m_IsHeader)
        m_HeaderCount = m_HeaderCount <= 0 ? 1 : m_HeaderCount + 1;
    m_pCurItem = item.get();
    // The record goes in at the index the list box returned, so the two stay aligned even if the
    // list box sorts its rows.
    m_Items.insert(m_Items.begin() + index, std::move(item));
    UpdateNeedsScroll();
    return index;
}

void CDropList::ResetDropItems()
{
    m_Items.clear();
    m_pCurItem = nullptr;
    ResetContent();
    m_HeaderCount = 0;
    m_Choice = 0;
    m_NeedsScroll = false;
}

int CDropList::DeleteDropItem(int index)
{
    if (index < 0 || index >= GetCount())
        return -1;
    const bool header = IsHeader(index);
    m_pCurItem = m_Items[index].get();
    DeleteString(index);
    m_Items.erase(m_Items.begin() + index);
    // The index stays put in the loop because each deletion moves the next row into it. With rows
    // H, a, b, H2, deleting row 0 removes H, a and b, stops at H2 and returns 1.
    if (header) {
        --m_HeaderCount;
        // The group goes with its header; the next header (even a last, empty one) stays.
        while (index < GetCount() && !IsHeader(index)) {
            DeleteString(index);
            m_Items.erase(m_Items.begin() + index);
        }
        if (index < GetCount())
            return 1;
    }
    UpdateNeedsScroll();
    return GetCount();
}

int CDropList::FindItem(const char* text) const
{
    const int count = GetCount();
    for (int index = 0; index < count; ++index) {
        CString row;
        GetText(index, row);
        if (row == text)
            return index;
    }
    return -1;
}

void CDropList::SetItemText(int index, const char* text)
{
    if (index < 0 || index >= GetCount())
        return;
    // A list box cannot change a row's text, so the row is deleted and inserted again at the same
    // index. That drops its item data and selection, hence the saved copies; m_Items needs no
    // change because the index is the same.
    const DWORD_PTR data = GetItemData(index);
    const int selected = GetCurSel();
    DeleteString(index);
    InsertString(index, text);
    SetItemData(index, data);
    if (selected == index)
        SetCurSel(index);
    Redraw();
}

void CDropList::SetItemColours(COLORREF colour)
{
    m_RowPen.CreatePen(PS_SOLID, 1, colour);
    m_RowBrush.CreateSolidBrush(colour);
    Redraw();
}

void CDropList::SetSelectionColour(COLORREF colour)
{
    m_SelBrush.CreateSolidBrush(colour);
    Redraw();
}

void CDropList::SetListFont(CFont* font)
{
    // The pointer is kept and DrawItem draws with it, so the font must outlive the list.
    if (m_pFont || !font)
        return;
    m_pFont = font;
    SetFont(*font);
    LOGFONTA bold{};
    font->GetLogFont(&bold);
    bold.lfWeight = FW_BOLD;
    m_BoldFont.CreateFontIndirect(&bold);
    SetItemHeight(0, LOWORD(bold.lfHeight));
}

void CDropList::PlaceScrollBar()
{
    if (!m_ScrollBar.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const int width = m_ScrollBar.IsNeeded() ? CSkinVerticleScrollbar::kWidth : 0;
    m_ScrollBar.SetWindowPos(static_cast<HWND>(nullptr), client.right - width, 0, width, client.Height(),
                             SWP_NOZORDER);
    m_ScrollBar.UpdateThumb();
}

void CDropList::DrawItem(LPDRAWITEMSTRUCT draw)
{
    // An empty list box that has the focus asks for item -1; the cast makes that negative and the
    // range check drops it.
    const int index = static_cast<int>(draw->itemID);
    if (index < 0 || index >= static_cast<int>(m_Items.size()))
        return;
    CString text;
    GetText(index, text);
    const CDropItem& item = *m_Items[index];
    m_pCurItem = m_Items[index].get();

    CDC dc(draw->hDC);
    CRect row(draw->rcItem);
    // One pixel more on each side puts the rectangle's left and right borders outside the row.
    row.InflateRect(1, 0);
    if (m_NeedsScroll)
        row.right -= CSkinVerticleScrollbar::kWidth;
    const bool selected = (draw->itemState & ODS_SELECTED) && !item.m_IsHeader;
    auto pen = dc.Select(m_RowPen);
    auto brush = dc.Select(selected && m_SelBrush.IsValid() ? m_SelBrush : m_RowBrush);
    const COLORREF oldText = dc.SetTextColor(selected ? item.m_SelTextColour : item.m_TextColour);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.Rectangle(&row);

    CRect textArea(4, row.top, row.right - 5, row.bottom);
    if (!item.m_IsHeader) {
        auto font = dc.Select(m_pFont ? m_pFont->m_hObject : ::GetStockObject(DEFAULT_GUI_FONT));
        dc.DrawText(text, &textArea, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    } else {
        auto font = dc.Select(m_BoldFont.IsValid() ? m_BoldFont.m_hObject : ::GetStockObject(DEFAULT_GUI_FONT));
        // DT_CALCRECT overwrites the rectangle it is given, so a copy is measured; its right edge
        // is where the text ends and the line can begin.
        CRect measured = textArea;
        dc.DrawText(text, &measured, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
        dc.DrawText(text, &textArea, DT_SINGLELINE | DT_VCENTER);
        CPen line(PS_SOLID, 1, item.m_TextColour);
        auto linePen = dc.Select(line);
        CRect client;
        GetClientRect(&client);
        const int middle = row.top + row.Height() / 2;
        dc.MoveTo(measured.right + 2, middle);
        dc.LineTo(client.Width() - 14, middle);
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
    // Done with each drawn row, so the bar also follows when the list box changes its top row by
    // itself.
    PlaceScrollBar();
}

HBRUSH CDropList::CtlColor(CDC*, UINT)
{
    return m_RowBrush;
}

void CDropList::ScrollTo(int topIndex)
{
    // The order of the two limits matters for an empty list: last is -1, the first test gives -1
    // and the second lifts it to 0.
    const int last = GetCount() - 1;
    if (topIndex > last)
        topIndex = last;
    if (topIndex < 0)
        topIndex = 0;
    SetTopIndex(topIndex);
    PlaceScrollBar();
}

void CDropList::OnKeyDown(UINT ch, UINT, UINT)
{
    CRect client;
    GetClientRect(&client);
    const int height = RowHeight();
    // Whole rows only: a height of 100 with rows of 18 pages by 5. A row height of 0 pages by one
    // row instead of dividing by zero.
    const int page = height > 0 ? client.Height() / height : 1;
    switch (ch) {
    case VK_DOWN: ScrollTo(GetTopIndex() + 1); break;
    case VK_UP: ScrollTo(GetTopIndex() - 1); break;
    case VK_END: ScrollTo(GetCount() - 1); break;
    case VK_HOME: ScrollTo(0); break;
    case VK_NEXT: ScrollTo(GetTopIndex() + page); break;
    case VK_PRIOR: ScrollTo(GetTopIndex() - page); break;
    default: break;
    }
}

void CDropList::OnChar(UINT, UINT, UINT)
{
    // Typing would select a row by its first letter: keys never change the choice.
}

BOOL CDropList::OnMouseWheel(UINT, short delta, CPoint)
{
    // Only the sign of delta counts, so each message scrolls one row however far the wheel turned.
    ScrollTo(GetTopIndex() + (delta < 0 ? 1 : -1));
    return TRUE;
}

void CDropList::OnSize(UINT type, int cx, int cy)
{
    CListBox::OnSize(type, cx, cy);
    GetClientRect(&m_RowWidthLimit);
    m_RowWidthLimit.right -= CSkinVerticleScrollbar::kWidth;
    UpdateNeedsScroll();
}

void CDropList::OnKillFocus(CWnd* newFocus)
{
    CListBox::OnKillFocus(newFocus);
    if (m_pPopup && m_pPopup->GetSafeHwnd())
        m_pPopup->ShowWindow(SW_HIDE);
}

BOOL CDropList::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}
