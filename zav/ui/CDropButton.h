#pragma once
// The drop-down selector's button: a flat owner-drawn face with the current choice and a small
// triangle. A click opens its list (CListWnd) below it, or above when the screen ends; a choice
// replaces the caption (unless `m_ShowChoice` is cleared) and is posted to the parent as
// WM_ZAV_DROPLIST_SELECT (control id, row index) after the popup has closed.
#include "CButton.h"
#include "CGdiObject.h"
#include "CListWnd.h"

#include <functional>
#include <memory>

class CDropButton : public CButton {
public:
    // A colour argument of CreateDropButton that stands for a default (black face, word 1 text).
    static constexpr COLORREF kDefaultColour = static_cast<COLORREF>(-1);

    CDropButton() = default;
    ~CDropButton() override;

    // 1 on success, 0 when the button or its popup cannot be created. A null font makes the button
    // create its own.
    int CreateDropButton(const char* caption, const RECT& rect, CWnd* parent, UINT id, COLORREF background,
                         COLORREF hoverBackground, COLORREF text, COLORREF text2, CFont* font, COLORREF listColour);
    void PlacePopup();
    // The popup's height for `rows` rows of `rowHeight` under a limit: whole rows only.
    static int PopupHeight(int rows, int rowHeight, int maxHeight);
    CDropList* GetList() const { return m_pPopup ? m_pPopup->m_pList.get() : nullptr; }
    bool IsPopupShown() const { return m_pPopup && m_pPopup->IsWindowVisible(); }

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    int m_DropWidth = 0;
    int m_MaxDropHeight = 100;
    UINT m_CtrlId = 0;
    bool m_OwnsFont = false;
    bool m_ShowChoice = true;
    bool m_Hover = false;
    CWnd* m_pParent = nullptr;
    CRect m_ClientRect;
    CRect m_PopupRect;
    CPen m_FacePen;
    CPen m_TextPen;
    CBrush m_TextBrush;
    CFont* m_pFont = nullptr;
    CBrush m_BackBrush;
    CBrush m_HoverBrush;
    COLORREF m_TextColour = 0;
    COLORREF m_TextColour2 = 0;
    std::unique_ptr<CListWnd> m_pPopup;
    // While this names a window, a click brings that window forward instead of opening the list.
    std::function<CWnd*()> m_ClickWindow;

protected:
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnSetFocus(CWnd* oldFocus) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void OnChoice(int index);
    CFont m_OwnFont;
};
