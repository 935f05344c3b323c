/*
 * Lets the camera-event handler fill, read and select the rows of a drop-down through one
 * interface. Each call fetches the list from the button again, so no list pointer is kept between
 * calls; while the button has none, writes do nothing and reads give 0, -1 or an empty text.
 */
#include "CDropSelector.h"

#include "CDropButton.h"
#include "CDropList.h"

CDropList* CDropSelector::List()
{
    return m_Button.GetList();
}

void CDropSelector::ResetRows()
{
    if (CDropList* list = List())
        list->ResetDropItems();
}

void CDropSelector::AddRow(const char* text, LONG_PTR data, bool heading)
{
    CDropList* list = List();
    if (!list)
        return;
    // Every row goes in with group 0: the first one of an empty list becomes its heading.
    const int row = list->AddDropItem(text, 0, heading ? m_Background : m_Text, m_Background);
    // A negative row means the insert failed, so there is no row to attach data to.
    if (row >= 0)
        list->SetItemData(row, static_cast<DWORD_PTR>(data));
}

int CDropSelector::RowCount()
{
    CDropList* list = List();
    return list ? list->GetCount() : 0;
}

LONG_PTR CDropSelector::RowData(int row)
{
    CDropList* list = List();
    // Without a list the answer is -1, the same value that CPlanChoices::ActionValue refuses as a
    // heading.
    return list ? static_cast<LONG_PTR>(list->GetItemData(row)) : -1;
}

CString CDropSelector::RowText(int row)
{
    CString text;
    if (CDropList* list = List())
        list->GetText(row, text);
    return text;
}

void CDropSelector::SelectRow(int row)
{
    if (CDropList* list = List())
        list->SetCurSel(row);
}

int CDropSelector::SelectedRow()
{
    CDropList* list = List();
    return list ? list->GetCurSel() : -1;
}

void CDropSelector::SetCaption(const CString& caption)
{
    m_Button.SetWindowText(caption);
    m_Button.Invalidate();
}
