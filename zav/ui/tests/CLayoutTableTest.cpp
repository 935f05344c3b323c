/*
 * Checks how layout slots turn anchor modes, neighbours and margins into rectangles, and how a
 * table applies those rectangles to live controls. The slot tests fill a slot by hand and call
 * ComputeRect, so they need no window. The fixture tests open a parent window, describe a slot
 * with SetAnchors, place its control with an Add call and then let Relayout place it again from
 * the stored anchors. After the slot number, SetAnchors takes the parent slot, the horizontal and
 * vertical mode, and the left, right, upper and lower neighbour, with -1 for none.
 */
#include "CLayoutTable.h"

#include "CDropButton.h"
#include "CMyEdit.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"
#include "CSkinListCtrl.h"
#include "UiTestSupport.h"

namespace {

// Slots without a parent are measured against this rectangle: a slot 20 wide that is aligned right
// ends at 800 - 3 = 797 and starts at 777.
const RECT kContainer{0, 0, 800, 600};

// A slot with the given place and size; margins 3, 3.
CLayoutSlot Placed(int left, int top, int right, int bottom, int kind = CLayoutSlot::kFrame)
{
    // Width and height are derived from the edges, so the slot agrees with itself whichever of
    // them a rule reads: 10, 20, 60, 40 gives 50 x 20.
    CLayoutSlot slot;
    slot.m_Kind = kind;
    slot.m_Left = left;
    slot.m_Top = top;
    slot.m_Right = right;
    slot.m_Bottom = bottom;
    slot.m_Width = right - left;
    slot.m_Height = bottom - top;
    return slot;
}

}  // namespace

TEST(CLayoutSlot, RulesPlaceTheSlot)
{
    // The odd width shows the rounding: (101 - 20) / 2 is 40.5, and the centred slot starts at 40.
    CLayoutSlot parent = Placed(0, 0, 101, 200);
    // Children of a child window are placed in its own coordinates. Bottom-right inside this 200 x
    // 150 panel therefore ends at 200 - 3 = 197 and 150 - 3 = 147, not near 700 and 450. The h6
    // row differs: its left edge is 500 + 3 = 503 while its top stays 3.
    CLayoutSlot panel = Placed(500, 300, 700, 450, CLayoutSlot::kChildWindow);
    CLayoutSlot left = Placed(10, 20, 60, 40);
    CLayoutSlot right = Placed(200, 20, 260, 40);
    CLayoutSlot upper = Placed(30, 50, 90, 70);
    CLayoutSlot lower = Placed(30, 150, 90, 170);
    // One row is one slot: the parent, both modes, the four neighbours, then the size and the
    // extras. extraX moves the slot, so 60 + 3 + 4 starts it at 67; extraWidth moves just the
    // right edge, so 3 + 20 + 5 ends it at 28.
    struct Case {
        const char* name;
        CLayoutSlot* parent;
        int h, v;
        CLayoutSlot *l, *r, *u, *d;
        int width, height, extraX, extraWidth;
        RECT expected;
    };
    // Neighbours add the margin between the two slots. Under `upper`, which ends at 70, a slot
    // starts at 73; above `lower`, which starts at 150, it ends at 147. The h9 row with v4 does
    // both, so its height is 74 and the given height of 10 is not used. With h7 the slot spans the
    // gap from 60 + 3 to 200 - 3.
    const Case cases[] = {
        {"alone", nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, 20, 10, 0, 5, {3, 3, 28, 13}},
        {"h2 alone at the container's right", nullptr, 2, 0, nullptr, nullptr, nullptr, nullptr, 20, 10, 0, 0, {777, 3, 797, 13}},
        {"h1 centred with truncation", &parent, 1, 0, nullptr, nullptr, nullptr, nullptr, 20, 10, 0, 0, {40, 3, 60, 13}},
        {"h0 after the left neighbour", nullptr, 0, 0, &left, nullptr, &upper, nullptr, 20, 10, 4, 0, {67, 73, 87, 83}},
        {"h2 before the right neighbour", nullptr, 2, 3, nullptr, &right, &upper, nullptr, 20, 10, 0, 0, {177, 50, 197, 60}},
        {"h-2 under the upper's right", nullptr, -2, 2, nullptr, nullptr, &upper, &lower, 20, 10, 0, 0, {70, 137, 90, 147}},
        {"h3 at the margin", &parent, 3, 0, nullptr, nullptr, nullptr, nullptr, 20, 10, 0, 0, {3, 3, 23, 13}},
        {"h7 between neighbours, level", nullptr, 7, 0, &left, &right, nullptr, nullptr, 20, 10, 0, 0, {63, 20, 197, 40}},
        {"h8 between neighbours, own height", nullptr, 8, 0, &left, &right, nullptr, nullptr, 20, 10, 0, 0, {63, 20, 83, 30}},
        {"h9 under the upper", nullptr, 9, 4, nullptr, nullptr, &upper, &lower, 20, 10, 0, 0, {30, 73, 50, 147}},
        {"v5 fills the parent", &parent, 0, 5, nullptr, nullptr, nullptr, nullptr, 20, 10, 0, 0, {3, 3, 0, 199}},
        {"v6 beside the left", nullptr, 9, 6, &left, nullptr, &upper, nullptr, 20, 10, 0, 0, {30, 20, 50, 30}},
        {"v7 below the left's top", nullptr, 0, 7, &left, nullptr, nullptr, nullptr, 20, 10, 0, 0, {63, 23, 83, 33}},
        {"default right-aligned in the parent", &parent, 2, 0, nullptr, nullptr, &upper, nullptr, 20, 10, 0, 0, {78, 73, 98, 83}},
        {"default bottom-aligned in the parent", &parent, 0, 2, nullptr, nullptr, nullptr, nullptr, 20, 10, 0, 0, {3, 187, 23, 197}},
        {"panel child at its margins", &panel, 0, 0, nullptr, nullptr, nullptr, nullptr, 20, 10, 0, 0, {3, 3, 23, 13}},
        {"panel child bottom-right", &panel, 2, 2, nullptr, nullptr, nullptr, nullptr, 20, 10, 0, 0, {177, 137, 197, 147}},
        {"h6 across a panel", &panel, 6, 0, nullptr, nullptr, nullptr, nullptr, 20, 10, 0, 0, {503, 3, 523, 13}},
        {"h10 panel child to the right neighbour", &panel, 10, 2, nullptr, &right, nullptr, nullptr, 20, 10, 0, 0, {3, 137, 197, 147}},
    };
    for (const Case& c : cases) {
        // A fresh slot for each row matters because a rule may leave an edge unwritten. The v5 row
        // expects a right edge of 0 for that reason; a reused slot would still carry the edge of
        // the row before.
        CLayoutSlot slot;
        slot.m_pParent = c.parent;
        slot.m_HMode = c.h;
        slot.m_VMode = c.v;
        slot.m_pLeft = c.l;
        slot.m_pRight = c.r;
        slot.m_pUpper = c.u;
        slot.m_pLower = c.d;
        slot.m_Width = c.width;
        slot.m_Height = c.height;
        slot.m_ExtraX = c.extraX;
        slot.m_ExtraWidth = c.extraWidth;
        slot.ComputeRect(kContainer);
        EXPECT_EQ(CRect(c.expected), slot.Rect()) << c.name;
    }
}

// Mode h4 sets left, top and right from the parent, 10 + 3 and 210 - 3, but never writes the
// bottom edge, although a height of 10 is given. The second ComputeRect shows this: a bottom of 55
// set in between survives, so repeated layout of such a slot depends on what it held before.
TEST(CLayoutSlot, SkippedSizeStepKeepsTheEdgesItHad)
{
    CLayoutSlot parent = Placed(10, 10, 210, 110);
    CLayoutSlot slot;
    slot.m_pParent = &parent;
    slot.m_HMode = 4;
    slot.m_Width = 20;
    slot.m_Height = 10;
    slot.ComputeRect(kContainer);
    EXPECT_EQ(CRect(13, 13, 207, 0), slot.Rect());
    slot.m_Bottom = 55;
    slot.ComputeRect(kContainer);
    EXPECT_EQ(CRect(13, 13, 207, 55), slot.Rect());
}

TEST(CLayoutTable, FontsFollowTheSizeStep)
{
    // The host is declared before the table, so it exists when the table is built and is destroyed
    // after it.
    struct StepHost : RecordingHost {
        int FontScaleMode() const override { return 2; }
    } host;
    CLayoutTable table;
    // A positive lfHeight asks GDI for a cell height, a negative one for a character height. The
    // heights expected here belong to scale mode 2.
    EXPECT_EQ(28, table.Font(0).m_LogFont.lfHeight);
    EXPECT_EQ(FW_BOLD, table.Font(0).m_LogFont.lfWeight);
    EXPECT_EQ(34, table.Font(2).m_LogFont.lfHeight);
    // Weight 0 is FW_DONTCARE and leaves the weight to the font mapper.
    EXPECT_EQ(0, table.Font(2).m_LogFont.lfWeight);
    EXPECT_EQ(10, table.Font(19).m_LogFont.lfHeight);
    EXPECT_EQ(33, table.Font(20).m_LogFont.lfHeight);
    EXPECT_STREQ("Lucida Console", table.Font(16).m_LogFont.lfFaceName);
    EXPECT_EQ(30, table.Font(16).m_LogFont.lfHeight);
    // DEFAULT_CHARSET follows the system locale, while ANSI_CHARSET ties a font to the Western
    // characters, so the two groups must not be mixed up.
    for (int font : {4, 5, 6, 7, 8, 9})
        EXPECT_EQ(DEFAULT_CHARSET, table.Font(font).m_LogFont.lfCharSet) << font;
    for (int font : {0, 10, 12, 16, 19})
        EXPECT_EQ(ANSI_CHARSET, table.Font(font).m_LogFont.lfCharSet) << font;
    EXPECT_EQ(CLEARTYPE_QUALITY, table.Font(3).m_LogFont.lfQuality);
    EXPECT_EQ(RGB(50, 0, 0), table.m_DropColours[0]);
    EXPECT_EQ(RGB(100, 0, 0), table.m_DropColours[5]);
}

namespace {

// Keeps the last geometry handed to it, so a test can compare it after the layout has run.
class RecordingPicture : public CLayoutPictureHost {
public:
    void SetZoomBoxGeometry(const CRect& box, const CRect& image) override
    {
        zoomBox = box;
        imageArea = image;
    }
    void ResetPicture(const CRect& area) override { reset = area; }
    void SetEllipseGeometry(const CRect& area, int x, int y) override
    {
        ellipse = area;
        centre = CPoint(x, y);
    }
    CRect zoomBox, imageArea, reset, ellipse;
    CPoint centre;
};

class LaidOutWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(view.CreateTopLevel(600, 400));
        // The container is set by hand and is not read from the window, so it must be filled
        // before the first Add call.
        table.m_Container = CRect(0, 0, 600, 400);
    }
    CRect WindowRectIn(CWnd& window, CWnd& parent)
    {
        // GetWindowRect answers in screen coordinates; converting to the parent's client area
        // makes the result comparable with slot edges wherever the window stands.
        CRect rect;
        window.GetWindowRect(&rect);
        parent.ScreenToClient(&rect);
        return rect;
    }

    RecordingHost host;
    TestParent view;
    CLayoutTable table;
};

}  // namespace

TEST_F(LaidOutWindow, FittedFrameTakesTheTextSize)
{
    CPanelFrame frame;
    CClientDC dc(&view);
    table.SetAnchors(0, -1, 0, 0, -1, -1, -1, -1);
    // With the fit flag set, the width of 0 is replaced by the measured text width, while the
    // height of 22 is kept: 3 + 22 = 25.
    table.AddFrame(0, &frame, "Camera settings", 1, 0, true, &dc, 0, 22, 1);
    // The expected width has to be measured with the same font the table gives the frame.
    // DT_CALCRECT just sizes the rectangle and draws nothing.
    HGDIOBJ old = dc.SelectObject(table.Font(0).m_Font.m_hObject);
    CRect measured(0, 0, 0, 0);
    dc.DrawText("Camera settings", &measured, DT_CALCRECT);
    dc.SelectObject(old);
    EXPECT_EQ(CRect(3, 3, 3 + measured.Width(), 25), CRect(frame.m_Left, frame.m_Top, frame.m_Right, frame.m_Bottom));
    EXPECT_EQ(&table.Font(0).m_Font, frame.m_pFont);
    EXPECT_EQ(1, frame.m_Style);
}

// Relayout gets no controls passed, so the table works with the addresses given to the Add calls.
// The local controls must therefore live until the last Relayout.
TEST_F(LaidOutWindow, RelayoutMovesPanelsListsAndTheirNeighbours)
{
    CWnd panel;
    ASSERT_TRUE(panel.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, view, nullptr));
    table.SetAnchors(0, -1, 3, 0, -1, -1, -1, -1);
    table.AddExistingWindow(0, &panel, 200, 150, 1);
    EXPECT_EQ(CRect(3, 3, 203, 153), WindowRectIn(panel, view));

    CSkinListCtrl list;
    // A list's size is written into its slot by the builder.
    table.Slot(1).m_Width = 150;
    table.Slot(1).m_Height = 100;
    table.SetAnchors(1, -1, 0, 0, 0, -1, -1, -1);
    table.AddSkinList(1, &list, 10003, &view, 0, false, 0);
    // The panel's slot ends at 203, so the list starts at 206. Its slot is 150 wide and would end
    // at 356, but the list window ends at 346, which leaves 10 for its scroll bar.
    EXPECT_EQ(CRect(206, 3, 346, 103), WindowRectIn(list, view));
    CRoundButton2 button;
    CRoundButtonLook look;
    table.SetAnchors(2, -1, 0, 3, 1, -1, 1, -1);
    table.AddRoundButton(2, &button, "Start", 900, BS_PUSHBUTTON | WS_VISIBLE, &view, &look, 10, 80, 30);
    CMyEdit edit;
    table.SetAnchors(3, -1, 9, 0, -1, -1, 2, -1);
    table.AddEdit(3, &edit, 901, WS_CHILD | WS_VISIBLE, &view, 8, 10, 60, 20);
    CDropButton drop;
    table.SetAnchors(4, -1, 9, 0, -1, -1, 3, -1);
    table.AddDropButton(4, &drop, "ISO", 902, &view, 12, 120, 24, 200);

    // The slots hang on the left and top edges, so the smaller container does not move them.
    table.m_Container = CRect(0, 0, 500, 380);
    table.Relayout(false);
    // Relayout puts the panel window 3 further right and down than the Add call did. The list
    // stays at 206, so neighbours are measured from the panel's slot and not from its window.
    EXPECT_EQ(CRect(6, 6, 206, 156), WindowRectIn(panel, view));
    const CRect listRect = WindowRectIn(list, view);
    EXPECT_EQ(CRect(206, 3, 346, 103), listRect);
    EXPECT_EQ(346, table.Slot(1).m_Right);
    // The button after the list sees the narrowed edge.
    EXPECT_EQ(CRect(349, 3, 429, 33), WindowRectIn(button, view));
    // The chain runs downwards with mode h9: the edit takes the button's left edge and starts at
    // 33 + 3 = 36, and the drop button follows at 56 + 3 = 59.
    EXPECT_EQ(CRect(349, 36, 409, 56), WindowRectIn(edit, view));
    EXPECT_EQ(CRect(349, 59, 469, 83), WindowRectIn(drop, view));
    EXPECT_EQ(&view, edit.m_pOwner);
    EXPECT_EQ(8, edit.m_InputKind);
    EXPECT_FALSE(drop.m_ShowChoice);
    EXPECT_EQ(200, drop.m_MaxDropHeight);
    EXPECT_EQ(120, drop.m_DropWidth);
    EXPECT_EQ(&look, button.m_pLook);
    EXPECT_EQ(table.Font(10).m_LogFont.lfHeight, button.m_LogFont.lfHeight);
    EXPECT_EQ(CLayoutTable::kDefaultListStyle, list.GetStyle() & CLayoutTable::kDefaultListStyle);
    CRect bar = WindowRectIn(list.m_ScrollBar, view);
    EXPECT_EQ(346, bar.left);

    // For review: the laid-out window as the screen shows it.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string shot = std::string(temp) + "zav_layout_table.bmp";
    // RDW_UPDATENOW paints before the call returns and RDW_ALLCHILDREN includes the controls, so
    // the bitmap does not catch a half-drawn window.
    view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, 50);
    EXPECT_TRUE(view.PrintToBitmapFile(shot.c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(shot.c_str()));
}

TEST_F(LaidOutWindow, PictureBoxCompanionsFollowIt)
{
    CPanelFrame imageArea;
    table.SetAnchors(15, -1, 3, 0, -1, -1, -1, -1);
    // Without text fitting no device context is needed, and the given 400 x 300 is used as it
    // stands.
    table.AddFrame(15, &imageArea, "", 0, -1, false, nullptr, 400, 300, 1);
    CWnd picture;
    RecordingPicture companions;
    // The margins replace the usual 3 and must be in the slot before the Add call computes its
    // place.
    table.Slot(217).m_MarginX = 1;
    table.Slot(217).m_MarginY = 1;
    table.SetAnchors(217, 15, 0, 0, -1, -1, -1, -1);
    table.AddCreatedWindow(217, &picture, 903, &view, 380, 280, &companions);
    ASSERT_TRUE(picture.GetSafeHwnd());
    table.Relayout(false);
    EXPECT_EQ(CRect(1, 1, 80, 60), companions.zoomBox);
    // The image area is the frame's rectangle in the view, 3 + 400 and 3 + 300, whereas the reset
    // and ellipse areas start at 0, 0 and have the picture's own size.
    EXPECT_EQ(CRect(3, 3, 403, 303), companions.imageArea);
    EXPECT_EQ(CRect(0, 0, 380, 280), companions.reset);
    EXPECT_EQ(CRect(0, 0, 380, 280), companions.ellipse);
    EXPECT_EQ(CPoint(-1, -1), companions.centre);
}
