#pragma once
// The list of a drop-down selector: an owner-drawn list box in a popup (CListWnd). Rows can be
// grouped, each group opened by a bold header row with a line after its text; every row has its own
// text colours; a skinned scroll bar stands in for the list box's own. Keys and the wheel only scroll:
// they never change the choice.
#include "CGdiObject.h"
#include "CListBox.h"
#include "CSkinVerticleScrollbar.h"

#include <memory>
#include <vector>

class CListWnd;

struct CDropItem {
    bool m_IsHeader = false;
    COLORREF m_TextColour = 0;
    COLORREF m_SelTextColour = 0;
};

class CDropList : public CListBox {
public:
    CDropList() = default;
    ~CDropList() override;

    // Adds a row at the end; -1 (nothing added) when `group` is more than one above the header count.
    // The row opens a group when `group` equals the header count, or for group 0 in a new list.
    int AddDropItem(const char* text, int group, COLORREF textColour, COLORREF selTextColour);
    void ResetDropItems();
    // Deletes a row; a header goes with the rows of its group up to the next header, which stays.
    // Result: -1 for a bad index; 1 when the deletion stopped at a following header; otherwise the
    // number of rows left.
    int DeleteDropItem(int index);
    // The first row with exactly this text (case-sensitive), -1 when none.
    int FindItem(const char* text) const;
    // Replaces a row's text in place; its item data, header flag and colours stay.
    void SetItemText(int index, const char* text);
    void SetItemColours(COLORREF colour);
    void SetSelectionColour(COLORREF colour);
    // Only the first call counts: rows take the font's height, headers a bold copy.
    void SetListFont(CFont* font);
    void PlaceScrollBar();
    bool IsHeader(int index) const;
    int RowHeight() const;

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;

    std::vector<std::unique_ptr<CDropItem>> m_Items;
    int m_HeaderCount = -1;
    int m_Choice = 0;
    CRect m_RowWidthLimit;
    CFont* m_pFont = nullptr;
    CFont m_BoldFont;
    CPen m_RowPen;
    CBrush m_RowBrush;
    CBrush m_SelBrush;
    bool m_NeedsScroll = false;
    CDropItem* m_pCurItem = nullptr;
    CSkinVerticleScrollbar m_ScrollBar;
    CListWnd* m_pPopup = nullptr;

protected:
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnKillFocus(CWnd* newFocus) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

private:
    void UpdateNeedsScroll();
    void ScrollTo(int topIndex);
    void Redraw();
};
