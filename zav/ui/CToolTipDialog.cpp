/*
 * Makes the tooltip once the base dialog has initialised, then offers it each message ahead of the
 * base class's own handling.
 */
#include "CToolTipDialog.h"

#include "CSkinToolTip.h"

BOOL CToolTipDialog::OnInitDialog()
{
    CDialogSK::OnInitDialog();
    if (m_ToolTip.Create(this))
        CSkinToolTip::SetUp(m_ToolTip);
    return TRUE;
}

BOOL CToolTipDialog::PreTranslateMessage(MSG* msg)
{
    if (CSkinToolTip::ShouldRelay() && m_ToolTip.m_hWnd)
        m_ToolTip.RelayEvent(msg);
    return CDialogSK::PreTranslateMessage(msg);
}
