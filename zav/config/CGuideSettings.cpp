/*
 * Shows the guiding options from the host's configuration and writes them back once every entry
 * has passed its check. BuildControls fills the controls and ends in UpdateProgramControls, which
 * runs again whenever another guiding program is picked, because that choice decides which fields
 * are usable. At OK the controls are read into a local Values first, so a refusal leaves the
 * configuration as it was. OK and Cancel both run the base handler and then report to the host's
 * window as their last step.
 */
#include "CGuideSettings.h"

#include "CConfiguration.h"
#include "CSettingsHost.h"
#include "ZavMessages.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

enum TipSlot {
    kTipProgram = 84, kTipAutoDither = 85, kTipDitherCommand = 86, kTipStability = 87, kTipSettleTime = 88,
    kTipTimeOut = 89, kTipAutoCancel = 90, kTipAutoCancelDistance = 91
};

// In hundredths of a pixel, so 255 is 2.55 pixels; it is compared after the conversion, never with
// the typed number.
constexpr int kMaxDistance = 255;
// The seconds fields become timer periods in milliseconds.
constexpr long long kMaxSeconds = INT_MAX / 1000;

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

// Text without leading digits, an empty field included, reads as 0, and anything after the digits
// is ignored. A number too long for strtoll saturates at its limit and so fails the range check.
// The top value is 2147483, which times 1000 still fits an int. A refusal leaves `value`
// unchanged.
bool ReadSeconds(const CWnd& field, int& value)
{
    const long long number = strtoll(field.GetWindowText(), nullptr, 10);
    if (number < 0 || number > kMaxSeconds)
        return false;
    value = static_cast<int>(number);
    return true;
}

}  // namespace

// What ReadValues gathers for OnOK. The -1 presets mean that a list has no choice; the PHD-only
// numbers stay 0 when another program is chosen, so they must not be stored then.
struct CGuideSettings::Values {
    int program = -1;
    int autoDither = -1;
    int distance = -1;
    int autoCancel = -1;
    int timeout = 0;
    int settleTime = 0;
    int stability = 0;
    int cancelDistance = 0;
};

CGuideSettings::CGuideSettings(CSettingsHost& host) : CSettingsForm(kTemplateId, false, host, nullptr) {}

// Creates the window and only then gives it its title and size. SWP_NOMOVE makes the two zeros for
// the position meaningless, and the window is left hidden.
bool CGuideSettings::CreatePopup(CWnd* parent)
{
    if (!Create(m_templateId, parent))
        return false;
    SetWindowText("Guiding Settings");
    SetWindowPos(static_cast<HWND>(nullptr), 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_HIDEWINDOW);
    return true;
}

// Text that is no number gives 0. The range is tested on the double because casting one that does
// not fit an int is undefined. The INT_MAX returned for NaN and for huge values of either sign
// lies above kMaxDistance, so ReadValues refuses it.
int CGuideSettings::DistanceHundredths(const CString& text)
{
    // Rounded, not cut: 1.15 is 1.1499999 in binary and must store 115.
    const double value = std::round(atof(text) * 100.0);
    if (std::isnan(value) || value > INT_MAX || value < INT_MIN)
        return INT_MAX;
    return static_cast<int>(value);
}

// Needs the window to exist, as the layout starts from its client rectangle. Each list gets its
// rows before SelectData looks for the stored value among them.
void CGuideSettings::BuildControls()
{
    const CConfiguration& configuration = m_Host.Configuration();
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
    AddFrame(m_TitleSquare, "", CRect(c.left + 10, c.top + 10, c.left + 25, c.top + 25), 3, &m_LargeFont);
    AddFrame(m_Title, "Guiding Settings", CRect(c.left + 35, c.top + 7, 210, c.top + 30), 0, &m_LargeFont);
    AddFrame(m_TitleBar, "", CRect(c.left + 190, c.top + 10, c.right - 10, c.top + 25), 3, &m_LargeFont);

    const int l = c.left, t = c.top;
    CreateDrop(m_ProgramButton, ProgramId, CRect(l + 10, t + 40, 270, t + 64), "Guiding Program : PHD", 260, 200);
    AddRows(m_ProgramButton, "Guiding Program",
            {{"PHD Guiding", kRowPhd}, {"MetaGuide", kRowMetaGuide}, {"ZAV Dithering", kRowOwnDithering}});
    // The configuration counts programs from 1 and the rows from 0, so a stored 2 selects row data
    // 1, MetaGuide. A stored 0 is treated as 1 and shows PHD Guiding.
    const int program = configuration.m_GuideProgram == 0 ? 1 : configuration.m_GuideProgram;
    SelectData(m_ProgramButton, program - 1, "Guiding Program : ");
    AddDropTip(m_ProgramButton, kTipProgram);

    CreateDrop(m_AutoDitherButton, AutoDitherId, CRect(l + 10, t + 70, 270, t + 94), "Auto Dithering : ON", 260, 200);
    AddRows(m_AutoDitherButton, "Auto Dithering", {{"OFF", 0}, {"ON", 1}});
    SelectData(m_AutoDitherButton, configuration.m_AutoDither, "Auto Dithering : ");
    AddDropTip(m_AutoDitherButton, kTipAutoDither);

    CreateDrop(m_DistanceButton, DistanceId, CRect(l + 10, t + 100, 270, t + 124), "Dithering Distance : 1", 260, 200);
    // The list starts without rows; the loop adds steps 1 to 5, each carrying its own number as
    // data, which is the value OnOK stores.
    AddRows(m_DistanceButton, "Dithering Distance", {});
    for (int step = 1; step <= 5; ++step)
        AddRow(m_DistanceButton, Formatted(step), step);
    SelectData(m_DistanceButton, configuration.m_DitherCommand, "Dithering Distance : ");
    AddDropTip(m_DistanceButton, kTipDitherCommand);

    AddLabel("Dithering Stability :", CRect(l + 10, t + 140, l + 150, t + 158));
    // Stored hundredths are shown as pixels with two decimals: 150 appears as 1.50, which
    // DistanceHundredths turns back into 150.
    CreateEdit(m_StabilityEdit, StabilityId, CRect(l + 160, t + 137, l + 230, t + 153), 8, 50,
               Formatted("%.2f", configuration.m_DitherSettleDistance / 100.0), false);
    AddTip(m_StabilityEdit, kTipStability);
    AddLabel("Dithering Settle Time :", CRect(l + 10, t + 170, l + 150, t + 188));
    CreateEdit(m_SettleTimeEdit, SettleTimeId, CRect(l + 160, t + 167, l + 230, t + 183), 2, 50,
               Formatted(configuration.m_DitherTimeSettle), false);
    AddTip(m_SettleTimeEdit, kTipSettleTime);
    AddLabel("Dithering Timeout :", CRect(l + 10, t + 200, l + 150, t + 218));
    CreateEdit(m_TimeoutEdit, TimeoutId, CRect(l + 160, t + 197, l + 230, t + 213), 2, 50,
               Formatted(configuration.m_DitherTimeMax), false);
    AddTip(m_TimeoutEdit, kTipTimeOut);

    CreateDrop(m_AutoCancelButton, AutoCancelId, CRect(l + 10, t + 240, 270, t + 264), "Auto Cancel Exposure : ON", 260,
               200);
    AddRows(m_AutoCancelButton, "Auto Cancel Exposure", {{"OFF", 0}, {"ON", 1}});
    SelectData(m_AutoCancelButton, configuration.m_AutoCancel, "Auto Cancel Exposure : ");
    AddDropTip(m_AutoCancelButton, kTipAutoCancel);

    AddLabel("Auto Cancel Distance :", CRect(l + 10, t + 280, l + 150, t + 298));
    CreateEdit(m_AutoCancelDistanceEdit, AutoCancelDistanceId, CRect(l + 160, t + 277, l + 230, t + 293), 8, 50,
               Formatted("%.2f", configuration.m_AutoCancelDistance / 100.0), false);
    AddTip(m_AutoCancelDistanceEdit, kTipAutoCancelDistance);
    AddLabel("PHD IP address :", CRect(l + 10, t + 320, l + 150, t + 338));
    CreateEdit(m_PhdAddressEdit, PhdAddressId, CRect(l + 160, t + 317, l + 230, t + 333), 11, 50,
               configuration.m_PhdIpAddress, false);
    // The address shows the auto-cancel distance's text: the program has always done so.
    AddTip(m_PhdAddressEdit, kTipAutoCancelDistance);

    // Must come last: it reads the program list's choice and enables, disables or refills fields
    // that have to exist by now.
    UpdateProgramControls();
}

// With no row chosen the result is -1, which equals none of the program rows, so the callers treat
// it as a program without PHD's fields.
int CGuideSettings::ChosenProgram() const
{
    int row = -1;
    return ChosenData(m_ProgramButton, row) ? row : -1;
}

// The text comes from the caller's stored value, so anything typed but not yet saved is replaced.
// A field that is not in use is disabled and blank.
void CGuideSettings::ShowDistanceText(CMyEdit& edit, bool shown, int hundredths)
{
    edit.EnableWindow(shown ? TRUE : FALSE);
    edit.SetWindowText(shown ? Formatted("%.2f", hundredths / 100.0) : CString());
    // The border follows the enabled state.
    edit.SetWindowPos(static_cast<HWND>(nullptr), 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

// Switching from PHD Guiding to another program and back brings the stored texts back, not what
// was typed in between. The time-out is left alone because it is read for every program.
void CGuideSettings::UpdateProgramControls()
{
    const CConfiguration& configuration = m_Host.Configuration();
    const int program = ChosenProgram();
    const bool phd = program == kRowPhd;
    m_DistanceButton.EnableWindow(program == kRowPhd || program == kRowOwnDithering ? TRUE : FALSE);
    ShowDistanceText(m_StabilityEdit, phd, configuration.m_DitherSettleDistance);
    m_PhdAddressEdit.EnableWindow(phd ? TRUE : FALSE);
    // The local address is for display only with the other programs; OnOK stores the address only
    // for PHD Guiding, so the user's own one survives.
    m_PhdAddressEdit.SetWindowText(phd ? configuration.m_PhdIpAddress : CString("127.0.0.1"));
    m_SettleTimeEdit.EnableWindow(phd ? TRUE : FALSE);
    m_SettleTimeEdit.SetWindowText(phd ? Formatted(configuration.m_DitherTimeSettle) : CString());
    m_AutoCancelButton.EnableWindow(phd ? TRUE : FALSE);
    // Automatic cancel is tied to PHD Guiding here. The OFF row carries 0, so confirming with
    // another program also stores the option as off.
    if (!phd)
        SelectData(m_AutoCancelButton, 0, "Auto Cancel Exposure : ");
    ShowDistanceText(m_AutoCancelDistanceEdit, phd, configuration.m_AutoCancelDistance);
    // SWP_FRAMECHANGED makes Windows recalculate and redraw the frame; enabling or disabling alone
    // would leave the old border standing. ShowDistanceText does the same for the two distances.
    for (CWnd* field : {static_cast<CWnd*>(&m_PhdAddressEdit), static_cast<CWnd*>(&m_SettleTimeEdit)})
        field->SetWindowPos(static_cast<HWND>(nullptr), 0, 0, 0, 0,
                            SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

// Only the program choice affects other controls, so only it triggers an update, and only when
// ShowChoice reports success.
void CGuideSettings::OnDropListSelect(UINT id, int index)
{
    switch (id) {
    case ProgramId:
        if (ShowChoice(m_ProgramButton, index, "Guiding Program : "))
            UpdateProgramControls();
        break;
    case AutoDitherId:
        ShowChoice(m_AutoDitherButton, index, "Auto Dithering : ");
        break;
    case DistanceId:
        ShowChoice(m_DistanceButton, index, "Dithering Distance : ");
        break;
    case AutoCancelId:
        ShowChoice(m_AutoCancelButton, index, "Auto Cancel Exposure : ");
        break;
    default:
        break;
    }
}

// Checks stop at the first refusal, so a single field gets the focus. Values may be partly filled
// by then and must be dropped.
bool CGuideSettings::ReadValues(Values& values)
{
    values.program = ChosenProgram();
    ChosenData(m_AutoDitherButton, values.autoDither);
    ChosenData(m_DistanceButton, values.distance);
    ChosenData(m_AutoCancelButton, values.autoCancel);
    // The time-out is checked for every program, but 0 is refused only for MetaGuide.
    if (!ReadSeconds(m_TimeoutEdit, values.timeout) || (values.program == kRowMetaGuide && values.timeout == 0)) {
        Refuse(m_TimeoutEdit);
        return false;
    }
    // The remaining fields are blank and disabled unless PHD Guiding is chosen, so there is
    // nothing in them to check.
    if (values.program != kRowPhd)
        return true;
    if (!ReadSeconds(m_SettleTimeEdit, values.settleTime)) {
        Refuse(m_SettleTimeEdit);
        return false;
    }
    values.stability = DistanceHundredths(m_StabilityEdit.GetWindowText());
    // Tested after rounding: 2.55 becomes 255 and passes, 2.56 becomes 256 and is refused.
    if (values.stability < 0 || values.stability > kMaxDistance) {
        Refuse(m_StabilityEdit);
        return false;
    }
    values.cancelDistance = DistanceHundredths(m_AutoCancelDistanceEdit.GetWindowText());
    if (values.cancelDistance < 0 || values.cancelDistance > kMaxDistance) {
        Refuse(m_AutoCancelDistanceEdit);
        return false;
    }
    return true;
}

// Writes nothing until ReadValues has accepted everything; after a refusal the dialog stays open
// and no message is sent.
void CGuideSettings::OnOK()
{
    Values values;
    if (!ReadValues(values))
        return;
    CConfiguration& configuration = m_Host.Configuration();
    // Rows without a choice keep what the configuration held; a distance step outside the list's
    // steps never reaches the guiding link.
    if (values.program >= kRowPhd && values.program <= kRowOwnDithering)
        configuration.m_GuideProgram = values.program + 1;
    if (values.autoDither >= 0)
        configuration.m_AutoDither = values.autoDither == 1 ? 1 : 0;
    // Without a valid choice the old step is pulled into range: a stored 0 becomes 1 and a stored
    // 9 becomes 5.
    configuration.m_DitherCommand =
        values.distance >= 1 && values.distance <= 5 ? values.distance : std::clamp(configuration.m_DitherCommand, 1, 5);
    if (values.autoCancel >= 0)
        configuration.m_AutoCancel = values.autoCancel == 1 ? 1 : 0;
    configuration.m_DitherTimeMax = values.timeout;
    // For other programs these entries of Values are only their zero presets; storing them would
    // wipe the PHD settings the user may return to.
    if (values.program == kRowPhd) {
        configuration.m_DitherTimeSettle = values.settleTime;
        configuration.m_DitherSettleDistance = values.stability;
        configuration.m_AutoCancelDistance = values.cancelDistance;
        configuration.m_PhdIpAddress = m_PhdAddressEdit.GetWindowText();
    }
    CSettingsForm::OnOK();
    // The receiver deletes this dialog while handling the message: nothing of it is touched after.
    ::SendMessageA(m_Host.NotifyWindow(), WM_ZAV_GUIDE_SETTINGS_CLOSED, 1, 0);
}

// Leaves the configuration untouched. As in OnOK, the send has to stay the last statement.
void CGuideSettings::OnCancel()
{
    CSettingsForm::OnCancel();
    ::SendMessageA(m_Host.NotifyWindow(), WM_ZAV_GUIDE_SETTINGS_CLOSED, 0, 0);
}

// The list's message carries the control id in wParam and the row index in lParam. It is answered
// here with 1 and does not reach the base class.
bool CGuideSettings::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_ZAV_DROPLIST_SELECT) {
        OnDropListSelect(static_cast<UINT>(wParam), static_cast<int>(lParam));
        result = 1;
        return true;
    }
    return CSettingsForm::OnMessage(message, wParam, lParam, result);
}
