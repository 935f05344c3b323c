/*
 * Drives CMountControl against the fixture's simulated telescope and checks the exact driver calls
 * it makes. The journal records each call as text and Actions picks out the ones compared here,
 * while the host keeps the log lines. Time comes from a clock that the tests advance and waits are
 * collected in `sleeps`, so nothing depends on real time. A test calls ConnectMount first, and
 * clears the journal between steps because calls add up in it.
 */
#include "DeviceControlFixture.h"

namespace {

using Target = CMountControl::Target;
using Lines = std::vector<std::string>;

class MountTest : public DeviceControlTest {};

// The full rate is 1/60 degree per second on axis 1. Release has two calls to make in this order:
// rate 0 ends the move, then Tracking is switched on again.
TEST_F(MountTest, HoldingNorthMovesTheDeclinationAxisAndReleaseRestoresTracking)
{
    ConnectMount();
    mount.Press(Target::North);
    EXPECT_TRUE(mount.m_bMoveActive);
    EXPECT_EQ(Actions(*journal), Lines{"Telescope CALL MoveAxis VT_UI1:1 VT_R8:0.016666666666666666"});
    // The clock counts milliseconds, so the axis travels 60 * 1/60 = 1 degree, to 23.
    clock.now += 60000;  // a minute at one arcminute per second
    EXPECT_NEAR(mount.Telescope().m_Declination.GetDouble(), 23.0, 1e-9);
    journal->Clear();
    mount.Release(Target::North);
    EXPECT_FALSE(mount.m_bMoveActive);
    EXPECT_EQ(Actions(*journal),
              (Lines{"Telescope CALL MoveAxis VT_UI1:1 VT_R8:0", "Telescope PUT Tracking VT_BOOL:-1"}));
    EXPECT_FALSE(mount.Telescope().m_Slewing.GetBool());
    EXPECT_TRUE(host.lines.empty());

    // The other rate is 1/720 degree per second, five arcseconds, a twelfth of the first.
    mount.ToggleRate();
    journal->Clear();
    mount.Press(Target::North);
    EXPECT_EQ(Actions(*journal), Lines{"Telescope CALL MoveAxis VT_UI1:1 VT_R8:0.001388888888888889"});
}

// The hemisphere setting reverses the sign on axis 0 only; South stays negative on axis 1 in
// either hemisphere.
TEST_F(MountTest, EastAndWestFollowTheHemisphere)
{
    ConnectMount();
    struct Case {
        int hemisphere;
        Target target;
        const char* expected;
    } cases[] = {
        {0, Target::West, "Telescope CALL MoveAxis VT_UI1:0 VT_R8:-0.016666666666666666"},
        {0, Target::East, "Telescope CALL MoveAxis VT_UI1:0 VT_R8:0.016666666666666666"},
        {1, Target::West, "Telescope CALL MoveAxis VT_UI1:0 VT_R8:0.016666666666666666"},
        {1, Target::East, "Telescope CALL MoveAxis VT_UI1:0 VT_R8:-0.016666666666666666"},
        {1, Target::South, "Telescope CALL MoveAxis VT_UI1:1 VT_R8:-0.016666666666666666"},
    };
    for (const Case& c : cases) {
        host.settings.m_Hemisphere = c.hemisphere;
        journal->Clear();
        mount.Press(c.target);
        EXPECT_EQ(Actions(*journal), Lines{c.expected}) << c.hemisphere;
    }
}

// The m_LX200Mount setting brings a general stop and then one for the direction. With only
// m_bLX200 set, the general stop is sent alone.
TEST_F(MountTest, LX200ReleasesSendTheStopStringsTheModeAsks)
{
    ConnectMount();
    host.settings.m_LX200Mount = 1;
    mount.Press(Target::East);
    mount.Release(Target::East);
    EXPECT_EQ(Actions(*journal), (Lines{"Telescope CALL CommandBlind VT_BSTR:\":Me#\" VT_I2:1",
                                        "Telescope CALL CommandBlind VT_BSTR:\":Q#\" VT_I2:1",
                                        "Telescope CALL CommandBlind VT_BSTR:\":Qe#\" VT_I2:1"}));
    EXPECT_TRUE(host.Logged("Stop Meade slew E", 7));

    host.settings.m_LX200Mount = 0;
    mount.m_bLX200 = true;
    journal->Clear();
    mount.Release(Target::East);
    EXPECT_EQ(Actions(*journal), Lines{"Telescope CALL CommandBlind VT_BSTR:\":Q#\" VT_I2:1"});
    EXPECT_TRUE(sleeps.empty());
}

// Speed 3 is sent as ":FS#" before the direction ":F+#", and one release sends ":FQ#" twice. The
// press made before the setting is on must leave no trace, or the lists below would be longer.
TEST_F(MountTest, MeadeFocuserKeysSendSpeedThenDirectionAndStopTwice)
{
    ConnectMount();
    mount.Press(Target::MeadeFocuser, 3);
    EXPECT_TRUE(Actions(*journal).empty()) << "keys act only with the Meade focuser setting";
    host.settings.m_MeadeFocuser = 1;
    mount.Press(Target::MeadeFocuser, 3);
    mount.Release(Target::MeadeFocuser);
    EXPECT_EQ(Actions(*journal), (Lines{"Telescope CALL CommandBlind VT_BSTR:\":FS#\" VT_I2:1",
                                        "Telescope CALL CommandBlind VT_BSTR:\":F+#\" VT_I2:1",
                                        "Telescope CALL CommandBlind VT_BSTR:\":FQ#\" VT_I2:1",
                                        "Telescope CALL CommandBlind VT_BSTR:\":FQ#\" VT_I2:1"}));
    EXPECT_EQ(sleeps, (std::vector<DWORD>{100, 200}));
    EXPECT_EQ(host.Texts(), (Lines{"MeadeF FS+", "MeadeF Stop (Up)"}));
    EXPECT_FALSE(mount.m_bMeadeFocuserMoving);
}

// Missing fields count as 0, so "5:3" is 5 + 3/60 = 5.05 hours. Both strings are changed in place
// to the full form.
TEST_F(MountTest, GoToReadsTheFieldsAsAtoiDoesAndRewritesThem)
{
    ConnectMount(KnobsOf({{"SlewMs", "1000"}}));
    std::string ra = "5:3";
    std::string dec = "-5:30";
    mount.GoTo(ra, dec);
    EXPECT_EQ(ra, "05:03:00");
    EXPECT_EQ(dec, "-05:30:00");
    EXPECT_EQ(Actions(*journal), Lines{"Telescope CALL SlewToCoordinatesAsync VT_R8:5.05 VT_R8:-5.5"});
    EXPECT_TRUE(mount.ReadPosition()) << "slewing";
    // The simulated slew takes 1000 ms, so moving the clock by that much ends it and ReadPosition
    // turns false.
    clock.now += 1000;
    EXPECT_FALSE(mount.ReadPosition());
    EXPECT_EQ(mount.m_PositionTexts[CMountControl::kRightAscension], " 05:03:00");
    EXPECT_EQ(mount.m_PositionTexts[CMountControl::kDeclination], "-05:30:00");

    // The minus in "-00:30:00" must come from the text, since a first field of -0 has no sign. An
    // empty field is skipped, so in "12::30" the 30 becomes minutes, but "x5" keeps its place as
    // 0. Minutes of 90 are added as 1.5 degrees and written back unchanged.
    struct Case {
        const char* text;
        double degrees;
        const char* rewritten;
    } cases[] = {
        {"-00:30:00", -0.5, "-00:30:00"}, {"", 0.0, "00:00:00"},          {"12::30", 12.5, "12:30:00"},
        {" 7:x5:10", 7.0 + 10 / 3600.0, "07:00:10"}, {"45:90", 46.5, "45:90:00"},
    };
    for (const Case& c : cases) {
        std::string rewritten;
        EXPECT_DOUBLE_EQ(CMountControl::ParseDegrees(c.text, rewritten), c.degrees) << c.text;
        EXPECT_EQ(rewritten, c.rewritten) << c.text;
    }

    // 25 hours is out of range, so the sync fails; the failure ends as one log line at level 1 and
    // does not leave Sync as an exception.
    std::string beyond = "25:00:00";
    dec = "10";
    mount.Sync(beyond, dec);
    ASSERT_EQ(host.lines.size(), 1u);
    EXPECT_EQ(host.lines[0].text.rfind("Cannot sync to coordinates.  ", 0), 0u) << host.lines[0].text;
    EXPECT_EQ(host.lines[0].level, 1);
}

// Rounding would turn 23.99999 hours into 24:00:00, which is no valid time; cutting gives
// 23:59:59. Values without a minus start with a blank in its place.
TEST_F(MountTest, PositionTextsTruncateEveryField)
{
    struct Case {
        double value;
        bool hours;
        const char* text;
    } cases[] = {
        {-0.25, false, "-00:15:00"}, {23.99999, true, " 23:59:59"}, {181.5, false, " 181:30:00"},
        {45.25, false, " 45:15:00"}, {-89.5, false, "-89:30:00"},  {0.0, true, " 00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hours ? CMountControl::FormatHours(c.value) : CMountControl::FormatDegrees(c.value), c.text)
            << c.value;
}

// The log line is written even when the LX200 mode is off and nothing is sent. When both flags are
// true the first one wins and ":P#" goes out.
TEST_F(MountTest, KeypadEnterWithShiftOrCtrl)
{
    ConnectMount();
    mount.KeypadEnter(true, false);
    EXPECT_TRUE(Actions(*journal).empty()) << "the keypad needs the LX200 mode";
    EXPECT_TRUE(host.Logged("High Precision toggled.", 2));
    mount.m_bLX200 = true;
    journal->Clear();
    mount.KeypadEnter(true, true);
    mount.KeypadEnter(false, true);
    mount.KeypadEnter(false, false);
    mount.KeypadKey(":EK71#");
    EXPECT_EQ(Actions(*journal), (Lines{"Telescope CALL CommandBlind VT_BSTR:\":P#\" VT_I2:1",
                                        "Telescope CALL CommandBlind VT_BSTR:\":EK10#\" VT_I2:1",
                                        "Telescope CALL CommandBlind VT_BSTR:\":EK13#\" VT_I2:1",
                                        "Telescope CALL CommandBlind VT_BSTR:\":EK71#\" VT_I2:1"}));
    EXPECT_TRUE(host.Logged("Synchronizing...", 2));
}

// The drive east runs at 0.0084, twice the rate west. In LX200 mode a rate command goes first, and
// hemisphere 1 turns west into ":Me#".
TEST_F(MountTest, DarvDrivesAndStop)
{
    ConnectMount(KnobsOf({{"RightAscension", "6"}, {"Declination", "10"}}));
    mount.DarvStop();
    EXPECT_TRUE(journal->Lines().empty());
    EXPECT_TRUE(host.lines.empty()) << "no stop without a drive";
    mount.DarvMoveWest();
    mount.DarvStop();
    mount.DarvMoveEast();
    EXPECT_EQ(Actions(*journal), (Lines{"Telescope CALL MoveAxis VT_UI1:0 VT_R8:-0.0042",
                                        "Telescope CALL MoveAxis VT_UI1:0 VT_R8:0", "Telescope PUT Tracking VT_BOOL:-1",
                                        "Telescope CALL MoveAxis VT_UI1:0 VT_R8:0.0084"}));
    EXPECT_EQ(host.Texts(), (Lines{"DARV MWest S - RA:6.000000, DEC:10.000000",
                                   "DARV Stop - RA:6.000000, DEC:10.000000",
                                   "DARV MEast S - RA:6.000000, DEC:10.000000"}));
    mount.m_bLX200 = true;
    host.settings.m_Hemisphere = 1;
    journal->Clear();
    mount.DarvMoveWest();
    EXPECT_EQ(Actions(*journal), (Lines{"Telescope CALL CommandBlind VT_BSTR:\":EK49#\" VT_I2:1",
                                        "Telescope CALL CommandBlind VT_BSTR:\":Me#\" VT_I2:1"}));
}

// Starts just above 0 hours and just below the pole, where a random offset easily leaves the valid
// range: right ascension must wrap round 24 and declination must stay at or below 90.
TEST_F(MountTest, DitherNearZeroHoursWrapsInsteadOfFailing)
{
    ConnectMount(KnobsOf({{"RightAscension", "0.0001"}, {"Declination", "89.9999"}, {"SlewMs", "0"}}));
    mount.m_bScopeConnected = false;
    srand(1);
    rand();
    rand();
    // After the same seed, the next number following Dither equals the third of the sequence only
    // if Dither took exactly two, even while disconnected.
    const int third = rand();
    srand(1);
    mount.Dither(2.0f);
    EXPECT_TRUE(journal->Lines().empty()) << "disconnected: the draws only";
    EXPECT_EQ(rand(), third) << "two draws were made";

    mount.m_bScopeConnected = true;
    host.ditherDistance = 1000;
    bool sawWrap = false;
    srand(1);
    for (int i = 0; i < 20; ++i) {
        journal->Clear();
        mount.Dither(100.0f);
        EXPECT_TRUE(host.lines.empty()) << "the driver never refuses the target";
        host.lines.clear();
        const double ra = mount.Telescope().m_RightAscension.GetDouble();
        EXPECT_GE(ra, 0.0);
        EXPECT_LT(ra, 24.0);
        // From 0.0001 hours, a value above 12 can only come from an offset below zero that wrapped
        // to just under 24.
        sawWrap |= ra > 12.0;
        EXPECT_LE(mount.Telescope().m_Declination.GetDouble(), 90.0);
        // Puts the telescope back at the start, so that the offsets do not add up and every round
        // begins next to both limits.
        mount.Telescope().m_SyncToCoordinates.CallWithCoordinates(0.0001, 89.9999);
    }
    // Without at least one wrap in the twenty rounds, the checks in the loop would not have tried
    // that case.
    EXPECT_TRUE(sawWrap);
}

// TakeSlewingState answers whether the state changed, so repeating true gives false. While South
// is held, the end of slewing is held back, and it is reported on the first call after release.
TEST_F(MountTest, SlewingStateStaysWhileADirectionIsHeld)
{
    ConnectMount();
    EXPECT_TRUE(mount.TakeSlewingState(true));
    EXPECT_FALSE(mount.TakeSlewingState(true));
    mount.Press(Target::South);
    EXPECT_FALSE(mount.TakeSlewingState(false));
    mount.Release(Target::South);
    EXPECT_TRUE(mount.TakeSlewingState(false));
}

}  // namespace
