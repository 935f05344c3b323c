#pragma once
// The skinned message box: a borderless popup with a bold title beside a small mark and a decorative
// bar, the message word-wrapped below, and one "OK" button (type 0) or "Yes" and "No" (any other
// type). It is sized to the text and centred horizontally on the desktop; its vertical position comes
// from the template's height, so a tall message grows downwards. ZAV asks every question through it
// (SkinMessageBox) and never uses the system message box.
#include "CDialogSK.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"

class CSkinMessage : public CDialogSK {
public:
    static constexpr UINT kTemplateId = 115;

    explicit CSkinMessage(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

    // The height the message text takes: one and a half times its height measured, word-wrapped, in
    // `dc`'s current font inside `width` pixels. The text is drawn in the larger text font; the factor
    // makes room for it.
    static int MessageTextHeight(HDC dc, const char* text, int width);

    COLORREF m_BackgroundColour;
    CBrush m_Brush;
    COLORREF m_TextColour;
    CFont m_TextFont;
    CRoundButton2 m_FirstButton;
    CRoundButton2 m_NoButton;
    CPanelFrame m_TitleText;
    CPanelFrame m_TitleBar;
    CPanelFrame m_TitleMark;
    CPanelFrame m_MessageText;
    CRoundButtonLook m_Look;
    CString m_Title;
    CString m_Text;
    UINT m_Type = 0;

private:
    void BuildControls();
    void CreateButton(CRoundButton2& button, const char* caption, const CRect& rect, UINT id);
};

// Shows `text` under the title `caption` and waits for the answer: true for "OK" or "Yes". Type 0
// shows "OK" alone, any other type "Yes" and "No". A modal responder installed through the test seams
// answers in place of the user.
bool SkinMessageBox(const char* caption, const char* text, UINT type);
