/*
 * Pins the arithmetic that places a scroll bar's thumb, then drives a live bar bound to a real
 * list box. The pure tests call static functions with plain numbers and need no window. The
 * BoundScrollBar tests send mouse messages straight to the bar and read the list's top row back.
 * Timers advance only while PumpUntil dispatches messages, so a test that doesn't pump sees the
 * effect of the clicks alone.
 */
#include "CSkinVerticleScrollbar.h"

#include "UiTestSupport.h"

TEST(CSkinVerticleScrollbarPure, ThumbFollowsTheListPosition)
{
    double scale = 0;
    // The travel is the height less 98, spread over the range: (300 - 98) / 50 = 4.04 pixels a
    // step, handed back through scale, and 25 * 4.04 + 36 = 137.
    EXPECT_EQ(137, CSkinVerticleScrollbar::ListThumbTop(300, 50, 25, &scale));
    EXPECT_DOUBLE_EQ(4.04, scale);
    EXPECT_EQ(36, CSkinVerticleScrollbar::ListThumbTop(300, 50, 0, &scale));
    // A list that cannot scroll keeps the thumb at the top, whatever the height.
    EXPECT_EQ(36, CSkinVerticleScrollbar::ListThumbTop(300, 0, 0, &scale));
    // A bar lower than 98 pixels still moves the thumb down, not up.
    EXPECT_EQ(36 + 4, CSkinVerticleScrollbar::ListThumbTop(90, 2, 1, &scale));
}

TEST(CSkinVerticleScrollbarPure, ThumbStaysBetweenItsLimits)
{
    EXPECT_EQ(36, CSkinVerticleScrollbar::LimitedThumbTop(5, 300));
    // The lowest top is the height less 62, here 238, and that value itself is allowed.
    EXPECT_EQ(238, CSkinVerticleScrollbar::LimitedThumbTop(290, 300));
    EXPECT_EQ(238, CSkinVerticleScrollbar::LimitedThumbTop(238, 300));
    EXPECT_EQ(100, CSkinVerticleScrollbar::LimitedThumbTop(100, 300));
}

TEST(CSkinVerticleScrollbarPure, ThumbFollowsTheListBoxTopRow)
{
    // 200 pixels of 20-pixel rows: 10 visible.
    EXPECT_EQ(36, CSkinVerticleScrollbar::ListBoxThumbTop(200, 0, 0, 20));
    EXPECT_EQ(36, CSkinVerticleScrollbar::ListBoxThumbTop(200, 5, 30, 0));
    EXPECT_EQ(static_cast<int>(2.0 / 30 * 100 * 200 / 100 + 36), CSkinVerticleScrollbar::ListBoxThumbTop(200, 2, 30, 20));
    // Row 20 on top leaves just the 10 visible rows, the end of the list, and gives height plus
    // 36. One row earlier, 19 / 30 * 200 + 36 would be 162, so the result is held at 118.
    EXPECT_EQ(200 + 36, CSkinVerticleScrollbar::ListBoxThumbTop(200, 20, 30, 20));
    EXPECT_EQ(200 - 20 - 62, CSkinVerticleScrollbar::ListBoxThumbTop(200, 19, 30, 20));
    EXPECT_EQ(-1, CSkinVerticleScrollbar::ListBoxDragTopIndex(100, 200, 0, 20, 0));
    EXPECT_EQ(-1, CSkinVerticleScrollbar::ListBoxDragTopIndex(100, 200, 30, 0, 0));
    EXPECT_EQ(10, CSkinVerticleScrollbar::ListBoxDragTopIndex(100, 200, 30, 20, 0));
}

namespace {

class BoundScrollBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTopLevel());
        // LBS_NOINTEGRALHEIGHT keeps the full 200 pixels, as the list box would otherwise fit its
        // height to whole rows before the 20-pixel row height is set.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                                CRect(10, 10, 150, 210), &parent, 300));
        list.SetItemHeight(0, 20);
        for (int i = 0; i < 40; ++i)
            list.AddString("row");
        ASSERT_TRUE(bar.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(150, 10, 162, 210), &parent, 0xFFFF));
        bar.m_pListBox = &list;
        bar.UpdateThumb();
    }
    void Press(int y) { bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, y)); }
    void Release(int y) { bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, y)); }

    // Members are destroyed in reverse order, so the bar goes before the list it points to, and
    // both before their parent.
    TestParent parent;
    CListBox list;
    CSkinVerticleScrollbar bar;
};

}  // namespace

TEST_F(BoundScrollBar, HeldArrowWaitsThenRepeats)
{
    Press(200 - 30);
    PumpUntil([] { return false; }, 150);
    EXPECT_EQ(0, list.GetTopIndex());
    EXPECT_TRUE(PumpUntil([&] { return list.GetTopIndex() >= 2; }, 30000)) << "the held arrow never repeated";
    Release(200 - 30);
    const int top = list.GetTopIndex();
    // A WM_TIMER message already queued outlives KillTimer, so one more row is tolerated after the
    // release.
    PumpUntil([] { return false; }, 150);
    EXPECT_GE(list.GetTopIndex(), top);
    EXPECT_LE(list.GetTopIndex(), top + 1);
    EXPECT_FALSE(KillTimer(bar, CSkinVerticleScrollbar::kRepeatTimer));
}

TEST_F(BoundScrollBar, QuickClickOnAnArrowScrollsOneLine)
{
    Press(200 - 30);
    Release(200 - 30);
    EXPECT_EQ(1, list.GetTopIndex());
    // KillTimer returns FALSE for a timer that doesn't exist, which shows that the release left
    // none running.
    EXPECT_FALSE(KillTimer(bar, CSkinVerticleScrollbar::kDelayTimer));
    EXPECT_FALSE(KillTimer(bar, CSkinVerticleScrollbar::kRepeatTimer));
    Press(20);
    Release(20);
    EXPECT_EQ(0, list.GetTopIndex());
    EXPECT_NE(bar.m_hWnd, GetCapture());
}

TEST_F(BoundScrollBar, ClickInTheChannelPagesOnRelease)
{
    Press(120);
    EXPECT_EQ(0, list.GetTopIndex());
    Release(120);
    EXPECT_GE(list.GetTopIndex(), 9);
    EXPECT_LE(list.GetTopIndex(), 10);
    EXPECT_GT(bar.m_ThumbTop, 36);
    EXPECT_LE(bar.m_ThumbTop, 200 - 62);
}

TEST_F(BoundScrollBar, DraggingAnEmptyListScrollsNothing)
{
    list.ResetContent();
    bar.UpdateThumb();
    EXPECT_EQ(36, bar.m_ThumbTop);
    // With the thumb's top at 36, y = 40 grabs the thumb instead of paging.
    Press(40);
    EXPECT_TRUE(bar.m_Dragging);
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 150));
    Release(150);
    EXPECT_EQ(0, list.GetTopIndex());
}
