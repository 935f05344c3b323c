/*
 * Builds the settings window with its three pages and, on OK, copies what their controls show into
 * the host's settings and configuration. BuildControls lays everything out from the client area,
 * so the window must exist at its final size first; it creates all pages at once, and ShowPage
 * merely hides and shows them. OK can therefore read the controls of pages that are not visible.
 * It runs CheckValues, then Commit with its two helpers, then the base handler, and sends the
 * closing message last.
 */
#include "CSettings.h"

#include "CAppSettings.h"
#include "CConfiguration.h"
#include "CSettingsHost.h"
#include "Truncation.h"
#include "ZavMessages.h"

#include <climits>
#include <cstdlib>

namespace {

// Gives exactly 0 or 1, the form in which the settings keep switches and against which CommitSite
// compares.
int Checked(const CRoundButton2& button)
{
    return button.m_GlyphOn ? 1 : 0;
}

// The leading number of a field that takes no sign: false when it is negative (a pasted "-") or
// beyond the int's range.
bool ReadUnsigned(const CWnd& field, int& value)
{
    const CString text = CSettingsForm::TrimmedText(field);
    // Parsing stops at the first character that is not part of the number, so "12abc" reads as 12,
    // and text with no leading digits reads as 0 and is accepted. Parsing in long long lets a
    // number above INT_MAX be recognised: strtoll saturates for even longer input, which is
    // refused too. On refusal `value` stays untouched.
    const long long number = strtoll(text, nullptr, 10);
    if (number < 0 || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

// A drop-down with no row chosen keeps the setting as it was.
void TakeChoice(const CDropButton& button, int& setting)
{
    int value = 0;
    if (CSettingsForm::ChosenData(button, value))
        setting = value;
}

}  // namespace

CSettings::CSettings(CSettingsHost& host, CRoundButtonLook* checkLook)
    : CSettingsForm(kTemplateId, false, host, checkLook)
{
}

// The page pointers are null until BuildControls has run, and a page whose creation failed has no
// window, hence both tests. The body runs before the members and the base are destroyed, so the
// page objects are still whole here.
CSettings::~CSettings()
{
    // The pages are child windows: they go while the dialog's window still exists.
    for (CSettingsForm* page : {static_cast<CSettingsForm*>(m_pMainPage.get()),
                                static_cast<CSettingsForm*>(m_pLocationPage.get()),
                                static_cast<CSettingsForm*>(m_pAdvancedPage.get())})
        if (page && page->GetSafeHwnd())
            page->DestroyWindow();
}

bool CSettings::CreatePopup(CWnd* parent)
{
    if (!Create(m_templateId, parent))
        return false;
    SetWindowText("Settings");
    // The size is set before BuildControls because that places every control relative to the
    // client area. The window stays hidden until the caller shows it.
    SetWindowPos(static_cast<HWND>(nullptr), 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_HIDEWINDOW);
    return true;
}

// Needs an existing window of its final size and is meant to run once, since it creates every
// control and page.
void CSettings::BuildControls()
{
    CRect c;
    GetClientRect(&c);
    CreateFonts();
    m_Look.SetBackground(m_BackgroundColour);

    const DWORD buttonStyle = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
    m_CancelButton.Create("Cancel", buttonStyle, CRect(c.right - 110, c.bottom - 50, c.right - 10, c.bottom - 10), this,
                          IDCANCEL);
    m_CancelButton.SetLook(&m_Look);
    m_OkButton.Create("OK", buttonStyle, CRect(c.right - 220, c.bottom - 50, c.right - 120, c.bottom - 10), this, IDOK);
    m_OkButton.SetLook(&m_Look);

    AddFrame(m_Note, "The settings marked with * require ZAV restart!",
             CRect(c.left + 10, c.bottom - 28, c.left + 318, c.bottom - 10), 0, &m_SmallFont);
    AddFrame(m_TitleSquare, "", CRect(c.left + 10, c.top + 10, c.left + 25, c.top + 25), 3, &m_LargeFont);
    AddFrame(m_Title, "Settings", CRect(c.left + 35, c.top + 7, 210, c.top + 30), 0, &m_LargeFont);
    AddFrame(m_TitleBar, "", CRect(c.left + 148, c.top + 10, c.right - 10, c.top + 25), 3, &m_LargeFont);
    // The tabs and the pages are placed from this rectangle. With a client area of 600 x 450 it
    // spans 10 to 590 across and 60 to 390 down; the tabs sit on its upper edge from 35 to 60, the
    // first one from 30 to 130 across.
    const CRect area(c.left + 10, c.top + 60, c.right - 10, c.bottom - 60);
    AddFrame(m_PageArea, "", area, 1, &m_LargeFont);

    struct Tab {
        CRoundButton2* button;
        const char* caption;
        UINT id;
        int left;
    } tabs[] = {{&m_MainTab, "Main", MainTabId, 20}, {&m_LocationTab, "Location", LocationTabId, 120},
                {&m_AdvancedTab, "Advanced", AdvancedTabId, 220}};
    for (const Tab& tab : tabs) {
        tab.button->Create(tab.caption, buttonStyle,
                           CRect(area.left + tab.left, area.top - 25, area.left + tab.left + 100, area.top), this, tab.id);
        tab.button->SetLook(&m_Look);
    }

    // One pixel smaller on each side, so that a page does not cover the outermost pixels of the
    // m_PageArea frame.
    const CRect pageRect(area.left + 1, area.top + 1, area.right - 1, area.bottom - 1);
    // Each page goes through the same steps: the object, then its window at the final size, then
    // its controls, which need that window as their parent.
    m_pMainPage = std::make_unique<CSettingsMain>(m_Host, m_pCheckLook);
    CreatePage(*m_pMainPage, CSettingsMain::kTemplateId, pageRect);
    m_pMainPage->BuildControls();
    m_pLocationPage = std::make_unique<CSettingsLocation>(m_Host, m_pCheckLook);
    CreatePage(*m_pLocationPage, CSettingsLocation::kTemplateId, pageRect);
    m_pLocationPage->BuildControls();
    m_pAdvancedPage = std::make_unique<CSettingsAdv>(m_Host, m_pCheckLook);
    CreatePage(*m_pAdvancedPage, CSettingsAdv::kTemplateId, pageRect);
    m_pAdvancedPage->BuildControls();
    // All pages were created hidden, so this call is what makes the first one visible and marks
    // its tab.
    ShowPage(kMainPage);
}

// When creation fails the page object stays without a window; ShowPage and the destructor test the
// handle for that reason. A created page is moved into `area` and left hidden.
void CSettings::CreatePage(CSettingsForm& page, UINT templateId, const CRect& area)
{
    page.SetBorderLine(false);
    page.EnableEasyMove(false);
    if (!page.Create(templateId, this))
        return;
    page.SetWindowPos(static_cast<HWND>(nullptr), area.left, area.top, area.Width(), area.Height(),
                      SWP_NOZORDER | SWP_HIDEWINDOW);
}

void CSettings::ShowPage(Page page)
{
    m_Page = page;
    // Both arrays must follow the order of the Page enum, because the loops compare their index
    // with `page`.
    CRoundButton2* tabs[] = {&m_MainTab, &m_LocationTab, &m_AdvancedTab};
    CSettingsForm* pages[] = {m_pMainPage.get(), m_pLocationPage.get(), m_pAdvancedPage.get()};
    for (int index = 0; index < 3; ++index) {
        // Setting the flag does not repaint the button by itself, so each tab that has a window is
        // invalidated.
        tabs[index]->m_Checked = index == page;
        if (tabs[index]->GetSafeHwnd())
            tabs[index]->Invalidate();
    }
    for (int index = 0; index < 3; ++index)
        if (pages[index] && pages[index]->GetSafeHwnd())
            pages[index]->ShowWindow(index == page ? SW_SHOW : SW_HIDE);
}

bool CSettings::OnCommandId(UINT id)
{
    switch (id) {
    case MainTabId:
        ShowPage(kMainPage);
        return true;
    case LocationTabId:
        ShowPage(kLocationPage);
        return true;
    case AdvancedTabId:
        ShowPage(kAdvancedPage);
        return true;
    default:
        return CSettingsForm::OnCommandId(id);
    }
}

// Runs before anything is written, so a refusal leaves the settings whole. The numbers read here
// are thrown away. The list must name every field that Commit reads through ReadUnsigned, since
// Commit ignores the result and a bad value would there silently keep the old setting.
bool CSettings::CheckValues()
{
    if (!m_pAdvancedPage)
        return true;
    CSettingsAdv& adv = *m_pAdvancedPage;
    int value = 0;
    for (CMyEdit* field : {&adv.m_LVStackCountEdit, &adv.m_CamSpaceLimitEdit, &adv.m_CamBatLimitEdit,
                           &adv.m_PCBatLimitEdit, &adv.m_ATortillaISOEdit}) {
        if (!ReadUnsigned(*field, value)) {
            // The page comes to the front first, so that the field Refuse points to is visible.
            // Checking stops at the first bad field.
            ShowPage(kAdvancedPage);
            Refuse(*field);
            return false;
        }
    }
    return true;
}

void CSettings::OnOK()
{
    // The page tests come first because CheckValues and Commit use the pages' controls; until
    // BuildControls has made all three pages, OK does nothing.
    if (!m_pMainPage || !m_pLocationPage || !m_pAdvancedPage || !CheckValues())
        return;
    Commit();
    // The base handler has to run before the message is sent, as it works on this object, which
    // the receiver deletes.
    CSettingsForm::OnOK();
    // The receiver deletes this dialog while handling the message: nothing of it is touched after.
    ::SendMessageA(m_Host.NotifyWindow(), WM_ZAV_SETTINGS_CLOSED, 1, 0);
}

// No undo is needed, because edits live in the controls until Commit. As in OnOK, the base handler
// comes before the message that ends the dialog's life.
void CSettings::OnCancel()
{
    CSettingsForm::OnCancel();
    ::SendMessageA(m_Host.NotifyWindow(), WM_ZAV_SETTINGS_CLOSED, 0, 0);
}

// Requires all three pages and a passed CheckValues. It writes straight into the host's live
// settings, field by field, with no way back halfway through.
void CSettings::Commit()
{
    CAppSettings& s = m_Host.Settings();
    CSettingsMain& main = *m_pMainPage;
    CSettingsLocation& location = *m_pLocationPage;
    CSettingsAdv& adv = *m_pAdvancedPage;

    s.m_ImagesPath = TrimmedText(main.m_ImagesPathEdit);
    TakeChoice(adv.m_PlanDelayButton, s.m_PlanDelay);
    TakeChoice(main.m_SuffixButton, s.m_ImageNameSuffix);
    TakeChoice(main.m_PrefixButton, s.m_ImageNamePrefix);
    TakeChoice(main.m_TemperatureUnitButton, s.m_TemperaturesCorF);
    TakeChoice(main.m_ExifTempButton, s.m_UseExifTemp);
    // The signed and fractional fields are not covered by CheckValues: atof takes the leading
    // number and gives 0 for text without one, so an emptied field stores 0.
    s.m_TempCal = static_cast<float>(atof(TrimmedText(adv.m_TempCalEdit)));
    s.m_HUMCal = static_cast<float>(atof(TrimmedText(adv.m_HumCalEdit)));
    s.m_AudioTriggerDelay = atof(TrimmedText(adv.m_AudioTriggerDelayEdit));
    // The result can be ignored because CheckValues has already accepted this field; the same
    // holds for the other ReadUnsigned calls below.
    ReadUnsigned(adv.m_ATortillaISOEdit, s.m_ATortillaISO);
    s.m_ToolTips = Checked(main.m_ToolTipsCheck);
    s.m_LVAutomation = Checked(main.m_LVAutomationCheck);
    s.m_MLockAutomation = Checked(main.m_MLockCheck);
    ReadUnsigned(adv.m_LVStackCountEdit, s.m_LVStackCount);
    s.m_FontScaleMode = Checked(adv.m_BiggerFontsCheck);
    TakeChoice(location.m_HemisphereButton, s.m_Hemisphere);
    TakeChoice(main.m_GroupingButton, s.m_FilesGrouping);
    s.m_AdvancedFlatBias = Checked(adv.m_AdvancedFlatBiasCheck);
    s.m_AutoConnScope = Checked(adv.m_AutoConnScopeCheck);
    s.m_AutoConnFocuser = Checked(adv.m_AutoConnFocuserCheck);
    s.m_AutoConnWheeel = Checked(adv.m_AutoConnWheelCheck);
    s.m_MeadeFocuser = Checked(adv.m_MeadeFocuserCheck);
    s.m_HideLocationInFITS = Checked(adv.m_HideLocationCheck);
    s.m_UseBZeroInFITS = Checked(adv.m_BZeroCheck);
    s.m_RememberEffects = Checked(adv.m_RememberEffectsCheck);
    s.m_StoreTiff = Checked(adv.m_StoreTiffCheck);
    s.m_DontKeepObjectName = Checked(adv.m_ObjectNameCheck);
    s.m_LX200Mount = Checked(adv.m_LX200MountCheck);
    // 0 stands for debayering switched off, so a pattern chosen while the box is clear is not
    // stored.
    if (!Checked(main.m_DebayerCheck)) {
        s.m_Debayer = 0;
    } else {
        int pattern = 0;
        // Without a chosen row the chooser shows its first pattern, RGGB: that is what the user sees.
        s.m_Debayer = CSettingsForm::ChosenData(main.m_BayerButton, pattern) ? pattern : 1;
    }
    // Must follow the assignment of m_RememberEffects above, which decides what it stores.
    CommitEffects();
    ReadUnsigned(adv.m_CamSpaceLimitEdit, s.m_CamSpaceLimit);
    ReadUnsigned(adv.m_CamBatLimitEdit, s.m_CamBatLimit);
    ReadUnsigned(adv.m_PCBatLimitEdit, s.m_PCBatLimit);
    CommitSite();
}

// Fills the nine effect slots: 0 to 5 are switches held as 0 or 1, 6 to 8 are numbers. When
// effects are not to be remembered, the defaults overwrite whatever was kept earlier.
void CSettings::CommitEffects()
{
    CAppSettings& s = m_Host.Settings();
    if (!s.m_RememberEffects) {
        for (int index = 0; index < 9; ++index)
            s.m_Effects[index] = CAppSettings::kDefaultEffects[index];
        return;
    }
    const CViewEffectState view = m_Host.EffectState();
    // The order of this list is the slot order in m_Effects and must match kDefaultEffects.
    const bool switches[6] = {view.lvPlus,         view.lvStack,      view.sharp,
                              view.flipHorizontal, view.flipVertical, view.negative};
    for (int index = 0; index < 6; ++index)
        s.m_Effects[index] = switches[index] ? 1 : 0;
    // Gamma is kept in hundredths, so that 1.25 becomes 125 in an integer slot.
    s.m_Effects[6] = TruncateToInt(view.gamma * 100.0);
    s.m_Effects[7] = TruncateToInt(view.brightness);
    s.m_Effects[8] = TruncateToInt(view.rotation);
}

void CSettings::CommitSite()
{
    CAppSettings& s = m_Host.Settings();
    CSettingsLocation& location = *m_pLocationPage;
    // Has to run before m_DTS is overwritten below, or the box would always equal the setting.
    // With m_DTS 0 and the box ticked, 1 differs from 0 and the site counts as set. Once set, the
    // flag is never cleared here.
    if (!s.m_SiteSet && (location.SiteFieldsEdited() || Checked(location.m_DTSCheck) != (s.m_DTS ? 1 : 0)))
        s.m_SiteSet = 1;
    s.m_Latitude = location.GetLatitude();
    s.m_Longitude = location.GetLongitude();
    // Uses the longitude stored one line earlier, so these two assignments must keep their order.
    s.m_TimeZone = CSettingsLocation::SignTimeZone(atof(TrimmedText(location.m_TimeZoneEdit)), s.m_Longitude);
    // Puts the fields on screen into the page's own slots first; without it the loop below would
    // copy the slot without its latest edits.
    location.StoreFieldsIntoSlot();
    CConfiguration& configuration = m_Host.Configuration();
    // Copies every slot, not just the selected one, because the page holds its own set of
    // locations.
    for (int slot = 0; slot < CSettingsLocation::kSlotCount; ++slot)
        configuration.m_Locations[slot] = location.m_Locations[slot];
    configuration.m_SelectedLocation = location.m_SelectedLocation;
    s.m_DTS = Checked(location.m_DTSCheck);
    s.m_SiteName = TrimmedText(location.m_SiteNameEdit);
}
