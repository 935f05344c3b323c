#pragma once
// The "Settings" window: a modeless popup with three pages (Main, Location, Advanced) switched by
// three tab buttons, and OK and Cancel. The pages only show and edit; OK checks the few values the
// program keeps as unsigned numbers, then writes every page's values in one fixed order into the
// settings and the five observing sites into the configuration, hides the window and sends
// WM_ZAV_SETTINGS_CLOSED (wParam 1) to the host's window; Cancel sends it with 0 and writes nothing.
// A refused OK writes nothing either: the offending field gets the focus and the refusal sound.
//
// Opening: construct, Create (template 106), size the popup (600 x 450), BuildControls, show. The
// receiver of the closing message owns the dialog; the handlers touch nothing after sending it.
#include "CSettingsAdv.h"
#include "CSettingsForm.h"
#include "CSettingsLocation.h"
#include "CSettingsMain.h"

#include <memory>

class CSettings : public CSettingsForm {
public:
    static constexpr UINT kTemplateId = 106;
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 450;
    enum ControlId : UINT { MainTabId = 30001, LocationTabId = 30002, AdvancedTabId = 30003 };
    enum Page { kMainPage, kLocationPage, kAdvancedPage };

    // `checkLook` is the program's shared look of the pages' check buttons; null gives the dialog's own.
    explicit CSettings(CSettingsHost& host, CRoundButtonLook* checkLook = nullptr);
    ~CSettings() override;

    // Opens the dialog as a hidden popup of `parent` at its size; BuildControls and showing follow.
    bool CreatePopup(CWnd* parent);
    void BuildControls();

    bool OnCommandId(UINT id) override;
    void OnOK() override;
    void OnCancel() override;

    void ShowPage(Page page);
    Page CurrentPage() const { return m_Page; }

    std::unique_ptr<CSettingsMain> m_pMainPage;
    std::unique_ptr<CSettingsLocation> m_pLocationPage;
    std::unique_ptr<CSettingsAdv> m_pAdvancedPage;
    CRoundButton2 m_OkButton;
    CRoundButton2 m_CancelButton;
    CRoundButton2 m_MainTab;
    CRoundButton2 m_LocationTab;
    CRoundButton2 m_AdvancedTab;

private:
    // False, with the field focused, when a value kept unsigned is negative or too large.
    bool CheckValues();
    // The commit: every page's values into the settings and the configuration, in the program's order.
    void Commit();
    void CommitEffects();
    void CommitSite();
    void CreatePage(CSettingsForm& page, UINT templateId, const CRect& area);

    CRoundButtonLook m_Look;
    CPanelFrame m_Note;
    CPanelFrame m_TitleSquare;
    CPanelFrame m_Title;
    CPanelFrame m_TitleBar;
    CPanelFrame m_PageArea;
    Page m_Page = kMainPage;
};
