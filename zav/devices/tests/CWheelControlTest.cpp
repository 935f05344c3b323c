/*
 * Checks the wheel and focuser controllers by comparing the exact driver calls in a shared
 * journal, along with log lines and label texts. A filter change goes to the wheel first and then,
 * through the focuser controller, moves the focuser by the difference between the two slots'
 * offsets. Connecting clears the journal, so each list holds only what the test caused; later
 * steps clear it again themselves. Simulated moves end when the test advances the clock, not with
 * real time.
 */
#include "DeviceControlFixture.h"

namespace {

using Lines = std::vector<std::string>;

class WheelControlTest : public DeviceControlTest {};

TEST_F(WheelControlTest, FilterChangeMovesTheFocuserByTheOffsetDifference)
{
    ConnectFocuser(KnobsOf({{"Position", "5000"}, {"MoveMs", "0"}}));
    ConnectWheel(KnobsOf({{"Names", "L,R,G"}, {"FocusOffsets", "0,100,250"}, {"Position", "1"}, {"WheelMs", "1000"}}));
    EXPECT_EQ(wheel.m_PositionText, "R");
    // With -2 the controller finds the slot it leaves by itself: slot 1 with offset 100. Slot 2
    // has 250, so the focuser goes 150 further, from 5000 to 5150.
    EXPECT_TRUE(wheel.ChangeFilter(2, -2));
    EXPECT_EQ(Actions(*journal), (Lines{"FilterWheel PUT Position VT_I2:2", "Focuser CALL Move VT_I4:5150"}));
    EXPECT_EQ(wheel.m_PositionText, "Moving...");
    EXPECT_TRUE(wheel.m_bWheelMoving);
    // -1 stands for a wheel in motion, and the current filter then has the name "N/A".
    EXPECT_EQ(wheel.GetWheelPosition(), -1);
    EXPECT_EQ(wheel.GetFilterName(-1), "N/A");
    clock.now += 1000;
    // The text is not renewed by time passing; it needs this call, made after the simulated second
    // is over.
    wheel.ShowWheelPosition();
    EXPECT_EQ(wheel.m_PositionText, "G");
    EXPECT_EQ(wheel.GetFilterName(-1), "G");
    EXPECT_TRUE(host.Logged("Filter change passed", 7));

    host.settings.m_WheelAdjustFocuser = 0;
    journal->Clear();
    EXPECT_TRUE(wheel.ChangeFilter(1, 2));
    EXPECT_EQ(Actions(*journal), Lines{"FilterWheel PUT Position VT_I2:1"}) << "adjusting is off";
}

TEST_F(WheelControlTest, FilterChangeRefusalsAreLoggedAndNeverReportSuccess)
{
    ConnectWheel(KnobsOf({{"Names", "Only"}, {"FocusOffsets", "0"}}));
    // With a single filter there is nothing to change to, so the call fails before it reaches the
    // driver.
    EXPECT_FALSE(wheel.ChangeFilter(0, 0));
    EXPECT_TRUE(host.Logged("Cannot move filter wheel. Err 1", 1));
    EXPECT_TRUE(Actions(*journal).empty());
    wheel.StepFilter(true);
    EXPECT_TRUE(Actions(*journal).empty()) << "one filter: only the label";

    (*wheelSim)->Knobs().Set("Names", "A,B,C");
    // The controller works from its own copy of the lists, so the new names count only after this.
    // The offsets still hold a single entry, for slot 0.
    wheel.ReadLists();
    host.lines.clear();
    // A -1 is refused both as the target and as the slot being left.
    EXPECT_FALSE(wheel.ChangeFilter(-1, 0));
    EXPECT_FALSE(wheel.ChangeFilter(1, -1));
    EXPECT_EQ(host.Texts(), (Lines{"Cannot move filter wheel. Err 2", "Cannot move filter wheel. Err 2"}));

    // The current slot lies outside the offsets list: the change stops before the wheel turns, and
    // says so, so that the runner never takes the frames as filtered.
    host.lines.clear();
    EXPECT_FALSE(wheel.ChangeFilter(1, 2));
    EXPECT_TRUE(Actions(*journal).empty());
    EXPECT_TRUE(host.Logged("Cannot move filter wheel (unknown error).", 2));

    // The driver refuses the slot: false, with its error text.
    host.lines.clear();
    // Slot 0 has an offset, so the change gets as far as the driver, and only there is slot 7
    // turned down.
    EXPECT_FALSE(wheel.ChangeFilter(7, 0));
    ASSERT_EQ(host.lines.size(), 1u);
    EXPECT_EQ(host.lines[0].text, "Cannot move filter wheel. " + std::string(kNoText));
}

TEST_F(WheelControlTest, ASlotWithoutAFocusOffsetLeavesTheFocuserWhereItIs)
{
    ConnectFocuser(KnobsOf({{"Position", "5000"}, {"MoveMs", "0"}}));
    ConnectWheel(KnobsOf({{"Names", "L,R,G,B,Ha"}, {"FocusOffsets", "0,100,250"}, {"Position", "1"}, {"WheelMs", "0"}}));
    // A missing offset at the target does not stop the wheel, and the result is true, but the log
    // carries the error line in place of "Filter change passed".
    EXPECT_TRUE(wheel.ChangeFilter(4, 1));
    EXPECT_EQ(Actions(*journal), Lines{"FilterWheel PUT Position VT_I2:4"}) << "the focuser stays at 5000";
    EXPECT_TRUE(host.Logged("Cannot move filter wheel (unknown error).", 2));
    EXPECT_FALSE(host.Logged("Filter change passed", 7));
    EXPECT_EQ(wheel.m_PositionText, "Ha");

    // Back from the slot without an offset: refused before the wheel turns.
    journal->Clear();
    EXPECT_FALSE(wheel.ChangeFilter(1, -2));
    EXPECT_TRUE(Actions(*journal).empty());

    // The panel's ">" from G (250) to B (none) turns the wheel only.
    wheel.Wheel().m_Position.PutShort(2);
    journal->Clear();
    wheel.StepFilter(true);
    EXPECT_EQ(Actions(*journal), Lines{"FilterWheel PUT Position VT_I2:3"});
}

TEST_F(WheelControlTest, PreviousAndNextWrapAround)
{
    ConnectWheel(KnobsOf({{"WheelMs", "0"}}));
    // The simulated wheel starts at slot 0 of five, so one step back lands on slot 4, and the next
    // step forward returns to 0.
    wheel.StepFilter(false);
    EXPECT_EQ(Actions(*journal), Lines{"FilterWheel PUT Position VT_I2:4"});
    EXPECT_EQ(wheel.m_PositionText, "Ha/OIII");
    journal->Clear();
    wheel.StepFilter(true);
    EXPECT_EQ(Actions(*journal), Lines{"FilterWheel PUT Position VT_I2:0"});
    EXPECT_EQ(wheel.m_PositionText, "Luminance");
}

TEST_F(WheelControlTest, FilterNamesOfSlots)
{
    EXPECT_EQ(wheel.GetFilterName(0), "") << "no list";
    EXPECT_EQ(wheel.GetWheelPosition(), 0) << "no driver: the read gives 0 and no error";
    EXPECT_FALSE(host.Logged("Can't get the wheel position. Err -2", 7));
    EXPECT_EQ(wheel.GetFilterCount(), 0);
    ConnectWheel();
    EXPECT_EQ(wheel.GetFilterCount(), 5);
    EXPECT_EQ(wheel.GetFilterName(3), "Deep Red");
    // Unlike -1, which asks for the current filter, other negative slots give an empty name and a
    // log line.
    EXPECT_EQ(wheel.GetFilterName(-3), "");
    EXPECT_TRUE(host.Logged("Wheel error. Call with -3", 7));
    // The five slots run from 0 to 4, so 5 is the first one past the end.
    EXPECT_EQ(wheel.GetFilterName(5), "");
    EXPECT_TRUE(host.Logged("Can't get filter name", 2));
    (*wheelSim)->Knobs().Set("Fail.Position", "0x80040407");
    // A failed read gives -2, distinct from the -1 of a moving wheel.
    EXPECT_EQ(wheel.GetWheelPosition(), -2);
    EXPECT_TRUE(host.Logged("Can't get the wheel position. Err -2", 7));
}

class FocuserControlTest : public DeviceControlTest {};

TEST_F(FocuserControlTest, StepButtonsKeepAnAbsoluteFocuserWithinItsLimits)
{
    ConnectFocuser(KnobsOf({{"Position", "30"}, {"MaxStep", "1000"}, {"MoveMs", "0"}}));
    struct Case {
        bool inward, large;
        const char* field;
        const char* expected;
    } cases[] = {
        {true, false, "50", "Focuser CALL Move VT_I4:0"},
        {false, true, "300", "Focuser CALL Move VT_I4:1000"},
        {true, false, "", "Focuser CALL Move VT_I4:985"},   // StepSize 15.5 -> 15
        {true, true, "0", "Focuser CALL Move VT_I4:908"},   // x 5.0 -> 77
    };
    // The cases build on each other: 30 - 50 stops at 0; 300 * 5 = 1500 stops at 1000; 1000 - 15 =
    // 985; 15.5 * 5 = 77.5 is cut to 77, which leaves 908.
    for (const Case& c : cases) {
        journal->Clear();
        focuser.MoveFocuser(c.inward, c.large, c.field);
        EXPECT_EQ(Actions(*journal), Lines{c.expected}) << c.field;
    }
    (*focuserSim)->Knobs().Set("Missing", "StepSize");
    // Binding again lets the wrapper notice that the property is gone. The large step is then 5,
    // from 908 to 913.
    COMAccessorBase::BindAll(focuser.Focuser());
    journal->Clear();
    focuser.MoveFocuser(false, true, "");
    EXPECT_EQ(Actions(*journal), Lines{"Focuser CALL Move VT_I4:913"}) << "no StepSize: 5 for a large step";
    EXPECT_TRUE(host.lines.empty());
}

TEST_F(FocuserControlTest, RelativeFocuserMovesAtMostMaxIncrement)
{
    ConnectFocuser(KnobsOf({{"Absolute", "0"}, {"MaxIncrement", "100"}, {"MoveMs", "0"}}));
    // A relative focuser gets a signed distance, negative for inward, and 250 is cut to the limit
    // of 100.
    focuser.MoveFocuser(true, false, "250");
    focuser.MoveFocuser(false, false, "250");
    EXPECT_EQ(Actions(*journal), (Lines{"Focuser CALL Move VT_I4:-100", "Focuser CALL Move VT_I4:100"}));
    journal->Clear();
    focuser.MoveFocuserBy(50);
    EXPECT_TRUE(Actions(*journal).empty()) << "offsets move absolute focusers only";
}

TEST_F(FocuserControlTest, AMovingFocuserIsLeftAlone)
{
    ConnectFocuser(KnobsOf({{"MoveMs", "1000"}}));
    focuser.MoveFocuserBy(100);
    // The first move is still under way on the stopped clock, so this request is logged and
    // dropped, not queued: 5000 + 100 is the only target sent.
    focuser.MoveFocuserBy(100);
    EXPECT_EQ(Actions(*journal), Lines{"Focuser CALL Move VT_I4:5100"});
    EXPECT_TRUE(host.Logged("Focuser is moving!", 7));
    EXPECT_TRUE(focuser.IsAbsoluteMoving());
    clock.now += 1000;
    EXPECT_FALSE(focuser.IsAbsoluteMoving());
    EXPECT_TRUE(focuser.RefreshPosition());
    EXPECT_EQ(focuser.m_PositionText, "5100");
    focuser.ProbeConnection();
    EXPECT_TRUE(focuser.m_bFocuserHasTemperature);
    (*focuserSim)->Knobs().Set("Missing", "Temperature");
    // The flag follows what the driver offers at the latest probe, so the changed driver has to be
    // bound again first.
    COMAccessorBase::BindAll(focuser.Focuser());
    focuser.ProbeConnection();
    EXPECT_FALSE(focuser.m_bFocuserHasTemperature);
}

}  // namespace
