#pragma once
// The "Advanced" page of the settings dialog: the plan start delay, the sensor calibrations, limits
// and counts in eight edits, and twelve switches. It shows the settings as they are when it is built
// and writes nothing; the dialog's OK reads its controls. Several controls share ids (the program
// has always numbered them so): nothing here is routed by those ids, the controls are members.
#include "CSettingsForm.h"

class CSettingsAdv : public CSettingsForm {
public:
    static constexpr UINT kTemplateId = 146;
    static constexpr UINT kPlanDelayId = 30204;

    CSettingsAdv(CSettingsHost& host, CRoundButtonLook* checkLook);

    void BuildControls();
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnOK() override {}
    void OnCancel() override {}

    void OnDropListSelect(UINT id, int index);

    CDropButton m_PlanDelayButton;
    CMyEdit m_TempCalEdit;
    CMyEdit m_HumCalEdit;
    CMyEdit m_LVStackCountEdit;
    CMyEdit m_CamSpaceLimitEdit;
    CMyEdit m_CamBatLimitEdit;
    CMyEdit m_PCBatLimitEdit;
    CMyEdit m_AudioTriggerDelayEdit;
    CMyEdit m_ATortillaISOEdit;
    CRoundButton2 m_BiggerFontsCheck;
    CRoundButton2 m_AdvancedFlatBiasCheck;
    CRoundButton2 m_AutoConnScopeCheck;
    CRoundButton2 m_AutoConnFocuserCheck;
    CRoundButton2 m_AutoConnWheelCheck;
    CRoundButton2 m_MeadeFocuserCheck;
    CRoundButton2 m_LX200MountCheck;
    CRoundButton2 m_HideLocationCheck;
    CRoundButton2 m_BZeroCheck;
    CRoundButton2 m_RememberEffectsCheck;
    CRoundButton2 m_StoreTiffCheck;
    CRoundButton2 m_ObjectNameCheck;

private:
    void BuildEdits();
    void BuildChecks();
};
