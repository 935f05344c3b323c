/*
 * Lists the catalogue's stars and copies the selected one into the public selection members, from
 * which the main view and the sky-map page take their data. Rows hold raw pointers into m_Stars,
 * and OnRowSelected passes the pointer on to ShowDetails.
 */
#include "CObjectBrowserStars.h"

#include "CCatalogFile.h"

CObjectBrowserStars::CObjectBrowserStars(const CString& programFolder) : CObjectBrowserPage(kTemplateId)
{
    m_Stars = CCatalogStar::Parse(CCatalogFile::ReadText((programFolder + "Stars.xml").GetString()));
}

void CObjectBrowserStars::CreateControls()
{
    CRect c;
    GetClientRect(&c);
    CreateList(m_List, CRect(10, 10, c.right - 20, c.bottom - 50),
               {{"Name", 100, LVCFMT_LEFT},
                {"Const", 120, LVCFMT_LEFT},
                {"RA", 78, LVCFMT_LEFT},
                {"Dec", 85, LVCFMT_RIGHT},
                {"Mag", 51, LVCFMT_RIGHT},
                {"Hint", 314, LVCFMT_LEFT}});
    m_HintCaption.Place(0, "Hint :", &m_Font, CRect(10, c.bottom - 45, 60, c.bottom - 27));
    // The hint ends at c.right - 230, ten pixels short of the OK button, which starts at c.right -
    // 220.
    m_HintValue.Place(0, "", &m_Font, CRect(70, c.bottom - 45, c.right - 230, c.bottom - 27));
    CreateOkCancel();
    FillList();
}

void CObjectBrowserStars::FillList()
{
    m_List.SetRedraw(FALSE);
    int row = 0;
    for (const auto& star : m_Stars) {
        m_List.InsertItem(row, star->Name.GetString());
        const CString* texts[] = {&star->Const, &star->RaList, &star->DecList, &star->Mag, &star->Hint};
        for (int column = 0; column < 5; ++column)
            m_List.SetItemText(row, column + 1, texts[column]->GetString());
        // m_Stars keeps ownership, so it must stay unchanged while the list has rows.
        m_List.SetItemData(row, reinterpret_cast<DWORD_PTR>(star.get()));
        ++row;
    }
    m_List.SetRedraw(TRUE);
    // An empty catalogue selects nothing, which leaves the texts empty and the map number at its
    // initial 1.
    if (!m_Stars.empty()) {
        m_List.SetSelectionMark(0);
        m_List.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ShowDetails(m_Stars.front().get());
    }
}

// A null star leaves the earlier selection standing. The values are copied, so they do not depend
// on the list afterwards.
void CObjectBrowserStars::ShowDetails(const CCatalogStar* star)
{
    if (!star)
        return;
    m_Name = star->Name;
    m_RaText = star->RaList;
    m_DecText = star->DecList;
    m_MapNumber = star->Map;
    m_HintValue.m_Caption = star->Hint;
    if (GetSafeHwnd()) {
        CRect hint(m_HintValue.m_Left, m_HintValue.m_Top, m_HintValue.m_Right + 1, m_HintValue.m_Bottom + 1);
        InvalidateRect(&hint);
    }
}

void CObjectBrowserStars::OnOK()
{
    Log(m_Name);
    SendChoice(2);
}

void CObjectBrowserStars::OnCancel()
{
    SendChoice(0);
}

void CObjectBrowserStars::OnRowSelected(int item)
{
    // Selecting the same star again merely rewrites equal values, so no test for a repeat is
    // needed here.
    ShowDetails(reinterpret_cast<const CCatalogStar*>(m_List.GetItemData(item)));
}

void CObjectBrowserStars::OnPaint()
{
    CPaintDC dc(this);
    PaintFrames(dc, {&m_HintCaption, &m_HintValue});
}
