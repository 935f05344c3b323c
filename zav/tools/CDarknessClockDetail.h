#pragma once
// The darkness calculator, "Deep Sky Darkness (DSD) Calculator": a small modeless window over the
// picture area, opened and closed by a click on the view's darkness clock (which owns it). It shows one
// chosen night's events, the Moon's lit fraction and age, and the deep-sky-darkness window over a bar
// of its own; the user steps from night to night, types a date (year/month/day), or searches forward
// for the first night with at least a given number of dark hours.
#include "CDarknessClock.h"
#include "CMyEdit.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"
#include "CToolTipDialog.h"

#include <cstdint>

class CDarknessClockDetail : public CToolTipDialog {
public:
    static constexpr UINT kTemplateId = 143;
    static constexpr int kWidth = 335;
    static constexpr int kHeight = 305;
    static constexpr BYTE kAlpha = 254;
    static constexpr int kSearchNights = 60;
    // Tooltip-text slots of the keys DSDDate and DSDFindValue.
    static constexpr int kDateToolTip = 167;
    static constexpr int kHoursToolTip = 168;
    enum ControlId : UINT {
        IdBar = 34501, IdPrev = 34502, IdDate = 34503, IdNext = 34504, IdClose = 34505, IdHours = 34506,
        IdFind = 34507
    };
    // The values in the order of their frames.
    enum Value {
        ValueNight, ValueSunSet, ValueNautDusk, ValueAstroDusk, ValueSunRise, ValueNautDawn, ValueAstroDawn,
        ValueMoonSet, ValueMoonRise, ValueIllumRange, ValueIllumNow, ValueAgeRange, ValueAgeNow, ValueDsdTime,
        ValueDsdStart, ValueDsdEnd, kValueCount
    };

    // `owner` is the view's bar that opens it; its host gives the site, the fonts and the tooltips.
    explicit CDarknessClockDetail(CDarknessClock& owner);
    ~CDarknessClockDetail() override;

    void OnPaint() override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;
    bool OnCommandId(UINT id) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // Builds the fonts, frames, embedded bar, buttons and fields, and fills the texts.
    void CreateControls();
    // Every value text from the embedded bar's night.
    void FormatDetails();
    // Repaints the frames through an off-screen bitmap and redraws the bar, the buttons and the fields.
    void Refresh();
    // The local midnight of a "year/month/day" text; the present time for a text without the two "/".
    // False, with nothing changed, for a year before 1900, a month outside 1..12, a day outside 1..31,
    // or a date that the local clock cannot convert.
    bool ParseDate(const CString& text, std::int64_t& t) const;

    void OnPrevNight();
    void OnNextNight();
    void OnDateEntered();
    void FindDarkNight();
    void OnClose() override;

    COLORREF m_BackColour;
    CBrush m_BackBrush;
    COLORREF m_TextColour;
    CRoundButtonLook m_Look;
    CFont m_TitleFont;     // 15, thin
    CFont m_TextFont;      // 13, thin
    CFont m_BigBoldFont;   // 17, bold
    CFont m_BoldFont;      // 13, bold
    CPanelFrame m_Title;
    CPanelFrame m_Labels[kValueCount];
    CPanelFrame m_Values[kValueCount];
    CPanelFrame m_SelectLabel;
    CPanelFrame m_FindLabel;
    CPanelFrame m_Separators[4];
    CDarknessClock m_Bar;
    CRoundButton2 m_PrevButton;
    CRoundButton2 m_NextButton;
    CRoundButton2 m_FindButton;
    CRoundButton2 m_CloseButton;
    CMyEdit m_DateEdit;
    CMyEdit m_HoursEdit;
    CDarknessClock& m_Owner;

private:
    // The night that begins on the local date of t: computed, laid out, shown, its date in the field.
    void ShowNight(std::int64_t t);
    // The date field's date (today when it is empty or has no date); false for a bad date.
    bool FieldDate(std::int64_t& t) const;
    // The local midnight of the calendar date `days` after that of t (one before for -1).
    std::int64_t StepDays(std::int64_t t, int days) const;
    void PaintFrames(CDC& dc);
    void PlaceFrame(CPanelFrame& frame, int style, const char* caption, CFont* font, const CRect& rect);
    void CreateButton(CRoundButton2& button, const char* caption, UINT id, const CRect& rect, int layoutFont);
    void CreateEdit(CMyEdit& edit, UINT id, const CRect& rect, int kind, int toolTipSlot);
};
