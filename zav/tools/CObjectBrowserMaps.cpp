/*
 * Shows one of two charts loaded at construction, with m_MapChoice as the single state behind both
 * the button marks and the painted picture. The page's own buttons go through ShowChoice, which
 * repaints at once; the browser instead sets m_MapChoice itself and calls SelectMap before showing
 * the page.
 */
#include "CObjectBrowserMaps.h"

CObjectBrowserMaps::CObjectBrowserMaps(const CString& programFolder) : CObjectBrowserPage(kTemplateId)
{
    // A chart that cannot be read stays an empty picture: its area stays blank.
    m_North.Load((programFolder + "North.png").GetString());
    m_South.Load((programFolder + "South.png").GetString());
}

void CObjectBrowserMaps::CreateControls()
{
    CRect c;
    GetClientRect(&c);
    const int width = m_North.IsNull() ? 0 : m_North.GetWidth();
    const int height = m_North.IsNull() ? 0 : m_North.GetHeight();
    // The chart is drawn at (11, 11), one pixel inside the frame. A width of 400 puts the frame's
    // right edge at 411. The north chart's size serves both charts.
    m_ChartFrame.Place(1, "", &m_Font, CRect(10, 10, 11 + width, 11 + height));
    CreateButton(m_NorthButton, "North", kNorthId, CRect(c.right - 220, 10, c.right - 120, 50));
    CreateButton(m_SouthButton, "South", kSouthId, CRect(c.right - 110, 10, c.right - 10, 50));
    CreateOkCancel();
    SelectMap();
}

void CObjectBrowserMaps::SelectMap()
{
    const bool north = m_MapChoice == 1;
    m_NorthButton.m_Checked = north;
    m_SouthButton.m_Checked = !north;
    // The browser can call SelectMap when the buttons have no windows; the marks are then set
    // without a repaint.
    if (m_NorthButton.GetSafeHwnd()) {
        m_NorthButton.Invalidate();
        m_SouthButton.Invalidate();
    }
}

void CObjectBrowserMaps::ShowChoice(int choice)
{
    m_MapChoice = choice;
    SelectMap();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CObjectBrowserMaps::OnNorth()
{
    ShowChoice(1);
}

void CObjectBrowserMaps::OnSouth()
{
    ShowChoice(2);
}

void CObjectBrowserMaps::OnOK()
{
    SendChoice(3);
}

void CObjectBrowserMaps::OnCancel()
{
    SendChoice(0);
}

bool CObjectBrowserMaps::OnCommandId(UINT id)
{
    switch (id) {
    case kNorthId:
        OnNorth();
        return true;
    case kSouthId:
        OnSouth();
        return true;
    default:
        return CObjectBrowserPage::OnCommandId(id);
    }
}

void CObjectBrowserMaps::OnPaint()
{
    CPaintDC dc(this);
    PaintFrames(dc, {&m_ChartFrame});
    const CImage& chart = m_MapChoice != 1 ? m_South : m_North;
    if (!chart.IsNull())
        chart.Draw(dc.m_hDC, 11, 11);
}
