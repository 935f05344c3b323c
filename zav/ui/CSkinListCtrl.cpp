/*
 * Draws a report list in skin colours, pairs it with a separate scroll bar window and sorts it on
 * header clicks. OnPaint prepares a memory context and lets the control draw its rows into it;
 * during that call the control sends custom draw notifications, which OnReflectNotify passes to
 * OnCustomDraw for the row colours. A column click runs through SortByColumn, which picks a
 * comparison from the column's caption, and SortRows, which lends the rows temporary item data.
 * The owner calls InitScrollbars once the list has a parent, since the bar is created as a child
 * of that parent.
 */
#include "CSkinListCtrl.h"

#include "CFlatScrollBars.h"
#include "CMemDC.h"

#include <commctrl.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr char kEmptyPlanHint[] = "No selected plan ...";
constexpr int kHeaderTextMax = 50;
constexpr int kCellTextMax = 255;

// Whether the row being painted was selected, from its pre-paint to its post-paint. Rows are painted
// one after the other on the user-interface thread.
bool g_rowWasSelected = false;

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// The integers of the first `count` tokens of `text` split at any of `separators` (a run counts as
// one separator, leading ones are skipped, missing tokens read 0).
void Tokens(const CString& text, const char* separators, int* values, int count)
{
    int start = 0;
    for (int i = 0; i < count; ++i) {
        // Tokenize moves `start` forward and sets it to -1 when no token is left; the test keeps
        // that value from being passed back in.
        const CString token = start >= 0 ? text.Tokenize(separators, start) : CString();
        values[i] = atoi(token);
    }
}

int CompareValues(int a, int b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Compares by the larger of two sides: "12x8" gives 12 and "10 and 20" gives 20. A single number
// is paired with 0 and stands for itself.
int SizeValue(const char* text)
{
    CString pair(text);
    pair.Replace("and", "x");
    int values[2];
    Tokens(pair, "x", values, 2);
    return values[0] > values[1] ? values[0] : values[1];
}

}  // namespace

void CSkinListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    // The header may not exist yet when a list is being created, so OnCreate tries again.
    // m_HeaderSubclassed makes sure that it is subclassed once, whichever attempt succeeds.
    SubclassHeader();
}

int CSkinListCtrl::OnCreate(LPCREATESTRUCTA cs)
{
    const int result = CListCtrl::OnCreate(cs);
    if (result != -1)
        SubclassHeader();
    return result;
}

void CSkinListCtrl::SubclassHeader()
{
    if (m_HeaderSubclassed || !GetSafeHwnd())
        return;
    HWND header = GetHeaderCtrl();
    if (header && m_Header.SubclassWindow(header))
        m_HeaderSubclassed = 1;
}

void CSkinListCtrl::InitScrollbars()
{
    CFlatScrollBars::DisableVertical(m_hWnd);
    CWnd* parent = GetParent();
    m_ScrollBar.Create("", WS_CHILD | WS_VISIBLE | WS_GROUP | SS_NOTIFY, CRect(0, 0, 0, 0), parent, kScrollBarId);
    // The bar must know its list before PositionScrollbar asks it to update the thumb. Its empty
    // rectangle above is also replaced there.
    m_ScrollBar.m_pList = this;
    PositionScrollbar();
}

void CSkinListCtrl::PositionScrollbar()
{
    CWnd* parent = GetParent();
    if (!parent || !m_ScrollBar.GetSafeHwnd())
        return;
    CRect rect;
    GetWindowRect(&rect);
    // The bar is a sibling of the list, so its position must be in the parent's client
    // coordinates.
    parent->ScreenToClient(&rect);
    const DWORD style = parent->GetStyle();
    const int caption = (style & (WS_BORDER | WS_DLGFRAME)) ? GetSystemMetrics(SM_CYSIZE) : 0;
    int frame = 0;
    if (style & WS_BORDER)
        frame = GetSystemMetrics(SM_CYDLGFRAME) + ((style & WS_THICKFRAME) ? 1 : 0);
    // The bar stands just outside the right edge of the list. Its height loses the caption and
    // frame sizes twice: with 18 and 3, a list 300 high gets a bar of 300 - 42 = 258. For a parent
    // without border or dialog frame both are 0 and the heights agree.
    m_ScrollBar.SetWindowPos(static_cast<HWND>(nullptr), rect.right, rect.top, CSkinVerticleScrollbar::kWidth,
                             rect.Height() - 2 * (caption + frame), SWP_NOZORDER);
    m_ScrollBar.UpdateThumb();
}

void CSkinListCtrl::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params)
{
    UpdateWindow();
    CListCtrl::OnNcCalcSize(calcValidRects, params);
}

BOOL CSkinListCtrl::OnMouseWheel(UINT flags, short delta, CPoint screenPoint)
{
    // The thumb is updated here before the base class scrolls; OnPaint updates it again when the
    // moved rows are painted. The key handlers work the same way.
    m_ScrollBar.UpdateThumb();
    return CListCtrl::OnMouseWheel(flags, delta, screenPoint);
}

void CSkinListCtrl::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    m_ScrollBar.UpdateThumb();
    CListCtrl::OnKeyDown(ch, repeat, flags);
}

void CSkinListCtrl::OnKeyUp(UINT ch, UINT repeat, UINT flags)
{
    m_ScrollBar.UpdateThumb();
    CListCtrl::OnKeyUp(ch, repeat, flags);
}

BOOL CSkinListCtrl::OnEraseBkgnd(CDC*)
{
    m_ScrollBar.UpdateThumb();
    return TRUE;
}

bool CSkinListCtrl::IsPlanList() const
{
    const UINT id = GetDlgCtrlID();
    return id == kDslrPlanList || id == kCcdPlanList;
}

void CSkinListCtrl::PaintEmptyHint(CDC& dc, const CRect& client)
{
    CRect hint = client;
    CRect firstColumn;
    if (m_HeaderSubclassed && m_Header.GetItemRect(0, &firstColumn))
        hint.top += firstColumn.bottom;
    hint.top += 10;
    dc.FillSolidRect(&hint, m_Colours.m_Background);
    auto font = dc.Select(::GetStockObject(SYSTEM_FONT));
    const COLORREF oldText = dc.SetTextColor(CUiHost::Current().Palette()[3]);
    const COLORREF oldBack = dc.SetBkColor(m_Colours.m_Background);
    dc.DrawText(kEmptyPlanHint, -1, &hint, DT_CENTER | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
    // The control paints into this same context afterwards, so the colours are put back.
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBack);
}

void CSkinListCtrl::PaintBorder(CDC& dc, const CRect& client)
{
    const LOGBRUSH brush{BS_SOLID, CUiHost::Current().Palette()[3], 0};
    CPen pen;
    // A dotted line two pixels wide needs a geometric pen, as cosmetic pens are one pixel wide.
    // Only the left and bottom sides are drawn.
    pen.CreatePen(PS_GEOMETRIC | PS_DOT, 2, &brush);
    auto selection = dc.Select(pen);
    dc.MoveTo(client.left, client.top);
    dc.LineTo(client.left, client.bottom - 1);
    dc.LineTo(client.right, client.bottom - 1);
}

void CSkinListCtrl::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    {
        // The inner block ends the life of the memory context, and so copies the picture to the
        // window, before the validation below.
        CMemDC memory(paint, client);
        if (m_HeaderSubclassed) {
            CRect header;
            m_Header.GetWindowRect(&header);
            ScreenToClient(&header);
            // The header is cut out of the window's context, not the memory one, so that the final
            // copy does not cover the header, which paints itself.
            paint.ExcludeClipRect(&header);
        }
        CRect clip;
        memory.GetClipBox(&clip);
        memory.FillSolidRect(&clip, m_Colours.m_Background);
        // The rows' colours come from the custom draw; this only keeps the control from blending
        // its own background into them.
        if (static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR)) != RGB(255, 0, 0))
            SetTextBkColor(RGB(255, 0, 0));
        m_ScrollBar.UpdateThumb();
        if (GetItemCount() == 0 && IsPlanList())
            PaintEmptyHint(memory, client);
        if (m_Border)
            PaintBorder(memory, client);
        // Given a device context in wParam, the list view paints into it instead of the window.
        // This must follow the fills above, which would otherwise wipe out the rows.
        DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(memory.GetSafeHdc()), 0);
    }
    // Hiding the system highlight changes the selected rows' state while they paint, which asks for
    // another paint of the same rows; the picture just copied already shows them.
    ValidateRect(m_hWnd, nullptr);
}

LRESULT CSkinListCtrl::OnCustomDraw(NMLVCUSTOMDRAW* draw)
{
    const int row = static_cast<int>(draw->nmcd.dwItemSpec);
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Without this answer the control would send no notifications for single rows, and their
        // colours would stay unset.
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        g_rowWasSelected = (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
        if (g_rowWasSelected) {
            draw->clrText = m_Colours.m_SelectedText;
            draw->clrTextBk = m_Colours.m_SelectedBackground;
            // The control paints its own highlight over any colours for a selected row: the row
            // gives up its selection while it paints, and the draw record forgets it too.
            SetItemState(row, 0, LVIS_SELECTED);
            draw->nmcd.uItemState &= ~CDIS_SELECTED;
        } else {
            draw->clrText = m_Colours.m_Text;
            draw->clrTextBk = m_Colours.m_Background;
        }
        // The post-paint notification is what gives a selected row its selection back; without it,
        // painting would deselect the row.
        return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT: {
        if (g_rowWasSelected)
            SetItemState(row, 0xFF, LVIS_SELECTED);
        LRESULT result = 0;
        // The painter runs after the selection is restored, so it can read the row's real state.
        // Its result goes back to the control; without a painter the result is 0, the default
        // handling.
        if (m_pRowPainter)
            m_pRowPainter->OnCustomDrawList(draw, &result);
        return result;
    }
    default:
        return 0;
    }
}

bool CSkinListCtrl::OnReflectNotify(NMHDR* header, LRESULT* result)
{
    switch (header->code) {
    case NM_CUSTOMDRAW:
        *result = OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
        return true;
    case NM_DBLCLK:
        if (IsPlanList()) {
            if (CWnd* parent = GetParent())
                parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID() + 4, 0), 0);
        }
        *result = 0;
        return true;
    case LVN_COLUMNCLICK:
        SortByColumn(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        *result = 0;
        return true;
    default:
        return CListCtrl::OnReflectNotify(header, result);
    }
}

// Expects a lower-case caption. All names must match exactly except "size", which may stand
// anywhere in the caption. An unknown caption keeps the comparison used before.
int CSkinListCtrl::CompareKindFor(const CString& header, int previous)
{
    if (header == "m")
        return 1;
    if (header == "ngc")
        return 2;
    if (header == "name" || header == "type" || header == "const" || header == "hint")
        return 3;
    if (header == "ra" || header == "dec")
        return 4;
    if (header == "mag")
        return 5;
    if (header.Find("size") >= 0)
        return 6;
    return previous;
}

int CSkinListCtrl::CompareTexts(int kind, const char* a, const char* b)
{
    switch (kind) {
    case 1:
        // Skips a one-letter prefix, so "M31" compares as 31. The test for an empty text keeps
        // atoi from starting behind the terminator.
        return CompareValues(*a ? atoi(a + 1) : 0, *b ? atoi(b + 1) : 0);
    case 2: {
        // A text starting with 'I' loses two characters, so "IC434" gives 434 and ranks equal to a
        // plain "434". The lone letter "I" gives 0 and is not read past its end.
        auto value = [](const char* text) { return text[0] == 'I' ? (text[1] ? atoi(text + 2) : 0) : atoi(text); };
        return CompareValues(value(a), value(b));
    }
    case 3:
        return Sign(strcmp(a, b));
    case 4: {
        int left[3];
        int right[3];
        Tokens(a, ":", left, 3);
        Tokens(b, ":", right, 3);
        // The first differing field decides: "5:34:31" comes before "5:35:17" because 34 is less
        // than 35, and the last field is not looked at.
        for (int i = 0; i < 3; ++i) {
            if (left[i] != right[i])
                return CompareValues(left[i], right[i]);
        }
        return 0;
    }
    case 5:
        return CompareValues(atoi(a), atoi(b));
    case 6:
        return CompareValues(SizeValue(a), SizeValue(b));
    default:
        return 0;
    }
}

int CALLBACK CSkinListCtrl::CompareListItems(LPARAM first, LPARAM second, LPARAM list)
{
    const auto* self = reinterpret_cast<const CSkinListCtrl*>(list);
    const int count = static_cast<int>(self->m_SortTexts.size());
    // The control passes the item data of two rows, which SortRows has set to indexes into
    // m_SortTexts. Values outside that range count as equal instead of reading past the vector.
    if (first < 0 || second < 0 || first >= count || second >= count)
        return 0;
    const int order = CompareTexts(self->m_CompareKind, self->m_SortTexts[first], self->m_SortTexts[second]);
    return self->m_Ascending ? order : -order;
}

void CSkinListCtrl::SortRows()
{
    // The sort compares the rows' texts as they stood before it: the rows carry their first index as
    // item data during the sort (the callback may not look rows up by index: Wine's list view hands
    // it indexes that do not match its rows while it sorts), and get their own data back afterwards.
    const int count = GetItemCount();
    std::vector<DWORD_PTR> data(count);
    m_SortTexts.assign(count, CString());
    for (int row = 0; row < count; ++row) {
        m_SortTexts[row] = GetItemText(row, m_SortColumn).Left(kCellTextMax);
        data[row] = GetItemData(row);
        SetItemData(row, static_cast<DWORD_PTR>(row));
    }
    SendMessage(LVM_SORTITEMS, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&CompareListItems));
    for (int row = 0; row < count; ++row) {
        const DWORD_PTR first = GetItemData(row);
        // If rows "b" and "a" own the data 70 and 90, they carry 0 and 1 during the sort.
        // Afterwards "a" is first, still carries 1, and gets data[1] = 90 back.
        if (first < data.size())
            SetItemData(row, data[first]);
    }
    m_SortTexts.clear();
}

void CSkinListCtrl::SortByColumn(int column)
{
    // A second click on the same column reverses the order; another column starts ascending.
    if (column == m_SortColumn) {
        m_Ascending = !m_Ascending;
    } else {
        m_SortColumn = column;
        m_Ascending = 1;
    }
    char text[kHeaderTextMax + 1] = {};
    LVCOLUMNA info{};
    info.mask = LVCF_TEXT;
    info.pszText = text;
    info.cchTextMax = kHeaderTextMax;
    GetColumn(column, &info);
    CString header(text);
    // CompareKindFor knows lower-case names only. If the caption cannot be read, the text stays
    // empty and the previous comparison remains in use.
    header.MakeLower();
    m_CompareKind = CompareKindFor(header, m_CompareKind);
    SortRows();
    // The selected row may have moved out of view in the sort, so the list scrolls until the first
    // selected one is fully visible. -1 means that nothing is selected.
    const int selected = GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0)
        EnsureVisible(selected, FALSE);
}
