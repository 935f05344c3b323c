#pragma once
// The "Guiding Settings" window: how ZAV works with guiding during a plan (PHD Guiding over TCP,
// MetaGuide by a broadcast message, or its own dithering by mount moves), automatic dithering and its
// distance step, the settle rule, the automatic cancel of an exposure and PHD Guiding's address. The
// values live in the configuration; the dialog shows them when built and writes them at OK.
//
// OK checks everything before it writes anything: MetaGuide needs a time-out, the two PHD distances
// (typed in pixels, stored in hundredths, rounded) must lie within 0 to 2.55, and the seconds fields
// must be whole numbers the timers can take. A refused value gets the focus and the refusal sound and
// the dialog stays open. Then WM_ZAV_GUIDE_SETTINGS_CLOSED goes to the host's window (1 OK, 0 cancel);
// its receiver owns the dialog, and the handlers touch nothing after sending it.
#include "CSettingsForm.h"

class CGuideSettings : public CSettingsForm {
public:
    static constexpr UINT kTemplateId = 112;
    static constexpr int kWidth = 280;
    static constexpr int kHeight = 400;
    enum ControlId : UINT {
        ProgramId = 31001, AutoDitherId = 31002, DistanceId = 31003, StabilityId = 31004, SettleTimeId = 31005,
        TimeoutId = 31006, AutoCancelId = 31007, AutoCancelDistanceId = 31008, PhdAddressId = 31009
    };
    // The program list's rows carry 0 PHD Guiding, 1 MetaGuide, 2 ZAV Dithering.
    enum ProgramRow { kRowPhd = 0, kRowMetaGuide = 1, kRowOwnDithering = 2 };

    explicit CGuideSettings(CSettingsHost& host);

    bool CreatePopup(CWnd* parent);
    void BuildControls();
    // Enables and fills the fields that only PHD Guiding uses, from the configuration.
    void UpdateProgramControls();

    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDropListSelect(UINT id, int index);

    // A distance typed in pixels as stored: hundredths, rounded to the nearest.
    static int DistanceHundredths(const CString& text);

    CDropButton m_ProgramButton;
    CDropButton m_AutoDitherButton;
    CDropButton m_DistanceButton;
    CMyEdit m_StabilityEdit;
    CMyEdit m_SettleTimeEdit;
    CMyEdit m_TimeoutEdit;
    CDropButton m_AutoCancelButton;
    CMyEdit m_AutoCancelDistanceEdit;
    CMyEdit m_PhdAddressEdit;
    CRoundButton2 m_OkButton;
    CRoundButton2 m_CancelButton;

private:
    struct Values;
    // False, with the field focused, when a value is refused.
    bool ReadValues(Values& values);
    int ChosenProgram() const;
    void ShowDistanceText(CMyEdit& edit, bool shown, int hundredths);

    CRoundButtonLook m_Look;
    CPanelFrame m_TitleSquare;
    CPanelFrame m_Title;
    CPanelFrame m_TitleBar;
};
