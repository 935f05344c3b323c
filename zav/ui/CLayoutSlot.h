#pragma once
// One place of the anchored layout: an element (frame, drop button, skinned list, edit, created
// window, child window or round button), its size and margins, and the rules that anchor it to a
// parent slot, to neighbour slots or to the container. ComputeRect turns the rules into a rectangle.
//
// Horizontal modes: -2 right edge on the upper neighbour's right; 0 after the left neighbour; 1 centred
// in the parent; 2 before the right neighbour (or at the container's right edge when alone); 3 at the
// margin; 4 stretched across the parent; 5 from the left neighbour to the parent's right; 6 across the
// parent; 7 and 8 between the left and the right neighbour; 9 under the upper neighbour; 10 from the
// parent's left to the right neighbour. Vertical modes: 0 below the upper neighbour (or beside the left
// one for modes 5, 7 and 8); 2 above the lower neighbour; 3 level with the upper neighbour; 4 between
// the upper and the lower neighbour; 5 filling the parent; 6 and 7 level with the left neighbour.
// Whatever a mode needs but lacks falls back to the parent (left- or right-aligned, top- or
// bottom-aligned) or to the container's margin. Slots inside a panel (a child-window parent) are
// placed in the panel's own coordinates.
#include "CDC.h"
#include "CRect.h"

class CPanelFrame;
class CRoundButton2;
class CDropButton;
class CSkinListCtrl;
class CMyEdit;
class CWnd;
struct CUiFont;

struct CLayoutSlot {
    enum Kind {
        kEmpty = -1,
        kFrame = 0,
        kDropButton = 1,
        kSkinList = 2,
        kEdit = 3,
        kCreatedWindow = 4,
        kChildWindow = 5,
        kRoundButton = 6,
    };

    void ComputeRect(const RECT& container);
    // Width and height of the slot's text (a frame's caption; empty for other kinds) in its font.
    void FitToText(CDC& dc);
    CRect Rect() const { return CRect(m_Left, m_Top, m_Right, m_Bottom); }
    int RectWidth() const { return m_Right - m_Left; }
    int RectHeight() const { return m_Bottom - m_Top; }

    int m_Kind = kEmpty;
    CPanelFrame* m_pFrame = nullptr;
    CRoundButton2* m_pRoundButton = nullptr;
    CDropButton* m_pDropButton = nullptr;
    CSkinListCtrl* m_pList = nullptr;
    CWnd* m_pCreatedWindow = nullptr;
    CWnd* m_pChildWindow = nullptr;
    CMyEdit* m_pEdit = nullptr;
    CUiFont* m_pFont = nullptr;
    BYTE m_Visible = 0;
    int m_Left = 0;
    int m_Top = 0;
    int m_Right = 0;
    int m_Bottom = 0;
    int m_MarginX = 3;
    int m_MarginY = 3;
    int m_ExtraX = 0;
    int m_ExtraWidth = 0;
    int m_Width = 0;
    int m_Height = 0;
    CLayoutSlot* m_pParent = nullptr;
    int m_HMode = 0;
    int m_VMode = 0;
    CLayoutSlot* m_pLeft = nullptr;
    CLayoutSlot* m_pRight = nullptr;
    CLayoutSlot* m_pUpper = nullptr;
    CLayoutSlot* m_pLower = nullptr;

private:
    void ComputeHorizontal(const RECT& container);
    void ComputeVertical();
    bool HasChildWindowParent() const { return m_pParent && m_pParent->m_Kind == kChildWindow; }
};
