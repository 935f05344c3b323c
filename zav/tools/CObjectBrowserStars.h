#pragma once
// The object browser's star page: the named stars of "Stars.xml" with a hint line, and OK (wParam 2)
// or Cancel (wParam 0) to the main view, which then reads the selection below. The sky-map page ends
// a visit with this page's selection too.
#include "CCatalogStar.h"
#include "CObjectBrowserPage.h"

class CObjectBrowserStars : public CObjectBrowserPage {
public:
    static constexpr UINT kTemplateId = 152;

    // Reads the catalogue "Stars.xml" of `programFolder` (which ends with a backslash).
    explicit CObjectBrowserStars(const CString& programFolder);

    void CreateControls() override;
    void ShowDetails(const CCatalogStar* star);

    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
    void OnRowSelected(int item) override;

    const std::vector<std::unique_ptr<CCatalogStar>>& Stars() const { return m_Stars; }

    // The selection. Before any star is shown (an empty catalogue) the map is the northern chart.
    CString m_Name;
    CString m_RaText;
    CString m_DecText;
    int m_MapNumber = 1;

    CSkinListCtrl m_List;
    CPanelFrame m_HintCaption;
    CPanelFrame m_HintValue;

private:
    void FillList();

    std::vector<std::unique_ptr<CCatalogStar>> m_Stars;
};
