#pragma once
// A painted panel element: the group frames, section captions, labels and tab-like captions of ZAV's
// dialogs are not windows but these, kept as members of their holder and painted in its WM_PAINT.
// Holders (or the layout table) set the fields directly, then paint.
//
// Styles: 1 dotted frame with its caption centred on the top line; 2 the same dashed; 3 a frame filled
// with palette word 9 inside a dotted border of word 10; 4 dotted frame with its caption just below a
// short lead of the top line; 5 centred text; 6 word-wrapped text; 7, 8 and 10 tab-like captions; 9 a
// right-aligned caption whose highlight fills the whole rectangle; 11 a dotted separator through the
// middle; 12 as 4 with a second caption in the bottom line at the right. Any other value paints plain
// left-aligned text.
//
// Paint uses the device context's background colour for blanking and its text colour for captions, and
// draws the outline with whatever pen and brush the holder selected: holders select theirs first.
#include "CDC.h"
#include "CString.h"

// The window whose prepared device context Repaint draws on (the main view's status DC).
class CPanelFrameOwner {
public:
    virtual HDC GetStatusDC() = 0;
    virtual int ReleaseStatusDC(HDC dc) = 0;

protected:
    ~CPanelFrameOwner() = default;
};

class CPanelFrame {
public:
    CPanelFrame() = default;

    // Paints the element on `dc`. With an owner, the device context is the owner's and goes back to it
    // before Paint returns, whatever path Paint takes.
    void Paint(CDC* dc, CPanelFrameOwner* owner);
    // Paints at once on the owner's prepared device context; without an owner it does nothing and the
    // element shows at its holder's next paint.
    void Repaint();
    // Sets the element's look and place in one go (dialogs that place their frames by hand).
    void Place(int style, const char* caption, CFont* font, const RECT& rect);

    // Rectangle in the holder's client coordinates; set by the holder or the layout table.
    int m_Left = 0;
    int m_Top = 0;
    int m_Right = 0;
    int m_Bottom = 0;
    CString m_Caption;
    CString m_Caption2;
    int m_Style = 0;
    CSize m_CaptionExtent;
    CSize m_Caption2Extent;
    CFont* m_pFont = nullptr;
    CPanelFrameOwner* m_pOwner = nullptr;
    BYTE m_Visible = 1;
    // Styles 7-10: 0 or less plain, 1 the first highlight (a blink phase), 2 or more the steady one.
    int m_Highlight = 0;

private:
    void PaintOn(CDC& dc);
    void BlankArea(CDC& dc);
    void PaintLines(CDC& dc);
    void PaintTopEdge(CDC& dc);
    void PaintSecondCaption(CDC& dc);
    void PaintHighlightedCaption(CDC& dc);
    void PaintPlainCaption(CDC& dc);
};
