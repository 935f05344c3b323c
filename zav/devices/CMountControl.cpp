/*
 * Turns panel events into calls on the mount driver, either as driver methods or as LX200 command
 * strings sent blind. A press starts a motion and sets a flag, and the matching release or stop
 * clears it; while m_bMoveActive is set, slewing changes are held back from the buttons. Calls
 * that report failures empty the wrapper's error text first and take it afterwards, so no other
 * driver call may come between the operation and its report. Connecting and disconnecting replace
 * the wrapper object, which ends the life of references handed out by Telescope().
 */
#include "CMountControl.h"

#include "CAscomChooser.h"
#include "CSeams.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Drift-alignment rates on the right-ascension axis, degrees per second: east twice as fast as west.
constexpr double kDarvWestRate = 0.0042;
constexpr double kDarvEastRate = 0.0084;

// One row serves both ways of moving: axis goes to MoveAxis, while move and stop are the LX200
// strings.
struct DirectionStrings {
    const char* name;  // in "Cannot move %s."
    BYTE axis;
    const char* move;
    const char* stop;
    const char* stopLog;
};

// North, South, West, East, in the order of CMountControl::Target.
const DirectionStrings kDirections[4] = {
    {"North", 1, ":Mn#", ":Qn#", "Stop Meade slew N"},
    {"South", 1, ":Ms#", ":Qs#", "Stop Meade slew S"},
    {"West", 0, ":Mw#", ":Qw#", "Stop Meade slew W"},
    {"East", 0, ":Me#", ":Qe#", "Stop Meade slew E"},
};

// One row per focuser key, indexed by the meadeKey given to Press. Rows 0-3 send ":F+#" and rows
// 4-7 ":F-#"; key 5, for example, sends ":F3#" and then ":F-#".
struct MeadeKey {
    const char* speed;
    const char* direction;
    const char* log;
};

// "<< 4", "<< 3", "<< 2", "<", ">> 4", ">> 3", ">> 2", "> ".
const MeadeKey kMeadeKeys[CMountControl::kMeadeFocuserKeys] = {
    {":FF#", ":F+#", "MeadeF FF+"}, {":F3#", ":F+#", "MeadeF FF3+"}, {":F2#", ":F+#", "MeadeF F2+"},
    {":FS#", ":F+#", "MeadeF FS+"}, {":FF#", ":F-#", "MeadeF FF-"},  {":F3#", ":F-#", "MeadeF F3-"},
    {":F2#", ":F-#", "MeadeF F2-"}, {":FS#", ":F-#", "MeadeF FS-"},
};

// Guards StringsOf: MeadeFocuser and Other have no row in kDirections.
bool IsDirection(CMountControl::Target target)
{
    return target == CMountControl::Target::North || target == CMountControl::Target::South ||
           target == CMountControl::Target::West || target == CMountControl::Target::East;
}

// The enumerator's value is the array index, so the target must pass IsDirection first, and
// reordering Target means reordering kDirections too.
const DirectionStrings& StringsOf(CMountControl::Target target)
{
    return kDirections[static_cast<int>(target)];
}

// The text split at ':' with runs of colons counting as one; missing fields are empty.
std::vector<std::string> SplitFields(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < text.size()) {
        // Skipping the whole run of colons means an empty field in the middle vanishes: "12::30"
        // gives "12", "30" and an empty third field, so 30 is read as minutes.
        while (start < text.size() && text[start] == ':')
            ++start;
        if (start >= text.size())
            break;
        const size_t end = text.find(':', start);
        fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end;
    }
    // Callers index fields 0 to 2 without a check, so at least three must exist. Fields beyond the
    // third stay in the vector and are ignored.
    fields.resize(std::max<size_t>(fields.size(), 3));
    return fields;
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    // Longer results are cut to 511 characters plus the terminator, which vsnprintf always writes.
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string FormatFields(const char* format, double value, double whole)
{
    // Working on absolute values lets one formula serve both signs; the caller's format supplies
    // the minus. For -12.5625 with whole -12 the fraction is 0.5625 * 60 = 33.75, so minutes are
    // 33 and seconds 0.75 * 60 = 45.
    const double fraction = (std::fabs(value) - std::fabs(whole)) * 60.0;
    const double minutes = std::floor(fraction);
    const double seconds = std::floor((fraction - minutes) * 60.0);
    return Printf(format, static_cast<int>(std::fabs(whole)), static_cast<int>(minutes), static_cast<int>(seconds));
}

}  // namespace

CMountControl::CMountControl(CAscomHost& host) : m_Host(host), m_pTelescope(std::make_unique<ASCOMTelescope>()) {}

bool CMountControl::Connect(std::string progId)
{
    // An empty ProgID opens the chooser with the wrapper's current ProgID. The choice is saved
    // before the connection is tried, so it is kept even when the mount does not answer.
    if (progId.empty()) {
        std::string chosen;
        const CAscomChooser::Result result = CAscomChooser::Choose("Telescope", m_pTelescope->GetProgId(), chosen);
        if (result != CAscomChooser::Result::Chosen) {
            Log(2, "Cannot connect to the telescope.");
            return false;
        }
        progId = chosen;
        m_Host.Settings().m_Scope = progId;
        m_Host.SaveProfileSettings();
    }
    m_pTelescope->ConnectProgId(progId);
    m_pTelescope->Connect();
    // Taken before Connected is read, because a successful read empties the error text and the
    // reason for a failed connect would be lost.
    std::string error = m_pTelescope->TakeError();
    // Connected as read back from the driver decides the outcome; error text left by the connect
    // call alone does not make it fail.
    if (!m_pTelescope->m_Connected.GetBool()) {
        error += m_pTelescope->TakeError();
        Log(1, "Cannot connect to the telescope.%s", error.c_str());
        m_pTelescope = std::make_unique<ASCOMTelescope>();
        return false;
    }
    Log(2, "Connected to telescope %s", m_pTelescope->GetName().c_str());
    m_bScopeConnected = true;
    // Latched for the whole connection: later changes of the setting do not alter m_bLX200, but
    // LX200Moves reads the setting afresh on each call.
    m_bLX200 = m_Host.Settings().m_LX200Mount != 0;
    return true;
}

void CMountControl::Disconnect()
{
    // The name has to be read while the old wrapper still exists.
    Log(2, "Disconnected from telescope %s", m_pTelescope->GetName().c_str());
    if (m_pTelescope->m_Connected.GetBool())
        m_pTelescope->Disconnect();
    m_pTelescope = std::make_unique<ASCOMTelescope>();
    m_bScopeConnected = false;
    m_bLX200 = false;
    m_bSlewing = false;
    m_bMoveActive = false;
    for (std::string& text : m_PositionTexts)
        text.clear();
}

bool CMountControl::LX200Moves() const
{
    // True in hand-controller mode, and also when only the setting is on, for instance after it
    // was switched on during a connection.
    return m_bLX200 || m_Host.Settings().m_LX200Mount;
}

double CMountControl::ManualRate() const
{
    // Degrees per second for MoveAxis. Fast is one arcminute per second; slow takes m_GuideRate as
    // arcseconds per second, so the default 5.0 gives 5 / 3600, about 0.00139.
    return m_RateMode == kRateFast ? 1.0 / 60.0 : m_GuideRate / 3600.0;
}

// North is +R and South -R on the declination axis; East +R and West -R on the right-ascension axis
// in the northern hemisphere, the other way round in the southern one.
double CMountControl::SignedRate(Target target, double rate) const
{
    const bool south = m_Host.Settings().m_Hemisphere == 1;
    switch (target) {
    case Target::North:
        return rate;
    case Target::South:
        return -rate;
    case Target::East:
        return south ? -rate : rate;
    case Target::West:
        return south ? rate : -rate;
    default:
        return 0.0;
    }
}

// The focuser branch checks the key range because the key indexes kMeadeKeys directly. The default
// key of -1 therefore does nothing, as does a press on Other.
void CMountControl::Press(Target target, int meadeKey)
{
    if (IsDirection(target))
        PressDirection(target);
    else if (target == Target::MeadeFocuser && m_Host.Settings().m_MeadeFocuser && meadeKey >= 0 &&
             meadeKey < kMeadeFocuserKeys)
        PressMeadeFocuser(meadeKey);
}

void CMountControl::PressDirection(Target target)
{
    const DirectionStrings& strings = StringsOf(target);
    // Set before the driver answers and kept even if the move fails; the release clears it.
    m_bMoveActive = true;
    // Empties leftover text from earlier calls, so that the report below speaks of this move only.
    m_pTelescope->SetHResult(S_OK);
    if (LX200Moves())
        Send(strings.move);
    else
        m_pTelescope->m_MoveAxis.CallWithAxisRate(strings.axis, SignedRate(target, ManualRate()));
    // The direction name is joined in here, while "%s" stays in the string for ReportError to fill
    // with the driver's text.
    ReportError((std::string("Cannot move ") + strings.name + ". %s").c_str());
}

// The speed first, the direction 100 ms later, as the hand controller expects them.
void CMountControl::PressMeadeFocuser(int key)
{
    Send(kMeadeKeys[key].speed);
    CSeams::Sleep(100);
    m_pTelescope->SetHResult(S_OK);
    Send(kMeadeKeys[key].direction);
    // While this is set, the next release stops the focuser whichever target it lands on.
    m_bMeadeFocuserMoving = true;
    Log(7, "%s", kMeadeKeys[key].log);
}

void CMountControl::Release(Target target)
{
    // The moving flag wins over the target: if a focuser key is pressed and the button comes up
    // over North, the focuser is stopped and the direction branches are not entered.
    if ((m_Host.Settings().m_MeadeFocuser && target == Target::MeadeFocuser) || m_bMeadeFocuserMoving)
        ReleaseMeadeFocuser();
    else if (LX200Moves() && IsDirection(target))
        ReleaseLX200Direction(target);
    else
        ReleaseOther(target);
}

void CMountControl::ReleaseMeadeFocuser()
{
    Log(7, "MeadeF Stop (Up)");
    m_pTelescope->SetHResult(S_OK);
    // Sent twice, 200 ms apart. CommandBlind brings back no answer, so the second string goes out
    // unconditionally.
    Send(":FQ#");
    CSeams::Sleep(200);
    Send(":FQ#");
    m_bMeadeFocuserMoving = false;
}

void CMountControl::ReleaseLX200Direction(Target target)
{
    m_pTelescope->SetHResult(S_OK);
    Send(":Q#");
    m_bMoveActive = false;
    Log(7, "Stop Meade slew 1");
    // The stop for the single direction follows the general ":Q#" only while the setting is on. It
    // can be off here when it was changed after connecting, since m_bLX200 alone also leads to
    // this method.
    if (m_Host.Settings().m_LX200Mount) {
        const DirectionStrings& strings = StringsOf(target);
        m_pTelescope->SetHResult(S_OK);
        Send(strings.stop);
        Log(7, "%s", strings.stopLog);
    }
}

// A stop failure is not reported: SetTracking clears the error text before it writes Tracking.
void CMountControl::ReleaseOther(Target target)
{
    // Release sends directions elsewhere whenever m_bLX200 is set, so this block runs only for the
    // other targets, and the method then returns below.
    if (m_bLX200) {
        Log(7, "MeadeF Stop (2)");
        CSeams::Sleep(200);
        Send(":FQ#");
    }
    if (!IsDirection(target))
        return;
    m_bMoveActive = false;
    // A rate of zero ends the motion on that axis; SetTracking then turns tracking on again.
    m_pTelescope->m_MoveAxis.CallWithAxisRate(StringsOf(target).axis, 0.0);
    SetTracking();
}

// The mode changes even without a mount, and a motion already under way keeps its rate, because
// ManualRate is read only at the press. The returned caption is a string literal, so the caller
// need not copy or free it.
const char* CMountControl::ToggleRate()
{
    const char* caption = nullptr;
    const char* command = nullptr;
    if (m_RateMode == kRateSlow) {
        m_RateMode = kRateFast;
        caption = "m '";
        command = ":RM#";
    } else if (m_RateMode == kRateFast) {
        m_RateMode = kRateSlow;
        caption = "s \"";
        command = ":RC#";
    } else {
        return nullptr;
    }
    // Without LX200 strings nothing has to be sent: the next MoveAxis call carries the new rate
    // itself.
    if (m_bScopeConnected && LX200Moves())
        Send(command);
    return caption;
}

void CMountControl::StopSlew()
{
    // AbortSlew is called only when the driver says it is slewing, whereas the ":Q#" below goes
    // out in hand-controller mode either way. Neither touches m_bMoveActive.
    if (m_pTelescope->m_Slewing.GetBool())
        m_pTelescope->m_AbortSlew.Call();
    if (m_bLX200) {
        m_pTelescope->SetHResult(S_OK);
        Send(":Q#");
        Log(7, "Stop Meade slew 2");
    }
}

void CMountControl::SetTracking()
{
    m_pTelescope->SetHResult(S_OK);
    m_pTelescope->m_Tracking.PutBool(true);
    ReportError("Cannot enable tracking. %s");
}

double CMountControl::ParseHours(const std::string& text, std::string& rewritten)
{
    // The fields are copies, so text and rewritten may be the same string, as SlewOrSync passes
    // them.
    const std::vector<std::string> fields = SplitFields(text);
    const int h = atoi(fields[0].c_str());
    const int m = atoi(fields[1].c_str());
    const int s = atoi(fields[2].c_str());
    rewritten = Printf("%02d:%02d:%02d", h, m, s);
    // "5:30:36" gives 5 + 0.5 + 0.01 = 5.51 hours. Text that atoi cannot read counts as 0.
    return h + m / 60.0 + s / 3600.0;
}

double CMountControl::ParseDegrees(const std::string& text, std::string& rewritten)
{
    const std::vector<std::string> fields = SplitFields(text);
    const int d = atoi(fields[0].c_str());
    const int m = atoi(fields[1].c_str());
    const int s = atoi(fields[2].c_str());
    // The character test is needed for "-0:30:0": atoi returns 0 there, and the sign would be
    // lost.
    const bool negative = d < 0 || (!fields[0].empty() && fields[0][0] == '-');
    const double sign = negative ? -1.0 : 1.0;
    rewritten = negative ? Printf("-%02d:%02d:%02d", std::abs(d), m, s) : Printf("%02d:%02d:%02d", d, m, s);
    // d already carries its sign, so only minutes and seconds are multiplied: "-5:30:36" gives -5
    // - 0.5 - 0.01 = -5.51, and "-0:30:0" gives -0.5.
    return d + sign * m / 60.0 + sign * s / 3600.0;
}

void CMountControl::GoTo(std::string& rightAscension, std::string& declination)
{
    SlewOrSync(true, rightAscension, declination);
}

void CMountControl::Sync(std::string& rightAscension, std::string& declination)
{
    SlewOrSync(false, rightAscension, declination);
}

// No range check: the driver refuses what it cannot reach, and its refusal is logged.
void CMountControl::SlewOrSync(bool slew, std::string& rightAscension, std::string& declination)
{
    // Both texts are rewritten in place before the driver is called, so the caller sees the values
    // as they were understood even if the mount refuses them.
    const double ra = ParseHours(rightAscension, rightAscension);
    const double dec = ParseDegrees(declination, declination);
    m_pTelescope->SetHResult(S_OK);
    if (slew) {
        // The call starts the slew without waiting for its end, so the report below covers a
        // refusal at the start and not what happens on the way.
        m_pTelescope->m_SlewToCoordinatesAsync.CallWithCoordinates(ra, dec);
        ReportError("Cannot slew to coordinates. %s");
    } else {
        m_pTelescope->m_SyncToCoordinates.CallWithCoordinates(ra, dec);
        ReportError("Cannot sync to coordinates. %s");
    }
}

void CMountControl::KeypadKey(const char* command)
{
    SendKey(command);
}

bool CMountControl::SendKey(const char* command)
{
    // Strings go out only in hand-controller mode with a mount connected. The result is true
    // whenever no error text was waiting, which includes the case where nothing was sent.
    if (m_bLX200 && m_bScopeConnected) {
        m_pTelescope->SetHResult(S_OK);
        Send(command);
    }
    return !ReportError("Cannot execute the command. %s");
}

void CMountControl::KeypadEnter(bool shiftHeld, bool ctrlHeld)
{
    // Shift wins when both keys are held. Plain Enter sends ":EK13#" and logs nothing.
    if (!SendKey(shiftHeld ? ":P#" : ctrlHeld ? ":EK10#" : ":EK13#"))
        return;
    if (shiftHeld)
        Log(2, "High Precision toggled.");
    else if (ctrlHeld)
        Log(2, "Synchronizing...");
}

void CMountControl::MeadeFocuserStop()
{
    // Stricter than ReleaseMeadeFocuser, which sends its stop strings without checking mode or
    // connection.
    if (!m_bLX200 || !m_bScopeConnected)
        return;
    m_pTelescope->SetHResult(S_OK);
    Send(":FQ#");
    CSeams::Sleep(200);
    Send(":FQ#");
    CSeams::Sleep(500);
    Send(":FQ#");
    m_bMeadeFocuserMoving = false;
    Log(7, "MeadeF Stop (2)");
}

void CMountControl::DarvMoveWest()
{
    DarvMove(true);
}

void CMountControl::DarvMoveEast()
{
    DarvMove(false);
}

// Only m_bLX200 chooses the strings here; with the setting alone the drive still goes through
// MoveAxis, unlike the direction buttons.
void CMountControl::DarvMove(bool west)
{
    const double ra = m_pTelescope->m_RightAscension.GetDouble();
    const double dec = m_pTelescope->m_Declination.GetDouble();
    Log(7, west ? "DARV MWest S - RA:%.6f, DEC:%.6f" : "DARV MEast S - RA:%.6f, DEC:%.6f", ra, dec);
    // DarvStop acts only while this is set, and it keeps the slewing state from reaching the
    // buttons during the drive.
    m_bMoveActive = true;
    const bool south = m_Host.Settings().m_Hemisphere == 1;
    // Comes after the two position reads, so that a failed read is not reported as a failed move.
    m_pTelescope->SetHResult(S_OK);
    if (m_bLX200) {
        Send(west ? ":EK49#" : ":EK50#");
        // The southern hemisphere swaps the strings: west sends ":Mw#" in the north and ":Me#" in
        // the south, east the reverse. The ":EK" string before it depends on west alone.
        Send(west != south ? ":Mw#" : ":Me#");
    } else {
        // Signs match SignedRate: west is -0.0042 in the north and +0.0042 in the south, east
        // +0.0084 and -0.0084.
        const double rate = west ? (south ? kDarvWestRate : -kDarvWestRate) : (south ? -kDarvEastRate : kDarvEastRate);
        m_pTelescope->m_MoveAxis.CallWithAxisRate(0, rate);
    }
    ReportError(west ? "Cannot move West. %s" : "Cannot move East. %s");
}

void CMountControl::DarvStop()
{
    // A stop without a running move does nothing, so a repeated call is harmless to tracking and
    // sends no string.
    if (!m_bMoveActive)
        return;
    m_bMoveActive = false;
    m_pTelescope->SetHResult(S_OK);
    if (m_bLX200) {
        Send(":Q#");
    } else {
        m_pTelescope->m_MoveAxis.CallWithAxisRate(0, 0.0);
        SetTracking();
    }
    ReportError("Cannot Stop! %s");
    // Read after the stop, so the log pairs this position with the one DarvMove wrote at the
    // start.
    const double ra = m_pTelescope->m_RightAscension.GetDouble();
    const double dec = m_pTelescope->m_Declination.GetDouble();
    Log(7, "DARV Stop - RA:%.6f, DEC:%.6f", ra, dec);
}

// The offsets count as seconds of time in right ascension and arcseconds in declination. The target
// is kept on the sky: right ascension wraps into 0..24 hours and declination stops at the poles, so
// a dither near 0 h or a pole still moves instead of being refused by the driver.
void CMountControl::Dither(float scale)
{
    const float amplitude = static_cast<float>(m_Host.DitherDistance());
    const float half = amplitude / 2.0f;
    // The draw is a fraction from 0.000 to 0.999, which puts the offset between -half and just
    // under +half. With a distance of 10 and a draw of 750 it is 7.5 - 5 = 2.5; a scale of 2 then
    // moves the target by 5 seconds.
    const float dRa = static_cast<float>(rand() % 1000) / 1000.0f * amplitude - half;
    const float dDec = static_cast<float>(rand() % 1000) / 1000.0f * amplitude - half;
    // Both random numbers are drawn before this check, so the rand sequence advances even without
    // a mount.
    if (!m_bScopeConnected)
        return;
    double ra = m_pTelescope->m_RightAscension.GetDouble() + dRa * scale / 3600.0;
    double dec = m_pTelescope->m_Declination.GetDouble() + dDec * scale / 3600.0;
    // fmod keeps the sign of its first argument: 24.001 becomes 0.001, but -0.001 stays negative
    // and needs the 24 added to reach 23.999.
    ra = std::fmod(ra, 24.0);
    if (ra < 0.0)
        ra += 24.0;
    // A tiny negative value plus 24 can round to exactly 24.0, which lies outside the range.
    if (ra >= 24.0)
        ra = 0.0;
    dec = std::clamp(dec, -90.0, 90.0);
    m_pTelescope->SetHResult(S_OK);
    m_pTelescope->m_SlewToCoordinatesAsync.CallWithCoordinates(ra, dec);
    ReportError("Cannot execute dithering. %s");
}

std::string CMountControl::FormatHours(double hours)
{
    // The leading space takes the column where FormatDegrees may print a minus: 5.5625 gives "
    // 05:33:45".
    return FormatFields(" %02d:%02d:%02d", hours, std::floor(hours));
}

std::string CMountControl::FormatDegrees(double degrees)
{
    // Rounds towards zero, so that the remainder belongs to the same degree: -12.5625 uses -12,
    // not -13. The sign comes from the format, which keeps it for -0.5, shown as "-00:30:00".
    const double whole = degrees >= 0.0 ? std::floor(degrees) : std::ceil(degrees);
    return FormatFields(degrees < 0.0 ? "-%02d:%02d:%02d" : " %02d:%02d:%02d", degrees, whole);
}

bool CMountControl::ReadPosition()
{
    // A failed read yields 0.0 and so shows as " 00:00:00". Right ascension is in hours, the other
    // three in degrees.
    m_PositionTexts[kRightAscension] = FormatHours(m_pTelescope->m_RightAscension.GetDouble());
    m_PositionTexts[kDeclination] = FormatDegrees(m_pTelescope->m_Declination.GetDouble());
    m_PositionTexts[kAltitude] = FormatDegrees(m_pTelescope->m_Altitude.GetDouble());
    m_PositionTexts[kAzimuth] = FormatDegrees(m_pTelescope->m_Azimuth.GetDouble());
    return m_pTelescope->m_Slewing.GetBool();
}

// A held direction button is never disabled under the user's finger.
bool CMountControl::TakeSlewingState(bool slewing)
{
    // A change during a held move is not stored, so it is still seen as a change on the first call
    // after the move ends.
    if (slewing == m_bSlewing || m_bMoveActive)
        return false;
    m_bSlewing = slewing;
    return true;
}

bool CMountControl::ReportError(const char* format)
{
    // The format must hold exactly one "%s", for the error text.
    const std::string error = m_pTelescope->TakeError();
    if (error.empty())
        return false;
    m_Host.Write(CString(Printf(format, error.c_str())), 1);
    return true;
}

void CMountControl::Log(int level, const char* format, ...)
{
    // Messages are cut to 511 characters. Driver names and error texts must be passed as
    // arguments, never as the format, since a percent sign in them would be interpreted.
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    m_Host.Write(CString(buffer), level);
}

void CMountControl::Send(const char* command)
{
    // Neither clears nor reports the error text; a caller that wants a failure logged does both
    // around it.
    m_pTelescope->SendCommandBlind(command);
}
