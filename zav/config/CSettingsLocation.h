#pragma once
// The "Location" page of the settings dialog: the current observing site (name, latitude, longitude,
// time zone, daylight saving, hemisphere) and the configuration's five site slots, between which the
// user switches. Angles are typed as "dd mm ss.sss" text with the sign as a letter apart (N/S, E/W);
// the time zone always takes the sign of the longitude. The page works on its own copy of the slots,
// taken when it is built; the dialog's OK stores them.
#include "CLocation.h"
#include "CSettingsForm.h"

class CSettingsLocation : public CSettingsForm {
public:
    static constexpr UINT kTemplateId = 145;
    static constexpr int kSlotCount = 5;
    enum ControlId : UINT {
        DTSId = 30116, HemisphereId = 30117, LatitudeId = 30118, LatitudeNSId = 30119, LongitudeId = 30120,
        LongitudeEWId = 30121, TimeZoneId = 30122, SiteNameId = 30123, LocationId = 30127
    };

    CSettingsLocation(CSettingsHost& host, CRoundButtonLook* checkLook);

    // Copies the five slots and the selected one from the configuration, then builds the controls.
    void BuildControls();
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnOK() override {}
    void OnCancel() override {}

    // The signed angles in the fields: negative for the letter "S"/"s" and "W"/"w".
    double GetLatitude() const;
    double GetLongitude() const;
    // The time zone's sign follows the longitude (West negative; a longitude of 0 counts as East); only
    // the typed magnitude counts.
    static double SignTimeZone(double timeZone, double longitude);
    // "%.1f" of the magnitude, negated for the West; 0 is never negated.
    static CString FormatTimeZone(double magnitude, bool west);
    // Stores the fields into the selected slot (what a slot switch and the dialog's OK do).
    void StoreFieldsIntoSlot();
    // For the site-set flag: an edit reports its text modified by the user, or a typed field was
    // committed before a slot switch reloaded the fields.
    bool SiteFieldsEdited() const;

    void OnEditCommitted(CMyEdit* edit);
    void OnDropListSelect(UINT id, int index);

    CLocation m_Locations[kSlotCount];
    int m_SelectedLocation = 0;

    CDropButton m_HemisphereButton;
    CRoundButton2 m_DTSCheck;
    CDropButton m_LocationButton;
    CMyEdit m_SiteNameEdit;
    CMyEdit m_LatitudeEdit;
    CMyEdit m_LatitudeNSEdit;
    CMyEdit m_LongitudeEdit;
    CMyEdit m_LongitudeEWEdit;
    CMyEdit m_TimeZoneEdit;

private:
    void SwitchSlot(int index);
    void LoadFieldsFromSlot();
    void ResignTimeZone();
    int RowOfSlot(int slot) const;

    // A field was committed with a typed text: a later slot switch resets the edits' own flags.
    bool m_FieldsCommitted = false;
};
