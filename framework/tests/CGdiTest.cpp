/*
 * Exercises the drawing and control wrappers against real GDI, GDI+ and common control windows,
 * reading results back instead of trusting return values alone. Drawing goes into PixelCanvas, a
 * memory DC with its own bitmap, whose pixels the tests then sample. The image test draws two
 * colours, saves them in three formats and loads each file again, while the control test fills a
 * list view and a list box and queries them. Order of declaration matters in several tests:
 * whatever is selected, or depends on a session, must be released before the object it relies on.
 */
#include "CDC.h"
#include "CFile.h"
#include "CGdiPlusSession.h"
#include "CImage.h"
#include "CListBox.h"
#include "CListCtrl.h"
#include "ChildProcess.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

namespace {
// A positive result puts the first row after the second. For rows 0 and 1 it returns 1 - 0 = 1, so
// row 1 moves to the front.
int CALLBACK DescendingIndex(LPARAM first, LPARAM second, LPARAM)
{
    return static_cast<int>(second - first);
}

// A 32-bit memory DC of a given size whose pixels tests read back.
class PixelCanvas {
public:
    PixelCanvas(int width, int height)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateDIBSection32(width, height, nullptr);
        // The DC's previous bitmap is kept because the destructor has to put it back.
        m_old = m_dc.SelectObject(&m_bitmap);
    }
    // Members are destroyed in reverse order, the bitmap before the DC, and GDI doesn't delete a
    // bitmap that is still selected. Restoring the old one first releases it.
    ~PixelCanvas() { m_dc.SelectObject(m_old); }
    CDC& Dc() { return m_dc; }
    COLORREF Px(int x, int y) const { return m_dc.GetPixel(x, y); }
    HBITMAP Bitmap() const { return m_bitmap; }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    HGDIOBJ m_old = nullptr;
};
}  // namespace

TEST(CGdiObject, OwnsItsHandleAndMoves)
{
    CBrush brush(RGB(1, 2, 3));
    ASSERT_TRUE(brush.IsValid());
    HGDIOBJ handle = brush.m_hObject;
    CBrush moved(std::move(brush));
    // The moved-from brush must give up the handle, otherwise both destructors would delete the
    // same object.
    EXPECT_FALSE(brush.IsValid());
    EXPECT_EQ(moved.m_hObject, handle);
    LOGBRUSH info{};
    ASSERT_TRUE(moved.GetObject(sizeof(info), &info));
    EXPECT_EQ(info.lbColor, RGB(1, 2, 3));
    moved.DeleteObject();
    EXPECT_EQ(GetObjectType(handle), 0u);  // gone

    CFont font;
    // Escapement counts tenths of a degree, so -900 turns the text 90 degrees clockwise. Reading
    // it back shows that the argument reached the right field.
    ASSERT_TRUE(font.CreateFont(-16, 0, -900, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Tahoma"));
    LOGFONTA logFont{};
    ASSERT_TRUE(font.GetLogFont(&logFont));
    EXPECT_EQ(logFont.lfEscapement, -900);
    EXPECT_STREQ(logFont.lfFaceName, "Tahoma");
}

TEST(CDC, DrawsAndRestoresSelections)
{
    PixelCanvas canvas(40, 40);
    CDC& dc = canvas.Dc();
    dc.FillSolidRect(CRect(0, 0, 40, 40), RGB(10, 0, 0));
    EXPECT_EQ(canvas.Px(5, 5), RGB(10, 0, 0));
    const HGDIOBJ defaultPen = GetCurrentObject(dc, OBJ_PEN);
    {
        CPen pen(PS_SOLID, 1, RGB(200, 0, 0));
        // The returned object puts the old pen back when the block ends. It is declared after the
        // pen and so destroyed first, which deselects the pen before its handle is deleted.
        auto selected = dc.Select(pen);
        dc.MoveTo(0, 20);
        dc.LineTo(40, 20);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen.m_hObject);
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), defaultPen);
    EXPECT_EQ(canvas.Px(10, 20), RGB(200, 0, 0));
    LOGBRUSH dots{BS_SOLID, RGB(0, 90, 0), 0};
    CPen geometric;
    // A geometric pen takes its colour from a LOGBRUSH, unlike the cosmetic-style constructor
    // above that takes a COLORREF.
    ASSERT_TRUE(geometric.CreatePen(PS_GEOMETRIC | PS_DOT | PS_ENDCAP_SQUARE, 2, &dots));
    CBrush fill(RGB(0, 0, 77));
    auto pen = dc.Select(geometric);
    auto brush = dc.Select(fill);
    dc.Rectangle(2, 2, 15, 15);
    EXPECT_EQ(canvas.Px(8, 8), RGB(0, 0, 77));
    // DT_CALCRECT draws nothing and only adjusts the rectangle, so a height that starts at 0 must
    // grow to the line height.
    CRect measured(0, 0, 100, 0);
    dc.DrawText("Ag", &measured, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_GT(measured.Height(), 0);
    EXPECT_GT(dc.GetTextExtent("Ag").cx, 0);
}

TEST(CImage, SavesAndLoadsJpegPngAndBmp)
{
    // Declared first so that GDI+ outlives the images below, which are destroyed before the
    // session shuts down.
    CGdiPlusSession gdiPlus;
    ASSERT_TRUE(gdiPlus.IsStarted());
    CImage image;
    ASSERT_TRUE(image.Create(32, 24));
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        // The inner block ends the selection before the image is saved, since a bitmap held by one
        // DC can't be selected into another.
        auto selected = dc.Select(static_cast<HGDIOBJ>(static_cast<HBITMAP>(image)));
        dc.FillSolidRect(CRect(0, 0, 32, 24), RGB(0, 0, 255));
        // Repaints columns 0 to 15, leaving 16 to 31 blue, so swapped channels or a mirrored image
        // would be noticed.
        dc.FillSolidRect(CRect(0, 0, 16, 24), RGB(255, 0, 0));
    }
    for (const char* name : {"framework_image.png", "framework_image.bmp", "framework_image.jpg"}) {
        const std::string path = ChildProcess::BesideMe(name);
        ASSERT_EQ(image.Save(path.c_str()), S_OK) << name;
        CImage loaded;
        ASSERT_EQ(loaded.Load(path.c_str()), S_OK) << name;
        EXPECT_EQ(loaded.GetWidth(), 32) << name;
        EXPECT_EQ(loaded.GetHeight(), 24) << name;
        PixelCanvas canvas(32, 24);
        ASSERT_TRUE(loaded.Draw(canvas.Dc(), 0, 0));
        // Both samples lie 12 columns from the colour boundary at 16, away from the blur that JPEG
        // leaves around an edge.
        const COLORREF left = canvas.Px(4, 12), right = canvas.Px(28, 12);
        EXPECT_GT(GetRValue(left), 200) << name;  // JPEG is lossy: compare loosely
        EXPECT_LT(GetBValue(left), 60) << name;
        EXPECT_GT(GetBValue(right), 200) << name;
        DeleteFileA(path.c_str());
    }
    // An extension that matches no supported format must make the save fail instead of falling
    // back to some default.
    EXPECT_NE(image.Save(ChildProcess::BesideMe("framework_image.xyz").c_str()), S_OK);
    CImage missing;
    EXPECT_NE(missing.Load(ChildProcess::BesideMe("no_such_image.png").c_str()), S_OK);
    EXPECT_TRUE(missing.IsNull());
}

TEST(Controls, ListWrappersReadBackWhatTheyWrote)
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    RecordingWindow parent;
    ASSERT_TRUE(parent.CreateTopLevel());
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 20001));
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.InsertColumn(0, "Name", LVCFMT_LEFT, 100), 0);
    EXPECT_EQ(list.InsertColumn(1, "Count", LVCFMT_LEFT, 60), 1);
    EXPECT_EQ(list.InsertItem(0, "M31"), 0);
    EXPECT_EQ(list.InsertItem(1000000, "M42"), 1);  // past the end: appended
    EXPECT_TRUE(list.SetItemText(1, 1, "12"));
    // A pointer serves as item data so that a value truncated to 32 bits would show up in a 64-bit
    // build.
    EXPECT_TRUE(list.SetItemData(1, reinterpret_cast<DWORD_PTR>(&parent)));
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(1, 0), "M42");
    EXPECT_EQ(list.GetItemText(1, 1), "12");
    EXPECT_EQ(list.GetItemData(1), reinterpret_cast<DWORD_PTR>(&parent));
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    list.SortItemsEx(DescendingIndex, 0);
    EXPECT_EQ(list.GetItemText(0, 0), "M42");
    CHeaderCtrl header;
    // Attaches the wrapper to the header window the list view created for itself; the two columns
    // inserted above are its items.
    ASSERT_TRUE(header.SubclassWindow(list.GetHeaderCtrl()));
    EXPECT_EQ(header.GetItemCount(), 2);

    CListBox box;
    ASSERT_TRUE(box.Create(WS_VISIBLE | LBS_NOTIFY | LBS_HASSTRINGS, CRect(0, 0, 100, 100), &parent, 30));
    EXPECT_EQ(box.AddString("one"), 0);
    // Inserting at 0 pushes "one" down to index 1, which is the index the checks below use.
    EXPECT_EQ(box.InsertString(0, "zero"), 0);
    box.SetItemData(1, 7);
    CString text;
    EXPECT_EQ(box.GetText(1, text), 3);
    EXPECT_EQ(text, "one");
    EXPECT_EQ(box.GetItemData(1), 7u);
    // The box holds two strings, so index 5 is out of range and gives LB_ERR instead of a length.
    EXPECT_EQ(box.GetText(5, text), LB_ERR);
    EXPECT_EQ(box.GetCurSel(), LB_ERR);
    box.SetCurSel(1);
    EXPECT_EQ(box.GetCurSel(), 1);
    // A start index of -1 makes the search cover the list from its first string.
    EXPECT_EQ(box.FindStringExact(-1, "one"), 1);
}
