/*
 * Draws captions and group frames straight onto a device context. PaintOn goes in a fixed order:
 * the outline with the holder's pen, the blanking fill over it, then the lines or text that the
 * style asks for. Repaint borrows the owner's context and leaves it to Paint to hand it back.
 * Caption sizes are measured while painting and kept in the extent members.
 */
#include "CPanelFrame.h"

#include "CUiHost.h"

namespace {

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

bool HangsBelowTopLine(int style)
{
    return style == 4 || style == 12;
}

}  // namespace

void CPanelFrame::Paint(CDC* dc, CPanelFrameOwner* owner)
{
    // The painting methods dereference m_pFont without a check of their own, so an element without
    // a font must be stopped here.
    if (dc && dc->GetSafeHdc() && m_pFont)
        PaintOn(*dc);
    if (owner && dc)
        owner->ReleaseStatusDC(dc->GetSafeHdc());
}

void CPanelFrame::Place(int style, const char* caption, CFont* font, const RECT& rect)
{
    m_Style = style;
    m_Caption = caption;
    m_pFont = font;
    m_Left = rect.left;
    m_Top = rect.top;
    m_Right = rect.right;
    m_Bottom = rect.bottom;
}

void CPanelFrame::Repaint()
{
    if (!m_pOwner)
        return;
    CDC dc(m_pOwner->GetStatusDC());
    Paint(&dc, m_pOwner);
}

void CPanelFrame::PaintOn(CDC& dc)
{
    dc.Rectangle(m_Left, m_Top, m_Right, m_Bottom);
    BlankArea(dc);
    // The test comes after the blanking on purpose: painting a hidden element still clears its old
    // picture.
    if (!m_Visible)
        return;
    switch (m_Style) {
    case 1: case 2: case 3: case 4: case 11: case 12:
        PaintLines(dc);
        return;
    case 5: case 6: {
        auto font = dc.Select(*m_pFont);
        CRect rect(m_Left, m_Top, m_Right, m_Bottom);
        dc.DrawText(m_Caption, &rect, m_Style == 5 ? DT_CENTER : DT_WORDBREAK);
        return;
    }
    case 7: case 8: case 9: case 10:
        if (m_Highlight > 0)
            PaintHighlightedCaption(dc);
        else
            PaintPlainCaption(dc);
        return;
    default:
        PaintPlainCaption(dc);
        return;
    }
}

void CPanelFrame::BlankArea(CDC& dc)
{
    const COLORREF background = dc.GetBkColor();
    // A fill over the full rectangle wipes a one-pixel outline just drawn. Styles 7 and 8 shift
    // the fill down by 2 and 1 rows, so the outline's top line survives, and style 10 keeps the
    // whole outline.
    switch (m_Style) {
    case 3: dc.FillSolidRect(CRect(m_Left, m_Top, m_Right, m_Bottom), Word(9)); break;
    case 7: dc.FillSolidRect(CRect(m_Left - 1, m_Top + 2, m_Right, m_Bottom + 2), background); break;
    case 8: dc.FillSolidRect(CRect(m_Left - 1, m_Top + 1, m_Right, m_Bottom + 1), background); break;
    case 9: dc.FillSolidRect(CRect(m_Left, m_Top, m_Right + 1, m_Bottom), background); break;
    case 10: break;
    default: dc.FillSolidRect(CRect(m_Left, m_Top, m_Right, m_Bottom), background); break;
    }
}

void CPanelFrame::PaintLines(CDC& dc)
{
    const LOGBRUSH brush{BS_SOLID, m_Style == 3 ? Word(10) : Word(3), 0};
    // Declared before its selection, so on return the selection is destroyed first and the pen
    // after it.
    CPen pen;
    pen.CreatePen(PS_GEOMETRIC | (m_Style == 2 ? PS_DASH : PS_DOT) | PS_ENDCAP_SQUARE, 1, &brush);
    auto penSelection = dc.Select(pen);
    auto fontSelection = dc.Select(*m_pFont);

    if (m_Style == 11) {
        const int y = m_Top + (m_Bottom - m_Top) / 2;
        // A separator 80 wide and 20 high runs from 10 to 70 pixels right of m_Left, 10 below
        // m_Top.
        const int inset = (m_Right - m_Left) / 8;
        dc.MoveTo(m_Left + inset, y);
        dc.LineTo(m_Right - inset, y);
        return;
    }
    const bool bottomCaption = m_Style == 12 && !m_Caption2.IsEmpty();
    dc.MoveTo(m_Left, m_Top);
    dc.LineTo(m_Left, m_Bottom);
    // With a second caption the bottom line is left to PaintSecondCaption, which needs a gap in
    // it. The move still puts the pen at the bottom right corner, where the right side starts.
    if (bottomCaption)
        dc.MoveTo(m_Right, m_Bottom);
    else
        dc.LineTo(m_Right, m_Bottom);
    dc.LineTo(m_Right, m_Top);
    PaintTopEdge(dc);
    if (bottomCaption)
        PaintSecondCaption(dc);
}

void CPanelFrame::PaintTopEdge(CDC& dc)
{
    // Without a caption the line closes the frame from the current position, so PaintLines must
    // have just ended at the top right corner.
    if (m_Caption.IsEmpty()) {
        dc.LineTo(m_Left, m_Top);
        return;
    }
    m_CaptionExtent = dc.GetTextExtent(m_Caption);
    const int cx = m_CaptionExtent.cx;
    const int cy = m_CaptionExtent.cy;
    const bool below = HangsBelowTopLine(m_Style);
    // The line leaves a gap for the text. With m_Left 0 and a caption 40 wide, style 1 draws up to
    // 10, puts the text in 12 to 54 and resumes at 56; styles 4 and 12 use 5, 7 to 49, and 51.
    dc.MoveTo(m_Left, m_Top);
    dc.LineTo(below ? m_Left + 5 : m_Left + 10, m_Top);
    dc.MoveTo(below ? m_Left + cx + 11 : m_Left + cx + 16, m_Top);
    dc.LineTo(m_Right + 1, m_Top);

    CRect text;
    text.left = below ? m_Left + 7 : m_Left + 12;
    text.top = below ? m_Top - 1 : m_Top - 2 - cy / 2;
    text.right = text.left + cx + 2;
    text.bottom = text.top + cy;
    dc.DrawText(m_Caption, &text, DT_LEFT);
}

void CPanelFrame::PaintSecondCaption(CDC& dc)
{
    m_Caption2Extent = dc.GetTextExtent(m_Caption2);
    const int cx2 = m_Caption2Extent.cx;
    const int cy2 = m_Caption2Extent.cy;
    // Drawn from right to left. With m_Right 200 and a caption 40 wide, the line runs from 200 to
    // 195, the text takes 151 to 193, and the line goes on from 148.
    dc.MoveTo(m_Right, m_Bottom);
    dc.LineTo(m_Right - 5, m_Bottom);
    dc.MoveTo(m_Right - cx2 - 12, m_Bottom);
    dc.LineTo(m_Left - 1, m_Bottom);
    CRect text(m_Right - cx2 - 9, m_Bottom + 1 - cy2, m_Right - 7, m_Bottom + 1);
    dc.DrawText(m_Caption2, &text, DT_LEFT);
}

void CPanelFrame::PaintHighlightedCaption(CDC& dc)
{
    auto font = dc.Select(*m_pFont);
    m_CaptionExtent = dc.GetTextExtent(m_Caption);
    const int cx = m_CaptionExtent.cx;
    CRect box;
    // Styles 7 and 8 fit the box to the text, so a caption 40 wide at m_Left 100 is filled from 99
    // to 142; styles 9 and 10 fill by the element's own width.
    switch (m_Style) {
    case 7: box.SetRect(m_Left - 1, m_Top + 2, m_Left + cx + 2, m_Bottom + 2); break;
    case 8: box.SetRect(m_Left - 1, m_Top + 1, m_Left + cx + 2, m_Bottom + 1); break;
    case 9: box.SetRect(m_Left, m_Top, m_Right + 1, m_Bottom); break;
    default: box.SetRect(m_Left + 2, m_Top + 5, m_Right - 1, m_Bottom - 2); break;
    }
    const bool steady = m_Highlight >= 2;
    const bool wideBox = m_Style == 9 || m_Style == 10;
    dc.FillSolidRect(box, steady ? Word(27) : (wideBox ? Word(4) : Word(9)));
    const COLORREF oldText = dc.SetTextColor(steady ? Word(15) : Word(1));
    CRect rect(m_Left, m_Top, m_Right, m_Bottom);
    // Format 4 is DT_VCENTER alone: without DT_SINGLELINE it leaves the text at the top left.
    dc.DrawText(m_Caption, &rect, DT_VCENTER);
    // Elements painted later on the same context take their caption colour from it, so the
    // highlight's colour must not stay behind.
    dc.SetTextColor(oldText);
}

void CPanelFrame::PaintPlainCaption(CDC& dc)
{
    auto font = dc.Select(*m_pFont);
    CRect rect(m_Left, m_Top, m_Right, m_Bottom);
    dc.DrawText(m_Caption, &rect, m_Style == 9 ? DT_RIGHT : DT_LEFT);
}
