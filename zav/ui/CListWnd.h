#pragma once
// The always-on-top popup of a drop-down selector: a one-pixel border around its CDropList. A choice
// (the list's selection change) hides it and goes to the button; a header row, or a pointer that is
// no longer over the popup, chooses nothing.
#include "CDropList.h"

#include <memory>

class CDropButton;

class CListWnd : public CWnd {
public:
    // The list's control id is the id base + 55 (the button's id + 155).
    static constexpr UINT kListIdOffset = 55;

    CListWnd() = default;
    ~CListWnd() override;

    bool CreatePopup(CDropButton* button, UINT idBase);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The popup is a top-level window, so the message loop's pre-translation stops here, short of the
    // panel whose tooltip holds the tips of this popup and its list: their mouse messages go on to
    // that panel, as its own children's do.
    BOOL PreTranslateMessage(MSG* msg) override;

    CDropButton* m_pButton = nullptr;
    UINT m_IdBase = 0;
    std::unique_ptr<CDropList> m_pList;

protected:
    void OnNcPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnShowWindow(BOOL show, UINT status) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

private:
    void Choose();
};
