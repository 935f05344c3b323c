/*
 * Shows one night's events as painted text frames around an embedded darkness clock bar, with
 * fields and buttons to choose another night. The bar's night object holds the computed events;
 * FormatDetails turns them into captions and PaintFrames draws those, either on a paint request or
 * through Refresh. The date field carries the selection between commands: the stepping and search
 * commands read their start from it, and ShowNight writes the resulting night back. CreateControls
 * has to run once the window exists and before any night is shown. On closing, the window is
 * destroyed at once, while the object waits for its owner to delete it.
 */
#include "CDarknessClockDetail.h"

#include "CSeams.h"
#include "CSkinHandlers.h"
#include "CSkinMessage.h"
#include "CUiHost.h"
#include "Ephemeris.h"
#include "ZavMessages.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <initializer_list>

namespace {

// Rows and columns of the 335 x 305 window.
constexpr int kLeftLabel = 10, kLeftValue = 92, kRightLabel = 180, kRightValue = 272, kRight = 325;
constexpr int kRowHeight = 17;
constexpr int kNightRow = 22;
constexpr int kBarTop = 42, kBarBottom = 70;
constexpr int kTwilightRows = 80;
constexpr int kMoonRows = 139;
constexpr int kDsdTimeRow = 198, kDsdRangeRow = 219;
constexpr int kSelectRow = 248, kFindRow = 276;
// The tops follow from the rows above them: three rows of 17 from 80 end at 131, three from 139
// end at 190, and the DSD range row at 219 ends at 236, just above 238. Moving a row or changing
// the row height means moving these too.
constexpr int kSeparatorTops[4] = {72, 131, 190, 238};

// Reads the palette of the current host at the moment of the call. The constructor keeps copies of
// the two entries it needs, so painting doesn't come back here.
COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

// A positive height asks GDI for a cell height, not a character height. Weight 1 requests the
// lightest face available, where 0 would mean the default weight.
void CreateVerdana(CFont& font, int height, int weight)
{
    font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
}

CString ClockTime(double dayFraction)
{
    return CString(Ephemeris::FormatClockTime(dayFraction).c_str());
}

// Formats a moment in the clock's local time with strftime. The weekday is derived because %a
// prints whatever tm_wday holds, and tm_wday counts from Sunday as 0. For 2000/01/01 the day
// number is 2451545, and 2451546 % 7 is 6, Saturday.
CString LocalText(const CLocalTimeConverter& clock, std::int64_t t, const char* format)
{
    std::tm local{};
    if (!clock.ToLocal(t, local))
        local = std::tm{};
    // The weekday from the date itself, whatever the converter filled in (day number 0 was a Monday).
    local.tm_wday = (Ephemeris::JulianDayNumber(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                                                Ephemeris::Gregorian) + 1) % 7;
    char text[64] = {};
    std::strftime(text, sizeof text, format, &local);
    return CString(text);
}

}  // namespace

// The initialisers run in the order in which the header declares the members: m_BackColour has to
// stay ahead of m_BackBrush, which is made from it, and m_Bar reads the parameter because m_Owner
// is bound after it. The owner is kept by reference and must outlive this object.
CDarknessClockDetail::CDarknessClockDetail(CDarknessClock& owner)
    : CToolTipDialog(kTemplateId, &owner),
      m_BackColour(Word(2)),
      m_BackBrush(m_BackColour),
      m_TextColour(Word(3)),
      m_Bar(owner.m_Site, &owner.LocalClock()),
      m_Owner(owner)
{
    // The program has no resource for template 143: an empty borderless popup of the same shape.
    CDialogTemplate shape;
    shape.style = WS_POPUP | DS_SETFONT;
    // Template sizes are in dialog units, not pixels, and the division drops the half: 335 gives
    // 167 and 305 gives 152. CreateControls measures the real client area rather than relying on
    // these figures.
    shape.cx = kWidth / 2;
    shape.cy = kHeight / 2;
    SetTemplate(shape);
    SetBackgroundColor(m_BackColour);
    // Set here so that the bar already has it when CreateControls creates its window.
    m_Bar.m_Embedded = 1;
}

CDarknessClockDetail::~CDarknessClockDetail()
{
    // The window goes while the fonts, frames and child controls it uses still exist, since
    // members are destroyed only after this body. After OnClose there may be no window left to
    // destroy.
    if (m_hWnd)
        DestroyWindow();
}

// A frame is no window: it only records what to draw and where, and appears when PaintFrames
// reaches it. The font is kept as a pointer, so it must be a font that lives as long as the frame,
// such as the dialog's own members.
void CDarknessClockDetail::PlaceFrame(CPanelFrame& frame, int style, const char* caption, CFont* font,
                                      const CRect& rect)
{
    frame.m_Style = style;
    frame.m_Caption = caption;
    frame.m_pFont = font;
    frame.m_Left = rect.left;
    frame.m_Top = rect.top;
    frame.m_Right = rect.right;
    frame.m_Bottom = rect.bottom;
}

// The buttons share the one m_Look by address, so a change to it concerns them all. The layout
// font is optional: without a host, or without a font at that index, the button keeps the font it
// was created with.
void CDarknessClockDetail::CreateButton(CRoundButton2& button, const char* caption, UINT id, const CRect& rect,
                                        int layoutFont)
{
    button.Create(caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, this, id);
    button.SetLook(&m_Look);
    CDarknessClockHost* host = m_Owner.m_pView;
    if (CUiFont* font = host ? host->LayoutFont(layoutFont) : nullptr)
        button.SetButtonFont(&font->m_LogFont);
}

// The input kind and the owner are in place before the window is created, so that nothing the
// field does during creation finds them unset. The owner is this dialog, whose OnMessage handles
// the field's notifications. Without a host the field works but has no tooltip.
void CDarknessClockDetail::CreateEdit(CMyEdit& edit, UINT id, const CRect& rect, int kind, int toolTipSlot)
{
    edit.m_InputKind = kind;
    edit.m_pOwner = this;
    edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rect, this, id);
    edit.SetFont(m_TextFont);
    if (CDarknessClockHost* host = m_Owner.m_pView)
        m_ToolTip.AddTool(&edit, host->ToolTipText(toolTipSlot));
}

// Needs an existing window, because the title frame and the bar are sized from its client area and
// the controls become its children. The captions given to the value frames are placeholders: the
// final FormatDetails replaces them all with the night the bar already holds.
void CDarknessClockDetail::CreateControls()
{
    CRect client;
    GetClientRect(&client);
    CreateVerdana(m_TitleFont, 15, 1);
    CreateVerdana(m_TextFont, 13, 1);
    CreateVerdana(m_BigBoldFont, 17, FW_BOLD);
    CreateVerdana(m_BoldFont, 13, FW_BOLD);
    PlaceFrame(m_Title, 4, "Deep Sky Darkness (DSD) Calculator", &m_TitleFont,
               CRect(1, 1, client.right - 2, client.bottom - 2));

    // The buttons stand on the dialog's own background.
    m_Look.SetBackground(m_BackColour);

    PlaceFrame(m_Labels[ValueNight], 0, "The night:", &m_TextFont,
               CRect(kLeftLabel, kNightRow, kLeftValue, kNightRow + kRowHeight));
    PlaceFrame(m_Values[ValueNight], 0, "", &m_BoldFont, CRect(kLeftValue, kNightRow, kRight, kNightRow + kRowHeight));
    m_Bar.Create("", WS_CHILD | WS_VISIBLE, CRect(10, kBarTop, client.right - 10, kBarBottom), this, IdBar);
    // Laying out the events comes after the bar's window is created; ShowNight likewise does it
    // only when that window exists.
    m_Bar.LayoutEvents();

    struct Pair {
        Value value;
        const char* label;
        int row;
        bool right;
        const char* placeholder;
    };
    // One entry for each label and value pair of the two-column part. The night and the DSD time
    // are placed separately because their values run across the full width and use other fonts.
    static const Pair kPairs[] = {
        {ValueSunSet, "Sun Set:", kTwilightRows, false, "22:00"},
        {ValueNautDusk, "Naut Tw End:", kTwilightRows + kRowHeight, false, "22:00"},
        {ValueAstroDusk, "Astro Tw End:", kTwilightRows + 2 * kRowHeight, false, "22:00"},
        {ValueSunRise, "Sun Rise:", kTwilightRows, true, "22:00"},
        {ValueNautDawn, "Naut Tw Start:", kTwilightRows + kRowHeight, true, "22:00"},
        {ValueAstroDawn, "Astro Tw Start:", kTwilightRows + 2 * kRowHeight, true, "22:00"},
        {ValueMoonSet, "Moon Set:", kMoonRows, false, "22:00"},
        {ValueMoonRise, "Moon Rise:", kMoonRows, true, "22:00"},
        {ValueIllumRange, "Illu Range:", kMoonRows + kRowHeight, false, "99.9% - 99.9%"},
        {ValueIllumNow, "Current Illu:", kMoonRows + kRowHeight, true, "99.9%"},
        {ValueAgeRange, "Age Range:", kMoonRows + 2 * kRowHeight, false, "99.9 - 99.9"},
        {ValueAgeNow, "Current Age:", kMoonRows + 2 * kRowHeight, true, "99.9"},
        {ValueDsdStart, "DSD Start:", kDsdRangeRow, false, "22:00"},
        {ValueDsdEnd, "DSD End:", kDsdRangeRow, true, "22:00"},
    };
    // Each pair takes the left or right half of its row. Moon Set has its label from 10 to 92 and
    // its value from 92 to 176, four pixels short of the right half; Moon Rise has 180 to 272 and
    // 272 to 325. The arrays are indexed by the Value enum, so the table's own order doesn't
    // matter.
    for (const Pair& pair : kPairs) {
        int label = pair.right ? kRightLabel : kLeftLabel;
        int value = pair.right ? kRightValue : kLeftValue;
        int end = pair.right ? kRight : kRightLabel - 4;
        PlaceFrame(m_Labels[pair.value], 0, pair.label, &m_TextFont, CRect(label, pair.row, value, pair.row + kRowHeight));
        PlaceFrame(m_Values[pair.value], 0, pair.placeholder, &m_TextFont, CRect(value, pair.row, end, pair.row + kRowHeight));
    }
    PlaceFrame(m_Labels[ValueDsdTime], 0, "DSD Time:", &m_BigBoldFont,
               CRect(kLeftLabel, kDsdTimeRow, kLeftValue + 20, kDsdTimeRow + 20));
    PlaceFrame(m_Values[ValueDsdTime], 0, "", &m_BigBoldFont, CRect(kLeftValue + 20, kDsdTimeRow, kRight, kDsdTimeRow + 20));
    for (int i = 0; i < 4; ++i)
        PlaceFrame(m_Separators[i], 11, "", &m_TextFont, CRect(10, kSeparatorTops[i], client.right - 10, kSeparatorTops[i] + 6));

    PlaceFrame(m_SelectLabel, 0, "Select night:", &m_TitleFont, CRect(kLeftLabel, kSelectRow + 3, 105, kSelectRow + 21));
    CreateButton(m_PrevButton, "Prev", IdPrev, CRect(105, kSelectRow, 155, kSelectRow + 24), 11);
    CreateEdit(m_DateEdit, IdDate, CRect(160, kSelectRow + 1, 260, kSelectRow + 23), -1, kDateToolTip);
    CreateButton(m_NextButton, "Next", IdNext, CRect(265, kSelectRow, 315, kSelectRow + 24), 11);
    PlaceFrame(m_FindLabel, 0, "Find DSD (in hours):", &m_TitleFont, CRect(kLeftLabel, kFindRow + 3, 160, kFindRow + 21));
    CreateEdit(m_HoursEdit, IdHours, CRect(160, kFindRow + 1, 210, kFindRow + 23), 7, kHoursToolTip);
    CreateButton(m_FindButton, "Find", IdFind, CRect(215, kFindRow, 265, kFindRow + 24), 11);
    // The close button sits over the title frame's top right corner.
    CreateButton(m_CloseButton, "X", IdClose,
                 CRect(m_Title.m_Right - 19, m_Title.m_Top - 2, m_Title.m_Right + 3, m_Title.m_Top + 20), 19);

    FormatDetails();
}

// Changes captions only and draws nothing, so a caller with a visible window has to follow it with
// Refresh, as ShowNight does. The two days are moments that go through the local clock, while the
// event times are fractions of a day and are formatted directly.
void CDarknessClockDetail::FormatDetails()
{
    const CNightEvents& night = m_Bar.m_Night;
    const CLocalTimeConverter& clock = m_Bar.LocalClock();
    CString& nightText = m_Values[ValueNight].m_Caption;
    // The casts are needed because Format takes variable arguments, which can't convert a CString
    // object by themselves. The temporaries live until the whole call is finished. Days of 9 and
    // 10 March 2024 read "2024/03/09 - 2024/03/10 (Sat/Sun)".
    nightText.Format("%s - %s (%s/%s)", static_cast<const char*>(LocalText(clock, night.m_FirstDay, "%Y/%m/%d")),
                     static_cast<const char*>(LocalText(clock, night.m_SecondDay, "%Y/%m/%d")),
                     static_cast<const char*>(LocalText(clock, night.m_FirstDay, "%a")),
                     static_cast<const char*>(LocalText(clock, night.m_SecondDay, "%a")));
    m_Values[ValueSunSet].m_Caption = ClockTime(night.m_SunSet);
    m_Values[ValueNautDusk].m_Caption = ClockTime(night.m_NautDusk);
    m_Values[ValueAstroDusk].m_Caption = ClockTime(night.m_AstroDusk);
    m_Values[ValueSunRise].m_Caption = ClockTime(night.m_SunRise);
    m_Values[ValueNautDawn].m_Caption = ClockTime(night.m_NautDawn);
    m_Values[ValueAstroDawn].m_Caption = ClockTime(night.m_AstroDawn);
    m_Values[ValueMoonSet].m_Caption = ClockTime(night.m_MoonSet);
    m_Values[ValueMoonRise].m_Caption = ClockTime(night.m_MoonRise);
    // The lit fractions run from 0 to 1 and are scaled for display: 0.475 reads "47.5%".
    m_Values[ValueIllumRange].m_Caption.Format("%.1f%% - %.1f%%", night.m_IllumAtMoonRise * 100.0,
                                               night.m_IllumAtMoonSet * 100.0);
    m_Values[ValueIllumNow].m_Caption.Format("%.1f%%", night.m_IllumNow * 100.0);
    m_Values[ValueAgeRange].m_Caption.Format("%.1f - %.1f", night.m_AgeAtMoonRise, night.m_AgeAtMoonSet);
    m_Values[ValueAgeNow].m_Caption.Format("%.1f", night.m_AgeNow);
    int hours = static_cast<int>(night.m_DsdHours);
    // Rounding down keeps the minutes below 60. For 3.75 hours the result is 3h 45min, and 5.995
    // hours gives 5h 59min rather than 5h 60min.
    int minutes = static_cast<int>(std::floor((night.m_DsdHours - hours) * 60.0));
    m_Values[ValueDsdTime].m_Caption.Format("%dh %dmin", hours, minutes);
    // Without dark hours the start and end have no meaning, so both read N/A while the DSD time
    // reads "0h 0min".
    bool window = night.m_DsdHours > 0.0;
    m_Values[ValueDsdStart].m_Caption = window ? ClockTime(night.m_DsdStart) : CString("N/A");
    m_Values[ValueDsdEnd].m_Caption = window ? ClockTime(night.m_DsdEnd) : CString("N/A");
}

// Draws on whatever device context it is given, so that OnPaint can use the window and Refresh a
// bitmap. The colours and brush are set on each call because a fresh context has none of them. The
// title frame spans nearly the whole client area and therefore comes first, with the texts on top
// of it.
void CDarknessClockDetail::PaintFrames(CDC& dc)
{
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackColour);
    dc.SetTextColor(m_TextColour);
    auto brush = dc.Select(m_BackBrush);
    m_Title.Paint(&dc, nullptr);
    for (int i = 0; i < kValueCount; ++i) {
        m_Labels[i].Paint(&dc, nullptr);
        m_Values[i].Paint(&dc, nullptr);
    }
    for (CPanelFrame& separator : m_Separators)
        separator.Paint(&dc, nullptr);
    m_SelectLabel.Paint(&dc, nullptr);
    m_FindLabel.Paint(&dc, nullptr);
}

void CDarknessClockDetail::OnPaint()
{
    CPaintDC dc(this);
    PaintFrames(dc);
}

// Draws straight away instead of waiting for a paint message. It does nothing before the window
// exists.
void CDarknessClockDetail::Refresh()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    {
        CClientDC screen(this);
        CDC memory;
        memory.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(screen, client.Width(), client.Height());
        auto selected = memory.Select(bitmap);
        // The bitmap starts as a copy of what is on screen. A new bitmap has undefined content,
        // and any spot the frames leave untouched would otherwise be copied back as garbage.
        memory.BitBlt(0, 0, client.Width(), client.Height(), &screen, 0, 0, SRCCOPY);
        // Values are blanked by their frames before their text is drawn.
        PaintFrames(memory);
        screen.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    }
    // The copy back covers the full client area, so the child windows are redrawn after it.
    // RDW_UPDATENOW paints them before the call returns, which lets FindDarkNight show each night
    // while its loop is still running.
    const UINT redraw = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
    for (CWnd* window : std::initializer_list<CWnd*>{&m_Bar, &m_PrevButton, &m_NextButton, &m_FindButton,
                                                      &m_CloseButton, &m_DateEdit, &m_HoursEdit})
        if (window->m_hWnd)
            window->RedrawWindow(nullptr, nullptr, redraw);
    // RedrawWindow without RDW_FRAME leaves the non-client area alone, so the fields' borders are
    // painted by a direct call.
    for (CMyEdit* edit : {&m_DateEdit, &m_HoursEdit})
        if (edit->m_hWnd)
            edit->OnNcPaint();
}

BOOL CDarknessClockDetail::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}

// The skin's brush takes precedence; a null from it hands the control to the base class.
HBRUSH CDarknessClockDetail::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor)
{
    if (HBRUSH brush = CSkinHandlers::OnCtlColor(dc, ctlColor))
        return brush;
    return CToolTipDialog::OnCtlColor(dc, control, ctlColor);
}

bool CDarknessClockDetail::OnCommandId(UINT id)
{
    switch (id) {
    case IdPrev:
        OnPrevNight();
        return true;
    case IdNext:
        OnNextNight();
        return true;
    case IdFind:
        FindDarkNight();
        return true;
    case IdClose:
    case IDCANCEL:   // Escape
        OnClose();
        return true;
    // Reporting Enter as handled keeps it from the base class, whose own treatment of IDOK is not
    // wanted here.
    case IDOK:       // Enter: the field that has it tells us itself
        return true;
    default:
        return CToolTipDialog::OnCommandId(id);
    }
}

// Enter in the date field shows that date at once. The other field notifications are consumed
// without effect: Enter in the hours field doesn't start a search, and an edited date counts when
// Enter, Prev, Next or Find reads the field. For the Enter message, wParam carries the address of
// the sending field.
bool CDarknessClockDetail::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_ZAV_EDIT_ENTER && reinterpret_cast<CMyEdit*>(wParam) == &m_DateEdit) {
        OnDateEntered();
        result = 0;
        return true;
    }
    if (message == WM_ZAV_EDIT_COMMITTED || message == WM_ZAV_EDIT_UPDOWN || message == WM_ZAV_EDIT_ENTER) {
        result = 0;
        return true;
    }
    return CToolTipDialog::OnMessage(message, wParam, lParam, result);
}

bool CDarknessClockDetail::ParseDate(const CString& text, std::int64_t& t) const
{
    // The first slash must have something before it, so "/3/9" counts as a text without a date. In
    // "2024/3/9" the slashes are at 4 and 6, which yields "2024", "3" and "9".
    int first = text.Find('/');
    int second = first > 0 ? text.Find('/', first + 1) : -1;
    if (first <= 0 || second < 0) {
        t = m_Bar.Now();
        return true;
    }
    // atoi returns 0 for a part without digits, so an empty month as in "2024//9" fails the range
    // check below.
    int year = std::atoi(text.Left(first));
    int month = std::atoi(text.Mid(first + 1, second - first - 1));
    int day = std::atoi(text.Mid(second + 1));
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    // A negative tm_isdst is the standard way to say that it isn't known whether daylight saving
    // applies on that date.
    local.tm_isdst = -1;
    // The result goes through a local variable so that t keeps its value when the conversion
    // reports failure with -1.
    std::int64_t midnight = m_Bar.LocalClock().FromLocal(local);
    if (midnight == -1)
        return false;
    t = midnight;
    return true;
}

// A field that hasn't been created reads as empty text, which ParseDate turns into the present
// time.
bool CDarknessClockDetail::FieldDate(std::int64_t& t) const
{
    return ParseDate(m_DateEdit.m_hWnd ? m_DateEdit.GetWindowText() : CString(), t);
}

std::int64_t CDarknessClockDetail::StepDays(std::int64_t t, int days) const
{
    // By calendar dates, not by 24 hours: a day of 23 or 25 hours (daylight saving) still moves
    // exactly one date.
    std::tm local{};
    if (!m_Bar.LocalClock().ToLocal(t, local))
        return t;
    // Counting in day numbers takes care of month and year ends. From 2024/03/01, number 2460371,
    // one day back is 2460370, which converts to 2024/02/29.
    int dayNumber = Ephemeris::JulianDayNumber(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                                               Ephemeris::Gregorian) + days;
    int day, month, year;
    Ephemeris::DayNumberToDate(dayNumber, day, month, year);
    std::tm target{};
    target.tm_year = year - 1900;
    target.tm_mon = month - 1;
    target.tm_mday = day;
    target.tm_isdst = -1;
    std::int64_t stepped = m_Bar.LocalClock().FromLocal(target);
    // A conversion that fails, here or at the start, returns t itself, so the selection stays on
    // its date.
    return stepped == -1 ? t : stepped;
}

// The common end of each selection. The order matters: the events are computed first, then the bar
// and the captions take them over, and the drawing comes last. If the computation reports failure,
// the captions, the date field and the picture stay as they are.
void CDarknessClockDetail::ShowNight(std::int64_t t)
{
    if (!m_Bar.m_Night.ComputeNightEvents(t, false, false))
        return;
    if (m_Bar.m_hWnd)
        m_Bar.LayoutEvents();
    FormatDetails();
    std::tm first{};
    m_Bar.LocalClock().ToLocal(m_Bar.m_Night.m_FirstDay, first);
    CString date;
    // This text is what the next Prev, Next or Find starts from, so its order and separators have
    // to match what ParseDate reads.
    date.Format("%04d/%02d/%02d", first.tm_year + 1900, first.tm_mon + 1, first.tm_mday);
    if (m_DateEdit.m_hWnd)
        m_DateEdit.SetWindowText(date);
    Refresh();
}

void CDarknessClockDetail::OnDateEntered()
{
    std::int64_t t = 0;
    if (FieldDate(t))
        ShowNight(t);
}

// Steps from the date in the field, not from the night on display, so a date typed without Enter
// is respected. A bad date leaves everything unchanged.
void CDarknessClockDetail::OnPrevNight()
{
    std::int64_t t = 0;
    if (FieldDate(t))
        ShowNight(StepDays(t, -1));
}

void CDarknessClockDetail::OnNextNight()
{
    std::int64_t t = 0;
    if (FieldDate(t))
        ShowNight(StepDays(t, 1));
}

// Searches forward from the night in the date field, moving the display along with the search.
void CDarknessClockDetail::FindDarkNight()
{
    std::int64_t t = 0;
    if (!FieldDate(t))
        return;
    // Brings the bar's night in line with the field first, because the comparison with the
    // selected night below reads it.
    ShowNight(t);

    float hours = static_cast<float>(std::atof(m_HoursEdit.GetWindowText()));
    if (hours < 0.0f)
        hours = 0.0f;
    CString text;
    // The field is rewritten with one decimal: 2.26 becomes "2.3", and 2.3 is then searched for.
    // An entry of 0.04 becomes "0.0" and is refused as not positive.
    text.Format("%.1f", hours);
    m_HoursEdit.SetWindowText(text);
    // The request is compared as its one-decimal text reads.
    hours = static_cast<float>(std::atof(text));
    if (hours <= 0.001f) {
        SkinMessageBox("Error", "Enter a valid positive value.", 0);
        m_HoursEdit.SetFocus();
        return;
    }
    if (hours <= m_Bar.m_Night.m_DsdHours) {
        SkinMessageBox("Result", "The requested DSD is smaller than the DSD for the currently selected night.", 0);
        return;
    }
    // Each pass moves the date field on by one night, and the next pass starts from there. On
    // success the loop simply returns, with the night found already on display. Otherwise the
    // field stands at the last night tried, so pressing Find again carries on from it.
    for (int night = 0; night < kSearchNights; ++night) {
        OnNextNight();
        if (hours <= m_Bar.m_Night.m_DsdHours)
            return;
        CSeams::Sleep(22);
    }
    // The text states the number of nights in words of its own, so it has to be changed together
    // with kSearchNights.
    SkinMessageBox("Result",
                   "The requested DSD was not found in 60 nights from the selected night. Try to enter lower value "
                   "or use 'Find' to continue the search.",
                   0);
}

void CDarknessClockDetail::OnClose()
{
    // The owner deletes us once this command has returned: the window goes now, the object then.
    DestroyWindow();
    m_Owner.PostMessage(WM_ZAV_DARKNESS_DETAIL_CLOSED);
}
