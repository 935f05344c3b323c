// The darkness clock's layout and painting (a memory DC, colours by palette word) and the darkness
// calculator's commands, with a fixed clock and a fixed time zone at Greenwich.
#include "CDarknessClock.h"
#include "CDarknessClockDetail.h"
#include "FixedZoneClock.h"
#include "UiTestSupport.h"

#include "CSeams.h"
#include "CSkinPalette.h"
#include "ZavMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// 240 columns for 24 hours from noon to noon, so an hour is 10 columns and midnight is column 120.
// The expected columns below can be worked out by hand from this.
constexpr int W = 240;

// Turns a clock time into a fraction of the day counted from midnight, the unit of the night's
// events: 18:00 gives 0.75. An event that does not happen is -1 instead.
double At(int hours, int minutes)
{
    return (hours + minutes / 60.0) / 24.0;
}

// Looks the colour up in the current palette at the time of the call, so the painting tests
// compare palette words and hold for whatever colours the palette has.
COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

struct Expected {
    int segment;
    int start, end;
};

// Checks every segment, not just the listed ones: a segment missing from the list must not be
// drawable. Either column being negative is enough for that, since a segment with a known start
// but no end keeps one valid column.
void ExpectColumns(const int* columns, std::initializer_list<Expected> drawn)
{
    for (int segment = 0; segment < CDarknessClock::kSegmentCount; ++segment) {
        int start = -1, end = -1;
        for (const Expected& e : drawn)
            if (e.segment == segment) {
                start = e.start;
                end = e.end;
            }
        if (start < 0) {
            EXPECT_TRUE(columns[2 * segment] < 0 || columns[2 * segment + 1] < 0) << "segment " << segment;
        } else {
            EXPECT_EQ(columns[2 * segment], start) << "segment " << segment;
            EXPECT_EQ(columns[2 * segment + 1], end) << "segment " << segment;
        }
    }
}

// A winter night at mid latitudes: every event present.
CNightEvents FullNight()
{
    CNightEvents night;
    night.m_SunSet = At(16, 1);
    night.m_NautDusk = At(17, 30);
    night.m_AstroDusk = At(18, 10);
    night.m_AstroDawn = At(5, 50);
    night.m_NautDawn = At(6, 30);
    night.m_SunRise = At(7, 59);
    night.m_MoonRise = At(20, 0);
    night.m_MoonSet = At(3, 0);
    return night;
}

using S = CDarknessClock::Segment;

}  // namespace

TEST(DarknessClockLayout, ColumnsOfAFullNight)
{
    // Two ints for each segment, its start at 2 * segment and its end at 2 * segment + 1.
    int columns[16];
    CDarknessClock::LayoutColumns(FullNight(), W, false, columns);
    // Events are placed half a minute late, and the two halves of the night round differently.
    // Evening columns count from noon: 18:10 is 6.175 hours, so floor(61.75) = 61. Morning columns
    // count back from the right end: moonset at 3:00 is 3.0083, leaving 8.9917 hours, so 240 -
    // floor(89.917) = 151 and not 150.
    ExpectColumns(columns, {{S::EveningDaylight, 1, 40}, {S::EveningNautical, 40, 55}, {S::EveningAstronomical, 55, 61},
                            {S::FirstMoon, 80, 151}, {S::MorningDaylight, 200, W}, {S::MorningNautical, 186, 200},
                            {S::MorningAstronomical, 179, 186}});
}

TEST(DarknessClockLayout, WithoutAstronomicalNightOneNauticalBandSpansTheNight)
{
    CNightEvents night = FullNight();
    night.m_AstroDusk = night.m_AstroDawn = -1.0;
    int columns[16];
    CDarknessClock::LayoutColumns(night, W, false, columns);
    // Without astronomical events the evening's nautical segment runs on to the nautical dawn at
    // 186, where the morning's one takes over. The two meet without a gap, and no column is left
    // for darkness.
    ExpectColumns(columns, {{S::EveningDaylight, 1, 40}, {S::EveningNautical, 40, 186}, {S::FirstMoon, 80, 151},
                            {S::MorningDaylight, 200, W}, {S::MorningNautical, 186, 200}});
}

TEST(DarknessClockLayout, AstronomicalDuskAfterMidnightRunsPastTheMiddle)
{
    // Dusk normally lies in the evening half, where columns count from the left. One after
    // midnight has to use the morning rule, or the segment would end before it starts.
    CNightEvents night = FullNight();
    night.m_AstroDusk = At(0, 40);   // h 0.675: 240 - floor(11.325 x 10)
    int columns[16];
    CDarknessClock::LayoutColumns(night, W, false, columns);
    EXPECT_EQ(columns[2 * S::EveningAstronomical], 55);
    EXPECT_EQ(columns[2 * S::EveningAstronomical + 1], 127);
}

TEST(DarknessClockLayout, PolarSites)
{
    CNightEvents polar;   // every event -1
    int columns[16];
    // The Sun never sets: one daylight segment across the bar.
    CDarknessClock::LayoutColumns(polar, W, true, columns);
    // The flag decides here, as all events are -1 in both calls: with it the whole bar is
    // daylight, without it nothing is drawn.
    ExpectColumns(columns, {{S::EveningDaylight, 1, W - 1}});
    // The Sun never rises: no daylight at all.
    CDarknessClock::LayoutColumns(polar, W, false, columns);
    ExpectColumns(columns, {});
    // A missing sunrise: the segments that end there are skipped, the others stay.
    CNightEvents night = FullNight();
    night.m_SunRise = -1.0;
    night.m_MoonRise = night.m_MoonSet = -1.0;
    CDarknessClock::LayoutColumns(night, W, false, columns);
    // Sunrise bounds both the morning daylight and the morning nautical segment, so both go. The
    // astronomical one lies between the two dawns and does not need it.
    ExpectColumns(columns, {{S::EveningDaylight, 1, 40}, {S::EveningNautical, 40, 55}, {S::EveningAstronomical, 55, 61},
                            {S::MorningAstronomical, 179, 186}});
}

TEST(DarknessClockLayout, MoonStretches)
{
    // Expected columns of the two Moon stretches, with -1 for one that is not drawn. The bar runs
    // from noon to noon, so a Moon that sets and later rises again is up at both ends of it and
    // needs two stretches.
    struct Case {
        double rise, set;
        int first0, first1, second0, second1;
    };
    const Case cases[] = {
        {At(2, 0), At(14, 0), 1, 20, 141, W},     // rises in the morning, sets in the afternoon
        {At(20, 0), At(18, 0), 1, 60, 80, W},     // both in the evening, the set first
        {At(18, 0), At(20, 0), 60, 80, -1, -1},   // both in the evening, the rise first
        {At(3, 0), At(1, 0), 1, 130, 151, W},     // both in the morning, the set first
        {At(1, 0), At(3, 0), 131, 151, -1, -1},   // both in the morning, the rise first
        {-1.0, At(18, 0), 1, 60, -1, -1},         // no rise: up from noon to its set
        {At(20, 0), -1.0, -1, -1, -1, -1},        // no set: the stretch has no end
    };
    for (const Case& c : cases) {
        CNightEvents night = FullNight();
        night.m_MoonRise = c.rise;
        night.m_MoonSet = c.set;
        int columns[16];
        CDarknessClock::LayoutColumns(night, W, false, columns);
        // A stretch counts as drawn only if both of its columns are valid. In the last case the
        // rise at 20:00 is known but the end is missing, so nothing is drawn.
        bool first = columns[2 * S::FirstMoon] >= 0 && columns[2 * S::FirstMoon + 1] >= 0;
        bool second = columns[2 * S::SecondMoon] >= 0 && columns[2 * S::SecondMoon + 1] >= 0;
        SCOPED_TRACE(testing::Message() << "rise " << c.rise << " set " << c.set);
        // ASSERT rather than EXPECT: the column checks that follow make sense only when both sides
        // agree that the stretch exists.
        ASSERT_EQ(first, c.first0 >= 0);
        if (first) {
            EXPECT_EQ(columns[2 * S::FirstMoon], c.first0);
            EXPECT_EQ(columns[2 * S::FirstMoon + 1], c.first1);
        }
        ASSERT_EQ(second, c.second0 >= 0);
        if (second) {
            EXPECT_EQ(columns[2 * S::SecondMoon], c.second0);
            EXPECT_EQ(columns[2 * S::SecondMoon + 1], c.second1);
        }
    }
}

// Noon is both ends of the bar, and exactly 12:00 belongs to the right one, 24 hours on. A minute
// later the marker is back at the left: floor(10 / 60) = 0. With the flag set the column is kept
// two columns inside either edge, giving 238 and 2; without it the raw columns 240 and 0 come
// back. Columns away from the edges, such as 30 for 15:00, are not changed.
TEST(DarknessClockLayout, MarkerColumns)
{
    EXPECT_EQ(CDarknessClock::MarkerColumn(12.0, W, true), W - 2);
    EXPECT_EQ(CDarknessClock::MarkerColumn(12.0, W, false), W);
    EXPECT_EQ(CDarknessClock::MarkerColumn(12.0 + 1 / 60.0, W, true), 2);
    EXPECT_EQ(CDarknessClock::MarkerColumn(12.0 + 1 / 60.0, W, false), 0);
    EXPECT_EQ(CDarknessClock::MarkerColumn(15.0, W, true), 30);
    EXPECT_EQ(CDarknessClock::MarkerColumn(6.0, W, true), 180);
}

// The fixture is itself the host of the clock, answering with default site settings, a fixed
// picture area and no font. Time comes from two places: the seam says what moment it is, and
// m_Clock turns moments into local time, here with no offset from universal time.
class DarknessClockTest : public ::testing::Test, public CDarknessClockHost {
protected:
    void SetUp() override
    {
        SetNow(2024, 1, 15, 15, 0);
        CSeams::SetSleeper([](DWORD) {});
    }
    void TearDown() override { CSeams::Reset(); }

    // Freezes the program's time at a local moment. The value is captured by copy, so time stands
    // still until the next call, and objects that took the time earlier have to be refreshed to
    // notice the change.
    void SetNow(int year, int month, int day, int hour, int minute, int second = 0)
    {
        std::int64_t t = m_Clock.At(year, month, day, hour, minute, second);
        CSeams::SetClock([t] { return static_cast<time_t>(t); });
    }

    SiteSettings Site() const override { return SiteSettings(); }
    CRect PictureRect() override { return CRect(0, 0, 500, 400); }
    CUiFont* LayoutFont(int) override { return nullptr; }
    CString ToolTipText(int) override { return "tip"; }

    FixedZoneClock m_Clock{0.0};
};

TEST_F(DarknessClockTest, PaintsTheSegmentsAtTheComputedColumnsInTheirPaletteWords)
{
    CDarknessClock clock(SiteSettings(), &m_Clock);
    // No window exists here, so the columns are laid out by hand for the width of the canvas
    // before anything is painted.
    CDarknessClock::LayoutColumns(clock.m_Night, W, clock.SunUpAllNight(), clock.m_Columns);
    const int* c = clock.m_Columns;
    // Makes sure that the daylight is wide enough for its frame, so that the pixel at half its
    // width, read further down, lies in the inner area and not on the ring.
    ASSERT_GT(c[2 * S::EveningDaylight + 1], 20);   // a winter night at Greenwich: every event there
    ASSERT_GE(c[2 * S::MorningAstronomical], 0);

    MemoryCanvas canvas(W, 30);
    clock.PaintAll(canvas.Dc(), CRect(0, 0, W, 30));
    const int row = 3;   // above the Moon strip (the bar ends 7 rows above the bottom: rows 11-15)
    // Reads the centre of a segment, which keeps the check clear of the rounding at its borders
    // and of the neighbouring colour.
    auto middle = [c](int segment) { return (c[2 * segment] + c[2 * segment + 1]) / 2; };
    EXPECT_EQ(canvas.Px(middle(S::EveningNautical), row), Word(6));
    EXPECT_EQ(canvas.Px(middle(S::EveningAstronomical), row), Word(7));
    EXPECT_EQ(canvas.Px(middle(S::MorningNautical), row), Word(6));
    EXPECT_EQ(canvas.Px(middle(S::MorningAstronomical), row), Word(7));
    EXPECT_EQ(canvas.Px(W / 2, row), Word(1));   // midnight: darkness
    // Daylight is framed: its colour at the edge, the background two columns in, then a ring of it.
    int sunset = c[2 * S::EveningDaylight + 1];
    EXPECT_EQ(canvas.Px(2, 10), Word(5));
    EXPECT_EQ(canvas.Px(4, 10), Word(1));
    EXPECT_EQ(canvas.Px(5, 10), Word(5));
    EXPECT_EQ(canvas.Px(sunset / 2, 10), Word(1));
    EXPECT_EQ(canvas.Px(c[2 * S::MorningDaylight] + 1, 10), Word(5));
    // The Moon strip, rows bottom - 12 to bottom - 7 of the bar (which ends 7 rows up).
    for (int segment : {S::FirstMoon, S::SecondMoon}) {
        // Which of the two stretches exists depends on the Moon of that date, so one that is not
        // there is passed over.
        if (c[2 * segment] < 0 || c[2 * segment + 1] < 0)
            continue;
        int x = middle(segment);
        // The bar ends at row 30 - 7 = 23, so the strip covers rows 23 - 12 = 11 up to, but not
        // including, 23 - 7 = 16. The four checks take its first and last row and the rows just
        // outside.
        EXPECT_EQ(canvas.Px(x, 11), Word(8));
        EXPECT_EQ(canvas.Px(x, 15), Word(8));
        EXPECT_NE(canvas.Px(x, 16), Word(8));
        EXPECT_NE(canvas.Px(x, 10), Word(8));
    }
    // The marker at 15:00, column 30, in the strip below the bar.
    EXPECT_EQ(canvas.Px(30, 27), Word(3));
    EXPECT_EQ(canvas.Px(60, 27), Word(1));
}

// Row 27 belongs to the marker strip in a bar that is not embedded. Here daylight and twilight
// reach down to it, which shows that no strip is kept free.
TEST_F(DarknessClockTest, EmbeddedBarHasNoMarkerAndTheFullHeight)
{
    CDarknessClock clock(SiteSettings(), &m_Clock);
    clock.m_Embedded = 1;
    CDarknessClock::LayoutColumns(clock.m_Night, W, false, clock.m_Columns);
    MemoryCanvas canvas(W, 30);
    clock.PaintAll(canvas.Dc(), CRect(0, 0, W, 30));
    EXPECT_EQ(canvas.Px(2, 27), Word(5));   // daylight down to the bottom
    int x = (clock.m_Columns[2 * S::EveningNautical] + clock.m_Columns[2 * S::EveningNautical + 1]) / 2;
    EXPECT_EQ(canvas.Px(x, 28), Word(6));
}

// The two painting paths treat the edge differently: PaintAll keeps the marker inside the bar,
// whereas PaintMarkerStrip uses the raw column. At 12:00 that is 240, one past the last pixel 239,
// so the strip is cleared and no marker appears. At 12:01 it is column 0. The last argument says
// whether the marker is drawn at all; with false the strip is only cleared.
TEST_F(DarknessClockTest, MarkerAtNoonStandsAtTheRightEdge)
{
    SetNow(2024, 1, 15, 12, 0);
    CDarknessClock clock(SiteSettings(), &m_Clock);
    MemoryCanvas canvas(W, 30);
    clock.PaintAll(canvas.Dc(), CRect(0, 0, W, 30));
    EXPECT_EQ(canvas.Px(W - 2, 27), Word(3));   // painted: kept inside the bar
    clock.PaintMarkerStrip(canvas.Dc(), CRect(0, 0, W, 30), true);
    EXPECT_EQ(canvas.Px(W - 2, 27), Word(1));   // redrawn: at column W, outside
    SetNow(2024, 1, 15, 12, 1);
    clock.PaintMarkerStrip(canvas.Dc(), CRect(0, 0, W, 30), true);
    EXPECT_EQ(canvas.Px(0, 27), Word(3));
    clock.PaintMarkerStrip(canvas.Dc(), CRect(0, 0, W, 30), false);
    EXPECT_EQ(canvas.Px(0, 27), Word(1));
}

TEST_F(DarknessClockTest, MarkerBlinksWhileAnEventIsNear)
{
    CDarknessClock clock(SiteSettings(), &m_Clock);
    double sunset = clock.m_Night.m_SunSet;
    ASSERT_GT(sunset, 0.5);
    // Events count 30 seconds late: 14 minutes before the sunset is 14.5 minutes before its count.
    int seconds = static_cast<int>(std::lround(sunset * 86400.0));
    SetNow(2024, 1, 15, 0, 0, seconds - 14 * 60);
    clock.RefreshNow();
    // The flag is inverted: 0 means that an event is near.
    EXPECT_EQ(clock.m_NoEventSoon, 0);
    clock.Blink();
    EXPECT_EQ(clock.m_BlinkOn, 1);
    clock.Blink();
    EXPECT_EQ(clock.m_BlinkOn, 0);

    SetNow(2024, 1, 15, 0, 0, seconds - 16 * 60);
    clock.RefreshNow();
    // 16 minutes before sunset is 16.5 before its count, outside the warning time, while 14.5 was
    // inside. Blink then leaves the marker state at 0 instead of switching it.
    EXPECT_EQ(clock.m_NoEventSoon, 1);
    clock.Blink();
    EXPECT_EQ(clock.m_BlinkOn, 0);
}

class DarknessClockWindowTest : public DarknessClockTest {
protected:
    void SetUp() override
    {
        // The base class goes first: the clock works out its night when it is constructed, so the
        // fixed time must be in place by then.
        DarknessClockTest::SetUp();
        ASSERT_TRUE(m_Parent.CreateTopLevel(600, 450));
        m_Clock2 = std::make_unique<CDarknessClock>(SiteSettings(), &m_Clock);
        m_Clock2->m_pView = this;
        // 1440 columns make one column a minute. The bar is wider than its parent, which only
        // clips it, and differences of a minute or two between neighbouring nights show in the
        // columns.
        ASSERT_TRUE(m_Clock2->Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + 1440, 40), &m_Parent, 500));
        m_Clock2->UpdateTonight();
        // Message boxes are answered with OK and noted as "caption|text", so a test never waits
        // for a user and can check which box came up.
        CSeams::SetResponder([this](const char* caption, const char* text, UINT) {
            m_Boxes.push_back(std::string(caption) + "|" + text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The bar is destroyed before its parent, because destroying the parent would also destroy
        // the child window beneath a bar object that is still alive.
        m_Clock2.reset();
        m_Parent.DestroyWindow();
        DarknessClockTest::TearDown();
    }
    // A click on the bar switches the calculator on or off, so this must be called only while it
    // is closed. The reference is valid until the calculator closes.
    CDarknessClockDetail& OpenDetail()
    {
        m_Clock2->OnLButtonUp(0, CPoint(5, 5));
        EXPECT_NE(m_Clock2->m_pDetail.get(), nullptr);
        return *m_Clock2->m_pDetail;
    }
    // Imitates the Enter key in the date field: the message carries the address of the edit to
    // tell the fields apart. It is sent, not posted, so the new night is there on return.
    static void Enter(CDarknessClockDetail& detail, const char* date)
    {
        detail.m_DateEdit.SetWindowText(date);
        detail.SendMessage(WM_ZAV_EDIT_ENTER, reinterpret_cast<WPARAM>(&detail.m_DateEdit), VK_RETURN);
    }
    // The library takes day, month, year, the reverse of the order used throughout these tests.
    static int DayNumber(int year, int month, int day)
    {
        return Ephemeris::JulianDayNumber(day, month, year, Ephemeris::Gregorian);
    }
    // Handles the messages already waiting for this thread and returns when the queue is empty,
    // where GetMessage would block.
    static void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }

    TestParent m_Parent;
    std::unique_ptr<CDarknessClock> m_Clock2;
    std::vector<std::string> m_Boxes;
};

TEST_F(DarknessClockWindowTest, MovingToTheNextNightLaysTheBarOutAgain)
{
    SetNow(2024, 1, 15, 20, 0);
    m_Clock2->UpdateTonight();
    int before[16];
    // A copy is needed because RefreshNow lays the new columns out in the same array.
    std::copy(std::begin(m_Clock2->m_Columns), std::end(m_Clock2->m_Columns), before);
    ASSERT_EQ(m_Clock2->m_Night.m_FirstDayNumber, DayNumber(2024, 1, 15));

    SetNow(2024, 1, 16, 9, 30);   // past the closing sunrise
    m_Clock2->RefreshNow();
    EXPECT_EQ(m_Clock2->m_Night.m_FirstDayNumber, DayNumber(2024, 1, 16));
    int expected[16];
    CDarknessClock::LayoutColumns(m_Clock2->m_Night, 1440, false, expected);
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), m_Clock2->m_Columns));
    // Without this the test would also pass if both nights happened to have the same columns and
    // no new layout had been made.
    EXPECT_FALSE(std::equal(std::begin(before), std::end(before), m_Clock2->m_Columns));
}

TEST_F(DarknessClockWindowTest, ClicksOpenAndCloseTheCalculator)
{
    CDarknessClockDetail& detail = OpenDetail();
    CRect rect;
    detail.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), CDarknessClockDetail::kWidth);
    EXPECT_EQ(rect.Height(), CDarknessClockDetail::kHeight);
    EXPECT_TRUE(detail.IsWindowVisible());
    EXPECT_STREQ(detail.m_Title.m_Caption, "Deep Sky Darkness (DSD) Calculator");
    EXPECT_EQ(detail.m_Bar.GetDlgCtrlID(), CDarknessClockDetail::IdBar);
    EXPECT_EQ(detail.m_DateEdit.GetWindowTextLength(), 0);
    EXPECT_EQ(detail.m_HoursEdit.m_InputKind, 7);
    // The second click destroys the calculator, so the first reference must not be used from here
    // on; the next part opens a new one.
    m_Clock2->OnLButtonUp(0, CPoint(5, 5));
    EXPECT_EQ(m_Clock2->m_pDetail.get(), nullptr);

    // "X" closes it too, once its command has returned.
    CDarknessClockDetail& again = OpenDetail();
    again.SendMessage(WM_COMMAND, MAKEWPARAM(CDarknessClockDetail::IdClose, BN_CLICKED),
                      reinterpret_cast<LPARAM>(again.m_CloseButton.m_hWnd));
    // The button's handler does not destroy the window it is running in. The closing waits in the
    // message queue, so the calculator goes away only when the queue is worked off.
    Pump();
    EXPECT_EQ(m_Clock2->m_pDetail.get(), nullptr);
}

TEST_F(DarknessClockWindowTest, DateEnteredShowsThatNight)
{
    CDarknessClockDetail& detail = OpenDetail();
    Enter(detail, "2024/2/29");
    EXPECT_EQ(detail.m_Bar.m_Night.m_FirstDayNumber, DayNumber(2024, 2, 29));
    EXPECT_STREQ(detail.m_DateEdit.GetWindowText(), "2024/02/29");
    EXPECT_STREQ(detail.m_Values[CDarknessClockDetail::ValueNight].m_Caption, "2024/02/29 - 2024/03/01 (Thu/Fri)");
    // The reference night: darkness 19:30 to 23:22, 3.8563 hours (to the minute).
    int hours = 0, minutes = 0;
    // The duration and the end are read back as numbers and compared within a minute: 3.8563 hours
    // are 231.4 minutes, and a tiny difference in the computed times could tip the rounding either
    // way.
    ASSERT_EQ(std::sscanf(detail.m_Values[CDarknessClockDetail::ValueDsdTime].m_Caption, "%dh %dmin", &hours, &minutes), 2);
    EXPECT_NEAR(hours * 60 + minutes, 231, 1);
    EXPECT_STREQ(detail.m_Values[CDarknessClockDetail::ValueDsdStart].m_Caption, "19:30");
    int endHour = 0, endMinute = 0;
    ASSERT_EQ(std::sscanf(detail.m_Values[CDarknessClockDetail::ValueDsdEnd].m_Caption, "%d:%d", &endHour, &endMinute), 2);
    EXPECT_NEAR(endHour * 60 + endMinute, 23 * 60 + 22, 1);

    // A night without darkness: no window to show.
    Enter(detail, "2024/01/25");
    EXPECT_STREQ(detail.m_Values[CDarknessClockDetail::ValueDsdTime].m_Caption, "0h 0min");
    EXPECT_STREQ(detail.m_Values[CDarknessClockDetail::ValueDsdStart].m_Caption, "N/A");
    EXPECT_STREQ(detail.m_Values[CDarknessClockDetail::ValueDsdEnd].m_Caption, "N/A");

    Enter(detail, "2023/02/29");   // normalised by the local clock
    EXPECT_STREQ(detail.m_DateEdit.GetWindowText(), "2023/03/01");
}

TEST_F(DarknessClockWindowTest, BadDatesChangeNothing)
{
    CDarknessClockDetail& detail = OpenDetail();
    Enter(detail, "2024/02/29");
    // Month and day are checked against fixed ranges, not against the length of the month: 32
    // January is refused, whereas 29 February 2023 in the test above is accepted and carried over
    // to 1 March. A refused date stays in the field as typed, the night shown before remains, and
    // no message box appears.
    for (const char* bad : {"1899/01/01", "2024/13/01", "2024/00/10", "2024/01/32", "2024/x/1"}) {
        Enter(detail, bad);
        EXPECT_EQ(detail.m_Bar.m_Night.m_FirstDayNumber, DayNumber(2024, 2, 29)) << bad;
        EXPECT_STREQ(detail.m_DateEdit.GetWindowText(), bad);
    }
    EXPECT_TRUE(m_Boxes.empty());
}

// The start is today, 15 January, so one step on gives the 16th and two steps back the 14th. The
// shown night has to follow the field.
TEST_F(DarknessClockWindowTest, PrevAndNextStepOneCalendarDateFromTheFieldOrToday)
{
    CDarknessClockDetail& detail = OpenDetail();
    detail.OnNextNight();   // empty field: from today
    EXPECT_STREQ(detail.m_DateEdit.GetWindowText(), "2024/01/16");
    detail.OnPrevNight();
    detail.OnPrevNight();
    EXPECT_STREQ(detail.m_DateEdit.GetWindowText(), "2024/01/14");
    EXPECT_EQ(detail.m_Bar.m_Night.m_FirstDayNumber, DayNumber(2024, 1, 14));
}

TEST_F(DarknessClockWindowTest, PrevAndNextAcrossDaylightSavingChanges)
{
    // A zone one hour ahead that switches to summer time on 31 March 2024 at 01:00 universal time.
    FixedZoneClock summer(1.0, FixedZoneClock(1.0).At(2024, 3, 31, 2, 0));
    CDarknessClock clock(SiteSettings(), &summer);
    clock.m_pView = this;
    ASSERT_TRUE(clock.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 50, 250, 80), &m_Parent, 501));
    clock.OnLButtonUp(0, CPoint(5, 5));
    ASSERT_NE(clock.m_pDetail.get(), nullptr);
    CDarknessClockDetail& detail = *clock.m_pDetail;
    Enter(detail, "2024/03/30");
    detail.OnNextNight();
    EXPECT_STREQ(detail.m_DateEdit.GetWindowText(), "2024/03/31");
    detail.OnNextNight();
    EXPECT_STREQ(detail.m_DateEdit.GetWindowText(), "2024/04/01");
    // 31 March has only 23 hours here. Stepping back 86400 seconds from midnight on 1 April would
    // land at 23:00 on 30 March and skip the 31st, so the second step back would end on the 29th.
    // Expecting the 30th shows that the steps follow the calendar.
    detail.OnPrevNight();
    detail.OnPrevNight();
    EXPECT_STREQ(detail.m_DateEdit.GetWindowText(), "2024/03/30");
}

// A refused value is replaced by "0.0" in the field, besides the error box.
TEST_F(DarknessClockWindowTest, FindRejectsAValueThatIsNotPositive)
{
    CDarknessClockDetail& detail = OpenDetail();
    detail.m_HoursEdit.SetWindowText("-3");
    detail.FindDarkNight();
    EXPECT_STREQ(detail.m_HoursEdit.GetWindowText(), "0.0");
    ASSERT_EQ(m_Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes[0], "Error|Enter a valid positive value.");
}

TEST_F(DarknessClockWindowTest, FindComparesWithTheSelectedNight)
{
    CDarknessClockDetail& detail = OpenDetail();
    Enter(detail, "2024/02/29");
    CString hours;
    // Rounded down, so that the request is never above the night's own value: 3.8563 gives 3.8,
    // while "%.1f" alone would give 3.9 and start a real search.
    hours.Format("%.1f", std::floor(detail.m_Bar.m_Night.m_DsdHours * 10.0) / 10.0);
    detail.m_HoursEdit.SetWindowText(hours);
    detail.FindDarkNight();
    ASSERT_EQ(m_Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes[0], "Result|The requested DSD is smaller than the DSD for the currently selected night.");
    EXPECT_EQ(detail.m_Bar.m_Night.m_FirstDayNumber, DayNumber(2024, 2, 29));
}

TEST_F(DarknessClockWindowTest, FindStopsAtTheFirstNightDarkEnough)
{
    // Computed night by night, the first night after 29 February with more than 8 dark hours.
    CNightEvents night;
    night.SetLocalTimeConverter(m_Clock);
    int expected = 0;
    // Day 1 is the night after the selected one, which the search leaves out. The loop ends at the
    // first match, and a night of exactly 8 hours counts. Adding whole days of 86400 seconds is
    // enough because m_Clock has no summer time.
    for (int day = 1; day <= 60 && !expected; ++day) {
        night.ComputeNightEvents(m_Clock.At(2024, 2, 29) + day * 86400LL, false, false);
        if (night.m_DsdHours >= 8.0)
            expected = night.m_FirstDayNumber;
    }
    ASSERT_NE(expected, 0);
    CDarknessClockDetail& detail = OpenDetail();
    Enter(detail, "2024/02/29");
    detail.m_HoursEdit.SetWindowText("8");
    detail.FindDarkNight();
    EXPECT_TRUE(m_Boxes.empty());
    EXPECT_EQ(detail.m_Bar.m_Night.m_FirstDayNumber, expected);
    EXPECT_STREQ(detail.m_HoursEdit.GetWindowText(), "8.0");
}

TEST_F(DarknessClockWindowTest, FindGivesUpAfterSixtyNightsAndShowsTheLast)
{
    CDarknessClockDetail& detail = OpenDetail();
    Enter(detail, "2024/02/29");
    // No night can have 25 dark hours, so the search must run to its limit.
    detail.m_HoursEdit.SetWindowText("25");
    detail.FindDarkNight();
    ASSERT_EQ(m_Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes[0], "Result|The requested DSD was not found in 60 nights from the selected night. Try to enter "
                          "lower value or use 'Find' to continue the search.");
    // The last night tried, 29 April, stays selected, so another search can go on from there.
    EXPECT_EQ(detail.m_Bar.m_Night.m_FirstDayNumber, DayNumber(2024, 2, 29) + 60);
}

TEST_F(DarknessClockWindowTest, UpdateTonightPutsTheCalculatorBackToThePresentNight)
{
    CDarknessClockDetail& detail = OpenDetail();
    Enter(detail, "2024/02/29");
    m_Clock2->UpdateTonight();
    EXPECT_EQ(detail.m_Bar.m_Night.m_FirstDayNumber, DayNumber(2024, 1, 15));
    // Only the bar and the values return to the present night; the date typed earlier stays in the
    // field, so the two differ afterwards.
    EXPECT_STREQ(detail.m_DateEdit.GetWindowText(), "2024/02/29");
    EXPECT_NE(std::string(detail.m_Values[CDarknessClockDetail::ValueNight].m_Caption).find("2024/01/15 - 2024/01/16"),
              std::string::npos);
}
