/*
 * Builds a page of general settings in two columns and reacts to its clicks and choices.
 * BuildControls shows CAppSettings in drop-downs, switches and a path edit and leaves the settings
 * unchanged. Later, OnMessage passes a drop-down choice to OnDropListSelect, which finds the
 * button and caption prefix by id, while OnCommandId serves the browse button and the de-Bayer
 * switch. That switch governs the Bayer drop-down through OnDebayerClicked, which runs at the end
 * of building and again on a click.
 */
#include "CSettingsMain.h"

#include "CAppSettings.h"
#include "CSettingsHost.h"
#include "ZavMessages.h"

namespace {

// Tooltip slots.
enum TipSlot {
    kTipSkin = 56, kTipSound = 57, kTipPath = 58, kTipPrefix = 59, kTipSuffix = 60, kTipCorF = 62, kTipRefocus = 63,
    kTipDew = 64, kTipExif = 65, kTipToolTips = 69, kTipLVAutomation = 70, kTipFilesGrouping = 74, kTipMainML = 213
};

struct Prefix {
    UINT id;
    const char* prefix;
};
// The order must match the buttons array in OnDropListSelect, which is indexed by an entry's
// position here. Adding or moving an entry means doing the same there.
constexpr Prefix kPrefixes[] = {
    {CSettingsMain::SkinId, "* Skin color : "},
    {CSettingsMain::SuffixId, "ImageName Suffix : "},
    {CSettingsMain::PrefixId, "ImageName Prefix : "},
    {CSettingsMain::TemperatureUnitId, "Temperatures in : "},
    {CSettingsMain::RefocusId, "Refocus on every : "},
    {CSettingsMain::DewPointId, "Dew point within : "},
    {CSettingsMain::ExifTempId, "EXIF / CCD Temperature : "},
    {CSettingsMain::GroupingId, "Images Grouping : "},
    {CSettingsMain::BayerId, "Bayer Filter : "},
};

}  // namespace

CSettingsMain::CSettingsMain(CSettingsHost& host, CRoundButtonLook* checkLook)
    : CSettingsForm(kTemplateId, true, host, checkLook)
{
}

void CSettingsMain::BuildControls()
{
    CreateFonts();
    // Done before the columns are built, so the look has its background when the browse button
    // receives it.
    m_ButtonLook.SetBackground(m_BackgroundColour);
    BuildLeftColumn();
    BuildRightColumn();
}

void CSettingsMain::BuildLeftColumn()
{
    // Drop-downs are created first, then given rows, then the stored value is selected. The
    // caption passed at creation remains when the stored value matches no row.
    const CAppSettings& settings = m_Host.Settings();

    // The skin palette is always the red one: the chooser shows it and cannot be used.
    CreateDrop(m_SkinButton, SkinId, CRect(10, 10, 220, 34), "* Skin color : Red", 210, 200);
    AddRows(m_SkinButton, "Skin color", {{"Red", 0}, {"Grey", 1}, {"Green", 2}, {"Blue", 3}});
    SelectData(m_SkinButton, 0, "* Skin color : ");
    m_SkinButton.EnableWindow(FALSE);
    AddDropTip(m_SkinButton, kTipSkin);

    AddLabel("Images Path :", CRect(10, 44, 150, 62));
    CreateEdit(m_ImagesPathEdit, ImagesPathId, CRect(10, 63, 260, 81), 5, 256, settings.m_ImagesPath, false);
    AddTip(m_ImagesPathEdit, kTipPath);
    if (m_BrowseButton.Create("\xB7\xB7\xB7", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(270, 59, 305, 86), this,
                              BrowseId))
        m_BrowseButton.SetLook(&m_ButtonLook);

    CreateDrop(m_GroupingButton, GroupingId, CRect(10, 88, 305, 112), "Images Grouping : OFF", 295, 285);
    AddRows(m_GroupingButton, "Images Grouping",
            {{"OFF", 0}, {"by Plan Type", 1}, {"by PC Prefix", 2}, {"by PC Prefix and Plan Type", 3}});
    // A stored 2 selects the row with data 2 and shows "Images Grouping : by PC Prefix".
    SelectData(m_GroupingButton, settings.m_FilesGrouping, "Images Grouping : ");
    AddDropTip(m_GroupingButton, kTipFilesGrouping);

    CreateDrop(m_PrefixButton, PrefixId, CRect(10, 119, 305, 143), "ImageName Prefix : No", 295, 285);
    AddRows(m_PrefixButton, "ImageName Auto Prefix", {{"No", 0}, {"Date+Time", 1}, {"Date", 2}, {"Time", 3}});
    SelectData(m_PrefixButton, settings.m_ImageNamePrefix, "ImageName Prefix : ");
    AddDropTip(m_PrefixButton, kTipPrefix);

    CreateDrop(m_SuffixButton, SuffixId, CRect(10, 150, 305, 174), "ImageName Suffix : No", 295, 285);
    AddRows(m_SuffixButton, "ImageName Auto Suffix",
            {{"No", 0}, {"ISO+Exp", 1}, {"ISO", 2}, {"Exp", 3}, {"Temp", 4}, {"ISO+Exp+Temp", 5}});
    SelectData(m_SuffixButton, settings.m_ImageNameSuffix, "ImageName Suffix : ");
    AddDropTip(m_SuffixButton, kTipSuffix);

    // The caption built from the setting carries no degree sign; a choice shows the row's text.
    CreateDrop(m_TemperatureUnitButton, TemperatureUnitId, CRect(10, 181, 220, 205), "Temperatures in : C", 210, 200);
    AddRows(m_TemperatureUnitButton, "Show temperatures in", {{"C\xB0", 0}, {"F\xB0", 1}});
    // SelectData still picks the row; its caption, which ends in the degree sign, is then
    // overwritten. A stored value other than 0 or 1 keeps the "C" caption from creation.
    if (SelectData(m_TemperatureUnitButton, settings.m_TemperaturesCorF, "Temperatures in : "))
        m_TemperatureUnitButton.SetWindowText(settings.m_TemperaturesCorF == 1 ? "Temperatures in : F"
                                                                                : "Temperatures in : C");
    AddDropTip(m_TemperatureUnitButton, kTipCorF);

    CreateDrop(m_RefocusButton, RefocusId, CRect(10, 212, 220, 236), "Refocus on every : 0", 295, 285);
    CreateDrop(m_DewPointButton, DewPointId, CRect(10, 243, 220, 267), "Dew point within : 0", 295, 285);
    AddRows(m_RefocusButton, "Remind to refocus on every", {});
    AddRows(m_DewPointButton, "Warn when dew point is within", {});
    // One loop gives both lists the same 31 rows, each carrying its number of degrees. The byte
    // \xB0 is the degree sign in the Western ANSI code page.
    for (int degrees = 0; degrees <= 30; ++degrees) {
        CString text;
        text.Format("%d\xB0", degrees);
        AddRow(m_RefocusButton, text, degrees);
        AddRow(m_DewPointButton, text, degrees);
    }
    // Neither reminder is kept by the program: both show 0 and cannot be used.
    SelectData(m_RefocusButton, 0, "Refocus on every : ");
    SelectData(m_DewPointButton, 0, "Dew point within : ");
    m_RefocusButton.EnableWindow(FALSE);
    m_DewPointButton.EnableWindow(FALSE);
    AddDropTip(m_RefocusButton, kTipRefocus);
    AddDropTip(m_DewPointButton, kTipDew);

    CreateDrop(m_ExifTempButton, ExifTempId, CRect(10, 274, 305, 298), "EXIF / CCD Temperature : Show Only", 295, 285);
    AddRows(m_ExifTempButton, "Use the EXIF / CCD Temperature reading",
            {{"OFF", 0}, {"Show Only", 1}, {"Use in File Names", 2}});
    SelectData(m_ExifTempButton, settings.m_UseExifTemp, "EXIF / CCD Temperature : ");
    AddDropTip(m_ExifTempButton, kTipExif);
}

void CSettingsMain::BuildRightColumn()
{
    const CAppSettings& settings = m_Host.Settings();
    CRect client;
    GetClientRect(&client);
    const int x0 = client.Width() / 2 + 20;
    // A tip of -1 means no tooltip. Each row gives its own top because the spacing varies: 23
    // pixels, then 28 before the last row.
    struct CheckRow {
        const char* label;
        CRoundButton2* button;
        UINT id;
        int top;
        bool on;
        int tip;
    } rows[] = {
        {"Sound Notifications", &m_SoundCheck, SoundId, 13, false, kTipSound},
        {"Tooltips", &m_ToolTipsCheck, ToolTipsId, 36, settings.m_ToolTips != 0, kTipToolTips},
        {"Live View Automation", &m_LVAutomationCheck, LVAutomationId, 59, settings.m_LVAutomation != 0,
         kTipLVAutomation},
        {"C.Fn. Mirror Lockup Automation", &m_MLockCheck, DebayerId, 82, settings.m_MLockAutomation != 0, kTipMainML},
        {"Render FITS as color (de-Bayer)", &m_DebayerCheck, DebayerId, 110, settings.m_Debayer != 0, -1},
    };
    for (const CheckRow& row : rows) {
        const CRect label(x0 + 10, row.top, x0 + 210, row.top + 18);
        AddLabel(row.label, label);
        // With x0 = 340 and a top of 13, the label spans 350 to 550 and the button 560 to 582
        // across and 9 to 31 down.
        CreateCheck(*row.button, row.id, CRect(label.right + 10, row.top - 4, label.right + 32, row.top + 18), row.on);
        if (row.tip >= 0) {
            AddTip(*row.button, row.tip);
            AddTip(label, row.tip);
        }
    }
    // Has to follow the loop, which creates the button; the switch is shown as off and cannot be
    // clicked.
    m_SoundCheck.EnableWindow(FALSE);

    CreateDrop(m_BayerButton, BayerId, CRect(x0 + 10, 130, x0 + 240, 154), "Bayer Filter : RGGB", 230, 285);
    AddRows(m_BayerButton, "Bayer Filter", {});
    // Patterns count from 1 because a stored 0 means off: pattern 1 takes kPatterns[0] and pattern
    // 5 takes kPatterns[4].
    for (int pattern = 1; pattern <= 5; ++pattern)
        AddRow(m_BayerButton, kPatterns[pattern - 1], pattern);
    // m_Debayer holds two facts: 3 turns the switch on and selects the row with data 3. With 0 no
    // row matches, so none is selected here and the caption stays "RGGB".
    SelectData(m_BayerButton, settings.m_Debayer, "Bayer Filter : ");
    // Sets the starting state, so both the switch and the drop-down must exist by now.
    OnDebayerClicked();
}

void CSettingsMain::OnDebayerClicked()
{
    // CreateCheck sets m_VToggle, so a click has already flipped the glyph when this runs and
    // m_GlyphOn is the new state.
    m_BayerButton.EnableWindow(m_DebayerCheck.m_GlyphOn ? TRUE : FALSE);
}

void CSettingsMain::OnBrowseImagesPath()
{
    CString folder = m_ImagesPathEdit.GetWindowText();
    // Leaves room for the closing null within MAX_PATH: 259 characters at most.
    if (folder.GetLength() > MAX_PATH - 1)
        folder = folder.Left(MAX_PATH - 1);
    // On a cancel the edit keeps its text, uncut.
    if (m_Host.ChooseFolder("Select Images Path", folder))
        m_ImagesPathEdit.SetWindowText(folder);
}

void CSettingsMain::OnDropListSelect(UINT id, int index)
{
    for (const Prefix& entry : kPrefixes) {
        if (entry.id != id)
            continue;
        CDropButton* buttons[] = {&m_SkinButton,   &m_SuffixButton,   &m_PrefixButton,
                                  &m_TemperatureUnitButton, &m_RefocusButton, &m_DewPointButton,
                                  &m_ExifTempButton, &m_GroupingButton, &m_BayerButton};
        // The entry is a reference into kPrefixes, so the subtraction gives its position:
        // GroupingId stands at 7, and buttons[7] is m_GroupingButton. Looping over copies would
        // break this.
        ShowChoice(*buttons[&entry - kPrefixes], index, entry.prefix);
        return;
    }
}

bool CSettingsMain::OnCommandId(UINT id)
{
    switch (id) {
    // The mirror lockup switch is created with this id too. Its click also lands here and leaves
    // the Bayer drop-down as it was, since the glyph of m_DebayerCheck decides.
    case DebayerId:
        OnDebayerClicked();
        return true;
    case BrowseId:
        OnBrowseImagesPath();
        return true;
    default:
        return CSettingsForm::OnCommandId(id);
    }
}

bool CSettingsMain::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_ZAV_DROPLIST_SELECT) {
        // The row index includes the heading, so choosing the heading puts its text in the
        // caption.
        OnDropListSelect(static_cast<UINT>(wParam), static_cast<int>(lParam));
        result = 1;
        return true;
    }
    return CSettingsForm::OnMessage(message, wParam, lParam, result);
}
