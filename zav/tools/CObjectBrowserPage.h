#pragma once
// What the object browser's three pages share: a child dialog over the browser's page area in the
// browser's colours and fonts, its OK and Cancel buttons, its list, and the report of a visit's end to
// the main view (WM_ZAV_TARGET_CHOSEN, sent, lParam 0).
#include "CDialogSK.h"
#include "CObjectBrowserHost.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"
#include "CSkinListCtrl.h"

#include <initializer_list>

class CObjectBrowserPage : public CDialogSK {
public:
    static constexpr UINT kListId = 20001;

    explicit CObjectBrowserPage(UINT templateId);

    // The window that hears of the visit's end, and the log.
    void SetTarget(HWND target, CObjectBrowserHost* host);
    // Creates the page as a hidden child of `parent` over `area` (parent client coordinates), without
    // the skinnable dialog's drag-anywhere and border line.
    BOOL CreatePage(CWnd* parent, const CRect& area);
    // Builds the page's controls once its window exists.
    virtual void CreateControls() = 0;

    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    // The page's list: a newly selected row shows its details, a double click ends the visit with OK.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    CRoundButton2 m_OkButton;
    CRoundButton2 m_CancelButton;

protected:
    struct Column {
        const char* heading;
        int width;
        int format;
    };

    // The list row `item` became the selected one (pages without a list have none).
    virtual void OnRowSelected(int) {}
    void SendChoice(WPARAM kind);
    void Log(const CString& text);
    void CreateFonts();
    void CreateOkCancel();
    void CreateButton(CRoundButton2& button, const char* caption, UINT id, const CRect& rect, DWORD extraStyle = 0);
    void CreateList(CSkinListCtrl& list, const CRect& rect, std::initializer_list<Column> columns);
    void PaintFrames(CDC& dc, std::initializer_list<CPanelFrame*> frames);

    COLORREF m_BackgroundColour;
    COLORREF m_TextColour;
    CBrush m_Brush;
    CFont m_Font;
    CFont m_BigFont;
    CFont m_ListFont;
    CRoundButtonLook m_Look;
    HWND m_hTarget = nullptr;
    CObjectBrowserHost* m_pHost = nullptr;
};
