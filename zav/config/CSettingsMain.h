#pragma once
// The "Main" page of the settings dialog: the images folder, image grouping and naming, temperature
// unit and EXIF/CCD temperature use, tooltips, live-view and mirror-lock automation, and the colour
// (de-Bayer) rendering of CCD frames. It shows the settings as they are when it is built and writes
// nothing; the dialog's OK reads its controls. The skin, sound, refocus and dew-point controls are
// shown but disabled.
#include "CSettingsForm.h"

class CSettingsMain : public CSettingsForm {
public:
    static constexpr UINT kTemplateId = 144;
    enum ControlId : UINT {
        SkinId = 30031, SoundId = 30032, ImagesPathId = 30033, SuffixId = 30035, PrefixId = 30036,
        TemperatureUnitId = 30037, RefocusId = 30038, DewPointId = 30039, ExifTempId = 30041, ToolTipsId = 30043,
        BrowseId = 30044, LVAutomationId = 30045, GroupingId = 30048, DebayerId = 30053, BayerId = 30054
    };
    static constexpr const char* kPatterns[5] = {"RGGB", "GRBG", "GBRG", "BGGR", "CMYG"};

    CSettingsMain(CSettingsHost& host, CRoundButtonLook* checkLook);

    void BuildControls();
    bool OnCommandId(UINT id) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Enter and Escape inside the page do nothing.
    void OnOK() override {}
    void OnCancel() override {}

    // Both the mirror-lock and the de-Bayer check: the Bayer chooser follows the de-Bayer check.
    void OnDebayerClicked();
    void OnBrowseImagesPath();
    void OnDropListSelect(UINT id, int index);

    CDropButton m_SkinButton;
    CMyEdit m_ImagesPathEdit;
    CRoundButton2 m_BrowseButton;
    CDropButton m_GroupingButton;
    CDropButton m_PrefixButton;
    CDropButton m_SuffixButton;
    CDropButton m_TemperatureUnitButton;
    CDropButton m_RefocusButton;
    CDropButton m_DewPointButton;
    CDropButton m_ExifTempButton;
    CRoundButton2 m_SoundCheck;
    CRoundButton2 m_ToolTipsCheck;
    CRoundButton2 m_LVAutomationCheck;
    CRoundButton2 m_MLockCheck;
    CRoundButton2 m_DebayerCheck;
    CDropButton m_BayerButton;

private:
    void BuildLeftColumn();
    void BuildRightColumn();

    CRoundButtonLook m_ButtonLook;
};
