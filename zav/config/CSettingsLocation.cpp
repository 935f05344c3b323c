/*
 * Lets the user edit the current site and move between stored site slots. BuildControls copies the
 * slots from the configuration but fills the fields from the settings. OnMessage drives the rest:
 * a committed edit can rewrite its own text, the direction letter and the time zone, and a slot
 * choice stores the fields before it loads the new ones. m_SelectedLocation names the slot the
 * fields belong to, so it changes between those two steps. Signs live apart from the angles, in
 * the letter edits, and GetLatitude and GetLongitude join them again.
 */
#include "CSettingsLocation.h"

#include "CAppSettings.h"
#include "CConfiguration.h"
#include "CSettingsHost.h"
#include "Sexagesimal.h"
#include "ZavMessages.h"

#include <cmath>
#include <cstdlib>

namespace {

enum TipSlot { kTipHemisphere = 73, kTipGeoLat = 157, kTipGeoLong = 158 };

// Exactly the one letter, in either case.
bool IsLetter(const CString& text, char upper)
{
    // Needs a capital in upper: 'S' - 'A' + 'a' is 's'. An empty or longer text is no match.
    return text.GetLength() == 1 && (text[0] == upper || text[0] == upper - 'A' + 'a');
}

}  // namespace

// BuildControls copies the configuration's slots by kSlotCount; this stops the build if
// LOCATION_COUNT is changed alone.
static_assert(CSettingsLocation::kSlotCount == LOCATION_COUNT);

CSettingsLocation::CSettingsLocation(CSettingsHost& host, CRoundButtonLook* checkLook)
    : CSettingsForm(kTemplateId, true, host, checkLook)
{
}

void CSettingsLocation::BuildControls()
{
    const CConfiguration& configuration = m_Host.Configuration();
    const CAppSettings& settings = m_Host.Settings();
    for (int slot = 0; slot < kSlotCount; ++slot)
        m_Locations[slot] = configuration.m_Locations[slot];
    // A damaged file can hold any index: such an index never reaches a slot.
    m_SelectedLocation = configuration.m_SelectedLocation;
    if (m_SelectedLocation < 0 || m_SelectedLocation >= kSlotCount)
        m_SelectedLocation = 0;
    CreateFonts();

    CreateDrop(m_HemisphereButton, HemisphereId, CRect(10, 10, 295, 34), "Hemisphere : Northern", 295, 285);
    AddRows(m_HemisphereButton, "Hemisphere", {{"Northern", 0}, {"Southern", 1}});
    SelectData(m_HemisphereButton, settings.m_Hemisphere, "Hemisphere : ");
    AddDropTip(m_HemisphereButton, kTipHemisphere);

    AddLabel("DTS in effect (Daylight Time Saving)", CRect(10, 44, 263, 60));
    CreateCheck(m_DTSCheck, DTSId, CRect(274, 40, 296, 62), settings.m_DTS != 0);

    CreateDrop(m_LocationButton, LocationId, CRect(10, 75, 295, 99),
               CString("Location : ") + m_Locations[m_SelectedLocation].m_SiteName, 295, 285);
    // The heading carries -1: it is no slot.
    AddRows(m_LocationButton, "Locations", {}, -1);
    // The heading takes row 0, so slot 2 sits in row 3; the row's data holds the slot number.
    for (int slot = 0; slot < kSlotCount; ++slot)
        AddRow(m_LocationButton, m_Locations[slot].m_SiteName, slot);
    SelectData(m_LocationButton, m_SelectedLocation, "Location : ");

    AddLabel("Site Name:", CRect(10, 109, 80, 125));
    CreateEdit(m_SiteNameEdit, SiteNameId, CRect(90, 106, 295, 123), 6, 255, settings.m_SiteName, true);
    AddLabel("Lat (dd mm ss.sss):", CRect(10, 132, 150, 148));
    // The edit shows the magnitude and the letter beside it the sign: -33.5 becomes 33 degrees 30
    // minutes with "S". A latitude of 0 gets "N".
    CreateEdit(m_LatitudeEdit, LatitudeId, CRect(160, 129, 270, 145), 12, 14,
               FormatSexagesimal(std::fabs(settings.m_Latitude)), true);
    AddTip(m_LatitudeEdit, kTipGeoLat);
    // The final false: a new letter here alters no other field. The E/W edit passes true, because
    // its letter decides the time zone's sign.
    CreateEdit(m_LatitudeNSEdit, LatitudeNSId, CRect(275, 129, 295, 145), 13, 1,
               settings.m_Latitude < 0 ? "S" : "N", false);
    AddLabel("Long (dd mm ss.sss):", CRect(10, 155, 150, 171));
    CreateEdit(m_LongitudeEdit, LongitudeId, CRect(160, 152, 270, 168), 12, 14,
               FormatSexagesimal(std::fabs(settings.m_Longitude)), true);
    AddTip(m_LongitudeEdit, kTipGeoLong);
    CreateEdit(m_LongitudeEWEdit, LongitudeEWId, CRect(275, 152, 295, 168), 14, 1,
               settings.m_Longitude < 0 ? "W" : "E", true);
    AddLabel("TimeZone:", CRect(10, 178, 150, 194));
    CString timeZone;
    timeZone.Format("%.1f", settings.m_TimeZone);
    CreateEdit(m_TimeZoneEdit, TimeZoneId, CRect(160, 175, 200, 191), 15, 4, timeZone, true);
}

double CSettingsLocation::GetLatitude() const
{
    const double value = ParseSexagesimal(m_LatitudeEdit.GetWindowText());
    // Only a lone S or s flips the sign; an empty or other text counts as North.
    return IsLetter(m_LatitudeNSEdit.GetWindowText(), 'S') ? -value : value;
}

double CSettingsLocation::GetLongitude() const
{
    const double value = ParseSexagesimal(m_LongitudeEdit.GetWindowText());
    return IsLetter(m_LongitudeEWEdit.GetWindowText(), 'W') ? -value : value;
}

double CSettingsLocation::SignTimeZone(double timeZone, double longitude)
{
    // A zone of 5 at longitude -74 gives -5, and -5 at longitude 10 gives 5. A zone of 0 meets
    // neither test and stays 0.
    if (timeZone > 0 && longitude < 0)
        return -timeZone;
    if (timeZone < 0 && longitude >= 0)
        return -timeZone;
    return timeZone;
}

CString CSettingsLocation::FormatTimeZone(double magnitude, bool west)
{
    CString text;
    // Negating 0.0 would give a negative zero, which prints as "-0.0".
    text.Format("%.1f", west && magnitude != 0.0 ? -magnitude : magnitude);
    return text;
}

void CSettingsLocation::ResignTimeZone()
{
    // The typed sign is dropped and the E/W letter supplies the new one: "-3" with "E" becomes
    // "3.0". Text that is no number counts as 0.
    const double magnitude = std::fabs(atof(m_TimeZoneEdit.GetWindowText()));
    CString letter = m_LongitudeEWEdit.GetWindowText();
    letter.MakeLower();
    m_TimeZoneEdit.SetWindowText(FormatTimeZone(magnitude, letter == "w"));
}

void CSettingsLocation::OnEditCommitted(CMyEdit* edit)
{
    // Edits are told apart by address. The flag is not cleared again, so it outlasts a slot switch
    // that replaces the edited texts.
    if (edit == &m_SiteNameEdit || edit == &m_LatitudeEdit || edit == &m_LongitudeEdit || edit == &m_LongitudeEWEdit ||
        edit == &m_TimeZoneEdit)
        m_FieldsCommitted = true;
    int positive = 1;
    if (edit == &m_LongitudeEdit) {
        const CString text = NormalizeSexagesimal(m_LongitudeEdit.GetWindowText(), &positive);
        // ResignTimeZone reads this letter, so it is rewritten from the reported sign first.
        m_LongitudeEWEdit.SetWindowText(positive ? "E" : "W");
        ResignTimeZone();
        m_LongitudeEdit.SetWindowText(text);
    } else if (edit == &m_LatitudeEdit) {
        const CString text = NormalizeSexagesimal(m_LatitudeEdit.GetWindowText(), &positive);
        m_LatitudeNSEdit.SetWindowText(positive ? "N" : "S");
        m_LatitudeEdit.SetWindowText(text);
    } else if (edit == &m_LongitudeEWEdit || edit == &m_TimeZoneEdit) {
        ResignTimeZone();
    }
}

bool CSettingsLocation::SiteFieldsEdited() const
{
    for (const CMyEdit* edit :
         {&m_LatitudeEdit, &m_LatitudeNSEdit, &m_LongitudeEdit, &m_LongitudeEWEdit, &m_TimeZoneEdit, &m_SiteNameEdit})
        if (edit->GetSafeHwnd() && edit->GetModify())
            return true;
    return m_FieldsCommitted;
}

void CSettingsLocation::StoreFieldsIntoSlot()
{
    CLocation& slot = m_Locations[m_SelectedLocation];
    slot.m_Latitude = GetLatitude();
    slot.m_Longitude = GetLongitude();
    // Needs the longitude stored just above: "5" with longitude -74 is stored as -5.
    slot.m_TimeZone = SignTimeZone(atof(TrimmedText(m_TimeZoneEdit)), slot.m_Longitude);
    slot.m_SiteName = TrimmedText(m_SiteNameEdit);
}

// Gives -1 when there is no list or no row carries the slot.
int CSettingsLocation::RowOfSlot(int slot) const
{
    CDropList* list = m_LocationButton.GetList();
    if (!list)
        return -1;
    for (int row = 0; row < list->GetCount(); ++row)
        if (!list->IsHeader(row) && static_cast<int>(static_cast<INT_PTR>(list->GetItemData(row))) == slot)
            return row;
    return -1;
}

void CSettingsLocation::SwitchSlot(int index)
{
    CDropList* list = m_LocationButton.GetList();
    if (!list)
        return;
    // The index is a row, turned into a slot through the row's data: row 3 gives slot 2. A heading
    // or an index outside the list gives -1.
    const int slot = index >= 0 && index < list->GetCount() && !list->IsHeader(index)
                         ? static_cast<int>(static_cast<INT_PTR>(list->GetItemData(index)))
                         : -1;
    if (slot < 0 || slot >= kSlotCount) {
        // The "Locations" heading is no slot: the current slot stays chosen.
        list->SetCurSel(RowOfSlot(m_SelectedLocation));
        list->m_Choice = list->GetCurSel();
        return;
    }
    // Must run while m_SelectedLocation still names the old slot, or the old site's fields would
    // overwrite the new slot.
    StoreFieldsIntoSlot();
    const int oldRow = RowOfSlot(m_SelectedLocation);
    // The site may have been renamed in its field. The row gets the new name before ShowChoice
    // reads it, which matters when the slot chosen is the current one.
    list->SetItemText(oldRow, m_Locations[m_SelectedLocation].m_SiteName);
    ShowChoice(m_LocationButton, index, "Location : ");
    m_SelectedLocation = slot;
    LoadFieldsFromSlot();
}

// Replaces the texts with those of the slot in m_SelectedLocation. The hemisphere and the daylight
// saving switch take no part in a slot switch and stay as they are.
void CSettingsLocation::LoadFieldsFromSlot()
{
    const CLocation& slot = m_Locations[m_SelectedLocation];
    m_SiteNameEdit.SetWindowText(slot.m_SiteName);
    m_LatitudeEdit.SetWindowText(FormatSexagesimal(std::fabs(slot.m_Latitude)));
    m_LatitudeNSEdit.SetWindowText(slot.m_Latitude < 0 ? "S" : "N");
    m_LongitudeEdit.SetWindowText(FormatSexagesimal(std::fabs(slot.m_Longitude)));
    m_LongitudeEWEdit.SetWindowText(slot.m_Longitude < 0 ? "W" : "E");
    CString timeZone;
    timeZone.Format("%.1f", slot.m_TimeZone);
    m_TimeZoneEdit.SetWindowText(timeZone);
}

void CSettingsLocation::OnDropListSelect(UINT id, int index)
{
    // A hemisphere choice changes the row and caption alone; a location choice also moves the
    // fields in and out of the slots.
    if (id == HemisphereId)
        ShowChoice(m_HemisphereButton, index, "Hemisphere : ");
    else if (id == LocationId)
        SwitchSlot(index);
}

bool CSettingsLocation::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_ZAV_EDIT_COMMITTED:
        // wParam carries the edit's address, which OnEditCommitted compares with the members and
        // does not follow.
        OnEditCommitted(reinterpret_cast<CMyEdit*>(wParam));
        result = 1;
        return true;
    case WM_ZAV_DROPLIST_SELECT:
        OnDropListSelect(static_cast<UINT>(wParam), static_cast<int>(lParam));
        result = 1;
        return true;
    default:
        return CSettingsForm::OnMessage(message, wParam, lParam, result);
    }
}
