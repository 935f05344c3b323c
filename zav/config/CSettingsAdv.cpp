/*
 * Fills a settings page from CAppSettings and then keeps one caption up to date. BuildControls
 * needs the page's window: it makes the fonts and the delay drop-down, then BuildEdits and
 * BuildChecks walk local tables whose row order is also the order on screen. The builders and the
 * painted labels come from CSettingsForm. Afterwards the one message handled here is a drop-down
 * choice, which moves the selected row and the caption and leaves the settings as they were.
 */
#include "CSettingsAdv.h"

#include "CAppSettings.h"
#include "CSettingsHost.h"
#include "ZavMessages.h"

namespace {

// Slot numbers for CSettingsHost::ToolTipText; they have to agree with the host's own numbering.
enum TipSlot {
    kTipDelay = 61, kTipTemperCal = 67, kTipHumCal = 68, kTipLVStackCount = 71, kTipBiggerUI = 72, kTipAdvPlans = 136,
    kTipLowCamSpace = 137, kTipLowCamBattery = 138, kTipLowPCBattery = 139, kTipQuarn = 159, kTipAutoScope = 160,
    kTipAutoFocuser = 161, kTipAutoWheel = 162, kTipMeadeFocuser = 163, kTipHideLocation = 164, kTipEffects = 165,
    kTipATMaxISO = 183, kTipBZero = 184, kTipTiff = 185, kTipObject = 211, kTipLX200 = 212
};

// The format must consume exactly one double: 2.5 gives "2.5" with "%.01f" and "2.50" with
// "%.02f".
CString Formatted(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

CString Formatted(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

}  // namespace

CSettingsAdv::CSettingsAdv(CSettingsHost& host, CRoundButtonLook* checkLook)
    : CSettingsForm(kTemplateId, true, host, checkLook)
{
}

void CSettingsAdv::BuildControls()
{
    CreateFonts();
    CreateDrop(m_PlanDelayButton, kPlanDelayId, CRect(10, 10, 220, 34), "Plans Start Delay : 0s", 295, 285);
    AddDropTip(m_PlanDelayButton, kTipDelay);
    // The heading carries 0, the same data as the "0s" row; SelectData passes over headings, so a
    // stored 0 still lands on "0s".
    AddRows(m_PlanDelayButton, "Plans Start Delay", {});
    for (int seconds = 0; seconds <= 60; ++seconds) {
        CString text;
        text.Format("%ds", seconds);
        AddRow(m_PlanDelayButton, text, seconds);
    }
    // A stored 15 shows "Plans Start Delay : 15s". A value outside 0 to 60 matches no row, and the
    // "0s" caption given at creation stays.
    SelectData(m_PlanDelayButton, m_Host.Settings().m_PlanDelay, "Plans Start Delay : ");
    BuildEdits();
    BuildChecks();
}

void CSettingsAdv::BuildEdits()
{
    const CAppSettings& settings = m_Host.Settings();
    // The text is formatted while the table is built, so it is a snapshot of the setting.
    // CreateEdit takes kind as the edit's m_InputKind and limit as its LimitText value.
    struct EditRow {
        const char* label;
        CMyEdit* edit;
        UINT id;
        CString text;
        int kind;
        int limit;
        int tip;
    } rows[] = {
        {"T\xB0 Calibration :", &m_TempCalEdit, 30211, Formatted("%.01f", settings.m_TempCal), 7, 50, kTipTemperCal},
        {"Humidity Calibration :", &m_HumCalEdit, 30212, Formatted("%.01f", settings.m_HUMCal), 7, 50, kTipHumCal},
        {"LV Stack count :", &m_LVStackCountEdit, 30215, Formatted(settings.m_LVStackCount), 2, 50, kTipLVStackCount},
        {"Camera Low Space Limit (MB):", &m_CamSpaceLimitEdit, 30220, Formatted(settings.m_CamSpaceLimit), 8, 7,
         kTipLowCamSpace},
        {"Camera Low Battery Limit (%):", &m_CamBatLimitEdit, 30221, Formatted(settings.m_CamBatLimit), 8, 7,
         kTipLowCamBattery},
        {"PC Low Battery Limit (%):", &m_PCBatLimitEdit, 30222, Formatted(settings.m_PCBatLimit), 8, 7,
         kTipLowPCBattery},
        {"Quarn Audio Trigger delay (s):", &m_AudioTriggerDelayEdit, 30222,
         Formatted("%.02f", settings.m_AudioTriggerDelay), 7, 50, kTipQuarn},
        {"* AstroTortilla ISO (0=Max):", &m_ATortillaISOEdit, 30222, Formatted(settings.m_ATortillaISO), 2, 50,
         kTipATMaxISO},
    };
    int k = 0;
    for (const EditRow& row : rows) {
        AddLabel(row.label, CRect(10, 49 + 23 * k, 210, 65 + 23 * k));
        // Rows are 23 pixels apart: row 0 has its edit at 46 to 62, row 7 at 207 to 223. The
        // closing false leaves m_pOwner null, as OnMessage here has no case for a committed edit.
        CreateEdit(*row.edit, row.id, CRect(220, 46 + 23 * k, 305, 62 + 23 * k), row.kind, row.limit, row.text, false);
        AddTip(*row.edit, row.tip);
        ++k;
    }
}

void CSettingsAdv::BuildChecks()
{
    const CAppSettings& settings = m_Host.Settings();
    CRect client;
    GetClientRect(&client);
    // The switches take the right half: a client width of 640 gives x0 = 340, labels from 350 and
    // buttons from 560 to 582.
    const int x0 = client.Width() / 2 + 20;
    struct CheckRow {
        const char* label;
        CRoundButton2* button;
        UINT id;
        int value;
        int tip;
    } rows[] = {
        {"* Bigger UI Fonts", &m_BiggerFontsCheck, 30216, settings.m_FontScaleMode, kTipBiggerUI},
        {"Advanced Flat/Bias plans", &m_AdvancedFlatBiasCheck, 30219, settings.m_AdvancedFlatBias, kTipAdvPlans},
        {"Auto Connect Scope", &m_AutoConnScopeCheck, 30219, settings.m_AutoConnScope, kTipAutoScope},
        {"Auto Connect Focuser", &m_AutoConnFocuserCheck, 30219, settings.m_AutoConnFocuser, kTipAutoFocuser},
        {"Auto Connect Wheel", &m_AutoConnWheelCheck, 30219, settings.m_AutoConnWheeel, kTipAutoWheel},
        {"* Meade Focuser", &m_MeadeFocuserCheck, 30219, settings.m_MeadeFocuser, kTipMeadeFocuser},
        {"LX200 Compatible mount", &m_LX200MountCheck, 30219, settings.m_LX200Mount, kTipLX200},
        {"Hide Location in FITS", &m_HideLocationCheck, 30220, settings.m_HideLocationInFITS, kTipHideLocation},
        {"Apply BZERO in FITS", &m_BZeroCheck, 30220, settings.m_UseBZeroInFITS, kTipBZero},
        {"Remember Image Effects", &m_RememberEffectsCheck, 30221, settings.m_RememberEffects, kTipEffects},
        {"Convert .CR2 to TIFF", &m_StoreTiffCheck, 30221, settings.m_StoreTiff, kTipTiff},
        {"Don't remember Object Name", &m_ObjectNameCheck, 30221, settings.m_DontKeepObjectName, kTipObject},
    };
    int k = 0;
    for (const CheckRow& row : rows) {
        const CRect label(x0 + 10, 13 + 21 * k, x0 + 210, 29 + 21 * k);
        AddLabel(row.label, label);
        // Any non-zero setting shows as on, not just 1.
        CreateCheck(*row.button, row.id, CRect(x0 + 220, 9 + 21 * k, x0 + 242, 31 + 21 * k), row.value != 0);
        AddTip(*row.button, row.tip);
        AddTip(label, row.tip);
        ++k;
    }
}

void CSettingsAdv::OnDropListSelect(UINT id, int index)
{
    // The index counts the heading as row 0, so the "15s" row arrives as 16.
    if (id == kPlanDelayId)
        ShowChoice(m_PlanDelayButton, index, "Plans Start Delay : ");
}

bool CSettingsAdv::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // wParam holds the drop-down's id and lParam the row index. Returning true ends the handling
    // here; other messages go to the base class.
    if (message == WM_ZAV_DROPLIST_SELECT) {
        OnDropListSelect(static_cast<UINT>(wParam), static_cast<int>(lParam));
        result = 1;
        return true;
    }
    return CSettingsForm::OnMessage(message, wParam, lParam, result);
}
