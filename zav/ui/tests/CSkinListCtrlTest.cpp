/*
 * Checks the list control in two layers: the static functions that pick and apply a compare kind,
 * and a live list on a test parent. The fixture builds a three-column report list whose control id
 * selects the special behaviour, and notifications are sent to the parent so that they take the
 * route of real ones. Painting is judged by reading pixels back from the screen, so those tests
 * repaint first and need the window to be visible.
 */
#include "CSkinListCtrl.h"

#include "UiTestSupport.h"

TEST(CSkinListCtrlPure, HeaderTextsChooseTheCompareKind)
{
    // The second argument, 9, comes back when no header matches. "mag" has to match as a whole,
    // since "magnitude" yields 9, while "size" is also found inside longer texts such as "max
    // size".
    const std::pair<const char*, int> cases[] = {
        {"m", 1}, {"ngc", 2}, {"name", 3}, {"type", 3}, {"const", 3}, {"hint", 3}, {"ra", 4}, {"dec", 4},
        {"mag", 5}, {"size (')", 6}, {"max size", 6}, {"magnitude", 9}, {"", 9},
    };
    for (const auto& [header, kind] : cases)
        EXPECT_EQ(kind, CSkinListCtrl::CompareKindFor(header, 9)) << header;
}

TEST(CSkinListCtrlPure, ValuesComparedByKind)
{
    struct Case {
        int kind;
        const char* a;
        const char* b;
        int order;
    };
    // Kind 1 compares numbers, so M8 precedes M31 although plain text order would reverse them.
    // Kind 4 ignores empty parts and takes absent ones as zero, which makes "::05:35" equal to
    // "5:35:0". Kind 5 looks at whole numbers, so 5.6 equals 5.1. Kind 6 takes the largest number
    // in the text: "2x9" equals "9", and "10x5" beats "8 and 3". An unknown kind such as 7 treats
    // all rows as equal.
    const Case cases[] = {
        {1, "M8", "M31", -1},          {1, "M110", "M31", 1},       {1, "", "M1", -1},
        {2, "IC434", "7000", -1},      {2, "7000", "224", 1},       {2, "I", "0", 0},
        {3, "Orion", "Lyra", 1},       {3, "Lyra", "Lyra", 0},
        {4, "05:35:17", "05:40:00", -1}, {4, "05:35:17", "04:59:59", 1}, {4, "::05:35", "5:35:0", 0},
        {4, "-05:10", "-05:50", -1},
        {5, "5.6", "5.1", 0},          {5, "4.9", "5.0", -1},
        {6, "10x5", "8 and 3", 1},     {6, "3", "8 and 3", -1},     {6, "2x9", "9", 0},
        {7, "a", "b", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.order, CSkinListCtrl::CompareTexts(c.kind, c.a, c.b)) << c.kind << " " << c.a << " " << c.b;
}

namespace {

class ListWindow : public ::testing::Test {
protected:
    // The id matters: 10003 gives the empty-list hint and 15003 the double-click command, while
    // 20001 serves the tests that want neither.
    void Build(UINT id)
    {
        ASSERT_TRUE(parent.CreateTopLevel(400, 300));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(10, 10, 300, 250), &parent,
                                id));
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
        list.InsertColumn(0, "M", LVCFMT_LEFT, 80);
        list.InsertColumn(1, "Size (')", LVCFMT_LEFT, 80);
        list.InsertColumn(2, "Type", LVCFMT_LEFT, 80);
        list.InitScrollbars();
    }
    // Appends at the end, so rows keep the call order until a sort. The Type column stays empty,
    // which the selection test relies on.
    void Add(const char* m, const char* size)
    {
        const int row = list.InsertItem(list.GetItemCount(), m);
        list.SetItemText(row, 1, size);
    }
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < list.GetItemCount(); ++row)
            texts.push_back(std::string(list.GetItemText(row, column)));
        return texts;
    }
    // Imitates the notification a list control sends to its parent on a header click; the list
    // sorts only once the parent has passed it back.
    void ClickHeader(int column)
    {
        NMLISTVIEW click{};
        click.hdr.hwndFrom = list.m_hWnd;
        click.hdr.idFrom = list.GetDlgCtrlID();
        click.hdr.code = LVN_COLUMNCLICK;
        click.iItem = -1;
        click.iSubItem = column;
        parent.SendMessage(WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
    }
    void Repaint()
    {
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // The condition is never true, so the pump runs for its full time and handles messages
        // that the repaint left in the queue.
        PumpUntil([] { return false; }, 30);
    }
    // The colours found in a rectangle of the list's client area, read from the screen.
    std::set<COLORREF> Colours(RECT area)
    {
        // A set drops duplicates, so a result with a single colour proves that the whole rectangle
        // is uniform.
        std::set<COLORREF> found;
        HDC dc = GetDC(list);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                found.insert(GetPixel(dc, x, y));
        ReleaseDC(list, dc);
        return found;
    }
    int HeaderBottom()
    {
        CRect header;
        list.m_Header.GetWindowRect(&header);
        list.ScreenToClient(&header);
        return header.bottom;
    }

    TestParent parent;
    CSkinListCtrl list;
};

}  // namespace

TEST_F(ListWindow, HeaderClicksSortAndReverse)
{
    Build(20001);
    Add("M31", "3");
    Add("M8", "10x5");
    Add("M110", "8 and 3");
    EXPECT_TRUE(list.m_HeaderSubclassed);
    // Column 0 is the sort column of a new list: its first click sorts descending.
    ClickHeader(0);
    EXPECT_EQ((std::vector<std::string>{"M110", "M31", "M8"}), Column(0));
    ClickHeader(0);
    EXPECT_EQ((std::vector<std::string>{"M8", "M31", "M110"}), Column(0));
    // Another column starts ascending on its first click. The largest numbers in the size texts
    // are 3, 8 and 10, which gives this order.
    ClickHeader(1);
    EXPECT_EQ((std::vector<std::string>{"3", "8 and 3", "10x5"}), Column(1));
    EXPECT_EQ(6, list.m_CompareKind);
    // The rows keep their own item data through the sort.
    for (int row = 0; row < 3; ++row)
        list.SetItemData(row, 1000 + atoi(list.GetItemText(row, 0).Mid(1)));
    // Each row now carries a number made from its own name, such as 1031 for M31. Data that stayed
    // at its position while the texts moved would show up after this reversal.
    ClickHeader(1);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(1000u + atoi(list.GetItemText(row, 0).Mid(1)), list.GetItemData(row)) << row;
    EXPECT_EQ((std::vector<std::string>{"10x5", "8 and 3", "3"}), Column(1));
}

TEST_F(ListWindow, SelectedRowPaintsInTheSkinAndStaysSelected)
{
    Build(20001);
    Add("M31", "3");
    Add("M8", "10x5");
    Add("M110", "8 and 3");
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Green occurs nowhere in the expected colours, so it would reveal any painting that takes the
    // list's own colours instead of the skin's.
    list.SetBkColor(RGB(0, 255, 0));
    list.SetTextColor(RGB(0, 255, 0));
    Repaint();
    CRect row0;
    CRect row1;
    ASSERT_TRUE(list.GetItemRect(0, &row0, LVIR_BOUNDS));
    ASSERT_TRUE(list.GetItemRect(1, &row1, LVIR_BOUNDS));
    // The right part of the Type column holds no text: only the row's background.
    const RECT selectedCell{row1.left + 200, row1.top + 1, row1.left + 230, row1.bottom - 1};
    const RECT normalCell{row0.left + 200, row0.top + 1, row0.left + 230, row0.bottom - 1};
    EXPECT_EQ((std::set<COLORREF>{RGB(50, 0, 0)}), Colours(selectedCell));
    EXPECT_EQ((std::set<COLORREF>{RGB(0, 0, 0)}), Colours(normalCell));
    EXPECT_EQ(static_cast<UINT>(LVIS_SELECTED), list.GetItemState(1, LVIS_SELECTED));
    // Painting settles: no paint request is left behind by the selection trick.
    EXPECT_FALSE(GetUpdateRect(list, nullptr, FALSE));
}

TEST_F(ListWindow, EmptyPlanListShowsItsHint)
{
    Build(10003);
    Repaint();
    const int top = HeaderBottom() + 10;
    const auto colours = Colours(RECT{5, top, 280, top + 30});
    EXPECT_TRUE(colours.count(RGB(128, 0, 0))) << "hint text in word 3";
    EXPECT_TRUE(colours.count(RGB(0, 0, 0)));
    // The hint leaves the first pixels below the header free, so this strip holds background
    // alone.
    EXPECT_EQ((std::set<COLORREF>{RGB(0, 0, 0)}), Colours(RECT{5, HeaderBottom() + 1, 280, top - 1}));
}

TEST_F(ListWindow, EmptyOtherListShowsOnlyItsBackground)
{
    Build(20001);
    // Without a border the rectangle can start at x = 0 and still hold a single colour.
    list.m_Border = 0;
    Repaint();
    const int top = HeaderBottom() + 1;
    EXPECT_EQ((std::set<COLORREF>{RGB(0, 0, 0)}), Colours(RECT{0, top, 280, top + 60}));
}

TEST_F(ListWindow, DoubleClickInAPlanListOpensTheEditor)
{
    Build(15003);
    Add("M31", "3");
    // The zeroed structure names row 0, the row just added.
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = list.m_hWnd;
    click.hdr.idFrom = 15003;
    click.hdr.code = NM_DBLCLK;
    parent.SendMessage(WM_NOTIFY, 15003, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ((std::vector<UINT>{15007}), parent.commands);
}

TEST_F(ListWindow, ScrollBarStandsAtTheListsRightEdge)
{
    Build(20001);
    CRect bar;
    list.m_ScrollBar.GetWindowRect(&bar);
    parent.ScreenToClient(&bar);
    // The bar is a sibling placed outside the list: it starts at the list's right edge, x = 300,
    // is 12 pixels wide and spans the same height.
    EXPECT_EQ(CRect(300, 10, 312, 250), bar);
    EXPECT_EQ(36, list.m_ScrollBar.m_ThumbTop);
}
