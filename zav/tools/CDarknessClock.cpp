/*
 * Computes one night's events, turns them into pixel columns and paints them as a bar with a
 * marker for the present time. The data runs from Now through m_Night to LayoutColumns, which
 * fills m_Columns, and PaintSegments reads only those, so each recomputed night must be laid out
 * again before it shows. RefreshNow and Blink draw the marker strip directly between full paints.
 * UpdateTonight starts over with a new site and brings an open calculator's bar along; this clock
 * owns the calculator, and a click creates or deletes it.
 */
#include "CDarknessClock.h"

#include "CDC.h"
#include "CDarknessClockDetail.h"
#include "CSeams.h"
#include "CUiHost.h"
#include "Ephemeris.h"
#include "ZavMessages.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMarkHeight = 5;        // the marker's vertical line
constexpr int kArrowLength = 7;       // its horizontal arrow towards the bar's inside
constexpr int kMarkerStripHeight = 7; // what the bar leaves at its bottom for the marker
constexpr int kFramedMinimum = 10;    // a daylight segment wider than this is framed

// Colours are read from the current UI host when a clock is built, so the host must be in place
// before that.
COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

// The end cap style works only with geometric pens, and those take their colour from a LOGBRUSH.
void CreateGeometricPen(CPen& pen, DWORD style, int width, COLORREF colour)
{
    LOGBRUSH brush{BS_SOLID, colour, 0};
    pen.CreatePen(static_cast<int>(PS_GEOMETRIC | style | PS_ENDCAP_SQUARE), width, &brush);
}

// One negative column is enough to leave a segment out; this covers both unset segments and
// missing events.
bool Drawn(const int* columns, int segment)
{
    return columns[2 * segment] >= 0 && columns[2 * segment + 1] >= 0;
}

void SetSegment(int* columns, int segment, int start, int end)
{
    columns[2 * segment] = start;
    columns[2 * segment + 1] = end;
}

}  // namespace

// The columns start at -1 because there is no client width yet: nothing but the marker and outline
// can be drawn until LayoutEvents runs. The converter is handed over before the first computation,
// which needs local time.
CDarknessClock::CDarknessClock(const SiteSettings& site, const CLocalTimeConverter* clock)
    : m_BackColour(Word(1)),
      m_BackBrush(Word(1)),
      m_DayBrush(Word(5)),
      m_NautBrush(Word(6)),
      m_AstroBrush(Word(7)),
      m_MoonBrush(Word(8)),
      m_Night(site),
      m_Site(site),
      m_pClock(clock ? clock : &CLocalTimeConverter::CLibrary())
{
    CreateGeometricPen(m_FramePen, PS_DOT, 1, Word(3));
    CreateGeometricPen(m_MarkPen, PS_SOLID, 2, Word(3));
    CreateGeometricPen(m_ArrowPen, PS_SOLID, 4, Word(3));
    for (int& column : m_Columns)
        column = -1;
    m_Night.SetLocalTimeConverter(*m_pClock);
    m_Night.ComputeNightEvents(Now(), true, false);
}

CDarknessClock::~CDarknessClock()
{
    // The calculator goes first: its embedded bar and its owner pointer refer to this one.
    m_pDetail.reset();
}

std::int64_t CDarknessClock::Now() const
{
    return static_cast<std::int64_t>(CSeams::Now());
}

// The bar runs from noon to noon. With a width of 240, 18 hours gives 6 * 240 / 24 = 60, and 6
// hours gives 240 - 60 = 180. Exactly 12.0 falls in the second branch and gives the right edge,
// 240.
int CDarknessClock::Column(double dayFraction, int width)
{
    double h = CNightEvents::EventHours(dayFraction);
    if (h > 12.0)
        return static_cast<int>(std::floor((h - 12.0) * width / 24.0));
    return width - static_cast<int>(std::floor((12.0 - h) * width / 24.0));
}

// The same scale as Column, but for plain local hours. With a width of 240, 12:05 gives column 0,
// moved to 2 by clamp, and 11:57 gives 240, moved to 238.
int CDarknessClock::MarkerColumn(double hours, int width, bool clamp)
{
    if (hours > 12.0) {
        int x = static_cast<int>(std::floor((hours - 12.0) * width / 24.0));
        return clamp && x < 2 ? 2 : x;
    }
    int x = width - static_cast<int>(std::floor((12.0 - hours) * width / 24.0));
    return clamp && x > width - 2 ? width - 2 : x;
}

void CDarknessClock::LayoutColumns(const CNightEvents& night, int width, bool sunUpAllNight,
                                   int columns[2 * kSegmentCount])
{
    for (int i = 0; i < 2 * kSegmentCount; ++i)
        columns[i] = -1;
    auto column = [width](double x) { return Column(x, width); };

    // A missing sunset alone is ambiguous, so the flag decides. Here the one segment covers the
    // night and the twilight columns keep their -1. Starting at 1 leaves the outline's left column
    // visible.
    if (night.m_SunSet == -1.0 && sunUpAllNight) {
        SetSegment(columns, EveningDaylight, 1, width - 1);
    } else {
        // Missing events give negative columns, so a segment with a missing end stays undrawn; a Sun
        // that never rises has no sunset and no sunrise, and so no daylight.
        if (night.m_SunSet != -1.0)
            SetSegment(columns, EveningDaylight, 1, column(night.m_SunSet));
        SetSegment(columns, EveningNautical, column(night.m_SunSet), column(night.m_NautDusk));
        if (night.m_AstroDusk != -1.0)
            SetSegment(columns, EveningAstronomical, column(night.m_NautDusk), column(night.m_AstroDusk));
        if (night.m_SunRise != -1.0)
            SetSegment(columns, MorningDaylight, column(night.m_SunRise), width);
        SetSegment(columns, MorningNautical, column(night.m_NautDawn), column(night.m_SunRise));
        SetSegment(columns, MorningAstronomical, column(night.m_AstroDawn), column(night.m_NautDawn));
        // Without an astronomical night one band of nautical twilight spans sunset to sunrise.
        if (night.m_AstroDawn == -1.0)
            columns[2 * EveningNautical + 1] = column(night.m_NautDawn);
    }

    const double rise = night.m_MoonRise, set = night.m_MoonSet;
    const double hr = CNightEvents::EventHours(rise), hs = CNightEvents::EventHours(set);
    if (hr > 12.0 && (hs <= 12.0 || set >= rise)) {
        // Rises in the evening and sets later: with a width of 240, hr 20 and hs 4 give one strip
        // from 80 to 160.
        SetSegment(columns, FirstMoon, column(rise), column(set));
    } else if (hr > 12.0 || hs > 12.0) {
        // Already up at noon and sets before midnight: hs 15 and hr 22 give strips 1 to 30 and 100
        // to 240. A rise in the morning, hr 7, starts the second strip at 190.
        SetSegment(columns, FirstMoon, 1, column(set));
        SetSegment(columns, SecondMoon, column(rise), width);
    } else if (hs < 12.0 && set < rise) {
        // Both after midnight with the set first: hs 2 and hr 11 give strips 1 to 140 and 230 to
        // 240. The set's column is counted from the left edge here.
        SetSegment(columns, FirstMoon, 1, static_cast<int>(std::floor((12.0 + hs) * width / 24.0)));
        SetSegment(columns, SecondMoon, column(rise), width);
    } else {
        // Both after midnight with the rise first: hr 1 and hs 9 give one strip from 130 to 210.
        SetSegment(columns, FirstMoon, column(rise), column(set));
    }
    // A missing Moon event has a negative column, so a stretch that starts or ends there stays undrawn.
}

// Without a sunset the Sun is either up or down all night. It stands lowest around midnight, so
// its altitude then, compared with the rise and set limit, tells which.
bool CDarknessClock::SunUpAllNight() const
{
    if (m_Night.m_SunSet != -1.0)
        return false;
    double midnight = m_Night.MidnightJD(m_Night.m_FirstDayNumber + 1);
    return Ephemeris::Altitude(Ephemeris::Sun, midnight, m_Night.EphemerisSite()) > Ephemeris::SunAltitude;
}

// The columns are pixels of the present client width, so this needs a window and must run again
// when the night or the width changes.
void CDarknessClock::LayoutEvents()
{
    CRect client;
    GetClientRect(&client);
    LayoutColumns(m_Night, client.Width(), SunUpAllNight(), m_Columns);
}

// Seconds are dropped: 21:45:50 gives 21.75. A time that cannot be converted gives -1.0.
double CDarknessClock::LocalHoursNow() const
{
    std::tm local{};
    if (!m_pClock->ToLocal(Now(), local))
        return -1.0;
    return local.tm_hour + local.tm_min / 60.0;
}

// The old day number is kept before the computation overwrites it; comparing the two is how a new
// night is noticed. Within the same night the columns stay as they are and only the marker strip
// is redrawn.
void CDarknessClock::RefreshNow()
{
    int night = m_Night.m_FirstDayNumber;
    std::int64_t now = Now();
    m_Night.ComputeNightEvents(now, true, false);
    if (m_Night.m_FirstDayNumber != night && m_hWnd) {
        // The periodic update has moved on to the next night: its bar replaces the last one's.
        LayoutEvents();
        Invalidate();
    }
    int code = 0;
    // Only whether an event is near counts here, not which one; Blink reads the flag until the
    // next update.
    m_NoEventSoon = m_Night.FindUpcomingEvent(now, code) ? 0 : 1;
    Redraw(true);
}

// With no event near, the marker stays as last drawn; RefreshNow draws it visible, so it does not
// remain hidden after the blinking ends.
void CDarknessClock::Blink()
{
    if (m_NoEventSoon)
        return;
    m_BlinkOn = !m_BlinkOn;
    Redraw(m_BlinkOn != 0);
}

void CDarknessClock::Redraw(bool show)
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    PaintMarkerStrip(dc, client, show);
}

void CDarknessClock::PaintMarkerStrip(CDC& dc, const CRect& client, bool show)
{
    // With a client bottom of 30 the strip starts at row 24, just below the outline at row 23, so
    // blinking wipes the marker without touching the bar.
    CRect strip(client.left, client.bottom - 6, client.right, client.bottom + 2);
    dc.FillRect(&strip, m_BackBrush);
    if (show)
        PaintMarker(dc, client, false);
}

void CDarknessClock::PaintMarker(CDC& dc, const CRect& client, bool clamp)
{
    double hours = LocalHoursNow();
    int width = client.Width();
    int x = client.left + MarkerColumn(hours, width, clamp);
    // The arrow points to the middle of the bar: right in the half before midnight, left in the
    // half after it. At x = 60 it runs from 61 to 67.
    int direction = hours > 12.0 ? 1 : -1;
    {
        auto pen = dc.Select(m_MarkPen);
        dc.MoveTo(x, client.bottom - kMarkHeight);
        dc.LineTo(x, client.bottom);
    }
    auto pen = dc.Select(m_ArrowPen);
    dc.MoveTo(x + direction, client.bottom);
    dc.LineTo(x + kArrowLength * direction, client.bottom);
}

void CDarknessClock::PaintBar(CDC& dc, const CRect& client)
{
    CRect bar = client;
    if (!m_Embedded) {
        // The marker is placed from the whole client area, before the bar is cut down to leave its
        // strip free. A client from 0 to 30 gives a bar from 1 to 23.
        PaintMarker(dc, client, true);
        bar.top += 1;
        bar.bottom -= kMarkerStripHeight;
    }
    PaintSegments(dc, bar);
}

// Columns are relative to the bar, so its left edge is added to each. The Moon strips come last
// because they lie over the twilight bands.
void CDarknessClock::PaintSegments(CDC& dc, const CRect& bar)
{
    static const struct {
        Segment segment;
        CBrush CDarknessClock::*brush;
    } kDayAndTwilight[] = {
        {EveningDaylight, &CDarknessClock::m_DayBrush},      {EveningNautical, &CDarknessClock::m_NautBrush},
        {EveningAstronomical, &CDarknessClock::m_AstroBrush}, {MorningDaylight, &CDarknessClock::m_DayBrush},
        {MorningNautical, &CDarknessClock::m_NautBrush},      {MorningAstronomical, &CDarknessClock::m_AstroBrush},
    };
    for (const auto& entry : kDayAndTwilight) {
        if (!Drawn(m_Columns, entry.segment))
            continue;
        CRect segment(bar.left + m_Columns[2 * entry.segment], bar.top, bar.left + m_Columns[2 * entry.segment + 1],
                      bar.bottom);
        dc.FillRect(&segment, this->*entry.brush);
        bool daylight = entry.segment == EveningDaylight || entry.segment == MorningDaylight;
        // FrameDaylight takes 5, then 4, then 2 pixels off the width. A segment of 11 shrinks to
        // 6, 2 and 0, while 10 would end at -1.
        if (daylight && segment.Width() > kFramedMinimum)
            FrameDaylight(dc, segment, entry.segment == EveningDaylight);
    }
    for (Segment moon : {FirstMoon, SecondMoon}) {
        if (!Drawn(m_Columns, moon))
            continue;
        CRect strip(bar.left + m_Columns[2 * moon], bar.bottom - 12, bar.left + m_Columns[2 * moon + 1], bar.bottom - 7);
        dc.FillRect(&strip, m_MoonBrush);
    }
}

// Alternating fills leave two daylight-coloured rings around an empty middle. An evening segment
// from 1 to 60 is filled from 3 to 57, 5 to 55 and 6 to 54. The wider margin is on the side facing
// the night, so the morning mirrors the evening.
void CDarknessClock::FrameDaylight(CDC& dc, const CRect& segment, bool evening)
{
    CRect frame(segment.left + (evening ? 2 : 3), segment.top + 2, segment.right - (evening ? 3 : 2),
                segment.bottom - 2);
    dc.FillRect(&frame, m_BackBrush);
    frame.DeflateRect(2, 2);
    dc.FillRect(&frame, m_DayBrush);
    frame.DeflateRect(1, 1);
    dc.FillRect(&frame, m_BackBrush);
}

// The order matters: the background wipes the old picture, and the bar comes last so that its
// segments lie over the outline.
void CDarknessClock::PaintAll(CDC& dc, const CRect& client)
{
    dc.SetBkColor(m_BackColour);
    dc.FillRect(&client, m_BackBrush);
    {
        int bottom = m_Embedded ? client.bottom : client.bottom - kMarkerStripHeight;
        auto pen = dc.Select(m_FramePen);
        dc.MoveTo(client.left, client.top);
        dc.LineTo(client.left, bottom);
        dc.LineTo(client.right, bottom);
        dc.LineTo(client.right, client.top);
        dc.LineTo(client.left, client.top);
    }
    PaintBar(dc, client);
}

// TRUE tells Windows that the background is done. OnPaint adds only the bar, so it relies on this
// for the outline and for wiping old segments.
BOOL CDarknessClock::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    PaintAll(*dc, client);
    return TRUE;
}

void CDarknessClock::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    PaintBar(dc, client);
}

// Without a view the site given earlier stays in use. The full computation is requested before the
// night is computed, so that nothing from the former site is kept.
void CDarknessClock::UpdateTonight()
{
    if (m_pView)
        m_Site = m_pView->Site();
    m_Night.LoadSite(m_Site);
    m_Night.m_FullCompute = 1;
    m_Night.ComputeNightEvents(Now(), true, false);
    // Laid out here because RefreshNow does so only when the day number changes, and the
    // computation above has already set it.
    if (m_hWnd)
        LayoutEvents();
    RefreshNow();
    if (m_pDetail) {
        // The calculator's bar has its own night and columns, so every step is repeated for it.
        // The details are formatted after that, once its night is up to date.
        CDarknessClock& bar = m_pDetail->m_Bar;
        bar.m_Site = m_Site;
        bar.m_Night.LoadSite(m_Site);
        bar.m_Night.m_FullCompute = 1;
        bar.m_Night.ComputeNightEvents(Now(), true, false);
        if (bar.m_hWnd)
            bar.LayoutEvents();
        bar.RefreshNow();
        m_pDetail->FormatDetails();
        m_pDetail->Refresh();
    }
}

void CDarknessClock::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_pDetail)
        CloseDetail();
    else
        OpenDetail();
    CStatic::OnLButtonUp(flags, point);
}

void CDarknessClock::CloseDetail()
{
    m_pDetail.reset();
}

// The calculator stays in a local pointer until its window exists; if Create fails it is deleted,
// m_pDetail stays null and the next click tries again.
void CDarknessClock::OpenDetail()
{
    auto detail = std::make_unique<CDarknessClockDetail>(*this);
    detail->SetTransparent(CDarknessClockDetail::kAlpha);
    if (!detail->Create(CDarknessClockDetail::kTemplateId, this))
        return;
    // Over the picture area's bottom left corner, in screen coordinates.
    CRect picture = m_pView ? m_pView->PictureRect() : CRect(0, 0, 0, 0);
    // A picture with left 10 and bottom 700 gives (31, 374); a bottom of 300 would give -26 and is
    // held at 0. Without a view the place is (21, 0).
    POINT place{picture.left + 21, std::max<LONG>(picture.bottom - 326, 0)};
    if (place.x < 1)
        place.x = 0;
    // The place so far is in the parent's client coordinates, so it is converted before
    // SetWindowPos.
    if (HWND parent = ::GetParent(m_hWnd))
        ::ClientToScreen(parent, &place);
    detail->SetWindowPos(HWND_TOP, place.x, place.y, CDarknessClockDetail::kWidth, CDarknessClockDetail::kHeight,
                         SWP_SHOWWINDOW);
    m_pDetail = std::move(detail);
    m_pDetail->CreateControls();
}

// Only the calculator's closing message is handled here. CloseDetail deletes the calculator, so it
// must not be used after this call.
bool CDarknessClock::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message != WM_ZAV_DARKNESS_DETAIL_CLOSED)
        return CStatic::OnMessage(message, wParam, lParam, result);
    CloseDetail();
    result = 0;
    return true;
}
