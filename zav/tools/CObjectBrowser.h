#pragma once
// The object browser: a window with five tabs over three pages (deep sky, stars, sky maps; "Custom"
// and "Planned Targets" are shown disabled). Each page ends a visit itself by sending
// WM_ZAV_TARGET_CHOSEN to the main view, which hides the browser and reads the choice from the page;
// the browser's own OK and Cancel do nothing.
//
// Made by the main view on the first request (the pages read their catalogues and charts then), its
// window created once and afterwards only shown and hidden, and kept for the view's life.
#include "CObjectBrowserDS.h"
#include "CObjectBrowserMaps.h"
#include "CObjectBrowserStars.h"

class CObjectBrowser : public CDialogSK {
public:
    static constexpr UINT kTemplateId = 107;
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 593;
    enum TabId : UINT { DeepSkyTab = 4025, StarsTab = 4026, MapsTab = 4027, CustomTab = 4028, PlannedTab = 4029 };

    // `programFolder` (ending with a backslash) holds the catalogues and the charts.
    explicit CObjectBrowser(const CString& programFolder);

    // Creates the hidden window owned by `view`, placed at the desktop's upper middle in the client
    // coordinates of the view's parent, and its pages, which report to `view`'s window and log
    // through `host`.
    BOOL CreateBrowser(CWnd* view, CObjectBrowserHost* host);
    void CreateControls(HWND target, CObjectBrowserHost* host);

    void OnDeepSkyPage();
    void OnStarsPage();
    void OnMapsPage();

    void OnOK() override {}
    void OnCancel() override {}
    void OnPaint() override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    bool OnCommandId(UINT id) override;

    CObjectBrowserDS m_DeepSky;
    CObjectBrowserStars m_Stars;
    CObjectBrowserMaps m_Maps;
    CRoundButton2 m_Tabs[5];

private:
    void ShowPage(int index);

    COLORREF m_BackgroundColour;
    COLORREF m_TextColour;
    CBrush m_Brush;
    CFont m_Font;
    CFont m_BigFont;
    CRoundButtonLook m_Look;
    CPanelFrame m_Square;
    CPanelFrame m_Title;
    CPanelFrame m_TitleBar;
    CPanelFrame m_PageArea;
};
