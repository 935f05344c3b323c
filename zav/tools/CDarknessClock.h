#pragma once
// The darkness clock: a thin 24-hour bar from noon to the next noon showing one night (daylight framed,
// the nautical and astronomical twilight bands, darkness, and a strip for the Moon above the horizon),
// with a marker at the present time that blinks while an event of the night is less than a quarter of
// an hour away. The main view owns one and drives it from its clock timer; a click on it opens or
// closes the darkness calculator, which embeds a second bar (m_Embedded) without the marker.
//
// Layout is integer columns computed once per night (LayoutColumns, testable without a window);
// painting only fills them. Polar nights: a Sun that never sets gives one daylight segment, a Sun that
// never rises no daylight, and a segment with a missing end is not drawn.
#include "CDarknessClockHost.h"
#include "CGdiObject.h"
#include "CLocalTimeConverter.h"
#include "CNightEvents.h"
#include "CStatic.h"

#include <cstdint>
#include <memory>

class CDC;
class CDarknessClockDetail;

class CDarknessClock : public CStatic {
public:
    static constexpr int kSegmentCount = 8;
    // Segments of m_Columns, in the order they are stored and painted.
    enum Segment {
        EveningDaylight, EveningNautical, EveningAstronomical, FirstMoon,
        MorningDaylight, MorningNautical, MorningAstronomical, SecondMoon
    };
    static constexpr UINT kEmbeddedId = 34501;

    // Computes the present night at once, at `site`, reading the local clock through `clock`
    // (borrowed; the C library's when null).
    explicit CDarknessClock(const SiteSettings& site = SiteSettings(), const CLocalTimeConverter* clock = nullptr);
    ~CDarknessClock() override;

    // Turns the night's times into m_Columns for the present client width.
    void LayoutEvents();
    // The columns of a night for a bar `width` pixels wide; sunUpAllNight tells a Sun that never sets
    // from one that never rises when the night has no sunset.
    static void LayoutColumns(const CNightEvents& night, int width, bool sunUpAllNight, int columns[2 * kSegmentCount]);
    // Column of a time of the night: hours after noon on the left half, before noon on the right.
    static int Column(double dayFraction, int width);
    // The marker's column for the local time `hours` (with minutes as a fraction); `clamp` keeps it
    // off the two edge columns as painting does.
    static int MarkerColumn(double hours, int width, bool clamp);

    // The periodic update (second 0 of each minute): the present night, whether an event is near, the
    // marker; laid out again when the update has moved on to the next night.
    void RefreshNow();
    // Each other tick of the view's clock: while an event is near the marker blinks.
    void Blink();
    // Repaints the marker strip only; show: draw the marker.
    void Redraw(bool show);
    // What Redraw paints, on any device context: the strip blanked, and the marker unless hidden
    // (not kept off the edge columns, unlike the full paint).
    void PaintMarkerStrip(CDC& dc, const CRect& client, bool show);
    // After the settings change (and at the view's initial update): the site again, the present night
    // from scratch, and the same for an open calculator's bar.
    void UpdateTonight();
    // The bar without its background: marker (unless embedded), segments and Moon strip.
    void PaintBar(CDC& dc, const CRect& client);
    // Background, dotted outline and bar, on any device context (the window's, or a memory DC).
    void PaintAll(CDC& dc, const CRect& client);

    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    // Opens or closes the calculator (the view passes on the clicks that fall on the bar).
    void OnLButtonUp(UINT flags, CPoint point) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // The time now (the framework's clock seam) and the local clock in use.
    std::int64_t Now() const;
    const CLocalTimeConverter& LocalClock() const { return *m_pClock; }
    // True when the Sun stays above the horizon through the night shown (a night without a sunset).
    bool SunUpAllNight() const;

    COLORREF m_BackColour;
    CBrush m_BackBrush;
    CBrush m_DayBrush;
    CBrush m_NautBrush;
    CBrush m_AstroBrush;
    CBrush m_MoonBrush;
    CPen m_FramePen;
    CPen m_MarkPen;
    CPen m_ArrowPen;
    BYTE m_NoEventSoon = 1;
    BYTE m_BlinkOn = 0;
    int m_Columns[2 * kSegmentCount];
    BYTE m_Embedded = 0;
    std::unique_ptr<CDarknessClockDetail> m_pDetail;
    // The view: site, picture area, fonts; the embedded bar borrows its calculator's owner's host.
    CDarknessClockHost* m_pView = nullptr;
    CNightEvents m_Night;
    // The site the night is computed for (the view's, taken again by UpdateTonight).
    SiteSettings m_Site;

    // The calculator's "X": it is deleted and forgotten.
    void CloseDetail();

private:
    void PaintMarker(CDC& dc, const CRect& client, bool clamp);
    void PaintSegments(CDC& dc, const CRect& bar);
    void FrameDaylight(CDC& dc, const CRect& segment, bool evening);
    double LocalHoursNow() const;
    void OpenDetail();

    const CLocalTimeConverter* m_pClock;
};
