/*
 * Tests an owner-drawn button that composes five faces into one cached bitmap and copies the one
 * its state calls for. The pure tests call the face choice and the slicing of the disc image
 * directly; the window tests hand DrawItem a made-up draw request for a memory canvas, or send
 * mouse messages. Which face appears depends on the item state together with the checked and hover
 * flags. The cache lasts until the caption, the size or a rebuild mark calls for new faces.
 */
#include "CRoundButton2.h"

#include "UiTestSupport.h"

namespace {

// A look whose five faces differ in every colour, so a copied block tells which face it came from.
void GiveDistinctFaces(CRoundButtonLook& look)
{
    // Reading the present style first keeps the fields that are not changed here. The colours lie
    // in groups of five, so face 1 uses entries 1, 6 and 11 and gets RGB(50, 0, 5) for the first.
    CRoundButtonLook::Style style;
    look.GetLook(&style);
    for (int face = 0; face < 5; ++face) {
        style.m_Colours[face] = RGB(10 + 40 * face, 0, 5);
        style.m_Colours[5 + face] = RGB(0, 20 + 40 * face, 7);
        style.m_Colours[10 + face] = RGB(30 + 40 * face, 9, 30 + 40 * face);
    }
    look.SetLook(&style);
}

class RoundButtonWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTopLevel());
        ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 10 + kW, 10 + kH), &parent, 77));
        GiveDistinctFaces(look);
        // The button keeps a pointer to the look, which is shared with the test; changing the look
        // later does not notify the button.
        button.SetLook(&look);
    }

    DRAWITEMSTRUCT Item(HDC dc, UINT state) const
    {
        // Zeroing the structure first leaves no stray values, and the request replaces the one
        // Windows would send, so painting can go to a canvas.
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = 77;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = button.m_hWnd;
        item.hDC = dc;
        item.rcItem = RECT{0, 0, kW, kH};
        return item;
    }

    // Which face of the cached bitmap the canvas shows, by comparing the whole block; -1 for none.
    int ShownFace(MemoryCanvas& canvas)
    {
        CDC faces;
        faces.CreateCompatibleDC(nullptr);
        HGDIOBJ old = faces.SelectObject(button.GetFaceBitmap());
        int shown = -1;
        for (int face = 0; face < 5 && shown < 0; ++face) {
            bool same = true;
            for (int y = 0; y < kH && same; ++y)
                for (int x = 0; x < kW && same; ++x)
                    same = faces.GetPixel(x, y + face * kH) == canvas.Px(x, y);
            if (same)
                shown = face;
        }
        // A bitmap can be selected into one device context at a time, so it has to be released
        // before the button uses it again.
        faces.SelectObject(old);
        return shown;
    }

    static constexpr int kW = 60;
    static constexpr int kH = 30;
    TestParent parent;
    CRoundButton2 button;
    CRoundButtonLook look;
};

}  // namespace

TEST(CRoundButton2Pure, StatePriorityChoosesTheFace)
{
    struct Case {
        UINT state;
        bool hoverLook, mouseOver, checked;
        int face;
    };
    // The rows fix the order of precedence: disabled gives 0, then pressed 3, checked 2, hover 4
    // and otherwise 1. Hover counts only when the look allows it and the mouse is over the button.
    const Case cases[] = {
        {0, false, false, false, 1},
        {0, true, true, false, 4},
        {0, false, true, false, 1},
        {0, true, true, true, 2},
        {ODS_SELECTED, true, true, true, 3},
        {ODS_DISABLED, false, false, true, 0},
        {ODS_DISABLED | ODS_SELECTED, true, true, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.face, CRoundButton2::FaceForState(c.state, c.hoverLook, c.mouseOver, c.checked))
            << c.state << c.hoverLook << c.mouseOver << c.checked;
}

TEST(CRoundButton2Pure, NineSlicesWithCornersOfTheDiscRadius)
{
    CRoundButton2::Piece pieces[9];
    // A radius of 8 makes a disc 2 * 8 + 1 = 17 wide. Its faces are stacked, so face 1 starts at
    // source row 17, while in the target it starts at row 30.
    ASSERT_EQ(9, CRoundButton2::ComposePieces(60, 30, 8, 1, false, false, false, pieces));
    // Top-left corner of face 1 from the disc's face 1 (rows 17..33).
    EXPECT_EQ(0, pieces[0].dx);
    EXPECT_EQ(30, pieces[0].dy);
    EXPECT_EQ(8, pieces[0].dw);
    EXPECT_EQ(17, pieces[0].sy);
    // Bottom-right corner.
    EXPECT_EQ(52, pieces[3].dx);
    EXPECT_EQ(52, pieces[3].dy);
    EXPECT_EQ(9, pieces[3].sx);
    EXPECT_EQ(26, pieces[3].sy);
    // The centre stretches the disc's middle pixel.
    EXPECT_EQ(44, pieces[8].dw);
    EXPECT_EQ(14, pieces[8].dh);
    EXPECT_EQ(8, pieces[8].sx);
    EXPECT_EQ(1, pieces[8].sw);
}

TEST(CRoundButton2Pure, SmallButtonsGetCornersOfHalfTheSmallerSide)
{
    CRoundButton2::Piece pieces[9];
    // The corner is limited to 6 / 2 = 3. Two corners use up the height of 6, so the three pieces
    // between them are dropped and 9 - 3 = 6 remain.
    const int count = CRoundButton2::ComposePieces(10, 6, 8, 0, false, false, false, pieces);
    EXPECT_EQ(3, pieces[0].dw);
    EXPECT_EQ(3, pieces[0].dh);
    // The left and right edges and the centre have no height left.
    for (int i = 0; i < count; ++i)
        EXPECT_GT(pieces[i].dh, 0);
    EXPECT_EQ(6, count);
}

TEST(CRoundButton2Pure, TabsLeaveTheBottomOpen)
{
    CRoundButton2::Piece pieces[9];
    // A flat-bottomed, unchecked tab that does not extend below: corners, top edge and sides only.
    EXPECT_EQ(5, CRoundButton2::ComposePieces(60, 30, 8, 0, true, false, false, pieces));
    // Either of the two remaining flags on its own brings back one piece.
    EXPECT_EQ(6, CRoundButton2::ComposePieces(60, 30, 8, 0, true, true, false, pieces));
    EXPECT_EQ(6, CRoundButton2::ComposePieces(60, 30, 8, 0, true, false, true, pieces));
}

TEST_F(RoundButtonWindow, BecomesOwnerDrawn)
{
    // Button types are numbers and not single bits, so the type mask is needed before comparing.
    EXPECT_EQ(static_cast<DWORD>(BS_OWNERDRAW), button.GetStyle() & BS_TYPEMASK);
}

TEST_F(RoundButtonWindow, PaintsTheFaceOfItsState)
{
    struct Case {
        UINT state;
        bool checked, hoverLook, mouseOver;
        int face;
    };
    const Case cases[] = {
        {0, false, false, false, 1},      {ODS_DISABLED, true, false, false, 0}, {ODS_SELECTED, true, false, false, 3},
        {0, true, true, true, 2},         {0, false, true, true, 4},
    };
    for (const Case& c : cases) {
        MemoryCanvas canvas(kW, kH);
        button.m_Checked = c.checked;
        button.m_HoverLook = c.hoverLook;
        button.m_MouseOver = c.mouseOver;
        DRAWITEMSTRUCT item = Item(canvas.Dc(), c.state);
        button.DrawItem(&item);
        EXPECT_EQ(c.face, ShownFace(canvas)) << "state " << c.state << " checked " << c.checked;
        // A corner pixel is the face's background, the middle of the top edge its rim colour region.
        EXPECT_EQ(RGB(10 + 40 * c.face, 0, 5), canvas.Px(0, 0)) << c.face;
    }
    // The last row set the hover flag by hand without any capture, so it is cleared before the
    // window goes away.
    button.m_MouseOver = false;
}

TEST_F(RoundButtonWindow, CaptionChangeRecomposesIntoTheSameBitmap)
{
    MemoryCanvas canvas(kW, kH);
    DRAWITEMSTRUCT item = Item(canvas.Dc(), 0);
    button.DrawItem(&item);
    const HBITMAP faces = button.GetFaceBitmap();
    ASSERT_NE(nullptr, faces);
    EXPECT_EQ(RGB(50, 0, 5), canvas.Px(0, 0));

    // A new look style alone does not reach the button; the caption change makes it compose again.
    CRoundButtonLook::Style style;
    look.GetLook(&style);
    style.m_Colours[1] = RGB(1, 99, 1);
    look.SetLook(&style);
    button.DrawItem(&item);
    EXPECT_EQ(RGB(50, 0, 5), canvas.Px(0, 0));

    button.SetWindowText("Start");
    button.DrawItem(&item);
    // The size is unchanged, so the new faces go into the existing bitmap and its handle stays the
    // same.
    EXPECT_EQ(faces, button.GetFaceBitmap());
    EXPECT_STREQ("Start", button.m_LastCaption);
    EXPECT_EQ(RGB(1, 99, 1), canvas.Px(0, 0));

    // A size change makes a new bitmap.
    item.rcItem.right = kW - 10;
    button.DrawItem(&item);
    EXPECT_EQ(CRect(0, 0, kW - 10, kH), button.m_FaceRect);
}

TEST_F(RoundButtonWindow, ExtendedTabsComposeTallerFaces)
{
    MemoryCanvas canvas(kW, kH);
    button.m_FlatBottom = true;
    button.m_ExtendBelow = true;
    DRAWITEMSTRUCT item = Item(canvas.Dc(), 0);
    button.DrawItem(&item);
    // With both flags set a face is 8 rows taller than the button, 38 in place of 30, and the
    // bitmap holds five of them: 190 rows.
    EXPECT_EQ(CRect(0, 0, kW, kH + 8), button.m_FaceRect);
    BITMAP info{};
    GetObjectA(button.GetFaceBitmap(), sizeof(info), &info);
    EXPECT_EQ(5 * (kH + 8), info.bmHeight);
}

TEST_F(RoundButtonWindow, StarToggleFlipsBeforeTheOwnerHearsTheClick)
{
    button.m_StarToggle = true;
    std::vector<std::pair<std::string, bool>> seen;
    // The callback notes the button's text and flag at the moment the command arrives, which a
    // check after the click could not tell apart from a later flip.
    parent.onCommand = [&](UINT) { seen.push_back({std::string(button.GetWindowText()), button.m_GlyphOn}); };
    for (int click = 0; click < 2; ++click) {
        button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        EXPECT_TRUE(button.m_Checked);
        button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        // For this button the checked state lasts just as long as the press.
        EXPECT_FALSE(button.m_Checked);
    }
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("*", seen[0].first);
    EXPECT_TRUE(seen[0].second);
    EXPECT_EQ("", seen[1].first);
    EXPECT_FALSE(seen[1].second);
    EXPECT_EQ((std::vector<UINT>{77, 77}), parent.commands);
}

TEST_F(RoundButtonWindow, VToggleLeavesTheCheckedState)
{
    button.m_VToggle = true;
    button.m_Checked = true;
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_STREQ("v", button.GetWindowText());
    EXPECT_TRUE(button.m_GlyphOn);
    // The button was checked before the click and still is, so the release does not clear the
    // state as it does with the star toggle.
    EXPECT_TRUE(button.m_Checked);
    // The setters change the text without a click.
    button.SetCheckGlyphV(false);
    EXPECT_STREQ("", button.GetWindowText());
    button.SetCheckGlyphStar(true);
    EXPECT_STREQ("*", button.GetWindowText());
}

TEST_F(RoundButtonWindow, HoverCapturesThePointerUntilItLeaves)
{
    button.m_HoverLook = true;
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(button.m_MouseOver);
    EXPECT_EQ(button.m_hWnd, GetCapture());
    // 65 lies outside the 60 wide button; a real move there would reach it only through the
    // capture, which is how it learns that the pointer has left.
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(kW + 5, 5));
    EXPECT_FALSE(button.m_MouseOver);
    EXPECT_NE(button.m_hWnd, GetCapture());

    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ASSERT_TRUE(button.m_MouseOver);
    // Windows tells the window that it has lost the capture, and the hover flag must fall with it,
    // or the button would stay highlighted.
    ReleaseCapture();
    EXPECT_FALSE(button.m_MouseOver);
}

TEST(CRoundButton2Pure, FontSetsAreCheckedAndMarkARebuild)
{
    CRoundButton2 button;
    EXPECT_EQ(16, button.m_LogFont.lfHeight);
    EXPECT_EQ(FW_BOLD, button.m_LogFont.lfWeight);
    EXPECT_STREQ("Verdana", button.m_LogFont.lfFaceName);
    // A null font is refused with false.
    EXPECT_FALSE(button.SetButtonFont(nullptr));
    LOGFONTA symbol{};
    symbol.lfHeight = 20;
    lstrcpyA(symbol.lfFaceName, "Wingdings");
    EXPECT_TRUE(button.SetButtonFont(&symbol));
    // No window exists and nothing is drawn here, so the mark stays set for the next composition.
    EXPECT_TRUE(button.m_Rebuild);
    EXPECT_EQ(20, button.m_LogFont.lfHeight);
}
