/*
 * Works out a slot's edges from its modes, its margins and the rectangles of the slots it is
 * anchored to. ComputeRect runs the horizontal rules, then the vertical ones, and last derives the
 * right and bottom edges from the size unless a stretching mode is in use. A rule that has the
 * slots it needs sets its edges and returns; otherwise control drops to a default based on the
 * parent. Neighbours' edges are read as they stand, so those slots must be computed first.
 */
#include "CLayoutSlot.h"

#include "CPanelFrame.h"
#include "CUiFont.h"

#include <cassert>

void CLayoutSlot::ComputeRect(const RECT& container)
{
    ComputeHorizontal(container);
    ComputeVertical();
    // The listed modes set far edges themselves, and adding the size would undo the stretch. For
    // the others, left 10, width 80 and extra width 5 give a right edge of 95.
    const bool sized = !(m_HMode == 4 || m_HMode == 5 || m_HMode == 7 || m_HMode == 10 || m_VMode == 4 || m_VMode == 5);
    if (sized) {
        m_Right = m_Left + m_Width + m_ExtraWidth;
        m_Bottom = m_Top + m_Height;
    }
}

void CLayoutSlot::ComputeHorizontal(const RECT& container)
{
    const int m = m_MarginX;
    const int W = m_Width;
    const CLayoutSlot* P = m_pParent;
    const CLayoutSlot* Ln = m_pLeft;
    const CLayoutSlot* Rn = m_pRight;
    const CLayoutSlot* Un = m_pUpper;
    const CLayoutSlot* Dn = m_pLower;
    switch (m_HMode) {
    case -2:
        if (Un) {
            m_Left = Un->m_Right - W;
            return;
        }
        break;
    case 0:
        if (Ln) {
            m_Left = Ln->m_Right + m_ExtraX + m;
            return;
        }
        break;
    case 1:
        if (P) {
            // With a parent from 100 to 300 and W = 50 this is 100 + 150 / 2 = 175. A slot wider
            // than its parent gets a negative half and hangs over both sides.
            m_Left = P->m_Left + (P->m_Right - W - P->m_Left) / 2;
            return;
        }
        break;
    case 2:
        if (Rn) {
            m_Left = Rn->m_Left - W - m;
            return;
        }
        // Only a slot with no parent and no upper or lower neighbour goes to the container's right
        // edge; with a parent it is right-aligned there by the default rule below.
        if (!Un && !Dn && !P) {
            m_Left = container.right - W - m;
            return;
        }
        break;
    case 3:
        m_Left = m;
        return;
    case 5:
        if (Ln && P) {
            m_Left = Ln->m_Right + m;
            m_Right = P->m_Width - m;
            return;
        }
        break;
    case 6:
        if (P) {
            m_Left = P->m_Left + m;
            m_Right = P->m_Width - m;
            return;
        }
        break;
    case 7:
    case 8:
        if (Ln && Rn) {
            m_Left = Ln->m_Right + m;
            m_Right = Rn->m_Left - m;
            return;
        }
        break;
    case 9:
        if (Un) {
            m_Left = Un->m_Left;
            m_Right = Un->m_Left + W;
            return;
        }
        break;
    case 10:
        if (Rn && P) {
            // A panel's children count from the panel's own origin, so its position must not be
            // added.
            m_Left = HasChildWindowParent() ? m : P->m_Left + m;
            m_Right = Rn->m_Left - m;
            return;
        }
        break;
    default:
        break;
    }
    // The default rule: aligned in the parent, or at the margin without one.
    if (!P) {
        m_Left = m;
    } else if (HasChildWindowParent()) {
        if (m_HMode == 0) {
            m_Left = m;
        } else if (m_HMode == 4) {
            m_Left = m;
            m_Right = P->m_Width - m;
        } else {
            // A panel's right edge in its own coordinates is its width: 200 with W = 50 and a
            // margin of 3 gives 147. Modes other than 0 and 4 that get this far are right-aligned.
            m_Left = P->m_Width - W - m;
        }
    } else {
        if (m_HMode == 0) {
            m_Left = P->m_Left + m;
        } else if (m_HMode == 4) {
            m_Left = P->m_Left + m;
            m_Right = P->m_Right - m;
        } else {
            m_Left = P->m_Right - W - m;
        }
    }
}

void CLayoutSlot::ComputeVertical()
{
    const int n = m_MarginY;
    const int H = m_Height;
    const CLayoutSlot* P = m_pParent;
    const CLayoutSlot* Ln = m_pLeft;
    const CLayoutSlot* Un = m_pUpper;
    const CLayoutSlot* Dn = m_pLower;
    switch (m_VMode) {
    case 0:
        if (Un) {
            m_Top = Un->m_Bottom + n;
            return;
        }
        // Both edges are copied, because ComputeRect does not derive the bottom from the height in
        // modes 5 and 7.
        if ((m_HMode == 5 || m_HMode == 7) && Ln) {
            m_Top = Ln->m_Top;
            m_Bottom = Ln->m_Bottom;
            return;
        }
        if (m_HMode == 8 && Ln) {
            m_Top = Ln->m_Top;
            m_Bottom = Ln->m_Top + H;
            return;
        }
        break;
    case 2:
        if (Dn) {
            m_Top = Dn->m_Top - H - n;
            return;
        }
        break;
    case 3:
        if (Un) {
            m_Top = Un->m_Top;
            return;
        }
        break;
    case 4:
        if (Un && Dn) {
            m_Top = Un->m_Bottom + n;
            m_Bottom = Dn->m_Top - n;
            return;
        }
        break;
    case 5:
        // Filling the parent needs one; the builders always give it.
        assert(P);
        if (P) {
            m_Top = P->m_Top + n;
            // The bottom margin is half the top one, rounded down: n = 3 leaves 3 pixels above and
            // 1 below.
            m_Bottom = P->m_Bottom - n / 2;
            return;
        }
        break;
    case 6:
        if (Ln) {
            m_Top = Ln->m_Top;
            m_Bottom = Ln->m_Bottom;
            return;
        }
        break;
    case 7:
        if (Ln) {
            m_Top = Ln->m_Top + n;
            m_Bottom = Ln->m_Top + H;
            return;
        }
        break;
    default:
        break;
    }
    if (!P) {
        m_Top = n;
    } else if (HasChildWindowParent()) {
        if (m_VMode == 0) {
            m_Top = n;
        } else {
            m_Top = P->m_Height - H - n;
            // ComputeRect leaves the bottom alone in mode 10, so it is set here, H below the top.
            if (m_HMode == 10)
                m_Bottom = P->m_Height - n;
        }
    } else {
        m_Top = m_VMode == 0 ? P->m_Top + n : P->m_Bottom - H - n;
    }
}

void CLayoutSlot::FitToText(CDC& dc)
{
    const CString text = m_Kind == kFrame && m_pFrame ? m_pFrame->m_Caption : CString();
    HGDIOBJ old = m_pFont ? dc.SelectObject(m_pFont->m_Font.m_hObject) : nullptr;
    CRect measured(0, 0, 0, 0);
    dc.DrawText(text, &measured, DT_CALCRECT);
    // The font belongs to the slot's CUiFont, so the device context gets its former one back.
    if (old)
        dc.SelectObject(old);
    m_Width = measured.Width();
    m_Height = measured.Height();
}
