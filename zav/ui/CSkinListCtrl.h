#pragma once
// ZAV's report list: a list view painted through a memory DC in the skin's colours, with a skinned
// header and a skinned scroll bar beside it. A selected row shows in the skin's selection colours
// instead of the system highlight; an empty plan list shows a hint; a double click in a plan list
// asks the parent to open the plans editor; a header click sorts by that column (again: reversed).
//
// The compare kind comes from the column's header text: "m" (M31: 31), "ngc" (IC434: 434, else the
// leading number), "name", "type", "const" and "hint" (text), "ra" and "dec" (h:m:s tokens), "mag"
// (integer part), any text with "size" (the larger of "AxB" or "A and B"); other headers keep the
// kind of the previous sort.
#include "CListCtrl.h"
#include "CSkinHeaderCtrl.h"
#include "CSkinListColours.h"
#include "CSkinVerticleScrollbar.h"

#include <vector>

// Draws over each row after the list painted it (the camera panels' progress line under the running
// plan step). May change the custom-draw result.
class CListRowPainter {
public:
    virtual void OnCustomDrawList(NMLVCUSTOMDRAW* draw, LRESULT* result) = 0;

protected:
    ~CListRowPainter() = default;
};

class CSkinListCtrl : public CListCtrl {
public:
    // The DSLR and CCD panels' plan lists: they show a hint when empty and open the plans editor
    // (command id + 4) on a double click.
    static constexpr UINT kDslrPlanList = 10003;
    static constexpr UINT kCcdPlanList = 15003;
    static constexpr UINT kScrollBarId = 0xFFFF;

    CSkinListCtrl() = default;

    void InitScrollbars();
    void PositionScrollbar();

    // The compare kind for a (lower-cased) header text; `previous` when no rule matches.
    static int CompareKindFor(const CString& header, int previous);
    // Ascending comparison of two cell texts under `kind`: -1, 0 or 1.
    static int CompareTexts(int kind, const char* a, const char* b);
    // The sort callback: `first` and `second` are rows as they stood before the sort.
    static int CALLBACK CompareListItems(LPARAM first, LPARAM second, LPARAM list);

    CSkinHeaderCtrl m_Header;
    CSkinListColours m_Colours;
    CSkinVerticleScrollbar m_ScrollBar;
    BYTE m_Border = 1;
    CListRowPainter* m_pRowPainter = nullptr;
    int m_SortColumn = 0;
    int m_CompareKind = 1;
    BYTE m_Ascending = 1;
    BYTE m_HeaderSubclassed = 0;

protected:
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCTA cs) override;
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    bool OnReflectNotify(NMHDR* header, LRESULT* result) override;

private:
    void SubclassHeader();
    bool IsPlanList() const;
    void PaintEmptyHint(CDC& dc, const CRect& client);
    void PaintBorder(CDC& dc, const CRect& client);
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);
    void SortByColumn(int column);
    void SortRows();

    // The sort column's texts of the rows as they stood before the sort (valid during SortRows).
    std::vector<CString> m_SortTexts;
};
