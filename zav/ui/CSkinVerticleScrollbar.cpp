/*
 * Shows and changes the scroll position of one bound control, a list or a list box, whose pointer
 * has to be set from outside. The control owns the position: UpdateThumb reads it, turns it into
 * m_ThumbTop and repaints. Arrows and paging send the control a scroll message and then read back,
 * while a drag sets the thumb from the mouse first and moves the control after it. A button press
 * only records what was hit; the timers and the release act on it.
 */
#include "CSkinVerticleScrollbar.h"

#include "CMemDC.h"
#include "CUiHost.h"

#include <cmath>

namespace {

// The bar's own fill behind the bitmaps (seen only where a bitmap leaves a gap).
constexpr COLORREF kBarFill = RGB(74, 82, 107);

// Takes the resource id from the palette and hands the loaded bitmap to the CBitmap. The host's
// palette and resource module must therefore be ready before a bar is constructed.
void LoadElement(CBitmap& bitmap, int element)
{
    const CUiHost& host = CUiHost::Current();
    bitmap.Attach(LoadBitmapA(host.ResourceModule(), MAKEINTRESOURCEA(host.Palette().GetElementId(element))));
}

// The selection lasts until the function returns, so each bitmap has left the source DC before the
// next one is selected.
void Blit(CDC& target, CDC& source, const CBitmap& bitmap, int x, int y, int width, int height, int sw, int sh)
{
    auto selection = source.Select(bitmap);
    target.StretchBlt(x, y, width, height, &source, 0, 0, sw, sh, SRCCOPY);
}

}  // namespace

CSkinVerticleScrollbar::CSkinVerticleScrollbar()
{
    LoadElement(m_BottomCap, CSkinPalette::kScrollBottomCap);
    LoadElement(m_Channel, CSkinPalette::kScrollChannel);
    LoadElement(m_TopCap, CSkinPalette::kScrollTopCap);
    LoadElement(m_UpArrow, CSkinPalette::kScrollUpArrow);
    LoadElement(m_DownArrow, CSkinPalette::kScrollDownArrow);
    LoadElement(m_Thumb, CSkinPalette::kScrollThumb);
}

int CSkinVerticleScrollbar::ClientHeight() const
{
    CRect client;
    GetClientRect(&client);
    return client.Height();
}

HWND CSkinVerticleScrollbar::Bound() const
{
    if (m_pList)
        return m_pList->GetSafeHwnd();
    return m_pListBox ? m_pListBox->GetSafeHwnd() : nullptr;
}

int CSkinVerticleScrollbar::BoundScrollLimit() const
{
    if (m_pList)
        return m_pList->GetScrollLimit(SB_VERT);
    if (!m_pListBox)
        return 0;
    // A list box scrolls by rows: it can scroll as far as its rows exceed what it shows.
    const int itemHeight = m_pListBox->GetItemHeight(0);
    CRect client;
    m_pListBox->GetClientRect(&client);
    // A failed GetItemHeight gives LB_ERR, which is negative; this test catches that and a
    // division by zero.
    if (itemHeight <= 0)
        return 0;
    // Only whole rows count as shown: a client height of 100 with 16-pixel rows shows 6, so 20
    // rows give a limit of 14.
    const int hidden = m_pListBox->GetCount() - client.Height() / itemHeight;
    return hidden > 0 ? hidden : 0;
}

int CSkinVerticleScrollbar::ListThumbTop(int height, int limit, int position, double* scale)
{
    if (limit == 0)
        return kThumbMin;
    // The thumb's top can travel from 36 to height - 62, which is height - 98 pixels. With height
    // 298 and limit 50 the scale is 4, so position 10 gives 76 and position 50 gives 236, the
    // lowest place.
    const double s = std::fabs(static_cast<double>(height - 98) / limit);
    if (scale)
        *scale = s;
    return static_cast<int>(s * position) + kThumbMin;
}

int CSkinVerticleScrollbar::ListBoxThumbTop(int height, int topIndex, int count, int itemHeight)
{
    if (count <= 0 || itemHeight <= 0)
        return kThumbMin;
    const int visible = height / itemHeight;
    int p;
    if (topIndex < 3)
        p = topIndex;
    else if (visible + topIndex == count)
        p = count;
    else if (count - visible - topIndex == 1)
        return height - itemHeight - 62;
    else
        p = (visible - 1) / 2 + topIndex - 1;
    const float percent = static_cast<float>(static_cast<double>(p) / count * 100.0);
    return static_cast<int>(percent * height / 100.0 + kThumbMin);
}

// The upper bound is applied last, so it wins in a bar too low for both: at height 90 the first
// step gives 28 and the second 36.
int CSkinVerticleScrollbar::LimitedThumbTop(int top, int height)
{
    if (top + kThumbHeight > height - 37)
        top = height - 62;
    if (top < kThumbMin)
        top = kThumbMin;
    return top;
}

int CSkinVerticleScrollbar::ListBoxDragTopIndex(int y, int height, int count, int itemHeight, int currentTop)
{
    if (count <= 0 || itemHeight <= 0 || height <= 0)
        return -1;
    // Spreads all rows over the full bar height and aims to centre the row at y: y 80 of 160 with
    // 40 rows is row 20, and with 10 visible rows the wanted top is 15.
    const double ratio = static_cast<double>(y) / height;
    const int index = static_cast<int>(static_cast<float>(ratio * 100.0) * count / 100.0);
    const int visible = height / itemHeight;
    const int half = visible / 2;
    const int newTop = index - half;
    const int target = newTop > 0 ? newTop : 0;
    if (target > currentTop || currentTop + visible < index + (half < 1 ? 0 : half))
        return target;
    return -1;
}

void CSkinVerticleScrollbar::LimitThumb()
{
    m_ThumbTop = LimitedThumbTop(m_ThumbTop, ClientHeight());
}

void CSkinVerticleScrollbar::UpdateThumb()
{
    if (!GetSafeHwnd())
        return;
    const int height = ClientHeight();
    if (m_pList) {
        m_ThumbTop = ListThumbTop(height, BoundScrollLimit(), m_pList->GetScrollPos(SB_VERT), &m_ThumbScale);
    } else if (m_pListBox) {
        m_ThumbTop = ListBoxThumbTop(height, m_pListBox->GetTopIndex(), m_pListBox->GetCount(),
                                     m_pListBox->GetItemHeight(0));
    }
    // Must come before drawing, since the list box formula can put the thumb below the down arrow.
    LimitThumb();
    Draw();
}

bool CSkinVerticleScrollbar::IsNeeded() const
{
    if (!m_pListBox && !m_pList)
        return false;
    // Compares with the bar's own height, not the control's. Rows that fit exactly need no bar: 10
    // rows of 16 pixels in 160 give false.
    if (m_pListBox)
        return m_pListBox->GetItemHeight(0) * m_pListBox->GetCount() > ClientHeight();
    CRect row;
    if (m_pList->GetItemCount() == 0 || !m_pList->GetItemRect(0, &row, LVIR_BOUNDS))
        return false;
    return row.Height() * m_pList->GetItemCount() > ClientHeight();
}

void CSkinVerticleScrollbar::Scroll(UINT code)
{
    // SendMessage returns after the control has handled the scroll, so UpdateThumb reads the new
    // position.
    if (HWND bound = Bound())
        ::SendMessageA(bound, WM_VSCROLL, MAKEWPARAM(code, 0), 0);
    UpdateThumb();
}

void CSkinVerticleScrollbar::LineUp() { Scroll(SB_LINEUP); }
void CSkinVerticleScrollbar::LineDown() { Scroll(SB_LINEDOWN); }
void CSkinVerticleScrollbar::PageUp() { Scroll(SB_PAGEUP); }
void CSkinVerticleScrollbar::PageDown() { Scroll(SB_PAGEDOWN); }

void CSkinVerticleScrollbar::DrawOn(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    const int h = client.Height();
    CMemDC memory(dc, client);
    CDC bitmaps;
    bitmaps.CreateCompatibleDC(&dc);
    memory.FillSolidRect(&client, kBarFill);
    Blit(memory, bitmaps, m_TopCap, 0, 0, kWidth, 11, kWidth, 11);
    Blit(memory, bitmaps, m_UpArrow, 0, 11, kWidth, 26, kWidth, 26);
    // Stretches a one-pixel strip down to the bottom edge, so the down arrow and bottom cap have
    // to be drawn after it.
    Blit(memory, bitmaps, m_Channel, 0, 37, kWidth, h - 37, kWidth, 1);
    Blit(memory, bitmaps, m_DownArrow, 0, h - 37, kWidth, 26, kWidth, 26);
    // The bottom cap leaves its twelfth column in the bar's fill.
    Blit(memory, bitmaps, m_BottomCap, 0, h - 11, 11, 11, 11, 11);
    HWND bound = Bound();
    CRect boundRect;
    if (bound)
        ::GetWindowRect(bound, &boundRect);
    // Drawn last, over the channel, and left out when the control cannot scroll or is under 100
    // pixels high, where the thumb would have almost no travel.
    if (bound && boundRect.Height() >= 100 && BoundScrollLimit() != 0)
        Blit(memory, bitmaps, m_Thumb, 0, m_ThumbTop, kWidth, kThumbHeight, kWidth, kThumbHeight);
}

void CSkinVerticleScrollbar::Draw()
{
    if (!GetSafeHwnd())
        return;
    CClientDC dc(this);
    DrawOn(dc);
}

void CSkinVerticleScrollbar::OnPaint()
{
    CPaintDC dc(this);
    DrawOn(dc);
}

void CSkinVerticleScrollbar::OnLButtonDown(UINT flags, CPoint point)
{
    // Capture keeps moves and the release coming here when the pointer leaves the narrow bar, so a
    // drag goes on and the held flags get cleared.
    SetCapture();
    const int h = ClientHeight();
    const bool inColumn = point.x >= 0 && point.x < kWidth;
    if (inColumn && point.y >= m_ThumbTop && point.y < m_ThumbTop + kThumbHeight) {
        m_Dragging = true;
    } else if (inColumn && point.y >= 11 && point.y < 37) {
        m_UpHeld = true;
        SetTimer(kDelayTimer, 250);
    } else if (inColumn && point.y >= h - 37 && point.y < h - 11) {
        m_DownHeld = true;
        SetTimer(kDelayTimer, 250);
    }
    CStatic::OnLButtonDown(flags, point);
}

void CSkinVerticleScrollbar::OnTimer(UINT_PTR id)
{
    if (id == kDelayTimer && (m_UpHeld || m_DownHeld)) {
        // Swaps the one-time delay for the repeat, so the first repeated line comes about 300 ms
        // after the press. A shorter click scrolls only through the release.
        KillTimer(kDelayTimer);
        SetTimer(kRepeatTimer, 50);
    } else if (id == kRepeatTimer) {
        if (m_DownHeld)
            LineDown();
        if (m_UpHeld)
            LineUp();
    }
    CStatic::OnTimer(id);
}

void CSkinVerticleScrollbar::DragTo(int y)
{
    const int h = ClientHeight();
    // Half the thumb's height, so the thumb is centred on the pointer.
    m_ThumbTop = y - 13;
    if (m_pList) {
        // A list that cannot scroll, or a bar too low to show its thumb, has nothing to drag.
        const int limit = BoundScrollLimit();
        CRect row;
        // The height test also keeps the scale above zero for the division below.
        if (limit != 0 && h >= 100 && m_pList->GetItemRect(0, &row, LVIR_BOUNDS)) {
            m_ThumbScale = std::fabs(static_cast<double>(h - 98)) / limit;
            // The reverse of ListThumbTop: with scale 4, a thumb top of 76 means position 10. From
            // position 4 that is 6 rows, and as Scroll takes pixels, 16-pixel rows make it 96.
            const int target = static_cast<int>((m_ThumbTop - kThumbMin) / m_ThumbScale);
            const int rows = target - m_pList->GetScrollPos(SB_VERT);
            if (rows != 0)
                m_pList->Scroll(CSize(0, row.Height() * rows));
        }
    } else if (m_pListBox) {
        const int top = ListBoxDragTopIndex(y, h, m_pListBox->GetCount(), m_pListBox->GetItemHeight(0),
                                            m_pListBox->GetTopIndex());
        if (top >= 0)
            m_pListBox->SetTopIndex(top);
    }
    LimitThumb();
    Draw();
}

void CSkinVerticleScrollbar::OnMouseMove(UINT flags, CPoint point)
{
    if (m_Dragging)
        DragTo(point.y);
    CStatic::OnMouseMove(flags, point);
}

void CSkinVerticleScrollbar::OnLButtonUp(UINT flags, CPoint point)
{
    // Puts the thumb back on the control's real position after a drag, before the hit test below
    // uses it.
    UpdateThumb();
    KillTimer(kRepeatTimer);
    KillTimer(kDelayTimer);
    ReleaseCapture();
    const int h = ClientHeight();
    const bool inColumn = point.x >= 0 && point.x < kWidth;
    bool scrolled = false;
    if (m_UpHeld && inColumn && point.y >= 11 && point.y < 37) {
        LineUp();
        scrolled = true;
    } else if (m_DownHeld && inColumn && point.y >= h - 37 && point.y < h - 11) {
        LineDown();
        scrolled = true;
    }
    const bool onThumb = point.y >= m_ThumbTop && point.y < m_ThumbTop + kThumbHeight;
    // A finished drag must not page as well, which is why m_Dragging is cleared only at the end.
    // With the thumb at 76, a channel click at 60 pages up and one at 150 pages down.
    if (!scrolled && !m_Dragging && !onThumb) {
        if (point.y <= m_ThumbTop)
            PageUp();
        else
            PageDown();
    }
    m_UpHeld = m_DownHeld = m_Unused = m_Dragging = false;
    CStatic::OnLButtonUp(flags, point);
}
