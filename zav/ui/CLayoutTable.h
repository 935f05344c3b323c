#pragma once
// The anchored layout of ZAV's main window: 220 slots, each holding one element (a painted frame, a
// drop button, a skinned list, an edit, a window the table creates, a child window or a round button)
// with its size and the rules that anchor it (CLayoutSlot). Builders fill their own slot ranges in
// increasing order (parents and neighbours are always lower-numbered slots): SetAnchors, then one
// Add... operation, which computes the slot's rectangle at once and creates or moves the element.
// When the window changes size the owner sets the container and calls Relayout, which recomputes
// every slot in index order and moves its element.
//
// Slot ranges: 0-50, 72, 92, 169 and 217 the main view (its panels in 50, 72, 92 and 169, the picture
// box in 217); 51-71 the DSLR panel; 73-91 the CCD panel; 93-168, 218 and 219 the telescope panel; 170-216
// the tools tab. The table also owns the main window's 21 fonts, sized by the font-size step.
#include "CLayoutSlot.h"
#include "CUiFont.h"

#include <commctrl.h>

class CRoundButtonLook;

// The picture box's companions that follow it when the layout moves it (the live-view zoom box, the
// picture itself and the object-size ellipse).
class CLayoutPictureHost {
public:
    // The zoom box (1, 1, fw/5, fh/5) over the image area `imageArea` (the frame of slot 15).
    virtual void SetZoomBoxGeometry(const CRect& box, const CRect& imageArea) = 0;
    // The picture cleared over (0, 0, w, h) of the moved window.
    virtual void ResetPicture(const CRect& area) = 0;
    // The ellipse over (0, 0, w, h) with its default centre (-1, -1).
    virtual void SetEllipseGeometry(const CRect& area, int centreX, int centreY) = 0;

protected:
    ~CLayoutPictureHost() = default;
};

class CLayoutTable {
public:
    static constexpr int kSlotCount = 220;
    static constexpr int kFontCount = 21;
    // The slot whose frame is the picture's image area, and the four panels redrawn after a relayout.
    static constexpr int kImageAreaSlot = 15;
    static constexpr int kPanelSlots[4] = {50, 72, 92, 169};
    // Skinned lists end this far left of their computed right edge: their scroll bar stands there.
    static constexpr int kListScrollBarGap = 10;
    static constexpr DWORD kDefaultListStyle =
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;

    CLayoutTable();
    CLayoutTable(const CLayoutTable&) = delete;
    CLayoutTable& operator=(const CLayoutTable&) = delete;

    void SetAnchors(int slot, int parent, int hMode, int vMode, int left, int right, int upper, int lower);
    void AddFrame(int slot, CPanelFrame* frame, const char* caption, int style, int font, bool fitToText, CDC* dc,
                  int width, int height, BYTE visible);
    void AddFittedFrame(int slot, CPanelFrame* frame, const char* caption, int style, int font, CDC* dc, int width,
                        BYTE visible);
    void AddRoundButton(int slot, CRoundButton2* button, const char* caption, UINT id, DWORD style, CWnd* parent,
                        CRoundButtonLook* look, int font, int width, int height);
    void AddDropButton(int slot, CDropButton* button, const char* caption, UINT id, CWnd* parent, int font, int width,
                       int height, int dropHeight);
    void AddCreatedWindow(int slot, CWnd* window, UINT id, CWnd* parent, int width, int height,
                          CLayoutPictureHost* picture = nullptr);
    void AddExistingWindow(int slot, CWnd* window, int width, int height, BYTE visible);
    void AddChildWindow(int slot, CWnd* window, UINT id, CWnd* parent, int width, int height, BYTE visible);
    void AddSkinList(int slot, CSkinListCtrl* list, UINT id, CWnd* parent, int font, bool useStyle, DWORD style);
    void AddEdit(int slot, CMyEdit* edit, UINT id, DWORD style, CWnd* parent, int inputKind, int font, int width,
                 int height);
    void Relayout(bool fullScreen);

    CLayoutSlot& Slot(int index) { return m_Slots[index]; }
    CUiFont& Font(int index) { return m_Fonts[index]; }
    // A font index of -1 means none.
    CUiFont* FontOrNone(int index) { return index >= 0 && index < kFontCount ? &m_Fonts[index] : nullptr; }

    // Drop-down colours from palette words 34-39: background, hover background, text, second text,
    // list, selected row.
    COLORREF m_DropColours[6];
    CLayoutSlot m_Slots[kSlotCount];
    CUiFont m_Fonts[kFontCount];
    CRect m_Container;
    // Read and written by the view only.
    BYTE m_ViewFlag = 0;

private:
    CLayoutSlot* SlotOrNone(int index) { return index >= 0 && index < kSlotCount ? &m_Slots[index] : nullptr; }
    void PlaceWindow(CLayoutSlot& slot, CWnd* window, BYTE visible);
    void RelayoutSlot(CLayoutSlot& slot);
    CLayoutPictureHost* m_pPicture = nullptr;
};
