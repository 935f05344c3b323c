/*
 * Tests the drop button and its list against real windows: grouping and deletion of rows, popup
 * size and placement, and how a choice travels back to the parent. The fixture builds a parent, a
 * font and a button, and its helpers fill the list, imitate a selection and fetch the posted
 * message. The tests move the real mouse cursor, because the popup checks where the pointer is
 * before it accepts a choice.
 */
#include "CDropButton.h"

#include "ZavMessages.h"
#include "UiTestSupport.h"

namespace {

constexpr UINT kId = 500;

class DropDown : public ::testing::Test {
protected:
    void SetUp() override { Build(CRect(20, 20, 220, 50)); }
    void Build(const CRect& placement, int parentTop = 20)
    {
        // A failed ASSERT leaves only Build(), but a fatal failure during SetUp() makes the
        // framework skip the test body, so no test runs with a null `list`.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "drop test", WS_POPUP | WS_VISIBLE, 20, parentTop, 400, 300, nullptr,
                                    nullptr));
        // The cell height of 17 gives the 17-pixel rows on which the popup figures below depend.
        font.CreateFont(17, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, "Tahoma");
        const COLORREF word = CUiHost::Current().Palette()[38];
        ASSERT_EQ(1, button.CreateDropButton("Choose", placement, &parent, kId, RGB(50, 0, 0), RGB(100, 0, 0),
                                             RGB(220, 0, 0), RGB(220, 0, 0), &font, word));
        list = button.GetList();
        ASSERT_NE(nullptr, list);
    }
    void Fill(int rows)
    {
        // Row 0 opens group 0 and row 1 opens group 1, so both are headers and row 2 is the first
        // ordinary row.
        for (int i = 0; i < rows; ++i)
            list->AddDropItem(("Row " + std::to_string(i)).c_str(), i == 0 ? 0 : 1, RGB(200, 0, 0), RGB(255, 0, 0));
    }
    // The posted choice waiting in the parent's queue, or {0, -1}.
    std::pair<WPARAM, LPARAM> PostedChoice()
    {
        MSG msg;
        // The filter and PM_REMOVE take out just this message, so a second call sees only a newer
        // choice. Row 0 is a real index, hence -1 for none.
        if (PeekMessageA(&msg, parent, WM_ZAV_DROPLIST_SELECT, WM_ZAV_DROPLIST_SELECT, PM_REMOVE))
            return {msg.wParam, msg.lParam};
        return {0, -1};
    }
    void SelectRow(int row)
    {
        list->SetCurSel(row);
        // LB_SETCURSEL sends no notification, so the helper sends the LBN_SELCHANGE that a click
        // would cause, with the list's control id, 655 for button 500.
        button.m_pPopup->SendMessage(WM_COMMAND, MAKEWPARAM(kId + 155, LBN_SELCHANGE),
                                     reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
    }
    void PointInsidePopup()
    {
        CRect popup;
        button.m_pPopup->GetWindowRect(&popup);
        SetCursorPos(popup.left + 10, popup.top + 10);
    }

    // Destruction runs in reverse, so the button goes before the font and the parent it was given;
    // `list` is borrowed from the button.
    TestParent parent;
    CFont font;
    CDropButton button;
    CDropList* list = nullptr;
};

}  // namespace

TEST_F(DropDown, GroupsOpenWithHeaderRows)
{
    EXPECT_EQ(0, list->AddDropItem("LIGHT PLANS", 0, 1, 2));
    EXPECT_EQ(1, list->AddDropItem("M31", 0, 1, 2));
    EXPECT_EQ(2, list->AddDropItem("DARK PLANS", 1, 1, 2));
    EXPECT_EQ(3, list->AddDropItem("Darks 300s", 1, 1, 2));
    EXPECT_TRUE(list->IsHeader(0));
    EXPECT_FALSE(list->IsHeader(1));
    EXPECT_TRUE(list->IsHeader(2));
    EXPECT_FALSE(list->IsHeader(3));
    // With groups 0 and 1 present, number 4 would leave a gap and is refused, while 2, the next
    // one, opens a third group.
    EXPECT_EQ(-1, list->AddDropItem("Too far", 4, 1, 2));
    EXPECT_EQ(4, list->AddDropItem("FLAT PLANS", 2, 1, 2));
    EXPECT_TRUE(list->IsHeader(4));
    EXPECT_EQ(3, list->m_HeaderCount);
    EXPECT_EQ(5, list->GetCount());
}

TEST_F(DropDown, DeletingAHeaderTakesItsGroup)
{
    list->AddDropItem("A", 0, 1, 2);
    list->AddDropItem("a1", 0, 1, 2);
    list->AddDropItem("B", 1, 1, 2);
    list->AddDropItem("b1", 1, 1, 2);
    list->AddDropItem("b2", 1, 1, 2);
    EXPECT_EQ(-1, list->DeleteDropItem(5));
    // Removing header "A" takes "a1" along, so "B", "b1" and "b2" move up to rows 0 to 2. The
    // result 1 is not the number of rows left.
    EXPECT_EQ(1, list->DeleteDropItem(0));
    EXPECT_EQ(3, list->GetCount());
    EXPECT_EQ(0, list->FindItem("B"));
    EXPECT_EQ(1, list->m_HeaderCount);
    EXPECT_EQ(2, list->DeleteDropItem(2));
    // A search needs the whole text in the same case: neither "b" nor "B1" finds "b1".
    EXPECT_EQ(-1, list->FindItem("b"));
    EXPECT_EQ(1, list->FindItem("b1"));
    EXPECT_EQ(-1, list->FindItem("B1"));
    list->ResetDropItems();
    EXPECT_EQ(0, list->GetCount());
    EXPECT_EQ(0, list->m_HeaderCount);
    // The reset also forgets the groups, so group 0 opens with a header again.
    EXPECT_EQ(0, list->AddDropItem("Title", 0, 1, 2));
    EXPECT_TRUE(list->IsHeader(0));
}

TEST_F(DropDown, RenamingARowKeepsItsRecordAndData)
{
    list->AddDropItem("Head", 0, 1, 2);
    list->AddDropItem("Old", 0, RGB(1, 2, 3), 2);
    list->SetItemData(1, 77);
    list->SetItemText(1, "New");
    // Row 9 does not exist; the call must leave both rows alone.
    list->SetItemText(9, "Nothing");
    EXPECT_EQ(1, list->FindItem("New"));
    EXPECT_EQ(77u, list->GetItemData(1));
    EXPECT_EQ(RGB(1, 2, 3), list->m_Items[1]->m_TextColour);
    EXPECT_TRUE(list->IsHeader(0));
}

TEST_F(DropDown, PopupShowsWholeRowsUnderItsLimit)
{
    EXPECT_EQ(17, list->RowHeight());
    EXPECT_EQ(51, CDropButton::PopupHeight(3, 17, 100));
    // Ten rows need 170 pixels; only five whole rows fit under 100, which makes 85. An empty list
    // takes the full limit instead.
    EXPECT_EQ(85, CDropButton::PopupHeight(10, 17, 100));
    EXPECT_EQ(100, CDropButton::PopupHeight(0, 17, 100));
    Fill(3);
    button.PlacePopup();
    EXPECT_TRUE(button.IsPopupShown());
    CRect area;
    button.GetWindowRect(&area);
    // The popup overlaps the button by one pixel, so three rows of 17 end 51 pixels below the
    // button's lower edge.
    EXPECT_EQ(area.bottom - 1, button.m_PopupRect.top);
    EXPECT_EQ(area.bottom + 51, button.m_PopupRect.bottom);
    EXPECT_EQ(area.left + 200, button.m_PopupRect.right);
    // Other test programs on the same display may take the activation, and with it the focus, away
    // meanwhile; while this program keeps it, the list has it.
    if (GetFocus()) {
        EXPECT_EQ(list->m_hWnd, GetFocus());
    }
}

TEST_F(DropDown, AChoiceIsPostedAfterThePopupCloses)
{
    Fill(4);
    button.PlacePopup();
    PointInsidePopup();
    SelectRow(2);
    EXPECT_FALSE(button.IsPopupShown());
    const auto choice = PostedChoice();
    EXPECT_EQ(kId, choice.first);
    EXPECT_EQ(2, choice.second);
    EXPECT_STREQ("Row 2", button.GetWindowText());
    EXPECT_EQ(2, list->m_Choice);

    // With m_ShowChoice off the choice is still posted, but the caption keeps the earlier row.
    button.m_ShowChoice = false;
    button.PlacePopup();
    PointInsidePopup();
    SelectRow(3);
    EXPECT_EQ(3, PostedChoice().second);
    EXPECT_STREQ("Row 2", button.GetWindowText());
}

TEST_F(DropDown, HeadersAndStrayPointersChooseNothing)
{
    Fill(4);
    button.PlacePopup();
    PointInsidePopup();
    // A header is no choice and leaves the popup open, unlike the pointer outside the popup below,
    // which closes it and puts the selection back to row 0.
    SelectRow(0);
    EXPECT_TRUE(button.IsPopupShown());
    EXPECT_EQ(-1, PostedChoice().second);

    CRect popup;
    button.m_pPopup->GetWindowRect(&popup);
    SetCursorPos(popup.right + 50, popup.bottom + 50);
    SelectRow(3);
    EXPECT_FALSE(button.IsPopupShown());
    EXPECT_EQ(-1, PostedChoice().second);
    EXPECT_EQ(0, list->GetCurSel());
}

TEST_F(DropDown, KeysScrollButNeverChoose)
{
    Fill(30);
    button.PlacePopup();
    list->SetCurSel(4);
    list->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(1, list->GetTopIndex());
    // Every row begins with "R", so a standard list box would move its selection on this
    // character.
    list->SendMessage(WM_CHAR, 'R', 1);
    list->SendMessage(WM_KEYDOWN, VK_END, 1);
    list->SendMessage(WM_KEYDOWN, VK_HOME, 1);
    EXPECT_EQ(0, list->GetTopIndex());
    EXPECT_EQ(4, list->GetCurSel());
    EXPECT_EQ(-1, PostedChoice().second);
}

TEST(DropDownAtTheBottom, OpensUpward)
{
    TestParent parent;
    RECT screen;
    GetClientRect(GetDesktopWindow(), &screen);
    // The button's lower edge lies 20 pixels above the screen's bottom, too little for three rows,
    // so the popup must go above.
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "bottom", WS_POPUP | WS_VISIBLE, 0, screen.bottom - 60, 300, 60, nullptr,
                                nullptr));
    CDropButton button;
    // The null font makes the button create and own one.
    ASSERT_EQ(1, button.CreateDropButton("Low", CRect(10, 10, 210, 40), &parent, kId, CDropButton::kDefaultColour, 0,
                                         CDropButton::kDefaultColour, 0, nullptr, RGB(50, 0, 0)));
    EXPECT_TRUE(button.m_OwnsFont);
    for (int i = 0; i < 3; ++i)
        button.GetList()->AddDropItem("row", 0, 0, 0);
    button.PlacePopup();
    CRect area;
    button.GetWindowRect(&area);
    EXPECT_EQ(area.top + 1, button.m_PopupRect.bottom);
    EXPECT_LT(button.m_PopupRect.top, area.top);
}
