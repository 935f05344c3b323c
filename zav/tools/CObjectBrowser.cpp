/*
 * Runs a popup window in which tab buttons switch between three child pages by showing one and
 * hiding the others. CreateBrowser makes and places the window, then CreateControls lays out the
 * frames, the tabs and the pages in that order, because tab and page rectangles are derived from
 * the page-area frame. Clicks arrive as command ids in OnCommandId and end in ShowPage. The pages
 * are independent except for the map number, which is copied from the star page when the maps tab
 * is clicked.
 */
#include "CObjectBrowser.h"

#include "CSkinHandlers.h"
#include "CUiHost.h"

namespace {

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

constexpr const char* kTabCaptions[5] = {"Deep Sky", "Stars", "Maps", "Custom", "Planned Targets"};
constexpr int kTabWidths[5] = {100, 100, 100, 100, 150};
constexpr int kTabHeight = 25;

}  // namespace

// m_Brush takes its colour from m_BackgroundColour, which works because the class declares the
// colour before the brush: members are initialised in declaration order.
CObjectBrowser::CObjectBrowser(const CString& programFolder)
    : CDialogSK(kTemplateId),
      m_DeepSky(programFolder),
      m_Stars(programFolder),
      m_Maps(programFolder),
      m_BackgroundColour(Word(2)),
      m_TextColour(Word(3)),
      m_Brush(m_BackgroundColour)
{
    CDialogTemplate shape;
    shape.style = WS_POPUP | WS_CLIPCHILDREN | DS_SETFONT;
    SetTemplate(shape);
    SetBackgroundColor(m_BackgroundColour);
}

BOOL CObjectBrowser::CreateBrowser(CWnd* view, CObjectBrowserHost* host)
{
    if (!Create(m_templateId, view))
        return FALSE;
    CRect desktop;
    ::GetClientRect(::GetDesktopWindow(), &desktop);
    // On a 1920 x 1080 desktop this gives x = (1920 - 800) / 2 = 560 and y = 1080 / 8 = 135, then
    // shifted by the client origin of the view's parent if it has one.
    POINT place = {(desktop.Width() - kWidth) / 2, desktop.Height() / 8};
    HWND frame = ::GetParent(view->GetSafeHwnd());
    if (frame)
        ::ClientToScreen(frame, &place);
    // The final size must be set before CreateControls, which measures the client area.
    SetWindowPos(HWND_TOP, place.x, place.y, kWidth, kHeight, SWP_HIDEWINDOW);
    SetWindowText("Objects Browser");
    CreateControls(view->GetSafeHwnd(), host);
    return TRUE;
}

void CObjectBrowser::CreateControls(HWND target, CObjectBrowserHost* host)
{
    m_Font.CreateFont(15, 0, 0, 0, 1, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
    m_BigFont.CreateFont(20, 0, 0, 0, 1, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
    CRect c;
    GetClientRect(&c);
    m_Square.Place(3, "", &m_Font, CRect(10, 10, 25, 25));
    m_Title.Place(0, "Objects Browser", &m_BigFont, CRect(35, 7, 324, 27));
    m_TitleBar.Place(3, "", &m_Font, CRect(255, 10, c.right - 10, 25));
    m_PageArea.Place(1, "", &m_Font, CRect(10, 60, c.right - 10, c.bottom - 10));

    LOGFONTA font{};
    m_Font.GetLogFont(&font);
    // Tabs start 20, 120, 220, 320 and 420 pixels from the page area's left edge; the wider last
    // one ends at 570.
    int left = m_PageArea.m_Left + 20;
    for (int tab = 0; tab < 5; ++tab) {
        CRoundButton2& button = m_Tabs[tab];
        button.m_FlatBottom = true;
        button.m_ExtendBelow = true;
        // The id is computed, so captions, widths and TabId must keep the same order: tab 2 gets
        // 4025 + 2 = 4027, MapsTab.
        button.Create(kTabCaptions[tab], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                      CRect(left, m_PageArea.m_Top - kTabHeight, left + kTabWidths[tab], m_PageArea.m_Top), this,
                      DeepSkyTab + tab);
        button.SetLook(&m_Look);
        button.SetButtonFont(&font);
        left += kTabWidths[tab];
    }
    m_Tabs[3].EnableWindow(FALSE);
    m_Tabs[4].EnableWindow(FALSE);

    const CRect area(m_PageArea.m_Left + 1, m_PageArea.m_Top + 1, m_PageArea.m_Right - 1, m_PageArea.m_Bottom - 1);
    CObjectBrowserPage* pages[3] = {&m_DeepSky, &m_Stars, &m_Maps};
    for (CObjectBrowserPage* page : pages) {
        page->SetTarget(target, host);
        // A page whose window cannot be created is left without controls, and the others are still
        // built; ShowPage therefore tests the handles.
        if (page->CreatePage(this, area))
            page->CreateControls();
    }
    ShowPage(0);
}

void CObjectBrowser::ShowPage(int index)
{
    CObjectBrowserPage* pages[3] = {&m_DeepSky, &m_Stars, &m_Maps};
    for (int page = 0; page < 3; ++page) {
        m_Tabs[page].m_Checked = page == index;
        if (m_Tabs[page].GetSafeHwnd())
            m_Tabs[page].Invalidate();
    }
    for (int page = 0; page < 3; ++page) {
        if (pages[page]->GetSafeHwnd())
            pages[page]->ShowWindow(page == index ? SW_SHOW : SW_HIDE);
    }
}

void CObjectBrowser::OnDeepSkyPage()
{
    ShowPage(0);
}

void CObjectBrowser::OnStarsPage()
{
    ShowPage(1);
}

void CObjectBrowser::OnMapsPage()
{
    // The chart follows the star selected on the star page.
    m_Maps.m_MapChoice = m_Stars.m_MapNumber;
    m_Maps.SelectMap();
    ShowPage(2);
}

bool CObjectBrowser::OnCommandId(UINT id)
{
    switch (id) {
    case DeepSkyTab:
        OnDeepSkyPage();
        return true;
    case StarsTab:
        OnStarsPage();
        return true;
    case MapsTab:
        OnMapsPage();
        return true;
    // The two disabled tabs still claim their ids, so these commands do not reach the base class.
    case CustomTab:
    case PlannedTab:
        return true;
    default:
        return CDialogSK::OnCommandId(id);
    }
}

void CObjectBrowser::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackgroundColour);
    dc.SetTextColor(m_TextColour);
    auto brush = dc.Select(m_Brush);
    for (CPanelFrame* frame : {&m_Square, &m_Title, &m_TitleBar, &m_PageArea})
        frame->Paint(&dc, nullptr);
}

BOOL CObjectBrowser::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}
