#pragma once
// A skinned dialog with one tooltip for its controls. The tooltip is made with the skin's look
// (CSkinToolTip) when the dialog starts, so a derived dialog registers its controls while it builds
// them, and the mouse messages reach the tooltip only while CSkinToolTip::ShouldRelay() holds.
//
// A derived dialog that has an OnInitDialog of its own calls this one first.
#include "CDialogSK.h"
#include "CPPToolTip.h"

class CToolTipDialog : public CDialogSK {
public:
    using CDialogSK::CDialogSK;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    CPPToolTip m_ToolTip;
};
