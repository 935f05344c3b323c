/*
 * Paints panel frames of various styles into a memory bitmap and reads the pixels back. A canvas
 * prepares the device context with known colours and builds a frame that uses its font; Paint then
 * draws, and the tests search areas for one exact colour. Paint can also be given an owner whose
 * device context must be handed back, and Repaint draws through the frame's own owner. Canvas,
 * pen, brush, background and text colours all differ, so a pixel tells what painted it.
 */
#include "CPanelFrame.h"

#include "UiTestSupport.h"

#include <set>

namespace {

constexpr COLORREF kCanvas = RGB(1, 2, 3);
constexpr COLORREF kPen = RGB(0, 250, 0);
constexpr COLORREF kBrush = RGB(0, 0, 250);
constexpr COLORREF kBackground = RGB(7, 7, 7);
constexpr COLORREF kText = RGB(0, 0, 255);

COLORREF Word(int word)
{
    // The palette is read from the current host at the time of the call, so expected values follow
    // that host and are not fixed numbers.
    return CUiHost::Current().Palette()[word];
}

// A canvas prepared as a holder prepares its paint DC: a pen, a brush, background and text colours.
class FrameCanvas : public MemoryCanvas {
public:
    FrameCanvas(bool hollowBrush = false) : MemoryCanvas(120, 60, kCanvas), m_pen(PS_SOLID, 1, kPen), m_brush(kBrush)
    {
        // Without antialiasing the letters consist of pure text colour. Blended edge pixels would
        // slip through the exact comparison in Find.
        m_font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, "Tahoma");
        m_oldPen = Dc().SelectObject(m_pen.m_hObject);
        // A hollow brush leaves the inside of outlined shapes unpainted, so the canvas colour can
        // be seen there.
        m_oldBrush = hollowBrush ? Dc().SelectStockObject(HOLLOW_BRUSH) : Dc().SelectObject(m_brush.m_hObject);
        Dc().SetBkColor(kBackground);
        Dc().SetTextColor(kText);
        Dc().SetBkMode(TRANSPARENT);
    }
    ~FrameCanvas()
    {
        // The destructor body runs before the members are destroyed, so pen and brush are out of
        // the device context when they are deleted.
        Dc().SelectObject(m_oldPen);
        Dc().SelectObject(m_oldBrush);
    }
    CPanelFrame Frame(int style, const char* caption, RECT rect)
    {
        CPanelFrame frame;
        frame.m_Style = style;
        frame.m_Caption = caption;
        // The frame points to the canvas's font, so the canvas must outlive it.
        frame.m_pFont = &m_font;
        frame.m_Left = rect.left;
        frame.m_Top = rect.top;
        frame.m_Right = rect.right;
        frame.m_Bottom = rect.bottom;
        return frame;
    }
    // The points of the rectangle that have `colour`.
    std::set<std::pair<int, int>> Find(COLORREF colour, RECT area)
    {
        // Right and bottom are exclusive, as in GDI: RECT{20, 10, 80, 11} searches the single row
        // 10 from 20 to 79.
        std::set<std::pair<int, int>> found;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (Px(x, y) == colour)
                    found.insert({x, y});
        return found;
    }
    int TextWidth(const char* text)
    {
        // Measures with the font the frame uses, so gap positions can be computed without relying
        // on fixed letter widths.
        HGDIOBJ old = Dc().SelectObject(m_font.m_hObject);
        const CSize size = Dc().GetTextExtent(text);
        Dc().SelectObject(old);
        return size.cx;
    }
    CFont m_font;

private:
    CPen m_pen;
    CBrush m_brush;
    HGDIOBJ m_oldPen = nullptr;
    HGDIOBJ m_oldBrush = nullptr;
};

const RECT kWhole{0, 0, 120, 60};

// Lends out one fixed device context and records what comes back, so a test can check that the
// same handle is returned.
class CountingOwner : public CPanelFrameOwner {
public:
    explicit CountingOwner(HDC dc) : m_dc(dc) {}
    HDC GetStatusDC() override
    {
        ++gets;
        return m_dc;
    }
    int ReleaseStatusDC(HDC dc) override
    {
        released.push_back(dc);
        return 1;
    }
    int gets = 0;
    std::vector<HDC> released;

private:
    HDC m_dc;
};

}  // namespace

TEST(CPanelFrame, SeparatorIsOneDottedRowInsetByAnEighth)
{
    FrameCanvas canvas;
    // A width of 80 gives an inset of 10 on both sides, so dots lie from 10 to 69, and a height of
    // 20 puts them on row 10. A solid line would have 60 points.
    CPanelFrame frame = canvas.Frame(11, "", RECT{0, 0, 80, 20});
    frame.Paint(&canvas.Dc(), nullptr);
    const auto line = canvas.Find(Word(3), kWhole);
    ASSERT_FALSE(line.empty());
    for (const auto& [x, y] : line) {
        EXPECT_EQ(10, y);
        EXPECT_GE(x, 10);
        EXPECT_LT(x, 70);
    }
    // Dotted, not solid.
    EXPECT_LT(line.size(), 60u);
    // The rest of the rectangle is blanked in the background colour; outside it nothing changed.
    EXPECT_EQ(kBackground, canvas.Px(0, 0));
    EXPECT_EQ(kBackground, canvas.Px(79, 19));
    EXPECT_EQ(kCanvas, canvas.Px(80, 20));
    EXPECT_TRUE(canvas.Find(kPen, kWhole).empty());
    EXPECT_TRUE(canvas.Find(kBrush, kWhole).empty());
}

TEST(CPanelFrame, EmptyCaptionDrawsAClosedDottedOutline)
{
    for (int style : {1, 2, 4, 12}) {
        FrameCanvas canvas;
        CPanelFrame frame = canvas.Frame(style, "", RECT{10, 10, 90, 50});
        frame.Paint(&canvas.Dc(), nullptr);
        EXPECT_FALSE(canvas.Find(Word(3), RECT{20, 10, 80, 11}).empty()) << "top, style " << style;
        // The lines run on the right and bottom coordinates themselves, 90 and 50, one pixel
        // beyond what an exclusive rectangle covers.
        EXPECT_FALSE(canvas.Find(Word(3), RECT{20, 50, 80, 51}).empty()) << "bottom, style " << style;
        EXPECT_FALSE(canvas.Find(Word(3), RECT{10, 20, 11, 40}).empty()) << "left, style " << style;
        EXPECT_FALSE(canvas.Find(Word(3), RECT{90, 20, 91, 40}).empty()) << "right, style " << style;
        EXPECT_TRUE(canvas.Find(Word(3), RECT{12, 12, 88, 48}).empty()) << "inside, style " << style;
    }
}

TEST(CPanelFrame, CaptionSitsInAGapOfTheTopLine)
{
    // With a caption 25 wide and L at 8, styles 1 and 2 leave columns 18 to 48 free, styles 4 and
    // 12 columns 13 to 43. The first line piece ends where the gap begins, and the second starts
    // right after it.
    struct Case {
        int style;
        int gapStart;  // from L
        int gapEnd;    // from L + cx
    };
    for (const Case c : {Case{1, 10, 16}, Case{2, 10, 16}, Case{4, 5, 11}, Case{12, 5, 11}}) {
        FrameCanvas canvas;
        const int L = 8;
        const int T = 20;
        CPanelFrame frame = canvas.Frame(c.style, "Plan", RECT{L, T, 110, 55});
        frame.Paint(&canvas.Dc(), nullptr);
        const int cx = canvas.TextWidth("Plan");
        // Paint stores the measured caption size in the frame, so it is not valid before the first
        // Paint.
        EXPECT_EQ(cx, frame.m_CaptionExtent.cx);
        EXPECT_TRUE(canvas.Find(Word(3), RECT{L + c.gapStart, T, L + cx + c.gapEnd, T + 1}).empty()) << c.style;
        EXPECT_FALSE(canvas.Find(Word(3), RECT{L, T, L + c.gapStart, T + 1}).empty()) << c.style;
        EXPECT_FALSE(canvas.Find(Word(3), RECT{L + cx + c.gapEnd, T, 110, T + 1}).empty()) << c.style;
    }
}

TEST(CPanelFrame, StyleTwelveOpensTheBottomLineForItsSecondCaption)
{
    FrameCanvas canvas;
    CPanelFrame frame = canvas.Frame(12, "Top", RECT{8, 10, 110, 50});
    frame.m_Caption2 = "12:30";
    frame.Paint(&canvas.Dc(), nullptr);
    const int cx2 = canvas.TextWidth("12:30");
    EXPECT_EQ(cx2, frame.m_Caption2Extent.cx);
    // The second gap is measured from the right edge. With a text 30 wide it covers columns 69 to
    // 104, and the bottom line is looked for in columns 8 to 67.
    EXPECT_TRUE(canvas.Find(Word(3), RECT{110 - cx2 - 11, 50, 110 - 5, 51}).empty());
    EXPECT_FALSE(canvas.Find(Word(3), RECT{8, 50, 110 - cx2 - 12, 51}).empty());
}

TEST(CPanelFrame, StyleThreeIsFilledInsideABorderOfWordTen)
{
    FrameCanvas canvas;
    CPanelFrame frame = canvas.Frame(3, "", RECT{10, 10, 40, 30});
    frame.Paint(&canvas.Dc(), nullptr);
    EXPECT_EQ(Word(9), canvas.Px(20, 20));
    // The search reaches to 41 so that it includes the corner column at 40.
    EXPECT_FALSE(canvas.Find(Word(10), RECT{10, 10, 41, 11}).empty());
    EXPECT_TRUE(canvas.Find(Word(3), kWhole).empty());
}

TEST(CPanelFrame, InvisibleElementsOnlyBlankTheirArea)
{
    for (int style : {1, 3, 5, 9, 11, 12}) {
        FrameCanvas canvas;
        CPanelFrame frame = canvas.Frame(style, "Hidden", RECT{10, 10, 90, 40});
        frame.m_Visible = 0;
        frame.Paint(&canvas.Dc(), nullptr);
        const COLORREF fill = style == 3 ? Word(9) : kBackground;
        const auto filled = canvas.Find(fill, kWhole);
        // Every pixel of the area, and nothing but the area (style 9 blanks one pixel more to the right).
        const int right = style == 9 ? 91 : 90;
        // The whole canvas is searched, so an exact count also rules out fill outside the area: 80
        // x 30 = 2400 pixels, or 81 x 30 = 2430 for style 9.
        EXPECT_EQ(static_cast<size_t>((right - 10) * 30), filled.size()) << style;
        EXPECT_TRUE(canvas.Find(kText, kWhole).empty()) << style;
    }
    // Style 10 does not blank: only the outline of the holder's pen remains.
    FrameCanvas hollow(true);
    CPanelFrame frame = hollow.Frame(10, "Hidden", RECT{10, 10, 90, 40});
    frame.m_Visible = 0;
    frame.Paint(&hollow.Dc(), nullptr);
    EXPECT_EQ(kPen, hollow.Px(10, 20));
    // The outline ends inside the rectangle, on row 39 for a bottom of 40, unlike the dotted lines
    // of the other styles.
    EXPECT_EQ(kPen, hollow.Px(50, 39));
    EXPECT_EQ(kCanvas, hollow.Px(50, 25));
}

TEST(CPanelFrame, HighlightedStyleNineFillsOnePixelWider)
{
    struct Case {
        int level;
        COLORREF fill;
    };
    // Levels 2 and 5 give the same colour, so 5 is treated like 2 and not as an unknown value.
    for (const Case c : {Case{1, Word(4)}, Case{2, Word(27)}, Case{5, Word(27)}}) {
        FrameCanvas canvas;
        CPanelFrame frame = canvas.Frame(9, "Tab", RECT{10, 10, 60, 40});
        frame.m_Highlight = c.level;
        frame.Paint(&canvas.Dc(), nullptr);
        EXPECT_EQ(c.fill, canvas.Px(10, 39)) << c.level;
        EXPECT_EQ(c.fill, canvas.Px(59, 39)) << c.level;
        // The rectangle ends at 60, which is exclusive, so a normal fill would stop at 59; the
        // highlight covers 60 as well and leaves 61 alone.
        EXPECT_EQ(c.fill, canvas.Px(60, 39)) << c.level;
        EXPECT_EQ(kCanvas, canvas.Px(61, 39)) << c.level;
        // The holder's text colour is back afterwards.
        EXPECT_EQ(kText, canvas.Dc().GetTextColor());
    }
}

TEST(CPanelFrame, HighlightBoxesFollowTheirStyle)
{
    struct Case {
        int style;
        int level;
        COLORREF fill;
        POINT inside;
        POINT outside;
    };
    // Rectangle 10,10,100,40 with the caption "Ab"; boxes of styles 7 and 8 are as wide as the caption.
    const Case cases[] = {
        {7, 1, Word(9), {9, 41}, {9, 11}},
        {8, 1, Word(9), {9, 40}, {9, 10}},
        {10, 1, Word(4), {98, 37}, {99, 38}},
        {10, 2, Word(27), {97, 36}, {11, 14}},
    };
    for (const Case& c : cases) {
        FrameCanvas canvas(true);
        CPanelFrame frame = canvas.Frame(c.style, "Ab", RECT{10, 10, 100, 40});
        frame.m_Highlight = c.level;
        frame.Paint(&canvas.Dc(), nullptr);
        EXPECT_EQ(c.fill, canvas.Px(c.inside.x, c.inside.y)) << c.style << "/" << c.level;
        EXPECT_NE(c.fill, canvas.Px(c.outside.x, c.outside.y)) << c.style << "/" << c.level;
    }
}

TEST(CPanelFrame, PlainStylesFillTheWholeRectangle)
{
    for (int style : {0, 5, 6, 13}) {
        FrameCanvas canvas;
        CPanelFrame frame = canvas.Frame(style, "Label", RECT{10, 10, 100, 40});
        frame.Paint(&canvas.Dc(), nullptr);
        EXPECT_TRUE(canvas.Find(kPen, kWhole).empty()) << style;
        EXPECT_TRUE(canvas.Find(kBrush, kWhole).empty()) << style;
        // 99, 39 is the last pixel of the rectangle and 10, 39 its lower left corner, both chosen
        // to lie away from the text.
        EXPECT_EQ(kBackground, canvas.Px(99, 39)) << style;
        EXPECT_EQ(kBackground, canvas.Px(10, 39)) << style;
    }
}

TEST(CPanelFrame, PaintGivesTheOwnersDeviceContextBackOnEveryPath)
{
    FrameCanvas canvas;
    // The owner lends the canvas's own context, so the returned handles can be compared with it.
    CountingOwner owner(canvas.Dc());
    // The three calls cover a drawn frame, an invisible one and one without a font. An early
    // return must not skip the release, or the owner would lose a device context on that path.
    CPanelFrame frame = canvas.Frame(1, "Caption", RECT{10, 10, 100, 40});
    frame.Paint(&canvas.Dc(), &owner);
    frame.m_Visible = 0;
    frame.Paint(&canvas.Dc(), &owner);
    frame.m_pFont = nullptr;
    frame.Paint(&canvas.Dc(), &owner);
    ASSERT_EQ(3u, owner.released.size());
    for (HDC dc : owner.released)
        EXPECT_EQ(canvas.Dc().GetSafeHdc(), dc);

    // Without a font nothing is drawn at all.
    FrameCanvas untouched;
    // Style 3 would normally fill 20, 20 with palette word 9, so the untouched canvas colour
    // proves that nothing was painted.
    CPanelFrame fontless = untouched.Frame(3, "", RECT{10, 10, 40, 30});
    fontless.m_pFont = nullptr;
    fontless.Paint(&untouched.Dc(), nullptr);
    EXPECT_EQ(kCanvas, untouched.Px(20, 20));
}

TEST(CPanelFrame, RepaintNeedsAnOwner)
{
    FrameCanvas canvas;
    CPanelFrame frame = canvas.Frame(3, "", RECT{10, 10, 40, 30});
    // Without an owner there is no device context to draw into, and Repaint does nothing.
    frame.Repaint();
    EXPECT_EQ(kCanvas, canvas.Px(20, 20));

    CountingOwner owner(canvas.Dc());
    frame.m_pOwner = &owner;
    frame.Repaint();
    EXPECT_EQ(1, owner.gets);
    EXPECT_EQ(1u, owner.released.size());
    EXPECT_EQ(Word(9), canvas.Px(20, 20));
}
