#pragma once
// A 12-pixel bitmap scroll bar standing in for the native one of a report list (a sibling window at
// the list's right edge) or of the drop-down list box (a child at its right edge). It mirrors the
// bound control's position and scrolls it with WM_VSCROLL: arrows repeat after 250 ms every 50 ms,
// the thumb drags, a click in the channel pages on release.
//
// Geometry (h = client height): top cap 0..11, up arrow 11..37, channel 37..h-37, down arrow
// h-37..h-11, bottom cap h-11..h; the 26-pixel thumb keeps its top between 36 and h-62.
#include "CGdiObject.h"
#include "CListBox.h"
#include "CListCtrl.h"
#include "CStatic.h"

class CSkinVerticleScrollbar : public CStatic {
public:
    static constexpr int kWidth = 12;
    static constexpr int kThumbHeight = 26;
    static constexpr int kThumbMin = 36;
    static constexpr UINT_PTR kRepeatTimer = 1;
    static constexpr UINT_PTR kDelayTimer = 2;

    CSkinVerticleScrollbar();

    void UpdateThumb();
    void LimitThumb();
    void Draw();
    bool IsNeeded() const;
    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();

    // The thumb's top for a bound list: |h - 98| / limit pixels per scroll unit (kept in `scale`);
    // 36 when the list cannot scroll.
    static int ListThumbTop(int height, int limit, int position, double* scale);
    // The thumb's top for a bound list box from its top index, row count and row height; 36 when it
    // has no rows or no row height.
    static int ListBoxThumbTop(int height, int topIndex, int count, int itemHeight);
    static int LimitedThumbTop(int top, int height);
    // The top index a drag to `y` asks of a bound list box; -1 to leave it.
    static int ListBoxDragTopIndex(int y, int height, int count, int itemHeight, int currentTop);

    CListCtrl* m_pList = nullptr;
    CListBox* m_pListBox = nullptr;
    bool m_UpHeld = false;
    bool m_DownHeld = false;
    bool m_Unused = false;
    bool m_Dragging = false;
    int m_ThumbTop = kThumbMin;
    double m_ThumbScale = 0;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;

private:
    int ClientHeight() const;
    HWND Bound() const;
    int BoundScrollLimit() const;
    void Scroll(UINT code);
    void DragTo(int y);
    void DrawOn(CDC& dc);

    CBitmap m_BottomCap;
    CBitmap m_Channel;
    CBitmap m_TopCap;
    CBitmap m_UpArrow;
    CBitmap m_DownArrow;
    CBitmap m_Thumb;
};
