#pragma once
// The tooltip kit: one tooltip window per dialog, over the system's tooltip control. Tools are
// controls (the tip shows while the mouse is over the control) or rectangles of a window. The dialog
// relays its mouse messages from PreTranslateMessage (RelayEvent).
//
// Text: a small markup subset. "<br>" breaks the line, other tags are dropped, and the entities
// &lt; &gt; &amp; &quot; &nbsp; are decoded. Colours: the first background colour is the tip's
// background; the text colour is the "color:" rule of the style sheet (#rrggbb or black, white, red,
// green, blue). The background effect, the border and the sizes are kept for the callers but not
// drawn: the system's tooltip paints a plain rectangle with its own border.
#include "CWnd.h"

#include <array>

class CPPToolTip : public CWnd {
public:
    // Size indexes for SetSize.
    enum SizeIndex { RoundedCx, RoundedCy, MarginCx, MarginCy, ShadowCx, ShadowCy, SizeCount };

    BOOL Create(CWnd* parent);
    void SetColorBk(COLORREF color) { SetColorBk(color, color, color); }
    void SetColorBk(COLORREF first, COLORREF second) { SetColorBk(first, second, second); }
    void SetColorBk(COLORREF first, COLORREF second, COLORREF third);
    void SetEffectBk(DWORD effect, BYTE granularity = 2);
    void SetBorder(HBRUSH brush, int width = 1, int height = 1);
    // TTDT_AUTOPOP (how long a tip shows), TTDT_INITIAL or TTDT_RESHOW, in milliseconds (at most 32767).
    void SetDelayTime(DWORD which, DWORD milliseconds);
    DWORD GetDelayTime(DWORD which) const;
    void SetBehaviour(DWORD behaviour) { m_behaviour = behaviour; }
    DWORD GetBehaviour() const { return m_behaviour; }
    void SetSize(int index, int value);
    int GetSize(int index) const;
    void SetCssStyles(const char* css);
    const CString& GetCssStyles() const { return m_css; }

    // A tool for a control (its whole window).
    BOOL AddTool(CWnd* control, const char* text);
    // A tool for a rectangle of `window` (client coordinates).
    BOOL AddTool(CWnd* window, const char* text, LPCRECT rect);
    // Replaces the text of a control's tool.
    void UpdateTipText(const char* text, CWnd* control);
    void RelayEvent(MSG* msg);

    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetBackgroundColor(int index) const { return m_background[index]; }
    DWORD GetEffect() const { return m_effect; }
    BYTE GetGranularity() const { return m_granularity; }

    // The markup as the text the tip shows.
    static CString PlainText(const char* markup);
    // The colour of the first "color:" rule (not "background-color:"); `fallback` when there is none.
    static COLORREF TextColorOf(const char* css, COLORREF fallback);

    static constexpr const char* kDefaultCss = "body {color:black; font-family:Tahoma; font-size:8pt}";

private:
    void ApplyColors();

    CString m_css = kDefaultCss;
    COLORREF m_textColor = RGB(0, 0, 0);
    std::array<COLORREF, 3> m_background{RGB(255, 255, 225), RGB(255, 255, 225), RGB(255, 255, 225)};
    DWORD m_effect = 0;
    BYTE m_granularity = 2;
    HBRUSH m_borderBrush = nullptr;
    int m_borderWidth = 1;
    int m_borderHeight = 1;
    DWORD m_behaviour = 0;
    std::array<int, SizeCount> m_sizes{};
    UINT_PTR m_nextRectId = 1;
};
