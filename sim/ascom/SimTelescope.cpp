/*
 * Simulates a mount whose position is worked out only when it is needed. The methods that move the
 * mount or report its motion first call Advance, which adds the axis movement since m_lastAdvance
 * to m_ra and m_dec and closes a slew whose time is over. While a slew is active those two fields
 * are out of date, and the position is interpolated from m_slew instead. A running slew and a
 * non-zero axis rate exclude each other: StartSlew zeroes the rates, and MoveAxis ends the slew
 * before it sets one. Right ascension is in hours, declination in degrees.
 */
#include "SimTelescope.h"

#include <algorithm>
#include <cmath>

SimTelescope::SimTelescope(SimKnobs knobs, std::shared_ptr<SimJournal> journal)
    : SimDispatch("Telescope", std::move(knobs), std::move(journal))
{
    // The `knobs` parameter has already been moved into the base here, so the start position must
    // be read through Knobs().
    m_ra = Knobs().Real("RightAscension", 5.5);
    m_dec = Knobs().Real("Declination", 22.0);
    // The first Advance measures its time span from here; the field has no initializer of its own.
    m_lastAdvance = Now();
    AddMembers();
}

// The handlers read their arguments without checking count or type, so each type list must match
// the readers used: AsDouble needs VT_R8, AsLong needs VT_I4.
void SimTelescope::AddMembers()
{
    AddProperty("Connected", VT_BOOL,
        [this](SimVariant& answer) { answer = SimVariant::Bool(m_connected); return S_OK; },
        [this](const SimVariant& value) { m_connected = value.AsBool(); return S_OK; });
    AddProperty("RightAscension", VT_R8, [this](SimVariant& answer) {
        answer = SimVariant::Double(CurrentRa());
        return S_OK;
    });
    AddProperty("Declination", VT_R8, [this](SimVariant& answer) {
        answer = SimVariant::Double(CurrentDec());
        return S_OK;
    });
    AddReal("Altitude", 45.25);
    AddReal("Azimuth", 181.5);
    AddMethod("SetupDialog", {}, [](const std::vector<SimVariant>&, SimVariant&) { return S_OK; });
    AddProperty("CanSlew", VT_BOOL, [](SimVariant& answer) { answer = SimVariant::Bool(true); return S_OK; });
    AddProperty("CanSlewAsync", VT_BOOL, [](SimVariant& answer) { answer = SimVariant::Bool(true); return S_OK; });
    AddProperty("DriverInfo", VT_BSTR, [](SimVariant& answer) {
        answer = SimVariant::Text("ZAV simulated ASCOM drivers");
        return S_OK;
    });
    AddProperty("DriverVersion", VT_BSTR, [](SimVariant& answer) { answer = SimVariant::Text("1.0"); return S_OK; });
    AddText("Name", "ZAV Simulated Mount");
    AddProperty("SiderealTime", VT_R8, [this](SimVariant& answer) {
        answer = SimVariant::Double(SiderealTime());
        return S_OK;
    });
    AddProperty("Slewing", VT_BOOL, [this](SimVariant& answer) { answer = SimVariant::Bool(IsSlewing()); return S_OK; });
    AddProperty("UTCDate", VT_DATE, [](SimVariant& answer) {
        SYSTEMTIME now;
        GetSystemTime(&now);
        double date = 0.0;
        SystemTimeToVariantTime(&now, &date);
        answer = SimVariant::Date(date);
        return S_OK;
    });
    // Goes through SyncTo, so the mount stands at the target when the call returns; only the Async
    // form spends `SlewMs` on the way.
    AddMethod("SlewToCoordinates", {VT_R8, VT_R8}, [this](const std::vector<SimVariant>& args, SimVariant&) {
        return SyncTo(args[0].AsDouble(), args[1].AsDouble());
    });
    AddMethod("SlewToCoordinatesAsync", {VT_R8, VT_R8}, [this](const std::vector<SimVariant>& args, SimVariant&) {
        return StartSlew(args[0].AsDouble(), args[1].AsDouble());
    });
    AddMethod("SyncToCoordinates", {VT_R8, VT_R8}, [this](const std::vector<SimVariant>& args, SimVariant&) {
        return SyncTo(args[0].AsDouble(), args[1].AsDouble());
    });
    // The axis comes as a byte from ZAV; I2 and I4 are taken too, as real drivers do.
    AddMethod("MoveAxis", {VT_I4, VT_R8}, [this](const std::vector<SimVariant>& args, SimVariant&) {
        return MoveAxis(args[0].AsLong(), args[1].AsDouble());
    });
    AddMethod("AxisRates", {VT_I4}, [this](const std::vector<SimVariant>& args, SimVariant& result) {
        if (args[0].AsLong() < 0 || args[0].AsLong() > 1)
            return kInvalidValue;
        // Lowest and highest rate. The upper end is the same knob MoveAxis checks against, so the
        // two agree.
        result = SimVariant::DoubleArray({0.0, Knobs().Real("MaxRate", 4.0)});
        return S_OK;
    });
    AddMethod("CommandString", {VT_BSTR, VT_BOOL}, [this](const std::vector<SimVariant>&, SimVariant& result) {
        result = SimVariant::Text(Knobs().Text("CommandReply"));
        return S_OK;
    });
    AddMethod("CommandBlind", {VT_BSTR, VT_BOOL}, [](const std::vector<SimVariant>&, SimVariant&) { return S_OK; });
    AddMethod("CanMoveAxis", {VT_I4}, [](const std::vector<SimVariant>& args, SimVariant& result) {
        result = SimVariant::Bool(args[0].AsLong() == 0 || args[0].AsLong() == 1);
        return S_OK;
    });
    AddMethod("AbortSlew", {}, [this](const std::vector<SimVariant>&, SimVariant&) {
        StopEverything();
        return S_OK;
    });
    // Stored and reported only: Advance does not look at it, so the coordinates stay put whether
    // tracking is on or off.
    AddProperty("Tracking", VT_BOOL,
        [this](SimVariant& answer) { answer = SimVariant::Bool(m_tracking); return S_OK; },
        [this](const SimVariant& value) { m_tracking = value.AsBool(); return S_OK; });
}

// 24 h is refused because it is the same as 0 h, while both poles are valid. NaN fails the
// comparisons and is refused too.
bool SimTelescope::ValidCoordinates(double ra, double dec)
{
    return ra >= 0.0 && ra < 24.0 && dec >= -90.0 && dec <= 90.0;
}

// Integrates the axis moves up to now and finishes a slew whose time is over.
void SimTelescope::Advance()
{
    const ULONGLONG now = Now();
    const double seconds = static_cast<double>(now - m_lastAdvance) / 1000.0;
    m_lastAdvance = now;
    if (m_slew.active && now >= m_slew.start + m_slew.durationMs) {
        m_ra = m_slew.toRa;
        m_dec = m_slew.toDec;
        m_slew.active = false;
    }
    if (!m_slew.active) {
        // Rates are in degrees per second and 15 degrees make one hour, so 4 degrees/s for 30 s is
        // 8 h. The added 24 lifts a backward move before fmod: from 1 h at -4 degrees/s, 1 - 8 +
        // 24 = 17 h. Declination stops at the poles instead of wrapping.
        m_ra = std::fmod(m_ra + m_axisRate[0] / 15.0 * seconds + 24.0, 24.0);
        m_dec = std::clamp(m_dec + m_axisRate[1] * seconds, -90.0, 90.0);
    }
}

double SimTelescope::SlewFraction() const
{
    if (m_slew.durationMs == 0)
        return 1.0;
    // The clock is read again after the caller's Advance, so the slew's end may have passed in
    // between; the cap keeps the position from running beyond the target.
    return std::min(1.0, static_cast<double>(Now() - m_slew.start) / static_cast<double>(m_slew.durationMs));
}

double SimTelescope::CurrentRa()
{
    Advance();
    if (!m_slew.active)
        return m_ra;
    // Halfway through a slew from 5.5 h to 7.5 h (1500 of 3000 ms) this gives 5.5 + 2.0 * 0.5 =
    // 6.5 h.
    return m_slew.fromRa + (m_slew.toRa - m_slew.fromRa) * SlewFraction();
}

double SimTelescope::CurrentDec()
{
    Advance();
    if (!m_slew.active)
        return m_dec;
    return m_slew.fromDec + (m_slew.toDec - m_slew.fromDec) * SlewFraction();
}

// Moving axes count as slewing, as ASCOM mounts report them.
bool SimTelescope::IsSlewing()
{
    Advance();
    return m_slew.active || m_axisRate[0] != 0.0 || m_axisRate[1] != 0.0;
}

HRESULT SimTelescope::StartSlew(double ra, double dec)
{
    if (!ValidCoordinates(ra, dec))
        return kInvalidValue;
    Advance();
    // A new slew may replace a running one, so the present position is taken before the old target
    // and start time are overwritten.
    m_slew.fromRa = CurrentRa();
    m_slew.fromDec = CurrentDec();
    m_slew.toRa = ra;
    m_slew.toDec = dec;
    m_slew.start = Now();
    // A negative knob would become a huge duration in the unsigned cast, hence the floor of 0.
    m_slew.durationMs = static_cast<ULONGLONG>(std::max(0LL, Knobs().Integer("SlewMs", 3000)));
    m_slew.active = true;
    m_axisRate[0] = m_axisRate[1] = 0.0;
    // With `SlewMs` 0 this already completes the slew and puts the target into m_ra and m_dec.
    Advance();
    return S_OK;
}

HRESULT SimTelescope::SyncTo(double ra, double dec)
{
    if (!ValidCoordinates(ra, dec))
        return kInvalidValue;
    // Brings m_lastAdvance up to now. Otherwise the next Advance would add axis movement from
    // before the sync to the new coordinates.
    Advance();
    m_slew.active = false;
    m_ra = ra;
    m_dec = dec;
    return S_OK;
}

HRESULT SimTelescope::MoveAxis(long axis, double rate)
{
    if (axis < 0 || axis > 1 || std::fabs(rate) > Knobs().Real("MaxRate", 4.0))
        return kInvalidValue;
    // Time up to now must be integrated at the old rate before the new one is stored.
    Advance();
    if (m_slew.active) {
        // Freezes the mount where the slew has brought it. This must happen while the slew is
        // still active; afterwards CurrentRa would return the stale m_ra from before the slew.
        m_ra = CurrentRa();
        m_dec = CurrentDec();
        m_slew.active = false;
    }
    m_axisRate[axis] = rate;
    return S_OK;
}

void SimTelescope::StopEverything()
{
    Advance();
    if (m_slew.active) {
        m_ra = CurrentRa();
        m_dec = CurrentDec();
        m_slew.active = false;
    }
    m_axisRate[0] = m_axisRate[1] = 0.0;
}

// Local mean sidereal time in hours from the system clock and the `Longitude` knob (east positive).
double SimTelescope::SiderealTime() const
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks;
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    // FILETIME counts 100 ns from 1601-01-01, which is Julian date 2305813.5.
    const double julianDate = static_cast<double>(ticks.QuadPart) / 864000000000.0 + 2305813.5;
    // Greenwich sidereal time grows by about 24.0657 h per day counted from Julian date 2451545.0;
    // each 15 degrees of east longitude add one hour.
    const double hours = 18.697374558 + 24.06570982441908 * (julianDate - 2451545.0) +
                         Knobs().Real("Longitude", 0.0) / 15.0;
    // The inner fmod keeps the sign, so -5 h stays -5; adding 24 and reducing again gives 19 h,
    // within 0 to 24.
    return std::fmod(std::fmod(hours, 24.0) + 24.0, 24.0);
}
