#pragma once
// The focus score over the main view's information area: while the focus aid is open it covers the
// status lines with the picture box's score label ("Score: %d" or "Score: no data"), in the view's
// colours.
#include "CGdiObject.h"
#include "CStatic.h"
#include "CString.h"

class CScoreLabel : public CStatic {
public:
    // Made hidden, in `rect` of `parent`, with the colours of the area it covers.
    bool CreateIn(CWnd* parent, const RECT& rect, COLORREF background, COLORREF text, CFont* font);
    // Moves the label to `rect` of its parent when it stands elsewhere.
    void Place(const RECT& rect);
    // Shows `label` when `shown`, hidden otherwise; the text changes only when it differs, so a steady
    // score does not flicker.
    void Show(bool shown, const char* label);

protected:
    HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;

private:
    CBrush m_Brush;
    COLORREF m_Background = 0;
    COLORREF m_Text = 0;
};
