/*
 * Checks the focuser wrapper against a simulated focuser, for absolute and relative movement and
 * for properties the driver refuses. Each test passes its knobs to Start, which builds the
 * simulator, binds and connects; movement then advances with the manual clock.
 */
#include "ASCOMFocuser.h"
#include "SimFixture.h"
#include "SimFocuser.h"

#include <gtest/gtest.h>

namespace {

class FocuserTest : public ::testing::Test {
protected:
    // The simulator is held through a pointer because its knobs are known only when the test calls
    // this. The connection goes through Link, where the camera and the filter wheel use Connected.
    void Start(SimKnobs knobs)
    {
        m_sim = std::make_unique<SimRef<SimFocuser>>(new SimFocuser(std::move(knobs), m_journal));
        (*m_sim)->SetClockForTest(m_clock.Function());
        m_focuser.AttachDispatchForTest(m_sim->get());
        COMAccessorF::BindAll(m_focuser);
        m_focuser.Connect();
        ASSERT_TRUE(m_focuser.m_Link.GetBool());
        m_journal->Clear();
    }

    std::shared_ptr<SimJournal> m_journal = std::make_shared<SimJournal>();
    ManualClock m_clock;
    std::unique_ptr<SimRef<SimFocuser>> m_sim;
    ASCOMFocuser m_focuser;
};

TEST_F(FocuserTest, ConnectsThroughLinkAndMovesAnAbsoluteFocuserOverTime)
{
    Start(KnobsOf({{"Position", "5000"}, {"MoveMs", "1000"}}));
    EXPECT_TRUE(m_focuser.m_Absolute.GetBool());
    m_focuser.Move(6000);
    EXPECT_EQ(LastLine(*m_journal), "Focuser CALL Move VT_I4:6000 flags=1 lcid=0x800");
    EXPECT_TRUE(m_focuser.m_IsMoving.GetBool());
    m_clock.now += 500;
    // Half of the 1000 ms move has passed, so the position is halfway from 5000 to 6000.
    EXPECT_EQ(m_focuser.m_Position.GetLong(), 5500);
    m_clock.now += 500;
    EXPECT_FALSE(m_focuser.m_IsMoving.GetBool());
    EXPECT_EQ(m_focuser.m_Position.GetLong(), 6000);
    EXPECT_EQ(m_focuser.m_MaxStep.GetLong(), 10000);
    EXPECT_EQ(m_focuser.m_StepSize.GetDouble(), 15.5);
    EXPECT_EQ(m_focuser.m_Temperature.GetDouble(), 10.0);
    EXPECT_EQ(m_focuser.TakeError(), "");

    // One step beyond the MaxStep of 10000 is refused.
    m_focuser.Move(10001);
    EXPECT_EQ(m_focuser.TakeError(), kNoText);
    m_focuser.m_Halt.Call();
    EXPECT_EQ(LastLine(*m_journal), "Focuser CALL Halt flags=1 lcid=0x800");
}

TEST_F(FocuserTest, RelativeFocuserHasNoPositionAndLimitsEachMove)
{
    Start(KnobsOf({{"Absolute", "0"}, {"MaxIncrement", "100"}}));
    EXPECT_FALSE(m_focuser.m_Absolute.GetBool());
    EXPECT_EQ(m_focuser.m_Position.GetLong(), 0);
    EXPECT_EQ(m_focuser.TakeError(), kNoText);
    // For a relative focuser the argument is a signed distance. Exactly MaxIncrement is accepted,
    // while 250 exceeds 100 and is refused.
    m_focuser.Move(-100);
    EXPECT_EQ(m_focuser.TakeError(), "");
    m_focuser.Move(250);
    EXPECT_EQ(m_focuser.TakeError(), kNoText);
}

TEST_F(FocuserTest, StepSizeAndTemperatureCanBeUnavailable)
{
    Start(KnobsOf({{"Fail.StepSize", "0x80040400"}, {"Fail.Temperature", "0x80040400"}}));
    // An unavailable value reads as 0.0, so callers need the error text to recognise it.
    EXPECT_EQ(m_focuser.m_StepSize.GetDouble(), 0.0);
    EXPECT_EQ(m_focuser.TakeError(), kNoText);
    EXPECT_EQ(m_focuser.m_Temperature.GetDouble(), 0.0);
    EXPECT_EQ(m_focuser.TakeError(), kNoText);
}

}  // namespace
