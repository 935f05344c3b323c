/*
 * Loads three skin bitmaps once and paints the whole header from them through a memory context.
 * The strip is first stretched over the full width, which covers the area behind the last column,
 * and each column then draws its edge, strip, separator and caption on top.
 */
#include "CSkinHeaderCtrl.h"

#include "CMemDC.h"
#include "CSkinHandlers.h"

namespace {

void LoadElement(CBitmap& bitmap, int element)
{
    const CUiHost& host = CUiHost::Current();
    bitmap.Attach(LoadBitmapA(host.ResourceModule(), MAKEINTRESOURCEA(host.Palette().GetElementId(element))));
}

void Stretch(CDC& target, CDC& source, const CBitmap& bitmap, int x, int y, int width, int height)
{
    // Narrow columns lead to zero or negative widths here, and StretchBlt would mirror the picture
    // for a negative one.
    if (width <= 0 || height <= 0)
        return;
    const CSize size = bitmap.GetSize();
    auto selection = source.Select(bitmap);
    target.StretchBlt(x, y, width, height, &source, 0, 0, size.cx, size.cy, SRCCOPY);
}

}  // namespace

CSkinHeaderCtrl::CSkinHeaderCtrl()
{
    LoadElement(m_FirstEdge, CSkinPalette::kHeaderFirstEdge);
    LoadElement(m_Strip, CSkinPalette::kHeaderStrip);
    LoadElement(m_Separator, CSkinPalette::kHeaderSeparator);
}

BOOL CSkinHeaderCtrl::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area, so erasing first would only add flicker.
    return TRUE;
}

BOOL CSkinHeaderCtrl::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}

void CSkinHeaderCtrl::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CMemDC dc(paint, client);
    CDC bitmaps;
    bitmaps.CreateCompatibleDC(&paint);

    dc.FillSolidRect(&client, m_Colours.m_HeaderBackground);
    Stretch(dc, bitmaps, m_Strip, client.left + 2, client.top, client.Width(), client.Height());
    dc.SetTextColor(m_Colours.m_HeaderText);
    dc.SetBkMode(TRANSPARENT);

    const int count = GetItemCount();
    for (int index = 0; index < count; ++index) {
        char text[256] = {};
        HDITEMA item{};
        // The display order is requested because it can differ from the index once columns are
        // moved; the leftmost column gets the special edge.
        item.mask = HDI_TEXT | HDI_FORMAT | HDI_ORDER;
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        GetItem(index, &item);
        CRect column;
        GetItemRect(index, &column);
        const int height = column.Height();
        if (item.iOrder == 0) {
            Stretch(dc, bitmaps, m_FirstEdge, column.left, 0, 2, height);
        } else {
            // A two-pixel line in the caption colour, then one pixel of the strip.
            dc.FillSolidRect(column.left - 1, 0, 2, height, m_Colours.m_HeaderText);
            Stretch(dc, bitmaps, m_Strip, column.left + 1, 0, 1, height);
        }
        // The middle part leaves two pixels on each side. A column from 100 to 180 has its line on
        // 99 and 100, one strip pixel on 101, the strip on 102 to 177 and the separator on 178 and
        // 179.
        Stretch(dc, bitmaps, m_Strip, column.left + 2, 0, column.Width() - 4, height);
        Stretch(dc, bitmaps, m_Separator, column.right - 2, 0, 2, height);

        CFont font;
        font.CreateFont(14, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Trebuchet");
        auto selection = dc.Select(font);
        // The caption keeps five pixels clear of each side, and a longer text ends in an ellipsis.
        CRect caption(column.left + 5, column.top + 3, column.right - 5, column.bottom - 2);
        dc.DrawText(text, -1, &caption, DT_SINGLELINE | DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
}
