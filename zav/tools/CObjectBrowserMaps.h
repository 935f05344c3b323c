#pragma once
// The object browser's sky-map page: the northern or the southern whole-sky chart ("North.png",
// "South.png"), chosen by the map number of the star selected on the star page each time the page is
// shown, or by its "North" and "South" buttons. OK (wParam 3) chooses the star page's star; Cancel
// sends 0.
#include "CImage.h"
#include "CObjectBrowserPage.h"

class CObjectBrowserMaps : public CObjectBrowserPage {
public:
    static constexpr UINT kTemplateId = 153;
    static constexpr UINT kSouthId = 20010;
    static constexpr UINT kNorthId = 20011;

    // Loads the two charts of `programFolder` (which ends with a backslash); GDI+ must be running.
    explicit CObjectBrowserMaps(const CString& programFolder);

    void CreateControls() override;
    // Marks the button of the chart `m_MapChoice` names (1 north, anything else south).
    void SelectMap();

    void OnNorth();
    void OnSouth();
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
    bool OnCommandId(UINT id) override;

    // The chart on show: 1 north, 2 (or any other value) south.
    int m_MapChoice = 1;

    CImage m_North;
    CImage m_South;
    CRoundButton2 m_NorthButton;
    CRoundButton2 m_SouthButton;
    CPanelFrame m_ChartFrame;

private:
    void ShowChoice(int choice);
};
